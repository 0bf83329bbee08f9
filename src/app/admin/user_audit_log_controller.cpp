/*
 * Loads a user's audit log page by page and turns its entries into lines for display. A load takes
 * a ticket, waits for the answer, checks it in full and only then replaces the stored page,
 * announcing both start and end through changed(). An answer overtaken by a later load is dropped.
 * The free functions keep no state: some check the fields of the answer, the others build the view
 * of one entry.
 */
#include "admin/user_audit_log_controller.h"

#include <cmath>

#include <QPointer>

#include "admin/audit_texts.h"
#include "admin/user_admin_requests.h"
#include "admin/user_audit_log_texts.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "foundation/session/session_values.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"

using namespace Qt::StringLiterals;

namespace vantorel {
qint64 auditAnswerInteger(const QJsonObject &answer, QStringView key, qint64 fallback)
{
    const QJsonValue value = answer.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    const double number = value.toDouble();
    if (!value.isDouble() || !std::isfinite(number) || std::trunc(number) != number)
        throw GeneralFailure(QString(u"FormatException: "_s + key.toString() + u" is not an integer"_s));
    return qint64(number);
}

QJsonArray auditAnswerEntries(const QJsonObject &answer)
{
    const QJsonValue data = answer.value(u"data"_s);
    if (!data.isUndefined() && !data.isNull() && !data.isArray())
        throw GeneralFailure(u"FormatException: data is not a list"_s);
    // For a missing or null value toArray gives an empty list, so such an answer counts as a page
    // without entries.
    return data.toArray();
}

// The time line is always present; the others are added only when they have content. Details come
// last, so when hasDetails is set the last line is the details line.
AuditEntryView auditEntryView(const AppLocalizations &language, const QJsonObject &entry,
                              const QStringList &detailsKeyOrder)
{
    const QString action = jsonTextForm(entry.value(u"action"_s)).value_or(QString());
    const QJsonValue details = entry.value(u"details"_s);
    AuditEntryView view{.title = auditActionLabel(language, action), .lines = {}};
    view.lines.append(userAuditLogText::logTime(language) + words::kPrefixSeparator
                      + formatAuditLogTime(entry.value(u"created_at"_s)));
    if (const QString address = jsonTextForm(entry.value(u"ip_address"_s)).value_or(QString()); !address.isEmpty())
        view.lines.append(address);
    if (const std::optional<QString> agent = trimToNull(entry.value(u"user_agent"_s)))
        view.lines.append(userAuditLogText::userAgent(language) + *agent);
    if (const std::optional<QString> note = auditAdminNote(details))
        view.lines.append(userAuditLogText::adminNote(language) + words::kPrefixSeparator + *note);
    if (const std::optional<QString> text = auditDetailsText(language, action, details, detailsKeyOrder)) {
        view.lines.append(userAuditLogText::details(language) + words::kPrefixSeparator + *text);
        view.hasDetails = true;
    }
    return view;
}

AuditEntryView auditTrailEntryView(const AppLocalizations &language, const QJsonObject &entry,
                                   const QStringList &detailsKeyOrder)
{
    AuditEntryView view = auditEntryView(language, entry, detailsKeyOrder);
    const QJsonValue email = entry.value(u"user_email"_s);
    // Goes to the front, which keeps the details line last. An entry without an e-mail shows "-".
    view.lines.prepend(email.isUndefined() || email.isNull() ? u"-"_s : jsonTextForm(email).value_or(u"-"_s));
    return view;
}

UserAuditLogController::UserAuditLogController(SessionStore &session, qint64 userId, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_userId(userId)
{
}

UserAuditLogController::~UserAuditLogController() = default;

// Without a page the current one is loaded again. Without a token the call ends before the
// counter, the loading flag or the signal is touched.
QCoro::Task<> UserAuditLogController::loadUserAuditLogs(std::optional<int> page)
{
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return;
    const int asked = page.value_or(m_page);
    // If load 1 is still waiting when load 2 starts, the counter stands at 2 and the answer to 1
    // no longer matches.
    const int ticket = ++m_loadCounter;
    m_loading = true;
    Q_EMIT changed();
    // The request holds the client by reference, so this copy in the coroutine's frame keeps it
    // valid even if the controller is deleted during the wait.
    const ApiClient api = m_api;
    try {
        QCoro::Task<AuditLogAnswer> fetching = fetchUserAuditLogs(api, token, m_userId, asked, m_session.timezone());
        AuditLogAnswer answer = co_await std::move(fetching);
        // The pointer is tested first because the counter is a member and may be read only while
        // the controller exists.
        if (!self || ticket != m_loadCounter)
            co_return;
        // Everything that can throw is read before the first member changes, so a malformed answer
        // leaves the previous page, its total and its key orders together.
        QJsonArray entries = auditAnswerEntries(answer.body);
        const qint64 total = auditAnswerInteger(answer.body, u"total", 0);
        const qint64 shownPage = auditAnswerInteger(answer.body, u"page", asked);
        m_entries = std::move(entries);
        m_detailsKeyOrder = std::move(answer.detailsKeyOrder);
        m_total = total;
        // The page named by the answer wins over the one asked for.
        m_page = int(shownPage);
    } catch (const std::exception &error) {
        if (!self || ticket != m_loadCounter)
            co_return;
        if (m_failureSink)
            m_failureSink(userAuditLogText::fetchFailed(AppLocalizations::current()), error);
    }
    // Reached after success and failure alike. An overtaken load returns earlier and leaves the
    // flag to the newer one.
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> UserAuditLogController::previousPage()
{
    return loadUserAuditLogs(m_page - 1);
}

// Counts from the last page loaded, not the last one asked for: two quick calls on page 3 both ask
// for page 4.
QCoro::Task<> UserAuditLogController::nextPage()
{
    return loadUserAuditLogs(m_page + 1);
}

} // namespace vantorel
