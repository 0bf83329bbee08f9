/*
 * Runs the alert monitor of the signed-in user. Storing a token starts two timers: one reloads the
 * alert list, the other reads ticker prices, plans a pass over the list and starts a trigger or
 * rearm request for each planned step. Answers replace single alerts in the held list, and recent
 * firings that a reload reveals become notices. The network work runs as coroutines over shared
 * state, so results are checked after each wait before they are applied, and update numbers keep a
 * slow list answer from undoing newer single answers.
 */
#include "alerts/price_alert_service.h"

#include <algorithm>

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include "alerts/alert_target.h"
#include "alerts/price_alert_pass.h"
#include "alerts/price_alert_requests.h"
#include "alerts/price_text.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr qint64 kNoticeLifetimeMs = std::chrono::milliseconds(PriceAlertService::kNoticeLifetime).count();

// The id and the count together name one firing: alert 7 fired for the third time gives "7:3". The
// colon keeps id 1, count 12 apart from id 11, count 2.
QString notifiedKey(qint64 id, qint64 count)
{
    return QString::number(id) + u':' + QString::number(count);
}

void logSkippedTarget(const PriceAlert &alert)
{
    debugLog(u"Price alert "_s + QString::number(alert.id()) + u" skipped: target \""_s + alert.targetPrice()
             + u"\" is not a number"_s);
}
} // namespace

PriceAlertService &PriceAlertService::instance()
{
    static PriceAlertService service;
    return service;
}

PriceAlertService::PriceAlertService(QObject *parent)
    : QObject(parent)
{
}

PriceAlertService::~PriceAlertService() = default;

void PriceAlertService::updateAlertSession(const QString &token)
{
    if (m_token == token)
        return;
    clearPriceAlertSession();
    m_token = token;
    m_reloadTimer = new QTimer(this);
    m_reloadTimer->setInterval(kReloadInterval);
    connect(m_reloadTimer, &QTimer::timeout, this, &PriceAlertService::reloadTick);
    m_reloadTimer->start();
    m_priceCheckTimer = new QTimer(this);
    m_priceCheckTimer->setInterval(kPriceCheckInterval);
    connect(m_priceCheckTimer, &QTimer::timeout, this, &PriceAlertService::priceCheckTick);
    m_priceCheckTimer->start();
    Q_EMIT changed();
    // The reload timer first fires after a full interval of 60 s, so the first list is fetched at
    // once.
    reloadTick();
}

void PriceAlertService::clearPriceAlertSession()
{
    m_token.reset();
    m_recentNotices.setAndNotify({});
    // exchange sets the member to null before the timer is deleted, so isMonitoring finds no dead
    // pointer. Without a session this deletes null, which does nothing.
    delete std::exchange(m_reloadTimer, nullptr);
    delete std::exchange(m_priceCheckTimer, nullptr);
    m_alerts.clear();
    m_alertUpdatedAt.clear();
    m_latestPrices.clear();
    m_inFlightIds.clear();
    Q_EMIT changed();
}

bool PriceAlertService::isMonitoring() const
{
    return m_reloadTimer && m_reloadTimer->isActive() && m_priceCheckTimer && m_priceCheckTimer->isActive();
}

void PriceAlertService::reloadTick()
{
    QCoro::Task<> loading = reloadPriceAlerts();
}

void PriceAlertService::priceCheckTick()
{
    QCoro::Task<> pass = checkPrices();
}

QCoro::Task<> PriceAlertService::reloadPriceAlerts()
{
    // The service may be destroyed while the request is out; the pointer then turns null, and the
    // code after the wait must not touch members.
    QPointer self(this);
    if (!m_token)
        co_return;
    const QString requestedWith = *m_token;
    // Taken before the request goes out, so that each single-alert update made during the wait
    // gets a higher number.
    const quint64 askedAt = m_alertUpdates;
    try {
        QCoro::Task<QJsonObject> fetching = fetchPriceAlerts(m_api, requestedWith);
        const QJsonObject answer = co_await fetching;
        if (!self)
            co_return;
        // A late answer of an earlier session belongs to another user (or to nobody).
        if (m_token != requestedWith)
            co_return;
        applyAlertList(answer, askedAt);
    } catch (const std::exception &error) {
        if (self)
            debugLog(u"Price alerts not loaded: "_s + failureText(error));
    }
}

