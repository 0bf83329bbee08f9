/*
 * Builds confirmation rows per coin and timeframe from closed bars of the synthetic market, for
 * the signed-in caller's coins. For each coin the handler first takes a direction on the ladder's
 * timeframes, where history allows, and only then reads the answered timeframes in full, since a
 * row counts the larger timeframes that share its direction. closedBars feeds readingOf, whose
 * four votes confirmationRow turns into counts, status and score. Rows below the asked minimum are
 * dropped, and some of the rest are put into odd forms. The evidence state is read on each request
 * and also handed to the source agreement routes.
 */
#include "backend/evidence_routes.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include "backend/alert_feed_routes.h"
#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/local_day.h"
#include "backend/source_agreement_routes.h"
#include "exchange/exchange_answers.h"
#include "exchange/kline_interval.h"
#include "exchange/page_window.h"
#include "http/route_table.h"
#include "market/market_derivatives.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"
#include "storage/coin_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
constexpr int kBars = 70;      // EMA50 settles over this many
constexpr int kFewestBars = 55;
constexpr int kMaxLimit = 1000;
const QStringList kTimeframes{u"15m"_s, u"1h"_s, u"4h"_s};
// The larger timeframes that may back a reading.
const QStringList kLadder{u"15m"_s, u"1h"_s, u"4h"_s, u"1d"_s};

// The lists run in parallel, oldest first. newestOpenMs comes from the clock, so it is set even
// when no candle was found.
struct Bars
{
    QList<double> opens, highs, lows, closes, volumes, openInterest;
    qint64 newestOpenMs = 0;
    qint64 stepMs = 0;
};

enum class Side { None, Bullish, Bearish };

QString sideCode(Side side)
{
    return side == Side::Bullish ? u"BULLISH"_s : side == Side::Bearish ? u"BEARISH"_s : u"MIXED"_s;
}

Side sideOf(bool up, bool down)
{
    return up ? Side::Bullish : down ? Side::Bearish : Side::None;
}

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

// Returns up to count bars ending with the last closed one. An unknown or not yet listed coin
// gives nothing, but a short history gives a shorter or empty list, so callers must check the size
// before indexing.
std::optional<Bars> closedBars(SyntheticMarket &market, const QString &symbol, const QString &timeframe, int count)
{
    SymbolMarket *coin = market.futures(symbol);
    const qint64 now = market.nowMs();
    if (!coin || coin->listedAtMs() > now)
        return std::nullopt;
    Bars bars;
    bars.stepMs = klineIntervalMinutes(timeframe) * kMinuteMs;
    const int decimals = coin->spec().priceDecimals;
    bars.newestOpenMs = alignDown(now, bars.stepMs) - bars.stepMs;
    for (qint64 open = bars.newestOpenMs - (count - 1) * bars.stepMs; open <= bars.newestOpenMs; open += bars.stepMs) {
        if (open < coin->listedAtMs())
            continue;
        const std::optional<MarketCandle> candle = coin->candle(open, bars.stepMs, now);
        if (!candle)
            continue;
        bars.opens.append(unitsText(candle->open, decimals).toDouble());
        bars.highs.append(unitsText(candle->high, decimals).toDouble());
        bars.lows.append(unitsText(candle->low, decimals).toDouble());
        bars.closes.append(unitsText(candle->close, decimals).toDouble());
        bars.volumes.append(double(candle->volume));
        // Open interest is taken at the bar's last millisecond, so a 1h bar from 09:00 reads
        // 09:59:59.999 and nothing from the next bar.
        bars.openInterest.append(openInterestAt(*coin, open + bars.stepMs - 1));
    }
    return bars;
}

double mean(const QList<double> &values, qsizetype count, qsizetype endBefore)
{
    double sum = 0;
    for (qsizetype i = endBefore - count; i < endBefore; ++i)
        sum += values[i];
    return sum / double(count);
}

