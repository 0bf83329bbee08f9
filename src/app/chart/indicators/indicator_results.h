#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace vantorel {

// One value per loaded candle, index 0 the oldest. NaN marks an entry without a value (warm-up,
// undefined or not loaded); charts leave a gap there.
using IndicatorLine = std::vector<double>;

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Inputs that are NaN or infinite count as missing, so they never leak into running sums.
inline bool hasValue(double value)
{
    return std::isfinite(value);
}

// Three lines of one average over the closes, shortest period first.
using IndicatorRibbon = std::array<IndicatorLine, 3>;

struct IchimokuSeries
{
    IndicatorLine tenkan;
    IndicatorLine kijun;
    IndicatorLine spanA;
    IndicatorLine spanB;
    IndicatorLine chikou;
};

struct KeltnerSeries
{
    IndicatorLine upper;
    IndicatorLine middle;
    IndicatorLine lower;
};

struct DonchianSeries
{
    IndicatorLine upper;
    IndicatorLine middle;
    IndicatorLine lower;
};

struct ParabolicSarSeries
{
    IndicatorLine values;
    // The trend in force at each candle: true up, false down, none where values has none.
    std::vector<std::optional<bool>> uptrend;
};

// buyCounts run while closes are below the close four candles earlier (the down count),
// sellCounts while they are above it (the up count); 0 where no count is shown.
struct TdSetupCounts
{
    std::vector<int> buyCounts;
    std::vector<int> sellCounts;
};

struct BollingerSeries
{
    IndicatorLine upper;
    IndicatorLine middle;
    IndicatorLine lower;
};

// Results of the sub-panel computations, declared here so that every indicator result of the
// chart comes from one header.
struct StochRsiSeries
{
    IndicatorLine k;
    IndicatorLine d;
};

struct KdjSeries
{
    IndicatorLine k;
    IndicatorLine d;
    IndicatorLine j;
};

struct DmiSeries
{
    IndicatorLine plusDi;
    IndicatorLine minusDi;
    IndicatorLine adx;
};

struct BrarSeries
{
    IndicatorLine ar;
    IndicatorLine br;
};

struct MacdSeries
{
    IndicatorLine dif;
    IndicatorLine dea;
    IndicatorLine bar;
};

struct CvdDivergence
{
    std::size_t fromIndex = 0;
    std::size_t toIndex = 0;
    bool bullish = false;
};

} // namespace vantorel