void PriceAlertService::applyAlertList(const QJsonObject &answer, quint64 askedAt)
{
    if (!m_token)
        return;
    // Read first: an answer whose list is missing, not a list or holds an alert that does not
    // read raises here, and the old list stays.
    QList<PriceAlert> alerts = readPriceAlertList(answer);
    // A trigger, rearm or switch answered after this list was asked for is newer than the list's
    // copy of that alert: the list would otherwise re-arm a fired alert for one more report.
    for (PriceAlert &listed : alerts) {
        // With a list asked for at count 4, an update numbered 5 keeps the held copy; a later list
        // asked for at 5 wins again, because 5 is not above 5. If the alert is no longer held, the
        // listed copy stays.
        const auto updated = m_alertUpdatedAt.constFind(listed.id());
        if (updated == m_alertUpdatedAt.constEnd() || *updated <= askedAt)
            continue;
        for (const PriceAlert &held : std::as_const(m_alerts)) {
            if (held.id() == listed.id()) {
                listed = held;
                break;
            }
        }
    }
    m_alerts = std::move(alerts);
    m_limitPerSymbol = readLimitPerSymbol(answer, m_limitPerSymbol);
    detectNewTriggers();
    Q_EMIT changed();
}

void PriceAlertService::detectNewTriggers()
{
    QSet<QString> known;
    for (const FiredAlertNotice &notice : m_recentNotices.value())
        known.insert(notice.key());
    const QDateTime now = Clock::now();
    for (const PriceAlert &alert : std::as_const(m_alerts)) {
        const std::optional<QDateTime> &at = alert.lastTriggeredAt();
        if (!at || alert.triggerCount() < 1 || at->msecsTo(now) >= kNoticeLifetimeMs)
            continue;
        if (known.contains(alertFiringKey(alert.id(), alert.triggerCount())))
            continue;
        const std::optional<double> price
            = alert.lastTriggeredPrice() ? alert.lastTriggeredPrice() : parseAlertTarget(alert.targetPrice());
        if (!price) {
            logSkippedTarget(alert);
            continue;
        }
        // Marking the firing here keeps triggerAlert from running the callback for it when a later
        // answer brings the same count.
        m_notifiedKeys.insert(notifiedKey(alert.id(), alert.triggerCount()));
        recordFiredNotice(alert, alert.triggerCount(), false, *price, at->toLocalTime());
    }
}

bool PriceAlertService::anyEnabled() const
{
    return std::any_of(m_alerts.cbegin(), m_alerts.cend(), [](const PriceAlert &alert) { return alert.enabled(); });
}

QCoro::Task<> PriceAlertService::checkPrices()
{
    QPointer self(this);
    if (!m_token || m_busy || !m_tickerSource)
        co_return;
    if (m_cooldownUntil && Clock::now() < *m_cooldownUntil)
        co_return;
    if (!anyEnabled() && m_watchers.isEmpty())
        co_return;
    // Set before the first wait, so a tick that comes during a slow read returns at the guard
    // above instead of starting a second read.
    m_busy = true;
    const QString passToken = *m_token;
    TickerRead read;
    try {
        QCoro::Task<TickerRead> reading = m_tickerSource();
        read = co_await reading;
    } catch (const std::exception &error) {
        if (self)
            debugLog(u"Price check failed: "_s + failureText(error));
    }
    if (!self)
        co_return;
    // Reached after a failed read too, since the catch does not return; otherwise one failure
    // would block all later passes.
    m_busy = false;
    if (read.rateLimitedFor) {
        // A count of 30 holds off new passes for 30 seconds; the prices already held stay as they
        // are.
        m_cooldownUntil = Clock::now().addSecs(read.rateLimitedFor->count());
        co_return;
    }
    if (!read.prices || m_token != passToken)
        co_return;
    m_latestPrices = *read.prices;
    Q_EMIT changed();
    // Planned on a copy: the reports started below change the list while they run.
    const PriceAlertPass pass = planPriceAlertPass(m_alerts, m_latestPrices, m_inFlightIds);
    for (const PriceAlert &alert : pass.unreadable)
        logSkippedTarget(alert);
    for (const PriceAlertPass::Step &step : pass.steps) {
        if (step.action == PriceAlertPass::Step::Action::trigger) {
            // The task is not awaited, so reports run side by side; each one catches its own
            // exceptions, since no caller is waiting to receive them.
            QCoro::Task<> reporting = triggerAlert(step.alert, step.price, passToken);
        } else {
            QCoro::Task<> rearming = rearmAlert(step.alert, passToken);
        }
    }
}

