/*
 * Holds the filters, search text and current page of an installations report and turns its JSON
 * rows into display texts. Filter changes and the delayed search end in
 * loadDeviceInstallations(1), while the pager methods ask for a neighbouring page. That coroutine
 * builds its query from the members, waits for the answer, stores summary, rows, total and page,
 * and emits changed() so that a view can read them back. Loads may overlap, so each takes a number
 * from m_loadCounter and gives up when a newer one has started.
 */
#include "admin/user_devices_controller.h"

#include <algorithm>

#include <QPointer>

#include "admin/admin_report_requests.h"
#include "admin/admin_report_texts.h"
#include "admin/user_audit_log_controller.h"
#include "foundation/session/session_store.h"
#include "foundation/session/session_values.h"
#include "foundation/widgets/search_delay.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A value without a text form, or one of blanks alone, becomes the not-set text, so titles and
// lines keep their full number of parts.
QString fieldOrNotSet(const AppLocalizations &language, const QJsonObject &row, QStringView key)
{
    const QString text = jsonTextForm(row.value(key)).value_or(QString()).trimmed();
    return text.isEmpty() ? notSetText(language) : text;
}
} // namespace

// Anything but a JSON object gives an empty list, and a count that is no number becomes 0. With
// {"a": 3, "b": 5, "c": 3} the order is b, a, c: 5 comes first, then the tie at 3 goes by name.
QList<CountChip> sortedCountChips(const QJsonValue &counts)
{
    QList<CountChip> chips;
    const QJsonObject map = counts.toObject();
    for (auto it = map.begin(); it != map.end(); ++it)
        chips.append({it.key(), qint64(it.value().toDouble())});
    std::stable_sort(chips.begin(), chips.end(), [](const CountChip &a, const CountChip &b) {
        return a.count != b.count ? a.count > b.count : a.value < b.value;
    });
    return chips;
}

InstallationRowView installationRowView(const AppLocalizations &language, const QJsonObject &row)
{
    InstallationRowView view;
    view.title = QString(fieldOrNotSet(language, row, u"platform") + u" · "_s + fieldOrNotSet(language, row, u"device_type")
                  + u" · "_s + fieldOrNotSet(language, row, u"os_name") + u' '
                  + fieldOrNotSet(language, row, u"os_version"))
                     .trimmed();
    const QString separator = words::kPrefixSeparator.toString();
    view.lines.append(reportText::appVersion(language) + separator + fieldOrNotSet(language, row, u"app_version"));
    view.lines.append(reportText::firstSeen(language) + separator + fieldOrNotSet(language, row, u"first_seen_at"));
    view.lines.append(reportText::lastSeen(language) + separator + fieldOrNotSet(language, row, u"last_seen_at"));
    const QJsonValue linked = row.value(u"linked_accounts_30d"_s);
    // An absent or null count is shown as 0, unlike the fields above, which fall back to the
    // not-set text.
    view.lines.append(reportText::linkedAccounts30d(language) + separator
                      + jsonTextForm(linked.isUndefined() || linked.isNull() ? QJsonValue(0) : linked)
                            .value_or(u"0"_s));
    QStringList users;
    for (const QJsonValue &user : row.value(u"linked_users"_s).toArray()) {
        const QJsonObject object = user.toObject();
        QString text = jsonTextForm(object.value(u"email"_s)).value_or(QString());
        const QString name = jsonTextForm(object.value(u"name"_s)).value_or(QString()).trimmed();
        // The name is added only when it is more than blanks: email "x" with name "Ann" gives "x
        // (Ann)", without a name just "x".
        if (!name.isEmpty())
            text += u" ("_s + name + u')';
        users.append(text);
    }
    view.lines.append(reportText::linkedUsers(language) + separator
                      + (users.isEmpty() ? notSetText(language) : users.join(u", "_s)));
    view.reference = jsonTextForm(row.value(u"installation_reference"_s)).value_or(QString());
    return view;
}

UserDevicesController::UserDevicesController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_searchDelay(new SearchDelay([this] { loadDeviceInstallations(1); }, this))
{
}

UserDevicesController::~UserDevicesController() = default;

