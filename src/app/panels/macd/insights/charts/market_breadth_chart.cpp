/*
 * Turns the controller's current answer into stacked bars and shows a tooltip for the bar under
 * the pointer. render() reads the controller's state and stops early while its key is unchanged;
 * hover() runs between renders, driven by the frame's pointer callback. Both share the sample list
 * and the hovered index, so a rebuild has to drop the hover together with the old samples.
 */
#include "panels/macd/insights/charts/market_breadth_chart.h"

#include <QVBoxLayout>

#include "chart/base/chart_pane.h"
#include "chart/base/chart_theme.h"
#include "chart/base/stacked_bar_pane_view.h"
#include "chart/base/tooltip_pane_view.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/macd/insights/charts/breadth_chart_model.h"
#include "panels/macd/insights/charts/insight_chart_frame.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_signal_insights_controller.h"

using namespace Qt::StringLiterals;

namespace vantorel {

MarketBreadthChart::MarketBreadthChart(MacdSignalInsightsController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(u"market-breadth-chart"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_frame = new InsightChartFrame(controller.view(MacdInsightsChart::breadth), u"market-breadth"_s, 8, this);
    column->addWidget(m_frame);
    m_bars = &m_frame->pane().addView<StackedBarPaneView>(20);
    m_tooltip = &m_frame->pane().addView<TooltipPaneView>(30);
    // The phase decides whether the position still counts: once the interaction is over, hover()
    // gets false and takes the tooltip down wherever the pointer is.
    m_frame->onPointer = [this](const ChartPointerEvent &event) {
        hover(event.pos, continuesInteraction(event.phase));
    };
}

MarketBreadthChart::~MarketBreadthChart() = default;

void MarketBreadthChart::render(const QString &styleKey)
{
    const MacdSignalInsightsState &state = m_controller.state();
    // The style is part of the key because the groups are built with the market colours of the
    // moment. The separator keeps serial 1 with style "23" apart from serial 12 with style "3",
    // and it makes the key non-empty, so the first call gets past the check.
    const QString dataKey = QString::number(state.responseSerial) + u'|' + styleKey;
    if (dataKey == m_dataKey)
        return;
    m_dataKey = dataKey;
    m_samples = state.response ? macdRowsOf(*state.response) : QList<QJsonObject>();
    const int n = int(m_samples.size());
    const BreadthChartModel model = breadthChartModelOf(m_samples);
    m_frame->setSampleCount(n);
    m_frame->setValueRange(0, model.rangeTop, model.valueStep);
    const MarketColors colors;
    std::vector<StackedGroup> groups;
    groups.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        groups.push_back(breadthBarGroup(m_samples[i], i, colors));
    m_bars->setLayout(StackedBarPaneView::Layout::SpreadEdgeToEdge, model.barWidth);
    m_bars->setGroups(std::move(groups));
    InsightAxes axes;
    for (const QJsonObject &sample : m_samples)
        axes.timestamps.append(sample.value(u"timestamp"_s).toVariant());
    axes.timeStep = model.timeStep;
    axes.wholeNumbers = true;
    axes.valueStep = model.valueStep;
    axes.rotated = true;
    m_frame->setAxes(axes);
    // The old index refers to the replaced samples. If it stayed, hovering the same bar number
    // again would hit the early return in hover() and show no tooltip for the new data.
    m_hovered.reset();
    m_tooltip->setTooltip(std::nullopt);
}

void MarketBreadthChart::hover(QPointF pos, bool inside)
{
    const std::optional<int> bar = inside ? m_bars->groupAt(pos) : std::nullopt;
    // Moves within one bar end here, so the tooltip is built once per bar entered and not on each
    // pointer event.
    if (bar == m_hovered)
        return;
    m_hovered = bar;
    if (!bar || *bar >= m_samples.size()) {
        m_tooltip->setTooltip(std::nullopt);
        return;
    }
    const ThemeTokens &theme = appliedTheme();
    const std::optional<QRectF> rect = m_bars->itemRect(u"market-breadth-bar-"_s + QString::number(*bar));
    Tooltip tip;
    tip.text = breadthTooltipText(m_samples[*bar], AppLocalizations::current());
    // The tip sits 8 above the top centre of the bar; the pointer position stands in when the view
    // has no rectangle under that name.
    tip.anchor = rect ? QPointF(rect->center().x(), rect->top() - 8) : pos;
    const QColor fill = theme.surfaceContainerHighest.isValid() ? theme.surfaceContainerHighest : theme.surface;
    tip.style = LabelStyle{scaledFontSize(windowLayoutSize(this), 10), 600, theme.onSurface, fill, 4, 8, 6};
    tip.key = u"market-breadth-tooltip"_s;
    m_tooltip->setTooltip(tip);
}

} // namespace vantorel
