/*
 * Serves a list of strategy signals derived from the synthetic market, deliberately mixed in the
 * way fields are written. computedAnswer takes a reading of price and RSI from up to twelve
 * symbols and deals them out in turn to three categories. signalAt then uses the running index to
 * choose which fields a signal has and in what form, so the same index, reading and time give the
 * same signal. The route can replace that answer with one from the shared state, and then adds and
 * removes members.
 */
#include "backend/strategy_signal_routes.h"

#include <cmath>

#include <QJsonArray>
#include <QTimeZone>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/scanner_values.h"
#include "exchange/exchange_answers.h"
#include "exchange/page_window.h"
#include "http/route_table.h"
#include "market/market_symbols.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kStepMs = 15 * 60000;
constexpr int kRsiPeriod = 14;
constexpr int kCandles = 40;
constexpr int kSymbols = 12;
// Signals per category: MEGA, Super, Up Coming.
constexpr int kMega = 4;
constexpr int kSuper = 7;
constexpr int kUpcoming = 14;

struct Reading
{
    double price = 0;
    double rsi = 50;
    int crossAgo = 0;
};

// RSI(14) with Wilder's smoothing over the closed 15m closes, and how many candles ago it last
// crossed 50 (the whole series when it never did).
std::optional<Reading> readingOf(SymbolMarket &market, qint64 now)
{
    // The candle still forming is left out: at 10:07 the newest one used opened at 9:45.
    const qint64 newestOpen = alignDown(now, kStepMs) - kStepMs;
    QList<double> closes;
    for (qint64 open = newestOpen - (kCandles - 1) * kStepMs; open <= newestOpen; open += kStepMs) {
        // A candle the market doesn't have is skipped, so the list can be shorter than 40, for
        // instance for a recently listed symbol.
        if (const std::optional<MarketCandle> candle = market.candle(open, kStepMs, now))
            closes.append(unitsText(candle->close, market.spec().priceDecimals).toDouble());
    }
    // Needs at least 16 closes: 15 give the 14 changes of the first RSI, and one more gives a
    // second value to compare it with.
    if (closes.size() <= kRsiPeriod + 1)
        return std::nullopt;
    double gain = 0;
    double loss = 0;
    for (int i = 1; i <= kRsiPeriod; ++i) {
        const double change = closes[i] - closes[i - 1];
        gain += std::max(change, 0.0);
        loss += std::max(-change, 0.0);
    }
    // Plain averages of the first 14 changes seed the smoothing, which then weighs the old average
    // 13 to 1 against each new change.
    gain /= kRsiPeriod;
    loss /= kRsiPeriod;
    // Captures the averages by reference, so each call uses their current values. Without losses
    // it returns 100 and avoids a division by zero.
    const auto rsiOf = [&] { return loss == 0 ? 100.0 : 100.0 - 100.0 / (1.0 + gain / loss); };
    QList<double> rsi{rsiOf()};
    for (qsizetype i = kRsiPeriod + 1; i < closes.size(); ++i) {
        const double change = closes[i] - closes[i - 1];
        gain = (gain * (kRsiPeriod - 1) + std::max(change, 0.0)) / kRsiPeriod;
        loss = (loss * (kRsiPeriod - 1) + std::max(-change, 0.0)) / kRsiPeriod;
        rsi.append(rsiOf());
    }
    // The fallback when no crossing is found: 40 closes give 26 RSI values and so 25.
    int crossAgo = int(rsi.size()) - 1;
    for (qsizetype i = rsi.size() - 1; i > 0; --i) {
        // Exactly 50 counts as the upper side. Scanning from the end finds the latest crossing,
        // and 0 means the newest candle made it.
        if ((rsi[i] >= 50) != (rsi[i - 1] >= 50)) {
            crossAgo = int(rsi.size() - 1 - i);
            break;
        }
    }
    return Reading{closes.last(), roundedTo(rsi.last(), 2), crossAgo};
}

// The i-th way of writing a set flag, and of writing a clear one.
QJsonValue flagForm(bool set, int i)
{
    // The index must not be negative. Set flags rotate through five forms and clear ones through
    // four, so both JSON types and text spellings occur.
    if (set) {
        static const QJsonValue forms[] = {true, 1, u"true"_s, u"1"_s, u"TRUE"_s};
        return forms[i % 5];
    }
    static const QJsonValue forms[] = {false, 0, u"false"_s, u"0"_s};
    return forms[i % 4];
}

