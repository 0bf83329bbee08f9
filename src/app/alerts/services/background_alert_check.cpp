/*
 * Runs one round of price alert checking without any screen. A round reads the stored session,
 * takes the alert list from the backend or a short-lived cache, fetches the exchange's prices,
 * then reports crossed alerts and rearms repeating ones whose price has moved back. The cache, the
 * busy flag and the back-off time live in a state object owned by the caller, which must outlive
 * the round. backgroundPriceAlertCheck() is the way in: it turns away overlapping rounds and logs
 * failures instead of passing them on.
 */
#include "alerts/services/background_alert_check.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>

#include "alerts/fired_alert_notice.h"
#include "alerts/price_text.h"
#include "alerts/services/data_sync_session.h"
#include "alerts/services/data_sync_values.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/net/exchange_cooldown.h"
#include "foundation/settings/secure_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr qint64 kAlertListReuseMs = 60'000;
constexpr qint64 kRateLimitBackOffSecs = 60;

// Raises on malformed text, which ends the whole round; the entry function logs it.
QJsonDocument parsed(const QByteArray &body)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw GeneralFailure(QString(u"The answer is no JSON: "_s + error.errorString()));
    return document;
}

// Takes a number or a text holding one, such as " 1.5 ". Numbers pass through text with 17
// significant digits, enough to give the same double back. Other types and unreadable text give
// none.
std::optional<double> numberOf(const QJsonValue &value)
{
    const QString text = value.isString() ? value.toString() : value.isDouble() ? QString::number(value.toDouble(), 'g', 17) : QString();
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

struct CheckContext
{
    QString token;
    QString base;
    QString exchange;
    QString locale;
};

// The three texts the check needs, or none when one is missing; a record that is no JSON object
// raises.
std::optional<CheckContext> contextOf(const QString &record)
{
    const QJsonDocument document = parsed(record.toUtf8());
    if (!document.isObject())
        throw GeneralFailure(u"The session record is no JSON object"_s);
    const QJsonObject object = document.object();
    // Missing or non-text fields come back empty and are caught by the test below; only the locale
    // has a fallback, "en".
    CheckContext context{.token = object.value(u"auth_token"_s).toString(),
                         .base = withoutTrailingSlashes(object.value(u"base_url"_s).toString()),
                         .exchange = withoutTrailingSlashes(object.value(u"binance_url"_s).toString()),
                         .locale = object.value(u"locale"_s).toString(u"en"_s)};
    if (context.token.isEmpty() || context.base.isEmpty() || context.exchange.isEmpty())
        return std::nullopt;
    return context;
}

// Ids arrive as JSON doubles, so 12.0 becomes 12. An alert without a numeric id raises, which ends
// the round for the alerts after it too.
qint64 alertId(const QJsonObject &alert)
{
    const QJsonValue id = alert.value(u"id"_s);
    if (!id.isDouble())
        throw GeneralFailure(u"A price alert has no numeric id"_s);
    return qint64(std::trunc(id.toDouble()));
}

// The seams are taken by value, so they live in the coroutine through every wait; the state is a
// reference the caller keeps alive.
QCoro::Task<> runCheck(BackgroundAlertCheckState &state, DataSyncSeams seams)
{
    QCoro::Task<std::optional<QString>> reading = seams.secure.read(kDataSyncSessionKey);
    const std::optional<QString> record = co_await reading;
    if (!record || record->isEmpty())
        co_return;
    const std::optional<CheckContext> context = contextOf(*record);
    if (!context)
        co_return;
    const DataSyncHeaders auth{{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + context->token.toUtf8()}};
    const QDateTime now = Clock::now();
    // A list up to 60 seconds old, that age included, is used again, so frequent rounds ask the
    // backend less often than the exchange.
    if (!state.alertsFetchedAt || state.alertsFetchedAt->msecsTo(now) > kAlertListReuseMs) {
        const QUrl listUrl(context->base + u"/users/me/price-alerts"_s);
        QCoro::Task<DataSyncAnswer> listing =
            seams.transport.send(QByteArrayLiteral("GET"), listUrl, auth, QByteArray(), kDataSyncRequestTimeout);
        const DataSyncAnswer answer = co_await listing;
        // The backend refuses the token, so the stored session is removed and later rounds stop at
        // the missing record. The cached alerts go with it.
        if (answer.status == 401 || answer.status == 403) {
            QCoro::Task<> removing = seams.secure.remove(kDataSyncSessionKey);
            co_await removing;
            state.alerts.clear();
            state.alertsFetchedAt.reset();
            co_return;
        }
        // Other failures leave the cache and its time alone, so the next round asks again.
        if (answer.status != 200)
            co_return;
        const QJsonDocument document = parsed(answer.body);
        if (!document.isObject())
            throw GeneralFailure(u"The alert list is no JSON object"_s);
        QList<QJsonObject> alerts;
        for (const QJsonValue &alert : document.object().value(u"alerts"_s).toArray()) {
            if (alert.isObject())
                alerts.append(alert.toObject());
        }
        // Stored only once the whole answer has been read, so a malformed one does not replace the
        // old list. The age counts from before the request was sent.
        state.alerts = alerts;
        state.alertsFetchedAt = now;
    }
    // These are copies, so replaceCachedAlert() can swap the cached list while the loop below is
    // still walking through them.
    QList<QJsonObject> candidates;
    for (const QJsonObject &alert : std::as_const(state.alerts)) {
        // Only a JSON true counts; a missing field or the text "true" leaves the alert out.
        if (alert.value(u"enabled"_s) == QJsonValue(true))
            candidates.append(alert);
    }
    // The program's exchange wait holds here too: asking during a ban lengthens it.
    if (candidates.isEmpty() || ExchangeCooldown::shared().isCoolingDown())
        co_return;
    const QUrl tickerUrl(context->exchange + u"/fapi/v2/ticker/price"_s);
    QCoro::Task<DataSyncAnswer> pricing =
        seams.transport.send(QByteArrayLiteral("GET"), tickerUrl, DataSyncHeaders(), QByteArray(), kDataSyncRequestTimeout);
    const DataSyncAnswer tickers = co_await pricing;
    if (tickers.status == 418 || tickers.status == 429) {
        // Two waits are set: the shared one, taken from the answer, holds for other users of the
        // exchange as well, while the 60 seconds below hold back only this check.
        ExchangeCooldown::shared().holdFor(exchangeRetryAfter(tickers.status, {}, tickers.body));
        state.backOffUntil = Clock::now().addSecs(kRateLimitBackOffSecs);
        co_return;
    }
    if (tickers.status != 200)
        co_return;
    QHash<QString, double> prices;
    for (const QJsonValue &entry : parsed(tickers.body).array()) {
        const QJsonObject ticker = entry.toObject();
        if (!entry.isObject())
            continue;
        const QJsonValue price = ticker.value(u"price"_s);
        // Only prices sent as text are read. An entry whose price does not parse is left out, and
        // its alerts are passed over in this round.
        if (const std::optional<double> value = price.isString() ? numberOf(price) : std::nullopt)
            prices.insert(ticker.value(u"symbol"_s).toString(), *value);
    }
    for (const QJsonObject &alert : std::as_const(candidates)) {
        const qint64 id = alertId(alert);
        const QString symbol = alert.value(u"symbol"_s).toString();
        // Alerts name the bare coin and the ticker the pair: "BTC" is looked up as "BTCUSDT".
        const auto price = prices.constFind(symbol + u"USDT"_s);
        const std::optional<double> target = numberOf(alert.value(u"target_price"_s));
        if (price == prices.constEnd() || !target)
            continue;
        const double current = *price;
        const bool up = alert.value(u"direction"_s).toString() == u"UP"_s;
        // Reaching the target counts in both directions. With a target of 65000, a price of 65000
        // crosses for UP and for the rest; 64990 crosses only for the latter.
        const bool crossed = up ? current >= *target : current <= *target;
        const bool armed = alert.value(u"armed"_s) == QJsonValue(true);
        const QString alertPath = context->base + u"/users/me/price-alerts/"_s + QString::number(id);
        if (armed && crossed) {
            DataSyncHeaders headers = auth;
            headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
            const QByteArray body = QJsonDocument(QJsonObject{{u"price"_s, jsNumberText(current)}}).toJson(QJsonDocument::Compact);
            const QUrl triggerUrl(alertPath + u"/trigger"_s);
            QCoro::Task<DataSyncAnswer> reporting =
                seams.transport.send(QByteArrayLiteral("POST"), triggerUrl, headers, body, kDataSyncRequestTimeout);
            const DataSyncAnswer answer = co_await reporting;
            // The cached alert stays armed after a failed report, so a later round that still
            // finds it crossed tries again.
            if (answer.status != 200)
                continue;
            const QJsonObject reply = parsed(answer.body).object();
            if (!reply.value(u"alert"_s).isObject())
                throw GeneralFailure(u"The trigger answer has no alert"_s);
            const QJsonObject updated = reply.value(u"alert"_s).toObject();
            // Done before the notification, so later rounds working from the cache see the alert
            // as the backend now has it, even if showing the notice fails.
            replaceCachedAlert(state, id, updated);
            // The backend decides whether this report deserves a notification; a crossing alone
            // does not show one.
            if (reply.value(u"notify"_s) == QJsonValue(true)) {
                // A missing count is taken as 0. Together with the id it makes the key, from which
                // the notification's id and payload are built.
                const qint64 count = qint64(std::trunc(updated.value(u"trigger_count"_s).toDouble(0)));
                const QString key = alertFiringKey(id, count);
                const NotificationText text = priceAlertNotificationText(
                    context->locale, formatPrice(alert.value(u"target_price"_s).toVariant()), formatPrice(current), up,
                    symbol + u"/USDT"_s);
                // Caught inside the loop, so one failed notification does not end the round for
                // the remaining alerts.
                try {
                    const QString payload = key + u':' + symbol;
                    QCoro::Task<> showing = seams.notifier.show(notificationIdOf(key), text.title, text.body, payload, true);
                    co_await showing;
                } catch (const std::exception &error) {
                    // A notification that cannot be shown is skipped; the report stands.
                    debugLog(u"Background price alert notification not shown: "_s + failureText(error));
                }
            }
        } else if (!armed && alert.value(u"frequency"_s).toString() == u"EVERY_TIME"_s && !crossed) {
            // A repeating alert that has fired is armed again once the price is back on the near
            // side: for UP at 65000, a price of 64990 does it. Without this step it could not fire
            // a second time.
            const QUrl rearmUrl(alertPath + u"/rearm"_s);
            QCoro::Task<DataSyncAnswer> rearming =
                seams.transport.send(QByteArrayLiteral("POST"), rearmUrl, auth, QByteArray(), kDataSyncRequestTimeout);
            const DataSyncAnswer answer = co_await rearming;
            // On any other status the cached alert stays disarmed, and a later round asks again
            // while the price is still on that side.
            if (answer.status == 200)
                replaceCachedAlert(state, id, parsed(answer.body).object());
        }
    }
}
} // namespace

