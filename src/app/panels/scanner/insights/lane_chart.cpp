/*
 * Draws the readings of one timeframe as a lane and turns mouse events over it into hover and drag
 * calls on the shared state. The constructor builds the model, its views and the chart widget
 * once; setLane then supplies data, which passes through setAxis, laneSeriesOf and applySeries
 * into the line views, with four tweens between old and new values. Positions on the time axis are
 * counted in steps, kLaneSteps to a reading, and readingNear converts a pixel back to a reading on
 * that scale. The chart uses the state up to its destructor, so the state has to outlive it.
 */
#include "panels/scanner/insights/lane_chart.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "chart/base/axis_pane_view.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/chart_pinch_area.h"
#include "chart/base/chart_pointer_event.h"
#include "chart/base/chart_theme.h"
#include "chart/base/grid_pane_view.h"
#include "chart/base/line_pane_view.h"
#include "chart/base/marks_pane_view.h"
#include "chart/base/view_transform_controller.h"
#include "chart/base/chart_gestures.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/evidence/evidence_values.h"
#include "panels/scanner/insights/scanner_insights_state.h"
#include "panels/scanner/insights/scanner_reading_descriptions.h"
#include "panels/scanner/painters/marker_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kTouchRadius = 10;
constexpr int kTweenFrameMs = 16;
constexpr double kLabelGap = 8;

quint64 nextThemeGeneration()
{
    static quint64 generation = 0;
    return ++generation;
}

LineStyle lineStyle(const QColor &colour, double width, GapMode gaps, const QString &key)
{
    LineStyle style;
    style.colour = colour;
    style.width = width;
    style.gaps = gaps;
    style.key = key;
    return style;
}

const std::vector<double> &valuesOf(const SeriesBuffer &buffer)
{
    // The function returns a reference, so a null buffer needs an empty vector that outlives the
    // call.
    static const std::vector<double> none;
    return buffer ? *buffer : none;
}
} // namespace

