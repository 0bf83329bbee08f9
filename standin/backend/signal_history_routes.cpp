/*
 * Answers one page of scanner history in one of three modes: MACD profiles with their events,
 * signal rows of one symbol, or counts of bullish, neutral and bearish symbols per candle.
 * readQuery first turns the request into a HistoryQuery that fixes the time, the candle range and
 * the paging flags, and the row builders then just filter by that range. The handler asks for the
 * series the mode needs and builds the answer in a continuation once they arrive. The shared
 * controls log the requests and supply overrides that can replace query values or reshape the
 * answer.
 */
#include "backend/signal_history_routes.h"

#include <algorithm>
#include <optional>

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QTimeZone>
#include <QUrlQuery>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/local_day.h"
#include "backend/macd_presets.h"
#include "backend/scanner_intelligence_routes.h"
#include "backend/scanner_readings.h"
#include "backend/scanner_values.h"
#include "backend/symbol_forms.h"
#include "http/route_table.h"
#include "market/synthetic_market.h"
#include "storage/strategy_trade_seed.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kHourMs = 3600000;
// Paging back stops at this age, 30 days before the query's time.
constexpr qint64 kHistoryMs = 30 * 24 * kHourMs;

// A checked request together with the range derived from it. It is copied into the continuation,
// so it holds values and no references to the request.
struct HistoryQuery
{
    QString mode = u"macd"_s;
    int windowHours = 24;
    QString symbol;
    QString timeframe;
    // Exclusive upper bound of the page; without it the page ends at the newest closed candle.
    std::optional<qint64> beforeMs;
    QTimeZone zone;
    qint64 nowMs = 0;
    qint64 step = 0;
    qint64 lastOpen = 0;  // the newest closed candle
    qint64 firstOpen = 0; // the rows' range, both ends included
    qint64 endOpen = 0;
    bool hasMore = false;
    bool empty = false;
    // Replacements for the normal behaviour, read by key here and again while the answer is built.
    QJsonObject overrides;
};

qint64 floorTo(qint64 value, qint64 step)
{
    // Division truncates towards zero, so a negative value would be rounded up: -1 with step 10
    // gives 0, which is corrected to -10. The step must not be zero.
    const qint64 q = value / step * step;
    return q > value ? q - step : q;
}

QString timeText(qint64 ms, const QTimeZone &zone)
{
    return QDateTime::fromMSecsSinceEpoch(ms, zone).toString(Qt::ISODate);
}

int warmUpCandles()
{
    // The longest lookback among the profiles, by the same formula macdProfileSeries uses for its
    // window; the two must change together. A slow period of 26 with a signal of 9 needs 87
    // candles.
    int most = 0;
    for (const MacdProfileSpec &profile : macdPresetOf(QString::fromUtf16(kDefaultMacdPreset)).profiles)
        most = std::max(most, 3 * profile.slow + profile.signal);
    return most;
}

