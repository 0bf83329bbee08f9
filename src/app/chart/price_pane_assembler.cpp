/*
 * Turns one frame of chart data into the state of the price pane's views: candles, grid, axes,
 * overlay lines, marks, tags and crosshair. The constructor creates the views once; after that
 * sync works out the price range, pane geometry and time axis, then runs one step per group of
 * views. The record of what was last applied lets these steps skip setters whose input has not
 * changed, with series compared by buffer pointer rather than by content. Axis and crosshair
 * callbacks run later than sync, so they hold copies or read shared state that sync keeps up to
 * date.
 */
#include "chart/price_pane_assembler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "alerts/price_text.h"
#include "chart/base/axis_pane_view.h"
#include "chart/base/axis_ticks.h"
#include "chart/base/band_fill_pane_view.h"
#include "chart/base/candle_pane_view.h"
#include "chart/base/chart_font.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/crosshair_pane_view.h"
#include "chart/base/grid_pane_view.h"
#include "chart/base/line_pane_view.h"
#include "chart/base/marks_pane_view.h"
#include "chart/base/rules_pane_view.h"
#include "chart/base/text_metrics_cache.h"
#include "chart/base/view_transform_controller.h"
#include "chart/price_overlay_palette.h"
#include "chart/price_overlays_view.h"
#include "chart/chart_texts.h"
#include "foundation/values/layout_scale.h"
#include "foundation/values/number_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const QColor kMaColours[3] = {overlayPalette::ma(0), overlayPalette::ma(1), overlayPalette::ma(2)};
const QColor kBbiColour = overlayPalette::kBbi;
const QColor kBollColour = overlayPalette::kBoll;
const QColor kDcColour = overlayPalette::kDc;
const QColor kKcColour = overlayPalette::kKc;
const QColor kTenkanColour = overlayPalette::kTenkan;
const DashPattern kOverlayDash{4, 3};

// Z-orders of the base layer, bottom to top.
enum Z : int {
    kGridZ = 0,
    kCandlesZ = 10,
    kAxesZ = 20,
    kCurrentLineZ = 30,
    // The line views and the cloud count up from here one by one, 22 in all, so they take 40 to
    // 61. SAR has to stay above that, or the dots would fall among the lines.
    kLinesZ = 40,
    kSarZ = 90,
    kTdZ = 100,
    kOverlaysZ = 110,
};

// Blanks the first `start` values with NaN so that a line begins later while its indices stay
// aligned with the candles: {5, 6, 7} with start 2 gives {NaN, NaN, 7}. With nothing to blank, the
// same buffer comes back, so pointer comparisons still see it as unchanged.
SeriesBuffer fromStart(const SeriesBuffer &series, int start)
{
    if (!series || start <= 0)
        return series;
    // The buffer is shared and const, so the blanking works on a copy.
    std::vector<double> trimmed(*series);
    // The start is capped at the length, so a start past the end blanks the whole copy instead of
    // writing beyond it.
    std::fill(trimmed.begin(), trimmed.begin() + std::min<std::size_t>(static_cast<std::size_t>(start), trimmed.size()),
              std::numeric_limits<double>::quiet_NaN());
    return makeSeries(std::move(trimmed));
}

// How many leading values two series share; 0 when either is missing.
template<class T>
std::size_t sharedPrefix(const std::shared_ptr<const std::vector<T>> &a, const std::shared_ptr<const std::vector<T>> &b)
{
    if (!a || !b)
        return 0;
    // The same buffer on both sides counts as fully shared without reading its values; otherwise
    // the values are compared from the front.
    return a == b ? a->size() : sharedPrefixLength(std::span<const T>(*a), std::span<const T>(*b));
}