LaneChart::LaneChart(ScannerSignalInsightsState &state, const QString &timeframe, QWidget *stack, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_timeframe(timeframe)
    , m_stack(stack)
    , m_tweenTimer(new QTimer(this))
{
    setObjectName(u"scanner-analysis-lane:"_s + timeframe);
    setFixedHeight(kHeight);
    const QSizeF screen = windowLayoutSize(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_label = new QLabel(timeframe, this);
    QFont bold = m_label->font();
    bold.setBold(true);
    bold.setPixelSize(qRound(scaledFontSize(screen, 10)));
    m_label->setFont(bold);
    m_label->setFixedWidth(int(std::lround(wideLayoutScale(screen, 36))));
    row->addWidget(m_label);

    ViewTransformController &transform = m_state.chartTransform(timeframe);
    m_model = std::make_unique<ChartModel>(transform);
    m_model->setTheme(ChartTheme::from(appliedTheme(), markerRisingColor(), markerFallingColor(),
                                       nextThemeGeneration()));
    m_pane = &m_model->addPane(u"lane"_s);
    m_pane->setValueRange(-100, 100);
    const ThemeTokens &theme = appliedTheme();
    // Over the fixed range of -100 to 100, an interval of 100 leaves room for lines at -100, 0 and
    // 100; zero gets its own stronger colour and width.
    GridStyle grid;
    grid.interval = 100;
    grid.colour = theme.outlineVariant;
    grid.opacity = 0.22;
    grid.width = 1;
    grid.zeroColour = withOpacity(theme.outlineVariant, 0.75);
    grid.zeroWidth = 1.2;
    m_pane->addView<GridPaneView>(0).setStyle(grid);
    m_base = &m_pane->addView<LinePaneView>(10);
    m_base->setStyle(lineStyle(withOpacity(theme.outline, 0.35), 1, GapMode::Join, u"lane-base"_s));
    m_rising = &m_pane->addView<LinePaneView>(11);
    m_rising->setStyle(lineStyle(markerRisingColor(), 2, GapMode::Break, u"lane-rising"_s));
    m_falling = &m_pane->addView<LinePaneView>(12);
    m_falling->setStyle(lineStyle(markerFallingColor(), 2, GapMode::Break, u"lane-falling"_s));
    m_flat = &m_pane->addView<LinePaneView>(13);
    m_flat->setStyle(lineStyle(neutralReadingColor(), 2, GapMode::Break, u"lane-flat"_s));
    m_dots = &m_pane->addView<MarksPaneView>(PaneLayer::Base, 20);
    m_axes = &m_pane->addView<AxisPaneView>(30);

    m_chart = new ChartPaneWidget(*m_pane);
    m_chart->setObjectName(u"scanner-analysis-lane-chart:"_s + timeframe);
    ChartZoomConfig zoom;
    zoom.maxScale = m_state.maxScaleOf(timeframe);
    m_chart->setGestures(transform, zoom);
    // The filter lets this object see the chart's mouse events first. Mouse tracking is needed
    // because Qt otherwise sends moves only while a button is held, which would leave no hover.
    m_chart->installEventFilter(this);
    m_chart->setMouseTracking(true);
    m_pinch = new ChartPinchArea(transform, m_chart, ChartPinchArea::Options{.maxScale = zoom.maxScale}, this);
    m_pinch->setContent(m_chart);
    row->addWidget(m_pinch, 1);
    // The state is handed this callback to keep, so it holds a QPointer rather than a bare
    // pointer. A chart that is gone, hidden or without width reports none.
    m_state.setChartKey(timeframe, [chart = QPointer<ChartPaneWidget>(m_chart)]() -> std::optional<double> {
        if (!chart || !chart->isVisible() || chart->width() <= 0)
            return std::nullopt;
        return double(chart->width());
    });

    m_tweenTimer->setInterval(kTweenFrameMs);
    connect(m_tweenTimer, &QTimer::timeout, this, &LaneChart::stepTween);
}

LaneChart::~LaneChart()
{
    // The callback is cleared first so that the state no longer asks a chart under destruction.
    // The pinch area is deleted by hand because QWidget deletes its children only after the
    // members, m_model among them, are gone. The chart goes with it, hence both pointers are
    // cleared.
    m_state.setChartKey(m_timeframe, {});
    // The widget lets go of its pane before the model goes.
    delete m_pinch;
    m_pinch = nullptr;
    m_chart = nullptr;
}

void LaneChart::setAxis(const QStringList &axis)
{
    m_axis = axis;
    const int n = int(axis.size());
    // Reading i sits at step i * kLaneSteps. Five readings span 0 to 4 * kLaneSteps, which takes
    // one slot more than the last step's number; with none or one, max keeps a span of one
    // interval so the axis does not collapse to zero width.
    m_model->setTimeAxis(std::max(n - 1, 1) * kLaneSteps + 1, 0, std::max(n - 1, 1) * kLaneSteps);
    const QSizeF screen = windowLayoutSize(this);
    const double reserved = wideLayoutScale(screen, 19);
    PaneGeometry geometry = m_pane->geometry();
    geometry.bottom = reserved;
    if (!(geometry == m_pane->geometry()))
        m_pane->setGeometry(geometry);
    AxisDefinition bottom;
    bottom.side = AxisSide::Bottom;
    bottom.reserved = reserved;
    // The division rounds n / 3 up, which keeps the labels to about three: 10 readings give 12 / 3
    // = 4, a label every fourth reading. The max guards n = 0, where 2 / 3 is 0.
    bottom.interval = double(std::max((n + 2) / 3, 1) * kLaneSteps);
    bottom.gap = kLabelGap;
    const double fontSize = scaledFontSize(screen, 10);
    const QColor colour = appliedTheme().onSurfaceVariant;
    // The axis is captured by value, so the labels do not depend on m_axis. The range check
    // matters for a lone reading: the axis still runs to index 1, which has no timestamp.
    bottom.label = [axis, fontSize, colour](double value, const AxisFacts &) -> std::optional<AxisLabel> {
        const long index = std::lround(value / kLaneSteps);
        if (index < 0 || index >= axis.size())
            return std::nullopt;
        return AxisLabel{.text = shortTimestampLabel(axis[index]), .fontSize = fontSize, .colour = colour};
    };
    m_axes->setAxes({bottom});
}

void LaneChart::setLane(const LaneModel &lane, const QList<QJsonObject> &readings, const QStringList &axis)
{
    // Compared before setAxis replaces m_axis. Values are animated only between axes of equal
    // length, where each index has a counterpart; going from 40 to 41 readings, or the first call,
    // snaps straight to the new values.
    const bool sameShape = axis.size() == m_axis.size() && !m_axis.isEmpty();
    m_lane = lane;
    m_readings = readings;
    if (axis != m_axis)
        setAxis(axis);
    m_series = laneSeriesOf(lane, readings, int(axis.size()), appliedTheme());
    // A page may have raised the largest zoom.
    const double largest = m_state.maxScaleOf(m_timeframe);
    if (m_chart->gestures() && m_chart->gestures()->config().maxScale != largest) {
        ChartZoomConfig zoom = m_chart->gestures()->config();
        zoom.maxScale = largest;
        m_chart->gestures()->setConfig(zoom);
        m_pinch->setMaxScale(largest);
    }
    applySeries(sameShape);
    m_dots->setMarks(m_series.dots);
}

void LaneChart::applySeries(bool animate)
{
    // This order must match the views in stepTween, since tween i feeds view i.
    const std::array<const SeriesBuffer *, 4> targets{&m_series.base, &m_series.rising, &m_series.falling,
                                                     &m_series.flat};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (animate)
            m_tweens[i].setTarget(valuesOf(*targets[i]));
        else
            m_tweens[i].snapTo(valuesOf(*targets[i]));
    }
    // One step is taken at once, because after a snap no tween is moving and the timer is not
    // started to deliver the values.
    stepTween();
    if (std::any_of(m_tweens.begin(), m_tweens.end(), [](const SeriesTween &t) { return t.isAnimating(); }))
        m_tweenTimer->start();
}

void LaneChart::stepTween()
{
    const std::array<LinePaneView *, 4> views{m_base, m_rising, m_falling, m_flat};
    bool moving = false;
    for (std::size_t i = 0; i < views.size(); ++i) {
        views[i]->setValues(makeSeries(m_tweens[i].current()));
        moving = moving || m_tweens[i].isAnimating();
    }
    if (!moving)
        m_tweenTimer->stop();
}

std::optional<QJsonObject> LaneChart::readingNear(QPointF chartPoint) const
{
    if (m_lane.xs.empty() || m_axis.isEmpty())
        return std::nullopt;
    const QRectF plot = m_pane->geometry().plotRect();
    const TimeScale scale = m_model->timeScale(plot.width());
    const double step = scale.toIndex(PixelX(chartPoint.x() - plot.left())).value;
    const int x = std::clamp(int(std::lround(step / kLaneSteps)), 0, int(m_axis.size()) - 1);
    // The nearest lane point around that index, within the touch radius.
    const auto at = std::lower_bound(m_lane.xs.begin(), m_lane.xs.end(), x);
    std::optional<std::size_t> best;
    double bestDistance = kTouchRadius;
    // lower_bound needs xs in ascending order. With xs 0, 3, 7 and index 4 it finds 7, and the
    // entry before it is 3; both are measured in pixels. Only the horizontal distance counts,
    // exactly 10 px still matches, and on a tie the earlier point wins because it is tried second.
    for (auto it : {at, at == m_lane.xs.begin() ? at : at - 1}) {
        if (it == m_lane.xs.end())
            continue;
        const double px = scale.toPixel(BarIndex(double(*it * kLaneSteps))).value + plot.left();
        const double distance = std::abs(px - chartPoint.x());
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = std::size_t(it - m_lane.xs.begin());
        }
    }
    if (!best)
        return std::nullopt;
    // The lane's readings list runs parallel to xs and holds indexes into m_readings, so both must
    // come from the same setLane call.
    return m_readings[m_lane.readings[*best]];
}

