/*
 * Holds the shown page of the audit log of all users and loads it in a coroutine. Search edits go
 * through the delay, page steps go straight to loadAuditLogs, and changed() goes out when a load
 * starts and when the latest one ends. The entries and their key orders come from one answer and
 * are replaced together, so they match by index.
 */
#include "admin/audit_trail_controller.h"

#include <QPointer>

#include "admin/admin_report_requests.h"
#include "admin/user_audit_log_controller.h"
#include "admin/user_audit_log_texts.h"
#include "foundation/session/session_store.h"
#include "foundation/widgets/search_delay.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AuditTrailController::AuditTrailController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_searchDelay(new SearchDelay([this] { loadAuditLogs(1); }, this))
{
}

AuditTrailController::~AuditTrailController() = default;

void AuditTrailController::onSearchChanged(const QString &text)
{
    m_search = text;
    m_searchDelay->restart();
}

QCoro::Task<> AuditTrailController::loadAuditLogs(std::optional<int> page)
{
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return;
    const int asked = page.value_or(m_page);
    const int ticket = ++m_loadCounter;
    m_loading = true;
    Q_EMIT changed();
    // The coroutine's own copy stays valid if the controller is destroyed while the request runs.
    const ApiClient api = m_api;
    try {
        QCoro::Task<AuditLogAnswer> fetching = fetchAuditLogs(api, token, asked, m_search, m_session.timezone());
        AuditLogAnswer answer = co_await std::move(fetching);
        // A newer load owns the screen: this answer would show one search's rows under another's text.
        if (!self || ticket != m_loadCounter)
            co_return;
        // Read into locals first: if reading the answer throws, the former page is still whole.
        QJsonArray entries = auditAnswerEntries(answer.body);
        const qint64 total = auditAnswerInteger(answer.body, u"total", 0);
        const qint64 shownPage = auditAnswerInteger(answer.body, u"page", asked);
        m_entries = std::move(entries);
        m_detailsKeyOrder = std::move(answer.detailsKeyOrder);
        m_total = total;
        // Set only on success, so after a failure the page steps count from the last page loaded.
        m_page = int(shownPage);
    } catch (const std::exception &error) {
        if (!self || ticket != m_loadCounter)
            co_return;
        if (m_failureSink)
            m_failureSink(userAuditLogText::fetchFailed(AppLocalizations::current()), error);
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> AuditTrailController::previousPage()
{
    return loadAuditLogs(m_page - 1);
}

QCoro::Task<> AuditTrailController::nextPage()
{
    return loadAuditLogs(m_page + 1);
}

} // namespace vantorel
