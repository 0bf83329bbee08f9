/*
 * Answers the alert feed, the tenant's alert switches and the display settings. The feed is worked
 * out on each request: market items follow from a bucket's number and its candle, then come the
 * items held in AlertFeedState and the staff announcements, and the merged list is sorted by time
 * and filtered by role. The handlers share one AlertFeedState through a shared pointer, so a PUT
 * shows in the next GET. Both PUT paths check the whole body before they change that state.
 */
#include "backend/alert_feed_routes.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QTimeZone>
#include <QUrlQuery>

#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/local_day.h"
#include "backend/role_gate.h"
#include "backend/staff_access.h"
#include "exchange/exchange_answers.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"
#include "market/market_symbols.h"
#include "market/synthetic_market.h"
#include "storage/announcement_table.h"
#include "storage/audit_log_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60'000;
// A bucket's number is the market time divided by this length, so bucket 1 covers 300,000 up to
// but not including 600,000 ms.
constexpr qint64 kBucketMs = 5 * kMinuteMs;
constexpr int kChartSymbols = 12;

// The one list that the boolean check, the storing and the defaults go by. A key added here
// becomes writable and starts switched on.
const QStringList &switchKeys()
{
    static const QStringList keys{u"alert_sound_enabled"_s,
                                  u"macd_crossover_alerts_enabled"_s,
                                  u"macd_confirm_trend_alerts_only"_s,
                                  u"macd_profile_alignment_alerts_enabled"_s,
                                  u"macd_direction_change_alerts_enabled"_s,
                                  u"macd_divergence_alerts_enabled"_s,
                                  u"macd_exit_alerts_enabled"_s,
                                  u"price_oi_extreme_alerts_enabled"_s,
                                  u"price_oi_mtf_alignment_alerts_enabled"_s,
                                  u"price_oi_position_build_alerts_enabled"_s,
                                  u"price_oi_squeeze_liquidation_alerts_enabled"_s};
    return keys;
}

// The prefixes must match the keys marketItem builds for kinds 6 and 9, or those items would reach
// ordinary accounts.
bool staffOnlyKey(const QString &alertKey)
{
    return alertKey.startsWith(u"registration-review:"_s) || alertKey.startsWith(u"donation-review:"_s);
}

// "ABCUSDT" gives "ABC"; a name with another ending comes back unchanged.
QString baseOf(const QString &exchangeSymbol)
{
    return exchangeSymbol.endsWith(u"USDT"_s) ? exchangeSymbol.chopped(4) : exchangeSymbol;
}

// What one finished candle says about its coin, ready for the texts of marketItem.
struct MarketMove
{
    QString base;
    QString price;
    // A candle that closes where it opened counts as up.
    bool up = true;
    // Signed percentage from open to close, negative for a fall.
    double changePct = 0;
};

