#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace vantorel {

struct AppServices;
class ScreenTitleBar;
class SystemBrowserSignInWindow;

// The outside identities linked to the signed-in account: one tile per provider with Connect or
// Disconnect. Administrators see only a note. One change runs at a time.
class LinkedAccountsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkedAccountsScreen)
public:
    explicit LinkedAccountsScreen(AppServices &services, QWidget *parent = nullptr);
    ~LinkedAccountsScreen() override;

    const std::optional<QJsonObject> &data() const { return m_data; }
    bool hasFailed() const { return m_failed; }
    const std::optional<QString> &runningProvider() const { return m_running; }

    QCoro::Task<> loadIdentities();
    QCoro::Task<> connectIdentity(QString provider);
    QCoro::Task<> disconnectIdentity(QString provider, qint64 identityId);

private:
    void render();
    QWidget *linkedAccountTile(const QString &provider, QWidget *parent);

    AppServices &m_services;
    std::shared_ptr<SystemBrowserSignInWindow> m_window;
    std::optional<QJsonObject> m_data;
    bool m_failed = false;
    std::optional<QString> m_running;
    ScreenTitleBar *m_titleBar = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};

} // namespace vantorel