// Starts from the plain mean of the first period values and then folds in the rest, so the list
// must hold at least period of them. For period 50 each new close weighs 2 / 51, about 0.039; with
// 70 closes, 20 are folded in.
double ema(const QList<double> &values, int period)
{
    const double k = 2.0 / (period + 1);
    double value = mean(values, period, period);
    for (qsizetype i = period; i < values.size(); ++i)
        value = values[i] * k + value * (1 - k);
    return value;
}

double rsi14(const QList<double> &closes)
{
    double gain = 0;
    double loss = 0;
    for (qsizetype i = closes.size() - 14; i < closes.size(); ++i) {
        const double change = closes[i] - closes[i - 1];
        (change > 0 ? gain : loss) += std::abs(change);
    }
    return loss == 0 ? 100 : 100 - 100 / (1 + gain / loss);
}

// The Market Brief's coin-status rule for this panel, so the two agree.
Side directionOf(const Bars &bars)
{
    // The band of 0.2% keeps small moves neutral: around a mean of 100, a close above 100.2 is
    // bullish and one below 99.8 bearish. The thresholds and the 20 bars must change together with
    // the brief's rule.
    const double last = bars.closes.last();
    const double sma20 = mean(bars.closes, 20, bars.closes.size());
    return sideOf(last > sma20 * 1.002, last < sma20 * 0.998);
}

// The four votes momentum, trend, participation and structure have no default and are set by
// readingOf; bullish and bearish count those four only, not direction.
struct Reading
{
    Side direction = Side::None;
    Side momentum, trend, participation, structure;
    double rsi = 50;
    double support = 0, resistance = 0;
    int bullish = 0, bearish = 0;
};

// Needs at least 50 bars for the longer EMA, which the handler's minimum of 55 guarantees; the
// 21-bar range and the two-bar comparisons then fit as well.
Reading readingOf(const Bars &bars)
{
    Reading r;
    const QList<double> &c = bars.closes;
    const qsizetype n = c.size();
    r.direction = directionOf(bars);
    r.rsi = rsi14(c);
    r.momentum = sideOf(r.rsi > 55, r.rsi < 45);
    r.trend = sideOf(ema(c, 20) > ema(c, 50), ema(c, 20) < ema(c, 50));
    const bool busy = bars.volumes.last() > mean(bars.volumes, 20, n - 1);
    const bool oiRising = bars.openInterest.last() > bars.openInterest[n - 2];
    // Participation votes only when volume and open interest both back the move; otherwise it
    // stays neutral whatever the price did.
    r.participation = busy && oiRising ? sideOf(c.last() > c[n - 2], c.last() < c[n - 2]) : Side::None;
    // The end() - 1 leaves out the newest bar: its close could not pass a range that held its own
    // high and low, and structure would stay None.
    r.support = *std::min_element(bars.lows.begin() + (n - 21), bars.lows.end() - 1);
    r.resistance = *std::max_element(bars.highs.begin() + (n - 21), bars.highs.end() - 1);
    r.structure = sideOf(c.last() > r.resistance, c.last() < r.support);
    for (const Side side : {r.momentum, r.trend, r.participation, r.structure}) {
        r.bullish += side == Side::Bullish;
        r.bearish += side == Side::Bearish;
    }
    return r;
}

QString statusOf(Side direction, int agreeing, int opposing, int higher)
{
    if (direction == Side::None)
        return u"MIXED"_s;
    // Tested before the agreeing counts: a two against two split would otherwise read as
    // DEVELOPING. Three agreeing votes without a larger timeframe behind them also stop at
    // DEVELOPING.
    if (opposing >= 2)
        return u"CONFLICTED"_s;
    if (agreeing >= 3 && higher >= 1)
        return u"CONFIRMED"_s;
    if (agreeing >= 2)
        return u"DEVELOPING"_s;
    return agreeing == 1 ? u"WATCH"_s : u"MIXED"_s;
}

// Trend leads: a bullish trend with bullish momentum gives BULLISH, with neutral or bearish
// momentum PARTIAL_BULLISH. The inputs are the EMA and RSI votes.
QString macdAgreementOf(Side trend, Side momentum)
{
    if (trend == Side::None)
        return u"NEUTRAL"_s;
    const QString side = sideCode(trend);
    return trend == momentum ? side : u"PARTIAL_"_s + side;
}

