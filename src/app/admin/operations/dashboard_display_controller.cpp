/*
 * Keeps the summary limit between the slider that changes it and the requests that read and save
 * it. A load replaces the start value and ends the loading state; a save sends the current value
 * and brackets the request with the saving state. Each change of state emits changed, so a view
 * needs only that signal and the getters.
 */
#include "admin/operations/dashboard_display_controller.h"

#include <algorithm>

#include <QPointer>

#include "admin/operations/app_display_settings_requests.h"
#include "admin/operations/display_setting_values.h"
#include "admin/operations/operations_texts.h"
#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

DashboardDisplayController::DashboardDisplayController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_limit(kStartSummaryLimit)
{
}

DashboardDisplayController::~DashboardDisplayController() = default;

void DashboardDisplayController::setLimit(double limit)
{
    // A value outside the range is pulled to its nearest end: 60 becomes 50 and 1 becomes 3.
    m_limit = std::clamp(limit, kMinSummaryLimit, kMaxSummaryLimit);
    Q_EMIT changed();
}

QString DashboardDisplayController::displaySettingsErrorText(const std::exception &error)
{
    const AppLocalizations &l = AppLocalizations::current();
    // The text form, not the error: a server message is worded by its text alone.
    return opsText(l, OpsText::Error) + u" "_s + localizeApiError(l, QVariant(errorText(error)));
}

void DashboardDisplayController::showDisplaySettingsError(const std::exception &error) const
{
    if (m_message)
        m_message(displaySettingsErrorText(error));
}

QCoro::Task<> DashboardDisplayController::loadSummaryTopLimit()
{
    QPointer self(this);
    // A copy in the coroutine's own frame, so the request does not depend on the controller still
    // existing.
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> fetching = fetchAppDisplaySettings(api);
        const QJsonObject record = co_await std::move(fetching);
        if (!self)
            co_return;
        // m_limit is read after the wait, so a limit set meanwhile is kept if the record holds no
        // number, and replaced if it does.
        m_limit = clampedSetting(record, u"summary_top_limit", kMinSummaryLimit, kMaxSummaryLimit, m_limit);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        showDisplaySettingsError(error);
    }
    // Reached after a failure too: the loading state ends and the limit stays as it was.
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> DashboardDisplayController::saveSummaryTopLimit()
{
    QPointer self(this);
    const std::optional<QString> token = m_session.token();
    // Leaves before m_saving is set; returning later would keep the save button busy.
    if (!token || token->isEmpty())
        co_return;
    m_saving = true;
    Q_EMIT changed();
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> saving =
            saveAppDisplaySettings(api, *token, QJsonObject{{u"summary_top_limit"_s, wholeSetting(m_limit)}});
        co_await std::move(saving);
        if (!self)
            co_return;
        if (m_message)
            m_message(opsText(AppLocalizations::current(), OpsText::SummaryRankingsSaved));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        showDisplaySettingsError(error);
    }
    // Cleared after success and failure alike, so saving can be tried again.
    m_saving = false;
    Q_EMIT changed();
}

} // namespace vantorel
