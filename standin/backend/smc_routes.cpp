#include "backend/smc_routes.h"

#include <cmath>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/local_day.h"
#include "backend/symbol_forms.h"
#include "backend/smc_rule.h"
#include "backend/staff_access.h"
#include "console_output.h"
#include "exchange/exchange_answers.h"
#include "exchange/kline_answer.h"
#include "exchange/page_window.h"
#include "http/route_table.h"
#include "market/market_symbols.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"
#include "storage/coin_table.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

// Shared by the timer, the settings and history routes and the control routes. It owns only the
// timer and the check time; the database, market and user table are references and must outlive
// it.
struct SmcStandinState
{
    SmcStandinState(const Database &db, SyntheticMarket &m, const UserTable &u) : database(db), market(m), users(u) {}

    const Database &database;
    SyntheticMarket &market;
    const UserTable &users;
    QTimer timer;
    // Wall-clock time of the last finished runCheck, not market time. 0 means no check has run
    // yet, and settingsAnswer then leaves the last-check fields out.
    qint64 lastCheckMs = 0;
};

namespace {
constexpr qint64 kMinuteMs = 60000;
// Upper bound on the work of one candlesOf call: 3000 candles are 31.25 days at 15m and 125 days
// at 1h.
constexpr int kMaxCandles = 3000;
// Extra candles read before a requested window, 65 hours at 15m. Setups that signal in them are
// dropped again by the callers.
constexpr int kWarmup = 260;
// How far back a check looks, in candles: 75 hours at 15m, 150 hours at 30m, 300 hours at 1h.
constexpr int kCheckCandles = 300;
constexpr int kMonitoredCoins = 12;
// Three of the 60-second timer intervals. The value is only reported to the client; nothing here
// acts on it.
constexpr qint64 kStaleSeconds = 180;

const QStringList kTimeframes{u"15m"_s, u"30m"_s, u"1h"_s};
const QStringList kEmaTimeframes{u"1h"_s, u"4h"_s};
// checkAccount takes the name of an exit event straight from the setup's status, so these
// spellings must match the statuses of findSmcSetups, or such an event can never be wanted.
const QStringList kEvents{u"SETUP"_s, u"FILLED"_s, u"TP"_s, u"SL"_s, u"TIME_LIMIT"_s, u"EXPIRED"_s};
// The number lists are matched by exact equality in inNumbers, so they are sets of allowed values
// and not ranges: a sweep lookback of 6 is refused although it lies between 5 and 7.
const QList<double> kSwingBars{2, 3, 4, 5, 6, 7, 8};
const QList<double> kSweepLookback{3, 5, 7, 10, 15, 20};
const QList<double> kMinStop{0.3, 0.4, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0};
const QList<double> kTargetR{1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0};
// The keys that PUT copies from the body into the stored record. Each one must also be in the list
// of refusalOf: a key missing from the body would be inserted as an undefined value, which removes
// it from the QJsonObject.
const QStringList kRuleKeys{u"timeframe"_s,     u"ema_timeframe"_s, u"swing_bars"_s, u"sweep_lookback"_s,
                            u"require_sweep"_s, u"require_zone"_s,  u"ema_filter"_s, u"min_stop_pct"_s,
                            u"target_r"_s};

// Used in three places: as the base of the defaults, as the reference for the "tested" flag, and
// as the fixed rule of the setups list. A change here alters all three, and each value should stay
// among the choices above, since clients send the whole record back through refusalOf.
QJsonObject testedSettings()
{
    return QJsonObject{{u"timeframe"_s, u"15m"_s},   {u"ema_timeframe"_s, u"1h"_s}, {u"swing_bars"_s, 3},
                       {u"sweep_lookback"_s, 5},     {u"require_sweep"_s, true},    {u"require_zone"_s, false},
                       {u"ema_filter"_s, false},     {u"min_stop_pct"_s, 0.3},      {u"target_r"_s, 2.0}};
}

// "enabled" starts false, so an account is not checked until it has saved its settings with the
// flag on.
QJsonObject defaultSettings()
{
    QJsonObject record = testedSettings();
    record.insert(u"enabled"_s, false);
    record.insert(u"events"_s, QJsonArray{u"SETUP"_s, u"TP"_s, u"SL"_s});
    return record;
}

// Stops at the first statement that fails. Tables that already exist are kept as they are, so a
// changed column list here does not reach an existing database file.
bool ensureSchema(const Database &database)
{
    QSqlQuery access = database.prepare(
        u"CREATE TABLE IF NOT EXISTS smc_access (email TEXT PRIMARY KEY, granted INTEGER NOT NULL)"_s);
    QSqlQuery settings = database.prepare(
        u"CREATE TABLE IF NOT EXISTS smc_settings (email TEXT PRIMARY KEY, record_json TEXT NOT NULL)"_s);
    // The primary key is what makes an alert unique: one row per account, coin, timeframe, signal
    // candle and event. Direction, time and price are outside it, so a later run that finds other
    // values for the same event leaves the first row in place.
    QSqlQuery alerts = database.prepare(uR"(CREATE TABLE IF NOT EXISTS smc_alerts (
        email TEXT NOT NULL, symbol TEXT NOT NULL, timeframe TEXT NOT NULL, direction TEXT NOT NULL,
        event TEXT NOT NULL, signal_ms INTEGER NOT NULL, at_ms INTEGER NOT NULL, price REAL NOT NULL,
        PRIMARY KEY (email, symbol, timeframe, signal_ms, event)))"_s);
    return database.exec(access) && database.exec(settings) && database.exec(alerts);
}

