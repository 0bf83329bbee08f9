/*
 * Checks how reports about the window, the application and the idle timer turn into the tracker's
 * idle and active states, and when it signals a change. The table test plays short step sequences
 * straight into the tracker, calling the timer's handler itself instead of waiting. The other two
 * tests attach the window watch to a real window and let Qt's events drive the tracker and the
 * process-wide lifecycle object. They wait for each state before going on, since window changes
 * arrive asynchronously.
 */
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "foundation/session/activity_tracker.h"
#include "foundation/session/activity_window_watch.h"
#include "foundation/session/app_lifecycle.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class ActivityTrackerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notifiesOnlyWhenIdleChanges_data()
    {
        // Steps: away/back (focus), min/restore (window state), appAway/appBack (lifecycle), tick
        // (the idle timer fires).
        QTest::addColumn<QStringList>("steps");
        // Counts the changed signals over the whole sequence, not per step.
        QTest::addColumn<int>("notifications");
        QTest::addColumn<bool>("idle");
        QTest::addColumn<bool>("active");
        // Going away makes the tracker inactive at once but sends no signal; only a change of idle
        // does. A return before the timer therefore leaves the count at 0.
        QTest::newRow("short absence") << QStringList{u"away"_s, u"back"_s} << 0 << false << true;
        QTest::newRow("long absence") << QStringList{u"away"_s, u"tick"_s} << 1 << true << false;
        // Away signals nothing, the tick turns idle on (1) and the return turns it off (2).
        QTest::newRow("long absence, then back") << QStringList{u"away"_s, u"tick"_s, u"back"_s} << 2 << false << true;
        QTest::newRow("repeated away reports") << QStringList{u"away"_s, u"away"_s, u"tick"_s} << 1 << true << false;
        // A tick that arrives after the return must not make the user idle: the handler has to go
        // by the present state, not by the fact that a timer was once started.
        QTest::newRow("timer of an earlier absence") << QStringList{u"away"_s, u"back"_s, u"tick"_s} << 0 << false
                                                     << true;
        QTest::newRow("second tick") << QStringList{u"away"_s, u"tick"_s, u"tick"_s} << 1 << true << false;
        QTest::newRow("tick while active") << QStringList{u"tick"_s} << 0 << false << true;
        // The step reports focus and minimised together, so minimised must outweigh focus for the
        // tick to count.
        QTest::newRow("minimised while focused") << QStringList{u"min"_s, u"tick"_s} << 1 << true << false;
        QTest::newRow("restored after idle") << QStringList{u"min"_s, u"tick"_s, u"restore"_s} << 2 << false << true;
        QTest::newRow("application lifecycle")
            << QStringList{u"appAway"_s, u"tick"_s, u"appBack"_s} << 2 << false << true;
    }

    void notifiesOnlyWhenIdleChanges()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, notifications);
        QFETCH(bool, idle);
        QFETCH(bool, active);
        // A new tracker counts as active and not idle; the row with a lone tick relies on this.
        ActivityTracker tracker;
        QSignalSpy changes(&tracker, &ActivityTracker::changed);

        for (const QString &step : steps) {
            // The two flags are focus, then minimised. A step name that matches no branch falls
            // through to the timer, so a misspelt step in a row would run as a tick.
            if (step == u"away"_s)
                tracker.setWindowState(false, false);
            else if (step == u"back"_s || step == u"restore"_s)
                tracker.setWindowState(true, false);
            else if (step == u"min"_s)
                tracker.setWindowState(true, true);
            else if (step == u"appAway"_s)
                tracker.onApplicationStateChanged(Qt::ApplicationInactive);
            else if (step == u"appBack"_s)
                tracker.onApplicationStateChanged(Qt::ApplicationActive);
            else
                tracker.onIdleTimer();
            // The invariant holds after every step.
            QVERIFY(!tracker.idle() || !tracker.active());
        }

        QCOMPARE(changes.count(), notifications);
        QCOMPARE(tracker.idle(), idle);
        QCOMPARE(tracker.active(), active);
    }

    void windowWatchReportsMinimisedWindow()
    {
        // Declared before the window so that it is destroyed after it; the watch on that window
        // reports to this tracker.
        ActivityTracker tracker;
        QWidget window;
        new ActivityWindowWatch(&window, tracker);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(tracker.active());

        window.showMinimized();
        QTRY_VERIFY(!tracker.active());
        // Calls the handler directly, so the test need not sit out the real idle delay.
        tracker.onIdleTimer();
        QVERIFY(tracker.idle());

        window.showNormal();
        window.activateWindow();
        QTRY_VERIFY(tracker.active());
        QVERIFY(!tracker.idle());
    }

    // Qt tells a minimised window only as an inactive application: the watch says hidden.
    void windowWatchFeedsTheLifecycle()
    {
        ActivityTracker tracker;
        QWidget window;
        new ActivityWindowWatch(&window, tracker);
        // This object is shared by the whole process and may hold a state from an earlier test, so
        // the first wait brings it to a known one.
        AppLifecycle &lifecycle = AppLifecycle::instance();
        QSignalSpy changes(&lifecycle, &AppLifecycle::changed);
        window.show();
        window.activateWindow();
        QTRY_COMPARE(lifecycle.state(), AppLifecycleState::Resumed);
        window.showMinimized();
        QTRY_COMPARE(lifecycle.state(), AppLifecycleState::Hidden);
        window.showNormal();
        window.activateWindow();
        QTRY_COMPARE(lifecycle.state(), AppLifecycleState::Resumed);
        window.hide();
        QTRY_COMPARE(lifecycle.state(), AppLifecycleState::Hidden);
        // Resumed, Hidden, Resumed, Hidden makes three certain changes. It is a lower bound
        // because the first Resumed may be a change as well, and states passed on the way may add
        // more.
        QVERIFY(changes.size() >= 3);
    }
};

QTEST_MAIN(ActivityTrackerTest)
#include "test_activity_tracker.moc"
