/*
 * Turns an IndicatorPanelChart description into views on one pane and keeps those views from call
 * to call. sync is the way in: it sets margins and value range, gathers bars and lines, then hands
 * them to syncBars, syncLines and syncFurniture. The slots and Applied record what the views last
 * received, so an unchanged buffer, style or text key sends nothing on. markTouchedPoint reads the
 * lines and the crosshair style left by the latest sync, so it belongs after one. panelReadoutText
 * stands apart and builds the readout pieces from the same description.
 */
#include "chart/indicators/indicator_panel_chart.h"

#include <cmath>

#include "chart/base/axis_pane_view.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/crosshair_pane_view.h"
#include "chart/base/grid_pane_view.h"
#include "chart/base/histogram_pane_view.h"
#include "chart/base/line_pane_view.h"
#include "chart/base/rects_pane_view.h"
#include "chart/base/rules_pane_view.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/price_pane_assembler.h"
#include "chart/price_pane_rules.h"
#include "foundation/values/layout_scale.h"
#include "foundation/values/number_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Stacking: shading, grid, bars, lines, then reference and edge lines above the series.
constexpr int kHighlightZ = 0;
constexpr int kGridZ = 1;
// Slot numbers are added to this and to kLineZ: the third bar view sits at 12. Twenty bar views
// fit below the first line at 30, and thirty lines fit below the rules at 60.
constexpr int kBarZ = 10;
constexpr int kLineZ = 30;
constexpr int kRulesZ = 60;
constexpr int kAxisZ = 70;

const QColor kZeroFillDefault = withOpacity(QColor(0x60, 0x7D, 0x8B), 0.5);

} // namespace

HistogramSeries buildHistogramSeries(SeriesBuffer values, std::function<QColor(int, double)> colour, double barWidth,
                                     double base)
{
    return HistogramSeries{std::move(values), std::move(colour), barWidth, base};
}

// The labels drive the loop, not the series. With labels A and B but one buffer holding 12.5 at
// index, the pieces read title, "  A: 12.50", "  B: —".
QList<ReadoutPiece> panelReadoutText(const IndicatorPanelChart &chart, int index, const QColor &defaultColour)
{
    if (chart.readout)
        return *chart.readout;
    QList<ReadoutPiece> pieces;
    pieces.append(ReadoutPiece{chart.title, defaultColour, false});
    for (int j = 0; j < chart.seriesLabels.size(); ++j) {
        // A label without a buffer gets an empty one, which seriesValueAt answers with NaN and
        // panelReadoutValue turns into the dash.
        const SeriesBuffer values = j < static_cast<int>(chart.series.size()) ? chart.series[static_cast<std::size_t>(j)]
                                                                              : SeriesBuffer();
        const QColor colour = j < static_cast<int>(chart.seriesColors.size())
                                  ? chart.seriesColors[static_cast<std::size_t>(j)]
                                  : defaultColour;
        pieces.append(ReadoutPiece{u"  "_s + chart.seriesLabels.at(j) + u": "_s +
                                       panelReadoutValue(seriesValueAt(values, index), chart.compactReadout),
                                   colour, false});
    }
    if (!chart.readoutSuffix.isEmpty())
        pieces.append(ReadoutPiece{chart.readoutSuffix, defaultColour, false});
    return pieces;
}

// One bar view with the values it was last given; syncBars compares against these before it calls
// a setter.
struct IndicatorPanelAssembler::BarSlot
{
    HistogramPaneView *view = nullptr;
    SeriesBuffer values;
    // No real bar width equals -1, so a new slot's first sync hands the width over.
    double width = -1;
    double base = 0;
    // Forces the first colouring even when the theme's generation is still 0, the same as the
    // slot's starting value.
    bool coloured = false;
    quint64 generation = 0;
};

// One line view with its last buffer and style, the counterpart of BarSlot for syncLines.
// markTouchedPoint also takes the mark's colour from the style kept here.
struct IndicatorPanelAssembler::LineSlot
{
    LinePaneView *view = nullptr;
    SeriesBuffer values;
    LineStyle style;
    // False until a style was sent, so a wanted style that equals a default LineStyle still
    // reaches a new view.
    bool styled = false;
    // Remembers that the view holds a mark function, so syncLines clears it once when the marks go
    // away.
    bool marked = false;
};