// Cuts off the last four characters as the quote, so the name must end in a quote of that length.
// ETHUSDT becomes "ETH/USDT", "eth" or " ETH " with spaces around it.
QString symbolForm(const QString &exchange, int i)
{
    const QString base = exchange.chopped(4);
    switch (i % 3) {
    case 0:
        return base + u"/USDT"_s;
    case 1:
        return base.toLower();
    default:
        return u' ' + base + u' ';
    }
}

// Every variation hangs on a remainder of the index, so changing a divisor changes which
// combinations of fields occur together.
QJsonObject signalAt(int index, int category, const QString &exchange, const Reading &reading, qint64 now,
                     const QTimeZone &zone)
{
    static const QString timeframes[] = {u"15m"_s, u"1h"_s, u"4h"_s};
    const QString timeframe = timeframes[index % 3];
    const bool bullish = reading.rsi >= 50;
    // A MEGA signal has a count of 3 and its MACD and higher timeframe confirmations set; in the
    // other categories these vary with the index.
    const bool mega = category == 0;
    const bool tradeReady = mega ? index % 2 == 0 : index % 3 == 0;
    const bool early = index % 2 == 1;
    const int count = mega ? 3 : 1 + index % 2;
    // Spreads the signals over the last six candle boundaries: index 4 is dated four steps, or one
    // hour, before the current one.
    const qint64 at = alignDown(now, kStepMs) - (index % 6) * kStepMs;
    // BTC keeps one fixed spelling, while other symbols rotate through the forms. The offsets
    // added to the index give the flags of one signal different spellings.
    QJsonObject signal{
        {u"symbol"_s, exchange == u"BTCUSDT" ? u"BTC/USDT"_s : symbolForm(exchange, index)},
        {u"timeframe"_s, timeframe},
        {u"price"_s, reading.price},
        {u"count"_s, count},
        {u"trade_ready"_s, flagForm(tradeReady, index)},
        {u"early_signal"_s, flagForm(early, index + 1)},
        {u"quality_score"_s, index % 4 == 0 ? QJsonValue(u"3"_s) : QJsonValue(2.5 + (index % 3) * 0.5)},
        {u"macd_confirmation"_s, flagForm(mega || index % 2 == 0, index)},
        {u"htf_confirmation"_s, flagForm(mega || index % 3 != 1, index + 2)},
        {u"htf_direction"_s, bullish ? u"LONG"_s : u"SHORT"_s},
        {u"rsi_confirmation"_s, flagForm(bullish ? reading.rsi > 55 : reading.rsi < 45, index)},
        {u"ema_confirmation"_s, flagForm(index % 2 == 0, index + 3)},
        {u"ema_tag"_s, bullish ? u"EMA_TRIPLE_UPTREND"_s : u"EMA_TRIPLE_DOWNTREND"_s},
        {u"technical_confirmation"_s, flagForm(index % 3 == 2, index)},
        {u"technical_status"_s, index % 3 == 2 ? u"CONFIRMED"_s : u"WATCH"_s},
        {u"scanner_timestamp"_s, scannerTimeText(at, zone)},
        {u"htf_timestamp"_s, scannerTimeText(alignDown(at, 4 * kStepMs), zone)},
        {u"source_skew_seconds"_s, roundedTo(0.5 + (index % 5) * 0.7, 1)},
    };
    // Neutral now and then, through "direction" or only through "trend".
    if (index % 7 == 3)
        signal.insert(u"direction"_s, u"NEUTRAL"_s);
    else if (index % 2 == 0)
        signal.insert(u"direction"_s, bullish ? u"LONG"_s : u"SHORT"_s);
    else
        signal.insert(u"trend"_s, bullish ? u"bullish"_s : u"bearish"_s);
    // The score is a number, a text or absent in turn: index 3 gives 76.5, index 4 the text "69"
    // and index 5 none.
    if (index % 3 == 0)
        signal.insert(u"confidence_score"_s, roundedTo(55 + (index * 7) % 40 + 0.5, 1));
    else if (index % 3 == 1)
        signal.insert(u"confidence_score"_s, QString::number(60 + (index * 11) % 35));
    // Even indices send an array that repeats the signal's own timeframe, odd ones a
    // comma-separated text.
    if (index % 2 == 0)
        signal.insert(u"timeframes"_s, QJsonArray{timeframe, u"5m"_s, timeframe, u"1h"_s});
    else
        signal.insert(u"timeframes"_s, QString(timeframe + u", 5m"_s));
    // The RSI as numbers, or as text beside a tag the client falls back to.
    if (index % 5 == 4) {
        // In this form the crossing age is left out, so a reader has only the text and the tag.
        signal.insert(u"rsi_value"_s, QString::number(reading.rsi, 'f', 2));
        signal.insert(u"rsi_tag"_s, reading.rsi >= 70 ? u"RSI_OVERBOUGHT"_s : u"RSI_OVERSOLD"_s);
    } else {
        signal.insert(u"rsi_value"_s, reading.rsi);
        signal.insert(u"rsi_cross_candles_ago"_s, reading.crossAgo);
    }
    // Each signal carries one of three kinds of MACD detail: a count of profiles, a side per
    // timeframe or a preset name.
    switch (index % 3) {
    case 0:
        signal.insert(u"macd_matching_profiles"_s, 1 + index % 3);
        signal.insert(u"macd_confirmation_required"_s, 3);
        break;
    case 1:
        signal.insert(u"macd_by_timeframe"_s, QJsonObject{{u"15m"_s, bullish ? u"LONG"_s : u"SHORT"_s},
                                                         {u"1h"_s, bullish ? u"LONG"_s : u"SHORT"_s}});
        break;
    default:
        signal.insert(u"macd_preset_name"_s, index % 2 == 0 ? u"Swing"_s : u"Scalper"_s);
        break;
    }
    // An extreme RSI or every sixth index gives the list of timeframes. The plain flag is only an
    // alternative to it, so a signal never has both.
    if (reading.rsi >= 80 || reading.rsi < 30 || index % 6 == 5)
        signal.insert(u"stretched_timeframes"_s, QJsonArray{timeframe, u"4h"_s});
    else if (index % 8 == 2)
        signal.insert(u"stretched"_s, flagForm(true, index));
    return signal;
}

