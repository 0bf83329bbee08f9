#pragma once

#include <array>

#include "chart/indicators/indicator_results.h"

namespace vantorel {

// The price-pane overlays, computed over the whole loaded history. Inputs over several series
// work on the shortest of them; the period parameters exist for tests, the chart uses the
// defaults.

inline constexpr std::array<int, 3> kRibbonPeriods{7, 25, 99};

// SMA 7, 25 and 99 of the closes.
IndicatorRibbon computeMaRibbon(const IndicatorLine &closes);
// EMA 7, 25 and 99 of the closes, each seeded with the mean of its first n closes.
IndicatorRibbon computeEmaRibbon(const IndicatorLine &closes);

// Mean of the SMA 3, 6, 12 and 24 where all four have a value; first value at index 23.
IndicatorLine computeBbi(const IndicatorLine &closes);

// SMA middle with bands two population deviations away.
BollingerSeries computeBollinger(const IndicatorLine &closes, int period = 20);

struct ParabolicSarSettings
{
    double start = 0.02;
    double step = 0.02;
    double maximum = 0.2;
};

// Index 0 has no point. A candle with a missing high, low or close is passed over: no point
// there, and the next candle continues from the one before it.
ParabolicSarSeries computeParabolicSar(const IndicatorLine &highs, const IndicatorLine &lows,
                                       const IndicatorLine &closes, ParabolicSarSettings settings = {});

// Highest high, lowest low and their middle over the last period candles. A window with a
// missing high or low has no values.
DonchianSeries computeDonchian(const IndicatorLine &highs, const IndicatorLine &lows, int period = 20);

// EMA middle with bands width times the Wilder ATR away.
KeltnerSeries computeKeltner(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
                             int emaPeriod = 20, int atrPeriod = 10, double width = 2);

struct IchimokuSettings
{
    int tenkan = 9;
    int kijun = 26;
    int base = 52;
    // Spans are drawn this many candles later, the lagging line as many earlier.
    int displacement = 25;
};

// (highest high + lowest low) / 2 over the last n candles; none before n - 1 and for a window
// with a missing high or low.
IndicatorLine ichimokuMidline(const IndicatorLine &highs, const IndicatorLine &lows, int n);

// Nothing is projected past the last loaded candle: the lagging line ends displacement candles
// early, and the spans start displacement candles after their inputs do.
IchimokuSeries computeIchimoku(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
                               IchimokuSettings settings = {});

// Raw setup counts, not capped: a run keeps counting past 9. A missing close ends both runs.
TdSetupCounts computeTdSetup(const IndicatorLine &closes);
// The count as the chart shows it: 1 to 9 and 13, else 0.
int tdCountShown(int count);

// Where a shown TD count's label sits: at a price beside its candle, the box centre dx, dy pixels
// from that point, width and height in pixels.
struct TdLabelBox
{
    int index = 0;
    double price = 0;
    double dx = 0;
    double dy = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TdLabelBox &) const = default;
};

// The label boxes of the counts (as shown) over the visible candles first..last, both included:
// a buy count below its low, a sell count above its high, each 3.5 % of the pane's price range
// (top - bottom) away; with showAll false only 9 and 13. The buy box of a candle comes first.
std::vector<TdLabelBox> buildTdMarks(const std::vector<int> &buyCounts, const std::vector<int> &sellCounts,
                                     const IndicatorLine &highs, const IndicatorLine &lows, bool showAll, int first,
                                     int last, double captionFontSize, double top, double bottom);

} // namespace vantorel