// A missing row, a stored 0 and a failed query all count as not granted.
bool granted(const Database &database, const QString &email)
{
    QSqlQuery query = database.prepare(u"SELECT granted FROM smc_access WHERE email = :email"_s);
    query.bindValue(u":email"_s, email);
    return database.exec(query) && query.next() && query.value(0).toInt() != 0;
}

// Staff need no row in smc_access, and a row with 0 does not shut them out.
bool hasAccess(const Database &database, const UserRecord &user)
{
    return isStaff(user) || granted(database, user.email);
}

// Lays the stored record over the defaults key by key, so a record saved without some key still
// comes back complete. No row, a failed query or text that is not a JSON object gives the plain
// defaults.
QJsonObject storedSettings(const Database &database, const QString &email)
{
    QSqlQuery query = database.prepare(u"SELECT record_json FROM smc_settings WHERE email = :email"_s);
    query.bindValue(u":email"_s, email);
    QJsonObject record = defaultSettings();
    if (database.exec(query) && query.next()) {
        const QJsonObject stored = QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            record.insert(it.key(), it.value());
    }
    return record;
}

// Replaces the whole record of the account, so the caller must pass a complete one, as the PUT
// route does by starting from storedSettings.
bool storeSettings(const Database &database, const QString &email, const QJsonObject &record)
{
    QSqlQuery query = database.prepare(uR"(INSERT INTO smc_settings (email, record_json) VALUES (:email, :json)
        ON CONFLICT (email) DO UPDATE SET record_json = excluded.record_json)"_s);
    query.bindValue(u":email"_s, email);
    query.bindValue(u":json"_s, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    return database.exec(query);
}

// Each fallback applies when the key is missing or has the wrong type, and equals the value in
// testedSettings; the two must be changed together. The timeframe is not part of the rule, because
// the caller picks it through the candles it passes.
SmcRuleSettings ruleOf(const QJsonObject &record)
{
    SmcRuleSettings rule;
    rule.swingBars = record.value(u"swing_bars"_s).toInt(3);
    rule.sweepLookback = record.value(u"sweep_lookback"_s).toInt(5);
    rule.requireSweep = record.value(u"require_sweep"_s).toBool(true);
    rule.requireZone = record.value(u"require_zone"_s).toBool(false);
    rule.emaFilter = record.value(u"ema_filter"_s).toBool(false);
    rule.minStopPct = record.value(u"min_stop_pct"_s).toDouble(0.3);
    rule.targetR = record.value(u"target_r"_s).toDouble(2.0);
    return rule;
}

// Compares only the nine keys of testedSettings, so switching alerts on or choosing other events
// does not cost the record its tested state.
bool isTested(const QJsonObject &record)
{
    const QJsonObject tested = testedSettings();
    for (auto it = tested.begin(); it != tested.end(); ++it) {
        const QJsonValue mine = record.value(it.key());
        // Numbers are compared by value and the other types as JSON values. A target_r of 2
        // matches 2.0, while the text "2" does not, because it is no number.
        if (it->isDouble() ? !(mine.isDouble() && mine.toDouble() == it->toDouble()) : mine != *it)
            return false;
    }
    return true;
}

// Closed candles of [fromMs, toMs) of the timeframe, at most kMaxCandles of the newest.
std::vector<SmcCandle> candlesOf(SyntheticMarket &market, const QString &exchangeSymbol, qint64 step, qint64 fromMs,
                                 qint64 toMs)
{
    std::vector<SmcCandle> out;
    SymbolMarket *symbol = market.futures(exchangeSymbol);
    const qint64 now = market.nowMs();
    // The step has to be positive before the alignment and the loop below: with a step of 0 the
    // loop would not advance. An unknown symbol gives an empty list too.
    if (!symbol || step <= 0)
        return out;
    // The second operand keeps out the candle still forming. With 15m candles, now at 10:07 and
    // toMs equal to now, the first operand is 10:00 and the second 09:45, so the last candle is
    // the one that closed at 10:00. The −1 keeps toMs itself exclusive when it falls on a
    // boundary.
    const qint64 lastOpen = std::min(alignDown(toMs - 1, step), alignDown(now, step) - step);
    // Starts at the first full candle at or after both fromMs and the listing. The cap counts back
    // from the end, so a range that is too long loses its oldest candles: 40 days at 15m are 3840
    // candles, of which the first 840 are left out.
    qint64 first = std::max(alignUp(std::max(fromMs, symbol->listedAtMs()), step), lastOpen - (kMaxCandles - 1) * step);
    const int decimals = symbol->spec().priceDecimals;
    for (qint64 open = first; open <= lastOpen; open += step) {
        // A candle the market does not have is skipped, so neighbours in the result can be more
        // than one step apart. Callers therefore read times through candles[index].openTime and do
        // not compute them from the index.
        const std::optional<MarketCandle> c = symbol->candle(open, step, now);
        if (!c)
            continue;
        out.push_back(SmcCandle{open, unitsText(c->open, decimals).toDouble(), unitsText(c->high, decimals).toDouble(),
                                unitsText(c->low, decimals).toDouble(), unitsText(c->close, decimals).toDouble()});
    }
    return out;
}

QString priceText(double value)
{
    return QString::number(value, 'g', 10);
}

QString directionOf(const SmcFoundSetup &s)
{
    return s.isLong ? u"LONG"_s : u"SHORT"_s;
}

// One overlay setup; every other one carries its prices as text, as the backend may.
QJsonObject overlaySetup(const SmcFoundSetup &s, const std::vector<SmcCandle> &c, int ordinal)
{
    const auto timeOf = [&c](int index) { return QJsonValue(c[std::size_t(index)].openTime); };
    // Odd ordinals use text, so the first setup of an answer has numbers and the second has
    // strings. The break level and the sweep price are text in both cases.
    const bool asText = ordinal % 2 == 1;
    const auto price = [asText](double value) { return asText ? QJsonValue(priceText(value)) : QJsonValue(value); };
    QJsonObject out{{u"direction"_s, directionOf(s)},
                    {u"status"_s, s.status == u"PENDING"_s ? QJsonValue() : QJsonValue(s.status)},
                    {u"signal_time_ms"_s, asText ? QJsonValue(QString::number(c[std::size_t(s.signal)].openTime))
                                                 : timeOf(s.signal)},
                    {u"limit"_s, price(s.limit)},
                    {u"stop"_s, price(s.stop)},
                    {u"target"_s, price(s.target)},
                    {u"order_block_time_ms"_s, timeOf(s.orderBlock)},
                    {u"break_swing_time_ms"_s, timeOf(s.breakSwing)},
                    {u"break_level"_s, priceText(s.breakLevel)}};
    // A pending setup is sent without a status. The initializer list above cannot leave a key out,
    // so it holds null there and is removed here.
    if (out.value(u"status"_s).isNull())
        out.remove(u"status"_s);
    // Sweep, gap, exit and expiry are candle indexes, and a negative one means the setup has none.
    // The check must come before timeOf, which would otherwise index the vector with a huge
    // unsigned number.
    if (s.sweep >= 0) {
        out.insert(u"sweep_time_ms"_s, timeOf(s.sweep));
        out.insert(u"sweep_price"_s, priceText(s.sweepPrice));
    }
    if (s.gap >= 0) {
        out.insert(u"gap_time_ms"_s, timeOf(s.gap));
        out.insert(u"gap_low"_s, price(s.gapLow));
        out.insert(u"gap_high"_s, price(s.gapHigh));
    }
    if (s.exit >= 0)
        out.insert(u"exit_time_ms"_s, timeOf(s.exit));
    if (s.expires >= 0)
        out.insert(u"expires_time_ms"_s, timeOf(s.expires));
    // A time-limit exit at the limit itself leaves the price out.
    if (s.status == u"TIME_LIMIT"_s && s.exitPrice != s.limit)
        out.insert(u"exit_price"_s, price(s.exitPrice));
    return out;
}

HttpResponse overlayAnswer(const HttpRequest &request, SyntheticMarket &market, const QJsonObject &settings)
{
    const QUrlQuery &query = request.query;
    HttpResponse refusal;
    std::optional<qint64> startMs;
    std::optional<qint64> endMs;
    // The two optionals are tested before they are dereferenced, so the order of these conditions
    // matters. Every failure, including an end equal to the start, gets the one common answer
    // below.
    if (!readIntParameter(query, u"start_ms"_s, startMs, refusal) || !readIntParameter(query, u"end_ms"_s, endMs, refusal)
        || !startMs || !endMs || *endMs <= *startMs)
        return HttpResponse::detail(422, u"start_ms and end_ms must be whole numbers, the end after the start"_s);
    const QString symbol = exchangeSymbolOf(query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded));
    const QString timeframe = query.queryItemValue(u"timeframe"_s, QUrl::FullyDecoded);
    if (!market.futures(symbol))
        return HttpResponse::detail(404, u"Unknown symbol"_s);
    // A timeframe without overlay support, such as 4h, is a normal 200 answer with "supported"
    // false, while an unknown symbol is a 404 and is tested first.
    if (!kTimeframes.contains(timeframe))
        return HttpResponse::json(200, QJsonObject{{u"supported"_s, false}, {u"tested"_s, false}, {u"setups"_s, QJsonArray{}}});
    const qint64 step = klineIntervalMinutes(timeframe) * kMinuteMs;
    // Candles before the window let the swings and the average settle; later ones settle the statuses.
    const qint64 settled = (kSmcFillWindow + kSmcTradeWindow + 8) * step;
    const std::vector<SmcCandle> candles =
        candlesOf(market, symbol, step, *startMs - kWarmup * step, std::min(market.nowMs(), *endMs + settled));
    const SmcRuleSettings rule = ruleOf(settings);
    QJsonArray setups;
    // Counts only the setups that are sent, so the change between numbers and text starts afresh
    // with each answer whatever was found outside the window.
    int ordinal = 0;
    for (const SmcFoundSetup &s : findSmcSetups(candles, rule, smcEma200(candles))) {
        // The window applies to the open time of the signal candle and is half-open: two adjoining
        // windows do not both return a setup on their common boundary.
        const qint64 at = candles[std::size_t(s.signal)].openTime;
        if (at >= *startMs && at < *endMs)
            setups.append(overlaySetup(s, candles, ordinal++));
    }
    return HttpResponse::json(200, QJsonObject{{u"supported"_s, true},
                                               {u"tested"_s, timeframe == u"15m"_s && isTested(settings)},
                                               {u"setups"_s, setups}});
}

