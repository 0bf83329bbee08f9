/*
 * Checks how screens, dialogs and messages behave together in the desktop window: the navigator's
 * stack and its awaited results, input while a dialog is up, the back keys, the message bar's
 * queue, and the error view that stands in for a widget whose builder throws. Qt Test calls the
 * private slots in the order they are declared, with init() before each test function or data row.
 * The error handler is set once, in initTestCase(), and writes to m_events, which a later test
 * reads to check the order of reporting. Awaited calls run as QCoro tasks, so their outcomes are
 * mostly polled with qWaitFor.
 */
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "test_paths.h"
#include "await.h"
#include "foundation/debug_log.h"
#include "foundation/widgets/app_error_view.h"
#include "foundation/widgets/enter_activates_buttons.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/navigation/after_first_paint.h"
#include "foundation/navigation/back_action.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/settings/theme_apply.h"
#include "log_capture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The object name is what the tests compare to tell which screen is on top. The label has no
// parent and no test deletes one: it is handed to the navigator.
QWidget *screen(const QString &name)
{
    auto *widget = new QLabel(name);
    widget->setObjectName(name);
    return widget;
}

// Matches the builder form of push(), replaceAll() and pushForResult(), which call it themselves
// and so can catch the throw. The exception's text is what the error view and the log line must
// show.
QWidget *failingScreen()
{
    throw std::runtime_error("no prices for the chart");
}

// How the bar with an action is brought to its end in messageWithActionStaysUntilUsedOrClosed().
enum class Ending { Action, Close, Timeout };
} // namespace

// Data columns are stored by metatype, which addColumn<Ending> and QFETCH rely on. The macro
// specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Ending)

class NavigationTest final : public QObject
{
    Q_OBJECT

    // What reached the handler that was set before the logging hook, and the log, in order.
    QStringList m_events;

private Q_SLOTS:
    // Before anything reports a failure, as a crash reporter would be set at start-up.
    void initTestCase()
    {
        // The first argument is the name given to the failed part, the second the exception's
        // text: a dashboard that throws "bad panel" is recorded as "handler: dashboard / bad
        // panel".
        setWidgetErrorHandler([this](const QString &library, const QString &error) {
            m_events << u"handler: "_s + library + u" / "_s + error;
        });
    }

    // The handler stays set between tests, so a test with a failing builder can leave entries
    // behind. Without the clearing, the exact list compared in
    // errorHookRunsTheEarlierHandlerFirstThenLogs() would hold those too.
    void init() { m_events.clear(); }

    void stackOperations()
    {
        // The root view brings its own navigator, and that one becomes the navigator current()
        // returns.
        RootView root;
        Navigator &nav = *root.navigator();
        QCOMPARE(Navigator::current(), &nav);
        nav.push(screen(u"first"_s));
        nav.push(screen(u"second"_s));
        nav.push(screen(u"third"_s));
        QCOMPARE(nav.depth(), 3);
        QCOMPARE(nav.top()->objectName(), u"third"_s);
        // The depth goes 3, 2 after this pop, 1 after popToFirst(), still 1 after a pop on the
        // last screen, 2 with "x", and 1 again once replaceAll() has swapped both screens for
        // "sign_in".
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
            // Resumes with the value given to pop(), or with an invalid QVariant when the screen
            // is removed in another way.
            result = co_await nav.pushForResult(screen(u"picker"_s));
            done = true;
        };
        // A QCoro task starts at once and runs up to its first suspension, so the picker is
        // already on the stack when pick() returns. That is why the pop below can follow without a
        // wait.
        auto waiting = pick();
        QVERIFY(!done);
        nav.pop(u"BTCUSDT"_s);
        QVERIFY(QTest::qWaitFor([&] { return done; }));
        QCOMPARE(result.toString(), u"BTCUSDT"_s);