// What the pane, the furniture views and the crosshair were last given. The two strings are keys
// joined from the inputs, compared in place of the styles, which hold functions and so have no
// simple equality.
struct IndicatorPanelAssembler::Applied
{
    QString furniture;
    QString crosshair;
    // The rows' time texts as of the latest sync: the kept crosshair style reads them, so a
    // page of older candles put in front does not shift its labels.
    std::shared_ptr<std::function<QString(int)>> timestampAt = std::make_shared<std::function<QString(int)>>();
    // Empty until the first sync, which therefore sets the pane's range whatever it is.
    std::optional<std::pair<double, double>> range;
    // Kept whole so that markTouchedPoint can change the mark alone and send the rest back as it
    // was.
    CrosshairStyle crosshairStyle;
    QColor markColour;
};

// The fixed views are added once here, while bar and line views come and go in sync. Model and
// pane are held by reference and must outlive the assembler's use.
IndicatorPanelAssembler::IndicatorPanelAssembler(ChartModel &model, ChartPane &pane)
    : m_model(model), m_pane(pane), m_applied(std::make_unique<Applied>())
{
    m_highlights = &pane.addView<RectsPaneView>(PaneLayer::Base, kHighlightZ);
    m_grid = &pane.addView<GridPaneView>(kGridZ);
    m_rules = &pane.addView<RulesPaneView>(PaneLayer::Base, kRulesZ);
    m_axes = &pane.addView<AxisPaneView>(kAxisZ);
    m_crosshair = &pane.addView<CrosshairPaneView>(model.crosshair(), pane.id());
}

// Defined here because the slots and Applied are incomplete types in the header, where unique_ptr
// could not delete them. It does not take the views off the pane.
IndicatorPanelAssembler::~IndicatorPanelAssembler() = default;

// Index 0 is the first of the description's bar series; the panel's own histograms follow those.
// An index out of range throws from at().
const HistogramPaneView &IndicatorPanelAssembler::histogramView(int i) const
{
    return *m_bars.at(static_cast<std::size_t>(i))->view;
}

// Counts lines, not series: with barSeriesCount 2, lineView(0) shows series 2. Extra series come
// after the last plain line.
const LinePaneView &IndicatorPanelAssembler::lineView(int i) const
{
    return *m_lines.at(static_cast<std::size_t>(i))->view;
}

// Sums the views that exist now, so the total drops when a sync removes a view.
int IndicatorPanelAssembler::seriesRebuilds() const
{
    int total = 0;
    for (const auto &slot : m_bars)
        total += slot->view->rebuilds();
    for (const auto &slot : m_lines)
        total += slot->view->rebuilds();
    return total;
}

// Collects the hit series of the line views, looks for a spot within kPanelTouchRadius of the
// pointer and passes it to the crosshair. Without a pointer or a hit, spot stays empty and the
// earlier mark is cleared.
void IndicatorPanelAssembler::markTouchedPoint(std::optional<QPointF> pointer)
{
    std::optional<QPointF> spot;
    QColor colour;
    if (pointer) {
        std::vector<HitSeries> hits;
        std::vector<QColor> colours;
        for (const auto &slot : m_lines) {
            // A view may return several hit series, so its colour is pushed once per hit series.
            // That keeps both lists in step, and the touched series number can index colours.
            for (HitSeries &series : slot->view->hitSeries()) {
                hits.push_back(std::move(series));
                colours.push_back(slot->style.colour);
            }
        }
        const TouchResponse touched = findTouchedSpots(hits, *pointer, kPanelTouchRadius);
        if (!touched.isEmpty()) {
            spot = touched.spots.front().pixel;
            colour = colours[static_cast<std::size_t>(touched.spots.front().series)];
        }
    }
    // The style is sent again only when the mark's colour changes; moving along one line just
    // moves the spot.
    if (spot && m_applied->markColour != colour) {
        m_applied->markColour = colour;
        CrosshairStyle style = m_applied->crosshairStyle;
        style.touchedMark = PointMark{MarkShape::TriangleRight, colour, 7};
        m_applied->crosshairStyle = style;
        m_crosshair->setStyle(style);
    }
    m_crosshair->setTouchedSpot(spot);
}