QCoro::Task<> PriceAlertService::triggerAlert(PriceAlert alert, double price, QString token)
{
    QPointer self(this);
    const qint64 id = alert.id();
    // Runs before the first wait, so a pass made while the report is unanswered already leaves
    // this alert out.
    m_inFlightIds.insert(id);
    try {
        QCoro::Task<QJsonObject> reporting = triggerPriceAlert(m_api, token, id, alertPriceText(price));
        const QJsonObject answer = co_await reporting;
        if (!self)
            co_return;
        if (m_token == token) {
            // Stays empty unless the answer holds an alert object with a numeric trigger_count.
            // Without a count the firing has no key, so the callback does not run even if notify
            // is true.
            std::optional<qint64> count;
            const QJsonValue updated = answer.value(u"alert"_s);
            if (updated.isObject()) {
                replaceAlert(updated.toObject());
                const QJsonValue countValue = updated.toObject().value(u"trigger_count"_s);
                if (countValue.isDouble())
                    count = qint64(countValue.toDouble());
            }
            if (answer.value(u"notify"_s) == QJsonValue(true) && count) {
                const QString key = notifiedKey(id, *count);
                if (!m_notifiedKeys.contains(key)) {
                    m_notifiedKeys.insert(key);
                    if (m_onAlertTriggered)
                        m_onAlertTriggered(alert, price, *count);
                }
            }
        }
    } catch (const std::exception &error) {
        if (self)
            debugLog(u"Price alert "_s + QString::number(id) + u" not reported: "_s + failureText(error));
    }
    // Success and failure both end here, so an alert whose report failed is open to the next pass
    // again.
    if (self)
        m_inFlightIds.remove(id);
}

QCoro::Task<> PriceAlertService::rearmAlert(PriceAlert alert, QString token)
{
    QPointer self(this);
    const qint64 id = alert.id();
    m_inFlightIds.insert(id);
    try {
        QCoro::Task<QJsonObject> rearming = rearmPriceAlert(m_api, token, id);
        const QJsonObject answer = co_await rearming;
        if (self && m_token == token)
            replaceAlert(answer);
    } catch (const std::exception &) {
        // Retried by the next pass while the price stays on the far side.
    }
    if (self)
        m_inFlightIds.remove(id);
}

// fromJson runs before anything is touched, so an unreadable answer throws with the list
// unchanged. An id no longer in the list is not added back and takes no update number, though
// changed() is still sent.
void PriceAlertService::replaceAlert(const QJsonObject &json)
{
    const PriceAlert updated = PriceAlert::fromJson(json);
    for (PriceAlert &alert : m_alerts) {
        if (alert.id() == updated.id()) {
            alert = updated;
            m_alertUpdatedAt.insert(updated.id(), ++m_alertUpdates);
            break;
        }
    }
    Q_EMIT changed();
}

void PriceAlertService::watchSymbolPrice(const QString &symbol)
{
    m_watchers[normalizeFuturesSymbol(symbol)] += 1;
    QCoro::Task<> pass = checkPrices();
}

void PriceAlertService::unwatchSymbolPrice(const QString &symbol)
{
    const auto found = m_watchers.find(normalizeFuturesSymbol(symbol));
    if (found == m_watchers.end())
        return;
    // Two watches go down to 1; the last one removes the entry, because checkPrices takes any
    // entry as a reason to read prices.
    if (*found <= 1)
        m_watchers.erase(found);
    else
        --*found;
}

int PriceAlertService::watcherCount(const QString &symbol) const
{
    return m_watchers.value(normalizeFuturesSymbol(symbol), 0);
}

QList<PriceAlert> PriceAlertService::alertsForSymbol(const QString &symbol) const
{
    const QString wanted = normalizeFuturesSymbol(symbol);
    QList<PriceAlert> found;
    for (const PriceAlert &alert : m_alerts) {
        if (normalizeFuturesSymbol(alert.symbol()) == wanted)
            found.append(alert);
    }
    return found;
}

std::optional<PriceAlert> PriceAlertService::findDuplicateAlert(const QString &symbol, bool isUp, double price,
                                                                std::optional<qint64> exceptId) const
{
    for (const PriceAlert &alert : alertsForSymbol(symbol)) {
        if (!alert.enabled() || (exceptId && alert.id() == *exceptId) || alert.isUp() != isUp)
            continue;
        const std::optional<double> target = parseAlertTarget(alert.targetPrice());
        if (!target) {
            logSkippedTarget(alert);
            continue;
        }
        // Numbers are compared, not texts, so two spellings that parse to the same value match;
        // there is no tolerance.
        if (*target == price)
            return alert;
    }
    return std::nullopt;
}

