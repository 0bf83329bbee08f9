/*
 * Draws the confidence line with its trend colours and keeps a readout of one sample above it.
 * render() works in two stages: line, axes and sample list are rebuilt when the answer or style
 * changes, while zoom limit, loading state, selection and readout are applied on each call.
 * Touches and drags go to the controller instead of changing the chart directly, so a new
 * selection becomes visible with the next render().
 */
#include "panels/macd/insights/charts/signal_timeline_chart.h"

#include <QVBoxLayout>

#include "chart/base/chart_pane.h"
#include "chart/base/chart_theme.h"
#include "chart/base/line_pane_view.h"
#include "foundation/settings/market_colors.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"
#include "panels/macd/insights/charts/insight_chart_frame.h"
#include "panels/macd/insights/charts/line_tweens.h"
#include "panels/macd/insights/charts/timeline_chart_model.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_signal_insights_controller.h"

using namespace Qt::StringLiterals;

namespace vantorel {

SignalTimelineChart::SignalTimelineChart(MacdSignalInsightsController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(u"signal-timeline-chart"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_frame = new InsightChartFrame(controller.view(MacdInsightsChart::timeline), u"signal-timeline"_s,
                                    controller.state().timelineMaxZoom, this);
    column->addWidget(m_frame);
    m_line = &m_frame->pane().addView<LinePaneView>(20);
    m_tweens = new LineTweens(this);
    m_tweens->setLines({m_line});
    m_frame->setValueRange(0, 100, std::nullopt);
    m_readout = new InsightReadoutBox(false, QColor(), m_frame->stack());
    m_readout->setObjectName(u"signal-timeline-readout"_s);
    // The readout lies on top of the chart, so without this it would catch the pointer events
    // meant for the chart beneath it.
    m_readout->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frame->onTouch = [this](std::optional<int> index) {
        m_controller.selectSample(MacdInsightsChart::timeline, index);
    };
    m_frame->onPointer = [this](const ChartPointerEvent &event) {
        m_controller.trackOlderDrag(MacdInsightsChart::timeline, event);
    };
}

SignalTimelineChart::~SignalTimelineChart() = default;

void SignalTimelineChart::render(const QString &styleKey)
{
    const MacdSignalInsightsState &state = m_controller.state();
    const QString dataKey = QString::number(state.responseSerial) + u'|' + styleKey;
    if (dataKey != m_dataKey) {
        m_dataKey = dataKey;
        // Must be read before the list is replaced; afterwards it would equal the new count and
        // any non-empty answer would be animated.
        const qsizetype before = m_samples.size();
        m_samples = state.response ? macdRowsOf(*state.response) : QList<QJsonObject>();
        const int n = int(m_samples.size());
        m_frame->setSampleCount(n);
        LineStyle style;
        style.colour = QColor(0x9E, 0x9E, 0x9E);
        style.width = 2.2;
        style.gaps = GapMode::Join;
        // The gradient is computed from the samples and the market colours, which is why both a
        // new answer and a new style have to pass through this block.
        style.gradient = trendGradient(timelineTrendBiases(m_samples), MarketColors());
        style.fill = LineFill::ToBottom;
        style.gradientFillOpacity = 0.1;
        style.key = u"signal-timeline-line"_s;
        m_line->setStyle(style);
        // A refresh of as many rows moves the line; older rows or another answer show at once.
        m_tweens->setValues(0, timelineValues(m_samples), before == n && n > 0);
        InsightAxes axes;
        for (const QJsonObject &sample : m_samples)
            axes.timestamps.append(sample.value(u"timestamp"_s).toVariant());
        axes.timeStep = timeLabelStep(n);
        axes.wholeNumbers = true;
        m_frame->setAxes(axes);
    }
    // From here on nothing depends on the data key, because the controller can change these values
    // while the answer stays the same.
    m_frame->setMaxZoom(state.timelineMaxZoom);
    m_frame->setLoadingOlder(state.timelineLoadingOlder);
    const int n = int(m_samples.size());
    // The stored index may not fit the current samples: with 50 rows, 0 to 49 are accepted, and 50
    // or -1 counts as no selection. This check is what makes the lookups by index below valid.
    const std::optional<int> selected =
        state.timelineSelectedIndex && *state.timelineSelectedIndex >= 0 && *state.timelineSelectedIndex < n
            ? state.timelineSelectedIndex
            : std::nullopt;
    m_frame->setSelection(selected, selected ? shortTimestampLabel(m_samples[*selected].value(u"timestamp"_s).toVariant())
                                             : QString());
    m_readout->setVisible(n >= 1);
    if (n >= 1) {
        // Without a selection the readout shows the last sample; n is at least 1 here, so n - 1 is
        // a valid index.
        const int index = selected.value_or(n - 1);
        m_readout->setLines(timelineReadoutLines(m_samples[index], AppLocalizations::current(), MarketColors()));
        // The box is placed by hand and not by a layout, so its size has to follow the new lines
        // explicitly.
        m_readout->adjustSize();
        m_readout->move(int(wideLayoutScale(windowLayoutSize(this), 40)), 0);
        m_readout->raise();
    }
}

} // namespace vantorel
