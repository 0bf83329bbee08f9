/*
 * Builds the frame shared by the panel's charts, and the readout box that shows coloured lines of
 * text. The frame's constructor wires model, pane, views, gestures and busy ring together; the
 * setters then push sample count, value range, axes and selection into them. Pointer events come
 * from the chart's router into handle, which passes them to the two callbacks. The sample count
 * must be set before touches can report an index. Sizes are worked out from the window when a
 * setter runs, and a later resize of the frame repositions just the busy ring.
 */
#include "panels/macd/insights/charts/insight_chart_frame.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "chart/base/axis_pane_view.h"
#include "chart/base/chart_busy_indicator.h"
#include "chart/base/chart_gestures.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/chart_pinch_area.h"
#include "chart/base/chart_theme.h"
#include "chart/base/grid_pane_view.h"
#include "chart/base/rules_pane_view.h"
#include "chart/base/text_runs_label.h"
#include "chart/base/view_transform_controller.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/values/number_text.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/evidence/evidence_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kBusySize = 14;
constexpr double kTopSpace = 6;

// One counter serves all frames, so each frame's theme gets a number of its own, starting at 1. It
// has no lock, which relies on widgets being created on the GUI thread.
quint64 nextThemeGeneration()
{
    static quint64 generation = 0;
    return ++generation;
}

QColor rise()
{
    return MarketColors().risingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xF4, 0x43, 0x36));
}

QColor fall()
{
    return MarketColors().fallingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xF4, 0x43, 0x36));
}
} // namespace

QFont insightReadoutFont(const QWidget *widget)
{
    QFont font = widget->font();
    // Pixel sizes are whole numbers in QFont, so a scaled size of 12.4 becomes 12.
    font.setPixelSize(int(std::lround(scaledFontSize(windowLayoutSize(widget), 10))));
    return font;
}

// Creates all the labels up front and hidden. setLines then just fills, shows and hides them, so
// no widget is made or deleted as the readout changes.
InsightReadoutBox::InsightReadoutBox(bool wrap, QColor background, QWidget *parent)
    : QWidget(parent)
    , m_wrap(wrap)
    , m_background(background)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(6, 4, 6, 4);
    m_column->setSpacing(0);
    // The stretch goes in first and each label is inserted before it, so it stays last and the
    // lines stay packed at the top.
    m_column->addStretch(1);
    for (int i = 0; i < kReadoutMaxLines; ++i) {
        auto *label = new TextRunsLabel(this);
        label->setMaxLines(wrap ? 6 : 1);
        label->hide();
        m_column->insertWidget(i, label);
        m_labels.append(label);
    }
    restyle();
}

// Sets font and palette on the labels, not on the box itself, so the changeEvent that calls this
// is not set off again by it.
void InsightReadoutBox::restyle()
{
    const QFont font = insightReadoutFont(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, appliedTheme().onSurface);
    for (TextRunsLabel *label : std::as_const(m_labels)) {
        label->setFont(font);
        label->setPalette(palette);
    }
}

void InsightReadoutBox::setLines(const QList<ReadoutLine> &lines)
{
    const QList<ReadoutLine> shown = shownReadoutLines(lines);
    for (int i = 0; i < m_labels.size(); ++i) {
        // A spare label keeps its old runs while hidden, which is why lineTexts and shownLines
        // skip hidden labels.
        if (i >= shown.size()) {
            m_labels[i]->hide();
            continue;
        }
        QList<TextRun> runs;
        for (const ReadoutRun &run : shown[i])
            runs.append(TextRun{run.text, run.colour, run.bold ? QFont::DemiBold : QFont::Normal, std::nullopt});
        m_labels[i]->setRuns(runs);
        m_labels[i]->show();
    }
}

void InsightReadoutBox::setMinimumTextHeight(int height)
{
    // The 8 is the column's top and bottom margins of 4 each: a text height of 48 needs a box of
    // 56.
    setMinimumHeight(height + 8);
}

QStringList InsightReadoutBox::lineTexts() const
{
    QStringList out;
    for (const TextRunsLabel *label : m_labels) {
        // isHidden tests the label's own flag, so a line counts even while the box or its window
        // is not on screen.
        if (!label->isHidden())
            out.append(label->text());
    }
    return out;
}

int InsightReadoutBox::shownLines() const
{
    return int(std::count_if(m_labels.begin(), m_labels.end(), [](const TextRunsLabel *l) { return !l->isHidden(); }));
}

void InsightReadoutBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An invalid background colour selects the theme's surface colour, looked up at each paint so
    // that it follows a theme change.
    painter.fillRect(rect(), m_background.isValid() ? m_background : withOpacity(appliedTheme().surface, 0.72));
}

void InsightReadoutBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        restyle();
}

