/*
 * Drives a real chart widget with synthetic mouse events and checks it against the controller's
 * fields and the requests in the fake channel. shown() builds the whole chain for a test: stored
 * preferences, controller, answered first load, then the chart, which renders on each change of
 * the controller. The tests then scroll, hover or drag, and read positions back through
 * pointOfRow() and rowAt(). Time for the controller comes from a fake clock, whereas the chart's
 * jump to its end needs a short real wait.
 */
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "chart/base/chart_pane_widget.h"
#include "fake_clock.h"
#include "foundation/widgets/busy_indicator.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/price_oi/price_oi_chart.h"
#include "price_oi_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using test::PriceOiStores;
using test::priceOiAnswer;

namespace {
// Delivers the event directly, so its effects are visible when this returns. button is the one
// that caused the event and buttons those still held: a move has no button of its own, and a
// release no longer lists the released one.
void send(QWidget *target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
} // namespace

// The line chart on the chart base: where it opens, hover and leave, the pull for older rows and
// the spinner while they load.
class PriceOiChartTest final : public QObject
{
    Q_OBJECT

private:
    // Each member is used by those after it, so they are created in this order and taken down in
    // reverse.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<PriceOiStores> m_stores;
    std::unique_ptr<PriceOiController> m_panel;
    std::unique_ptr<PriceOiChart> m_chart;