// Each successful pass replaces the whole price table, so a coin missing from the latest read has
// no price here, even if an earlier read had one.
std::optional<double> PriceAlertService::currentPrice(const QString &symbol) const
{
    const auto found = m_latestPrices.constFind(normalizeFuturesSymbol(symbol));
    if (found == m_latestPrices.constEnd())
        return std::nullopt;
    return *found;
}

// Returns a copy, so the token an operation sends stays the same if the session ends while it
// waits. The operations call this inside a coroutine, so the exception reaches their caller when
// the task is awaited.
QString PriceAlertService::requireAlertToken() const
{
    if (!m_token)
        throw GeneralFailure(u"Not signed in"_s);
    return *m_token;
}

// The create request gives back no alert, so the new one, with its id, arrives through the reload.
// A failed create throws before that; a failed reload is only logged, and the add still finishes
// normally.
QCoro::Task<> PriceAlertService::addAlert(PriceAlertFrequency frequency, bool isUp, QString symbol, QString priceText)
{
    QPointer self(this);
    const QString token = requireAlertToken();
    QCoro::Task<> creating = createPriceAlert(m_api, token, symbol, isUp ? u"UP"_s : u"DOWN"_s, priceText,
                                              priceAlertFrequencyWireText(frequency));
    co_await creating;
    if (!self)
        co_return;
    QCoro::Task<> reloading = reloadPriceAlerts();
    co_await reloading;
}

QCoro::Task<> PriceAlertService::deleteAlertsForSymbol(QString symbol)
{
    QPointer self(this);
    const QString token = requireAlertToken();
    QCoro::Task<> deleting = deleteSymbolPriceAlerts(m_api, token, symbol);
    co_await deleting;
    if (!self)
        co_return;
    QCoro::Task<> reloading = reloadPriceAlerts();
    co_await reloading;
}

QCoro::Task<> PriceAlertService::removeAlert(PriceAlert alert)
{
    QPointer self(this);
    const QString token = requireAlertToken();
    QCoro::Task<> deleting = deletePriceAlert(m_api, token, alert.id());
    co_await deleting;
    if (!self)
        co_return;
    // Matched by id, since the held copy may have been replaced after the caller took its own. No
    // reload follows.
    m_alerts.removeIf([id = alert.id()](const PriceAlert &held) { return held.id() == id; });
    Q_EMIT changed();
}

QCoro::Task<> PriceAlertService::setAlertEnabled(PriceAlert alert, bool enabled)
{
    QPointer self(this);
    const QString token = requireAlertToken();
    QCoro::Task<QJsonObject> saving = setPriceAlertEnabled(m_api, token, alert.id(), enabled);
    const QJsonObject answer = co_await saving;
    if (!self)
        co_return;
    replaceAlert(answer);
}

void PriceAlertService::recordFiredNotice(const PriceAlert &alert, qint64 count, bool fromThisDevice, double price,
                                          std::optional<QDateTime> firedAt)
{
    const QDateTime now = Clock::now();
    const QDateTime at = firedAt.value_or(now);
    if (at.msecsTo(now) >= kNoticeLifetimeMs)
        return;
    const FiredAlertNotice notice{
        .alert = alert, .price = price, .triggerCount = count, .firedAt = at, .fromThisDevice = fromThisDevice};
    const QString key = notice.key();
    // The new notice takes the first place and held ones follow until 20 are reached, so a full
    // list of 20 other current notices loses its last. A held notice with the same key is left
    // out, which moves that firing to the front.
    QList<FiredAlertNotice> next{notice};
    for (const FiredAlertNotice &held : m_recentNotices.value()) {
        if (next.size() >= kMaxNotices)
            break;
        if (held.key() != key && held.firedAt.msecsTo(now) < kNoticeLifetimeMs)
            next.append(held);
    }
    m_recentNotices.setAndNotify(std::move(next));
}

void updateAlertSession(const QString &token)
{
    PriceAlertService::instance().updateAlertSession(token);
}

void clearPriceAlertSession()
{
    PriceAlertService::instance().clearPriceAlertSession();
}

} // namespace vantorel
