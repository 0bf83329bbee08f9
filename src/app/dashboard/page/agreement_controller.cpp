/*
 * Answers whether the agreement must be accepted and sends the acceptance, reading the session
 * token afresh in each call. A failed check is logged and counts as not required, while a failed
 * acceptance reaches the caller.
 */
#include "dashboard/page/agreement_controller.h"

#include <QJsonObject>

#include "dashboard/page/agreement_requests.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AgreementController::AgreementController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

QCoro::Task<bool> AgreementController::agreementRequired()
{
    const std::optional<QString> token = m_session.token();
    if (!token)
        co_return false;
    try {
        const QJsonObject status = co_await fetchAgreementStatus(m_api, *token);
        // Only a JSON true counts: a missing key, the number 1 or the string "true" all give
        // false.
        co_return status.value(u"agreement_required"_s) == QJsonValue(true);
    } catch (const std::exception &error) {
        debugLog(u"Unable to check agreement status: "_s + failureText(error));
    }
    co_return false;
}

QCoro::Task<> AgreementController::accept()
{
    const std::optional<QString> token = m_session.token();
    if (!token)
        throw ApiError(u"access_token_expired"_s);
    co_await sendAgreementAcceptance(m_api, *token);
}

} // namespace vantorel
