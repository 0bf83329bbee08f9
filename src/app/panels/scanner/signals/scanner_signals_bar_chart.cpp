/*
 * Shows the signal rows as a horizontally scrolling stacked bar chart with captions, an axis and a
 * tooltip. The pane's widget is only as large as the viewport: an inner widget as wide as all bars
 * gives the scroll bar its range, and follow turns the scroll position into a shift and zoom of
 * the pane. setRows brings in data, restyle rebuilds whatever depends on theme, language or window
 * size, and both end in relayout. Bar heights run through a tween driven by a timer. m_rows,
 * m_tooltips, the captions and the bar groups share one index, so they have to be replaced
 * together.
 */
#include "panels/scanner/signals/scanner_signals_bar_chart.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include "chart/base/axis_pane_view.h"
#include "chart/base/chart_font.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/chart_theme.h"
#include "chart/base/grid_pane_view.h"
#include "chart/base/view_transform.h"
#include "chart/base/view_transform_controller.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/rising_color_scope.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/signals/scanner_signals_texts.h"
#include "panels/scanner/signals/signal_caption_pane_view.h"
#include "panels/scanner/signals/signal_tooltip_pane_view.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// About 60 steps a second.
constexpr int kTweenStepMs = 16;
constexpr double kTopPadding = 8.0;
constexpr double kGridOpacity = 0.45;
constexpr double kAxisBand = 30.0;
constexpr double kBarWidth = 28.0;
} // namespace

ScannerSignalsBarChart::ScannerSignalsBarChart(QWidget *parent)
    : QScrollArea(parent)
    , m_transform(std::make_unique<ViewTransformController>())
    , m_model(std::make_unique<ChartModel>(*m_transform))
{
    setObjectName(u"scanner-signals-bar-scroll"_s);
    setFrameShape(QFrame::NoFrame);
    // relayout sizes the inner widget itself; a resizable one would be fitted to the viewport by
    // the scroll area.
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *chart = new QWidget();
    chart->setObjectName(u"scanner-signals-bar-chart"_s);
    setWidget(chart);
    viewport()->setAutoFillBackground(false);
    chart->setAutoFillBackground(false);

    m_pane = &m_model->addPane(u"scanner-signals"_s);
    m_grid = &m_pane->addView<GridPaneView>(0);
    m_bars = &m_pane->addView<StackedBarPaneView>(1);
    m_captions = &m_pane->addView<SignalCaptionPaneView>(2);
    m_axis = &m_pane->addView<AxisPaneView>(3);
    m_tooltip = &m_pane->addView<SignalTooltipPaneView>(4);
    // A child of the scrolled widget, so scrolling carries it along and follow has to move it back
    // over the view.
    m_paneWidget = new ChartPaneWidget(*m_pane, chart);
    m_paneWidget->setObjectName(u"scanner-signals-bar-pane"_s);
    // Without tracking, moves would arrive only while a button is held, and hovering would show no
    // tooltip.
    m_paneWidget->setMouseTracking(true);
    m_paneWidget->installEventFilter(this);

    m_tweenTimer = new QTimer(this);
    m_tweenTimer->setInterval(kTweenStepMs);
    connect(m_tweenTimer, &QTimer::timeout, this, &ScannerSignalsBarChart::stepTween);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ScannerSignalsBarChart::follow);
    new WindowSizeWatch(this, [this] {
        restyle();
        relayout();
    });
    restyle();
}

// Left to the base class, which deletes child widgets, the pane's widget would go only after the
// members, the model among them, were destroyed.
ScannerSignalsBarChart::~ScannerSignalsBarChart()
{
    // The pane's widget goes before the model that holds the pane.
    delete m_paneWidget;
}

// Depends on m_sort, so a new sort must be stored before relayout runs.
double ScannerSignalsBarChart::bottomBand() const
{
    return wideLayoutScale(windowLayoutSize(this), signalBottomBand(m_sort));
}

