#include "chart/price_overlay_inputs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "chart/indicators/input_series.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// A buffer that shares the storage of the result it is part of.
template<class Whole>
SeriesBuffer partOf(const std::shared_ptr<const Whole> &whole, const std::vector<double> &part)
{
    return SeriesBuffer(whole, &part);
}

// The columns of rows, read again only from the first row that differs from the rows the
// previous columns were read from: a live refresh changes the newest rows and keeps the list's
// other maps, which compare equal by identity.
CandleColumns continuedColumns(const CandleColumns *previous, const QList<QJsonObject> &previousRows,
                               const QList<QJsonObject> &rows, qsizetype &same)
{
    same = 0;
    if (previous && previous->size() == std::size_t(previousRows.size())) {
        const qsizetype limit = std::min(previousRows.size(), rows.size());
        while (same < limit && rows.at(same) == previousRows.at(same))
            ++same;
    }
    if (same == 0)
        return readCandleColumns(rows);
    const CandleColumns tail = readCandleColumns(rows.mid(same));
    const auto joined = [same](const std::vector<double> &head, const std::vector<double> &rest) {
        std::vector<double> column;
        column.reserve(std::size_t(same) + rest.size());
        column.insert(column.end(), head.begin(), head.begin() + same);
        column.insert(column.end(), rest.begin(), rest.end());
        return column;
    };
    return CandleColumns{.openTime = joined(previous->openTime, tail.openTime),
                         .open = joined(previous->open, tail.open),
                         .high = joined(previous->high, tail.high),
                         .low = joined(previous->low, tail.low),
                         .close = joined(previous->close, tail.close),
                         .volume = joined(previous->volume, tail.volume)};
}

} // namespace

void PriceOverlayInputs::bind(const CandlePayload &payload, const QList<QJsonObject> &rows)
{
    if (payload == m_payload && m_candles.close)
        return;
    const std::shared_ptr<const CandleColumns> previous = std::move(m_columns);
    const QList<QJsonObject> previousRows = std::exchange(m_rows, rows);
    m_payload = payload;
    m_cache.clear();
    m_cache.bindSource(payload.get());
    // Stored under the key the indicators read their input columns from, before any of them runs.
    qsizetype unchanged = 0;
    m_cache.cachedIndicator<CandleColumns>(u"candle-columns"_s, [&] {
        return continuedColumns(previous.get(), previousRows, m_rows, unchanged);
    });
    m_refresh.nextList(std::size_t(unchanged));
    const auto columns = candleColumns(m_cache, m_rows);
    m_columns = columns;
    m_candles = CandleInputs{partOf(columns, columns->open), partOf(columns, columns->high), partOf(columns, columns->low),
                             partOf(columns, columns->close), partOf(columns, columns->volume)};
}

namespace {

QList<double> listOf(const SeriesBuffer &series)
{
    return series ? QList<double>(series->begin(), series->end()) : QList<double>();
}

} // namespace

std::shared_ptr<const QList<SupportResistanceZone>> PriceOverlayInputs::zones()
{
    if (!m_payload)
        return std::make_shared<const QList<SupportResistanceZone>>();
    return m_cache.cachedIndicator<QList<SupportResistanceZone>>(u"sr"_s, [this] {
        return computeSupportResistanceZones(listOf(m_candles.high), listOf(m_candles.low), listOf(m_candles.close));
    });
}

std::shared_ptr<const PriceOverlayInputs::Swings> PriceOverlayInputs::swings()
{
    if (!m_payload)
        return std::make_shared<const Swings>();
    return m_cache.cachedIndicator<Swings>(u"swing"_s, [this] {
        return findRecentSwings(listOf(m_candles.high), listOf(m_candles.low));
    });
}

template<class T>
std::shared_ptr<const T> PriceOverlayInputs::overlay(
    const QString &key, std::shared_ptr<const T> (OverlayRefresh::*compute)(const CandleColumns &))
{
    // Under the key the cached overlay functions use, so every reader of the cache sees one value.
    return m_cache.cachedIndicator<T>(key, [&] { return (m_refresh.*compute)(*m_columns); });
}

PriceOverlaySeries PriceOverlayInputs::overlays(const QSet<QString> &enabled)
{
    PriceOverlaySeries o;
    if (!m_payload)
        return o;
    const auto on = [&](const char *id) { return enabled.contains(QString::fromLatin1(id)); };
    if (on("ma")) {
        const auto ma = overlay<IndicatorRibbon>(u"ma"_s, &OverlayRefresh::maRibbon);
        for (std::size_t i = 0; i < 3; ++i)
            o.ma[i] = partOf(ma, (*ma)[i]);
    }
    if (on("ema")) {
        const auto ema = overlay<IndicatorRibbon>(u"ema"_s, &OverlayRefresh::emaRibbon);
        for (std::size_t i = 0; i < 3; ++i)
            o.ema[i] = partOf(ema, (*ema)[i]);
    }
    if (on("bbi")) {
        const auto bbi = overlay<IndicatorLine>(u"bbi"_s, &OverlayRefresh::bbi);
        o.bbi = SeriesBuffer(bbi);
    }
    if (on("boll")) {
        const auto boll = overlay<BollingerSeries>(u"boll"_s, &OverlayRefresh::bollinger);
        o.boll = {partOf(boll, boll->upper), partOf(boll, boll->middle), partOf(boll, boll->lower)};
    }
    if (on("dc")) {
        const auto dc = overlay<DonchianSeries>(u"dc"_s, &OverlayRefresh::donchian);
        o.dc = {partOf(dc, dc->upper), partOf(dc, dc->middle), partOf(dc, dc->lower)};
    }
    if (on("kc")) {
        const auto kc = overlay<KeltnerSeries>(u"kc"_s, &OverlayRefresh::keltner);
        o.kc = {partOf(kc, kc->upper), partOf(kc, kc->middle), partOf(kc, kc->lower)};
    }
    if (on("ichimoku")) {
        const auto ich = overlay<IchimokuSeries>(u"ichimoku"_s, &OverlayRefresh::ichimoku);
        o.ichimoku = {partOf(ich, ich->tenkan), partOf(ich, ich->kijun), partOf(ich, ich->spanA),
                      partOf(ich, ich->spanB), partOf(ich, ich->chikou)};
    }
    if (on("sar")) {
        const auto sar = overlay<ParabolicSarSeries>(u"sar"_s, &OverlayRefresh::parabolicSar);
        o.sar = partOf(sar, sar->values);
        // The trend as 1 (up), 0 (down) or NaN, once per result.
        o.sarRising = m_cache.cachedIndicator<std::vector<double>>(u"sar-rising"_s, [&sar] {
            std::vector<double> rising(sar->uptrend.size(), std::numeric_limits<double>::quiet_NaN());
            for (std::size_t i = 0; i < rising.size(); ++i) {
                if (sar->uptrend[i])
                    rising[i] = *sar->uptrend[i] ? 1.0 : 0.0;
            }
            return rising;
        });
    }
    if (on("td")) {
        const auto td = overlay<TdSetupCounts>(u"td"_s, &OverlayRefresh::tdSetup);
        o.tdDown = std::shared_ptr<const std::vector<int>>(td, &td->buyCounts);
        o.tdUp = std::shared_ptr<const std::vector<int>>(td, &td->sellCounts);
    }
    return o;
}

} // namespace vantorel
