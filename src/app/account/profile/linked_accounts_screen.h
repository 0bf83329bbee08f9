#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>
#include <QWidget>

namespace vantorel {

struct AppServices;
class LinkedAccountsController;
class ScreenFrame;

// The outside identities linked to the signed-in account: one tile per provider with Connect or
// Disconnect. Administrators see only a note. One change runs at a time. Renders a
// LinkedAccountsController.
class LinkedAccountsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkedAccountsScreen)
public:
    explicit LinkedAccountsScreen(AppServices &services, QWidget *parent = nullptr);
    ~LinkedAccountsScreen() override;

    LinkedAccountsController &controller() const { return *m_controller; }
    const std::optional<QJsonObject> &data() const;
    bool hasFailed() const;
    const std::optional<QString> &runningProvider() const;

private:
    void render();
    QWidget *linkedAccountTile(const QString &provider, QWidget *parent);

    AppServices &m_services;
    LinkedAccountsController *m_controller = nullptr;
    ScreenFrame *m_frame = nullptr;
};

} // namespace vantorel
