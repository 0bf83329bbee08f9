/*
 * Answers two signed-in reads about the caller's own coins: a heatmap of pulse cells per coin and
 * timeframe, and one status row per coin with its last price and rule sides. Both handlers
 * authenticate, turn the coin table into pairs, then read bars from the synthetic market. On the
 * status path recentBars feeds sidesOf, whose rules index back from the newest bar and rely on the
 * minimum length recentBars enforces. The session table, user table and market are held by
 * reference and must outlive the routes; the shared feed and brief state are read afresh on each
 * request.
 */
#include "backend/dashboard_brief_routes.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include "backend/alert_feed_routes.h"
#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/local_day.h"
#include "backend/market_pulse_cells.h"
#include "exchange/exchange_answers.h"
#include "exchange/kline_answer.h"
#include "exchange/page_window.h"
#include "http/route_table.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"
#include "storage/coin_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
constexpr int kRuleBars = 40;
constexpr int kPulseBars = 120; // the slowest MACD profile settles over these

// Three parallel lists, filled together: one index is the same bar in each, and the last entry is
// the newest closed bar.
struct Closes
{
    QList<double> highs;
    QList<double> lows;
    QList<double> closes;
};

// The caller's coins as "BASE/USDT", each once, in the order they were added.
QStringList coinPairsOf(const CoinTable &coins, const QString &email)
{
    QStringList pairs;
    // When the table gives no list, the result is empty and the routes answer 200 with no rows
    // instead of an error.
    const std::optional<std::vector<CoinRecord>> list = coins.list(email);
    if (!list)
        return pairs;
    for (const CoinRecord &coin : *list) {
        const QString pair = coinBaseSymbol(coin.symbol) + u"/USDT"_s;
        // Duplicates are tested on the finished pair, so two stored symbols with the same base
        // give one pair, at the place of the first.
        if (!pairs.contains(pair))
            pairs.append(pair);
    }
    return pairs;
}

// The newest closed bars of the coin on the timeframe, oldest first.
std::optional<Closes> recentBars(SyntheticMarket &market, const QString &pair, const QString &timeframe)
{
    SymbolMarket *symbol = market.futures(QString(pair).remove(u'/'));
    const qint64 now = market.nowMs();
    if (!symbol || symbol->listedAtMs() > now)
        return std::nullopt;
    const qint64 step = klineIntervalMinutes(timeframe) * kMinuteMs;
    const int decimals = symbol->spec().priceDecimals;
    Closes bars;
    // The bar holding now is still open, so the newest closed one is a step earlier: at 10:25 on
    // 1h, aligning gives 10:00 and the newest bar opens at 09:00.
    const qint64 newest = alignDown(now, step) - step;
    for (qint64 open = newest - (kRuleBars - 1) * step; open <= newest; open += step) {
        if (open < symbol->listedAtMs())
            continue;
        if (const std::optional<MarketCandle> candle = symbol->candle(open, step, now)) {
            bars.highs.append(unitsText(candle->high, decimals).toDouble());
            bars.lows.append(unitsText(candle->low, decimals).toDouble());
            bars.closes.append(unitsText(candle->close, decimals).toDouble());
        }
    }
    // The deepest rule averages 30 closes and the breakout rule reaches 21 bars back, so sidesOf
    // needs this check before it indexes from the end.
    if (bars.closes.size() < 31)
        return std::nullopt;
    return bars;
}

// Mean of the last count values; count must lie between 1 and the list's size, or the loop would
// start before the first value.
double average(const QList<double> &values, qsizetype count)
{
    double sum = 0;
    for (qsizetype i = values.size() - count; i < values.size(); ++i)
        sum += values[i];
    return sum / double(count);
}

// Up is tested first; neither gives an empty string, which sidesOf takes as neutral and leaves
// out.
QString sideOf(bool up, bool down)
{
    return up ? u"LONG"_s : down ? u"SHORT"_s : QString();
}

// Plain sums of the last period changes, without smoothing, reading period + 1 closes. Gains of 6
// against losses of 2 give 100 - 100 / (1 + 3) = 75.
double rsi(const QList<double> &closes, qsizetype period)
{
    double gain = 0;
    double loss = 0;
    for (qsizetype i = closes.size() - period; i < closes.size(); ++i) {
        const double change = closes[i] - closes[i - 1];
        (change > 0 ? gain : loss) += std::abs(change);
    }
    // Without a falling close the ratio would divide by zero, so the answer is 100, for a flat
    // window too.
    return loss == 0 ? 100 : 100 - 100 / (1 + gain / loss);
}

