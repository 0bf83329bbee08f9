#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "chart/base/chart_theme.h"
#include "chart/base/line_style.h"
#include "chart/base/series_buffer.h"
#include "chart/my_chart_layout.h"
#include "chart/price_readout.h"

namespace vantorel {

class AxisPaneView;
class ChartModel;
class ChartPane;
class CrosshairPaneView;
class GridPaneView;
class HistogramPaneView;
class LinePaneView;
class RectsPaneView;
class RulesPaneView;

// One histogram: a bar from base to every finite value, coloured per bar; the pane view groups
// the bars by colour in the order the colours first occur, so each colour is one path.
struct HistogramSeries
{
    SeriesBuffer values;
    std::function<QColor(int index, double value)> colour;
    double barWidth = 2;
    double base = 0;
};
HistogramSeries buildHistogramSeries(SeriesBuffer values, std::function<QColor(int index, double value)> colour,
                                     double barWidth, double base = 0);

// A shaded candle range with dashed edges.
struct PanelHighlightRange
{
    double startX = 0;
    double endX = 0;
    QColor colour;
};

// The whole description of one sub-panel's chart and readout. The required part first; the rest
// are the options with their defaults.
struct IndicatorPanelChart
{
    int count = 0;
    std::vector<QColor> seriesColors;
    QString helpText;
    QString panelId;
    double maxY = 100;
    double minY = 0;
    QString title;
    std::vector<SeriesBuffer> series;

    QStringList seriesLabels;
    QString readoutSuffix;
    bool compactReadout = false;
    std::vector<double> referenceLevels;
    std::function<QString(double)> levelLabelFormatter;
    std::optional<double> axisInterval;
    bool showGrid = false;
    std::function<QString(double)> valueFormatter;
    // Changes whenever the formatters' texts would (their scale, the language), so that the
    // axis, the level labels and the pointer tag are made again.
    QString formatterKey;
    // The pointer tag's text; none takes valueFormatter, else formatNumberText.
    std::function<QString(double)> pointerFormatter;
    // None: 1.8 on a wide window, else 1.15.
    std::optional<double> lineWidth;
    int barSeriesCount = 0;
    double barBase = 0;
    bool stepLines = false;
    // Fill between each line and zero: above, below; a missing colour is blue-grey at 50 %.
    std::optional<std::pair<std::optional<QColor>, std::optional<QColor>>> zeroFillColors;
    std::vector<std::pair<SeriesBuffer, LineStyle>> extraSeries;
    // Point marks of the extra series, by the same index; set again whenever a series' buffer or
    // style changes, so a mark function must depend on nothing else.
    std::vector<PointMarkFunction> extraSeriesMarks;
    std::vector<PanelHighlightRange> highlightRanges;
    QString conditionText;
    QColor conditionColor;
    // The staff's divergence switch after the readout, on or off; none hides it.
    std::optional<bool> divergenceSwitch;
    // The header ends with the "Fix connection" link: the panel's exchange data failed.
    bool exchangeHelpLink = false;

    // Panels that colour each bar by their own rule (MACD, volume) add their bars here, drawn
    // before every line; and they may write their own readout.
    std::vector<HistogramSeries> histograms;
    std::optional<QList<ReadoutPiece>> readout;
    // The readout's key; empty takes "price-" + id + "-reading".
    QString readoutKey;
    // The generic panels pick the pointer's own candle when no point is touched; MACD and volume
    // clear the crosshair instead.
    bool pointerFallback = true;
};

// The readout line at the readout index: the title, then each labelled series' value in its
// colour ("—" when missing), then the suffix; a panel's own readout when it wrote one.
QList<ReadoutPiece> panelReadoutText(const IndicatorPanelChart &chart, int index, const QColor &defaultColour);

// What a build of a panel needs besides its description.
struct PanelChartFrame
{
    bool wide = true;
    QSizeF screen;
    ChartLayoutConstants layout;
    double barWidth = 2;
    bool crosshairTime = false;
    // The readout candle.
    int readoutIndex = -1;
    std::function<QString(int index)> timestampAt;
    ChartTheme theme;
};

// Keeps one sub-panel's views on its pane and feeds them from a description: buffers are
// compared by identity, so a build after a pointer move or a pan rebuilds no series.
class IndicatorPanelAssembler final
{
public:
    IndicatorPanelAssembler(ChartModel &model, ChartPane &pane);
    ~IndicatorPanelAssembler();
    IndicatorPanelAssembler(const IndicatorPanelAssembler &) = delete;
    IndicatorPanelAssembler &operator=(const IndicatorPanelAssembler &) = delete;

    void sync(const IndicatorPanelChart &chart, const PanelChartFrame &frame);

    ChartPane &pane() const { return m_pane; }
    // The triangle mark on the line point nearest the pointer within reach, or none; bars mark
    // nothing.
    void markTouchedPoint(std::optional<QPointF> pointer);
    // For tests and the benchmark.
    const HistogramPaneView &histogramView(int i) const;
    const LinePaneView &lineView(int i) const;
    const RulesPaneView &rulesView() const { return *m_rules; }
    const CrosshairPaneView &crosshairView() const { return *m_crosshair; }
    // Every series view's rebuild count, summed.
    int seriesRebuilds() const;

private:
    struct BarSlot;
    struct LineSlot;
    void syncBars(const std::vector<HistogramSeries> &wanted);
    void syncLines(const std::vector<std::pair<SeriesBuffer, LineStyle>> &wanted,
                   const std::vector<PointMarkFunction> &marks);
    void syncFurniture(const IndicatorPanelChart &chart, const PanelChartFrame &frame);

    ChartModel &m_model;
    ChartPane &m_pane;
    RectsPaneView *m_highlights = nullptr;
    GridPaneView *m_grid = nullptr;
    RulesPaneView *m_rules = nullptr;
    AxisPaneView *m_axes = nullptr;
    CrosshairPaneView *m_crosshair = nullptr;
    std::vector<std::unique_ptr<BarSlot>> m_bars;
    std::vector<std::unique_ptr<LineSlot>> m_lines;
    struct Applied;
    std::unique_ptr<Applied> m_applied;
};

} // namespace vantorel