// Independent of the account: the rule is testedSettings at 15m over the first kMonitoredCoins
// market symbols, whatever the user has saved.
HttpResponse setupsAnswer(const HttpRequest &request, SyntheticMarket &market)
{
    const QUrlQuery &query = request.query;
    // Compared as text, so "07" or an empty value is refused and the conversion to a number
    // further down cannot fail.
    const QString days = query.queryItemValue(u"window_days"_s);
    if (days != u"1"_s && days != u"7"_s && days != u"30"_s)
        return HttpResponse::detail(422, u"window_days must be 1, 7 or 30"_s);
    const QTimeZone zone = zoneOrUtc(query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded));
    const qint64 now = market.nowMs();
    // A rolling window of 24-hour days back from the market's now, not calendar days of the given
    // zone. The zone affects only the printed setup time.
    const qint64 from = now - days.toLongLong() * 86'400'000;
    const qint64 step = 15 * kMinuteMs;
    const SmcRuleSettings rule = ruleOf(testedSettings());
    struct Row
    {
        qint64 at;
        QJsonObject json;
    };
    QList<Row> rows;
    const auto specs = marketSymbolSpecs();
    for (std::size_t i = 0; i < specs.size() && i < std::size_t(kMonitoredCoins); ++i) {
        const QString symbol = QString::fromUtf16(specs[i].name);
        // At 30 days the window has 2880 candles and the warm-up adds 260. That is over the cap of
        // 3000, so about 120 warm-up candles remain; at 1 and 7 days all 260 are read.
        const std::vector<SmcCandle> candles = candlesOf(market, symbol, step, from - kWarmup * step, now);
        for (const SmcFoundSetup &s : findSmcSetups(candles, rule, smcEma200(candles))) {
            const qint64 at = candles[std::size_t(s.signal)].openTime;
            if (at < from)
                continue;
            // The id joins the exchange symbol and the open time of the signal candle, so it stays
            // the same between requests. "setup_time" is the close of that candle, one step later:
            // a signal candle opened at 09:45 shows as 10:00.
            QJsonObject row{{u"id"_s, QString(symbol + u'-' + QString::number(at))},
                            {u"symbol"_s, displaySymbolOf(symbol)},
                            {u"timeframe"_s, u"15m"_s},
                            {u"direction"_s, directionOf(s)},
                            {u"status"_s, s.status},
                            {u"setup_time"_s, QDateTime::fromMSecsSinceEpoch(at + step, zone).toString(u"MM-dd HH:mm"_s)},
                            {u"limit_price"_s, s.limit},
                            {u"stop_price"_s, priceText(s.stop)},
                            {u"target_price"_s, s.target}};
            // Present only when the setup has a result, rounded to two decimals: 1.996 is sent as
            // 2 and −0.333 as −0.33.
            if (s.rMultiple)
                row.insert(u"r_multiple"_s, std::round(*s.rMultiple * 100) / 100);
            rows.append(Row{at, row});
        }
    }
    // Newest first. The stable sort keeps setups of the same candle in the order of the market
    // symbols, so repeated requests list them alike.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.at > b.at; });
    QJsonArray data;
    for (const Row &row : rows)
        data.append(row.json);
    return HttpResponse::json(200, QJsonObject{{u"data"_s, data}});
}

