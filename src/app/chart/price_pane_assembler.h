#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QSet>
#include <QSizeF>
#include <QString>

#include "chart/base/chart_theme.h"
#include "alerts/brief/support_resistance.h"
#include "chart/base/series_buffer.h"
#include "chart/base/series_extremes_cache.h"
#include "chart/base/view_transform.h"
#include "chart/my_chart_layout.h"
#include "chart/price_overlay_layout.h"
#include "chart/price_pane_rules.h"

namespace vantorel {

class AxisPaneView;
class BandFillPaneView;
class CandlePaneView;
class ChartModel;
class ChartPane;
class CrosshairPaneView;
class GridPaneView;
class LinePaneView;
class MarksPaneView;
class PaneView;
class RulesPaneView;

// The computed overlays of the price pane, each empty when its indicator is off. Buffers are
// compared by identity: the same buffer is never converted again.
struct PriceOverlaySeries
{
    std::array<SeriesBuffer, 3> ma;
    std::array<SeriesBuffer, 3> ema;
    SeriesBuffer bbi;
    std::array<SeriesBuffer, 3> boll; // upper, middle, lower
    std::array<SeriesBuffer, 3> dc;
    std::array<SeriesBuffer, 3> kc;
    std::array<SeriesBuffer, 5> ichimoku; // tenkan, kijun, span A, span B, lagging
    SeriesBuffer sar;
    // 1 on a rising trend, 0 on a falling one, NaN where there is no value.
    SeriesBuffer sarRising;
    // Per candle: the TD down and up counts (0 where none).
    std::shared_ptr<const std::vector<int>> tdDown;
    std::shared_ptr<const std::vector<int>> tdUp;
};

// What one build of the price pane reads.
struct PricePaneFrame
{
    SeriesBuffer open;
    SeriesBuffer high;
    SeriesBuffer low;
    SeriesBuffer close;
    int count = 0;
    // The row's "timestamp" text, for the time labels.
    std::function<QString(int index)> timestampAt;
    PriceOverlaySeries overlays;
    // With "sr" on: the zones; with "swing" on: the recent swing points.
    std::optional<QList<SupportResistanceZone>> zones;
    std::optional<SwingPoint> swingHigh;
    std::optional<SwingPoint> swingLow;
    QSet<QString> enabled;
    bool anySubPanel = false;

    // The window: wide is at least 600 wide; compactLayout is the shorter side below 600.
    bool wide = true;
    bool compactLayout = false;
    double windowWidth = 0;
    // The window's content size, for the scaled font sizes.
    QSizeF screen;
    double textScale = 1;
    ChartLayoutConstants layout;
    // The whole price pane box (readout row included) and the measured plot stack width.
    double paneHeight = 0;
    std::optional<double> stackWidth;

    ViewTransform transform;
    int visibleStart = 0;
    int visibleEnd = -1;
    double committedZoom = 1;
    double defaultZoom = 1;
    bool publicLive = false;
    std::optional<double> heldMin;
    std::optional<double> heldMax;
    ChartTheme theme;
};

struct PricePaneBuild
{
    std::optional<PriceRange> range;
    bool tdMarksDrawn = false;
    int labelStep = 1;
};

struct AxisFacts;
struct AxisLabel;
// The label of a value axis at one of its ticks (formatNumberText), or nothing when it would
// collide with an end; the sub-panels' axes use it too.
std::optional<AxisLabel> priceAxisLabel(double value, const AxisFacts &facts, double fontSize, double boxWidth,
                                        double padding);

// Keeps the price pane's views in their stacking order and feeds them from a frame: only what
// changed is passed on, so a pan repaints without rebuilding the items of any series.
class PriceOverlaysView;

class PricePaneAssembler final
{
public:
    static constexpr double kBottomAxisHeight = 22;

    PricePaneAssembler(ChartModel &model, ChartPane &pane);
    ~PricePaneAssembler();
    PricePaneAssembler(const PricePaneAssembler &) = delete;
    PricePaneAssembler &operator=(const PricePaneAssembler &) = delete;

    PricePaneBuild sync(const PricePaneFrame &frame);
    // The SMC label boxes the price chips keep clear of.
    void setSmcObstacles(QList<ObstacleMark> marks);

    // The reserved bottom axis of this layout: 22, times 14/11 off a compact layout.
    static double bottomAxisHeight(bool compactLayout);
    // The pane's range queries go through here.
    SeriesExtremesCache &extremes() { return m_extremes; }
    // For tests and the benchmark: the candle view and the overlay line in slot i (MA 7 first).
    const CandlePaneView &candleView() const { return *m_candles; }
    const LinePaneView &lineView(int i) const;
    const MarksPaneView &sarView() const { return *m_sar; }
    const MarksPaneView &tdView() const { return *m_td; }
    const CrosshairPaneView &crosshairView() const { return *m_crosshair; }

private:
    struct LineSlot;
    void syncCandles(const PricePaneFrame &frame, bool tdMarksDrawn);
    void syncAxes(const PricePaneFrame &frame, int labelStep);
    void syncLines(const PricePaneFrame &frame);
    void syncTags(const PricePaneFrame &frame, const std::optional<PriceRange> &range);
    void syncTd(const PricePaneFrame &frame, bool showAll);
    void syncOverlays(const PricePaneFrame &frame);

    ChartModel &m_model;
    ChartPane &m_pane;
    SeriesExtremesCache m_extremes;
    GridPaneView *m_grid = nullptr;
    CandlePaneView *m_candles = nullptr;
    AxisPaneView *m_axes = nullptr;
    RulesPaneView *m_currentLine = nullptr;
    BandFillPaneView *m_cloud = nullptr;
    PriceOverlaysView *m_priceOverlays = nullptr;
    std::vector<std::unique_ptr<LineSlot>> m_lines;
    MarksPaneView *m_sar = nullptr;
    MarksPaneView *m_td = nullptr;
    CrosshairPaneView *m_crosshair = nullptr;
    PaneView *m_tagView = nullptr;

    // What the views were last given.
    struct Applied;
    std::unique_ptr<Applied> m_applied;
};

} // namespace vantorel
