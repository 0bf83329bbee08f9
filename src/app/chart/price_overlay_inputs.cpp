/*
 * Holds the indicator results for one candle payload and hands them out as buffers that share
 * storage with those results. Binding a new payload empties the cache, tells the overlay refresh
 * how many leading rows are unchanged, and puts the candle columns back in the cache. After that,
 * overlays, zones and swings go through the cache, so a repeated request reuses the first result.
 * A second set of inputs can be bound and filled on a worker thread, then swapped with the shown
 * set if it holds the payload now on screen.
 */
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
    // The part has to be a member of whole: only its address is passed, and whole goes along as
    // the owner of that memory.
    return SeriesBuffer(whole, &part);
}

} // namespace

void PriceOverlayInputs::bind(const CandlePayload &payload, const std::shared_ptr<const ChartCandles> &candles)
{
    // Binding the same payload again keeps the cache. The second test is for the first bind: a
    // null payload equals the default member although no columns have been set yet.
    if (payload == m_payload && m_candles.close)
        return;
    // The old columns are moved out but stay alive in this local, because the new candles are
    // compared with them below.
    const std::shared_ptr<const CandleColumns> previous = std::move(m_columns);
    m_payload = payload;
    m_cache.clear();
    m_cache.bindSource(payload.get());
    // A live refresh changes only the newest candles: the overlays carry on from the first
    // changed one.
    const std::size_t kept = candles->keptRowsOf(previous);
    // This has to come before any overlay is computed for the new rows. With kept = 98, rows 0 to
    // 97 are unchanged, so an ATR mark at candle 97 survives the test below and one at 98 is
    // dropped.
    m_refresh.nextList(kept);
    // The ATR at a candle depends on the candles up to it only.
    if (m_atrMark && std::size_t(m_atrMark->first) >= kept)
        m_atrMark.reset();
    m_columns = candles->sharedColumns();
    // Comes after the clear and after m_columns is set: the clear removed the old entry, and the
    // new one is read from that member.
    seedColumns();
    const auto &columns = m_columns;
    m_candles = CandleInputs{partOf(columns, columns->open), partOf(columns, columns->high), partOf(columns, columns->low),
                             partOf(columns, columns->close), partOf(columns, columns->volume)};
}

// Does nothing before the first bind. Whoever empties the cache between two binds has to call it
// again.
void PriceOverlayInputs::seedColumns()
{
    // Stored under the key the indicators read their input columns from, so none reads rows.
    if (m_columns)
        m_cache.cachedIndicator<CandleColumns>(u"candle-columns"_s, [this] { return m_columns; });
}

// Walks the ATR in two stages, up to the mark and then on to the last candle, and stores only the
// first stage. With 100 candles the mark lands on 91. If one candle is added and row 91 is
// unchanged, the next call starts at 91, moves the mark to 92 and walks to 100, instead of
// starting at candle 0. Needs at least one candle.
double PriceOverlayInputs::newestAtr()
{
    const CandleColumns &c = *m_columns;
    const auto last = qsizetype(c.size()) - 1;
    qsizetype from = 0;
    // Candle 0 has no previous close, so its range is just high minus low.
    double atr = c.high[0] - c.low[0];
    if (m_atrMark && m_atrMark->first <= last)
        std::tie(from, atr) = *m_atrMark;
    // A mark eight candles before the end, where the next refresh resumes.
    const qsizetype mark = std::max<qsizetype>(0, last - kAtrMarkLag);
    // With nine candles or fewer the mark is 0, so nothing is stored and the walk starts at candle
    // 0 each time.
    if (mark > from) {
        atr = wilderAtrFrom(c.high, c.low, c.close, from, atr, mark);
        from = mark;
        m_atrMark = std::make_pair(mark, atr);
    }
    return wilderAtrFrom(c.high, c.low, c.close, from, atr, last);
}