QJsonArray numbers(const QList<double> &values)
{
    QJsonArray out;
    for (double v : values)
        out.append(v);
    return out;
}

// The account's record comes first and the fixed fields are inserted over it, so a stored key with
// one of these names cannot replace them.
QJsonObject settingsAnswer(const SmcStandinState &state, const QJsonObject &record, const QTimeZone &zone)
{
    QJsonObject out = record;
    out.insert(u"timeframe_choices"_s, QJsonArray::fromStringList(kTimeframes));
    out.insert(u"ema_timeframe_choices"_s, QJsonArray::fromStringList(kEmaTimeframes));
    out.insert(u"event_choices"_s, QJsonArray::fromStringList(kEvents));
    out.insert(u"custom_settings"_s, true);
    out.insert(u"tested_settings"_s, testedSettings());
    out.insert(u"tested_result"_s, QJsonObject{{u"coins"_s, 44}, {u"from"_s, u"2024-01-01"_s}, {u"to"_s, u"2025-06-30"_s},
                                              {u"trades"_s, 512}, {u"win_rate_pct"_s, 41.2}, {u"avg_r"_s, 0.18}});
    out.insert(u"check_stale_seconds"_s, kStaleSeconds);
    if (state.lastCheckMs > 0) {
        out.insert(u"last_checked_at"_s,
                   QDateTime::fromMSecsSinceEpoch(state.lastCheckMs, zone).toString(u"yyyy-MM-dd HH:mm:ss"_s));
        // Whole seconds, rounded down, by the same wall clock that runCheck stamps with; market
        // time must not be mixed in here.
        out.insert(u"last_checked_age_seconds"_s, (QDateTime::currentMSecsSinceEpoch() - state.lastCheckMs) / 1000);
    }
    return out;
}

