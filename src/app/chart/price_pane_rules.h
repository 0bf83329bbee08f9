#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "chart/base/chart_units.h"
#include "chart/base/series_buffer.h"

namespace vantorel {

class SeriesExtremesCache;

// The Do Vuvov pane rules that only need numbers: heights, the price range, body widths, the TD
// rule, label steps and the short time text. "Wide" is a window at least 600 wide.

// 372 wide, 304 compact, plus 14 for each of ema, bbi, sar, dc, kc and ichimoku that is on.
double pricePaneBaseHeight(bool wide, const QSet<QString> &enabled);
// The least height of the toolbar and the price pane together.
double pricePaneHeight(bool wide, const QSet<QString> &enabled);
// The default height of a sub-panel.
double indicatorPanelHeight(const QString &id, bool wide);
// The chart's height on the dashboard card: the card less its header, raised to the least body
// height on a wide window or when it is below 360.
double cardChartHeight(std::optional<double> cardHeight, bool wide, const QSet<QString> &enabled);

// One sub-panel in the column, its top measured from the top of the scrolled content.
struct PanelSlotLayout
{
    QString id;
    double top = 0;
    double height = 0;
    bool operator==(const PanelSlotLayout &) const = default;
};
// The sub-panels under a price pane of height pricePane; with a focused panel only that one, at the
// top, with the focused height.
QList<PanelSlotLayout> panelLayout(const QStringList &panels, double pricePane, bool wide,
                                   const std::optional<QString> &focused, double focusedHeight);
// The panels to build with content: all without a known scroll position, else those within half a
// viewport above and below the viewport.
QSet<QString> visiblePanelSet(const QList<PanelSlotLayout> &layout, std::optional<double> offset,
                              std::optional<double> viewport);

// The price range every layer of the pane shares, over the visible window.
struct PriceRangeInputs
{
    SeriesBuffer lows;
    SeriesBuffer highs;
    // Overlay lines that may widen the range; gaps are skipped.
    std::vector<SeriesBuffer> lines;
    IndexRange window;
    // The pane's height and the bottom axis, for the TD head-room.
    double paneHeight = 0;
    double bottomAxisHeight = 22;
    bool tdCounts = false;
    double captionFontSize = 11;
    std::optional<double> heldMin;
    std::optional<double> heldMax;
};
struct PriceRange
{
    double bottom = 0;
    double top = 1;
    // The lowest and highest visible candle, the first on ties.
    int lowIndex = -1;
    double low = 0;
    int highIndex = -1;
    double high = 0;
    bool operator==(const PriceRange &) const = default;
};
// None when the window holds no finite low and high.
std::optional<PriceRange> computePriceRange(const PriceRangeInputs &in, SeriesExtremesCache &extremes);

// One time label every this many visible candles: ceil(visible / 5), at least 1.
int timeLabelStep(IndexRange visible);

// Body width of count candles; paneWidth is the whole pane, axis included, none before layout.
double candleBodyWidth(int count, bool wideBodies, bool wide, std::optional<double> paneWidth, double committedZoom);
// 0.3 of the body within 0.7 .. 1.4 (wide) or 1.15.
double candleWickWidth(double bodyWidth, bool wide);

// Whether every TD count is drawn or only 9 and 13.
struct TdCountsRule
{
    double committedZoom = 1;
    double defaultZoom = 1;
    bool publicLive = false;
    double windowWidth = 0;
    int count = 0;
    std::optional<double> paneWidth;
    double axisAndPadding = 0;
    double zoom = 1;
    double captionFontSize = 11;
};
bool showAllTdCounts(const TdCountsRule &rule);

double chartStrokeScale(bool wide);
// 11, or 10 on a compact layout, times the text scale.
double captionFontSize(bool compactLayout, double textScale = 1.0);

// (start, end) of the visible candles, clamped to the list; (0, -1) without candles.
IndexRange visibleCandleRange(int count, int visibleStart, int visibleEnd);
// The candle the readouts show: the selected one, else the last visible one; -1 without candles.
int readoutCandleIndex(int count, std::optional<qsizetype> selected, int visibleStart, int visibleEnd);

// "T" becomes a blank; 16 characters or more are cut to month-day hour:minute, or with the year.
QString shortCandleTime(const QString &timestamp, bool withYear = false);
// A time-axis label, by what changed since the label before it (previous empty for the first):
// the same day gives hour:minute; another day month-day, with hour:minute unless it is midnight;
// another year year-month-day. The first label gives month-day hour:minute.
QString timeAxisText(const QString &timestamp, const QString &previous);
// Whether a centred time label of that width at candle index fits inside the plot.
bool timeLabelFits(double labelWidth, int count, int index, std::optional<double> plotWidth, double zoom, double tx);

} // namespace vantorel
