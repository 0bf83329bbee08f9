/*
 * Sends wheel and touch events to widgets on screen and checks whether the chart zoomed, the page
 * scrolled or neither. For the wheel, a small chart sits at the top of a scroll area with the
 * filter installed on it, so the filter sees each event before the chart does, and the outcome is
 * read from the transform and the scroll bar. The pinch test feeds two fingers to the pinch area
 * and reads the same kind of transform. The label test only measures text. Windows have to be
 * exposed before events are sent.
 */
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "chart/base/chart_gestures.h"
#include "chart/base/chart_pinch_area.h"
#include "chart/base/chart_scroll_zoom_filter.h"
#include "chart/base/text_runs_label.h"
#include "chart/base/view_transform_controller.h"

using namespace vantorel;
using namespace Qt::StringLiterals;

namespace {

// Stands in for a chart pane: zooms on the wheel and pans with a trackpad, as the pane widget does.
class WheelChart final : public QWidget
{
public:
    explicit WheelChart(ViewTransformController &controller)
        : m_gestures(controller, ChartZoomConfig{.maxScale = 8})
    {
        setFixedSize(400, 200);
        // The plot is as large as the widget, so event positions serve as plot positions without
        // an offset.
        m_gestures.setPlotSize(400, 200);
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        // A trackpad scroll is offered to panning first. Wheel steps, and trackpad scrolls that
        // panning turns down, go to the zoom, anchored at the pointer's x.
        const bool trackpad = isTrackpadScroll(event->pixelDelta(), event->angleDelta(), event->phase());
        if (!trackpad || !m_gestures.trackpadScroll(event->pixelDelta()))
            m_gestures.wheelZoom(event->angleDelta().y(), event->position().x());
        // An accepted wheel event is not passed on to the parent widgets, so the page does not
        // scroll as well.
        event->accept();
    }

private:
    ChartGestureHandler m_gestures;
};

// A page of `extra` pixels more than its view, with the chart at its top.
struct Page
{
    QScrollArea area;
    ViewTransformController controller;
    // Owned by the content widget, which the scroll area owns in turn.
    WheelChart *chart = nullptr;
    ChartScrollZoomFilter filter;

    explicit Page(int extra)
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        chart = new WheelChart(controller);
        layout->addWidget(chart);
        layout->addStretch();
        // The view is 300 px high, so the vertical scroll range is exactly `extra`. The view's
        // spare 20 px of width leave room for the scroll bar.
        content->setFixedSize(400, 300 + extra);
        area.setWidget(content);
        area.setFixedSize(420, 300);
        // A frame would take pixels from the view and shift the scroll range, which the 48 and 49
        // px rows depend on.
        area.setFrameShape(QFrame::NoFrame);
        chart->installEventFilter(&filter);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
    }

    // Delivers one event at the middle of the chart. It is sent and not posted, so filter, chart
    // and page are done with it on return. The event's constructor takes pixels before angle, the
    // other way round from these parameters.
    void wheel(QPoint angle, QPoint pixels = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        const QPointF pos(200, 100);
        QWheelEvent event(pos, chart->mapToGlobal(pos), pixels, angle, Qt::NoButton, modifiers, phase, false);
        QApplication::sendEvent(chart, &event);
    }
};

// Created on first use, when the application object exists, and then shared by every touch event.
QPointingDevice *touchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

} // namespace