// Exact comparison of doubles works because a JSON 0.3 and the literal 0.3 in the list parse to
// the same double. A number sent as text is refused.
bool inNumbers(const QJsonValue &value, const QList<double> &choices)
{
    return value.isDouble() && choices.contains(value.toDouble());
}

// The reason a body is refused, or empty.
QString refusalOf(const QJsonObject &body)
{
    static const QStringList keys{u"enabled"_s, u"timeframe"_s, u"ema_timeframe"_s, u"swing_bars"_s,
                                  u"sweep_lookback"_s, u"require_sweep"_s, u"require_zone"_s, u"ema_filter"_s,
                                  u"min_stop_pct"_s, u"target_r"_s, u"events"_s};
    // All eleven keys are required, so a PUT always replaces the full set of settings. This loop
    // runs first, so that a missing key is reported by its name and not as a bad value.
    for (const QString &key : keys) {
        if (!body.contains(key))
            return key + u" is missing"_s;
    }
    for (const QString &key : {u"enabled"_s, u"require_sweep"_s, u"require_zone"_s, u"ema_filter"_s}) {
        if (!body.value(key).isBool())
            return key + u" must be true or false"_s;
    }
    // toString gives empty text for a value that is not a string, so a number here is refused by
    // the list as well.
    if (!kTimeframes.contains(body.value(u"timeframe"_s).toString()))
        return u"timeframe is not one of the choices"_s;
    const QString ema = body.value(u"ema_timeframe"_s).toString();
    // With 1h candles the average has to come from a higher timeframe, so 1h with 1h is refused;
    // 15m with 1h and 1h with 4h pass.
    if (!kEmaTimeframes.contains(ema) || (ema == u"1h"_s && body.value(u"timeframe"_s).toString() == u"1h"_s))
        return u"ema_timeframe is not one of the choices"_s;
    if (!inNumbers(body.value(u"swing_bars"_s), kSwingBars) || !inNumbers(body.value(u"sweep_lookback"_s), kSweepLookback)
        || !inNumbers(body.value(u"min_stop_pct"_s), kMinStop) || !inNumbers(body.value(u"target_r"_s), kTargetR))
        return u"a rule value is not one of the choices"_s;
    if (!body.value(u"events"_s).isArray())
        return u"events must be a list"_s;
    // An empty list passes and means that no event is recorded. Repeated names pass too and have
    // no effect, since checkAccount only asks whether a name is contained.
    for (const QJsonValue &event : body.value(u"events"_s).toArray()) {
        if (!kEvents.contains(event.toString()))
            return u"an event is not one of the choices"_s;
    }
    return {};
}