// The kinds in the order the 5-minute buckets take them.
QJsonObject marketItem(qint64 bucket, const MarketMove &move)
{
    // The id and the key both come from the bucket number, so asking again yields the same item
    // under the same identity.
    const QString id = QString::number(bucket);
    const QString bull = move.up ? u"BULLISH"_s : u"BEARISH"_s;
    const QString side = move.up ? u"LONG"_s : u"SHORT"_s;
    const QString pct = QString::number(move.changePct, 'f', 2);
    QString key;
    QString code;
    QString message;
    // The common parameters of a coin's alert. The registration and donation kinds replace the
    // whole object, because they speak of an account.
    QJsonObject params{{u"symbol"_s, move.base}, {u"timeframe"_s, u"5m"_s}};
    // Twelve kinds of five minutes each repeat every hour; remainder 11 falls to the default.
    switch (bucket % 12) {
    case 0:
        key = u"early-signal:"_s + id;
        code = u"early_signal_qualified_alert"_s;
        params.insert(u"direction"_s, bull);
        // Gives 60 to 94: bucket 24 is of this kind and scores 60 + 24 = 84.
        params.insert(u"readiness_score"_s, 60 + int(bucket % 35));
        message = u"Early signal: "_s + move.base + u" 5m — "_s + bull;
        break;
    case 1:
        key = u"macd:crossover:"_s + id;
        code = u"macd_crossover"_s;
        params.insert(u"role"_s, u"Confirm"_s);
        params.insert(u"direction"_s, bull);
        message = u"MACD crossover (Confirm): "_s + move.base + u" 5m — "_s + bull;
        break;
    case 2:
        key = u"strategy-mega:"_s + id;
        code = u"strategy_mega_alert"_s;
        params.insert(u"direction"_s, side);
        params.insert(u"count"_s, 3 + int(bucket % 4));
        message = u"MEGA "_s + side + u": "_s + move.base;
        break;
    case 3:
        key = u"price-oi:extreme:"_s + id;
        code = u"price_oi_extreme"_s;
        params.insert(u"direction"_s, bull);
        message = u"OI anomaly: "_s + move.base + u" 5m — "_s + bull;
        break;
    case 4:
        key = u"market-collapse:"_s + id;
        code = u"market_collapse_alert"_s;
        // The candle's direction picks the status: a rise is reported as recovery, a fall as an
        // active collapse.
        params.insert(u"status"_s, move.up ? u"RECOVERY_WATCH"_s : u"ACTIVE"_s);
        message = u"Market risk alert: "_s + move.base + u" 5m — "_s + pct + u"%"_s;
        break;
    case 5:
        key = u"manual-trade:"_s + id;
        code = u"manual_trade_alert"_s;
        params.insert(u"direction"_s, side);
        params.insert(u"entry_price"_s, move.price);
        message = u"Premium Trade: "_s + side + u" "_s + move.base + u" @ "_s + move.price;
        break;
    case 6:
        key = u"registration-review:"_s + id;
        code = u"user_registration_review_alert"_s;
        // The explicit QString settles the concatenation into a string that a JSON value can be
        // built from, even where + yields a string builder.
        params = QJsonObject{{u"account_email"_s, QString(u"applicant"_s + id + u"@vantorel.local"_s)}};
        message = u"New user registration requires approval: applicant"_s + id + u"@vantorel.local"_s;
        break;
    case 7:
        key = u"macd:direction:"_s + id;
        code = u"macd_direction_change"_s;
        params.insert(u"role"_s, u"Trend"_s);
        params.insert(u"direction"_s, bull);
        message = u"MACD direction change (Trend): "_s + move.base + u" 5m — "_s + bull;
        break;
    case 8:
        key = u"price-oi:squeeze:"_s + id;
        code = u"price_oi_squeeze_liquidation"_s;
        params.insert(u"direction"_s, bull);
        // A rise is read as shorts buying back, a fall as longs being closed out.
        params.insert(u"market_action"_s, move.up ? u"SHORT_COVERING"_s : u"LONG_LIQUIDATION"_s);
        message = u"Squeeze risk: "_s + move.base + u" 5m — "_s + bull;
        break;
    case 9:
        key = u"donation-review:"_s + id;
        code = u"donation_review_alert"_s;
        params = QJsonObject{{u"invoice_reference"_s, QString(u"INV-"_s + id)},
                             {u"account_email"_s, QString(u"donor"_s + id + u"@vantorel.local"_s)},
                             {u"amount"_s, u"25"_s},
                             {u"asset"_s, u"USDT"_s},
                             {u"network"_s, u"TRC20"_s}};
        message = u"Donation INV-"_s + id + u" awaits review"_s;
        break;
    case 10:
        key = u"macd:alignment:"_s + id;
        code = u"macd_profile_alignment"_s;
        params.insert(u"preset"_s, u"balanced"_s);
        params.insert(u"direction"_s, bull);
        message = u"MACD alignment: "_s + move.base + u" 5m — "_s + bull;
        break;
    default:
        // A plain note without a code: shown by its message alone.
        key = u"market-note:"_s + id;
        message = move.base + u" moved "_s + pct + u"% in 5 minutes"_s;
        params = {};
        break;
    }
    QJsonObject item{{u"id"_s, bucket}, {u"alert_key"_s, key}, {u"message"_s, message},
                     {u"symbol"_s, move.base}, {u"timeframe"_s, u"5m"_s}};
    // Code and parameters go in as a pair, so an item without a code carries neither field.
    if (!code.isEmpty()) {
        item.insert(u"message_code"_s, code);
        item.insert(u"message_params"_s, params);
    }
    return item;
}