bool LaneChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_chart)
        return QWidget::eventFilter(watched, event);
    const ViewTransformController *transform = m_state.existingChartTransform(m_timeframe);
    const double tx = transform ? transform->value().tx() : 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_lastDrag = mouse->position();
        m_state.beginOlderDrag(ChartPaneWidget::kMousePointer, m_timeframe, PointerKind::Mouse,
                               (mouse->buttons() & Qt::LeftButton) ? kPrimaryButton : 0);
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int buttons = (mouse->buttons() & Qt::LeftButton) ? kPrimaryButton : 0;
        if (m_state.fields().olderDragPointer == ChartPaneWidget::kMousePointer) {
            // dx is the distance since the previous event, not since the press: a press at 100
            // with moves to 104 and 109 sends 4, then 5.
            const double dx = mouse->position().x() - m_lastDrag.x();
            m_lastDrag = mouse->position();
            m_state.moveOlderDrag(ChartPaneWidget::kMousePointer, PointerKind::Mouse, buttons, dx, tx);
        }
        if (buttons)
            break;
        const std::optional<QJsonObject> reading = readingNear(mouse->position());
        if (!reading) {
            m_state.clearHover();
            break;
        }
        // The hover point is given in the coordinates of m_stack, so without that widget none is
        // set.
        if (m_stack)
            m_state.setHover(reading, m_chart->mapTo(m_stack, mouse->position()));
        break;
    }
    case QEvent::MouseButtonRelease:
        m_state.resetOlderHistoryDrag();
        break;
    case QEvent::Leave:
        m_state.clearHover();
        break;
    default:
        break;
    }
    // Events are watched, not consumed, so the chart still gets them for its own gestures.
    return QWidget::eventFilter(watched, event);
}

} // namespace vantorel