// Gives texts such as "SMC: BTCUSDT 15m Long setup, limit 43250.5". An event that matches no
// branch gets the expired text, so a new entry in kEvents needs its own branch here.
QString englishMessage(const QString &symbol, const QString &timeframe, const QString &direction, const QString &event,
                       double price)
{
    const QString head = u"SMC: "_s + symbol + u' ' + timeframe + u' ' + (direction == u"LONG"_s ? u"Long"_s : u"Short"_s);
    const QString p = priceText(price);
    if (event == u"SETUP"_s)
        return head + u" setup, limit "_s + p;
    if (event == u"FILLED"_s)
        return head + u" filled at "_s + p;
    if (event == u"TP"_s)
        return head + u" target reached at "_s + p;
    if (event == u"SL"_s)
        return head + u" stopped at "_s + p;
    if (event == u"TIME_LIMIT"_s)
        return head + u" closed at the time limit, "_s + p;
    return head + u" expired unfilled"_s;
}

// The check of one account: the events of its rule on its coins over the recent candles, each
// recorded once.
int checkAccount(SmcStandinState &state, const QString &email, const QJsonObject &record, qint64 since)
{
    const QString timeframe = record.value(u"timeframe"_s).toString(u"15m"_s);
    const qint64 step = klineIntervalMinutes(timeframe) * kMinuteMs;
    QStringList wanted;
    for (const QJsonValue &event : record.value(u"events"_s).toArray())
        wanted << event.toString();
    // Without a readable coin list nothing is recorded. The account is tried again at the next
    // check.
    const std::optional<std::vector<CoinRecord>> coins = CoinTable(state.database).list(email);
    if (!coins || step <= 0)
        return 0;
    int recorded = 0;
    const qint64 now = state.market.nowMs();
    for (const CoinRecord &coin : *coins) {
        const QString symbol = exchangeSymbolOf(coin.symbol);
        const std::vector<SmcCandle> candles = candlesOf(state.market, symbol, step, now - kCheckCandles * step, now);
        for (const SmcFoundSetup &s : findSmcSetups(candles, ruleOf(record), smcEma200(candles))) {
            // The events of one setup with the candle index and price of each: setup, fill and
            // expiry carry the limit price, an exit its own price. A setup filled and then closed
            // at its target gives SETUP, FILLED and TP, and each is matched against the wanted
            // list separately.
            QList<std::tuple<QString, int, double>> events{{u"SETUP"_s, s.signal, s.limit}};
            if (s.fill >= 0)
                events.append({u"FILLED"_s, s.fill, s.limit});
            if (s.exit >= 0)
                events.append({s.status, s.exit, s.exitPrice});
            if (s.expires >= 0)
                events.append({u"EXPIRED"_s, s.expires, s.limit});
            for (const auto &[event, index, price] : events) {
                // An event is known once its candle has closed.
                const qint64 at = candles[std::size_t(index)].openTime + step;
                // The age limit mostly matters at 1h, where 300 candles reach back 12.5 days and
                // events older than the 7 days of runCheck are dropped. At 15m and 30m the candles
                // end before that limit.
                if (!wanted.contains(event) || at < since)
                    continue;
                // Successive checks overlap and find the same setups again. OR IGNORE turns a
                // repeat into a statement without effect.
                QSqlQuery insert = state.database.prepare(uR"(INSERT OR IGNORE INTO smc_alerts
                    (email, symbol, timeframe, direction, event, signal_ms, at_ms, price)
                    VALUES (:email, :symbol, :timeframe, :direction, :event, :signal, :at, :price))"_s);
                insert.bindValue(u":email"_s, email);
                insert.bindValue(u":symbol"_s, symbol);
                insert.bindValue(u":timeframe"_s, timeframe);
                insert.bindValue(u":direction"_s, directionOf(s));
                insert.bindValue(u":event"_s, event);
                insert.bindValue(u":signal"_s, candles[std::size_t(s.signal)].openTime);
                insert.bindValue(u":at"_s, at);
                insert.bindValue(u":price"_s, price);
                // An ignored repeat affects 0 rows, so the count covers only alerts that are new
                // in this run.
                if (state.database.exec(insert) && insert.numRowsAffected() > 0)
                    ++recorded;
            }
        }
    }
    return recorded;
}