// The coin of the bucket (a fixed rotation over the chart symbols) and how its candle moved.
std::optional<MarketMove> bucketMove(SyntheticMarket &market, qint64 bucket, qint64 now)
{
    const auto specs = marketSymbolSpecs();
    const int count = std::min<int>(kChartSymbols, int(specs.size()));
    // 7 shares no factor with 12, so with twelve coins any twelve buckets in a row visit each coin
    // once: buckets 0, 1 and 2 take coins 0, 7 and 2. The list must not be empty, since count is
    // the divisor.
    const MarketSymbolSpec &spec = specs[std::size_t((bucket * 7) % count)];
    const QString name = QString::fromUtf16(spec.name);
    SymbolMarket *symbol = market.futures(name);
    if (!symbol)
        return std::nullopt;
    // No candle means no item for this bucket. The test of the open price also keeps the division
    // below away from zero.
    const std::optional<MarketCandle> candle = symbol->candle(bucket * kBucketMs, kBucketMs, now);
    if (!candle || candle->open <= 0)
        return std::nullopt;
    MarketMove move{.base = baseOf(name), .price = unitsText(candle->close, spec.priceDecimals)};
    move.up = candle->close >= candle->open;
    // Both prices are in the same units, so the scale cancels out: open 20000 and close 20500 give
    // 2.5.
    move.changePct = 100.0 * double(candle->close - candle->open) / double(candle->open);
    return move;
}

// An item beside its time on the market's clock, which decides its place in the answer and its
// default timestamp.
struct TimedItem
{
    qint64 atMs = 0;
    QJsonObject item;
};