// The order matters: m_colours comes first because the theme and the groups use it, and
// m_axisFont, m_muted and m_outline must be set before applyScale reads them. It can run at any
// time after construction, since it works from the stored rows and the tween's current values and
// starts no animation.
void ScannerSignalsBarChart::restyle()
{
    const QSizeF screen = windowLayoutSize(this);
    const ThemeTokens &theme = appliedTheme();
    const MarketColors colours = marketColorsOf(this);
    m_colours = {signalTrendColor(u"BULLISH"_s, colours), signalTrendColor(u"BEARISH"_s, colours),
                 signalNeutralColor()};
    m_model->setTheme(ChartTheme::from(theme, m_colours.bullish, m_colours.bearish, ++m_themeGeneration));
    m_model->clearTexts();
    m_axisFont = scaledFontSize(screen, 10);
    m_muted = theme.onSurfaceVariant;
    m_outline = theme.outlineVariant;
    const bool compact = isCompactLayout(screen);
    m_captions->setStyle(SignalCaptionStyle{.lineFont = chartFont(compact ? 10 : 12, QFont::Bold),
                                            .coinFont = chartFont(scaledFontSize(screen, 10)),
                                            .lineColour = m_muted,
                                            .coinColour = m_muted});
    m_tooltip->setStyle(SignalTooltipStyle{.font = chartFont(scaledFontSize(screen, 11), QFont::DemiBold),
                                           .text = theme.onSurface,
                                           .fill = theme.surfaceContainerHighest,
                                           .border = theme.outlineVariant});
    m_bars->setLayout(StackedBarPaneView::Layout::ByIndex, wideLayoutScale(screen, kBarWidth));
    applyScale();
    // The colours live in the groups, the tooltip's texts in the language.
    applyGroups(m_tween.current());
    m_tooltips.clear();
    for (const ScannerSignalRow &row : m_rows)
        m_tooltips.append(signalTooltipLines(row, AppLocalizations::current()).join(u'\n'));
    // The rebuilt texts and sizes would not match a tooltip still on show, so it is hidden.
    pointAt(std::nullopt);
    relayout();
}

void ScannerSignalsBarChart::applyScale()
{
    m_grid->setStyle(GridStyle{.interval = m_scale.interval, .colour = m_outline, .opacity = kGridOpacity});
    // Copied into locals so that the label function holds values and does not reach back into the
    // chart.
    const double font = m_axisFont;
    const QColor muted = m_muted;
    m_axis->setAxes({AxisDefinition{
        .side = AxisSide::Left,
        .reserved = wideLayoutScale(windowLayoutSize(this), kAxisBand),
        .interval = m_scale.interval,
        .label = [font, muted](double value, const AxisFacts &) -> std::optional<AxisLabel> {
            return AxisLabel{.text = QString::number(std::llround(value)), .fontSize = font, .colour = muted};
        },
        .gap = 8.0}});
}

// Replaces the data and decides whether the bars glide or jump. The scale is applied at once and
// is not animated; only the bar values are.
void ScannerSignalsBarChart::setRows(const QList<ScannerSignalRow> &rows, const QString &sort)
{
    // Has to be read before m_rows is overwritten.
    const bool sameCount = rows.size() == m_rows.size();
    m_rows = rows;
    m_sort = sort;
    const SignalBarScale scale = signalBarScale(rows);
    const bool rescaled = !(scale == m_scale);
    m_scale = scale;
    m_tooltips.clear();
    m_tooltips.reserve(rows.size());
    std::vector<SignalCaption> captions;
    captions.reserve(std::size_t(rows.size()));
    const AppLocalizations &language = AppLocalizations::current();
    for (const ScannerSignalRow &row : rows) {
        m_tooltips.append(signalTooltipLines(row, language).join(u'\n'));
        captions.push_back({signalCaptionLines(row, sort), signalCoinCaption(row.symbol)});
    }
    m_captions->setCaptions(std::move(captions));
    // Bars sit at whole indices, so half a unit on either side gives each an equal slot: three
    // rows span -0.5 to 2.5.
    m_model->setTimeAxis(int(rows.size()), -0.5, double(rows.size()) - 0.5);
    m_pane->setValueRange(0.0, m_scale.top);
    if (rescaled)
        applyScale();
    std::vector<double> values = signalBarValues(rows);
    // With the same number of rows the flat list keeps its length, four values per row, and can
    // move to the new values. Another count, or no rows, jumps straight to them.
    if (sameCount && !m_rows.isEmpty()) {
        m_tween.setTarget(std::move(values));
        if (m_tween.isAnimating())
            m_tweenTimer->start();
    } else {
        m_tween.snapTo(std::move(values));
    }
    applyGroups(m_tween.current());
    // The remembered index may now stand for another coin, so the tooltip is dropped until the
    // pointer moves again.
    m_tooltipRow.reset();
    m_tooltip->setTooltip(std::nullopt);
    relayout();
}