// Total counts as selected when nothing narrows the list, and a search of blanks alone does not
// narrow it. New7d leaves the switch and is answered by the last line.
bool UserDevicesController::isTileSelected(DeviceTile tile) const
{
    switch (tile) {
    case DeviceTile::Total:
        return !m_platform && !m_appVersion && !m_newWithin && m_search.trimmed().isEmpty();
    case DeviceTile::New24h:
        return m_newWithin == u"24h"_s;
    case DeviceTile::New7d:
        break;
    }
    return m_newWithin == u"7d"_s;
}

void UserDevicesController::onDeviceSearchChanged(const QString &text)
{
    m_search = text;
    Q_EMIT changed();
    // The text is stored and announced even while suppressed; only the delayed load is skipped,
    // because clearDeviceFilters starts its own.
    if (m_suppressSearch)
        return;
    m_searchDelay->restart();
}

void UserDevicesController::toggleNewWithinFilter(const QString &window)
{
    // With "24h" set, asking for "24h" clears the filter, while asking for "7d" replaces it, so
    // the two windows are never set together.
    m_newWithin = m_newWithin == window ? std::nullopt : std::optional(window);
    loadDeviceInstallations(1);
}

void UserDevicesController::clearDeviceFilters()
{
    m_searchDelay->cancel();
    // A field connected to searchFieldCleared empties itself during the emit and calls
    // onDeviceSearchChanged. The flag must stay up until the emit returns, or that call would
    // start the search wait again.
    m_suppressSearch = true;
    m_search.clear();
    Q_EMIT searchFieldCleared();
    m_suppressSearch = false;
    m_platform.reset();
    m_appVersion.reset();
    m_newWithin.reset();
    loadDeviceInstallations(1);
}

void UserDevicesController::setPlatformFilter(std::optional<QString> platform)
{
    m_platform = std::move(platform);
    loadDeviceInstallations(1);
}

void UserDevicesController::setAppVersionFilter(std::optional<QString> version)
{
    m_appVersion = std::move(version);
    loadDeviceInstallations(1);
}

// The object may be destroyed while the request runs, so self is tested after the wait before any
// member is touched. Callers may drop the returned task: a QCoro task starts at once and runs on
// by itself.
QCoro::Task<> UserDevicesController::loadDeviceInstallations(std::optional<int> page)
{
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return;
    const int asked = page.value_or(m_page);
    const int ticket = ++m_loadCounter;
    m_loading = true;
    Q_EMIT changed();
    const ApiClient api = m_api;
    DeviceInstallationQuery query{.page = asked,
                                  .search = m_search,
                                  .platform = m_platform,
                                  .appVersion = m_appVersion,
                                  .newWithin = m_newWithin,
                                  .timeZone = m_session.timezone()};
    try {
        QCoro::Task<QJsonObject> fetching = fetchDeviceInstallations(api, token, std::move(query));
        const QJsonObject answer = co_await std::move(fetching);
        // A newer load owns the screen: this answer would show one filter's rows under another's.
        if (!self || ticket != m_loadCounter)
            co_return;
        const QJsonValue summary = answer.value(u"summary"_s);
        // The answer is read into locals before the members are written, so an exception while
        // reading leaves the previous page in place. If the answer names no page, the one asked
        // for is kept.
        QJsonArray rows = auditAnswerEntries(answer);
        const qint64 total = auditAnswerInteger(answer, u"total", 0);
        const qint64 shownPage = auditAnswerInteger(answer, u"page", asked);
        m_summary = summary.isObject() ? std::optional(summary.toObject()) : std::nullopt;
        m_rows = std::move(rows);
        m_total = total;
        m_page = int(shownPage);
    } catch (const std::exception &error) {
        if (!self || ticket != m_loadCounter)
            co_return;
        if (m_failureSink)
            m_failureSink(reportText::devicesFetchFailed(AppLocalizations::current()), error);
    }
    // Reached after success and after a reported failure, but only by the latest load. After a
    // failure the old rows, total and page remain.
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> UserDevicesController::previousPage()
{
    return loadDeviceInstallations(m_page - 1);
}

// m_page moves only when an answer is applied: two quick calls on page 3 both ask for page 4, and
// the second one's answer counts.
QCoro::Task<> UserDevicesController::nextPage()
{
    return loadDeviceInstallations(m_page + 1);
}

} // namespace vantorel