// Returns no value when the request is refused and then fills refusal with the 400 to send; on
// success refusal is left untouched. The caller passes the time in, so everything derived here
// rests on one instant.
std::optional<HistoryQuery> readQuery(const HttpRequest &request, qint64 nowMs, const QJsonObject &overrides,
                                      HttpResponse &refusal)
{
    const auto value = [&request](const QString &name) {
        return request.query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
    };
    HistoryQuery q;
    q.nowMs = nowMs;
    q.overrides = overrides;
    if (const QString mode = value(u"mode"_s); !mode.isEmpty())
        q.mode = mode;
    if (q.mode != u"macd"_s && q.mode != u"signals"_s && q.mode != u"breadth"_s) {
        refusal = HttpResponse::detail(400, u"mode must be breadth, signals or macd"_s);
        return std::nullopt;
    }
    const QString window = value(u"window_hours"_s);
    // Stays true when the parameter is missing, so the default passes; text that is not a whole
    // number clears it and is refused.
    bool whole = true;
    q.windowHours = window.isEmpty() ? 24 : window.toInt(&whole);
    if (!whole || (q.windowHours != 6 && q.windowHours != 24 && q.windowHours != 168)) {
        refusal = HttpResponse::detail(400, u"window_hours must be 6, 24 or 168"_s);
        return std::nullopt;
    }
    const QStringList symbols = ScannerReadings::symbols(nowMs);
    const QString symbol = value(u"symbol"_s);
    // Without a symbol the first known one is used. If there are none, this becomes an empty text
    // that the contains check below refuses.
    q.symbol = symbol.isEmpty() ? symbols.value(0) : exchangeSymbolOf(symbol);
    const QString timeframe = value(u"timeframe"_s);
    // An override wins over the request's timeframe, and 15m applies when neither names one.
    q.timeframe = overrides.value(u"timeframe"_s).toString(timeframe.isEmpty() ? u"15m"_s : timeframe);
    q.step = ScannerReadings::timeframeMs(q.timeframe);
    // Refusing a step of 0 here is what protects the divisions by the step further down.
    if (!symbols.contains(q.symbol) || q.step == 0) {
        refusal = HttpResponse::detail(400, u"Unknown symbol or timeframe"_s);
        return std::nullopt;
    }
    if (const QString before = value(u"before_time_ms"_s); !before.isEmpty()) {
        bool number = false;
        q.beforeMs = before.toLongLong(&number);
        if (!number) {
            refusal = HttpResponse::detail(400, u"before_time_ms must be a whole number"_s);
            return std::nullopt;
        }
    }
    q.zone = zoneOrUtc(value(u"timezone"_s));

    // The candle containing nowMs is still open, so the newest closed one starts a step earlier.
    q.lastOpen = floorTo(nowMs, q.step) - q.step;
    // Taking 1 off makes the bound exclusive, so a client can pass its oldest timestamp_ms and not
    // get that row twice. With a step of 900000, a bound of 1800000 ends the page at the candle
    // opened at 900000. A bound in the future is cut to the newest closed candle.
    q.endOpen = q.beforeMs ? std::min(q.lastOpen, floorTo(*q.beforeMs - 1, q.step)) : q.lastOpen;
    // A 24-hour window of 15-minute candles is 86400000 / 900000 = 96 rows; the rows override
    // replaces this count.
    const qint64 rows = overrides.contains(u"rows"_s) ? overrides.value(u"rows"_s).toInteger()
                                                        : q.windowHours * kHourMs / q.step;
    // The first candle that opens after the 30-day limit, so no row starts before it.
    const qint64 oldest = floorTo(nowMs - kHistoryMs, q.step) + q.step;
    // Both ends belong to the page, hence rows - 1: 96 rows span 95 steps. Near the limit the page
    // gets shorter instead of reaching past it.
    q.firstOpen = std::max(q.endOpen - (rows - 1) * q.step, oldest);
    // True when at least one more candle fits between this page and the limit; a page cut at the
    // limit gives false.
    q.hasMore = q.firstOpen - q.step >= oldest;
    // A bound older than the history puts endOpen before firstOpen. The empty_page override acts
    // only on requests that page back, so the first page still has its rows.
    q.empty = q.endOpen < q.firstOpen || (q.beforeMs && overrides.value(u"empty_page"_s).toBool(false));
    if (q.empty)
        q.hasMore = false;
    // Applied last, so it wins even over the false of an empty page.
    if (overrides.contains(u"has_more_history"_s))
        q.hasMore = overrides.value(u"has_more_history"_s).toBool();
    return q;
}

// Turns every number inside a JSON value into text, going down through objects and arrays; texts,
// booleans and nulls pass unchanged.
QJsonValue textified(const QJsonValue &value)
{
    // 17 significant digits are enough to get the same double back when the text is parsed, so 0.1
    // becomes 0.10000000000000001.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = textified(it.value());
        return object;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &entry : value.toArray())
            array.append(textified(entry));
        return array;
    }
    return value;
}

QString directionOf(double histogram)
{
    return histogram > 0 ? u"BULLISH"_s : (histogram < 0 ? u"BEARISH"_s : u"NEUTRAL"_s);
}

// +1 for a rise through zero, -1 for a fall through it (from zero counts), else 0.
int crossingOf(double previous, double now)
{
    // Leaving zero counts and arriving at it does not, so the run 0.2, 0, -0.1 crosses once, at
    // its last value.
    if (previous <= 0 && now > 0)
        return 1;
    if (previous >= 0 && now < 0)
        return -1;
    return 0;
}

