#pragma once

#include <cstddef>
#include <memory>

#include "chart/indicators/candle_columns.h"
#include "chart/indicators/indicator_results.h"

namespace vantorel {

// The price-pane overlays of one chart across its candle lists. A live refresh changes only the
// newest candles: each overlay keeps its running state at the newest candle of the list it was
// computed on and goes on from there, so that only the values from the first changed candle on
// are computed again. The values agree to the bit with the whole-list computations of
// overlay_indicators.h; where no state fits (the first list, a change further back, a shorter
// list) the overlay is computed over the whole list.
class OverlayRefresh
{
public:
    OverlayRefresh();
    ~OverlayRefresh();
    OverlayRefresh(const OverlayRefresh &) = delete;
    OverlayRefresh &operator=(const OverlayRefresh &) = delete;
    OverlayRefresh(OverlayRefresh &&) noexcept;
    OverlayRefresh &operator=(OverlayRefresh &&) noexcept;

    // The next candle list: its candles before unchanged are those of the previous list (0 when
    // it is not a continuation of it).
    void nextList(std::size_t unchanged);

    std::shared_ptr<const IndicatorRibbon> maRibbon(const CandleColumns &candles);
    std::shared_ptr<const IndicatorRibbon> emaRibbon(const CandleColumns &candles);
    std::shared_ptr<const IndicatorLine> bbi(const CandleColumns &candles);
    std::shared_ptr<const BollingerSeries> bollinger(const CandleColumns &candles);
    std::shared_ptr<const ParabolicSarSeries> parabolicSar(const CandleColumns &candles);
    std::shared_ptr<const DonchianSeries> donchian(const CandleColumns &candles);
    std::shared_ptr<const KeltnerSeries> keltner(const CandleColumns &candles);
    std::shared_ptr<const IchimokuSeries> ichimoku(const CandleColumns &candles);
    // The counts as shown (tdCountShown applied), as the cached "td" value holds them.
    std::shared_ptr<const TdSetupCounts> tdSetup(const CandleColumns &candles);

    // How many candles the last call computed; tests tell a resumed computation from a full one.
    std::size_t lastComputed() const { return m_lastComputed; }

private:
    struct Slots;
    std::unique_ptr<Slots> m_slots;
    std::size_t m_unchanged = 0;
    std::size_t m_lastComputed = 0;
};

} // namespace vantorel