// Brings three sources onto the market's clock before sorting them together; the role filter comes
// last and so covers all three.
HttpResponse announcementsAnswer(const HttpRequest &request, const UserRecord &user, SyntheticMarket &market,
                                 const AlertFeedState &state, const AnnouncementTable &announcements)
{
    const QString windowText = request.query.queryItemValue(u"window_minutes"_s, QUrl::FullyDecoded);
    bool ok = false;
    // A missing or empty parameter fails the conversion too, so the window has no default.
    const int window = windowText.toInt(&ok);
    if (!ok || window < 1 || window > 1440)
        return HttpResponse::detail(422, u"window_minutes must be a whole number from 1 to 1440"_s);
    const QTimeZone zone = zoneOrUtc(request.query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded));
    const qint64 now = market.nowMs();
    const qint64 from = now - qint64(window) * kMinuteMs;
    std::vector<TimedItem> items;
    // The loop walks back from the last finished bucket and stops at the first that closed at or
    // before the window's start. With now at 1,500,000 and a window of 10 minutes it takes buckets
    // 4 and 3; bucket 2 closed at exactly 900,000 and stays out.
    if (state.marketItems) {
        // Only finished buckets: a bucket's item is stamped when its candle closed.
        for (qint64 bucket = now / kBucketMs - 1; bucket * kBucketMs + kBucketMs > from; --bucket) {
            // A bucket without a usable candle is skipped and leaves a gap of five minutes.
            if (const std::optional<MarketMove> move = bucketMove(market, bucket, now))
                items.push_back({bucket * kBucketMs + kBucketMs, marketItem(bucket, *move)});
        }
    }
    // Added items and announcements carry wall-clock times, while the market may run on a clock of
    // its own.
    const qint64 wall = QDateTime::currentMSecsSinceEpoch();
    for (const QJsonObject &extra : state.extraItems) {
        // An item without "at_ms" reads as 0 and so falls outside the window. Times up to one
        // minute ahead are still let in.
        const qint64 at = extra.value(u"at_ms"_s).toInteger();
        // Added items follow the wall clock, so they stay in the window whatever the market's clock.
        if (at > wall - qint64(window) * kMinuteMs && at <= wall + kMinuteMs) {
            // Works on a copy: the stored item must keep its "at_ms" for later requests, while the
            // answer leaves it out.
            QJsonObject item = extra;
            item.remove(u"at_ms"_s);
            // Keeps the item's age and moves it to the market's clock: one added 30 seconds ago is
            // placed at the market's now minus 30 seconds.
            items.push_back({at - wall + now, item});
        }
    }
    // Staff announcements that are on belong to every answer, whatever the window.
    for (const QJsonValue &announcement : announcements.feedItems(zone)) {
        QJsonObject item = announcement.toObject();
        // Reads the time and removes it from the item in one step.
        const qint64 at = item.take(u"at_ms"_s).toInteger();
        items.push_back({at - wall + now, item});
    }
    // Items with equal times keep the order they were collected in: market, added, announcements.
    std::stable_sort(items.begin(), items.end(), [](const TimedItem &a, const TimedItem &b) { return a.atMs > b.atMs; });
    QJsonArray data;
    for (TimedItem &timed : items) {
        // A withheld item is not replaced, so other accounts simply get fewer items than staff.
        if (staffOnlyKey(timed.item.value(u"alert_key"_s).toString()) && !isStaff(user))
            continue;
        // An item that brings its own timestamp keeps it, whatever zone was asked for.
        if (!timed.item.contains(u"timestamp"_s))
            timed.item.insert(u"timestamp"_s,
                              QDateTime::fromMSecsSinceEpoch(timed.atMs, zone).toString(u"yyyy-MM-dd HH:mm:ss"_s));
        data.append(timed.item);
    }
    return HttpResponse::json(200, QJsonObject{{u"data"_s, data}, {u"window_minutes"_s, window}});
}

// Merges the switches sent into the stored record. Keys outside switchKeys are neither refused nor
// stored.
HttpResponse saveTenant(const HttpRequest &request, AlertFeedState &state)
{
    QJsonObject body;
    if (!request.jsonObject(body))
        return HttpResponse::detail(422, u"The body must be a JSON object"_s);
    // A pass of its own before anything is stored, so one wrong value leaves every switch as it
    // was.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (switchKeys().contains(it.key()) && !it.value().isBool())
            return HttpResponse::detail(422, it.key() + u" must be a boolean"_s);
    }
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (switchKeys().contains(it.key()))
            state.tenant.insert(it.key(), it.value());
    }
    // Answers the whole record, not just the switches sent.
    return HttpResponse::json(200, state.tenant);
}

// The rule of one display setting; both limits are themselves allowed.
struct DisplayKey
{
    QString key;
    qint64 minimum;
    qint64 maximum;
    bool adminOnly;
};

// Only keys listed here can be written; a new setting needs its range and role in this table.
const DisplayKey kDisplayKeys[] = {
    {u"announcement_ticker_speed"_s, 5, 200, false},
    {u"summary_top_limit"_s, 3, 50, true},
};