// Safe to call after any change, as each step compares before it sets. Bars and lines are gathered
// into full lists first because the slots are matched to them by position.
void IndicatorPanelAssembler::sync(const IndicatorPanelChart &chart, const PanelChartFrame &frame)
{
    const ChartLayoutConstants &layout = frame.layout;
    PaneGeometry geometry = m_pane.geometry();
    // The same sum is the axis's reserved width and the pointer tag's width in syncFurniture, so
    // the three must change together. A width of 60 with padding 8 gives 68.
    geometry.right = layout.priceAxisWidth + layout.chartSidePadding;
    geometry.left = 0;
    geometry.top = 0;
    geometry.bottom = 0;
    if (!(geometry == m_pane.geometry()))
        m_pane.setGeometry(geometry);
    // The frame refuses a range that would break the scale, whichever builder made it.
    const PanelValueRange range = guardedPanelRange(chart.minY, chart.maxY);
    // The pair is finite with top above bottom by now: a chart asking for 50 to 50 arrives as 0 to
    // 100. A NaN here would differ from itself and set the range at every sync.
    const std::pair<double, double> wantedRange{range.minY, range.maxY};
    if (m_applied->range != wantedRange) {
        m_applied->range = wantedRange;
        m_pane.setValueRange(range.minY, range.maxY);
    }

    // Bars: the first barSeriesCount series in their own colour, then the panel's own bars.
    std::vector<HistogramSeries> bars;
    // Both bounds matter: a barSeriesCount of 3 with two series makes two bars. Colours share the
    // series' numbering, and a missing one becomes grey.
    for (int i = 0; i < chart.barSeriesCount && i < static_cast<int>(chart.series.size()); ++i) {
        const QColor colour = i < static_cast<int>(chart.seriesColors.size()) ? chart.seriesColors[static_cast<std::size_t>(i)]
                                                                              : QColor(Qt::gray);
        bars.push_back(buildHistogramSeries(chart.series[static_cast<std::size_t>(i)],
                                            [colour](int, double) { return colour; }, frame.barWidth, chart.barBase));
    }
    // Added last, these take the higher slots and so lie over the series bars.
    for (const HistogramSeries &own : chart.histograms)
        bars.push_back(own);
    syncBars(bars);

    std::vector<std::pair<SeriesBuffer, LineStyle>> lines;
    const double width = chart.lineWidth.value_or(chartStrokeScale(frame.wide));
    // Continues the numbering where the bars stopped: of five series with barSeriesCount 2, series
    // 2, 3 and 4 become lines. The key below carries that series number, not the line's slot.
    for (int i = chart.barSeriesCount; i < static_cast<int>(chart.series.size()); ++i) {
        LineStyle style;
        style.colour = i < static_cast<int>(chart.seriesColors.size()) ? chart.seriesColors[static_cast<std::size_t>(i)]
                                                                        : QColor(Qt::gray);
        style.width = width;
        style.gaps = GapMode::Break;
        style.step = chart.stepLines;
        if (chart.zeroFillColors) {
            style.fill = LineFill::ToZero;
            style.fillAbove = chart.zeroFillColors->first.value_or(kZeroFillDefault);
            style.fillBelow = chart.zeroFillColors->second.value_or(kZeroFillDefault);
        }
        style.key = u"price-"_s + chart.panelId + u"-line-"_s + QString::number(i);
        lines.emplace_back(chart.series[static_cast<std::size_t>(i)], style);
    }
    // The plain lines get empty mark functions so that marks and lines share one index. Three
    // plain lines and two extra series give five entries, with the extras at 3 and 4.
    std::vector<PointMarkFunction> marks(lines.size());
    for (std::size_t i = 0; i < chart.extraSeries.size(); ++i) {
        lines.push_back(chart.extraSeries[i]);
        marks.push_back(i < chart.extraSeriesMarks.size() ? chart.extraSeriesMarks[i] : PointMarkFunction());
    }
    syncLines(lines, marks);
    syncFurniture(chart, frame);
}

// Fits the number of slots to the wanted list, then updates each slot where it differs.
void IndicatorPanelAssembler::syncBars(const std::vector<HistogramSeries> &wanted)
{
    // Shrinking from the back keeps the remaining slots at their index and stacking height. The
    // view leaves the pane first, while the slot still holds its pointer.
    while (m_bars.size() > wanted.size()) {
        m_pane.removeView(m_bars.back()->view);
        m_bars.pop_back();
    }
    while (m_bars.size() < wanted.size()) {
        auto slot = std::make_unique<BarSlot>();
        slot->view = &m_pane.addView<HistogramPaneView>(kBarZ + static_cast<int>(m_bars.size()));
        m_bars.push_back(std::move(slot));
    }
    const quint64 generation = m_model.theme().generation;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        BarSlot &slot = *m_bars[i];
        const HistogramSeries &want = wanted[i];
        // Compares the buffers by identity, so changed numbers must arrive in a new buffer to be
        // seen.
        if (slot.values != want.values) {
            slot.values = want.values;
            slot.view->setValues(want.values);
        }
        // Colours follow the theme's rising and falling colours; a new generation recolours.
        if (!slot.coloured || slot.generation != generation) {
            slot.coloured = true;
            slot.generation = generation;
            slot.view->setColours(want.colour);
        }
        if (slot.width != want.barWidth) {
            slot.width = want.barWidth;
            slot.view->setBarWidth(want.barWidth);
        }
        if (slot.base != want.base) {
            slot.base = want.base;
            slot.view->setBase(want.base);
        }
    }
}

