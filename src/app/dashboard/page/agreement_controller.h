#pragma once

#include <QCoroTask>
#include <QObject>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The dashboard start's user-agreement gate: whether the signed-in user must accept the
// agreement first, and the acceptance.
class AgreementController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgreementController)
public:
    explicit AgreementController(SessionStore &session, QObject *parent = nullptr);

    // True only when the server says the agreement is required. Without a session, or when the
    // status cannot be read, the dashboard opens without the gate (the failure is logged).
    QCoro::Task<bool> agreementRequired();
    // Records the acceptance; a failure is thrown for the agreement page to show.
    QCoro::Task<> accept();

private:
    SessionStore &m_session;
    ApiClient m_api;
};

} // namespace vantorel