// Index of the first value that is not a gap, or -1 when the series is missing or holds nothing
// but gaps.
int firstValue(const SeriesBuffer &series)
{
    if (!series)
        return -1;
    for (std::size_t i = 0; i < series->size(); ++i) {
        if (!isGap((*series)[i]))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// An empty result leaves this price without a label. The right axis calls this through its label
// callback, with sizes copied from the frame that defined the axis.
std::optional<AxisLabel> priceAxisLabel(double value, const AxisFacts &facts, double fontSize, double boxWidth,
                                        double padding)
{
    if (isWithinHalfLabelInterval(facts, value))
        return std::nullopt;
    AxisLabel label;
    label.text = formatNumberText(value);
    label.fontSize = fontSize;
    // The padding is part of the box width and is also the inset: a box width of 60 with padding 8
    // gives a box 68 wide with its text inset by 8.
    label.box = QSizeF(boxWidth + padding, 0);
    label.inset = padding;
    return label;
}

// One overlay line with the values and style last sent to its view. `styled` stays false until the
// first style has been set, so that one is sent even if it equals a default LineStyle.
struct PricePaneAssembler::LineSlot
{
    LinePaneView *view = nullptr;
    SeriesBuffer values;
    LineStyle style;
    bool styled = false;
};

// What the views were last given. Each sync step compares the new frame with it and stores the new
// state here; a setter called without updating this record would make later comparisons wrong.
struct PricePaneAssembler::Applied
{
    // The rows' time texts as of the latest build: the kept crosshair style reads them, so a page
    // of older candles put in front does not shift its labels.
    std::shared_ptr<std::function<QString(int)>> timestampAt = std::make_shared<std::function<QString(int)>>();
    // Holding the buffers keeps them alive, so a new buffer cannot reuse an old one's address and
    // pass for unchanged.
    SeriesBuffer open;
    SeriesBuffer high;
    SeriesBuffer low;
    SeriesBuffer close;
    // The buffers the price range was last taken over, by role.
    std::vector<SeriesBuffer> rangeBuffers;
    // No real width is negative, so -1 makes the first comparison fail and the first widths go
    // out.
    double bodyWidth = -1;
    double wickWidth = -1;
    QColor rising;
    QColor falling;
    bool candlesColoured = false;

    // Axes: what their label callbacks close over.
    std::optional<double> stackWidth;
    int labelStep = 0;
    int count = -1;
    ChartLayoutConstants layout;
    double fontSize = 0;
    double bottomAxis = -1;
    const void *timestampsOwner = nullptr;
    bool axesSet = false;

    SeriesBuffer spanA;
    SeriesBuffer spanB;
    // The trimmed spans are kept because fromStart makes a new buffer each time it blanks
    // something; trimming anew on every sync would look like a change to the two span lines.
    SeriesBuffer trimmedA;
    SeriesBuffer trimmedB;
    int cloudStart = -1;
    QColor cloudColour;

    SeriesBuffer sar;
    SeriesBuffer sarRising;
    double sarSize = 0;
    QColor sarColours[2];

    std::shared_ptr<const std::vector<int>> tdDown;
    std::shared_ptr<const std::vector<int>> tdUp;
    SeriesBuffer tdLow;
    SeriesBuffer tdHigh;
    bool tdShowAll = false;
    double tdOffset = -1;
    double tdFont = 0;
    QColor tdColours[2];

    std::optional<std::pair<double, QColor>> currentLine;
    // Close, colour, font size and tag width: the inputs the tag is built from, so a change in any
    // one of them rebuilds it.
    std::optional<std::tuple<double, QColor, double, double>> currentTag;
    // Read by the right axis through its keepClear callback, while syncTags writes it.
    std::optional<AxisClearBand> tagBand;
    double tagFont = 0;
    double tagWidth = 0;
    bool guideLabel = false;
};

namespace {

// The current price's tag at the right edge, hidden while the pointer shows its own tag there.
class CurrentPriceTagView final : public PaneView
{
public:
    // The crosshair model is held by reference and has to outlive this view.
    CurrentPriceTagView(const CrosshairModel &crosshair, QString paneId)
        : PaneView(PaneLayer::Overlay, 0), m_crosshair(crosshair), m_paneId(std::move(paneId))
    {
    }

    void setTag(std::optional<Rule> rule)
    {
        m_rules.setRules(rule ? std::vector<Rule>{*rule} : std::vector<Rule>{});
        update(UpdateKind::Options);
    }
    // Asks for the live pointer state rather than m_hidden, so a hidden tag reports no rectangle
    // even before the next convert.
    std::optional<QRectF> itemRect(const QString &key) const override
    {
        return pointerShown() ? std::nullopt : m_rules.itemRect(key);
    }

protected:
    // Pointer moves do not pass through setTag, so the view itself notices when the pointer enters
    // or leaves the pane. convert stores the new state, after which the two agree again.
    bool isStale() const override { return pointerShown() != m_hidden; }
    void rebuild(const PaneContext &, UpdateKind) override {}
    void convert(const PaneContext &context) override
    {
        m_hidden = pointerShown();
        m_rules.prepare(context);
    }
    void draw(QPainter &painter, const PaneContext &context) const override
    {
        if (!m_hidden)
            m_rules.paint(painter, context);
    }

private:
    // Only a pointer in this very pane counts; one in another pane leaves the tag visible.
    bool pointerShown() const { return m_crosshair.pointer() && m_crosshair.pointer()->paneId == m_paneId; }

    const CrosshairModel &m_crosshair;
    QString m_paneId;
    mutable RulesPaneView m_rules{PaneLayer::Overlay};
    bool m_hidden = false;
};

} // namespace

// The order in which line slots are added is a contract with the `wants` table in syncLines, which
// fills them by index. A line added or moved here has to be added or moved there as well.
PricePaneAssembler::PricePaneAssembler(ChartModel &model, ChartPane &pane)
    : m_model(model), m_pane(pane), m_applied(std::make_unique<Applied>())
{
    m_grid = &pane.addView<GridPaneView>(kGridZ);
    m_candles = &pane.addView<CandlePaneView>(kCandlesZ);
    m_axes = &pane.addView<AxisPaneView>(kAxesZ);
    m_currentLine = &pane.addView<RulesPaneView>(PaneLayer::Base, kCurrentLineZ);
    // Lines in the order they stack: MA, EMA, BBI, BOLL, DC, KC, then the cloud under the
    // Ichimoku lines.
    int z = kLinesZ;
    // Slots 0 to 15: three MA, three EMA, one BBI, and three each for BOLL, DC and KC.
    for (int i = 0; i < 16; ++i) {
        auto slot = std::make_unique<LineSlot>();
        slot->view = &pane.addView<LinePaneView>(z++);
        m_lines.push_back(std::move(slot));
    }
    // The cloud takes the z between slot 15 and slot 16, so it covers the other overlays' lines
    // but lies beneath the Ichimoku ones.
    m_cloud = &pane.addView<BandFillPaneView>(z++);
    m_cloud->setEdgesUnderLines(true);
    // Slots 16 to 20: span A, span B, tenkan, kijun and lagging.
    for (int i = 0; i < 5; ++i) {
        auto slot = std::make_unique<LineSlot>();
        slot->view = &pane.addView<LinePaneView>(z++);
        m_lines.push_back(std::move(slot));
    }
    m_sar = &pane.addView<MarksPaneView>(PaneLayer::Base, kSarZ);
    m_td = &pane.addView<MarksPaneView>(PaneLayer::Base, kTdZ);
    m_priceOverlays = &pane.addView<PriceOverlaysView>(kOverlaysZ);
    m_crosshair = &pane.addView<CrosshairPaneView>(model.crosshair(), pane.id(), 10);
    auto tag = std::make_unique<CurrentPriceTagView>(model.crosshair(), pane.id());
    // The raw pointer is taken before ownership moves to the pane, since syncTags needs it later
    // to set the tag.
    m_tagView = tag.get();
    pane.addView(std::move(tag));
}

// Defined here because the owning pointers to Applied and LineSlot need the complete types to
// delete them, and those exist only in this file.
PricePaneAssembler::~PricePaneAssembler() = default;

// These marks come separately from the frame: sync does not send them, so the caller has to pass a
// new list whenever they change.
void PricePaneAssembler::setSmcObstacles(QList<ObstacleMark> marks)
{
    m_priceOverlays->setExtraObstacles(std::move(marks));
}

// Takes the slot index of the constructor's order. The access is bounds-checked, and a negative
// index becomes a huge unsigned one and is rejected too.
const LinePaneView &PricePaneAssembler::lineView(int i) const
{
    return *m_lines.at(static_cast<std::size_t>(i))->view;
}

// The one source for this height: sync reserves it in the geometry and the price range, syncAxes
// in the axis and syncTags for the time tag. Outside the compact layout it is 14/11 of the base,
// about 1.27 times as high.
double PricePaneAssembler::bottomAxisHeight(bool compactLayout)
{
    return compactLayout ? kBottomAxisHeight : kBottomAxisHeight * 14.0 / 11.0;
}

// Applies a frame in a fixed order: decide on the TD marks, compute the range, set geometry, time
// axis and value range, then update the views. The returned build carries the TD decision, the
// label step and the range for the caller.
PricePaneBuild PricePaneAssembler::sync(const PricePaneFrame &frame)
{
    PricePaneBuild build;
    const double axisAndPadding = frame.layout.priceAxisWidth + frame.layout.chartSidePadding;
    const double bottomAxis = bottomAxisHeight(frame.compactLayout);
    const double caption = captionFontSize(frame.compactLayout, frame.textScale);

    // Both count series have to be present; with one missing, TD is treated as off throughout this
    // sync.
    const bool tdOn = frame.enabled.contains(u"td"_s) && frame.overlays.tdDown && frame.overlays.tdUp;
    TdCountsRule rule;
    rule.committedZoom = frame.committedZoom;
    rule.defaultZoom = frame.defaultZoom;
    rule.publicLive = frame.publicLive;
    rule.windowWidth = frame.windowWidth;
    rule.count = frame.count;
    rule.paneWidth = frame.stackWidth;
    rule.axisAndPadding = axisAndPadding;
    rule.zoom = frame.transform.zoom();
    rule.captionFontSize = caption;
    // Decides whether all counts are drawn or just 9 and 13. The candle body width takes it as
    // input as well, so it has to be known before syncCandles.
    build.tdMarksDrawn = tdOn && showAllTdCounts(rule);

    const IndexRange window = visibleCandleRange(frame.count, frame.visibleStart, frame.visibleEnd);
    build.labelStep = timeLabelStep(window);

    PriceRangeInputs in;
    in.lows = frame.low;
    in.highs = frame.high;
    in.window = window;
    in.paneHeight = frame.paneHeight;
    in.bottomAxisHeight = bottomAxis;
    in.tdCounts = tdOn;
    in.captionFontSize = caption;
    in.heldMin = frame.heldMin;
    in.heldMax = frame.heldMax;
    const PriceOverlaySeries &o = frame.overlays;
    // Low and high have to stay in the first two places, because the loop below starts at 2 to
    // collect the remaining lines. The middle lines of DC, KC and BOLL are not part of the range.
    std::vector<SeriesBuffer> roles{frame.low,   frame.high,  o.ma[0],          o.ma[1],          o.ma[2],
                                    o.ema[0],    o.ema[1],    o.ema[2],         o.bbi,            o.sar,
                                    o.dc[0],     o.dc[2],     o.kc[0],          o.kc[2],          o.ichimoku[0],
                                    o.ichimoku[1], o.ichimoku[2], o.ichimoku[3], o.ichimoku[4], o.boll[0],
                                    o.boll[2]};
    // A buffer that is present goes into the range and a null one is skipped; frame.enabled is not
    // consulted here.
    for (std::size_t i = 2; i < roles.size(); ++i) {
        if (roles[i])
            in.lines.push_back(roles[i]);
    }
    // A live refresh hands over new buffers that differ from the last ones in their newest values.
    std::vector<SeriesBuffer> &previousRoles = m_applied->rangeBuffers;
    // Old and new buffers are paired by position, so a role has to keep its place in the list from
    // one sync to the next. On the first sync there are no previous buffers and the loop does
    // nothing.
    for (std::size_t i = 0; i < roles.size() && i < previousRoles.size(); ++i)
        m_extremes.continueFrom(roles[i], previousRoles[i]);
    // Has to follow both loops: after the move `roles` no longer holds the buffers. They are kept
    // even when no range is computed.
    previousRoles = std::move(roles);
    build.range = frame.count > 0 ? computePriceRange(in, m_extremes) : std::nullopt;

    // Starts from the current geometry and changes just the right and bottom reserves, so whatever
    // else is set on the pane survives. The comparison avoids setting an equal geometry.
    PaneGeometry geometry = m_pane.geometry();
    geometry.right = axisAndPadding;
    geometry.bottom = bottomAxis;
    if (!(geometry == m_pane.geometry()))
        m_pane.setGeometry(geometry);
    // Leaves 0.6 of a candle step beyond the first and last candle centres: 100 candles at indices
    // 0 to 99 give an axis from -0.6 to 99.6.
    m_model.setTimeAxis(frame.count, -0.6, frame.count - 0.4);
    // Without a range the pane keeps its previous value range; syncTags gets the same empty range
    // and drops the price line and tag.
    if (build.range)
        m_pane.setValueRange(build.range->bottom, build.range->top);

    // The geometry has to be in place by now, since syncTd derives its mark offset from the pane's
    // plot height.
    syncCandles(frame, build.tdMarksDrawn);
    syncAxes(frame, build.labelStep);
    syncLines(frame);
    syncTags(frame, build.range);
    syncTd(frame, build.tdMarksDrawn);
    syncOverlays(frame);
    return build;
}

void PricePaneAssembler::syncCandles(const PricePaneFrame &frame, bool tdMarksDrawn)
{
    Applied &a = *m_applied;
    // One changed buffer sends all four together, so the view receives a matching set.
    if (a.open != frame.open || a.high != frame.high || a.low != frame.low || a.close != frame.close) {
        a.open = frame.open;
        a.high = frame.high;
        a.low = frame.low;
        a.close = frame.close;
        m_candles->setCandles(CandleSeries{frame.open, frame.high, frame.low, frame.close});
    }
    const double body = candleBodyWidth(frame.count, tdMarksDrawn, frame.wide, frame.stackWidth, frame.committedZoom);
    // The wick is derived from the body, so the two widths are computed and sent as a pair.
    const double wick = candleWickWidth(body, frame.wide);
    if (body != a.bodyWidth || wick != a.wickWidth) {
        a.bodyWidth = body;
        a.wickWidth = wick;
        m_candles->setWidths(body, wick);
    }
    if (!a.candlesColoured || a.rising != frame.theme.rising || a.falling != frame.theme.falling) {
        a.candlesColoured = true;
        a.rising = frame.theme.rising;
        a.falling = frame.theme.falling;
        m_candles->setColours(frame.theme.rising, frame.theme.falling);
        GridStyle grid;
        grid.opacity = 0.3;
        grid.width = frame.wide ? 0.8 : 0.55;
        m_grid->setStyle(grid);
    }
}

// Defines the price axis and the time axis again when the step, candle count, sizes or layout
// changed. Zoom and current price are missing from the comparison on purpose of the callbacks,
// which read both when a label is made.
void PricePaneAssembler::syncAxes(const PricePaneFrame &frame, int labelStep)
{
    Applied &a = *m_applied;
    const double fontSize = scaledFontSize(frame.screen, 10);
    const double bottomAxis = bottomAxisHeight(frame.compactLayout);
    if (a.axesSet && a.labelStep == labelStep && a.count == frame.count && a.stackWidth == frame.stackWidth &&
        a.layout == frame.layout && a.fontSize == fontSize && a.bottomAxis == bottomAxis)
        return;
    a.axesSet = true;
    a.labelStep = labelStep;
    a.count = frame.count;
    a.stackWidth = frame.stackWidth;
    a.layout = frame.layout;
    a.fontSize = fontSize;
    a.bottomAxis = bottomAxis;

    // A copy for the label callback, which runs after the frame has gone.
    const ChartLayoutConstants layout = frame.layout;
    AxisDefinition right;
    right.side = AxisSide::Right;
    right.reserved = layout.priceAxisWidth + layout.chartSidePadding;
    right.gap = 0;
    right.label = [fontSize, layout](double value, const AxisFacts &facts) {
        return priceAxisLabel(value, facts, fontSize, layout.priceAxisWidth, layout.chartSidePadding);
    };
    // The current price's tag sits on this axis: its labels keep out of the tag's way.
    right.keepClear = [applied = m_applied.get()] {
        return applied->tagBand ? std::vector<AxisClearBand>{*applied->tagBand} : std::vector<AxisClearBand>();
    };

    AxisDefinition bottom;
    bottom.side = AxisSide::Bottom;
    bottom.reserved = bottomAxis;
    bottom.interval = labelStep;
    bottom.gap = 8;
    const int count = frame.count;
    const auto timestampAt = frame.timestampAt;
    const std::optional<double> plot = frame.stackWidth ? std::optional<double>(plotWidthOf(*frame.stackWidth, layout))
                                                        : std::nullopt;
    // The callback keeps these pointers to parts of the model, so the model has to outlive the
    // axis view. Reading the transform on each call makes the fit test follow zoom and pan.
    ViewTransformController *transform = &m_model.transform();
    TextMetricsCache *texts = &m_model.texts();
    bottom.label = [count, timestampAt, plot, transform, texts, fontSize](double value, const AxisFacts &facts) {
        // Tick values are rounded to the nearest candle, so 41.6 becomes 42; ticks that round
        // outside 0 to count - 1 get no label.
        const long index = std::lround(value);
        if (index < 0 || index >= count || !timestampAt)
            return std::optional<AxisLabel>();
        // The previous label's candle is passed along as context for the text. Without a valid
        // previous one, timeAxisText receives an empty string.
        const long before = facts.previous ? std::lround(*facts.previous) : -1;
        AxisLabel label;
        label.text = timeAxisText(timestampAt(static_cast<int>(index)),
                                  before >= 0 && before < count ? timestampAt(static_cast<int>(before)) : QString());
        label.fontSize = fontSize;
        // The width has to be measured from the finished text, and the label is dropped if it does
        // not fit at the current zoom and offset.
        const double width = texts->get(chartFont(fontSize), label.text).size.width();
        const ViewTransform &t = transform->value();
        if (!timeLabelFits(width, count, static_cast<int>(index), plot, t.zoom(), t.tx()))
            return std::optional<AxisLabel>();
        return std::optional<AxisLabel>(label);
    };
    m_axes->setAxes({right, bottom});
}

// Updates the cloud, the 21 overlay lines and the SAR dots. The cloud comes first because the span
// lines use the trimmed buffers it prepares.
void PricePaneAssembler::syncLines(const PricePaneFrame &frame)
{
    const PriceOverlaySeries &o = frame.overlays;
    const QColor rising = frame.theme.rising;
    const QColor falling = frame.theme.falling;
    const double width = chartStrokeScale(frame.wide);
    struct Want
    {
        SeriesBuffer values;
        QColor colour;
        bool dashed = false;
        QString key;
    };
    const bool ichimokuOn = frame.enabled.contains(u"ichimoku"_s);
    // The cloud begins where both spans have values: first values at 25 and 51 give a start of 51,
    // and both spans are blanked before it.
    const int start = ichimokuOn ? std::max(firstValue(o.ichimoku[2]), firstValue(o.ichimoku[3])) : -1;
    // The larger of the two starts is also valid when one span is empty, so each span is tested on
    // its own.
    const bool cloud = ichimokuOn && start >= 0 && firstValue(o.ichimoku[2]) >= 0 && firstValue(o.ichimoku[3]) >= 0;

    Applied &a = *m_applied;
    // Compares the untrimmed sources, since a trimmed buffer may be a fresh copy. The start is
    // compared too, because switching Ichimoku on or off can leave the sources unchanged.
    if (a.spanA != o.ichimoku[2] || a.spanB != o.ichimoku[3] || a.cloudStart != (cloud ? start : -1)) {
        a.spanA = o.ichimoku[2];
        a.spanB = o.ichimoku[3];
        a.cloudStart = cloud ? start : -1;
        a.trimmedA = cloud ? fromStart(o.ichimoku[2], start) : nullptr;
        a.trimmedB = cloud ? fromStart(o.ichimoku[3], start) : nullptr;
        m_cloud->setSeries(a.trimmedA, a.trimmedB, std::max(0, start));
    }
    const QColor cloudColour = withOpacity(kBollColour, 0.16);
    if (a.cloudColour != cloudColour) {
        a.cloudColour = cloudColour;
        m_cloud->setColour(cloudColour);
    }

    // A disabled overlay yields a null buffer. Its slot stays in place and is handed that null, so
    // the other lines keep their indices.
    const auto on = [&](const char *id, const SeriesBuffer &values) {
        return frame.enabled.contains(QString::fromLatin1(id)) ? values : SeriesBuffer();
    };
    // One entry per line slot, in the constructor's order; an entry out of place would take
    // another line's z and stored state.
    const std::vector<Want> wants{
        {on("ma", o.ma[0]), kMaColours[0], false, u"ma-7"_s},
        {on("ma", o.ma[1]), kMaColours[1], false, u"ma-25"_s},
        {on("ma", o.ma[2]), kMaColours[2], false, u"ma-99"_s},
        {on("ema", o.ema[0]), overlayPalette::ema(0, rising), false, u"ema-7"_s},
        {on("ema", o.ema[1]), overlayPalette::ema(1, rising), false, u"ema-25"_s},
        {on("ema", o.ema[2]), overlayPalette::ema(2, rising), false, u"ema-99"_s},
        {on("bbi", o.bbi), kBbiColour, false, u"bbi"_s},
        {on("boll", o.boll[0]), kBollColour, true, u"boll-upper"_s},
        {on("boll", o.boll[1]), kBollColour, false, u"boll-middle"_s},
        {on("boll", o.boll[2]), kBollColour, true, u"boll-lower"_s},
        {on("dc", o.dc[0]), kDcColour, false, u"dc-upper"_s},
        {on("dc", o.dc[1]), kDcColour, true, u"dc-middle"_s},
        {on("dc", o.dc[2]), kDcColour, false, u"dc-lower"_s},
        {on("kc", o.kc[0]), kKcColour, false, u"kc-upper"_s},
        {on("kc", o.kc[1]), kKcColour, true, u"kc-middle"_s},
        {on("kc", o.kc[2]), kKcColour, false, u"kc-lower"_s},
        {a.trimmedA, rising, false, u"ichimoku-span-a"_s},
        {a.trimmedB, falling, false, u"ichimoku-span-b"_s},
        {on("ichimoku", o.ichimoku[0]), kTenkanColour, false, u"ichimoku-tenkan"_s},
        {on("ichimoku", o.ichimoku[1]), falling, false, u"ichimoku-kijun"_s},
        {on("ichimoku", o.ichimoku[4]), rising, false, u"ichimoku-lagging"_s},
    };
    for (std::size_t i = 0; i < wants.size() && i < m_lines.size(); ++i) {
        LineSlot &slot = *m_lines[i];
        const Want &want = wants[i];
        if (slot.values != want.values) {
            slot.values = want.values;
            slot.view->setValues(want.values);
        }
        LineStyle style;
        style.colour = want.colour;
        style.width = width;
        style.cap = Qt::RoundCap;
        style.gaps = GapMode::Join;
        if (want.dashed)
            style.dash = kOverlayDash;
        style.key = want.key;
        // Compares the fields that vary between entries or frames. Cap and gap mode are the same
        // for every line here; if one of them starts to vary, it has to join this comparison or
        // its changes will not reach the view.
        const bool same = slot.styled && slot.style.colour == style.colour && slot.style.width == style.width &&
                          slot.style.dash == style.dash && slot.style.key == style.key;
        if (!same) {
            slot.style = style;
            slot.styled = true;
            slot.view->setStyle(style);
        }
    }

    // SAR: dots only, coloured by the trend of each candle.
    const SeriesBuffer sar = on("sar", o.sar);
    // Dots grow with the stroke width within limits: a width of 2 gives a radius of 2.4, while 3
    // would give 3.6 and is held at 2.6. The mark size is the diameter, so it stays between 2.4
    // and 5.2.
    const double radius = std::clamp(width * 1.2, 1.2, 2.6);
    if (a.sar != sar || a.sarRising != o.sarRising || a.sarSize != radius * 2 || a.sarColours[0] != rising ||
        a.sarColours[1] != falling) {
        // In the same look, the dots before the first changed value stay as they are.
        const bool sameLook = a.sarSize == radius * 2 && a.sarColours[0] == rising && a.sarColours[1] == falling;
        // Has to run before the stored buffers are overwritten. If 100 values differ from the last
        // ones just at index 99, keep is 99 and one dot is rebuilt. A missing series on either
        // side gives 0 and so a full rebuild.
        const std::size_t keep =
            sameLook ? std::min(sharedPrefix(a.sar, sar), sharedPrefix(a.sarRising, o.sarRising)) : 0;
        a.sarColours[0] = rising;
        a.sarColours[1] = falling;
        a.sar = sar;
        a.sarRising = o.sarRising;
        a.sarSize = radius * 2;
        std::vector<IndexedMark> marks;
        if (sar) {
            // The subtraction cannot wrap, because the shared prefix is never longer than the new
            // series.
            marks.reserve(sar->size() - keep);
            for (std::size_t i = keep; i < sar->size(); ++i) {
                const double v = (*sar)[i];
                if (isGap(v))
                    continue;
                // A candle without a trend value is coloured as falling.
                const bool up = o.sarRising && i < o.sarRising->size() && (*o.sarRising)[i] > 0.5;
                PointMark mark;
                mark.shape = MarkShape::Circle;
                mark.colour = up ? rising : falling;
                mark.size = radius * 2;
                marks.push_back(IndexedMark{static_cast<int>(i), v, mark, {}});
            }
        }
        // The new marks carry their absolute candle indices, so they continue the kept ones. With
        // nothing kept, the whole set is replaced, which also clears the dots when SAR is off.
        if (keep > 0)
            m_sar->replaceMarksFrom(static_cast<int>(keep), std::move(marks));
        else
            m_sar->setMarks(std::move(marks));
    }
}

void PricePaneAssembler::syncTags(const PricePaneFrame &frame, const std::optional<PriceRange> &range)
{
    Applied &a = *m_applied;
    const double font = scaledFontSize(frame.screen, 10);
    // The same height serves the current price's tag, the pointer tag and the band kept clear on
    // the axis: a font size of 10 gives 18.
    const double tagHeight = font + 8;
    const double tagWidth = frame.layout.priceAxisWidth;

    // The last candle's close, when it lies inside the range.
    std::optional<std::pair<double, QColor>> current;
    if (frame.count > 0 && range && frame.close && frame.open) {
        // Relies on both buffers holding at least frame.count values, as the last candle is taken
        // from the count and not from the buffer size.
        const double close = (*frame.close)[static_cast<std::size_t>(frame.count - 1)];
        const double open = (*frame.open)[static_cast<std::size_t>(frame.count - 1)];
        // A close equal to the open counts as rising.
        const QColor colour = close >= open ? frame.theme.rising : frame.theme.falling;
        // The frame's pane height, not the pane's own size: the widget may not have been laid out
        // yet on the first build, and a tag dropped then would stay away until the next refresh.
        if (std::isfinite(close) && range->top > range->bottom && frame.paneHeight > 0 && close >= range->bottom &&
            close <= range->top)
            current = std::make_pair(close, colour);
    }
    // Price and colour are all the dashed line depends on; font and tag width matter just to the
    // tag, which is compared separately.
    if (a.currentLine != current) {
        a.currentLine = current;
        std::vector<Rule> lines;
        if (current) {
            Rule line;
            line.at = current->first;
            line.colour = withOpacity(current->second, 0.8);
            line.dash = DashPattern{2, 3};
            line.key = u"price-current-line"_s;
            lines.push_back(line);
        }
        m_currentLine->setRules(std::move(lines));
    }
    const auto tagKey = current ? std::optional(std::make_tuple(current->first, current->second, font, tagWidth))
                                : std::nullopt;
    if (a.currentTag != tagKey) {
        a.currentTag = tagKey;
        std::optional<Rule> tag;
        if (current) {
            Rule rule;
            rule.at = current->first;
            // This rule exists to carry the label and draws no line of its own; the dashed line
            // belongs to m_currentLine in the base layer.
            rule.colour = Qt::transparent;
            rule.width = 0;
            RuleLabel label;
            label.text = formatPrice(current->first);
            label.style = LabelStyle{font, 600, QColor(Qt::white), current->second, 2, 0, 0};
            label.placement = RuleLabelPlacement::RightTag;
            label.size = QSizeF(tagWidth, tagHeight);
            label.key = u"price-current-tag"_s;
            rule.label = label;
            tag = rule;
        }
        // The cast holds because the constructor stores nothing but a CurrentPriceTagView in
        // m_tagView.
        static_cast<CurrentPriceTagView *>(m_tagView)->setTag(tag);
        a.tagBand = current ? std::optional(AxisClearBand{current->first, tagHeight}) : std::nullopt;
        // The axis definition is unchanged, but the band it keeps clear has moved, so the view has
        // to be told to work out its labels again.
        m_axes->update(UpdateKind::View);
    }

    // The guide carries its own time label just when no sub-panel is shown.
    const bool guideLabel = !frame.anySubPanel;
    *a.timestampAt = frame.timestampAt;
    if (a.tagFont != font || a.tagWidth != tagWidth || a.guideLabel != guideLabel) {
        a.tagFont = font;
        a.tagWidth = tagWidth;
        a.guideLabel = guideLabel;
        CrosshairStyle style;
        style.guideDash = DashPattern{4, 4};
        if (guideLabel) {
            // Captures the shared holder, not the function inside it. Each sync replaces the
            // content, so a style that is kept still reads the latest times; an empty function
            // gives an empty text.
            style.guideLabel = [timestampAt = a.timestampAt](int index) {
                return *timestampAt ? shortCandleTime((*timestampAt)(index), true) : QString();
            };
        }
        style.guideLabelStyle = LabelStyle{font, 600, {}, {}, 0, 6, 3};
        style.guideKey = u"price-selected-guide"_s;
        style.pointerDash = DashPattern{2, 3};
        style.pointerTag = [](double value) { return formatPrice(value); };
        style.tagSize = QSizeF(tagWidth, tagHeight);
        style.tagStyle = LabelStyle{font, 600, {}, {}, 2, 0, 0};
        style.pointerLineKey = u"price-pointer-line"_s;
        style.pointerTagKey = u"price-pointer-tag"_s;
        style.timeTag = true;
        style.timeTagText = [timestampAt = a.timestampAt](int index) {
            return *timestampAt ? shortCandleTime((*timestampAt)(index), true) : QString();
        };
        style.timeTagMaxWidth = 132;
        style.timeTagHeight = bottomAxisHeight(frame.compactLayout);
        style.timeTagStyle = LabelStyle{font, 600, {}, {}, 2, 0, 0};
        style.timeTagKey = u"datetime-pointer-tag"_s;
        m_crosshair->setStyle(style);
    }
}

// Places the TD counts as bubbles at the candles' lows and highs, and passes the same counts to
// the price overlays view for its labels.
void PricePaneAssembler::syncTd(const PricePaneFrame &frame, bool showAll)
{
    Applied &a = *m_applied;
    const bool on = frame.enabled.contains(u"td"_s) && frame.overlays.tdDown && frame.overlays.tdUp;
    const auto down = on ? frame.overlays.tdDown : nullptr;
    const auto up = on ? frame.overlays.tdUp : nullptr;
    const double caption = captionFontSize(frame.compactLayout, frame.textScale);
    // The bubble size feeds the offset as well: a caption of 10 gives 13.5, and with a plot height
    // of 400 the offset is 14 + 8.1 = 22.1.
    const double size = 1.35 * caption;
    // The gap of 3.5 % of the range is 3.5 % of the plot height in pixels, whatever the range.
    const double offset = m_pane.geometry().plotHeight() * 0.035 + 0.6 * size;
    // Sent on every sync, ahead of the early return, with null buffers when TD is off.
    m_priceOverlays->setTdLabels(
        TdLabelInputs{down, up, on ? frame.high : nullptr, on ? frame.low : nullptr, showAll, caption});
    if (a.tdDown == down && a.tdUp == up && a.tdShowAll == showAll && a.tdOffset == offset && a.tdFont == caption &&
        a.tdLow == frame.low && a.tdHigh == frame.high && a.tdColours[0] == frame.theme.rising &&
        a.tdColours[1] == frame.theme.falling)
        return;
    // In the same look, the marks before the first changed count or price stay as they are.
    const bool sameLook = a.tdShowAll == showAll && a.tdOffset == offset && a.tdFont == caption &&
                          a.tdColours[0] == frame.theme.rising && a.tdColours[1] == frame.theme.falling;
    // The marks sit on lows and highs, so a price change invalidates them just as a count change
    // does; the shortest of the four shared prefixes decides. One missing series gives 0 and so a
    // full rebuild.
    const std::size_t keep = sameLook ? std::min({sharedPrefix(a.tdDown, down), sharedPrefix(a.tdUp, up),
                                                  sharedPrefix(a.tdLow, frame.low), sharedPrefix(a.tdHigh, frame.high)})
                                      : 0;
    a.tdColours[0] = frame.theme.rising;
    a.tdColours[1] = frame.theme.falling;
    a.tdDown = down;
    a.tdUp = up;
    a.tdShowAll = showAll;
    a.tdOffset = offset;
    a.tdFont = caption;
    a.tdLow = frame.low;
    a.tdHigh = frame.high;

    std::vector<IndexedMark> marks;
    if (down && up && frame.low && frame.high) {
        // Limits the loop to candles present in all four series.
        const std::size_t n = std::min({down->size(), up->size(), frame.low->size(), frame.high->size()});
        const auto mark = [&](int count, const QColor &colour, double dy) {
            PointMark m;
            m.shape = MarkShape::TextBubble;
            m.colour = colour;
            m.size = size;
            m.text = QString::number(count);
            m.fontSize = caption;
            m.filled = count == 9 || count == 13;
            m.offset = QPointF(0, dy);
            return m;
        };
        for (std::size_t j = keep; j < n; ++j) {
            const int d = (*down)[j];
            const int u = (*up)[j];
            // Without showAll just 9 and 13 are drawn. Down counts go to the low with a positive
            // offset in the falling colour, up counts to the high with a negative offset in the
            // rising colour; a candle with both gets two marks.
            if (d > 0 && (showAll || d == 9 || d == 13))
                marks.push_back(IndexedMark{static_cast<int>(j), (*frame.low)[j], mark(d, frame.theme.falling, offset), {}});
            if (u > 0 && (showAll || u == 9 || u == 13))
                marks.push_back(IndexedMark{static_cast<int>(j), (*frame.high)[j], mark(u, frame.theme.rising, -offset), {}});
        }
    }
    // When TD is switched off keep is 0 and the list is empty, so this clears the old marks.
    if (keep > 0)
        m_td->replaceMarksFrom(static_cast<int>(keep), std::move(marks));
    else
        m_td->setMarks(std::move(marks));
}

// Hands its values over on every sync without comparing them with the last ones.
void PricePaneAssembler::syncOverlays(const PricePaneFrame &frame)
{
    PriceOverlaysView::Style style;
    style.rising = frame.theme.rising;
    style.falling = frame.theme.falling;
    style.surface = frame.theme.surface;
    style.onSurface = frame.theme.onSurface;
    style.labelFontSize = scaledFontSize(frame.screen, 10);
    style.chipFontSize = captionFontSize(frame.compactLayout, frame.textScale);
    style.swingHighLabel = chartText::swingHigh();
    style.swingLowLabel = chartText::swingLow();
    m_priceOverlays->setStyle(style);
    // Zones that are off, absent or an empty list all reach the view as no zones.
    const bool srOn = frame.enabled.contains(u"sr"_s) && frame.zones && !frame.zones->isEmpty();
    m_priceOverlays->setZones(srOn ? frame.zones : std::nullopt);
    m_priceOverlays->setSwings(frame.enabled.contains(u"swing"_s), frame.swingHigh, frame.swingLow);

    // The highest high and lowest low over the visible candles, the leftmost on a tie.
    std::optional<ExtremeCandle> highest;
    std::optional<ExtremeCandle> lowest;
    const IndexRange visible = visibleCandleRange(frame.count, frame.visibleStart, frame.visibleEnd);
    if (frame.high && frame.low) {
        // The visible range is cut to the shorter of the two series. With an empty series the last
        // index is -1, the loop does not run and both extremes stay unset.
        const int last = std::min({visible.last, static_cast<int>(frame.high->size()) - 1,
                                   static_cast<int>(frame.low->size()) - 1});
        for (int i = std::max(0, visible.first); i <= last; ++i) {
            const double hi = (*frame.high)[static_cast<std::size_t>(i)];
            const double lo = (*frame.low)[static_cast<std::size_t>(i)];
            // The strict comparison keeps the first of equal prices: highs of 5, 8, 8 mark the
            // second candle. Values that are not finite are skipped, so a gap cannot become an
            // extreme.
            if (std::isfinite(hi) && (!highest || hi > highest->price))
                highest = ExtremeCandle{i, hi};
            if (std::isfinite(lo) && (!lowest || lo < lowest->price))
                lowest = ExtremeCandle{i, lo};
        }
    }
    m_priceOverlays->setExtremes(highest, lowest);
}

} // namespace vantorel