QString priceOiActionOf(const Bars &bars)
{
    const qsizetype n = bars.closes.size();
    const bool up = bars.closes.last() > bars.closes[n - 2];
    const bool oiUp = bars.openInterest.last() > bars.openInterest[n - 2];
    if (up)
        return oiUp ? u"NEW_LONGS"_s : u"SHORT_COVERING"_s;
    return oiUp ? u"NEW_SHORTS"_s : u"LONG_LIQUIDATION"_s;
}

QString tdContextOf(const Bars &bars)
{
    // A TD setup count: closes beyond the close four bars earlier, in a row.
    const QList<double> &c = bars.closes;
    int up = 0;
    int down = 0;
    // Only one counter can grow: the first bar picks the side, and an opposite or equal close ends
    // the run. The stop at index 4 keeps i - 4 inside the list.
    for (qsizetype i = c.size() - 1; i >= 4 && (up == 0 || down == 0); --i) {
        if (c[i] > c[i - 4] && down == 0)
            ++up;
        else if (c[i] < c[i - 4] && up == 0)
            ++down;
        else
            break;
    }
    // A run of rising closes warns of a turn, so it is named SELL. Runs past 9 stay at SELL_9, a
    // run of 6 gives SELL_SETUP_6, and 4 or fewer give NONE.
    if (up >= 9)
        return u"SELL_9"_s;
    if (down >= 9)
        return u"BUY_9"_s;
    if (up >= 5)
        return u"SELL_SETUP_"_s + QString::number(up);
    if (down >= 5)
        return u"BUY_SETUP_"_s + QString::number(down);
    return u"NONE"_s;
}

QJsonObject evidenceItem(const QString &source, Side side, double weight)
{
    return {{u"source"_s, source}, {u"direction"_s, sideCode(side)}, {u"weight"_s, weight}};
}

QString timeText(qint64 ms, const QTimeZone &zone)
{
    return QDateTime::fromMSecsSinceEpoch(ms, zone).toString(u"yyyy-MM-ddTHH:mm:ss"_s);
}

struct RowInput
{
    QString symbol;
    QString timeframe;
    const Bars &bars;
    const Reading &reading;
    int higher;
    const QTimeZone &zone;
};