int runCheck(SmcStandinState &state)
{
    QSqlQuery query = state.database.prepare(u"SELECT email, record_json FROM smc_settings"_s);
    // The accounts are collected before any is checked, so that the inserts of checkAccount do not
    // run while this select is still being stepped through.
    QList<std::pair<QString, QJsonObject>> accounts;
    if (state.database.exec(query)) {
        while (query.next())
            accounts.append({query.value(0).toString(), QJsonDocument::fromJson(query.value(1).toString().toUtf8()).object()});
    }
    const qint64 since = state.market.nowMs() - 7 * 86'400'000LL;
    int recorded = 0;
    for (const auto &[email, stored] : accounts) {
        const std::optional<UserRecord> user = state.users.find(email);
        // Access is looked up at each run, so an account whose grant was withdrawn gets no more
        // alerts although its settings stay enabled. Rows whose email no longer has a user are
        // passed over.
        if (!user || !hasAccess(state.database, *user) || !storedSettings(state.database, email).value(u"enabled"_s).toBool())
            continue;
        recorded += checkAccount(state, email, storedSettings(state.database, email), since);
    }
    // Stamped at the end of each run, also when it recorded nothing, because it tells that the
    // checker is alive and not that it found something.
    state.lastCheckMs = QDateTime::currentMSecsSinceEpoch();
    return recorded;
}

// Newest first, with events of the same moment ordered by name. The message is built on reading
// and not stored, so a change in englishMessage also shows on old alerts. A failed query gives an
// empty list.
QJsonArray historyOf(const SmcStandinState &state, const QString &email, const QTimeZone &zone, qint64 since)
{
    QSqlQuery query = state.database.prepare(uR"(SELECT symbol, timeframe, direction, event, at_ms, price
        FROM smc_alerts WHERE email = :email AND at_ms >= :since ORDER BY at_ms DESC, event)"_s);
    query.bindValue(u":email"_s, email);
    query.bindValue(u":since"_s, since);
    QJsonArray out;
    if (!state.database.exec(query))
        return out;
    while (query.next()) {
        const QString symbol = query.value(0).toString();
        const QString timeframe = query.value(1).toString();
        const QString direction = query.value(2).toString();
        const QString event = query.value(3).toString();
        const double price = query.value(5).toDouble();
        out.append(QJsonObject{{u"event_timestamp"_s,
                                QDateTime::fromMSecsSinceEpoch(query.value(4).toLongLong(), zone).toString(u"MM-dd HH:mm"_s)},
                               {u"symbol"_s, symbol},
                               {u"timeframe"_s, timeframe},
                               {u"direction"_s, direction},
                               {u"event"_s, event},
                               {u"price"_s, price},
                               {u"message"_s, englishMessage(symbol, timeframe, direction, event, price)}});
    }
    return out;
}

HttpResponse noAccess()
{
    return HttpResponse::detail(403, u"SMC is not available for this account"_s);
}
} // namespace