// Works like syncBars, with marks as a third step. marks may be shorter than wanted; lines past
// its end have none.
void IndicatorPanelAssembler::syncLines(const std::vector<std::pair<SeriesBuffer, LineStyle>> &wanted,
                                        const std::vector<PointMarkFunction> &marks)
{
    while (m_lines.size() > wanted.size()) {
        m_pane.removeView(m_lines.back()->view);
        m_lines.pop_back();
    }
    while (m_lines.size() < wanted.size()) {
        auto slot = std::make_unique<LineSlot>();
        slot->view = &m_pane.addView<LinePaneView>(kLineZ + static_cast<int>(m_lines.size()));
        m_lines.push_back(std::move(slot));
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        LineSlot &slot = *m_lines[i];
        const auto &[values, style] = wanted[i];
        // Remembered before the slot is overwritten, because the marks below need to know it too.
        const bool newValues = slot.values != values;
        if (newValues) {
            slot.values = values;
            slot.view->setValues(values);
        }
        // Compares the fields sync and the extra series vary, so an equal style built anew at each
        // call does not reach the view.
        const bool same = slot.styled && slot.style.colour == style.colour && slot.style.width == style.width &&
                          slot.style.step == style.step && slot.style.fill == style.fill &&
                          slot.style.fillAbove == style.fillAbove && slot.style.fillBelow == style.fillBelow &&
                          slot.style.dash == style.dash && slot.style.key == style.key;
        if (!same) {
            slot.styled = true;
            slot.style = style;
            slot.view->setStyle(style);
        }
        const bool marked = i < marks.size() && marks[i];
        // Mark functions cannot be compared with one another, so a new buffer or style is the
        // signal to hand them over again.
        if (marked && (newValues || !same)) {
            slot.view->setMarks(marks[i]);
            slot.marked = true;
        } else if (!marked && slot.marked) {
            slot.view->setMarks({});
            slot.marked = false;
        }
    }
}