QJsonObject confirmationRow(const RowInput &in)
{
    const Reading &r = in.reading;
    // Without a direction there is no side to agree with or oppose, so the larger count is used
    // and opposing is 0; confirmationsOf repeats this choice from the finished row.
    const int agreeing = r.direction == Side::Bullish ? r.bullish : r.direction == Side::Bearish ? r.bearish
                                                                                                 : std::max(r.bullish, r.bearish);
    const int opposing = r.direction == Side::Bullish ? r.bearish : r.direction == Side::Bearish ? r.bullish : 0;
    // Three agreeing, two larger timeframes, one opposing and an RSI of 62 give 60 + 20 - 15 + 6 =
    // 71. The clamp is needed: four agreeing with three larger timeframes already make 110.
    const double score = std::clamp(agreeing * 20.0 + in.higher * 10.0 - opposing * 15.0 + std::abs(r.rsi - 50) / 2,
                                    0.0, 100.0);
    const double price = in.bars.closes.last();
    const bool breakout = r.structure != Side::None;
    // The MACD entries reuse the trend and momentum votes. Weights are only reported; the score
    // above does not read them.
    QJsonArray evidence{evidenceItem(u"RSI"_s, r.momentum, 1.0), evidenceItem(u"EMA"_s, r.trend, 1.0),
                        evidenceItem(u"PRICE_OI"_s, r.participation, 0.8),
                        evidenceItem(breakout ? u"CONFIRMED_BREAKOUT"_s : u"BREAKOUT_WATCH"_s, r.structure, 1.2),
                        evidenceItem(u"macd_profile_confirm"_s, r.trend, 0.7),
                        evidenceItem(u"macd_profile_trend"_s, r.momentum, 0.7)};
    if (in.higher > 0)
        evidence.append(evidenceItem(u"HIGHER_TIMEFRAME_"_s + QString::number(in.higher), r.direction, 0.5));
    // The source_latest_at time is the newest bar's close, its open plus one step. The three macd
    // counts add up to 2, one for each vote behind them, and breakout_level is the resistance
    // unless support was broken.
    QJsonObject row{{u"symbol"_s, in.symbol},
                    {u"timeframe"_s, in.timeframe},
                    {u"direction"_s, sideCode(r.direction)},
                    {u"status"_s, statusOf(r.direction, agreeing, opposing, in.higher)},
                    {u"confluence_score"_s, std::round(score * 10) / 10},
                    {u"bullish_confirmations"_s, r.bullish},
                    {u"bearish_confirmations"_s, r.bearish},
                    {u"opposing_confirmations"_s, opposing},
                    {u"higher_timeframe_confirmations"_s, in.higher},
                    {u"price"_s, price},
                    {u"td_context"_s, tdContextOf(in.bars)},
                    {u"source_latest_at"_s, timeText(in.bars.newestOpenMs + in.bars.stepMs, in.zone)},
                    {u"evidence"_s, evidence},
                    {u"bullish_score"_s, r.bullish * 25.0},
                    {u"bearish_score"_s, r.bearish * 25.0},
                    {u"scanner_confidence"_s, std::round(std::abs(r.rsi - 50) * 2 * 10) / 10},
                    {u"breakout_status"_s, breakout ? u"CONFIRMED"_s : u"PENDING"_s},
                    {u"breakout_level"_s, r.structure == Side::Bearish ? r.support : r.resistance},
                    {u"macd_agreement"_s, macdAgreementOf(r.trend, r.momentum)},
                    {u"macd_bullish_profiles"_s, int(r.trend == Side::Bullish) + int(r.momentum == Side::Bullish)},
                    {u"macd_bearish_profiles"_s, int(r.trend == Side::Bearish) + int(r.momentum == Side::Bearish)},
                    {u"macd_neutral_profiles"_s, int(r.trend == Side::None) + int(r.momentum == Side::None)},
                    {u"price_oi_direction"_s, r.participation == Side::None ? u"NEUTRAL"_s : sideCode(r.participation)},
                    {u"price_oi_action"_s, priceOiActionOf(in.bars)},
                    {u"support_level"_s, r.support},
                    {u"resistance_level"_s, r.resistance}};
    if (r.rsi > 70)
        row.insert(u"risk_context"_s, u"POSSIBLE_BULLISH_EXHAUSTION"_s);
    else if (r.rsi < 30)
        row.insert(u"risk_context"_s, u"POSSIBLE_BEARISH_EXHAUSTION"_s);
    return row;
}

// Must run before makeOdd, which can remove the direction this reads; a row would then be judged
// by its larger count.
int confirmationsOf(const QJsonObject &row)
{
    const QString direction = row.value(u"direction"_s).toString();
    const int bullish = row.value(u"bullish_confirmations"_s).toInt();
    const int bearish = row.value(u"bearish_confirmations"_s).toInt();
    return direction == u"BULLISH" ? bullish : direction == u"BEARISH" ? bearish : std::max(bullish, bearish);
}

// The forms a client must bear: a score as text, a row without a direction, an unknown status.
void makeOdd(QJsonObject &row, int index)
{
    // The remainders put the odd forms at fixed positions: scores as text at 3, 10, 17, no
    // direction at 5, 16. Forms can meet in one row, as at 38, where both apply.
    if (index % 7 == 3)
        row.insert(u"confluence_score"_s, QString::number(row.value(u"confluence_score"_s).toDouble(), 'f', 1));
    if (index % 11 == 5)
        row.remove(u"direction"_s);
    if (index % 13 == 8)
        row.insert(u"status"_s, u"UNDER_REVIEW"_s);
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}
} // namespace

void registerEvidenceRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                            std::shared_ptr<const AlertFeedState> alertFeed, std::shared_ptr<const EvidenceState> state)
{
    const SessionTable &sessions = context.sessions;
    const CoinTable coins(context.database);
    routes.add("GET", u"/dashboard/market-confirmation-summary"_s,
               [&sessions, coins, &market, alertFeed, state](const HttpRequest &request) {
                   const std::optional<SessionRecord> session = authenticate(request, sessions);
                   if (!session)
                       return notAuthenticated();
                   const QString minText = request.query.queryItemValue(u"min_confirmations"_s);
                   const QString limitText = request.query.queryItemValue(u"limit"_s);
                   // A missing or empty parameter takes its default; one that is present but
                   // unreadable is refused rather than defaulted.
                   const std::optional<int> minimum = minText.isEmpty() ? std::optional(3) : wholeNumber(minText);
                   const std::optional<int> limit = limitText.isEmpty() ? std::optional(kMaxLimit) : wholeNumber(limitText);
                   if (!minimum || *minimum < 0)
                       return HttpResponse::detail(422, u"min_confirmations must be a whole number of at least 0"_s);
                   if (!limit || *limit < 1 || *limit > kMaxLimit)
                       return HttpResponse::detail(422, u"limit must be between 1 and 1000"_s);
                   const QTimeZone zone = zoneOrUtc(request.query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded));
                   QJsonArray rows;
                   int index = 0;
                   for (const QString &symbol : coinPairs(coins, session->email)) {
                       QHash<QString, Side> directions;
                       for (const QString &timeframe : kLadder) {
                           // 25 bars are enough for a direction, which averages 20. A timeframe
                           // too short to judge is left out and later counts as None, so it backs
                           // nothing.
                           const std::optional<Bars> bars = closedBars(market, symbol, timeframe, 25);
                           if (bars && bars->closes.size() >= 21)
                               directions.insert(timeframe, directionOf(*bars));
                       }
                       for (const QString &timeframe : kTimeframes) {
                           const std::optional<Bars> bars = closedBars(market, symbol, timeframe, kBars);
                           if (!bars || bars->closes.size() < kFewestBars)
                               continue;
                           const Reading reading = readingOf(*bars);
                           int higher = 0;
                           // Starts one rung above the row's own: for 1h that leaves 4h and 1d, so
                           // higher is at most 2. An answered timeframe must be on the ladder, or
                           // indexOf gives -1 and the count starts at the bottom.
                           for (qsizetype i = kLadder.indexOf(timeframe) + 1; i < kLadder.size(); ++i)
                               higher += reading.direction != Side::None
                                         && directions.value(kLadder[i], Side::None) == reading.direction;
                           QJsonObject row = confirmationRow({symbol, timeframe, *bars, reading, higher, zone});
                           if (confirmationsOf(row) < *minimum)
                               continue;
                           makeOdd(row, index++);
                           // Comes after makeOdd so that STALE replaces even the unknown status.
                           if (state->stale)
                               row.insert(u"status"_s, u"STALE"_s);
                           if (rows.size() < *limit)
                               rows.append(row);
                       }
                   }
                   // One entry that is not an object, for clients to skip; added only while there
                   // is room, so the list keeps within the limit.
                   if (!rows.isEmpty() && rows.size() < *limit)
                       rows.append(u"not a reading"_s);
                   QJsonObject answer{
                       {u"last_updated"_s, QDateTime::fromMSecsSinceEpoch(market.nowMs(), zone)
                                               .toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                       {u"min_confirmations"_s, *minimum},
                       {u"limit"_s, *limit},
                       {u"timezone"_s, QString::fromUtf8(zone.id())},
                       {u"summary_top_limit"_s, alertFeed->displaySettings.value(u"summary_top_limit"_s)}};
                   if (!state->stripData)
                       answer.insert(u"data"_s, rows);
                   return HttpResponse::json(200, answer);
               });
    registerSourceAgreementRoutes(routes, context, market, state);
}

} // namespace vantorel::standin
