/*
 * Holds the fixed table of listed symbols and looks entries up by name. The rows are compile-time
 * data that nothing changes, so the span and the pointers handed out stay valid for the whole run
 * and must not be freed.
 */
#include "market/market_symbols.h"

#include <array>

namespace vantorel::standin {
namespace {
// The BTCUSDT row reads: reference price 65000, a tick of 0.1, a lot of 0.001, 12 trades a minute,
// 3% daily volatility, listed long ago, also on spot. The array size must match the number of
// rows, since a row left out would have a null name. The name also seeds the symbol's walk, so
// renaming a row changes its whole price history.
constexpr std::array<MarketSymbolSpec, 40> kSymbols{{
    {u"BTCUSDT", 65000.0, 1, 3, 12, 0.030, 0, true},
    {u"ETHUSDT", 3200.0, 2, 3, 10, 0.038, 0, true},
    {u"BNBUSDT", 580.0, 2, 2, 4, 0.032, 0, true},
    {u"SOLUSDT", 150.0, 2, 1, 7, 0.050, 0, true},
    {u"XRPUSDT", 0.62, 4, 1, 5, 0.045, 0, true},
    {u"DOGEUSDT", 0.14, 5, 0, 5, 0.055, 0, true},
    {u"ADAUSDT", 0.45, 4, 0, 3, 0.045, 0, true},
    {u"TRXUSDT", 0.12, 5, 0, 2, 0.025, 0, true},
    {u"LINKUSDT", 14.5, 3, 2, 3, 0.048, 0, true},
    {u"AVAXUSDT", 28.0, 3, 0, 3, 0.052, 0, true},
    {u"DOTUSDT", 6.5, 3, 1, 2, 0.047, 0, true},
    {u"LTCUSDT", 82.0, 2, 3, 2, 0.040, 0, true},
    {u"BCHUSDT", 380.0, 2, 3, 2, 0.042, 0, true},
    {u"NEARUSDT", 5.2, 3, 0, 2, 0.055, 0, true},
    {u"ATOMUSDT", 7.8, 3, 2, 2, 0.048, 0, true},
    {u"UNIUSDT", 8.4, 4, 0, 2, 0.052, 0, true},
    {u"ETCUSDT", 24.0, 3, 2, 2, 0.045, 0, true},
    {u"FILUSDT", 4.6, 3, 1, 2, 0.055, 0, true},
    {u"APTUSDT", 8.9, 4, 1, 2, 0.058, 0, true},
    {u"ARBUSDT", 0.78, 4, 1, 2, 0.060, 0, true},
    {u"OPUSDT", 1.85, 4, 1, 2, 0.060, 0, true},
    {u"SUIUSDT", 1.6, 4, 1, 4, 0.065, 0, true},
    {u"INJUSDT", 22.0, 3, 1, 2, 0.062, 0, true},
    {u"AAVEUSDT", 140.0, 2, 1, 2, 0.050, 0, true},
    {u"XLMUSDT", 0.11, 5, 0, 2, 0.040, 0, true},
    {u"HBARUSDT", 0.075, 5, 0, 2, 0.050, 0, true},
    {u"ICPUSDT", 9.5, 3, 0, 2, 0.055, 0, true},
    {u"SEIUSDT", 0.42, 4, 0, 2, 0.068, 0, true},
    {u"TIAUSDT", 6.1, 4, 0, 2, 0.070, 0, true},
    {u"WLDUSDT", 2.3, 4, 0, 2, 0.075, 0, true},
    {u"1000PEPEUSDT", 0.0105, 7, 0, 5, 0.085, 0, false},
    {u"1000SHIBUSDT", 0.0205, 6, 0, 2, 0.060, 0, false},
    {u"TONUSDT", 5.8, 4, 1, 2, 0.050, 0, true},
    {u"FETUSDT", 1.35, 4, 0, 2, 0.070, 0, true},
    {u"WIFUSDT", 2.1, 4, 1, 3, 0.090, 0, true},
    {u"ENAUSDT", 0.55, 4, 0, 2, 0.080, 0, true},
    {u"NOVAUSDT", 0.84, 4, 0, 4, 0.120, 21, false},
    {u"KITEUSDT", 0.215, 5, 0, 3, 0.130, 35, false},
    {u"ORBUSDT", 3.4, 4, 1, 2, 0.110, 14, false},
    {u"LUMAUSDT", 0.0462, 6, 0, 3, 0.140, 49, false},
}};
} // namespace

std::span<const MarketSymbolSpec> marketSymbolSpecs()
{
    return kSymbols;
}

// The match is exact and case-sensitive, by a scan from the top. An unknown name gives nullptr,
// which the caller has to check.
const MarketSymbolSpec *findMarketSymbol(const QString &name)
{
    for (const MarketSymbolSpec &spec : kSymbols) {
        if (name == QStringView(spec.name))
            return &spec;
    }
    return nullptr;
}

} // namespace vantorel::standin