// The caller gets the state so that it can pass it to registerSmcControlRoutes. The database, the
// market and the session and user tables are held by reference in the handlers and must outlive
// the route table. If the tables cannot be created, an error line is printed and the routes are
// registered all the same.
std::shared_ptr<SmcStandinState> registerSmcRoutes(RouteTable &routes, const BackendContext &context,
                                                   const Database &database, SyntheticMarket &market)
{
    if (!ensureSchema(database))
        printErrorLine(u"smc: the tables could not be created"_s);
    auto state = std::make_shared<SmcStandinState>(database, market, context.users);
    // start() does not fire at once: the first check by timer comes a minute later, and only while
    // the thread's event loop runs.
    state->timer.setInterval(60'000);
    // The lambda takes a raw pointer because the state owns the timer: a shared_ptr held by the
    // timer's own connection would form a cycle and keep the state alive forever. The connection
    // ends with the timer, and so with the state.
    QObject::connect(&state->timer, &QTimer::timeout, &state->timer, [raw = state.get()] { runCheck(*raw); });
    state->timer.start();
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;

    // Kept outside the guard below, so that a signed-in account without access gets "available"
    // false and not a 403.
    routes.add("GET", u"/dashboard/smc/access"_s, [&sessions, &users, &database](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        return HttpResponse::json(200, QJsonObject{{u"available"_s, hasAccess(database, *user)}});
    });
    // The routes that need the access: the handler gets the account.
    const auto guarded = [&sessions, &users, &database](auto handler) {
        // Wraps a handler with the 401 check and then the 403 check, so the handler can rely on a
        // valid account. Access is read on each request, which lets a change of the grant count
        // from the next one. The handler is copied into a const lambda, so it cannot be a mutable
        // one.
        return [&sessions, &users, &database, handler](const HttpRequest &request) {
            const std::optional<UserRecord> user = signedInUser(request, sessions, users);
            if (!user)
                return notAuthenticated();
            if (!hasAccess(database, *user))
                return noAccess();
            return handler(request, *user);
        };
    };
    routes.add("GET", u"/dashboard/smc/overlay"_s, guarded([&database, &market](const HttpRequest &request, const UserRecord &user) {
        return overlayAnswer(request, market, storedSettings(database, user.email));
    }));
    routes.add("GET", u"/dashboard/smc/setups"_s, guarded([&market](const HttpRequest &request, const UserRecord &) {
        return setupsAnswer(request, market);
    }));
    routes.add("GET", u"/dashboard/smc/settings"_s, guarded([state](const HttpRequest &request, const UserRecord &user) {
        const QTimeZone zone = zoneOrUtc(request.query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded));
        return HttpResponse::json(200, settingsAnswer(*state, storedSettings(state->database, user.email), zone));
    }));
    routes.add("PUT", u"/dashboard/smc/settings"_s, guarded([state](const HttpRequest &request, const UserRecord &user) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(422, u"The body must be a JSON object"_s);
        // The whole body is checked before anything is changed, so a refused PUT leaves the stored
        // settings as they were.
        if (const QString refusal = refusalOf(body); !refusal.isEmpty())
            return HttpResponse::detail(422, refusal);
        // Only the known keys are copied from the body, so extra keys a client sends, for instance
        // the choice lists from an earlier GET, are not stored.
        QJsonObject record = storedSettings(state->database, user.email);
        for (const QString &key : kRuleKeys)
            record.insert(key, body.value(key));
        record.insert(u"enabled"_s, body.value(u"enabled"_s));
        record.insert(u"events"_s, body.value(u"events"_s));
        if (!storeSettings(state->database, user.email, record))
            return HttpResponse::detail(500, u"The settings could not be stored"_s);
        // The answer is built from the record just written. The last check time is in UTC here,
        // while GET prints it in the zone the client asks for.
        return HttpResponse::json(200, settingsAnswer(*state, record, QTimeZone::utc()));
    }));
    routes.add("GET", u"/dashboard/smc/alert-history"_s, guarded([state](const HttpRequest &request, const UserRecord &user) {
        // toLongLong gives 0 for a missing or non-numeric value, so the lower bound below refuses
        // those too.
        const qint64 days = request.query.queryItemValue(u"window_days"_s).toLongLong();
        if (days < 1 || days > 30)
            return HttpResponse::detail(422, u"window_days must be between 1 and 30"_s);
        const QTimeZone zone = zoneOrUtc(request.query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded));
        const qint64 since = state->market.nowMs() - days * 86'400'000LL;
        return HttpResponse::json(200, QJsonObject{{u"data"_s, historyOf(*state, user.email, zone, since)}});
    }));
    return state;
}

// Lets a test change access and run a check without waiting for the timer. Works on the state
// returned by registerSmcRoutes, which these handlers keep alive.
void registerSmcControlRoutes(RouteTable &routes, std::shared_ptr<SmcStandinState> state)
{
    routes.add("POST", u"/control/smc/access"_s, [state](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body) || !body.value(u"email"_s).isString() || !body.value(u"granted"_s).isBool())
            return HttpResponse::detail(400, u"the body must be {\"email\", \"granted\"}"_s);
        QSqlQuery query = state->database.prepare(uR"(INSERT INTO smc_access (email, granted) VALUES (:email, :granted)
            ON CONFLICT (email) DO UPDATE SET granted = excluded.granted)"_s);
        // granted() looks the email up by exact text, so the key is normalized before it is
        // stored. No user has to exist yet; the grant takes effect once an account with that email
        // signs in.
        query.bindValue(u":email"_s, UserTable::normalizeEmail(body.value(u"email"_s).toString()));
        query.bindValue(u":granted"_s, body.value(u"granted"_s).toBool() ? 1 : 0);
        if (!state->database.exec(query))
            return HttpResponse::detail(500, u"the access could not be stored"_s);
        return HttpResponse::ok();
    });
    // Runs the same check as the timer within the request and also stamps the last check time.
    // "recorded" counts new alerts, so a second call with no new events in between answers 0.
    routes.add("POST", u"/control/smc/check"_s, [state](const HttpRequest &) {
        return HttpResponse::json(200, QJsonObject{{u"recorded"_s, runCheck(*state)}});
    });
}

} // namespace vantorel::standin
