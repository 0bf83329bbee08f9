#pragma once

#include <functional>
#include <memory>

#include <QJsonObject>
#include <QList>
#include <QSet>

#include "alerts/brief/support_resistance.h"
#include "chart/base/series_buffer.h"
#include "chart/indicators/candle_columns.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/overlay_refresh.h"
#include "chart/my_chart_screen_state.h"
#include "chart/price_pane_assembler.h"

namespace vantorel {

// The candle columns of the price pane.
struct CandleInputs
{
    SeriesBuffer open;
    SeriesBuffer high;
    SeriesBuffer low;
    SeriesBuffer close;
    SeriesBuffer volume;
};

// The chart's indicator results for the price pane: bound to one payload's rows, it hands out
// the candle columns and the enabled overlays as shared buffers, each computed once per rows.
class PriceOverlayInputs final
{
public:
    // A new payload empties the cache; the payload is held, so its address is never reused while
    // the results computed from it are kept.
    void bind(const CandlePayload &payload, const std::shared_ptr<const ChartCandles> &candles);
    // Puts the candle columns back under "candle-columns" after the cache was emptied.
    void seedColumns();
    const CandleInputs &candles() const { return m_candles; }
    PriceOverlaySeries overlays(const QSet<QString> &enabled);
    // The support and resistance zones ("sr") and the recent swing high and low ("swing").
    std::shared_ptr<const QList<SupportResistanceZone>> zones();
    using Swings = std::pair<std::optional<SwingPoint>, std::optional<SwingPoint>>;
    std::shared_ptr<const Swings> swings();
    IndicatorResultCache &cache() { return m_cache; }
    const CandlePayload &payload() const { return m_payload; }
    // Trades everything but the objects themselves with other: the sub-panels hold this one's
    // cache by reference.
    void swap(PriceOverlayInputs &other) noexcept;
    // Computes what a frame of these rows reads with these indicators on, so that the frame
    // finds it all in the cache.
    void computeFor(const QSet<QString> &enabled);

private:
    template<class T>
    std::shared_ptr<const T> overlay(const QString &key,
                                     std::shared_ptr<const T> (OverlayRefresh::*compute)(const CandleColumns &));

    // The support and resistance zones' ATR of the newest candle, carried on from a mark.
    double newestAtr();
    static constexpr qsizetype kAtrMarkLag = 8;

    IndicatorResultCache m_cache;
    // The ATR after candle first of the current candles, while those up to it are unchanged.
    std::optional<std::pair<qsizetype, double>> m_atrMark;
    // Carries the overlays over from one payload to the next, a live refresh's tail only.
    OverlayRefresh m_refresh;
    CandlePayload m_payload;
    std::shared_ptr<const CandleColumns> m_columns;
    CandleInputs m_candles;
};

// Computes a live refresh's price overlays on its worker thread. The shown inputs stay with the
// panes on the user-interface thread; a spare set takes the next rows on the worker and trades
// places with the shown set once those rows are shown. The spare carries on from the rows it saw
// a refresh earlier, a few candles back, so its work is still the tail.
class LiveOverlayPreparation final
{
public:
    using Work = std::function<void(const CandlePayload &, const std::shared_ptr<const ChartCandles> &)>;

    explicit LiveOverlayPreparation(PriceOverlayInputs &shown);

    // On the user-interface thread: the work for the worker thread, or none while the spare is
    // out. The work holds the spare, so it may outlive this object.
    Work begin(const QSet<QString> &enabled);
    // On the user-interface thread, once the refresh's rows are shown or dropped: the spare trades
    // places with the shown inputs when it holds the payload now shown and no result was cleared
    // since begin. Returns whether it did.
    bool end(const CandlePayload &shown);
    // Results were cleared (a setting changed): what the spare computes now is not wanted.
    void invalidate() { ++m_generation; }

private:
    PriceOverlayInputs &m_shown;
    std::shared_ptr<PriceOverlayInputs> m_spare = std::make_shared<PriceOverlayInputs>();
    bool m_out = false;
    quint64 m_generation = 0;
    quint64 m_begun = 0;
};

} // namespace vantorel
