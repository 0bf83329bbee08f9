/*
 * Runs Qt Test checks over the dashboard's navigation widgets and the height rule for its panels.
 * Small builders make rail models, and helper functions read back what a window shows, so most
 * checks go through object names, tooltips, focus and pixels instead of widget internals. Data
 * slots feed rows to the test slot of the same name, and init resets the shared theme and language
 * before each run. Widgets here are replaced through deferred deletion, so tests flush those
 * deletions before they judge which children survived. Tests that press keys first wait for an
 * active window, because focus depends on it.
 */
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "test_paths.h"
#include "dashboard/page/compact_section_header.h"
#include "dashboard/page/dashboard_bottom_bar.h"
#include "dashboard/page/dashboard_sections.h"
#include "dashboard/hosting/framed_panel_card.h"
#include "dashboard/page/navigation_rail.h"
#include "dashboard/hosting/panel_height.h"
#include "dashboard/page/pin_button.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/keyed_slot.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Small fixed catalogue whose last field per row says whether the row can be pinned; overview is
// the one that can't. The pinned list is passed on unfiltered, so a test can name overview there
// and check that the rail ignores it.
RailModel railModel(bool expanded, const QString &selected, const QStringList &pinned)
{
    return RailModel{
        .groups = {{u"Home"_s, {{u"overview"_s, u"Market Brief"_s, Glyph::SpaceDashboardOutlined, false}}},
                   {u"Signals"_s,
                    {{u"market_pulse"_s, u"Market Pulse"_s, Glyph::Public, true},
                     {u"trend_tracker"_s, u"Trend Tracker"_s, Glyph::MonitorHeartOutlined, true},
                     {u"strategy_signals"_s, u"Strategic Opportunity Insights"_s, Glyph::TrackChanges, true}}},
                   {u"Internal tools"_s, {{u"daily_report"_s, u"Daily Report"_s, Glyph::SummarizeOutlined, true}}}},
        .selected = selected,
        .expanded = expanded,
        .pinned = pinned,
    };
}

// The full catalogue, as the page shows it.
RailModel catalogueModel(bool expanded)
{
    // The groups are left out of this initializer, start empty and are appended in the loop below.
    RailModel model{.selected = section::trendTracker, .expanded = expanded, .pinned = {section::marketForecast}};
    // Only pointers to the section lists are stored, so the lists must be objects that outlive
    // this loop, not temporaries.
    const std::pair<QString, const QStringList *> groups[] = {{u"Home"_s, &homeSections()},
                                                              {u"Signals"_s, &signalsSections()},
                                                              {u"Analyze"_s, &analyzeSections()},
                                                              {u"Internal tools"_s, &internalSections()}};
    for (const auto &[title, ids] : groups) {
        RailGroup group{title, {}};
        for (const QString &id : *ids)
            group.rows.append({id, sectionTitle(id), sectionIcon(id), isPinnable(id)});
        model.groups.append(group);
    }
    return model;
}

// Collects the object names of the pins that are not hidden within their window. Sorting makes the
// result independent of child order, so expected lists must be written in alphabetical order.
QStringList pinKeys(const QWidget *root)
{
    QStringList keys;
    for (const PinButton *pin : root->findChildren<PinButton *>()) {
        // Unlike isVisible, isVisibleTo answers for the state the widget would have once the
        // window is shown, so the helper also works before show.
        if (pin->isVisibleTo(root->window()))
            keys << pin->objectName();
    }
    keys.sort();
    return keys;
}

// Counts horizontal rules below root. The shape check matters because QLabel and other widgets
// derive from QFrame and are found by the same search.
int visibleDividers(const QWidget *root)
{
    int count = 0;
    for (const QFrame *frame : root->findChildren<QFrame *>()) {
        if (frame->frameShape() == QFrame::HLine && frame->isVisibleTo(root->window()))
            ++count;
    }
    return count;
}

// Matches on the accessible name, not on painted text, so a text that is drawn by hand can still
// be found. Buttons are skipped: one that carries the same name does not count as a heading. The
// root itself is not searched, only its descendants.
bool showsText(const QWidget *root, const QString &text)
{
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->accessibleName() == text && !qobject_cast<const QAbstractButton *>(widget)
            && widget->isVisibleTo(root->window()))
            return true;
    }
    return false;
}

