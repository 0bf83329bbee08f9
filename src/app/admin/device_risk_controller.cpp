/*
 * Turns a user's device risk report from JSON into display rows, event titles and card keys, and
 * fetches that report for the screen. The free functions accept incomplete JSON and fall back to
 * empty text, "NONE" or "0" instead of failing. The controller loads the report with the session's
 * token, keeps either the result or the failure text, and emits changed() when loading begins and
 * when it ends. Which cards are expanded is kept apart from the report, so a reload leaves it
 * alone.
 */
#include "admin/device_risk_controller.h"

#include <QJsonArray>
#include <QPointer>

#include "admin/admin_report_requests.h"
#include "admin/admin_report_texts.h"
#include "foundation/session/session_store.h"
#include "foundation/session/session_values.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Missing, null and whitespace-only values all come back as an empty string, so callers need a
// single isEmpty() test.
QString textOf(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    return jsonTextForm(value).value_or(QString()).trimmed();
}

// Skips empty parts so no stray space appears: "Android" with an empty version gives "Android".
QString joined(const QStringList &parts)
{
    QStringList present;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            present.append(part);
    }
    return present.join(u' ');
}

// A value that is not an array yields an empty list, and array items that are not objects are
// dropped; the order is kept.
QList<QJsonObject> objectsOf(const QJsonValue &value)
{
    QList<QJsonObject> out;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isObject())
            out.append(item.toObject());
    }
    return out;
}
} // namespace

QList<DeviceValueRow> deviceValueRows(const AppLocalizations &l, const QJsonObject &device)
{
    const QString build = textOf(device, u"app_build");
    // Version "2.1" with build "40" gives "2.1 (40)", a build alone gives "(40)", and neither
    // gives an empty text whose row is left out below.
    const QString version = joined({textOf(device, u"app_version"), build.isEmpty() ? QString() : u"("_s + build + u')'});
    // The order here is the order of the rows returned.
    const DeviceValueRow all[] = {
        {reportText::platform(l), textOf(device, u"platform")},
        {reportText::deviceType(l), textOf(device, u"device_type")},
        {reportText::operatingSystem(l), joined({textOf(device, u"os_name"), textOf(device, u"os_version")})},
        {reportText::deviceModel(l), textOf(device, u"device_model")},
        {reportText::appVersion(l), version},
        {reportText::browser(l), joined({textOf(device, u"browser_name"), textOf(device, u"browser_version")})},
        {reportText::firstSeen(l), textOf(device, u"first_seen_at")},
        {reportText::lastSeen(l), textOf(device, u"last_seen_at")},
    };
    QList<DeviceValueRow> rows;
    for (const DeviceValueRow &row : all) {
        if (!row.value.isEmpty())
            rows.append(row);
    }
    return rows;
}

DeviceEventView deviceEventView(const AppLocalizations &l, const QJsonObject &event)
{
    DeviceEventView view;
    const QJsonValue level = event.value(u"risk_level"_s);
    // The untranslated level stays in the view, while the title below uses its label.
    view.level = level.isString() ? level.toString() : u"NONE"_s;
    const QJsonValue score = event.value(u"risk_score"_s);
    const QString scoreText =
        score.isUndefined() || score.isNull() ? u"0"_s : jsonTextForm(score).value_or(u"0"_s);
    // An event with score 72 gets a title ending in "(72)", and one without a score ends in "(0)".
    view.title = deviceEventTypeLabel(l, jsonTextForm(event.value(u"event_type"_s)).value_or(QString())) + u" · "_s
                 + riskLevelLabel(l, view.level) + u" ("_s + scoreText + u')';
    if (const QString at = jsonTextForm(event.value(u"created_at"_s)).value_or(QString()); !at.isEmpty())
        view.lines.append(at);
    if (const QString ip = jsonTextForm(event.value(u"ip_address"_s)).value_or(QString()); !ip.isEmpty())
        view.lines.append(reportText::ipAddress(l) + words::kPrefixSeparator + ip);
    // Flags without a text add no line, and a missing list adds none at all.
    for (const QJsonValue &flag : event.value(u"risk_flags"_s).toArray()) {
        if (const QString text = riskFlagText(l, jsonTextForm(flag).value_or(QString())); !text.isEmpty())
            view.lines.append(text);
    }
    return view;
}

QString reportRiskLevel(const QJsonObject &report)
{
    const QJsonValue level = report.value(u"risk_level"_s);
    return level.isString() ? level.toString() : u"NONE"_s;
}

QString reportRiskScore(const QJsonObject &report)
{
    const QJsonValue score = report.value(u"risk_score"_s);
    return score.isUndefined() || score.isNull() ? u"0"_s : jsonTextForm(score).value_or(u"0"_s);
}

QList<QJsonObject> reportDevices(const QJsonObject &report)
{
    return objectsOf(report.value(u"devices"_s));
}

// The key comes from the installation reference, not the position in the list, so a card keeps its
// expanded state when a reload reorders the devices.
QString deviceCardKey(const QJsonObject &device)
{
    return u"device-risk:"_s + jsonTextForm(device.value(u"installation_reference"_s)).value_or(QString());
}

DeviceRiskController::DeviceRiskController(SessionStore &session, qint64 userId, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_userId(userId)
{
}

DeviceRiskController::~DeviceRiskController() = default;

// Repeating a call changes nothing further. No changed() is emitted here, so the caller updates
// its own view.
void DeviceRiskController::setExpanded(const QString &cardKey, bool expanded)
{
    if (expanded)
        m_expanded.insert(cardKey);
    else
        m_expanded.remove(cardKey);
}

QCoro::Task<> DeviceRiskController::loadUserDeviceRisk()
{
    // The controller may be destroyed while the request is pending; this pointer then turns null,
    // and each path after the wait checks it before touching a member.
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    // Without a token it ends before the loading flag is set, so no signal is sent and the earlier
    // state stays.
    if (token.isEmpty())
        co_return;
    m_loading = true;
    Q_EMIT changed();
    // A copy local to the coroutine, so the pending request does not depend on the controller's
    // member staying alive.
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> fetching = fetchUserDeviceRisk(api, token, m_userId, m_session.timezone());
        QJsonObject report = co_await std::move(fetching);
        if (!self)
            co_return;
        m_report = std::move(report);
        m_firstFailure.reset();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        const AppLocalizations &l = AppLocalizations::current();
        // The failure text is stored only while there is no report. A failed reload keeps the
        // earlier report in place and is passed on through the sink alone.
        if (!m_report)
            m_firstFailure = reportText::deviceRiskFetchFailed(l) + words::kPrefixSeparator + localizeApiError(l, error);
        if (m_failureSink)
            m_failureSink(reportText::deviceRiskFetchFailed(l), error);
    }
    // Success and failure both arrive here, and the flag is cleared before the signal so that
    // listeners read the finished state.
    m_loading = false;
    Q_EMIT changed();
}

} // namespace vantorel
