/*
 * Checks that keyboard focus survives a rebuild of the widgets in a container. A FocusKeeper is
 * made before the rebuild and notes the focused widget if it lies inside; restore() then gives the
 * focus to a widget of the same object name or to the fallback, or leaves it where it was moved
 * meanwhile. By default the keeper parks the focus at once, while Capture::Keep leaves it in place
 * and lets restore() wait for a named replacement. Focus needs an active window, so each test
 * waits for activation first.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/widgets/focus_keeper.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// What happens to the container between making the keeper and calling restore(); the switch in
// restoresTheFocusAfterARebuild() carries it out.
enum class Rebuild { Nothing, RemakeTheFocused, DropTheFocused, HideTheContainer, FocusMovesOut };

} // namespace

// Lets the enum serve as a test data column. The macro has to stand at global scope, so the
// unnamed namespace is closed before it.
Q_DECLARE_METATYPE(Rebuild)
Q_DECLARE_METATYPE(FocusKeeper::Outcome)

class FocusKeeperTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restoresTheFocusAfterARebuild_data()
    {
        QTest::addColumn<Rebuild>("rebuild");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("sameWidget");
        QTest::addColumn<FocusKeeper::Outcome>("outcome");
        QTest::newRow("same widget kept") << Rebuild::Nothing << u"b"_s << true << FocusKeeper::Outcome::Given;
        QTest::newRow("replaced by a namesake") << Rebuild::RemakeTheFocused << u"b"_s << false
                                                << FocusKeeper::Outcome::Given;
        // "b" has no successor, so the first control, "a", gets the focus. Ending on "c" would
        // mean that the tab chain had decided instead.
        QTest::newRow("gone: the fallback") << Rebuild::DropTheFocused << u"a"_s << false << FocusKeeper::Outcome::Given;
        QTest::newRow("container hidden: the fallback")
            << Rebuild::HideTheContainer << u"outside"_s << false << FocusKeeper::Outcome::Given;
        // Nothing is the right outcome here: a focus found elsewhere was put there on purpose, and
        // restore() must not pull it back.
        QTest::newRow("moved out on purpose: left there")
            << Rebuild::FocusMovesOut << u"outside"_s << false << FocusKeeper::Outcome::Nothing;
    }

    void restoresTheFocusAfterARebuild()
    {
        QFETCH(Rebuild, rebuild);
        QFETCH(QString, expected);
        QFETCH(bool, sameWidget);
        QFETCH(FocusKeeper::Outcome, outcome);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *outside = new QLineEdit(&window);
        outside->setObjectName(u"outside"_s);
        auto *container = new QWidget(&window);
        auto *inside = new QVBoxLayout(container);
        layout->addWidget(outside);
        layout->addWidget(container);
        const auto button = [&](const QString &name) {
            auto *made = new QPushButton(name, container);
            made->setObjectName(name);
            inside->addWidget(made);
            // A child added to a parent that is already visible stays hidden until shown, which
            // matters for the "b" remade after window.show().
            made->show();
            return made;
        };
        button(u"a"_s);
        QPushButton *focused = button(u"b"_s);
        // Next after "b" in the tab chain: where a hidden focused "b" would hand the focus.
        button(u"c"_s);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        focused->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitFor([&] { return focused->hasFocus(); }));

        QList<QPointer<QWidget>> tookFocus;
        // Context object for the connection. It is declared after the list and so destroyed before
        // it, which ends the connection before the window's own teardown can report focus changes
        // to a list that is gone.
        QObject watching;
        connect(qApp, &QApplication::focusChanged, &watching,
                [&](QWidget *, QWidget *now) { tookFocus.append(now); });

        // Made while "b" still has the focus and before anything is hidden; taking the focus off
        // "b" here is the first change the list records.
        FocusKeeper keeper(container);
        QVERIFY(keeper.holds());
        // Asked only when no widget named "b" can take the focus. firstControl() finds nothing in
        // a hidden container, and then the outside field steps in.
        keeper.setFallback([&]() -> QWidget * {
            QWidget *first = FocusKeeper::firstControl(container);
            return first ? first : outside;
        });
        // Turns null when "b" is deleted, so a new button that happens to get the same memory
        // address can't pass for the old one.
        QPointer<QWidget> was = focused;
        switch (rebuild) {
        case Rebuild::Nothing:
            break;
        case Rebuild::RemakeTheFocused:
        case Rebuild::DropTheFocused:
            // Hiding a focused widget makes Qt move the focus along the tab chain, which would be
            // "c" if the keeper had not parked it.
            focused->hide();
            delete focused;
            if (rebuild == Rebuild::RemakeTheFocused)
                button(u"b"_s);
            break;
        case Rebuild::HideTheContainer:
            focused->hide();
            container->hide();
            break;
        case Rebuild::FocusMovesOut:
            outside->setFocus(Qt::OtherFocusReason);
            break;
        }
        QCOMPARE(keeper.restore(), outcome);

        QWidget *now = QApplication::focusWidget();
        QVERIFY(now);
        QCOMPARE(now->objectName(), expected);
        QCOMPARE(now == was.data(), sameWidget);
        // Parked before the rebuild hid anything: no widget ("c" after the hidden "b") took the
        // focus on the way.
        QCOMPARE(tookFocus.size(), 2);
        // The first change is the parking, with no widget focused; the second is the final one. In
        // the FocusMovesOut row that second change is the test's own setFocus(), and restore()
        // adds none.
        QVERIFY(!tookFocus.first());
        QCOMPARE(tookFocus.last().data(), now);
    }

    void rebuiltOnlyWaitsForTheNewWidget()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *focused = new QPushButton(u"remove"_s, &window);
        focused->setObjectName(u"remove:one"_s);
        auto *neighbour = new QPushButton(u"remove"_s, &window);
        neighbour->setObjectName(u"remove:two"_s);
        layout->addWidget(focused);
        layout->addWidget(neighbour);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        focused->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitFor([&] { return focused->hasFocus(); }));

        // Keep leaves the focus on the old button, so the user doesn't lose it while the new
        // widgets are still on their way.
        FocusKeeper keeper(&window, FocusKeeper::Capture::Keep);
        QVERIFY(focused->hasFocus());
        // Asks for a widget of this name other than the one that bears it now. Accepting the
        // present one would focus a button about to be replaced.
        keeper.lookForRebuilt({u"remove:two"_s});
        // The old neighbour does not count, and the focus stays put meanwhile.
        QCOMPARE(keeper.restore(), FocusKeeper::Outcome::Waiting);
        QVERIFY(focused->hasFocus());

        // The old neighbour gives up its name, so that only the rebuilt button answers to
        // "remove:two".
        neighbour->setObjectName(QString());
        neighbour->hide();
        auto *rebuilt = new QPushButton(u"remove"_s, &window);
        rebuilt->setObjectName(u"remove:two"_s);
        layout->addWidget(rebuilt);
        rebuilt->show();
        // Cleared before the delete, so that removing the button can't pass the focus to another
        // widget in the tab chain.
        focused->clearFocus();
        delete focused;
        QCOMPARE(keeper.restore(Qt::TabFocusReason), FocusKeeper::Outcome::Given);
        QCOMPARE(QApplication::focusWidget(), rebuilt);
        // Done: a second call gives nothing more.
        QCOMPARE(keeper.restore(), FocusKeeper::Outcome::Nothing);
    }

    // A keeper that found the focus outside its container holds nothing, and then even a usable
    // fallback is ignored. Otherwise a rebuild would pull the focus out of a field the user is
    // typing in.
    void focusOutsideIsNotTaken()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *outside = new QLineEdit(&window);
        auto *container = new QWidget(&window);
        auto *inside = new QVBoxLayout(container);
        inside->addWidget(new QPushButton(u"a"_s, container));
        layout->addWidget(outside);
        layout->addWidget(container);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        outside->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return outside->hasFocus(); }));
        FocusKeeper keeper(container);
        keeper.setFallback([container] { return FocusKeeper::firstControl(container); });
        QVERIFY(!keeper.holds());
        QCOMPARE(keeper.restore(), FocusKeeper::Outcome::Nothing);
        QVERIFY(outside->hasFocus());
    }
};

QTEST_MAIN(FocusKeeperTest)
#include "test_focus_keeper.moc"