// Builds a new list in the same order with the matching alert exchanged; if no id matches, the
// contents stay the same.
void replaceCachedAlert(BackgroundAlertCheckState &state, qint64 id, const QJsonObject &updated)
{
    QList<QJsonObject> alerts;
    for (const QJsonObject &alert : std::as_const(state.alerts)) {
        const QJsonValue value = alert.value(u"id"_s);
        alerts.append(value.isDouble() && qint64(std::trunc(value.toDouble())) == id ? updated : alert);
    }
    state.alerts = alerts;
}

QCoro::Task<> backgroundPriceAlertCheck(BackgroundAlertCheckState &state, DataSyncSeams seams)
{
    // A round gives up control at each wait, so another call can come in before it ends; that call
    // leaves at once and is not queued.
    if (state.busy)
        co_return;
    // The time is not cleared once it has passed; the comparison simply stops holding.
    if (state.backOffUntil && Clock::now() < *state.backOffUntil)
        co_return;
    state.busy = true;
    try {
        // Failures are caught around the wait so that control reaches the last line. If busy
        // stayed set, every later round would return at once.
        QCoro::Task<> checking = runCheck(state, seams);
        co_await checking;
    } catch (const SecureStoreError &error) {
        debugLog(u"Background price alert check failed: "_s + error.message());
    } catch (const std::exception &error) {
        debugLog(u"Background price alert check failed: "_s + failureText(error));
    }
    state.busy = false;
}

} // namespace vantorel
