/*
 * Serves an analysis of how a coin's price and open interest move together, computed from closed
 * candles of the market. A request is authenticated and checked, then its window is turned into
 * bars, and each bar is compared with the one before it to give a row with an action. A request
 * with before_time_ms stops there; otherwise the newest row is extended with a score, insights and
 * past outcomes, and the account's coins are ranked. PriceOiState can override parts of the
 * answer, and the one state kept between requests here is the cache of outcome bars.
 */
#include "backend/price_oi_routes.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QHash>
#include <QJsonArray>
#include <QTimeZone>
#include <QUrlQuery>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/local_day.h"
#include "backend/symbol_forms.h"
#include "exchange/exchange_answers.h"
#include "exchange/kline_interval.h"
#include "exchange/page_window.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"
#include "market/market_derivatives.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"
#include "storage/coin_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// A qint64, so that products with minutes and hours are computed in 64 bits.
constexpr qint64 kMinuteMs = 60000;
constexpr double kNeutralMove = 0.05; // percent
constexpr int kOutcomeDays = 14;
const QStringList kTimeframes{u"5m"_s, u"15m"_s, u"1h"_s, u"4h"_s};
const QList<int> kWindows{6, 24, 168};
const QList<int> kHorizons{15, 60, 240};
// The actions reported by outcomesOf, in this order; NEUTRAL is left out because it has no
// direction to win or lose by.
const QStringList kActions{u"NEW_LONGS"_s, u"NEW_SHORTS"_s, u"SHORT_COVERING"_s, u"LONG_LIQUIDATION"_s};

// One closed candle with what the analysis needs of it.
struct Bar
{
    qint64 openMs = 0;
    double close = 0;
    double openInterest = 0;
    // Volumes stay in the market's raw units: cvdOf looks at nothing but the sign of their
    // difference, so scaling would change nothing.
    double volume = 0;
    double takerBuy = 0;
};

// Closed candles opening in [fromMs, toMs), oldest first; none before the listing.
QList<Bar> barsBetween(SymbolMarket &coin, qint64 stepMs, qint64 fromMs, qint64 toMs, qint64 nowMs)
{
    QList<Bar> bars;
    const int decimals = coin.spec().priceDecimals;
    // Starts at the first whole candle: with 5-minute steps and a listing at 10:02 the first bar
    // opens at 10:05. The steps stay aligned only because the start is.
    for (qint64 open = alignUp(std::max(fromMs, coin.listedAtMs()), stepMs); open < toMs; open += stepMs) {
        // The candle still running is left out, and as later ones close later still, the loop can
        // end here.
        if (open + stepMs > nowMs)
            break;
        const std::optional<MarketCandle> candle = coin.candle(open, stepMs, nowMs);
        // A missing candle leaves no placeholder, so callers that step by index count the bars
        // present, not elapsed time.
        if (!candle)
            continue;
        // Open interest is read at the candle's last millisecond, the moment its close stands for,
        // so both changes cover the same span.
        bars.append({open, unitsText(candle->close, decimals).toDouble(), openInterestAt(coin, open + stepMs - 1),
                     double(candle->volume), double(candle->takerBuyVolume)});
    }
    return bars;
}

double percentChange(double from, double to)
{
    // A zero base gives 0 instead of a division by zero, which actionOf then treats as no move.
    return from == 0 ? 0 : (to - from) / from * 100;
}