// The model is built from the view parameter because m_view is declared after m_model and is not
// yet bound at that point.
InsightChartFrame::InsightChartFrame(ViewTransformController &view, const QString &chartKey, double maxZoom,
                                     QWidget *parent)
    : QWidget(parent)
    , m_model(std::make_unique<ChartModel>(view))
    , m_view(view)
{
    m_model->setTheme(ChartTheme::from(appliedTheme(), rise(), fall(), nextThemeGeneration()));
    m_pane = &m_model->addPane(chartKey);
    m_grid = &m_pane->addView<GridPaneView>(0);
    const ThemeTokens &theme = appliedTheme();
    GridStyle grid;
    grid.colour = theme.outlineVariant;
    grid.opacity = 0.45;
    grid.width = 2;
    m_grid->setStyle(grid);
    m_axes = &m_pane->addView<AxisPaneView>(90);
    m_selection = &m_pane->addView<RulesPaneView>(PaneLayer::Overlay, 10);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QWidget(this);
    m_stack->setObjectName(chartKey + u"-stack"_s);
    auto *stackLayout = new QVBoxLayout(m_stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    m_chart = new ChartPaneWidget(*m_pane);
    m_chart->setObjectName(chartKey);
    m_chart->setMouseTracking(true);
    ChartZoomConfig zoom;
    zoom.maxScale = maxZoom;
    zoom.trackpadPans = true;
    m_chart->setGestures(view, zoom);
    // The listener captures this, so the chart widget must not outlive the frame; the destructor
    // deletes it with the pinch area.
    m_chart->router().addListener([this](const ChartPointerEvent &event) { return handle(event); });
    m_pinch = new ChartPinchArea(view, m_chart,
                                 ChartPinchArea::Options{.maxScale = maxZoom,
                                                         .leftInset = wideLayoutScale(windowLayoutSize(this), 40)},
                                 m_stack);
    m_pinch->setContent(m_chart);
    stackLayout->addWidget(m_pinch);
    column->addWidget(m_stack);
    // The ring is not added to the stack's layout, so it can lie over the chart; placeBusy has to
    // position it by hand.
    m_busy = makeChartBusyIndicator(kBusySize, m_stack);
    m_busy->setObjectName(chartKey + u"-older-ring"_s);
    m_busy->hide();
}

// Members are destroyed before the QWidget base deletes child widgets. Without the explicit
// delete, m_model would be gone while the chart widget still referred to its pane.
InsightChartFrame::~InsightChartFrame()
{
    // The widget lets go of its pane before the model goes.
    delete m_pinch;
    m_pinch = nullptr;
    m_chart = nullptr;
}

void InsightChartFrame::setSampleCount(int count)
{
    m_count = count;
    // With 0 or 1 samples the axis still runs from 0 to 1, so its span is never zero; 50 samples
    // run from 0 to 49. m_count keeps the real count, so handle can tell when there is nothing to
    // select.
    m_model->setTimeAxis(std::max(count, 1), 0, std::max(1, count - 1));
}

void InsightChartFrame::setValueRange(double bottom, double top, std::optional<double> gridStep, bool zeroLine)
{
    m_pane->setValueRange(bottom, top);
    // A fresh style replaces the one from the constructor, so colour, opacity and width are
    // repeated here, and a call without zeroLine drops an earlier zero line.
    GridStyle grid;
    grid.interval = gridStep;
    grid.colour = appliedTheme().outlineVariant;
    grid.opacity = 0.45;
    grid.width = 2;
    if (zeroLine) {
        grid.zeroColour = appliedTheme().onSurfaceVariant;
        grid.zeroWidth = 1.1;
    }
    m_grid->setStyle(grid);
}

void InsightChartFrame::setAxes(const InsightAxes &axes)
{
    const QSizeF screen = windowLayoutSize(this);
    const double fontSize = scaledFontSize(screen, 10);
    const QColor colour = appliedTheme().onSurfaceVariant;
    const bool priced = showsPriceAxis(axes.price);
    m_right = priced ? wideLayoutScale(screen, 48) : 0;
    // Starts from the current geometry so that fields not set below keep their values, and so that
    // an unchanged result can skip setGeometry.
    PaneGeometry geometry = m_pane->geometry();
    geometry.left = wideLayoutScale(screen, 40);
    geometry.right = m_right;
    geometry.top = kTopSpace;
    geometry.bottom = wideLayoutScale(screen, axes.rotated ? 68 : 28);
    if (!(geometry == m_pane->geometry()))
        m_pane->setGeometry(geometry);
    // The pinch area gets the same side insets as the pane, so the two agree on where the plot
    // lies.
    m_pinch->setInsets(geometry.left, m_right);

    std::vector<AxisDefinition> sides;
    AxisDefinition left;
    left.side = AxisSide::Left;
    left.reserved = geometry.left;
    left.interval = axes.valueStep;
    left.gap = 8;
    const bool whole = axes.wholeNumbers;
    // The label functions are called after this method has returned, so they capture copies. A
    // changed theme or font size reaches the labels through another setAxes call.
    left.label = [whole, fontSize, colour](double value, const AxisFacts &) -> std::optional<AxisLabel> {
        const QString text = whole ? QString::number(std::lround(value)) : formatNumberText(value);
        return AxisLabel{.text = text, .fontSize = fontSize, .colour = colour};
    };
    sides.push_back(left);
    if (priced) {
        AxisDefinition right;
        right.side = AxisSide::Right;
        right.reserved = m_right;
        right.gap = 8;
        const InsightPriceScale scale = *axes.price;
        // Ticks stay on the chart's own value scale and just their text becomes a price: with q 2,
        // lowest 100 and highest 200, the tick at 1 reads 175.
        right.label = [scale, fontSize, colour](double value, const AxisFacts &) -> std::optional<AxisLabel> {
            return AxisLabel{.text = formatNumberText(priceAtValue(value, scale)), .fontSize = fontSize, .colour = colour};
        };
        sides.push_back(right);
    }
    AxisDefinition bottom;
    bottom.side = AxisSide::Bottom;
    bottom.reserved = geometry.bottom;
    bottom.interval = double(axes.timeStep);
    bottom.rotated = axes.rotated;
    bottom.gap = axes.rotated ? 6 : 8;
    const QList<QVariant> stamps = axes.timestamps;
    const int step = axes.timeStep;
    const bool rotated = axes.rotated;
    bottom.label = [stamps, step, rotated, fontSize, colour](double value,
                                                               const AxisFacts &) -> std::optional<AxisLabel> {
        // With 10 samples and a step of 3, positions 0, 3, 6 and 9 get a label; the others return
        // none and stay blank.
        const std::optional<int> i = timeLabelIndex(value, int(stamps.size()), step);
        if (!i)
            return std::nullopt;
        return AxisLabel{.text = shortTimestampLabel(stamps[*i]),
                         .fontSize = fontSize,
                         .colour = colour,
                         .key = rotated ? u"market-breadth-time-label-"_s + QString::number(*i) : QString()};
    };
    sides.push_back(bottom);
    m_axes->setAxes(std::move(sides));
}

void InsightChartFrame::setMaxZoom(double maxZoom)
{
    // Gestures and pinch area hold separate copies of the limit, so both are updated together. The
    // rest of the zoom configuration is carried over.
    if (m_chart->gestures() && m_chart->gestures()->config().maxScale != maxZoom) {
        ChartZoomConfig zoom = m_chart->gestures()->config();
        zoom.maxScale = maxZoom;
        m_chart->gestures()->setConfig(zoom);
        m_pinch->setMaxScale(maxZoom);
    }
}

void InsightChartFrame::setLoadingOlder(bool loading)
{
    m_busy->setVisible(loading);
    // The ring is placed each time it appears, because resizeEvent leaves it alone while it is
    // hidden.
    if (loading)
        placeBusy();
}

bool InsightChartFrame::loadingOlder() const
{
    return !m_busy->isHidden();
}

void InsightChartFrame::placeBusy()
{
    // In a stack 300 wide the ring's left edge is at 282, 4 from the right. Raising it keeps it
    // above readouts added to the stack later.
    m_busy->move(m_stack->width() - kBusySize - 4, 4);
    m_busy->raise();
}

void InsightChartFrame::setSelection(std::optional<int> index, const QString &label)
{
    if (!index) {
        m_selection->setRules({});
        return;
    }
    const ThemeTokens &theme = appliedTheme();
    Rule rule;
    rule.orientation = RuleOrientation::Vertical;
    // The sample index serves directly as the time-axis position, since setSampleCount starts that
    // axis at 0.
    rule.at = *index;
    rule.colour = withOpacity(theme.onSurfaceVariant, 0.7);
    rule.width = 1;
    rule.dash = DashPattern{4, 4};
    RuleLabel tag;
    tag.text = label;
    tag.style = LabelStyle{scaledFontSize(windowLayoutSize(this), 10), 600, theme.onPrimary, theme.primary, 3, 6, 3};
    tag.placement = RuleLabelPlacement::BottomCentre;
    tag.key = u"insight-selection-label"_s;
    rule.label = tag;
    rule.key = u"insight-selection"_s;
    m_selection->setRules({rule});
}

bool InsightChartFrame::handle(const ChartPointerEvent &event)
{
    // Runs before the onTouch check, so paging by drag works on a chart that has no selection
    // handler.
    if (onPointer)
        onPointer(event);
    if (!onTouch)
        return false;
    if (continuesInteraction(event.phase)) {
        const TouchResponse touched = m_pane->touch(event.pos, 10.0);
        if (!touched.isEmpty() && m_count > 0) {
            // The clamp keeps the index valid if the touched spot lies outside the current count:
            // with 50 samples, 50 becomes 49.
            onTouch(std::clamp(touched.spots.front().index, 0, m_count - 1));
            return false;
        }
    }
    // Reached when the interaction has ended, no spot was hit or there are no samples; the handler
    // is then told that nothing is selected.
    onTouch(std::nullopt);
    return false;
}

void InsightChartFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (loadingOlder())
        placeBusy();
}

} // namespace vantorel