// One simple, honest rule per evidence panel over the same bars.
QJsonObject sidesOf(const Closes &bars)
{
    const QList<double> &c = bars.closes;
    const qsizetype n = c.size();
    const double last = c.last();
    const double sma20 = average(c, 20);
    // The range covers the 20 bars before the newest: with 40 bars, indexes 19 to 38. The newest
    // is left out because its close cannot pass its own high or low.
    double priorHigh = bars.highs[n - 21];
    double priorLow = bars.lows[n - 21];
    for (qsizetype i = n - 21; i < n - 1; ++i) {
        priorHigh = std::max(priorHigh, bars.highs[i]);
        priorLow = std::min(priorLow, bars.lows[i]);
    }
    // Change over 12 bars as a fraction: from 100 to 101.5 is 0.015, past the 0.01 threshold, so
    // LONG.
    const double change12 = (last - c[n - 13]) / c[n - 13];
    const double strength = rsi(c, 14);
    const QList<std::pair<QString, QString>> rules{
        {u"market_confirmation"_s, sideOf(last > sma20 * 1.002, last < sma20 * 0.998)},
        {u"market_pulse"_s, sideOf(c[n - 1] > c[n - 2] && c[n - 2] > c[n - 3], c[n - 1] < c[n - 2] && c[n - 2] < c[n - 3])},
        {u"trend_tracker"_s, sideOf(average(c, 10) > average(c, 30), average(c, 10) < average(c, 30))},
        {u"price_oi"_s, sideOf(change12 > 0.01, change12 < -0.01)},
        {u"scanner_breakout"_s, sideOf(last > priorHigh, last < priorLow)},
        {u"source_agreement"_s, sideOf(strength > 60, strength < 40)},
    };
    QJsonObject sides;
    for (const auto &[panel, side] : rules) {
        if (!side.isEmpty())
            sides.insert(panel, side);
    }
    return sides;
}

QString nowText(SyntheticMarket &market, const QTimeZone &zone)
{
    return QDateTime::fromMSecsSinceEpoch(market.nowMs(), zone).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QStringList planTimeframes(int vipLevel)
{
    // The standard plan has no 15-minute readings.
    if (vipLevel <= 0)
        return {u"1h"_s, u"4h"_s, u"1d"_s};
    return {u"15m"_s, u"1h"_s, u"4h"_s, u"1d"_s};
}
} // namespace

void registerDashboardBriefRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                  std::shared_ptr<const AlertFeedState> alertFeed,
                                  std::shared_ptr<const DashboardBriefState> state)
{
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;
    const CoinTable coins(context.database);
    routes.add("GET", u"/dashboard/market-pulse"_s, [&sessions, &users, coins, &market, alertFeed](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        const std::optional<UserRecord> user = users.find(session->email);
        // An account missing from the user table counts as level 0 and gets the standard plan.
        const QStringList timeframes = planTimeframes(user ? user->vipLevel : 0);
        const QTimeZone zone = zoneOrUtc(request.query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded));
        QJsonArray heatmap;
        int variant = 0;
        for (const QString &pair : coinPairsOf(coins, session->email)) {
            for (const QString &timeframe : timeframes) {
                const std::optional<PulseBars> bars = pulseBars(market, pair, timeframe, kPulseBars);
                if (!bars || bars->closes.size() < 31)
                    continue;
                // The first cells after the first few come in the odd forms, one each.
                const int odd = variant >= 2 && variant < 9 ? variant - 1 : 0;
                heatmap.append(pulseCell(pair, timeframe, *bars, market.nowMs(), variant, odd));
                // Counted only for cells written, so a coin with too little history uses up no odd
                // form: variants 2 to 8 give odd 1 to 7, the others 0.
                ++variant;
            }
        }
        // Only echoed: it does not narrow the bars, and missing or non-numeric text becomes 0.
        const QString window = request.query.queryItemValue(u"window_minutes"_s);
        return HttpResponse::json(200, QJsonObject{{u"timeframes"_s, QJsonArray::fromStringList(timeframes)},
                                                   {u"macd_profiles"_s, pulseProfileNames()},
                                                   {u"last_updated"_s, nowText(market, zone)},
                                                   {u"window_minutes"_s, window.toInt()},
                                                   {u"summary_top_limit"_s, alertFeed->displaySettings.value(u"summary_top_limit"_s)},
                                                   {u"combined_heatmap"_s, heatmap}});
    });
    routes.add("GET", u"/dashboard/coin-status"_s,
               [&sessions, coins, &market, alertFeed, state](const HttpRequest &request) {
                   const std::optional<SessionRecord> session = authenticate(request, sessions);
                   if (!session)
                       return notAuthenticated();
                   const QString asked = request.query.queryItemValue(u"timeframe"_s, QUrl::FullyDecoded);
                   const QString timeframe = asked.isEmpty() ? u"1h"_s : asked;
                   if (timeframe != u"15m" && timeframe != u"1h" && timeframe != u"4h")
                       return HttpResponse::detail(422, u"timeframe must be 15m, 1h or 4h"_s);
                   const QTimeZone zone = zoneOrUtc(request.query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded));
                   QJsonArray rows;
                   for (const QString &pair : coinPairsOf(coins, session->email)) {
                       const std::optional<Closes> bars = recentBars(market, pair, timeframe);
                       QJsonObject row{{u"symbol"_s, pair}};
                       // A coin without enough history keeps its row with the symbol alone; stale
                       // readings keep the price but drop the sides.
                       if (bars) {
                           row.insert(u"last_price"_s, bars->closes.last());
                           if (!state->stale)
                               row.insert(u"sides"_s, sidesOf(*bars));
                       }
                       rows.append(row);
                   }
                   return HttpResponse::json(
                       200, QJsonObject{{u"computed_at"_s, nowText(market, zone)},
                                        {u"timeframe"_s, timeframe},
                                        {u"stale"_s, state->stale},
                                        {u"summary_top_limit"_s, alertFeed->displaySettings.value(u"summary_top_limit"_s)},
                                        {u"data"_s, rows}});
               });
}

} // namespace vantorel::standin