QJsonObject computedAnswer(SyntheticMarket &market)
{
    const qint64 now = market.nowMs();
    const QTimeZone zone = QTimeZone::utc();
    QList<QPair<QString, Reading>> readings;
    for (const MarketSymbolSpec &spec : marketSymbolSpecs()) {
        if (readings.size() == kSymbols)
            break;
        const QString name = QString::fromUtf16(spec.name);
        SymbolMarket *symbol = market.futures(name);
        // Symbols not yet listed, or with too few closes, don't count towards the twelve; later
        // ones take their place.
        if (!symbol || symbol->listedAtMs() > now)
            continue;
        if (const std::optional<Reading> reading = readingOf(*symbol, now))
            readings.append({name, *reading});
    }
    QJsonArray lists[3];
    const int sizes[3] = {kMega, kSuper, kUpcoming};
    int index = 0;
    // With no readings the lists stay empty, which also keeps the remainder below from dividing by
    // zero.
    for (int category = 0; category < 3 && !readings.isEmpty(); ++category) {
        for (int i = 0; i < sizes[category]; ++i, ++index) {
            // The index runs on across categories. With twelve readings MEGA uses 0 to 3, Super 4
            // to 10, and Up Coming starts at 11 and wraps round to 0, so symbols repeat.
            const auto &[name, reading] = readings[index % readings.size()];
            lists[category].append(signalAt(index, category, name, reading, now, zone));
        }
    }
    return QJsonObject{{u"mega"_s, lists[0]},
                       {u"super"_s, lists[1]},
                       {u"upcoming"_s, lists[2]},
                       {u"min_confirmations"_s, 2},
                       {u"last_updated"_s, scannerTimeText(now, zone)}};
}
} // namespace

// The handler refers to the session table and the market, which must outlive the routes, and
// shares ownership of the state.
void registerStrategySignalRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                  std::shared_ptr<const StrategySignalState> state)
{
    const SessionTable &sessions = context.sessions;
    routes.add("GET", u"/dashboard/strategy-signals"_s, [&sessions, &market, state](const HttpRequest &request) {
        if (!authenticate(request, sessions))
            return notAuthenticated();
        QJsonObject answer = state->answer ? *state->answer : computedAnswer(market);
        // Order matters: members overwrite fields of the same name in either kind of answer, and
        // removal comes last, so a name in both is absent.
        for (auto it = state->members.begin(); it != state->members.end(); ++it)
            answer.insert(it.key(), it.value());
        for (const QString &member : state->removed)
            answer.remove(member);
        return HttpResponse::json(200, answer);
    });
}

} // namespace vantorel::standin