// deleteLater only posts an event, so a replaced widget lives on until that event is handled.
// Sending the posted deletions here, for all receivers, makes a QPointer to such a widget null at
// a known point in the test.
void dropDeletedWidgets()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sends the key to whatever has the keyboard, as a user's key press would go.
void pressKey(Qt::Key key)
{
    // Null when no window of the application is active. A failed check returns from this helper
    // only; the calling test goes on to its next line.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key);
}

// The colour a user sees at a point of `widget`, parents' backgrounds included.
QColor pixelAt(QWidget *window, const QWidget *widget, QPoint point)
{
    // The window is grabbed, not the widget, so a widget that paints no background shows what lies
    // behind it. The widget must be the window itself or one of its descendants for mapTo to work.
    return window->grab().toImage().pixelColor(widget->mapTo(window, point));
}
} // namespace

// Test columns hold their values through Qt's meta-type system, which has to know these types. The
// macro must stand outside any namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(ThemeMode)

class DashboardNavigationTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row. Theme and
    // language are global to the process, so a row that switches to Light or Malay would otherwise
    // leak into the next one.
    void init()
    {
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // The rows pin down one rule. The room is the available height minus the reserve. With no
    // available height, or no room left, the minimum holds. Room of at least the minimum is used
    // in full. Smaller room is used only in windows narrower than 700; wider ones keep the
    // minimum.
    void fitPanelHeightFollowsTheRule_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<std::optional<int>>("available");
        QTest::addColumn<int>("reserve");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("expected");
        // 600 - 58 leaves 542, which is above 540, so the panel grows to 542.
        QTest::newRow("room above the minimum") << 540 << std::optional(600) << 58 << 1200 << 542;
        QTest::newRow("one above the minimum") << 540 << std::optional(599) << 58 << 1200 << 541;
        // 598 - 58 is exactly 540, the point where the room and the minimum give the same answer.
        QTest::newRow("exactly the minimum, wide") << 540 << std::optional(598) << 58 << 700 << 540;
        QTest::newRow("short, wide at 700 keeps the minimum") << 540 << std::optional(500) << 58 << 700 << 540;
        // 500 - 58 = 442 is below the minimum, but at 699 the panel shrinks to it. The row before
        // has the same room at 700 and stays at 540.
        QTest::newRow("short, narrow at 699 fits the screen") << 540 << std::optional(500) << 58 << 699 << 442;
        QTest::newRow("one pixel left, narrow") << 540 << std::optional(59) << 58 << 699 << 1;
        // 58 - 58 = 0 is no usable height, so the result jumps back to 540, while one pixel more
        // in the row before gives 1.
        QTest::newRow("nothing left after the reserve") << 540 << std::optional(58) << 58 << 699 << 540;
        QTest::newRow("less than the reserve") << 540 << std::optional(20) << 58 << 699 << 540;
        QTest::newRow("no available height") << 540 << std::optional<int>() << 58 << 699 << 540;
        QTest::newRow("no available height, no reserve") << 630 << std::optional<int>() << 0 << 1400 << 630;
        QTest::newRow("no reserve, taller than the minimum") << 630 << std::optional(900) << 0 << 1400 << 900;
    }

    void fitPanelHeightFollowsTheRule()
    {
        QFETCH(int, minimum);
        QFETCH(std::optional<int>, available);
        QFETCH(int, reserve);
        QFETCH(int, windowWidth);
        QFETCH(int, expected);
        QCOMPARE(fitPanelHeight(minimum, available, reserve, windowWidth), expected);
    }

    // Walks one slot through same key, other key and clear. setContent returns true when it built
    // a child and false when the key was already in place, and the counter proves that the factory
    // did not run in the second case.
    void keyedSlotKeepsTheChildOfTheSameKey()
    {
        KeyedSlot slot;
        int made = 0;
        const auto make = [&made] {
            ++made;
            return new QWidget();
        };
        QVERIFY(slot.setContent(u"dashboard-market_pulse"_s, make));
        // A guarded pointer, so the test can later see the widget's deletion without touching
        // freed memory.
        QPointer<QWidget> first = slot.content();
        QVERIFY(first);
        QCOMPARE(first->parentWidget(), &slot);

        QVERIFY(!slot.setContent(u"dashboard-market_pulse"_s, make));
        QCOMPARE(made, 1);
        QCOMPARE(slot.content(), first.data());

        QVERIFY(slot.setContent(u"dashboard-trend_tracker"_s, make));
        QCOMPARE(made, 2);
        QVERIFY(slot.content() != first.data());
        QCOMPARE(slot.key(), u"dashboard-trend_tracker"_s);
        // The old child has to leave the slot at once, before its deferred deletion runs;
        // otherwise a search by name could still find the outdated content.
        QVERIFY(!slot.findChildren<QWidget *>().contains(first.data()));
        dropDeletedWidgets();
        QVERIFY(first.isNull());

        // Clearing must forget the key as well as the child. If the key stayed, asking for the
        // same content again would count as unchanged and leave the slot empty.
        slot.clear();
        QVERIFY(!slot.content());
        QVERIFY(slot.key().isEmpty());
        // After clear even the last key builds again.
        QVERIFY(slot.setContent(u"dashboard-trend_tracker"_s, make));
        QCOMPARE(made, 3);
    }

    // A section's content asks for another section from one of its own buttons.
    void keyedSlotChildMayReplaceItselfFromItsSignal()
    {
        // The replacement happens while the button is still inside its own mouse release handler.
        // The slot therefore can't delete the old child directly: control returns into the button
        // after the lambda ends.
        KeyedSlot slot;
        const auto makeButton = [&slot] {
            auto *button = new QPushButton(u"Open"_s);
            QObject::connect(button, &QPushButton::clicked, &slot, [&slot] {
                slot.setContent(u"second"_s, [] { return new QWidget(); });
            });
            return button;
        };
        slot.setContent(u"first"_s, makeButton);
        slot.show();
        auto *button = qobject_cast<QPushButton *>(slot.content());
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(slot.key(), u"second"_s);
        QVERIFY(slot.content() && slot.content() != button);
        // Giving a widget a parent that is already on screen does not show it, so this checks that
        // the new child is visible without waiting for the event loop.
        QVERIFY(slot.content()->isVisible());
        dropDeletedWidgets();
    }

    // A rebuild under the keyboard focus keeps the user's place instead of dropping focus
    // to the top of the window.
    void keyedSlotCarriesFocusIntoTheNewChild()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *outside = new QLineEdit(&window);
        auto *slot = new KeyedSlot(&window);
        layout->addWidget(outside);
        layout->addWidget(slot);
        // Returns a factory, not a row, since setContent wants something to call. The names are
        // captured by value so the factory does not depend on the caller's list, and they become
        // object names, which is how a control is matched between the old and the new child.
        const auto makeRow = [](const QStringList &names) {
            return [names] {
                auto *row = new QWidget();
                auto *rowLayout = new QHBoxLayout(row);
                rowLayout->addWidget(new QLabel(u"Title"_s, row));
                for (const QString &name : names) {
                    auto *button = new QPushButton(name, row);
                    button->setObjectName(name);
                    rowLayout->addWidget(button);
                }
                return row;
            };
        };
        slot->setContent(u"one"_s, makeRow({u"guide"_s, u"date"_s}));
        window.show();
        window.activateWindow();
        // hasFocus is true only in the active window, so the focus checks below need this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        slot->content()->findChild<QPushButton *>(u"date"_s)->setFocus();
        slot->setContent(u"two"_s, makeRow({u"guide"_s, u"date"_s}));
        // date is the second button on purpose. Had the slot just focused the first control, guide
        // would have the focus and this check would fail.
        QWidget *date = slot->content()->findChild<QPushButton *>(u"date"_s);
        QVERIFY(date->hasFocus());

        // The named control is gone: the new child's first control takes focus.
        slot->setContent(u"three"_s, makeRow({u"retry"_s, u"close"_s}));
        // The row starts with a label, which takes no keyboard focus, so the first control means
        // the first one that can be focused.
        QVERIFY(slot->content()->findChild<QPushButton *>(u"retry"_s)->hasFocus());

        // Focus elsewhere stays where it is.
        outside->setFocus();
        slot->setContent(u"four"_s, makeRow({u"retry"_s}));
        QVERIFY(outside->hasFocus());
        dropDeletedWidgets();
    }

    // The card is built with a minimum of 630 and follows the panel height rule without a reserve:
    // 500 available gives 630 at width 700 but 500 at 699. The margin has its own limit: 12 from
    // width 600 up, 8 below it.
    void framedCardFitsItsWindow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<std::optional<int>>("available");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("margin");
        QTest::newRow("wide, taller than the minimum") << 1200 << std::optional(800) << 800 << 12;
        QTest::newRow("wide, short keeps the minimum") << 1200 << std::optional(500) << 630 << 12;
        QTest::newRow("at 700 still wide") << 700 << std::optional(500) << 630 << 12;
        QTest::newRow("at 699 the short height fits") << 699 << std::optional(500) << 500 << 12;
        QTest::newRow("at 600 the wide margin") << 600 << std::optional(500) << 500 << 12;
        QTest::newRow("at 599 the narrow margin") << 599 << std::optional(500) << 500 << 8;
        QTest::newRow("no available height") << 599 << std::optional<int>() << 630 << 8;
    }

    void framedCardFitsItsWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(std::optional<int>, available);
        QFETCH(int, height);
        QFETCH(int, margin);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *panel = new QWidget();
        auto *card = new FramedPanelCard(630, panel, &window);
        column->addWidget(card);
        // The stretch takes the spare height of the window, so the card is not blown up by the
        // layout and its height is its own choice.
        column->addStretch(1);
        card->setAvailableHeight(available);
        // Shown at the other side of 700 first, so every row also proves the re-fit on resize.
        window.resize(windowWidth >= 700 ? 650 : 1300, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(windowWidth, 900);
        // The resize reaches the card through layout and events, so the height is polled instead
        // of read once.
        QTRY_COMPARE(card->height(), height);
        QCOMPARE(card->panel(), panel);
        QTRY_COMPARE(panel->geometry().topLeft(), QPoint(margin, margin));
        // QRect::right is left plus width minus one. In a card 400 wide with a panel 376 wide at x
        // 12, right is 387 and 400 - 387 - 1 gives the margin of 12.
        QCOMPARE(card->width() - panel->geometry().right() - 1, margin);
    }

    void railShowsTheModel_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("pins");
        QTest::addColumn<int>("dividers");
        QTest::addColumn<QString>("toggleTip");
        // Pinned: market_pulse (not current) and overview, which cannot be pinned.
        QTest::newRow("collapsed") << false << 68 << QStringList() << 2 << u"Expand sidebar navigation"_s;
        // trend_tracker shows a pin because it is selected and pinnable, market_pulse because it
        // is pinned. Collapsed, no pin is visible, and the three groups are set apart by two
        // dividers where the expanded rail shows titles.
        QTest::newRow("expanded") << true << 256
                                  << QStringList{u"pin-widget:market_pulse"_s, u"pin-widget:trend_tracker"_s} << 0
                                  << u"Collapse sidebar navigation"_s;
    }

    void railShowsTheModel()
    {
        QFETCH(bool, expanded);
        QFETCH(int, width);
        QFETCH(QStringList, pins);
        QFETCH(int, dividers);
        QFETCH(QString, toggleTip);
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *rail = new NavigationRail(&window);
        row->addWidget(rail);
        row->addStretch(1);
        // From the other width, so the expanded row also goes through the animation.
        const RailModel model = railModel(expanded, u"trend_tracker"_s, {u"market_pulse"_s, u"overview"_s});
        // This model differs from the final one in width and in pins, so the second setModel must
        // update both on a rail that is already on screen.
        rail->setModel(railModel(!expanded, u"trend_tracker"_s, {}));
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        rail->setModel(model);
        // Polls until the width has reached its final value; the checks after it read the settled
        // rail.
        QTRY_COMPARE(rail->width(), width);

        for (const RailGroup &group : model.groups) {
            // Titles are looked up in upper case, the form the rail gives them, and must be absent
            // when it is collapsed.
            QCOMPARE(showsText(rail, group.title.toUpper()), expanded);
            for (const RailRow &entry : group.rows) {
                auto *button = rail->findChild<QAbstractButton *>(u"rail-section:"_s + entry.id);
                QVERIFY2(button, qPrintable(entry.id));
                // A collapsed row has no text, so its tooltip is what names the section. It is
                // expected in both states.
                QCOMPARE(button->toolTip(), entry.title);
                QCOMPARE(button->text(), expanded ? entry.title : QString());
                QCOMPARE(button->isChecked(), entry.id == model.selected);
                // The policy is masked because it may also contain click focus; only the Tab part
                // matters here.
                QCOMPARE(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
            }
        }
        QCOMPARE(pinKeys(rail), pins);
        if (expanded)
            QVERIFY(rail->findChild<PinButton *>(u"pin-widget:market_pulse"_s)->isPinned());
        QCOMPARE(visibleDividers(rail), dividers);
        QCOMPARE(showsText(rail, u"Insights workspace"_s), expanded);
        auto *toggle = rail->findChild<QAbstractButton *>(u"navigation_rail_toggle"_s);
        QVERIFY(toggle && toggle->isVisible());
        QCOMPARE(toggle->toolTip(), toggleTip);
        // Gathers the layout faults found in the whole window; joining them puts the full list
        // into the failure message.
        const QStringList problems = test::layoutProblems(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void railTextsInEveryLanguage_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expand");
        QTest::addColumn<QString>("collapse");
        QTest::newRow("English") << AppLanguage::English << u"Insights workspace"_s << u"Expand sidebar navigation"_s
                                 << u"Collapse sidebar navigation"_s;
        QTest::newRow("Malay") << AppLanguage::Malay << u"Ruang kerja wawasan"_s << u"Kembangkan navigasi sisi"_s
                               << u"Kuncupkan navigasi sisi"_s;
        QTest::newRow("Simplified Chinese") << AppLanguage::SimplifiedChinese << u"分析工作区"_s << u"展开侧边导航"_s
                                            << u"收起侧边导航"_s;
        QTest::newRow("Traditional Chinese") << AppLanguage::TraditionalChinese << u"分析工作區"_s
                                             << u"展開側邊導覽"_s << u"收合側邊導覽"_s;
    }

    // The language is set before the rail is created, so this covers texts made under that
    // language and not a switch on a living rail.
    void railTextsInEveryLanguage()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, title);
        QFETCH(QString, expand);
        QFETCH(QString, collapse);
        AppLocalizations::setCurrent(language);
        NavigationRail rail;
        rail.setModel(railModel(false, u"overview"_s, {}));
        // Fetched once and read again after the second model: the toggle must survive a rebuild of
        // the rows.
        auto *toggle = rail.findChild<QAbstractButton *>(u"navigation_rail_toggle"_s);
        QCOMPARE(toggle->toolTip(), expand);
        rail.setModel(railModel(true, u"overview"_s, {}));
        QCOMPARE(toggle->toolTip(), collapse);
        rail.show();
        QVERIFY(showsText(&rail, title));
    }

    // A redraw of the page with the same model must not replace the rows (and lose hover, focus
    // or a running fade); a different model must.
    void railRebuildsOnlyForAnotherModel()
    {
        NavigationRail rail;
        rail.setModel(railModel(true, u"trend_tracker"_s, {}));
        // Guarded pointers to one row and one pin tell a kept widget from a replaced one. The pin
        // belongs to the selected row.
        QPointer<QAbstractButton> row = rail.findChild<QAbstractButton *>(u"rail-section:market_pulse"_s);
        QPointer<PinButton> pin = rail.findChild<PinButton *>(u"pin-widget:trend_tracker"_s);
        QVERIFY(row && pin);

        rail.setModel(railModel(true, u"trend_tracker"_s, {}));
        // Without this flush the next check would pass even if the rows had been replaced, since
        // the old ones would still be waiting for deletion.
        dropDeletedWidgets();
        QVERIFY(row && pin);
        QCOMPARE(rail.findChild<QAbstractButton *>(u"rail-section:market_pulse"_s), row.data());

        // Only the pinned list differs, which is enough to count as another model.
        rail.setModel(railModel(true, u"trend_tracker"_s, {u"daily_report"_s}));
        dropDeletedWidgets();
        QVERIFY(row.isNull() && pin.isNull());
        QVERIFY(rail.findChild<PinButton *>(u"pin-widget:daily_report"_s));
        // Exactly one match shows that the rebuild replaced the old rows and did not add new ones
        // beside them.
        QCOMPARE(rail.findChildren<QAbstractButton *>(u"rail-section:market_pulse"_s).size(), 1);
    }

    // Return is the main key and Enter the one on the keypad. Qt reports them as separate codes,
    // so each needs its own row.
    void railReportsClicksAndKeys_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Space") << Qt::Key_Space;
        QTest::newRow("Return") << Qt::Key_Return;
        QTest::newRow("Enter") << Qt::Key_Enter;
    }

    void railReportsClicksAndKeys()
    {
        QFETCH(Qt::Key, key);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *rail = new NavigationRail(&window);
        column->addWidget(rail);
        RailModel model = railModel(true, u"market_pulse"_s, {});
        rail->setModel(model);
        QSignalSpy chosen(rail, &NavigationRail::sectionChosen);
        QSignalSpy toggled(rail, &NavigationRail::toggleRequested);
        QSignalSpy pinned(rail, &NavigationRail::pinToggled);
        // The page answers a choice with the next model, from inside the row's own click.
        connect(rail, &NavigationRail::sectionChosen, rail, [rail, &model](const QString &id) {
            model.selected = id;
            rail->setModel(model);
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::mouseClick(rail->findChild<QAbstractButton *>(u"rail-section:daily_report"_s), Qt::LeftButton);
        // takeFirst reads the signal and also removes it from the spy, so each later size check
        // counts only what happened since.
        QCOMPARE(chosen.takeFirst().at(0).toString(), u"daily_report"_s);

        auto *toggle = rail->findChild<QAbstractButton *>(u"navigation_rail_toggle"_s);
        // The expected Tab order starts at the toggle, goes through the rows from the top and
        // visits a visible pin right after its row.
        toggle->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"rail-section:overview"_s);
        pressKey(key);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.takeFirst().at(0).toString(), u"overview"_s);
        // The rows were rebuilt for the new selection; the keyboard stays on the chosen row.
        QCOMPARE(QApplication::focusWidget()->objectName(), u"rail-section:overview"_s);
        // overview is selected now but can't be pinned, so no pin stands between it and the next
        // row.
        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"rail-section:market_pulse"_s);
        pressKey(key);
        QCOMPARE(chosen.takeFirst().at(0).toString(), u"market_pulse"_s);

        // Selected and pinnable: its pin follows it in the tab order.
        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"pin-widget:market_pulse"_s);
        pressKey(key);
        QCOMPARE(pinned.size(), 1);
        QCOMPARE(pinned.takeFirst().at(0).toString(), u"market_pulse"_s);

        toggle->setFocus(Qt::TabFocusReason);
        pressKey(key);
        QCOMPARE(toggled.size(), 1);
        // The toggle only asks for a change of width. It must not also report a section, which
        // this confirms for the same key press.
        QCOMPARE(chosen.size(), 0);
        dropDeletedWidgets();
    }

    // The surface and the selected row's tint come from the theme in force; also leaves
    // pictures of the rail for a look by eye.
    void railPaintsInTheTheme_data()
    {
        // Both themes are crossed with both widths, which gives four rows and four pictures.
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("dark collapsed") << ThemeMode::Dark << false;
        QTest::newRow("dark expanded") << ThemeMode::Dark << true;
        QTest::newRow("light collapsed") << ThemeMode::Light << false;
        QTest::newRow("light expanded") << ThemeMode::Light << true;
    }

    void railPaintsInTheTheme()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(bool, expanded);
        applyTheme(mode);
        NavigationRail rail;
        const RailModel model = catalogueModel(expanded);
        rail.setModel(model);
        // The width stays as the rail set it. The height is chosen so that bare surface remains
        // below the content, where the first pixel is read.
        rail.resize(rail.width(), 760);
        rail.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rail));
        const ThemeTokens &theme = themeTokens(mode);
        QCOMPARE(pixelAt(&rail, &rail, QPoint(2, rail.height() - 3)), theme.surfaceContainer);

        auto *selected = rail.findChild<QAbstractButton *>(u"rail-section:"_s + model.selected);
        // The catalogue model selects trendTracker, so overview serves as the unselected row to
        // compare with.
        auto *other = rail.findChild<QAbstractButton *>(u"rail-section:"_s + section::overview);
        QVERIFY(selected && other);
        // Left of the icon: the row's own background, nothing drawn over it.
        const QPoint probe(6, selected->height() / 2);
        QCOMPARE(pixelAt(&rail, other, probe), theme.surfaceContainer);
        // Only a difference from the surface is required, so the strength of the tint can change
        // without breaking the test.
        QVERIFY(pixelAt(&rail, selected, probe) != theme.surfaceContainer);

        // The window gave the toggle the keyboard; the pictures show the rail at rest.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        // The two arguments give names such as navigation-rail-dark-expanded.png, so no row
        // overwrites the picture of another. A picture that can't be written fails the test.
        const QString name = vantorel::test::shotsDir() + u"/navigation-rail-%1-%2.png"_s.arg(
            mode == ThemeMode::Dark ? u"dark"_s : u"light"_s, expanded ? u"expanded"_s : u"collapsed"_s);
        QVERIFY(rail.grab().save(name));
    }

    // Drives the bar the way a page would: a choice comes out as a signal, the handler stores the
    // index and hands the model back. The bar must show that state, keep its buttons for an
    // unchanged model and keep the keyboard on the chosen destination.
    void bottomBarShowsTheSelection()
    {
        const QList<BottomDestination> destinations{{u"Home"_s, Glyph::HomeOutlined, Glyph::Home},
                                                    {u"Signals"_s, Glyph::RadarOutlined, Glyph::Radar},
                                                    {u"Analyze"_s, Glyph::AnalyticsOutlined, Glyph::Analytics},
                                                    {u"Me"_s, Glyph::PersonOutline, Glyph::Person}};
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *bar = new DashboardBottomBar(&window);
        column->addStretch(1);
        column->addWidget(bar);
        // Shared by the signal handler and checkSelection, so the check compares the buttons with
        // the last index the bar reported.
        int selected = 2;
        bar->setModel(destinations, selected);
        QSignalSpy chosen(bar, &DashboardBottomBar::destinationChosen);
        connect(bar, &DashboardBottomBar::destinationChosen, bar, [&](int index) {
            selected = index;
            bar->setModel(destinations, selected);
        });
        window.resize(420, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(bar->height(), 60);

        // Looks the button up by name on each call, so the test never holds a pointer across a
        // model change unless it does so on purpose.
        const auto destination = [bar](int index) {
            return bar->findChild<QAbstractButton *>(u"bottom-destination:"_s + QString::number(index));
        };
        const auto checkSelection = [&] {
            for (int index = 0; index < destinations.size(); ++index) {
                QAbstractButton *button = destination(index);
                QVERIFY(button);
                QCOMPARE(button->text(), destinations.at(index).label);
                QCOMPARE(button->isChecked(), index == selected);
                // The weight has to move with the selection, so an unselected button must go back
                // to Medium and not just the new one become DemiBold.
                QCOMPARE(button->font().weight(), index == selected ? QFont::DemiBold : QFont::Medium);
            }
        };
        checkSelection();
        // A compact window labels at 11 against the body's 14.
        QCOMPARE(destination(0)->font().pointSizeF(), QApplication::font().pointSizeF() * 11 / 14);

        // Same destinations and same index as before, so the button must be the identical object
        // after pending deletions have run.
        QPointer<QAbstractButton> kept = destination(1);
        bar->setModel(destinations, selected);
        dropDeletedWidgets();
        QCOMPARE(destination(1), kept.data());

        QTest::mouseClick(destination(0), Qt::LeftButton);
        QCOMPARE(chosen.takeFirst().at(0).toInt(), 0);
        checkSelection();

        destination(0)->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), destination(1));
        pressKey(Qt::Key_Space);
        QCOMPARE(chosen.takeFirst().at(0).toInt(), 1);
        // The selection has just moved to this button through the handler, and the focus must
        // still be on it for the next Tab to reach index 2.
        QCOMPARE(QApplication::focusWidget(), destination(1));
        pressKey(Qt::Key_Tab);
        pressKey(Qt::Key_Return);
        QCOMPARE(chosen.takeFirst().at(0).toInt(), 2);
        checkSelection();
        dropDeletedWidgets();
    }

    // Separates changes made by the page through setModel, which must stay silent, from keys
    // pressed by the user, which must be reported once. The header also does not move on its own:
    // a choice is only a request.
    void compactHeaderReportsOnlyUserChoices()
    {
        const QList<HeaderEntry> entries{{u"market_pulse"_s, u"Market Pulse"_s, Glyph::Public},
                                         {u"trend_tracker"_s, u"Trend Tracker"_s, Glyph::MonitorHeartOutlined},
                                         {u"strategy_signals"_s, u"Strategic Opportunity Insights"_s, Glyph::TrackChanges}};
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *header = new CompactSectionHeader(&window);
        column->addWidget(header);
        column->addStretch(1);
        QSignalSpy chosen(header, &CompactSectionHeader::sectionChosen);
        QSignalSpy pinned(header, &CompactSectionHeader::pinToggled);
        header->setModel(entries, u"trend_tracker"_s, true, false);
        window.resize(420, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(header->height(), 44);

        // The drop-down carries the selected section's id as its object name, so finding it by id
        // already proves which section it stands for.
        QPointer<QComboBox> combo = header->findChild<QComboBox *>(u"trend_tracker"_s);
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), u"Trend Tracker"_s);
        QCOMPARE(combo->toolTip(), u"Trend Tracker"_s);
        QCOMPARE(combo->count(), 3);
        // The drop-down has to take most of the width rather than shrink to its text beside the
        // pin.
        QVERIFY(combo->width() > header->width() / 2);

        // Redraws and a new selection from the page are not choices of the user.
        header->setModel(entries, u"trend_tracker"_s, true, false);
        QCOMPARE(header->findChild<QComboBox *>(u"trend_tracker"_s), combo.data());
        // Another selection brings a new drop-down under a new name. The old one must be gone
        // after the flush, and the switch must not look like a choice.
        header->setModel(entries, u"strategy_signals"_s, true, false);
        dropDeletedWidgets();
        QCOMPARE(chosen.size(), 0);
        QVERIFY(combo.isNull());
        combo = header->findChild<QComboBox *>(u"strategy_signals"_s);
        QVERIFY(combo);
        QCOMPARE(combo->toolTip(), u"Strategic Opportunity Insights"_s);

        combo->setFocus(Qt::TabFocusReason);
        // strategy_signals is the last of three entries, so Up moves from index 2 to index 1,
        // which is trend_tracker.
        pressKey(Qt::Key_Up);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.takeFirst().at(0).toString(), u"trend_tracker"_s);
        // The drop-down shows the model until the page moves it.
        QCOMPARE(combo->currentText(), u"Strategic Opportunity Insights"_s);

        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"pin-widget:strategy_signals"_s);
        pressKey(Qt::Key_Space);
        QCOMPARE(pinned.size(), 1);
        QCOMPARE(pinned.takeFirst().at(0).toString(), u"strategy_signals"_s);

        // The third argument decides whether the pin is offered. Turning it off must hide the pin
        // for the same entries and selection, again without reporting a choice.
        header->setModel(entries, u"strategy_signals"_s, false, false);
        dropDeletedWidgets();
        QVERIFY(pinKeys(header).isEmpty());
        QCOMPARE(chosen.size(), 0);
    }

    // The texts name what a click would do, not the current state, so an unpinned button reads as
    // the offer to pin.
    void pinButtonNamesItsAction_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("unpin");
        QTest::newRow("English") << AppLanguage::English << u"Pin to Home"_s << u"Unpin from Home"_s;
        QTest::newRow("Malay") << AppLanguage::Malay << u"Semat ke Utama"_s << u"Nyahsemat dari Utama"_s;
        QTest::newRow("Simplified Chinese") << AppLanguage::SimplifiedChinese << u"固定到首页"_s << u"从首页取消固定"_s;
        QTest::newRow("Traditional Chinese") << AppLanguage::TraditionalChinese << u"固定到首頁"_s << u"從首頁取消固定"_s;
    }

    // Goes from unpinned to pinned by code and back by a click. Tooltip and icon must follow the
    // state in the first step, and only the click may emit the signal.
    void pinButtonNamesItsAction()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, pin);
        QFETCH(QString, unpin);
        AppLocalizations::setCurrent(language);
        PinButton button(u"market_forecast"_s, false);
        QCOMPARE(button.objectName(), u"pin-widget:market_forecast"_s);
        QVERIFY(button.isCheckable());
        QSignalSpy toggled(&button, &PinButton::toggled);
        QCOMPARE(button.toolTip(), pin);
        // Icons can't be compared directly, so both states are rendered at the same size and
        // compared as images.
        const QImage unpinnedIcon = button.icon().pixmap(20, 20).toImage();

        button.setPinned(true);
        QVERIFY(button.isChecked());
        QCOMPARE(button.toolTip(), unpin);
        QVERIFY(button.icon().pixmap(20, 20).toImage() != unpinnedIcon);
        // setPinned must stay silent; otherwise a page that passes on its stored state would
        // receive it back as a user's action.
        QCOMPARE(toggled.size(), 0);

        // The button is pinned at this point, so the click unpins it and the tooltip returns to
        // the first text.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(toggled.size(), 1);
        QVERIFY(!button.isPinned());
        QCOMPARE(button.toolTip(), pin);
    }
};

// Creates the application object the widgets need and runs the private slots in order of
// declaration. The moc output is included after it because the Q_OBJECT class is defined in a
// source file and has no header for moc to read.
QTEST_MAIN(DashboardNavigationTest)
#include "test_dashboard_navigation.moc"