// Fills the rows and the MACD extras for one symbol. The series starts before the page so that the
// averages have their lookback; those earlier candles feed the calculation and are not sent.
void macdParts(const HistoryQuery &q, const ScannerSeries &series, const std::vector<QVariantMap> &trades,
               QJsonArray &data, QJsonObject &answer)
{
    const MacdPreset &preset = macdPresetOf(QString::fromUtf16(kDefaultMacdPreset));
    std::vector<double> closes;
    closes.reserve(series.candles.size());
    for (const ScannerCandle &candle : series.candles)
        closes.push_back(candle.close);
    // One series per profile in preset order, and each has one point per candle, so points[p][i]
    // belongs to candles[i].
    std::vector<std::vector<MacdPoint>> points;
    for (const MacdProfileSpec &profile : preset.profiles)
        points.push_back(macdProfileSeries(closes, profile));
    // Gives -1 for a role the preset lacks; the crossing lambda reads that as no crossing, so such
    // a preset merely produces fewer events.
    const auto roleIndex = [&](const QString &role) {
        for (qsizetype p = 0; p < preset.profiles.size(); ++p) {
            if (preset.profiles[p].role == role)
                return int(p);
        }
        return -1;
    };
    const int early = roleIndex(u"early"_s);
    const int confirm = roleIndex(u"confirm"_s);
    const int trend = roleIndex(u"trend"_s);

    QJsonArray prices;
    QJsonArray events;
    QJsonArray divergences;
    for (std::size_t i = 0; i < series.candles.size(); ++i) {
        const ScannerCandle &candle = series.candles[i];
        if (candle.openMs < q.firstOpen || candle.openMs > q.endOpen)
            continue;
        const QString stamp = timeText(candle.openMs, q.zone);
        QJsonObject profiles;
        for (qsizetype p = 0; p < preset.profiles.size(); ++p) {
            const MacdPoint &now = points[std::size_t(p)][i];
            // The very first candle has no predecessor and repeats its own histogram, which reads
            // as no change.
            const double previous = i > 0 ? points[std::size_t(p)][i - 1].histogram : now.histogram;
            profiles.insert(preset.profiles[p].key, QJsonObject{{u"dif"_s, now.dif},
                                                                {u"dea"_s, now.dea},
                                                                {u"histogram"_s, now.histogram},
                                                                {u"prev_histogram"_s, previous},
                                                                {u"direction"_s, directionOf(now.histogram)},
                                                                {u"role"_s, preset.profiles[p].role}});
        }
        data.append(QJsonObject{{u"timestamp"_s, stamp},
                                {u"timestamp_ms"_s, double(candle.openMs)},
                                {u"macd_profiles"_s, profiles}});
        prices.append(QJsonObject{{u"timestamp"_s, stamp}, {u"close"_s, candle.close}});
        // Events compare with the candle before, so the first one stops here, after its row and
        // price have been added.
        if (i == 0)
            continue;
        const auto crossing = [&](int p) {
            return p < 0 ? 0 : crossingOf(points[std::size_t(p)][i - 1].histogram, points[std::size_t(p)][i].histogram);
        };
        const auto event = [&](const QString &code) {
            events.append(QJsonObject{{u"timestamp"_s, stamp}, {u"event"_s, code}});
        };
        // An early crossing is reported without its direction; the confirm and trend events carry
        // theirs in the code.
        if (crossing(early) != 0)
            event(u"EARLY_WATCH"_s);
        if (const int c = crossing(confirm); c != 0)
            event(c > 0 ? u"CONFIRM_LONG"_s : u"CONFIRM_SHORT"_s);
        // A rising trend speaks against a short and a falling one against a long, so the exit
        // named is that of the opposite side.
        if (const int c = crossing(trend); c != 0)
            event(c > 0 ? u"EXIT_SHORT"_s : u"EXIT_LONG"_s);
        // A divergence is an early crossing against the trend's current side: early rising through
        // zero while the trend histogram is -0.3 is bullish. A trend of exactly 0 has no side and
        // gives none.
        if (const int c = crossing(early); c != 0 && trend >= 0) {
            const double side = points[std::size_t(trend)][i].histogram;
            if ((c > 0 && side < 0) || (c < 0 && side > 0))
                divergences.append(QJsonObject{{u"timestamp"_s, stamp},
                                               {u"type"_s, c > 0 ? u"BULLISH_DIVERGENCE"_s : u"BEARISH_DIVERGENCE"_s}});
        }
    }

    QJsonArray tradeEvents;
    // The close of the page's last candle. Entries are compared with this and not with endOpen, as
    // a trade can start at any moment within that candle.
    const qint64 endMs = q.endOpen + q.step;
    // Moves a trade's time to the open of its candle so that it matches a row's timestamp: 10:07
    // on 15-minute candles becomes 10:00. A time that cannot be parsed becomes null.
    const auto candleTime = [&q](const QVariant &iso) -> QJsonValue {
        const QDateTime time = QDateTime::fromString(iso.toString(), Qt::ISODate);
        return time.isValid() ? QJsonValue(timeText(floorTo(time.toMSecsSinceEpoch(), q.step), q.zone))
                              : QJsonValue::Null;
    };
    for (const QVariantMap &trade : trades) {
        if (exchangeSymbolOf(trade.value(u"symbol"_s).toString()) != q.symbol)
            continue;
        const qint64 entryMs = QDateTime::fromString(trade.value(u"entry_time"_s).toString(), Qt::ISODate)
                                   .toMSecsSinceEpoch();
        // The entry alone decides whether a trade belongs to the page; its exit may lie after the
        // last row.
        if (entryMs < q.firstOpen || entryMs >= endMs)
            continue;
        // The exit reason is derived from the result: below zero is stop_loss, zero or more is
        // take_profit, and a trade without a result gets null.
        const QVariant pnl = trade.value(u"pnl"_s);
        tradeEvents.append(QJsonObject{
            {u"entry_time"_s, candleTime(trade.value(u"entry_time"_s))},
            {u"entry_price"_s, trade.value(u"entry_price"_s).toDouble()},
            {u"exit_time"_s, trade.value(u"exit_time"_s).isNull() ? QJsonValue::Null
                                                                   : candleTime(trade.value(u"exit_time"_s))},
            {u"exit_price"_s, QJsonValue::fromVariant(trade.value(u"exit_price"_s))},
            {u"pnl"_s, QJsonValue::fromVariant(pnl)},
            {u"direction"_s, trade.value(u"direction"_s).toString()},
            {u"exit_reason"_s, pnl.isNull() ? QJsonValue::Null
                                            : QJsonValue(pnl.toDouble() < 0 ? u"stop_loss"_s : u"take_profit"_s)}});
    }
    QJsonArray keys;
    for (const MacdProfileSpec &profile : preset.profiles)
        keys.append(profile.key);
    answer.insert(u"profiles"_s, keys);
    answer.insert(u"price_data"_s, prices);
    answer.insert(u"signal_events"_s, events);
    answer.insert(u"divergences"_s, divergences);
    answer.insert(u"trade_events"_s, tradeEvents);
}