void ScannerSignalsBarChart::stepTween()
{
    // Applied before the check, so the final values are drawn before the timer stops.
    applyGroups(m_tween.current());
    if (!m_tween.isAnimating())
        m_tweenTimer->stop();
}

void ScannerSignalsBarChart::applyGroups(const std::vector<double> &values)
{
    m_bars->setGroups(signalBarGroups(values, m_colours));
}

// Brings the inner widget, the pane's margins and the pane's widget in line with the viewport, the
// row count and the sort. Call it after changing any of them.
void ScannerSignalsBarChart::relayout()
{
    const QSize view = viewport()->size();
    const int width = int(std::ceil(signalChartWidth(view.width(), m_rows.size())));
    widget()->resize(width, view.height());
    PaneGeometry geometry = m_pane->geometry();
    geometry.left = wideLayoutScale(windowLayoutSize(this), kAxisBand);
    geometry.top = kTopPadding;
    geometry.bottom = bottomBand();
    geometry.right = 0;
    // The full invalidation is spent only when a margin really changed.
    if (!(geometry == m_pane->geometry())) {
        m_pane->setGeometry(geometry);
        m_pane->invalidate(InvalidationLevel::Full);
    }
    m_paneWidget->resize(view);
    // The zoom depends on the widths and the left margin just set, so it is recomputed even if the
    // scroll position stayed the same.
    follow(horizontalScrollBar()->value());
}

void ScannerSignalsBarChart::follow(int offset)
{
    // The pane stays over the view; the chart's full width comes in through the zoom.
    m_paneWidget->move(offset, 0);
    const double axis = m_pane->geometry().left;
    // The axis band does not scroll, so it is taken off both widths. With an axis of 30, a view of
    // 800 and a chart of 1440, the zoom is 1410 / 770, about 1.83. The floor of 1 avoids a zero or
    // negative divisor when the view is narrower than the axis.
    const double plot = std::max(1.0, double(viewport()->width()) - axis);
    const double full = std::max(1.0, double(widget()->width()) - axis);
    m_transform->setValue(ViewTransform::uniform(full / plot, -double(offset)));
    // The tooltip is anchored in pane coordinates, and its bar has just moved away from there.
    if (m_tooltipRow)
        pointAt(std::nullopt);
}

// Shows the tooltip of the bar under a position in the pane, or hides it when there is no position
// or no bar there.
void ScannerSignalsBarChart::pointAt(std::optional<QPointF> pos)
{
    std::optional<int> row;
    if (pos) {
        // The bars' rectangles are those of the last painted frame: make sure there is one.
        m_bars->prepare(m_pane->context(m_paneWidget->devicePixelRatioF()));
        row = m_bars->groupAt(*pos);
    }
    // Only a repeated hide is skipped. A move within the same bar goes on and sets the anchor
    // again, as the bar's top may have moved during a tween.
    if (row == m_tooltipRow && !pos)
        return;
    m_tooltipRow = row;
    if (!row || *row >= m_tooltips.size()) {
        m_tooltipRow.reset();
        m_tooltip->setTooltip(std::nullopt);
        return;
    }
    // signalBarGroups keys each bar by its index as text, which makes this lookup work.
    const std::optional<QRectF> bar = m_bars->itemRect(QString::number(*row));
    if (!bar) {
        m_tooltip->setTooltip(std::nullopt);
        return;
    }
    m_tooltip->setTooltip(SignalTooltip{.text = m_tooltips[*row],
                                        .anchor = QPointF(bar->center().x(), bar->top()),
                                        .key = u"scanner-signals-tooltip"_s});
}

void ScannerSignalsBarChart::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The viewport's size sets the chart's height and least width, so each resize needs a new
    // layout.
    relayout();
}

// Only watches the pane's mouse events and does not consume them. The call to the base must stay,
// because QScrollArea uses this same filter to notice size changes of its inner widget and update
// the scroll bars.
bool ScannerSignalsBarChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_paneWidget) {
        switch (event->type()) {
        case QEvent::MouseMove:
        // A press counts like a move, so a tap without hovering also brings up the tooltip.
        case QEvent::MouseButtonPress:
            pointAt(static_cast<QMouseEvent *>(event)->position());
            break;
        case QEvent::Leave:
            pointAt(std::nullopt);
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace vantorel