// The widgets every chart is hosted in: the wheel-or-scroll rule, the pinch over a page, the
// readout label.
class ChartHostsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A page that can scroll by more than 48 px takes a plain wheel step; up to 48 px the chart
    // zooms. Control or Meta gives the step to the chart on a long page too. Rows that expect
    // scrolling use negative angles, since the page starts at its top and can only move down.
    void wheelOverAPage_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("zooms");
        QTest::addColumn<bool>("scrolls");
        const int none = Qt::NoScrollPhase;
        const int update = Qt::ScrollUpdate;
        QTest::newRow("page can scroll 49 px") << 49 << 0 << QPoint(0, -120) << QPoint() << none << false << true;
        QTest::newRow("page can scroll 48 px") << 48 << 0 << QPoint(0, 120) << QPoint() << none << true << false;
        QTest::newRow("control over a long page") << 400 << int(Qt::ControlModifier) << QPoint(0, 120) << QPoint()
                                                  << none << true << false;
        QTest::newRow("meta over a long page") << 400 << int(Qt::MetaModifier) << QPoint(0, 120) << QPoint() << none
                                               << true << false;
        QTest::newRow("a horizontal step is the chart's") << 400 << 0 << QPoint(120, 0) << QPoint() << none << false
                                                          << false;
        QTest::newRow("trackpad down a long page") << 400 << 0 << QPoint(0, -60) << QPoint(0, -30) << update << false
                                                   << true;
        // A scroll phase marks a trackpad: its vertical scroll must not turn into a zoom even if
        // there is nothing to scroll.
        QTest::newRow("trackpad without a page never zooms") << 0 << 0 << QPoint(0, 60) << QPoint(0, 30) << update
                                                             << false << false;
        QTest::newRow("pixels alone without a page never zoom") << 0 << 0 << QPoint() << QPoint(0, 30) << none << false
                                                                << false;
        // Pixel deltas alone do not make a trackpad. With an angle and no phase the event still
        // counts as a wheel step, unlike the row before.
        QTest::newRow("hi-res mouse without a page zooms") << 0 << 0 << QPoint(0, 120) << QPoint(0, 30) << none << true
                                                           << false;
        QTest::newRow("hi-res mouse down a long page") << 400 << 0 << QPoint(0, -120) << QPoint(0, -30) << none << false
                                                       << true;
    }

    void wheelOverAPage()
    {
        QFETCH(int, extra);
        QFETCH(int, modifiers);
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixels);
        QFETCH(int, phase);
        QFETCH(bool, zooms);
        QFETCH(bool, scrolls);
        Page page(extra);
        page.wheel(angle, pixels, Qt::KeyboardModifiers(modifiers), Qt::ScrollPhase(phase));
        // Zoom starts at 1 and the scroll bar at 0, so a rise in either shows who took the event.
        QCOMPARE(page.controller.value().zoom() > 1.0, zooms);
        QCOMPARE(page.area.verticalScrollBar()->value() > 0, scrolls);
    }

    void pinchZoomsTheTransform()
    {
        // Declared before the window, so it outlives the pinch area that refers to it.
        ViewTransformController controller;
        QWidget window;
        window.resize(500, 300);
        auto *pane = new QWidget;
        pane->setFixedSize(500, 300);
        int starts = 0;
        int ends = 0;
        auto *area = new ChartPinchArea(controller, pane,
                                        {.maxScale = 10,
                                         .onPinchStart = [&] { ++starts; },
                                         .onPinchEnd = [&] { ++ends; }},
                                        &window);
        area->setContent(pane);
        area->resize(500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Each of these statements sends one touch event, when its temporary sequence is
        // destroyed. Both fingers land in the same event, and the pinch has to start right there,
        // before any move.
        QTest::touchEvent(area, touchScreen()).press(0, {200, 150}).press(1, {300, 150});
        QCOMPARE(starts, 1);
        // Repeating the pressed positions gives the pinch its starting span of 100 px. The next
        // event spreads the fingers to 200 px, so the zoom is 2 and tx is 250 - 250 * 2 = -250.
        QTest::touchEvent(area, touchScreen()).move(0, {200, 150}).move(1, {300, 150});
        QTest::touchEvent(area, touchScreen()).move(0, {150, 150}).move(1, {350, 150});
        QVERIFY(qFuzzyCompare(controller.value().zoom(), 2.0));
        // The content under the midpoint (250) stays there.
        QVERIFY(qFuzzyCompare(controller.value().tx(), -250.0));
        QTest::touchEvent(area, touchScreen()).release(0, {150, 150}).release(1, {350, 150});
        QCOMPARE(ends, 1);
        // With both fingers up, the tracker must have let go of the window-wide touch route.
        QVERIFY(!area->tracker().globalRouteAttached());
    }

    void runsKeepTheirOwnText()
    {
        TextRunsLabel label;
        // The second run looks like markup on purpose: the label has to show its tags as plain
        // characters and take the weight from the run.
        label.setRuns({{u"O "_s, {}, QFont::Normal, {}}, {u"<b>1</b>"_s, QColor(Qt::red), QFont::Bold, {}}});
        QCOMPARE(label.text(), u"O <b>1</b>"_s);
        // At 1000 px the short text fits on one line, so this is the height the three-line limit
        // is measured against below.
        const int oneLine = label.heightForWidth(1000);
        label.setMaxLines(3);
        QVERIFY(label.hasHeightForWidth());
        // Sixty words overflow three lines at 60 px as well as at 10 px, so both widths must end
        // at the same capped height. One pixel either way is allowed for rounding.
        label.setRuns({{QString(u"word "_s).repeated(60), {}, QFont::Normal, {}}});
        // Wrapped to three lines at most, however narrow.
        QCOMPARE(label.heightForWidth(60), label.heightForWidth(10));
        QVERIFY(label.heightForWidth(60) >= 3 * oneLine - 1);
        QVERIFY(label.heightForWidth(60) <= 3 * oneLine + 1);
    }
};

QTEST_MAIN(ChartHostsTest)
#include "test_chart_hosts.moc"