void signalRows(const HistoryQuery &q, const ScannerSeries &series, QJsonArray &data)
{
    for (const ScannerReading &r : series.readings) {
        // Both ends of the range are included, as in the other modes.
        if (r.openMs < q.firstOpen || r.openMs > q.endOpen)
            continue;
        data.append(QJsonObject{{u"timestamp"_s, timeText(r.openMs, q.zone)},
                                {u"timestamp_ms"_s, double(r.openMs)},
                                {u"confidence_score"_s, roundedTo(r.confidence, 1)},
                                {u"trend"_s, r.direction},
                                {u"price"_s, r.close},
                                {u"rsi_value"_s, roundedTo(r.rsi14, 2)},
                                {u"macd_tag"_s, r.macdTag}});
    }
}

void breadthRows(const HistoryQuery &q, const QList<ScannerSeries> &all, QJsonArray &data)
{
    // Sorted by open time, so the rows come out oldest first whatever the order of the symbols. A
    // candle for which no symbol has a reading gets no row.
    QMap<qint64, std::array<int, 3>> counts;
    for (const ScannerSeries &series : all) {
        for (const ScannerReading &r : series.readings) {
            if (r.openMs < q.firstOpen || r.openMs > q.endOpen)
                continue;
            // A new entry starts at three zeros. The slots are bullish, neutral, bearish, and a
            // direction that is neither bullish nor bearish counts as neutral.
            std::array<int, 3> &count = counts[r.openMs];
            ++count[r.direction == u"BULLISH"_s ? 0 : (r.direction == u"BEARISH"_s ? 2 : 1)];
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        data.append(QJsonObject{{u"timestamp"_s, timeText(it.key(), q.zone)},
                                {u"timestamp_ms"_s, double(it.key())},
                                {u"bullish"_s, it.value()[0]},
                                {u"neutral"_s, it.value()[1]},
                                {u"bearish"_s, it.value()[2]}});
    }
}

// One sample at the newest candle holding seven profiles, with an event, a divergence and a trade
// that enters and exits in its minute: the most crowded readout.
void crowdedMinute(const HistoryQuery &q, QJsonArray &data, QJsonObject &answer)
{
    const QString stamp = timeText(q.endOpen, q.zone);
    QJsonObject profiles;
    QJsonArray keys;
    static const char16_t *const roles[] = {u"early", u"setup", u"confirm", u"trend", u"", u"", u""};
    for (int p = 0; p < 7; ++p) {
        const QString key = u"profile_"_s + QString::number(p + 1);
        // The signs alternate and the sizes grow: 0.1, -0.2, 0.3 and so on to 0.7. With dif at
        // twice this value and dea equal to it, dif minus dea is still the histogram, as in
        // computed points.
        const double histogram = (p % 2 == 0 ? 1 : -1) * 0.1 * (p + 1);
        profiles.insert(key, QJsonObject{{u"dif"_s, histogram * 2},
                                         {u"dea"_s, histogram},
                                         {u"histogram"_s, histogram},
                                         {u"prev_histogram"_s, histogram / 2},
                                         {u"direction"_s, histogram > 0 ? u"BULLISH"_s : u"BEARISH"_s},
                                         {u"role"_s, QString::fromUtf16(roles[p])}});
        keys.append(key);
    }
    data = QJsonArray{QJsonObject{{u"timestamp"_s, stamp},
                                  {u"timestamp_ms"_s, double(q.endOpen)},
                                  {u"macd_profiles"_s, profiles}}};
    answer.insert(u"profiles"_s, keys);
    answer.insert(u"price_data"_s, QJsonArray{QJsonObject{{u"timestamp"_s, stamp}, {u"close"_s, 100.5}}});
    answer.insert(u"signal_events"_s, QJsonArray{QJsonObject{{u"timestamp"_s, stamp}, {u"event"_s, u"CONFIRM_LONG"_s}}});
    answer.insert(u"divergences"_s,
                  QJsonArray{QJsonObject{{u"timestamp"_s, stamp}, {u"type"_s, u"BULLISH_DIVERGENCE"_s}}});
    answer.insert(u"trade_events"_s, QJsonArray{QJsonObject{{u"entry_time"_s, stamp},
                                                            {u"entry_price"_s, 100.0},
                                                            {u"exit_time"_s, stamp},
                                                            {u"exit_price"_s, 101.0},
                                                            {u"pnl"_s, 1.0},
                                                            {u"direction"_s, u"LONG"_s},
                                                            {u"exit_reason"_s, u"take_profit"_s}}});
}

// Builds the reply from the query and the series that were read. The mode decides the rows, while
// the fields after them are filled in for every mode, including an empty page.
HttpResponse answerOf(const HistoryQuery &q, const QList<ScannerSeries> &results, const std::vector<QVariantMap> &trades)
{
    QJsonArray data;
    QJsonObject answer;
    // An empty page has no rows, and in macd mode it also lacks the profiles, price and event
    // keys.
    if (!q.empty) {
        if (q.mode == u"macd"_s && q.overrides.value(u"crowded_minute"_s).toBool(false))
            crowdedMinute(q, data, answer);
        else if (q.mode == u"macd"_s)
            macdParts(q, results.value(0), trades, data, answer);
        else if (q.mode == u"signals"_s)
            signalRows(q, results.value(0), data);
        else
            breadthRows(q, results, data);
    }
    QJsonArray symbols;
    for (const QString &symbol : ScannerReadings::symbols(q.nowMs))
        symbols.append(symbol);
    QJsonArray timeframes;
    for (const QString &timeframe : ScannerReadings::timeframes())
        timeframes.append(timeframe);
    const bool asText = q.overrides.value(u"numbers_as_text"_s).toBool(false);
    // Only the rows and price_data are turned into text; other numbers, such as window_hours and
    // the trade prices, stay numbers.
    answer.insert(u"data"_s, asText ? textified(data) : QJsonValue(data));
    if (asText && answer.contains(u"price_data"_s))
        answer.insert(u"price_data"_s, textified(answer.value(u"price_data"_s)));
    answer.insert(u"mode"_s, q.mode);
    answer.insert(u"symbol"_s, q.symbol);
    answer.insert(u"timeframe"_s, q.timeframe);
    answer.insert(u"window_hours"_s, q.windowHours);
    answer.insert(u"has_more_history"_s, q.hasMore);
    answer.insert(u"available_symbols"_s, symbols);
    answer.insert(u"available_timeframes"_s, timeframes);
    // The close of the newest closed candle, even when the page shown lies further back. An
    // override is passed on as it is, whatever its JSON type.
    answer.insert(u"last_updated"_s, q.overrides.contains(u"last_updated"_s)
                                         ? q.overrides.value(u"last_updated"_s)
                                         : QJsonValue(scannerTimeText(q.lastOpen + q.step, q.zone)));
    return HttpResponse::json(200, answer);
}
} // namespace