// Staff may set the ticker's speed, administrators also the summary limit; a body with any key
// the caller may not change is refused whole.
HttpResponse saveDisplay(const HttpRequest &request, const BackendContext &context, const UserRecord &user,
                         AlertFeedState &state)
{
    QJsonObject body;
    if (!request.jsonObject(body))
        return HttpResponse::detail(422, u"The body must be a JSON object"_s);
    for (auto it = body.begin(); it != body.end(); ++it) {
        const auto known = std::find_if(std::begin(kDisplayKeys), std::end(kDisplayKeys),
                                        [&](const DisplayKey &key) { return key.key == it.key(); });
        // An unknown key gets the same refusal as a forbidden one, for administrators too.
        if (known == std::end(kDisplayKeys) || (known->adminOnly && !user.isAdmin))
            return administratorAccessRequired();
    }
    // Goes in the table's order, so when both values are bad the ticker's speed is the one
    // reported.
    for (const DisplayKey &rule : kDisplayKeys) {
        if (!body.contains(rule.key))
            continue;
        const QJsonValue value = body.value(rule.key);
        const double number = value.toDouble();
        // A string such as "40" is no JSON number and fails; 40.5 fails because it differs from
        // its truncated value.
        if (!value.isDouble() || number != std::trunc(number) || number < double(rule.minimum) || number > double(rule.maximum))
            return HttpResponse::error(422, u"validation_failed"_s,
                                       rule.key + u" must be a whole number from %1 to %2"_s.arg(rule.minimum).arg(rule.maximum));
    }
    // The change is built on a copy, which leaves the live settings alone until the audit entry is
    // stored.
    QJsonObject next = state.displaySettings;
    for (auto it = body.begin(); it != body.end(); ++it)
        next.insert(it.key(), it.value().toInteger());
    // The entry comes before the assignment: if it cannot be written, the caller gets 500 and the
    // old settings stay in force.
    if (!recordAudit(context.audit, auditOriginOf(request), user.email, u"display_settings.changed"_s, body))
        return HttpResponse::error(500, u"storage_failure"_s, u"The change could not be stored"_s);
    state.displaySettings = next;
    return HttpResponse::json(200, state.displaySettings);
}
} // namespace

// Switches everything on except the trend-only filter. AlertFeedState starts from this record and
// returns to it on reset.
QJsonObject AlertFeedState::defaultTenantSettings()
{
    QJsonObject settings;
    for (const QString &key : switchKeys())
        settings.insert(key, key != u"macd_confirm_trend_alerts_only"_s);
    return settings;
}

// The handlers keep references to the market and to the context's tables, so those must outlive
// the routes. The state is shared and lives as long as a handler holds it.
void registerAlertFeedRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                             std::shared_ptr<AlertFeedState> state)
{
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;
    const AnnouncementTable announcements(context.database);
    routes.add("GET", u"/dashboard/common-announcements"_s,
               [&sessions, &users, &market, state, announcements](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        return announcementsAnswer(request, *user, market, *state, announcements);
    });
    routes.add("GET", u"/tenant/notifications"_s, [&sessions, &users, state](const HttpRequest &request) {
        if (!signedInUser(request, sessions, users))
            return notAuthenticated();
        return HttpResponse::json(200, state->tenant);
    });
    // The client only hides Alert Controls from others; the write itself is refused here.
    routes.add("PUT", u"/tenant/notifications"_s, [&sessions, &users, state](const HttpRequest &request) {
        // The session is checked before the role, so a caller who is not signed in is told that
        // and not that administrator access is required.
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        if (!user->isAdmin)
            return HttpResponse::detail(403, u"Administrator access required"_s);
        return saveTenant(request, *state);
    });
    routes.add("GET", u"/app-display-settings"_s,
               [state](const HttpRequest &) { return HttpResponse::json(200, state->displaySettings); });
    // Capturing the context by value copies its references, not the tables. The gate admits all
    // staff; saveDisplay then decides key by key what a caller who is no administrator may change.
    routes.add("PUT", u"/admin/app-display-settings"_s, [context, state](const HttpRequest &request) {
        const GateOutcome gate = requireStaff(request, context.sessions, context.users);
        if (!gate)
            return gate.refusal;
        return saveDisplay(request, context, *gate.user, *state);
    });
}

} // namespace vantorel::standin
