/*
 * Checks how LiquidationRedrawThrottle merges requests: the first one makes a redraw pending,
 * further ones change nothing, and the redraw clears the state. The tests call onRedrawDue
 * themselves, so they don't depend on a real delay.
 */
#include <QSignalSpy>
#include <QTest>

#include "chart/market/liquidation_redraw_throttle.h"

using namespace vantorel;

// A burst of liquidation events gives one redraw; the next event after it arms a new one.
class LiquidationRedrawThrottleTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void burstGivesOneRedraw()
    {
        LiquidationRedrawThrottle throttle;
        QSignalSpy redraws(&throttle, &LiquidationRedrawThrottle::redrawDue);
        throttle.request();
        QVERIFY(throttle.isPending());
        throttle.request();
        throttle.request();
        // Requests alone never emit at once; the signal comes with onRedrawDue.
        QCOMPARE(redraws.size(), 0);
        throttle.onRedrawDue();
        QCOMPARE(redraws.size(), 1);
        QVERIFY(!throttle.isPending());

        throttle.request();
        QVERIFY(throttle.isPending());
        throttle.onRedrawDue();
        // The count is cumulative: one redraw for the burst of three requests and one for the
        // single request after it.
        QCOMPARE(redraws.size(), 2);
    }

    void cancelDropsThePendingRedraw()
    {
        LiquidationRedrawThrottle throttle;
        QSignalSpy redraws(&throttle, &LiquidationRedrawThrottle::redrawDue);
        throttle.request();
        throttle.cancel();
        QVERIFY(!throttle.isPending());
        QCOMPARE(redraws.size(), 0);
    }
};

QTEST_GUILESS_MAIN(LiquidationRedrawThrottleTest)
#include "test_liquidation_redraw_throttle.moc"