// Computes each point afresh from its own trailing window instead of carrying the averages through
// the whole series. A candle with a full window therefore gets the same values on every page,
// wherever the series begins. The price is up to reach steps of work per candle.
std::vector<MacdPoint> macdProfileSeries(std::span<const double> closes, const MacdProfileSpec &profile)
{
    const std::size_t reach = std::size_t(3 * profile.slow + profile.signal);
    const double kf = 2.0 / (profile.fast + 1);
    const double ks = 2.0 / (profile.slow + 1);
    const double kd = 2.0 / (profile.signal + 1);
    std::vector<MacdPoint> out(closes.size());
    for (std::size_t i = 0; i < closes.size(); ++i) {
        // The window holds at most reach candles and ends at i. With a reach of 87, i = 99 starts
        // at 13, while i = 50 starts at 0 with a shorter window.
        const std::size_t from = i + 1 > reach ? i + 1 - reach : 0;
        // Both averages start at the window's first close, so the first dif is 0 and the signal
        // line starts from it.
        double fast = closes[from];
        double slow = closes[from];
        double dea = 0;
        for (std::size_t j = from; j <= i; ++j) {
            fast += kf * (closes[j] - fast);
            slow += ks * (closes[j] - slow);
            const double dif = fast - slow;
            dea = j == from ? dif : dea + kd * (dif - dea);
        }
        const double dif = fast - slow;
        out[i] = {dif, dea, dif - dea};
    }
    return out;
}

void registerSignalHistoryRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                 std::shared_ptr<ScannerReadings> readings,
                                 std::shared_ptr<SignalHistoryControls> controls)
{
    // The handler holds the sessions and the market by reference, so both must outlive the routes;
    // the readings, controls and trades are shared pointers it keeps alive itself.
    const SessionTable &sessions = context.sessions;
    // The strategy table's trades, counted back from the market's time at the start.
    const auto trades = std::make_shared<const std::vector<QVariantMap>>(
        strategyTradeRows(QDateTime::fromMSecsSinceEpoch(market.nowMs(), QTimeZone::utc())));
    routes.add("GET", u"/dashboard/scanner-signal-history"_s,
               [&sessions, &market, readings, controls, trades](const HttpRequest &request) -> HttpReply {
                   // Logged before authentication and validation, so refused requests appear too.
                   // The oldest records are dropped once the limit is passed.
                   controls->requests.push_back(scannerRequestRecord(request));
                   while (controls->requests.size() > SignalHistoryControls::kMaxRequests)
                       controls->requests.pop_front();
                   if (!authenticate(request, sessions))
                       return notAuthenticated();
                   HttpResponse refusal;
                   // The market's time is read once per request; the range, the readings and the
                   // answer all use this value even if the clock moves on meanwhile.
                   const std::optional<HistoryQuery> query =
                       readQuery(request, market.nowMs(), controls->overrides, refusal);
                   if (!query)
                       return refusal;
                   const HistoryQuery q = *query;
                   QList<ScannerSeriesAsk> asks;
                   if (q.mode == u"breadth"_s) {
                       // Breadth compares symbols, so it asks for one series per symbol and
                       // ignores the symbol in the query.
                       for (const QString &symbol : ScannerReadings::symbols(q.nowMs))
                           asks.append(ScannerSeriesAsk{symbol, q.timeframe, q.firstOpen, false});
                   } else if (q.mode == u"macd"_s) {
                       // Starts earlier by the full lookback, so the first row and the candle
                       // before it both have complete windows when the series has no gaps. This
                       // mode works from the candles of a series, the other two from its readings.
                       asks.append(ScannerSeriesAsk{q.symbol, q.timeframe, q.firstOpen - warmUpCandles() * q.step, true});
                   } else {
                       asks.append(ScannerSeriesAsk{q.symbol, q.timeframe, q.firstOpen, false});
                   }
                   // Answered at once, without requesting any series.
                   if (q.empty)
                       return answerOf(q, {}, *trades);
                   // The continuation can run after the handler has returned, so it owns its copy
                   // of the query. Holding readings keeps that object alive until the answer is
                   // built.
                   return readings->seriesOf(asks, q.nowMs).then([q, trades, readings](QFuture<ScannerSeries> done) {
                       return answerOf(q, done.results(), *trades);
                   });
               });
}

} // namespace vantorel::standin
