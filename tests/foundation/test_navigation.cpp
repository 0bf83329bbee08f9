#include <QDialog>
#include <QLabel>
#include <QTest>

#include "await.h"
#include "foundation/widgets/app_error_view.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "log_capture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
QWidget *screen(const QString &name)
{
    auto *widget = new QLabel(name);
    widget->setObjectName(name);
    return widget;
}
} // namespace

class NavigationTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stackOperations()
    {
        RootView root;
        Navigator &nav = *root.navigator();
        QCOMPARE(Navigator::current(), &nav);
        nav.push(screen(u"first"_s));
        nav.push(screen(u"second"_s));
        nav.push(screen(u"third"_s));
        QCOMPARE(nav.depth(), 3);
        QCOMPARE(nav.top()->objectName(), u"third"_s);
        nav.pop();
        QCOMPARE(nav.top()->objectName(), u"second"_s);
        nav.popToFirst();
        QCOMPARE(nav.depth(), 1);
        nav.pop(); // the first screen stays
        QCOMPARE(nav.depth(), 1);
        nav.push(screen(u"x"_s));
        nav.replaceAll(screen(u"sign_in"_s));
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.top()->objectName(), u"sign_in"_s);
    }

    void pushForResultResolvesOnPopAndOnRemoval()
    {
        Navigator nav;
        nav.push(screen(u"home"_s));
        QVariant result;
        bool done = false;
        // Named coroutine lambdas: the frame refers to the lambda object, which must outlive it.
        auto pick = [&]() -> QCoro::Task<> {
            result = co_await nav.pushForResult(screen(u"picker"_s));
            done = true;
        };
        auto waiting = pick();
        QVERIFY(!done);
        nav.pop(u"BTCUSDT"_s);
        QVERIFY(QTest::qWaitFor([&] { return done; }));
        QCOMPARE(result.toString(), u"BTCUSDT"_s);

        done = false;
        auto replaced = pick();
        nav.replaceAll(screen(u"sign_in"_s));
        QVERIFY(QTest::qWaitFor([&] { return done; }));
        QVERIFY(!result.isValid());
    }

    void dialogAnswerSeam()
    {
        Navigator nav;
        Navigator::setNextDialogAnswer(QDialog::Accepted);
        const int answer = test::runTask(nav.showDialog(new QDialog()));
        QCOMPARE(answer, int(QDialog::Accepted));
    }

    void messagesQueueAndLastFourSecondsEach()
    {
        QWidget host;
        host.resize(800, 600);
        Messenger messenger(&host);
        QCOMPARE(Messenger::current(), &messenger);
        messenger.showMessage(u"Your session has expired. Please log in again."_s);
        messenger.showMessage(u"second"_s);
        QVERIFY(messenger.isShowingMessage());
        QCOMPARE(messenger.currentText(), u"Your session has expired. Please log in again."_s);
        QCOMPARE(messenger.queuedCount(), 1);
        messenger.onDisplayTimeout();
        QCOMPARE(messenger.currentText(), u"second"_s);
        messenger.onDisplayTimeout();
        QVERIFY(!messenger.isShowingMessage());
    }

    void messageActionRunsAndHidesTheBar()
    {
        QWidget host;
        Messenger messenger(&host);
        int tapped = 0;
        messenger.show({.text = u"The current server is responding slowly or is unavailable."_s,
                        .actionLabel = u"Try other server"_s,
                        .action = [&] { ++tapped; }});
        auto *action = messenger.findChild<QPushButton *>(u"app_message_bar_action"_s);
        QVERIFY(action && !action->isHidden());
        QTest::mouseClick(action, Qt::LeftButton);
        QCOMPARE(tapped, 1);
        QVERIFY(!messenger.isShowingMessage());
    }

    void messageTextIsPlain()
    {
        QWidget host;
        Messenger messenger(&host);
        messenger.showMessage(u"<b>bold</b>"_s);
        auto *label = messenger.findChild<QLabel *>(u"app_message_bar_text"_s);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void failedPartBecomesAnErrorView()
    {
        test::LogCapture log;
        QWidget parent;
        QWidget *part = buildOrErrorView(u"dashboard"_s, []() -> QWidget * { throw std::runtime_error("bad panel"); }, &parent);
        auto *view = qobject_cast<AppErrorView *>(part);
        QVERIFY(view);
        QCOMPARE(view->errorText(), u"bad panel"_s);
        QCOMPARE(view->parentWidget(), &parent);
        QVERIFY(view->findChild<QWidget *>(u"app-error-details-scroll"_s));
        QCOMPARE(view->findChild<QLabel *>(u"app_error_title"_s)->text(), u"This section could not be displayed."_s);
        QCOMPARE(log.lines, QStringList{u"Widget error in dashboard: bad panel"_s});

        QWidget *good = buildOrErrorView(u"dashboard"_s, [] { return new QLabel(u"ok"_s); }, &parent);
        QVERIFY(!qobject_cast<AppErrorView *>(good));
        QCOMPARE(log.lines.size(), 1);
    }

    void longErrorsAreCutToTwelveLines()
    {
        const QFont font(u"DejaVu Sans"_s, 10);
        QString text;
        for (int i = 0; i < 60; ++i)
            text += u"word%1 "_s.arg(i);
        const QString shown = elideToLines(text, font, 120, AppErrorView::kMaxErrorLines);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(shown.size() < text.size());
        QCOMPARE(elideToLines(u"short"_s, font, 120, AppErrorView::kMaxErrorLines), u"short"_s);
    }
};

QTEST_MAIN(NavigationTest)
#include "test_navigation.moc"