// Sets what surrounds the series in two blocks, each behind its own key: shading, rules, grid and
// axis first, then the crosshair. A pan that changes neither key leaves these views alone.
void IndicatorPanelAssembler::syncFurniture(const IndicatorPanelChart &chart, const PanelChartFrame &frame)
{
    const ChartTheme &theme = m_model.theme();
    const ChartLayoutConstants &layout = frame.layout;
    const double fontSize = scaledFontSize(frame.screen, 10);
    // The shorter side decides, so a 1280 by 580 screen counts as compact and its level labels use
    // size 10.
    const bool compact = std::min(frame.screen.width(), frame.screen.height()) < 600;
    const double levelFont = compact ? 10 : 12;

    // Whatever the block below reads has to show in this key, or its change waits until another
    // part differs. The theme's generation stands for its colours and formatterKey for the
    // formatters; a missing interval reads as -1.
    QString key = chart.panelId + u'|' + QString::number(theme.generation) + u'|' + QString::number(fontSize) + u'|' +
                  QString::number(layout.priceAxisWidth) + u'|' + QString::number(layout.chartSidePadding) + u'|' +
                  (chart.showGrid ? u'g' : u'-') + QString::number(chart.axisInterval.value_or(-1)) + u'|' +
                  (compact ? u'c' : u'w') + u'|' + chart.formatterKey;
    // Seventeen significant digits tell any two doubles apart, so even a tiny move of a level
    // counts.
    for (const double level : chart.referenceLevels)
        key += QString::number(level, 'g', 17) + u',';
    for (const PanelHighlightRange &range : chart.highlightRanges)
        key += QString::number(range.startX) + u'-' + QString::number(range.endX) + range.colour.name(QColor::HexArgb);
    if (key != m_applied->furniture) {
        m_applied->furniture = key;

        std::vector<Band> bands;
        std::vector<Rule> rules;
        // A range from 10 to 20 gives one band and two dashed rules at 10 and 20. The band lies
        // below the series, its edges above them.
        for (const PanelHighlightRange &range : chart.highlightRanges) {
            Band band;
            band.axis = Band::Axis::Index;
            band.from = range.startX;
            band.to = range.endX;
            band.fill = withOpacity(range.colour, 0.12);
            bands.push_back(band);
            for (const double edge : {range.startX, range.endX}) {
                Rule rule;
                rule.orientation = RuleOrientation::Vertical;
                rule.at = edge;
                rule.colour = withOpacity(range.colour, 0.85);
                rule.dash = DashPattern{2, 3};
                rules.push_back(rule);
            }
        }
        m_highlights->setBands(std::move(bands));
        for (const double level : chart.referenceLevels) {
            Rule rule;
            rule.at = level;
            rule.colour = withOpacity(theme.onSurfaceVariant, 0.5);
            rule.dash = DashPattern{4, 4};
            rule.key = u"price-"_s + chart.panelId + u"-level-"_s + QString::number(level);
            RuleLabel label;
            // Without a formatter the fraction is cut off, not rounded: 70.9 is labelled 70 and
            // -0.5 is labelled 0.
            label.text = chart.levelLabelFormatter ? chart.levelLabelFormatter(level)
                                                   : QString::number(static_cast<long long>(std::trunc(level)));
            label.style = LabelStyle{levelFont, 400, theme.onSurfaceVariant, Qt::transparent, 0, 6, 6};
            label.placement = RuleLabelPlacement::LeftAboveUnlessTopFifth;
            label.key = rule.key + u"-label"_s;
            rule.label = label;
            rules.push_back(rule);
        }
        m_rules->setRules(std::move(rules));

        GridStyle grid;
        // Turning the grid off affects the grid alone; the axis below still takes axisInterval and
        // keeps its labels.
        grid.interval = chart.showGrid ? chart.axisInterval : std::optional<double>(0.0);
        grid.opacity = chart.showGrid ? 0.2 : 0.0;
        grid.width = 0.7;
        m_grid->setStyle(grid);

        AxisDefinition right;
        right.side = AxisSide::Right;
        right.reserved = layout.priceAxisWidth + layout.chartSidePadding;
        right.interval = chart.axisInterval;
        right.gap = 0;
        // Copied because the axis view keeps the label function after this call, when the chart
        // description may be gone.
        const auto formatter = chart.valueFormatter;
        right.label = [fontSize, layout, formatter](double value, const AxisFacts &facts) {
            std::optional<AxisLabel> label =
                priceAxisLabel(value, facts, fontSize, layout.priceAxisWidth, layout.chartSidePadding);
            // priceAxisLabel decides whether a height gets a label and how it looks; the formatter
            // replaces just the text, and an empty text drops the label.
            if (label && formatter) {
                label->text = formatter(value);
                // A scale may leave some heights unlabelled.
                if (label->text.isEmpty())
                    return std::optional<AxisLabel>();
            }
            return label;
        };
        m_axes->setAxes({right});
    }

    const QString crosshairKey = chart.panelId + u'|' + (frame.crosshairTime ? u't' : u'-') + QString::number(fontSize) +
                                 u'|' + QString::number(layout.priceAxisWidth + layout.chartSidePadding) + u'|' +
                                 chart.formatterKey;
    *m_applied->timestampAt = frame.timestampAt;
    // The time function was replaced above, outside this check, so a kept style still reads the
    // newest one.
    if (crosshairKey != m_applied->crosshair) {
        m_applied->crosshair = crosshairKey;
        CrosshairStyle style;
        style.guideDash = DashPattern{4, 4};
        if (frame.crosshairTime) {
            // Captures the shared holder rather than the function in it, which is how a later sync
            // reaches this label. An empty function gives an empty text.
            style.guideLabel = [timestampAt = m_applied->timestampAt](int index) {
                return *timestampAt ? shortCandleTime((*timestampAt)(index)) : QString();
            };
        }
        style.guideLabelStyle = LabelStyle{fontSize, 600, {}, {}, 0, 6, 3};
        style.guideKey = u"price-"_s + chart.panelId + u"-guide"_s;
        style.pointerDash = DashPattern{2, 3};
        const auto formatter = chart.pointerFormatter ? chart.pointerFormatter : chart.valueFormatter;
        style.pointerTag = [formatter](double value) { return formatter ? formatter(value) : formatNumberText(value); };
        // As wide as the axis strip and 8 taller than the font: size 10 gives a height of 18.
        style.tagSize = QSizeF(layout.priceAxisWidth + layout.chartSidePadding, fontSize + 8);
        style.tagStyle = LabelStyle{fontSize, 600, {}, {}, 2, 0, 0};
        style.pointerLineKey = u"price-"_s + chart.panelId + u"-pointer-line"_s;
        style.pointerTagKey = u"price-"_s + chart.panelId + u"-pointer-tag"_s;
        style.timeTag = false;
        // Carries over the last touched colour; markTouchedPoint would not send it again while the
        // colour stays the same.
        style.touchedMark = PointMark{MarkShape::TriangleRight, m_applied->markColour, 7};
        m_applied->crosshairStyle = style;
        m_crosshair->setStyle(style);
    }
}

} // namespace vantorel
