/*
 * Holds the state behind the announcements screen and changes it through five coroutines, two that
 * load and three that write. Each copies what it needs, awaits one request, checks that the
 * controller still exists, then updates its members and emits changed() so that the screen redraws
 * from the getters. Messages leave through the two sinks and are dropped while no sink is set. The
 * list and the speed have separate flags, so one can finish or fail without holding up the other.
 */
#include "admin/operations/announcements_admin_controller.h"

#include <cmath>

#include <QPointer>

#include "admin/operations/announcement_admin_requests.h"
#include "admin/operations/app_display_settings_requests.h"
#include "admin/operations/display_setting_values.h"
#include "admin/operations/operations_texts.h"
#include "foundation/session/session_store.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// An empty token counts as no token, which leaves callers a single case to test.
std::optional<QString> tokenOf(const SessionStore &session)
{
    const std::optional<QString> &token = session.token();
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}

// An integer id only: a text, a fraction or none names no record.
std::optional<qint64> integerId(const QJsonObject &record)
{
    const QJsonValue id = record.value(u"id"_s);
    const double number = id.toDouble();
    if (!id.isDouble() || !std::isfinite(number) || number != std::trunc(number))
        return std::nullopt;
    return qint64(number);
}
} // namespace

AnnouncementsAdminController::AnnouncementsAdminController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_speed(kStartTickerSpeed)
{
}

AnnouncementsAdminController::~AnnouncementsAdminController() = default;

void AnnouncementsAdminController::tell(const QString &text) const
{
    if (m_notice)
        m_notice(text);
}

void AnnouncementsAdminController::fail(const QString &prefix, const std::exception &error) const
{
    if (m_failure)
        m_failure(prefix, error);
}

void AnnouncementsAdminController::setSpeed(double speed)
{
    // Kept in range whatever the caller passes; the new speed is shown at once but stays local
    // until saveTickerSpeed().
    m_speed = std::clamp(speed, kMinTickerSpeed, kMaxTickerSpeed);
    Q_EMIT changed();
}

QCoro::Task<> AnnouncementsAdminController::loadAnnouncements()
{
    QPointer self(this);
    const std::optional<QString> token = tokenOf(m_session);
    if (!token) {
        // The flag has to drop here too, or the list area would show its busy indicator for good.
        m_listLoading = false;
        Q_EMIT changed();
        co_return;
    }
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonArray> fetching = fetchAnnouncementsAdmin(api, *token);
        QJsonArray list = co_await std::move(fetching);
        if (!self)
            co_return;
        m_list = std::move(list);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        // The state settles before the failure is told, and m_list keeps its earlier records.
        m_listLoading = false;
        Q_EMIT changed();
        fail(opsText(AppLocalizations::current(), OpsText::FetchAnnouncementsFailed), error);
        co_return;
    }
    // Nothing sets this flag back to true, so a later refresh keeps the old list in view until the
    // answer replaces it.
    m_listLoading = false;
    Q_EMIT changed();
}

QCoro::Task<> AnnouncementsAdminController::loadTickerSpeed()
{
    QPointer self(this);
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> fetching = fetchAppDisplaySettings(api);
        const QJsonObject record = co_await std::move(fetching);
        if (!self)
            co_return;
        m_speed = clampedSetting(record, u"announcement_ticker_speed", kMinTickerSpeed, kMaxTickerSpeed, m_speed);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        fail(opsText(AppLocalizations::current(), OpsText::Error), error);
    }
    // Cleared after a failure as well, which leaves m_speed as it was, so the slider appears
    // either way.
    m_speedLoading = false;
    Q_EMIT changed();
}

QCoro::Task<> AnnouncementsAdminController::toggleAnnouncement(QJsonObject record, bool enabled)
{
    QPointer self(this);
    const std::optional<QString> token = tokenOf(m_session);
    const std::optional<qint64> id = integerId(record);
    // A record without an integer id cannot be addressed in the path, so the call ends without a
    // request or a message.
    if (!token || !id)
        co_return;
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> sending = setAnnouncementEnabled(api, *token, *id, enabled);
        const QJsonObject updated = co_await std::move(sending);
        if (!self)
            co_return;
        // Matched by id and not by position, as the list may have been reloaded or added to during
        // the await. The id is known to be present here, so entries without one cannot match, and
        // a record that has left the list is not put back.
        for (qsizetype i = 0; i < m_list.size(); ++i) {
            if (m_list.at(i).isObject() && integerId(m_list.at(i).toObject()) == id)
                m_list.replace(i, updated);
        }
    } catch (const std::exception &error) {
        if (self)
            fail(opsText(AppLocalizations::current(), OpsText::UpdateAnnouncementFailed), error);
        co_return;
    }
    Q_EMIT changed();
}

QCoro::Task<> AnnouncementsAdminController::shareAnnouncement(QString message)
{
    QPointer self(this);
    // Surrounding white space is not sent: "  hi  " goes out as "hi", and a message of blanks
    // alone is reported as missing before the token is looked at.
    const QString text = message.trimmed();
    if (text.isEmpty()) {
        tell(opsText(AppLocalizations::current(), OpsText::MessageRequired));
        co_return;
    }
    const std::optional<QString> token = tokenOf(m_session);
    if (!token)
        co_return;
    m_sharing = true;
    Q_EMIT changed();
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> sending = createAnnouncement(api, *token, text);
        const QJsonObject created = co_await std::move(sending);
        if (!self)
            co_return;
        // Goes on top of the list without a second list request. The record is in and the flag is
        // down before either signal, so their handlers read finished state.
        m_list.prepend(created);
        m_sharing = false;
        Q_EMIT shared();
        Q_EMIT changed();
        tell(opsText(AppLocalizations::current(), OpsText::AnnouncementShared));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        m_sharing = false;
        Q_EMIT changed();
        fail(opsText(AppLocalizations::current(), OpsText::ShareAnnouncementFailed), error);
    }
}

QCoro::Task<> AnnouncementsAdminController::saveTickerSpeed()
{
    QPointer self(this);
    const std::optional<QString> token = tokenOf(m_session);
    if (!token)
        co_return;
    m_saving = true;
    Q_EMIT changed();
    const ApiClient api = m_api;
    try {
        // The speed is read before the await, so a slider move during the request is not part of
        // it and needs another save.
        QCoro::Task<QJsonObject> saving =
            saveAppDisplaySettings(api, *token, QJsonObject{{u"announcement_ticker_speed"_s, wholeSetting(m_speed)}});
        co_await std::move(saving);
        if (!self)
            co_return;
        tell(opsText(AppLocalizations::current(), OpsText::TickerSpeedSaved));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        fail(opsText(AppLocalizations::current(), OpsText::Error), error);
    }
    m_saving = false;
    Q_EMIT changed();
}

} // namespace vantorel