std::shared_ptr<const QList<SupportResistanceZone>> PriceOverlayInputs::zones()
{
    // Before the first payload there are no columns to read. The caller still gets a list it can
    // dereference.
    if (!m_payload)
        return std::make_shared<const QList<SupportResistanceZone>>();
    return m_cache.cachedIndicator<QList<SupportResistanceZone>>(u"sr"_s, [this] {
        const CandleColumns &c = *m_columns;
        // newestAtr reads candle 0, so an empty list has to stop here.
        if (c.size() == 0)
            return QList<SupportResistanceZone>();
        return computeSupportResistanceZones(c.high, c.low, c.close, newestAtr());
    });
}

std::shared_ptr<const PriceOverlayInputs::Swings> PriceOverlayInputs::swings()
{
    if (!m_payload)
        return std::make_shared<const Swings>();
    return m_cache.cachedIndicator<Swings>(u"swing"_s, [this] { return findRecentSwings(m_columns->high, m_columns->low); });
}

template<class T>
std::shared_ptr<const T> PriceOverlayInputs::overlay(
    const QString &key, std::shared_ptr<const T> (OverlayRefresh::*compute)(const CandleColumns &))
{
    // Under the key the cached overlay functions use, so every reader of the cache sees one value.
    return m_cache.cachedIndicator<T>(key, [&] { return (m_refresh.*compute)(*m_columns); });
}

// Fields of indicators that are not enabled stay empty, as does the whole series without a
// payload.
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
                // The first test asks whether the trend is known at this candle, the dereference
                // which way it goes. A known downtrend gives 0, not NaN.
                if (sar->uptrend[i])
                    rising[i] = *sar->uptrend[i] ? 1.0 : 0.0;
            }
            return rising;
        });
    }
    if (on("td")) {
        const auto td = overlay<TdSetupCounts>(u"td"_s, &OverlayRefresh::tdSetup);
        // These pointers point at one list but own the whole TD result, so it outlives a clear of
        // the cache for as long as a reader holds either.
        o.tdDown = std::shared_ptr<const std::vector<int>>(td, &td->buyCounts);
        o.tdUp = std::shared_ptr<const std::vector<int>>(td, &td->sellCounts);
    }
    return o;
}

// The members belong together: the mark, the refresh state and the cached results are valid only
// for the columns they came from, so a new member that depends on the rows has to be swapped here
// too.
void PriceOverlayInputs::swap(PriceOverlayInputs &other) noexcept
{
    std::swap(m_cache, other.m_cache);
    std::swap(m_atrMark, other.m_atrMark);
    std::swap(m_refresh, other.m_refresh);
    std::swap(m_payload, other.m_payload);
    std::swap(m_columns, other.m_columns);
    std::swap(m_candles, other.m_candles);
}

void PriceOverlayInputs::computeFor(const QSet<QString> &enabled)
{
    // The returned series is not needed here; the call is made to fill the cache.
    overlays(enabled);
    if (enabled.contains(u"sr"_s))
        zones();
    if (enabled.contains(u"swing"_s))
        swings();
}

LiveOverlayPreparation::LiveOverlayPreparation(PriceOverlayInputs &shown) : m_shown(shown) {}

LiveOverlayPreparation::Work LiveOverlayPreparation::begin(const QSet<QString> &enabled)
{
    if (m_out)
        return {};
    // Only one piece of work is out at a time, because the worker changes the spare without a
    // lock. The flag stays set until end is called, also for a refresh that was dropped.
    m_out = true;
    m_begun = m_generation;
    // The set is copied and the spare shared, so the work refers to nothing in this object while
    // it runs on the other thread.
    return [spare = m_spare, enabled](const CandlePayload &payload, const std::shared_ptr<const ChartCandles> &candles) {
        spare->bind(payload, candles);
        spare->computeFor(enabled);
    };
}

// Call it only once the work has finished, since the spare is read and swapped here without a
// lock.
bool LiveOverlayPreparation::end(const CandlePayload &shown)
{
    if (!m_out)
        return false;
    m_out = false;
    // The flag is already cleared at this point, so a refused result does not block the next
    // begin.
    if (m_begun != m_generation || !shown || m_spare->payload() != shown)
        return false;
    // The spare now holds the rows shown until now, and its next bind compares the new candles
    // with those.
    m_shown.swap(*m_spare);
    return true;
}

} // namespace vantorel
