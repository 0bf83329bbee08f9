#pragma once

#include <memory>

#include <QString>
#include <QWidget>

namespace vantorel {

struct AppServices;
class DeviceRiskController;

// What the backend concludes about one user's devices: the account's level and score, and a card
// per installation with its details and security events. Advisory; it changes nothing.
class DeviceRiskScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceRiskScreen)
public:
    DeviceRiskScreen(AppServices &services, qint64 userId, const QString &email, QWidget *parent = nullptr);
    ~DeviceRiskScreen() override;

    DeviceRiskController &controller() const;

private:
    void build();
    void retranslate();
    void render();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
