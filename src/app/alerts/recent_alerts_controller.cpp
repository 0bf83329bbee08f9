/*
 * Holds the state behind a list of recent alerts and fetches it for one time window. A load
 * replaces the rows, and everything shown (coins, filter, pages) is worked out from them and the
 * chosen symbol at each call, so no derived value can go stale. Setters and loads announce
 * themselves through changed(), on which a view redraws. Loads can overlap; a counter raised at
 * the start of each one lets an answer see that a later load has begun and drop itself.
 */
#include "alerts/recent_alerts_controller.h"

#include <algorithm>

#include <QPointer>

#include "alerts/alert_feed_requests.h"
#include "alerts/alert_links.h"
#include "alerts/announcement_item.h"
#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A numeric symbol is turned into text; a missing one or any other type gives an empty string,
// which symbols() leaves out.
QString symbolOf(const QJsonObject &item)
{
    const QJsonValue value = item.value(u"symbol"_s);
    return value.isString() ? value.toString().trimmed()
           : value.isDouble() ? QString::number(value.toDouble()).trimmed()
                              : QString();
}
} // namespace

RecentAlertsController::RecentAlertsController(SessionStore &session, int initialWindowMinutes, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_source([](QString token, QString timeZone, int window) -> QCoro::Task<QJsonObject> {
        // The client is a local of the coroutine, so it stays alive until the awaited fetch has
        // ended.
        const ApiClient api;
        QCoro::Task<QJsonObject> fetching = fetchAlertAnnouncements(api, std::move(token), std::move(timeZone), window);
        co_return co_await fetching;
    })
    , m_window(windowOf(initialWindowMinutes))
{
}

RecentAlertsController::~RecentAlertsController() = default;

const QList<int> &RecentAlertsController::windows()
{
    static const QList<int> values{30, 360, 1440};
    return values;
}

int RecentAlertsController::windowOf(int minutes)
{
    return windows().contains(minutes) ? minutes : 30;
}

QStringList RecentAlertsController::symbols() const
{
    QStringList list;
    for (const QJsonObject &item : m_items) {
        const QString symbol = symbolOf(item);
        if (!symbol.isEmpty() && !list.contains(symbol))
            list.append(symbol);
    }
    std::sort(list.begin(), list.end());
    return list;
}

QString RecentAlertsController::shownSymbol() const
{
    // A coin absent from the loaded rows is shown as "ALL", so a chooser is never given a value it
    // does not list.
    return m_symbol == u"ALL"_s || symbols().contains(m_symbol) ? m_symbol : u"ALL"_s;
}

QList<QJsonObject> RecentAlertsController::filteredItems() const
{
    if (m_symbol == u"ALL"_s)
        return m_items;
    QList<QJsonObject> rows;
    for (const QJsonObject &item : m_items) {
        if (symbolOf(item) == m_symbol)
            rows.append(item);
    }
    return rows;
}

int RecentAlertsController::pages() const
{
    const qsizetype n = filteredItems().size();
    // Rounds up: 50 rows make 1 page, 51 make 2. An empty list still counts as 1 page, which keeps
    // the clamp in shownPage() valid.
    return n == 0 ? 1 : int((n - 1) / kPageSize + 1);
}

int RecentAlertsController::shownPage() const
{
    return std::clamp(m_page, 1, pages());
}

QList<QJsonObject> RecentAlertsController::pageRows() const
{
    // Page 2 starts at row 50; mid() cuts a short last page to what is left.
    return filteredItems().mid(qsizetype(shownPage() - 1) * kPageSize, kPageSize);
}

QCoro::Task<> RecentAlertsController::loadRecentAlerts()
{
    QPointer self(this);
    // Raised before the token check, so signing out also voids a load still under way.
    const int generation = ++m_generation;
    const std::optional<QString> &token = m_session.token();
    if (!token || token->isEmpty()) {
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();
    try {
        QCoro::Task<QJsonObject> fetching = m_source(*token, m_session.timezone(), m_window);
        const QJsonObject answer = co_await fetching;
        // The object may be gone after the wait, so self is tested before the member is read.
        if (!self || generation != m_generation)
            co_return;
        QList<QJsonObject> rows;
        for (const QJsonObject &row : announcementRows(answer)) {
            if (hasAnnouncementText(row))
                rows.append(row);
        }
        m_items = rows;
        m_page = 1;
    } catch (const std::exception &error) {
        if (!self || generation != m_generation)
            co_return;
        // The earlier rows and page stay in place beneath the error.
        m_error = localizeApiError(AppLocalizations::current(), error);
    }
    m_loading = false;
    Q_EMIT changed();
}

void RecentAlertsController::setWindow(int minutes)
{
    m_window = windowOf(minutes);
    m_page = 1;
    // A coin of the old window may not occur in the new one; the list follows the chooser.
    m_symbol = u"ALL"_s;
    Q_EMIT changed();
    // Dropping the task does not cancel the load; it runs on by itself.
    QCoro::Task<> loading = loadRecentAlerts();
}

void RecentAlertsController::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    m_page = 1;
    Q_EMIT changed();
    if (alertLinks().pickCoin)
        alertLinks().pickCoin(symbol);
}

void RecentAlertsController::previousPage()
{
    if (shownPage() < 2)
        return;
    // Counts from the clamped page, not from the stored one.
    m_page = shownPage() - 1;
    Q_EMIT changed();
}

void RecentAlertsController::nextPage()
{
    if (shownPage() >= pages())
        return;
    m_page = shownPage() + 1;
    Q_EMIT changed();
}

} // namespace vantorel
