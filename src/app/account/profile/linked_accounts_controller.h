#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

class BrowserSignInWindow;
class SessionStore;

// The state of Linked accounts: the last identities answer, whether its load failed, and the one
// provider whose link or removal is running. A link runs through the browser; a removal asks first.
class LinkedAccountsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkedAccountsController)
public:
    // Answers whether to remove the identity of the provider with this display name.
    using ConfirmDisconnect = std::function<QCoro::Task<bool>(QString providerName)>;

    // The window is shared so a link may outlive its owner.
    LinkedAccountsController(SessionStore &session, std::shared_ptr<BrowserSignInWindow> window,
                             QObject *parent = nullptr);
    ~LinkedAccountsController() override;

    void setConfirmDisconnect(ConfirmDisconnect confirm) { m_confirm = std::move(confirm); }

    const std::optional<QJsonObject> &data() const { return m_data; }
    // The last load failed; an earlier answer stays in data().
    bool hasFailed() const { return m_failed; }
    const std::optional<QString> &runningProvider() const { return m_running; }

    QCoro::Task<> loadIdentities();
    // Ignored while another change runs.
    QCoro::Task<> connectIdentity(QString provider);
    QCoro::Task<> disconnectIdentity(QString provider, qint64 identityId);

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);

private:
    void takeAnswer(QJsonObject answer);
    void finishChange();

    SessionStore &m_session;
    std::shared_ptr<BrowserSignInWindow> m_window;
    ApiClient m_api;
    ConfirmDisconnect m_confirm;
    std::optional<QJsonObject> m_data;
    bool m_failed = false;
    std::optional<QString> m_running;
};

} // namespace vantorel