        // Only the flag is reset. The result still holds "BTCUSDT", so finding it invalid at the
        // end proves that replaceAll() resolved the second wait with an empty value.
        done = false;
        auto replaced = pick();
        nav.replaceAll(screen(u"sign_in"_s));
        QVERIFY(QTest::qWaitFor([&] { return done; }));
        QVERIFY(!result.isValid());
    }

    void dialogAnswerSeam()
    {
        Navigator nav;
        // The answer has to be set before showDialog(). The dialog has no buttons and nobody
        // closes it, so the task can finish here only through this preset answer.
        Navigator::setNextDialogAnswer(QDialog::Accepted);
        const int answer = test::runTask(nav.showDialog(new QDialog()));
        QCOMPARE(answer, int(QDialog::Accepted));
    }

    // While a dialog is over the window, clicks, keys and shortcuts meant for the window do
    // nothing; the dialog still takes its own, and the window answers again once it has gone.
    void aDialogKeepsInputFromTheWindowUntilItGoes()
    {
        // The same button and shortcut are tried with the dialog up and the button again after it
        // has gone. The last click counting shows that the earlier zeros came from the dialog and
        // not from a missing connection.
        RootView root;
        root.resize(600, 400);
        auto *page = new QWidget();
        auto *button = new QPushButton(u"Refresh"_s, page);
        button->setGeometry(10, 10, 120, 30);
        int clicks = 0;
        int shortcuts = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F5), page);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
        root.navigator()->replaceAll(page);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        // Gives the button the focus before the dialog opens, so the check at the end can tell
        // that the focus came back to this very control.
        button->setFocus();

        auto *dialog = new QDialog();
        auto *inside = new QPushButton(u"OK"_s, dialog);
        QObject::connect(inside, &QPushButton::clicked, dialog, &QDialog::accept);
        // Neither Rejected (0) nor Accepted (1), so the wait below cannot pass before the dialog
        // has really answered.
        int answer = -1;
        // The lambda is a temporary that dies at the end of this statement while the coroutine
        // lives on. It therefore captures nothing and takes what it needs as parameters, which are
        // kept in the coroutine's frame. The answer is a reference and must outlive the task.
        auto shown = [](Navigator *nav, QDialog *d, int &out) -> QCoro::Task<> {
            out = co_await nav->showDialog(d);
        }(root.navigator(), dialog, answer);
        QVERIFY(QTest::qWaitFor([&] { return dialog->isVisible(); }));
        QCOMPARE(dialog->windowModality(), Qt::NonModal); // Qt's modality would swallow the window's close

        // QTest delivers its events to the widget named, even with a dialog above it, so a count
        // of zero means the click was held back and did not merely land elsewhere.
        QTest::mouseClick(button, Qt::LeftButton);
        // A shortcut with window context fires only in the active window. Asking for activation
        // first keeps the F5 check from passing just because the window was in the background.
        root.activateWindow();
        QTest::keyClick(&root, Qt::Key_F5);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicks, 0);
        QCOMPARE(shortcuts, 0);

        // The click accepts the dialog, which resumes the coroutine, which then writes the answer.
        // The resumption may come through the event loop, hence the wait that follows.
        QTest::mouseClick(inside, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return answer == QDialog::Accepted; }));
        // Keys come back to the window with the dialog gone, to the control that had them.
        QTRY_COMPARE(QApplication::activeWindow(), &root);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // A dialog whose content arrives after it showed grows downwards from where Qt centred it: it
    // is moved back inside the window, so its buttons stay reachable.
    void aDialogThatGrowsStaysInsideTheWindow()
    {
        // The dialog starts small enough to fit and is then pushed over the window's bottom edge,
        // and later over its right edge, to see it brought back both times.
        RootView root;
        root.resize(600, 500);
        root.navigator()->replaceAll(new QWidget());
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        auto *dialog = new QDialog();
        dialog->resize(300, 100);
        auto shown = [](Navigator *nav, QDialog *d) -> QCoro::Task<> { co_await nav->showDialog(d); }(root.navigator(), dialog);
        QVERIFY(QTest::qWaitFor([&] { return dialog->isVisible(); }));
        // At 250 below the window's top, a height of 100 ends at 350, inside the 500 available.
        // The next resize to 400 would end at 650, so the dialog must move up by at least 150, and
        // by more if it has a title bar.
        dialog->move(root.geometry().left() + 100, root.geometry().top() + 250);
        dialog->resize(300, 400);
        // Only the dialog changes in this part, so the window's rectangle can be read once. The
        // second wait reads it afresh, because there the window itself is being resized.
        const QRect area = root.geometry();
        QVERIFY(QTest::qWaitFor([&] {
            const QRect frame = dialog->frameGeometry();
            return frame.top() >= area.top() && frame.bottom() <= area.bottom();
        }));
        // The window made narrower under it takes it along.
        root.resize(360, 500);
        // With its left edge still 100 in and a width of 300, the dialog would end at 400, past
        // the window's new width of 360, so it has to move left.
        QVERIFY(QTest::qWaitFor([&] {
            const QRect frame = dialog->frameGeometry();
            return frame.left() >= root.geometry().left() && frame.right() <= root.geometry().right();
        }));
        // Ends the awaited dialog while the window and its navigator still exist.
        dialog->reject();
    }

    // Deferred work runs once: after the first paint when the widget is shown, by the latest time
    // when it is never painted, and not at all when the widget has gone first.
    void afterFirstPaint()
    {
        // Shared by the three blocks below, so the expected totals run on: 1 after the painted
        // label, 2 after the hidden one, and still 2 after the deleted one.
        int ran = 0;
        {
            QLabel shown(u"first screen"_s);
            // The latest time of 30 s is far beyond the 2 s wait below, so the work can only have
            // been started by the paint.
            runAfterFirstPaint(&shown, [&] { ++ran; }, std::chrono::seconds(30));
            QCOMPARE(ran, 0);
            shown.show();
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            QVERIFY(QTest::qWaitFor([&] { return ran == 1; }, 2000));
            // Asks for another paint: the work must not be tied to later ones as well.
            shown.update();
            QTest::qWait(50);
            QCOMPARE(ran, 1);
        }
        {
            QLabel hidden(u"never shown"_s);
            // This label is never shown, so only the 50 ms limit can start the work.
            runAfterFirstPaint(&hidden, [&] { ++ran; }, std::chrono::milliseconds(50));
            QVERIFY(QTest::qWaitFor([&] { return ran == 2; }, 2000));
        }
        {
            auto *gone = new QLabel(u"gone"_s);
            // The label is deleted before control returns to the event loop. The wait of 100 ms
            // then goes well past the 20 ms limit, so a timer that had outlived the widget would
            // have raised the count.
            runAfterFirstPaint(gone, [&] { ++ran; }, std::chrono::milliseconds(20));
            delete gone;
            QTest::qWait(100);
            QCOMPARE(ran, 2);
        }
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
        // Two messages were given, but the one on show is not counted as queued.
        QCOMPARE(messenger.queuedCount(), 1);
        // The tests call the timeout handler directly in place of waiting out the display time. It
        // moves on to the next message, or hides the bar when the queue is empty.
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
        // The host is never shown, so isVisible() would be false whatever the bar does. isHidden()
        // tells whether the button itself was hidden.
        QVERIFY(action && !action->isHidden());
        QTest::mouseClick(action, Qt::LeftButton);
        QCOMPARE(tapped, 1);
        QVERIFY(!messenger.isShowingMessage());
    }

    // Message text may contain angle brackets. The label's default format would guess and render
    // them as markup, so it has to be fixed to plain text.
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
        // The builder runs inside buildOrErrorView(), which turns the exception into a widget with
        // the given parent, so the caller gets something to place in its layout in either case.
        QWidget *part = buildOrErrorView(u"dashboard"_s, []() -> QWidget * { throw std::runtime_error("bad panel"); }, &parent);
        auto *view = qobject_cast<AppErrorView *>(part);
        QVERIFY(view);
        QCOMPARE(view->errorText(), u"bad panel"_s);
        QCOMPARE(view->parentWidget(), &parent);
        QVERIFY(view->findChild<QWidget *>(u"app-error-details-scroll"_s));
        QCOMPARE(view->findChild<QLabel *>(u"app_error_title"_s)->text(), u"This section could not be displayed."_s);
        QCOMPARE(log.lines, QStringList{u"Widget error in dashboard: bad panel"_s});

        // A builder that succeeds has its widget returned as it is, and the log stays at the one
        // line from the failure above.
        QWidget *good = buildOrErrorView(u"dashboard"_s, [] { return new QLabel(u"ok"_s); }, &parent);
        QVERIFY(!qobject_cast<AppErrorView *>(good));
        QCOMPARE(log.lines.size(), 1);
    }

    void plainMessageIsTimedAndTellIsItsShortForm()
    {
        QWidget host;
        Messenger messenger(&host);
        messenger.tell(u"Copied"_s);
        QCOMPARE(messenger.currentText(), u"Copied"_s);
        QVERIFY(messenger.isTimed());
        QVERIFY(messenger.findChild<QPushButton *>(u"app_message_bar_action"_s)->isHidden());
        messenger.onDisplayTimeout();
        QVERIFY(!messenger.isShowingMessage());
    }

    // Supplies one row per ending: what was done to the bar, how often its action must have run,
    // and whether its text must still be there afterwards.
    void messageWithActionStaysUntilUsedOrClosed_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<int>("actionRuns");
        QTest::addColumn<bool>("stillShown");
        QTest::newRow("action used") << Ending::Action << 1 << false;
        QTest::newRow("closed") << Ending::Close << 0 << false;
        QTest::newRow("4 s pass") << Ending::Timeout << 0 << true;
    }

    // A second message waits behind the one with the action, so the current text shows whether the
    // bar moved on. Using the action gives one run and "queued", closing gives no run and
    // "queued", and the timeout gives no run and leaves the first text.
    void messageWithActionStaysUntilUsedOrClosed()
    {
        QFETCH(Ending, ending);
        QWidget host;
        host.resize(800, 600);
        Messenger messenger(&host);
        int runs = 0;
        messenger.show({.text = u"The current server is responding slowly or is unavailable."_s,
                        .actionLabel = u"Try other server"_s,
                        .action = [&] { ++runs; }});
        messenger.tell(u"queued"_s);
        QVERIFY(!messenger.isTimed());
        auto *close = messenger.findChild<QToolButton *>(u"message_bar_close"_s);
        QVERIFY(close && !close->isHidden());
        switch (ending) {
        case Ending::Action:
            QTest::mouseClick(messenger.findChild<QPushButton *>(u"app_message_bar_action"_s), Qt::LeftButton);
            break;
        case Ending::Close: QTest::mouseClick(close, Qt::LeftButton); break;
        // The bar is not timed, but the handler is called all the same, to show that a timeout
        // reaching such a bar does not take it away.
        case Ending::Timeout: messenger.onDisplayTimeout(); break;
        }
        // QTEST compares the local value with the column of that name in the current row, so it
        // needs no QFETCH of its own.
        QTEST(runs, "actionRuns");
        QFETCH(bool, stillShown);
        QCOMPARE(messenger.currentText(),
                 stillShown ? u"The current server is responding slowly or is unavailable."_s : u"queued"_s);
        // The bar after it is a plain one again, timed.
        if (!stillShown)
            QVERIFY(messenger.isTimed());
    }

    // The close button must do what the timeout does: take the next message from the queue, not
    // hide the bar with "second" still waiting.
    void closingAPlainBarShowsTheNextAtOnce()
    {
        QWidget host;
        Messenger messenger(&host);
        messenger.tell(u"first"_s);
        messenger.tell(u"second"_s);
        QTest::mouseClick(messenger.findChild<QToolButton *>(u"message_bar_close"_s), Qt::LeftButton);
        QCOMPARE(messenger.currentText(), u"second"_s);
    }

    void screenWhoseBuilderThrowsShowsTheErrorView()
    {
        test::LogCapture log;
        RootView root;
        Navigator &nav = *root.navigator();
        nav.push(screen(u"home"_s));
        // The failed screen still takes its place on the stack, so the depth becomes 2. The name
        // given here goes into the log line.
        nav.push(failingScreen, u"chart"_s);
        QCOMPARE(nav.depth(), 2);
        // For a pushed screen the error view is looked up below the top widget, since it shares
        // that screen with a title bar. A failed base screen is the error view itself, as
        // baseScreenWhoseBuilderThrowsIsTheErrorView() checks.
        auto *view = nav.top()->findChild<AppErrorView *>(u"app_error_view"_s);
        QVERIFY(view);
        QCOMPARE(view->errorText(), u"no prices for the chart"_s);
        QCOMPARE(log.lines, QStringList{u"Widget error in chart: no prices for the chart"_s});
        root.resize(900, 600);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
            applyTheme(theme);
            // Lets the event loop handle the restyling before the window is grabbed. The saved
            // pictures are for looking at; the test itself only requires that saving them works.
            QTest::qWait(50);
            QVERIFY(root.grab().save(vantorel::test::shotsDir() + u"/panel_error_"_s
                                     + (theme == ThemeMode::Dark ? u"dark.png"_s : u"light.png"_s)));
        }
        // The theme is set without naming a window, so it is put back to dark and not left at the
        // loop's last value, light.
        applyTheme(ThemeMode::Dark);

        // A pushed screen that failed still has its way back.
        auto *bar = nav.top()->findChild<ScreenTitleBar *>();
        QVERIFY(bar);
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.top()->objectName(), u"home"_s);
    }

    // The desktop's Back key goes back from a pushed screen, and only from the one showing;
    // the keyboard focus returns to where it was.
    void backKeyLeavesTheShownScreen()
    {
        RootView root;
        Navigator &nav = *root.navigator();
        nav.push(screen(u"home"_s));
        // Builds a page with a title bar and one button of the same name, so a page can be found
        // by its object name and also has something to take the focus.
        const auto framed = [](const QString &name) {
            auto *page = new QWidget();
            page->setObjectName(name);
            auto *frame = new ScreenFrame(page);
            frame->setTitle(name);
            frame->body()->addWidget(new QPushButton(name, page));
            return page;
        };
        nav.push(framed(u"settings"_s));
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        // Remembered before the second page covers it, because the focus must return to this very
        // button once that page is left.
        auto *opener = nav.top()->findChild<QPushButton *>();
        opener->setFocus();
        nav.push(framed(u"systems"_s));
        nav.top()->findChild<QPushButton *>()->setFocus();
        QTest::keySequence(&root, QKeySequence::Back);
        QCOMPARE(nav.top()->objectName(), u"settings"_s);
        // Focus goes back to the control that opened the screen.
        QVERIFY(opener->hasFocus());
        QTest::keySequence(&root, QKeySequence::Back);
        QCOMPARE(nav.top()->objectName(), u"home"_s);
        // Only the base screen is left by now: two Back presses took the stack from 3 to 1, and a
        // third must change nothing.
        QTest::keySequence(&root, QKeySequence::Back);
        QCOMPARE(nav.depth(), 1);
    }

    // Escape and Alt+Left leave the place the focus is in: the nearest view with a back action
    // (an embedded table, a detail page), else the pushed screen, framed or not. A control that
    // uses Escape itself keeps it; Alt+Left goes back even from a list that moves on Left.
    void keysLeaveTheViewAroundTheFocus_data()
    {
        // The stack holds "home" plus the page under test, so a depth of 1 afterwards means the
        // page was left and 2 means it stayed. The last column counts runs of the embedded view's
        // own back action.
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("depthAfter");
        QTest::addColumn<int>("backActions");
        const QKeySequence escape(Qt::Key_Escape);
        const QKeySequence back(QKeySequence::Back);
        for (const auto &[name, key] : {std::pair{"escape", escape}, std::pair{"alt left", back}}) {
            const QString tag = QString::fromLatin1(name) + u" / "_s;
            QTest::newRow(qPrintable(tag + u"framed screen"_s)) << key << u"framed"_s << 1 << 0;
            QTest::newRow(qPrintable(tag + u"screen without a title bar"_s)) << key << u"plain"_s << 1 << 0;
            QTest::newRow(qPrintable(tag + u"embedded view"_s)) << key << u"embedded"_s << 2 << 1;
            QTest::newRow(qPrintable(tag + u"list"_s)) << key << u"list"_s << 1 << 0;
        }
        // These rows stand outside the loop because the two keys differ here: the control keeps
        // Escape, so the depth stays 2, but has no claim on Alt+Left, which takes it to 1.
        QTest::newRow("escape / a control that cancels with it") << escape << u"cancels"_s << 2 << 0;
        QTest::newRow("alt left / a control that cancels with Escape") << back << u"cancels"_s << 1 << 0;
        QTest::newRow("escape / the base screen") << escape << u"base"_s << 1 << 0;
    }
    void keysLeaveTheViewAroundTheFocus()
    {
        QFETCH(QKeySequence, key);
        QFETCH(QString, place);
        QFETCH(int, depthAfter);
        QFETCH(int, backActions);
        // Takes Escape for itself, as the chart's drawing layer does while placing.
        class Canceller final : public QPushButton
        {
        public:
            using QPushButton::QPushButton;

        protected:
            void keyPressEvent(QKeyEvent *event) override
            {
                // Accepting the event marks the key as used, so it does not travel on to the
                // parent widgets. Other keys keep the button's normal handling.
                if (event->key() == Qt::Key_Escape)
                    event->accept();
                else
                    QPushButton::keyPressEvent(event);
            }
        };
        RootView root;
        Navigator &nav = *root.navigator();
        nav.push(screen(u"home"_s));
        auto *page = new QWidget();
        auto *column = new QVBoxLayout(page);
        QWidget *target = nullptr;
        int actions = 0;
        if (place == u"framed") {
            auto *frame = new ScreenFrame(page);
            frame->setTitle(u"Framed"_s);
            target = new QPushButton(u"x"_s);
            frame->body()->addWidget(target);
        } else if (place == u"embedded") {
            auto *view = new QWidget(page);
            // The action only counts and leaves the stack alone, so a depth of 2 with one run
            // shows that the nearest view answered and the key went no further.
            setBackAction(view, [&actions] { ++actions; });
            target = new QPushButton(u"x"_s, view);
            (new QVBoxLayout(view))->addWidget(target);
            column->addWidget(view);
        } else if (place == u"list") {
            auto *list = new QListWidget(page);
            list->addItems({u"a"_s, u"b"_s});
            // Starts on the second entry, so there is still one before it when the key arrives.
            list->setCurrentRow(1);
            target = list;
            column->addWidget(list);
        } else if (place == u"cancels") {
            target = new Canceller(u"x"_s, page);
            column->addWidget(target);
        } else {
            // Serves both "plain" and "base". A plain page has no ScreenFrame and must still be
            // left by the keys.
            target = new QPushButton(u"x"_s, page);
            column->addWidget(target);
        }
        // For "base" nothing is pushed. The page is deleted together with its button, which leaves
        // the target pointer stale until it is set to the home screen below.
        if (place != u"base")
            nav.push(page);
        else
            delete page;
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        if (place == u"base")
            target = nav.top();
        target->setFocus();
        // The place to leave is judged from the focus, so the key is sent to the widget that holds
        // it and not to the window.
        QTest::keySequence(QApplication::focusWidget(), key);
        QCOMPARE(nav.depth(), place == u"base" ? 1 : depthAfter);
        QCOMPARE(actions, backActions);
    }

    // A dialog goes with Alt+Left as with Escape, and one that refuses Escape refuses both.
    void dialogsCloseWithBothKeys_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("refusesEscape");
        QTest::addColumn<bool>("closed");
        QTest::newRow("escape") << QKeySequence(Qt::Key_Escape) << false << true;
        QTest::newRow("alt left") << QKeySequence(QKeySequence::Back) << false << true;
        // The filter below stops only Escape, so for Back to be refused as well it has to depend
        // on how the dialog takes an Escape press.
        QTest::newRow("alt left, Escape refused") << QKeySequence(QKeySequence::Back) << true << false;
    }
    void dialogsCloseWithBothKeys()
    {
        QFETCH(QKeySequence, key);
        QFETCH(bool, refusesEscape);
        QFETCH(bool, closed);
        class Refuser final : public QObject
        {
        public:
            using QObject::QObject;

        protected:
            // Returning true ends the event before the dialog sees it. The type is tested first
            // because the cast to QKeyEvent is valid only for key events.
            bool eventFilter(QObject *, QEvent *event) override
            {
                return event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
            }
        };
        RootView root;
        root.navigator()->push(screen(u"home"_s));
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        auto *dialog = new QDialog(&root);
        auto *field = new QLineEdit(dialog);
        (new QVBoxLayout(dialog))->addWidget(field);
        // The filter sits on the dialog, not on the field: a key the line edit does not use goes
        // on to its parent and is stopped there. The dialog owns the filter.
        if (refusesEscape)
            dialog->installEventFilter(new Refuser(dialog));
        // Counts the signal instead of setting a flag, so a dialog that finished twice for one key
        // press would fail too.
        int finished = 0;
        connect(dialog, &QDialog::finished, dialog, [&finished] { ++finished; });
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QApplication::setActiveWindow(dialog);
        field->setFocus();
        QTest::keySequence(field, key);
        QCOMPARE(finished, closed ? 1 : 0);
        QCOMPARE(dialog->isVisible(), !closed);
        delete dialog;
    }

    // Enter presses a focused page button as Space does; dialogs keep their own default button.
    void enterPressesAFocusedPageButton()
    {
        installEnterActivatesButtons(qApp);
        installEnterActivatesButtons(qApp); // a second call adds nothing
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *save = new QPushButton(u"Save"_s, &page);
        layout->addWidget(save);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        int saves = 0;
        connect(save, &QPushButton::clicked, this, [&saves] { ++saves; });
        save->setFocus();
        // Return is the main key and Enter the one on the keypad. Qt reports them as different
        // keys, so both are pressed and two clicks are expected.
        QTest::keyClick(save, Qt::Key_Return);
        QTest::keyClick(save, Qt::Key_Enter);
        QCOMPARE(saves, 2);

        QDialog dialog;
        auto *dialogLayout = new QVBoxLayout(&dialog);
        auto *cancel = new QPushButton(u"Cancel"_s, &dialog);
        // A push button in a dialog has auto-default on unless told otherwise. It is turned off
        // here and read again after show(), to see that the installed helper leaves the dialog's
        // own choice alone.
        cancel->setAutoDefault(false);
        dialogLayout->addWidget(cancel);
        dialog.show();
        QVERIFY(!cancel->autoDefault());
    }

    void builtScreensAreShownAsBuilt()
    {
        test::LogCapture log;
        Navigator nav;
        // Also covers replaceAll() on an empty stack: it leaves one screen, and the push makes
        // two.
        nav.replaceAll([] { return screen(u"sign_in"_s); });
        nav.push([] { return screen(u"profile"_s); });
        QCOMPARE(nav.depth(), 2);
        QCOMPARE(nav.top()->objectName(), u"profile"_s);
        QVERIFY(log.lines.isEmpty());
    }

    void baseScreenWhoseBuilderThrowsIsTheErrorView()
    {
        test::LogCapture log;
        Navigator nav;
        nav.push(screen(u"starting"_s));
        nav.replaceAll(failingScreen, u"home_shell"_s);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.top()->objectName(), u"app_error_view"_s);
        QCOMPARE(log.lines, QStringList{u"Widget error in home_shell: no prices for the chart"_s});
    }

    void pushForResultOfAFailedScreenResolvesWhenItGoes()
    {
        test::LogCapture log;
        Navigator nav;
        nav.push(screen(u"home"_s));
        bool done = false;
        // Starts as a valid value, so an invalid one at the end can only have been assigned by the
        // awaited call.
        QVariant result = u"unset"_s;
        auto pick = [&]() -> QCoro::Task<> {
            result = co_await nav.pushForResult(failingScreen, u"picker"_s);
            done = true;
        };
        auto waiting = pick();
        // The failure does not resolve the wait early: the error view takes the picker's place,
        // and the caller hears back only when that screen is popped.
        QVERIFY(nav.top()->findChild<AppErrorView *>());
        nav.pop();
        QVERIFY(QTest::qWaitFor([&] { return done; }));
        QVERIFY(!result.isValid());
    }

    void errorHookRunsTheEarlierHandlerFirstThenLogs()
    {
        // The sink and the handler from initTestCase() write to the same list, so its order shows
        // which of them was called first.
        setDebugLogSink([this](const QString &line) { m_events << u"log: "_s + line; });
        installWidgetErrorHook(); // a second install changes nothing
        installWidgetErrorHook();
        QWidget parent;
        buildOrErrorView(u"dashboard"_s, []() -> QWidget * { throw std::runtime_error("bad panel"); }, &parent);
        // Removes the sink that writes into this object, so lines logged later do not reach it.
        setDebugLogSink({});
        QCOMPARE(m_events, (QStringList{u"handler: dashboard / bad panel"_s, u"log: Widget error in dashboard: bad panel"_s}));
    }

    void longErrorsAreCutToTwelveLines()
    {
        const QFont font(u"DejaVu Sans"_s, 10);
        QString text;
        // Makes "word0 " to "word59 ", 410 characters in all, far more than the permitted lines
        // can hold at a width of 120 pixels.
        for (int i = 0; i < 60; ++i)
            text += u"word%1 "_s.arg(i);
        const QString shown = elideToLines(text, font, 120, AppErrorView::kMaxErrorLines);
        // U+2026 is the ellipsis, which marks that text was cut. The short text further down fits
        // and must come back unchanged, without one.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(shown.size() < text.size());
        QCOMPARE(elideToLines(u"short"_s, font, 120, AppErrorView::kMaxErrorLines), u"short"_s);
    }
};

// Creates the application object and runs the slots. The class with Q_OBJECT is defined in this
// source and not in a header, so the code moc generates for it has to be included after it.
QTEST_MAIN(NavigationTest)
#include "test_navigation.moc"