double rounded(double value, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

// Price picks the side and open interest tells whether positions were opened or closed: +0.30 with
// -0.20 is SHORT_COVERING. If either move is under 0.05 percent the result is NEUTRAL; exactly
// 0.05 still counts as a move.
QString actionOf(double price, double oi)
{
    if (std::abs(price) < kNeutralMove || std::abs(oi) < kNeutralMove)
        return u"NEUTRAL"_s;
    if (price > 0)
        return oi > 0 ? u"NEW_LONGS"_s : u"SHORT_COVERING"_s;
    return oi > 0 ? u"NEW_SHORTS"_s : u"LONG_LIQUIDATION"_s;
}

QString regimeOf(const QString &action)
{
    if (action == u"NEW_LONGS")
        return u"HEALTHY_BULLISH_TREND"_s;
    if (action == u"NEW_SHORTS")
        return u"BEARISH_CONTINUATION"_s;
    if (action == u"SHORT_COVERING")
        return u"SHORT_SQUEEZE_WATCH"_s;
    if (action == u"LONG_LIQUIDATION")
        return u"LIQUIDATION_REBOUND_WATCH"_s;
    return u"NEUTRAL"_s;
}

// The sign follows the price, not the open interest, which is why SHORT_COVERING is positive and
// LONG_LIQUIDATION negative. Text other than the five actions would come out as -1.
int actionSign(const QString &action)
{
    return action == u"NEW_LONGS" || action == u"SHORT_COVERING" ? 1 : action == u"NEUTRAL" ? 0 : -1;
}

QString directionOf(double change)
{
    return change > 0 ? u"UP"_s : change < 0 ? u"DOWN"_s : u"FLAT"_s;
}

// Buyers against sellers among the takers of the candle.
QString cvdOf(const Bar &bar)
{
    // Sellers are the volume minus the buyers, so buyers less sellers is 2 * buy - volume: 60
    // bought of 100 gives +20. An even split or an empty candle gives 0 and so NEUTRAL.
    const double delta = 2 * bar.takerBuy - bar.volume;
    return delta > 0 ? u"BULLISH"_s : delta < 0 ? u"BEARISH"_s : u"NEUTRAL"_s;
}

// Row i of bars (i >= 1) against the row before it.
QJsonObject rowOf(const QList<Bar> &bars, qsizetype i, const QTimeZone &zone, const QString &previousAction)
{
    const Bar &bar = bars[i];
    const double price = percentChange(bars[i - 1].close, bar.close);
    const double oi = percentChange(bars[i - 1].openInterest, bar.openInterest);
    // The action is judged on the unrounded changes; the rounding below is for the answer alone.
    // An empty previousAction means there is no row to compare with, so regime_changed is then
    // false.
    const QString action = actionOf(price, oi);
    const QString cvd = cvdOf(bar);
    // Confirmation asks for takers and price on the same side within this one candle; an unchanged
    // price confirms nothing.
    const bool confirmed = (cvd == u"BULLISH" && price > 0) || (cvd == u"BEARISH" && price < 0);
    return {{u"timestamp_ms"_s, double(bar.openMs)},
            {u"timestamp"_s, QDateTime::fromMSecsSinceEpoch(bar.openMs, zone).toString(u"yyyy-MM-dd HH:mm:ss"_s)},
            {u"price_change_pct"_s, rounded(price, 4)},
            {u"oi_change_pct"_s, rounded(oi, 4)},
            {u"market_action"_s, action},
            {u"regime_changed"_s, !previousAction.isEmpty() && previousAction != action},
            {u"cvd_direction"_s, cvd},
            {u"cvd_confirmed"_s, confirmed}};
}

// The composite score: its sign is that of the change over the last 12 candles.
struct Composite
{
    double action = 0, cvd = 0, funding = 0;
    // The parts reach at most 85 + 10 in size, so the clamp guards the range should their weights
    // be raised.
    double total() const { return std::clamp(action + cvd + funding, -100.0, 100.0); }
};

Composite compositeOf(const QList<Bar> &bars, bool cvdConfirmed, double fundingPct)
{
    Composite c;
    // A change over 12 candles needs 13 closes. With fewer, the three parts stay 0 and the score
    // reads as neutral.
    if (bars.size() < 13)
        return c;
    const double change12 = percentChange(bars[bars.size() - 13].close, bars.last().close);
    // Each percent is worth 25 points, capped at 85 from 3.4 percent on. A 2 percent rise gives
    // 50; with a confirmed candle and funding at 0.05 percent the total is 50 + 10 - 5 = 55.
    c.action = std::clamp(change12 * 25, -85.0, 85.0);
    const double sign = c.action > 0 ? 1 : c.action < 0 ? -1 : 0;
    // The confirmation concerns the latest candle, but its 10 points go to the side of the
    // 12-candle change, so they strengthen the score and cannot turn it.
    if (cvdConfirmed)
        c.cvd = 10 * sign;
    // Crowding on the same side takes a little off, never enough to turn the sign.
    if (std::abs(c.action) > 10 && fundingPct * sign > 0.03)
        c.funding = -5 * sign;
    return c;
}

QString biasOf(double score)
{
    // Both bounds belong to the directional side: exactly 10 is BULLISH and exactly -10 is
    // BEARISH.
    return score >= 10 ? u"BULLISH"_s : score <= -10 ? u"BEARISH"_s : u"NEUTRAL"_s;
}

QString fundingRiskOf(double pct)
{
    return pct > 0.03 ? u"CROWDED_LONG"_s : pct < -0.03 ? u"CROWDED_SHORT"_s : u"NORMAL"_s;
}

// 14 days of candles of one symbol and timeframe, kept while no newer candle closed.
class OutcomeBars
{
public:
    // The key must name both symbol and timeframe, because an entry is checked against newestOpen
    // alone. A newer candle replaces the entry under its key, so old histories do not pile up.
    QList<Bar> of(SymbolMarket &coin, const QString &key, qint64 stepMs, qint64 newestOpen, qint64 nowMs)
    {
        // Held while the bars are built too, so two requests for the same history do not both
        // compute it; requests for other keys wait meanwhile.
        std::lock_guard lock(m_mutex);
        auto it = m_bars.find(key);
        if (it != m_bars.end() && it->first == newestOpen)
            return it->second;
        // The range includes both ends, so 5-minute candles give up to 14 * 288 + 1 = 4033 bars.
        const qint64 from = newestOpen - qint64(kOutcomeDays) * 24 * 60 * kMinuteMs;
        QList<Bar> bars = barsBetween(coin, stepMs, from, newestOpen + stepMs, nowMs);
        m_bars.insert(key, {newestOpen, bars});
        return bars;
    }

private:
    std::mutex m_mutex;
    QHash<QString, std::pair<qint64, QList<Bar>>> m_bars;
};

QJsonArray horizonsOf(const QList<Bar> &bars, const QList<qsizetype> &at, int sign, qint64 stepMs)
{
    QJsonArray horizons;
    for (const int minutes : kHorizons) {
        // The horizon is rounded up to whole candles: 15 minutes is 3 candles of 5 minutes, but 1
        // candle of an hour or of four hours, so on long timeframes several horizons measure the
        // same move.
        const qsizetype ahead = std::max<qsizetype>(1, qsizetype(std::ceil(minutes * kMinuteMs / double(stepMs))));
        int samples = 0, wins = 0;
        double sum = 0, favourable = 0, adverse = 0;
        for (const qsizetype i : at) {
            // An event too close to the end has no outcome yet and is left out of the sample
            // instead of counting as a loss.
            if (i + ahead >= bars.size())
                continue;
            // The sign turns the move into a gain for the action's side: after NEW_SHORTS a fall
            // from 100 to 98 counts as +2.
            const double move = percentChange(bars[i].close, bars[i + ahead].close) * (sign == 0 ? 1 : sign);
            ++samples;
            wins += move > 0;
            sum += move;
            favourable += std::max(0.0, move);
            adverse += std::max(0.0, -move);
        }
        QJsonObject horizon{{u"horizon_minutes"_s, minutes}, {u"sample_count"_s, samples}};
        // Without samples the averages would divide by zero, so these keys are left out and
        // sample_count 0 tells the reader why.
        if (samples > 0) {
            horizon.insert(u"win_rate_pct"_s, rounded(100.0 * wins / samples, 2));
            horizon.insert(u"average_return_pct"_s, rounded(sum / samples, 3));
            // Both averages divide by the whole sample, not by the winners or losers: moves of +2,
            // -1 and +0.5 give 0.833 favourable and 0.333 adverse, whose difference is the average
            // return of 0.5.
            horizon.insert(u"average_favorable_pct"_s, rounded(favourable / samples, 3));
            horizon.insert(u"average_adverse_pct"_s, rounded(adverse / samples, 3));
        }
        horizons.append(horizon);
    }
    return horizons;
}

QJsonObject outcomesOf(const QList<Bar> &bars, qint64 stepMs, const QString &current, const PriceOiState &state)
{
    // Collects the bar indexes by action, using the same unrounded comparison as rowOf, so history
    // and rows classify a candle alike. The loop starts at 1 because the first bar has no
    // predecessor.
    QHash<QString, QList<qsizetype>> at;
    for (qsizetype i = 1; i < bars.size(); ++i) {
        const double price = percentChange(bars[i - 1].close, bars[i].close);
        const double oi = percentChange(bars[i - 1].openInterest, bars[i].openInterest);
        at[actionOf(price, oi)].append(i);
    }
    // A form set in the state replaces the computed outcomes: its text becomes the status, and the
    // horizons carry no samples and null figures.
    if (!state.outcomesForm.isEmpty()) {
        const bool neutral = state.outcomesForm == u"NEUTRAL";
        // The single form: the most recent directional action stands in for a neutral one.
        const QString action = neutral ? u"NEUTRAL"_s : current;
        QJsonArray horizons;
        for (const int minutes : kHorizons)
            horizons.append(QJsonObject{{u"horizon_minutes"_s, minutes}, {u"sample_count"_s, 0}, {u"win_rate_pct"_s, QJsonValue()},
                                        {u"average_return_pct"_s, QJsonValue()}});
        return {{u"market_action"_s, action},
                {u"status"_s, state.outcomesForm},
                {u"uses_recent_directional_event"_s, false},
                {u"horizons"_s, horizons}};
    }
    QJsonArray byAction;
    // An action that did not occur gets an empty index list from value(), so it is still reported,
    // with zero samples.
    for (const QString &action : kActions)
        byAction.append(QJsonObject{{u"market_action"_s, action},
                                    {u"horizons"_s, horizonsOf(bars, at.value(action), actionSign(action), stepMs)}});
    return {{u"by_action"_s, byAction}, {u"current_market_action"_s, current}, {u"lookback_days"_s, kOutcomeDays}};
}

QJsonObject insightsOf(const QJsonArray &rows, const QString &timeframe, const QHash<QString, double> &changes)
{
    // OI anomaly: the latest change against the mean absolute change of the window.
    QList<double> oi;
    for (const QJsonValue &row : rows)
        oi.append(row[u"oi_change_pct"_s].toDouble());
    QJsonObject anomaly{{u"sample_count"_s, int(oi.size())}};
    // Below 12 samples the anomaly holds the sample count alone, with no multiple, score or level.
    if (oi.size() >= 12) {
        double mean = 0;
        for (const double v : oi)
            mean += std::abs(v);
        mean /= double(oi.size());
        // The latest change is part of its own baseline. Eleven changes of 0.1 and a last one of
        // 0.7 give a mean of 0.15, a multiple of 4.667 and a z of about 3.32, which is EXTREME.
        double variance = 0;
        for (const double v : oi)
            variance += std::pow(std::abs(v) - mean, 2);
        const double sd = std::sqrt(variance / double(oi.size()));
        // A window without movement has a mean of 0, and one of equal sizes has no spread; both
        // guards then give 0 instead of dividing by zero.
        const double multiple = mean > 0 ? std::abs(oi.last()) / mean : 0;
        const double z = sd > 0 ? (std::abs(oi.last()) - mean) / sd : 0;
        anomaly.insert(u"multiple"_s, rounded(multiple, 3));
        anomaly.insert(u"z_score"_s, rounded(z, 3));
        anomaly.insert(u"level"_s, z >= 3 ? u"EXTREME"_s : z >= 2 ? u"HIGH"_s : z >= 1 ? u"ELEVATED"_s : u"NORMAL"_s);
    }
    // Persistence: how long the latest action held, and how often the action changed lately.
    QString latest = rows.isEmpty() ? u"NEUTRAL"_s : rows.last()[u"market_action"_s].toString();
    int candles = 0;
    // Counts back from the newest row, that row included, until the action differs; no rows give
    // 0.
    for (qsizetype i = rows.size() - 1; i >= 0 && rows[i][u"market_action"_s].toString() == latest; --i)
        ++candles;
    int changesRecent = 0;
    // Looks at no more than the last 12 transitions, and starting at 1 keeps i - 1 valid in a
    // short window. Five changes or more make the quality NOISY below.
    for (qsizetype i = std::max<qsizetype>(1, rows.size() - 12); i < rows.size(); ++i)
        changesRecent += rows[i][u"market_action"_s] != rows[i - 1][u"market_action"_s];
    // Alignment: the sign of each timeframe's 12-candle change.
    QJsonArray frames;
    int up = 0, down = 0;
    for (const QString &tf : kTimeframes) {
        // A timeframe missing from changes reads as 0 and so counts as NEUTRAL, which lowers the
        // alignment but leaves the total at four.
        const double change = changes.value(tf);
        const QString bias = change > 0.2 ? u"BULLISH"_s : change < -0.2 ? u"BEARISH"_s : u"NEUTRAL"_s;
        up += bias == u"BULLISH";
        down += bias == u"BEARISH";
        frames.append(QJsonObject{{u"timeframe"_s, tf}, {u"bias"_s, bias}});
    }
    // Three timeframes up and one down give BULLISH with PARTIAL; two against two give MIXED for
    // both bias and status.
    const int aligned = std::max(up, down);
    const QString bias = up > down ? u"BULLISH"_s : down > up ? u"BEARISH"_s : u"MIXED"_s;
    const QString status = aligned == kTimeframes.size() ? u"ALIGNED"_s : aligned >= 3 ? u"PARTIAL"_s : u"MIXED"_s;
    const int sign = actionSign(latest);
    const QString ownBias = sign > 0 ? u"BULLISH"_s : sign < 0 ? u"BEARISH"_s : u"NEUTRAL"_s;
    // Compares the latest row's side with the majority of the timeframes. A MIXED majority equals
    // neither side, so it cannot agree. The two confluence blocks below take their states and
    // fixed figures from this result, the sign and the bias; no indicator is computed for them.
    const bool agrees = sign != 0 && ownBias == bias;
    return {{u"oi_anomaly"_s, anomaly},
            {u"persistence"_s, QJsonObject{{u"quality"_s, changesRecent > 4 ? u"NOISY"_s : u"STABLE"_s},
                                           {u"market_action"_s, latest},
                                           {u"candles"_s, candles},
                                           {u"recent_changes"_s, changesRecent}}},
            {u"timeframe_alignment"_s, QJsonObject{{u"bias"_s, bias},
                                                   {u"status"_s, status},
                                                   {u"aligned_count"_s, aligned},
                                                   {u"total"_s, int(kTimeframes.size())},
                                                   {u"timeframes"_s, frames}}},
            {u"macd_confluence"_s, QJsonObject{{u"status"_s, sign == 0 ? u"NEUTRAL"_s : agrees ? u"CONFIRMED"_s : u"WATCH"_s},
                                               {u"matching_profiles"_s, agrees ? 2 : sign == 0 ? 0 : 1},
                                               {u"confirmation_required"_s, 2},
                                               {u"preset_name"_s, u"balanced"_s},
                                               {u"opposing_profiles"_s, agrees ? 0 : 1}}},
            {u"scanner_confluence"_s, QJsonObject{{u"status"_s, sign == 0 ? u"NEUTRAL"_s : agrees ? u"ALIGNED"_s : u"CONFLICT"_s},
                                                  {u"bias"_s, ownBias},
                                                  {u"preset_name"_s, u"balanced"_s},
                                                  {u"confidence_score"_s, agrees ? 72.5 : 41.0},
                                                  {u"technical_status"_s, agrees ? u"CONFIRMED"_s : u"WATCH"_s},
                                                  {u"technical_direction"_s, bias},
                                                  {u"kdj_tag"_s, sign > 0 ? u"GOLDEN_CROSS"_s : sign < 0 ? u"DEATH_CROSS"_s : u"NEUTRAL"_s},
                                                  {u"bbi_tag"_s, sign > 0 ? u"ABOVE_BBI"_s : sign < 0 ? u"BELOW_BBI"_s : u"NEUTRAL"_s}}},
            {u"timeframe"_s, timeframe}};
}

// Keeps the order of the stored coins, since the first pair becomes the default symbol. Entries
// that reduce to the same base are listed once, and a list that could not be read counts as empty.
QStringList coinPairs(const CoinTable &coins, const QString &email)
{
    QStringList pairs;
    for (const CoinRecord &coin : coins.list(email).value_or(std::vector<CoinRecord>())) {
        const QString pair = coinBaseSymbol(coin.symbol) + u"USDT"_s;
        if (!pairs.contains(pair))
            pairs.append(pair);
    }
    return pairs;
}

// Empty text, stray characters and values beyond 64 bits give no value, so a missing number and a
// malformed one look the same to the caller.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The latest closed candle of one coin for the Summary, read over the last 12 candles: the
// action by the signs of the price and OI changes since then, the score signed by the price's.
std::optional<QJsonObject> rankingOf(SymbolMarket &coin, const QString &pair, qint64 stepMs, qint64 nowMs)
{
    // The newest closed candle: at 10:07 with 5-minute steps the running one opened at 10:05, so
    // this is 10:00.
    const qint64 newest = alignDown(nowMs, stepMs) - stepMs;
    const QList<Bar> bars = barsBetween(coin, stepMs, newest - 13 * stepMs, newest + stepMs, nowMs);
    // Up to 14 bars were asked for and 13 are enough; a coin listed too recently is left out of
    // the ranking instead of being scored on less.
    if (bars.size() < 13)
        return std::nullopt;
    const Bar &from = bars[bars.size() - 13];
    const double price = percentChange(from.close, bars.last().close);
    const double oi = percentChange(from.openInterest, bars.last().openInterest);
    // Built for its cvd_confirmed alone, so the zone and the empty previous action have no effect
    // on the entry.
    const QJsonObject row = rowOf(bars, bars.size() - 1, QTimeZone::utc(), QString());
    const double funding = fundingRateAt(coin, nowMs) * 100;
    const double score = compositeOf(bars, row[u"cvd_confirmed"_s].toBool(), funding).total();
    return QJsonObject{{u"symbol"_s, pair},
                       {u"market_action"_s, actionOf(price, oi)},
                       {u"price_change_pct"_s, rounded(price, 4)},
                       {u"oi_change_pct"_s, rounded(oi, 4)},
                       {u"composite_score"_s, rounded(score, 1)}};
}
} // namespace

void registerPriceOiRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                           std::shared_ptr<const PriceOiState> state)
{
    // The handler refers to the session table and the market, which must therefore outlive the
    // route; the state and the cache are kept alive by their shared pointers.
    const SessionTable &sessions = context.sessions;
    const CoinTable coins(context.database);
    // One cache serves the requests of this route. It is held by pointer because its mutex makes
    // it impossible to copy, while the handler stays copyable.
    auto outcomeBars = std::make_shared<OutcomeBars>();
    routes.add("GET", u"/dashboard/price-oi-analysis"_s, [&sessions, coins, &market, state, outcomeBars](
                                                            const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        const QUrlQuery &query = request.query;
        const std::optional<qint64> window = wholeNumber(query.queryItemValue(u"window_hours"_s));
        if (!window || !kWindows.contains(int(*window)))
            return HttpResponse::detail(422, u"window_hours must be 6, 24 or 168"_s);
        QString timeframe = query.queryItemValue(u"timeframe"_s).trimmed();
        if (timeframe.isEmpty())
            timeframe = u"5m"_s;
        if (!kTimeframes.contains(timeframe))
            return HttpResponse::detail(422, u"timeframe must be one of 5m, 15m, 1h, 4h"_s);
        const QStringList pairs = coinPairs(coins, session->email);
        const QString asked = query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded).trimmed();
        // Without a symbol the account's first coin is analysed, or BTCUSDT when it has none.
        const QString symbol = asked.isEmpty() ? pairs.value(0, u"BTCUSDT"_s) : exchangeSymbolOf(asked);
        SymbolMarket *coin = market.futures(symbol);
        const qint64 now = market.nowMs();
        if (!coin || coin->listedAtMs() > now)
            return HttpResponse::detail(422, u"unknown symbol "_s + asked);
        std::optional<qint64> before;
        // Presence is tested first, so that a missing parameter means the newest page while an
        // unreadable one is refused.
        if (query.hasQueryItem(u"before_time_ms"_s)) {
            before = wholeNumber(query.queryItemValue(u"before_time_ms"_s));
            if (!before)
                return HttpResponse::detail(422, u"before_time_ms must be whole epoch milliseconds"_s);
        }
        const QTimeZone zone = zoneOrUtc(query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded));
        const qint64 step = klineIntervalMinutes(timeframe) * kMinuteMs;
        const qint64 newestOpen = alignDown(now, step) - step;
        // The window's rows end at the newest closed candle, or strictly before before_time_ms.
        const qint64 end = before ? std::min(alignUp(*before, step), newestOpen + step) : newestOpen + step;
        // Six hours of 5-minute candles make 72 rows. A window need not be a whole number of
        // candles: six hours at 4h, ending at 12:00 UTC, leave the bars of 04:00 and 08:00 and so
        // a single row.
        const qint64 start = end - *window * 60 * kMinuteMs;
        // One candle more in front, for the first row's changes.
        const QList<Bar> bars = barsBetween(*coin, step, start - step, end, now);
        QJsonArray rows;
        // Starts empty, so the first row of a page does not report a changed regime, whatever came
        // before the page.
        QString previous;
        for (qsizetype i = 1; i < bars.size(); ++i) {
            QJsonObject row = rowOf(bars, i, zone, previous);
            previous = row[u"market_action"_s].toString();
            rows.append(row);
        }
        // The first bar is the extra one in front, so if a candle before it would open ahead of
        // the listing, nothing older is left to load. A value in the state takes precedence over
        // this.
        const bool atListing = bars.isEmpty() || bars.first().openMs - step < coin->listedAtMs();
        const bool hasMore = state->hasMoreHistory.value_or(!atListing);

        QJsonObject answer{{u"symbol"_s, symbol},
                           {u"timeframe"_s, timeframe},
                           {u"window_hours"_s, int(*window)},
                           {u"available_symbols"_s, QJsonArray::fromStringList(pairs)},
                           {u"available_timeframes"_s, QJsonArray::fromStringList(kTimeframes)},
                           {u"has_more_history"_s, hasMore},
                           {u"data"_s, rows},
                           {u"last_updated"_s,
                            QDateTime::fromMSecsSinceEpoch(now, zone).toString(u"yyyy-MM-dd HH:mm:ss"_s)}};
        if (before) {
            // An older page carries its rows only.
            return HttpResponse::json(200, answer);
        }

        QJsonObject health{{u"status"_s, state->stale ? u"STALE"_s : u"CURRENT"_s}};
        // Staleness is reported and not simulated in the data: the rows still end at the newest
        // candle, while the reported time lies six candles before it.
        if (state->stale)
            health.insert(u"last_successfully_synchronized"_s,
                          QDateTime::fromMSecsSinceEpoch(newestOpen - 6 * step, zone).toString(u"yyyy-MM-dd HH:mm:ss"_s));
        if (!state->historicalRepair.isEmpty())
            health.insert(u"historical_repair"_s, state->historicalRepair);
        answer.insert(u"collection_health"_s, health);

        // The 12-candle change of each timeframe, for the alignment.
        QHash<QString, double> changes;
        for (const QString &tf : kTimeframes) {
            const qint64 tfStep = klineIntervalMinutes(tf) * kMinuteMs;
            const qint64 tfNewest = alignDown(now, tfStep) - tfStep;
            // Asks for 13 bars, so the change spans one hour at 5m and two days at 4h. A younger
            // coin is measured over the bars it has, as long as there are two.
            const QList<Bar> tfBars = barsBetween(*coin, tfStep, tfNewest - 12 * tfStep, tfNewest + tfStep, now);
            if (tfBars.size() >= 2)
                changes.insert(tf, percentChange(tfBars.first().close, tfBars.last().close));
        }
        if (!rows.isEmpty() && bars.size() >= 2) {
            // A copy, so the fields added below show up in "latest" and not in the last row of
            // "data".
            QJsonObject latest = rows.last().toObject();
            const Bar &last = bars.last();
            const Bar &prior = bars[bars.size() - 2];
            // The rate is a fraction, and times 100 it becomes the percent the thresholds expect:
            // 0.0005 is 0.05. It is read at the candle's close, like the open interest.
            const double funding = fundingRateAt(*coin, last.openMs + step - 1) * 100;
            // The 12-candle change needs candles before the window when it is short.
            QList<Bar> recent = bars;
            // Six hours at 1h give 7 bars, too few for the score. The replacement ends at the same
            // newest candle, so it still belongs to the latest row.
            if (recent.size() < 13)
                recent = barsBetween(*coin, step, newestOpen - 13 * step, newestOpen + step, now);
            const Composite composite = compositeOf(recent, latest[u"cvd_confirmed"_s].toBool(), funding);
            const double price = latest[u"price_change_pct"_s].toDouble();
            const double oi = latest[u"oi_change_pct"_s].toDouble();
            latest.insert(u"regime"_s, regimeOf(latest[u"market_action"_s].toString()));
            latest.insert(u"price_direction"_s, directionOf(price));
            latest.insert(u"oi_direction"_s, directionOf(oi));
            // The change of open interest times price: 1 percent more interest at a price 2
            // percent higher is 1.01 * 1.02, or 3.02 percent.
            latest.insert(u"oi_value_change_pct"_s,
                          rounded(percentChange(prior.openInterest * prior.close, last.openInterest * last.close), 4));
            latest.insert(u"funding_rate_pct"_s, rounded(funding, 4));
            latest.insert(u"funding_risk"_s, fundingRiskOf(funding));
            latest.insert(u"composite_score"_s, rounded(composite.total(), 1));
            latest.insert(u"composite_bias"_s, biasOf(composite.total()));
            answer.insert(u"latest"_s, latest);
            QJsonObject insights = insightsOf(rows, timeframe, changes);
            insights.insert(u"confidence_breakdown"_s,
                            QJsonObject{{u"price_oi_action"_s, rounded(composite.action, 1)},
                                        {u"cvd_confirmation"_s, rounded(composite.cvd, 1)},
                                        {u"funding_crowding"_s, rounded(composite.funding, 1)},
                                        {u"total"_s, rounded(composite.total(), 1)}});
            answer.insert(u"insights"_s, insights);
            const QList<Bar> history = outcomeBars->of(*coin, symbol + u'|' + timeframe, step, newestOpen, now);
            answer.insert(u"outcomes"_s, outcomesOf(history, step, latest[u"market_action"_s].toString(), *state));
        }

        QJsonArray bullish, bearish;
        QList<QJsonObject> ranked;
        // The ranking covers the account's own coins on the requested timeframe. A pair the market
        // lacks or has not listed yet is skipped, so one such coin does not fail the answer.
        for (const QString &pair : pairs) {
            SymbolMarket *other = market.futures(pair);
            if (!other || other->listedAtMs() > now)
                continue;
            if (const std::optional<QJsonObject> entry = rankingOf(*other, pair, step, now))
                ranked.append(*entry);
        }
        // The strongest score comes first whichever its sign, and equal ones keep the order of the
        // coin list. Both result lists inherit this order.
        std::stable_sort(ranked.begin(), ranked.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return std::abs(a[u"composite_score"_s].toDouble()) > std::abs(b[u"composite_score"_s].toDouble());
        });
        for (const QJsonObject &entry : ranked) {
            const int sign = actionSign(entry[u"market_action"_s].toString());
            const double score = entry[u"composite_score"_s].toDouble();
            // Action and score must point the same way. A coin up 1 percent with flat open
            // interest scores about 25 but is NEUTRAL, so it appears in neither list.
            if (sign > 0 && score > 0)
                bullish.append(entry);
            else if (sign < 0 && score < 0)
                bearish.append(entry);
        }
        answer.insert(u"summary_rankings"_s, QJsonObject{{u"bullish"_s, bullish}, {u"bearish"_s, bearish}});
        return HttpResponse::json(200, answer);
    });
}

} // namespace vantorel::standin