    // Returns a visible chart that stands at its newest row. Meant for one call in a test, as it
    // answers request 0, the first load.
    PriceOiChart &shown(int rows, bool hasMore = true, int width = 600)
    {
        // Without this flag the controller opens on the summary and ignores the saved view. Both
        // preferences must be stored before start(), which reads them.
        m_stores->preferences.setBool(PriceOiStores::user(u"dashboard_price_oi_summary_introduced_v1"_s), true);
        m_stores->preferences.setString(PriceOiStores::user(u"dashboard_price_oi_view"_s), u"CHART"_s);
        m_panel = std::make_unique<PriceOiController>(m_stores->inputs(), m_stores->host());
        m_panel->start();
        m_stores->channel.answer(0, priceOiAnswer(m_stores->channel.query(0), rows, 1'780'000'200'000,
                                                  {{u"has_more_history"_s, hasMore}}));
        m_chart = std::make_unique<PriceOiChart>(*m_panel);
        connect(m_panel.get(), &PriceOiController::changed, m_chart.get(), &PriceOiChart::render);
        m_chart->resize(width, 320);
        m_chart->show();
        // The first answer arrived before the chart was connected, so no signal will draw it.
        m_chart->render();
        QTest::qWait(50); // the frame after which the chart jumps to its end
        return *m_chart;
    }
    // Back to the start without a drag: no older request from this.
    void toStart(PriceOiChart &chart)
    {
        // With no more history on offer, reaching the start cannot ask for older rows. Afterwards
        // the flag is true, whatever shown() was given.
        m_panel->update([](PriceOiFields &f) { f.hasMoreHistory = false; });
        chart.scrollBar()->setValue(0);
        m_panel->update([](PriceOiFields &f) { f.hasMoreHistory = true; });
    }
    // Presses at a fixed point, moves in five equal steps and releases. With dx = 10 the moves
    // arrive at 2, 4, 6, 8 and 10 px, so the chart sees the distance grow as in a real drag.
    void drag(PriceOiChart &chart, double dx, Qt::MouseButton button)
    {
        QWidget *plot = chart.chart();
        const QPointF from(200, 100);
        send(plot, QEvent::MouseButtonPress, from, button, button);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i)
            send(plot, QEvent::MouseMove, from + QPointF(dx * i / steps, 0), Qt::NoButton, button);
        send(plot, QEvent::MouseButtonRelease, from + QPointF(dx, 0), button, Qt::NoButton);
    }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 2), QTime(12, 3, 20), Qt::UTC));
        m_stores = std::make_unique<PriceOiStores>();
    }
    void cleanup()
    {
        // The chart refers to the controller, and the controller points into the stores, so each
        // goes before what it uses.
        m_chart.reset();
        m_panel.reset();
        m_stores.reset();
        m_clock.reset();
    }

    void opensAtTheNewestEnd()
    {
        PriceOiChart &chart = shown(200);
        // 200 * 18 = 3,600 px of rows less a viewport of at most 600 leaves about 3,000 px to
        // scroll.
        QVERIFY(chart.maxExtent() > 2500); // 200 rows of 18 px against 600
        QCOMPARE(chart.offset(), chart.maxExtent());
        QVERIFY(m_panel->fields().followLatest);
        // The drawn pane is the viewport's, never the rows' 3,600 px.
        QVERIFY(chart.chart()->width() <= 600);
        // The newest row sits at the right end of the plot.
        QVERIFY(chart.pointOfRow(199).x() <= chart.chart()->width());
        QVERIFY(chart.pointOfRow(199).x() > chart.chart()->width() - 40);
        // Row 150 lies 49 rows, about 882 px, left of the newest one, which is more than the pane
        // is wide. Positions are relative to the pane, so it comes out negative.
        QVERIFY(chart.pointOfRow(150).x() < 0);
        // Nothing asked for older rows on the way.
        QCOMPARE(m_stores->channel.count(), 1);
    }

    void fewRowsFillTheViewport()
    {
        PriceOiChart &chart = shown(10);
        // Ten rows need only 180 of the 600 px, so there is nothing to scroll.
        QCOMPARE(chart.maxExtent(), 0.0);
        QVERIFY(!chart.scrollBar()->isVisible());
    }

    void hoverShowsTheRowAndLeavingClearsIt()
    {
        PriceOiChart &chart = shown(200, false);
        toStart(chart);
        const QJsonObject row3 = m_panel->fields().rows->at(3);
        // 3 px beside the point is still much closer to row 3 than to row 4, about 18 px away.
        send(chart.chart(), QEvent::MouseMove, chart.pointOfRow(3) + QPointF(3, 0), Qt::NoButton, Qt::NoButton);
        QCOMPARE(m_panel->fields().selectedRowIndex, std::optional(3));
        QCOMPARE(chart.markerLabel(), shortTimestampLabel(row3.value(u"timestamp"_s).toVariant()));
        QVERIFY(chart.infoBox()->text().contains(u"▲0.10%"_s)); // row 3's price change
        // The leave event goes to the pane, the widget that also received the move.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(chart.chart(), &leave);
        QVERIFY(!m_panel->fields().selectedRowIndex);
        QVERIFY(chart.markerLabel().isEmpty());
        QVERIFY(chart.infoBox()->text().contains(u"▲0.20%"_s)); // the newest row again
    }

    void thePointerPicksTheNearestRow()
    {
        PriceOiChart &chart = shown(200, false);
        toStart(chart);
        // The distance is measured rather than assumed, and the probes below are fractions of it.
        // At 18 px, 0.3 lands 5.4 px past row 3, and 0.7 lands 5.4 px short of row 4.
        const double step = chart.pointOfRow(4).x() - chart.pointOfRow(3).x();
        QVERIFY(step > 16 && step < 20);
        QCOMPARE(chart.rowAt(chart.pointOfRow(3) + QPointF(step * 0.3, 0)), std::optional(3));
        QCOMPARE(chart.rowAt(chart.pointOfRow(3) + QPointF(step * 0.7, 0)), std::optional(4));
        QCOMPARE(chart.rowAt(chart.pointOfRow(0) - QPointF(30, 0)), std::nullopt); // beyond the threshold
    }

    // The distance that counts as a pull lies above 5 px and at or below 10 px, and only the left
    // button pulls. The 60 px drag passes it on several moves and must still send one request.
    void dragPullsOlderRowsOnce_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("requests");
        QTest::newRow("10 px right asks once") << 10.0 << int(Qt::LeftButton) << 1;
        QTest::newRow("a long drag still once") << 60.0 << int(Qt::LeftButton) << 1;
        QTest::newRow("5 px right never") << 5.0 << int(Qt::LeftButton) << 0;
        QTest::newRow("secondary button never") << 10.0 << int(Qt::RightButton) << 0;
    }
    void dragPullsOlderRowsOnce()
    {
        QFETCH(double, dx);
        QFETCH(int, button);
        QFETCH(int, requests);
        PriceOiChart &chart = shown(200);
        toStart(chart);
        // Older pages are limited to one a second. Two seconds on, that limit cannot be the reason
        // for a missing request.
        m_clock->advanceMs(2000);
        drag(chart, dx, Qt::MouseButton(button));
        // The 1 is the first load sent by shown().
        QCOMPARE(m_stores->channel.count(), 1 + requests);
        // Only a request for older rows carries a time to end before, which tells it from a
        // reload.
        if (requests)
            QVERIFY(m_stores->channel.last().beforeTimeMs);
    }

    void theSpinnerShowsWhileOlderRowsLoad()
    {
        // The request is left unanswered while the spinner is checked, which holds the loading
        // state for as long as needed.
        PriceOiChart &chart = shown(200);
        toStart(chart);
        m_clock->advanceMs(2000);
        QVERIFY(!chart.spinner()->isVisible());
        drag(chart, 10, Qt::LeftButton);
        QVERIFY(m_panel->fields().loadingOlderHistory);
        QVERIFY(chart.spinner()->isVisible());
        // Lower right corner, 4 px in.
        QCOMPARE(chart.spinner()->geometry().right(), chart.chart()->width() - 5);
        // bottom() is y + height - 1, so height - 5 leaves exactly four free pixel rows below the
        // spinner; the same holds for right().
        QCOMPARE(chart.spinner()->geometry().bottom(), chart.chart()->height() - 5);
        m_stores->channel.answer(1, priceOiAnswer(m_stores->channel.last(), 200));
        QVERIFY(!chart.spinner()->isVisible());
        // The older page is put in front of the 200 rows already there.
        QCOMPARE(m_panel->fields().rows->size(), 400);
    }
};

// The chart is a widget and needs a full application object, which this macro creates.
QTEST_MAIN(PriceOiChartTest)
#include "test_price_oi_chart.moc"
