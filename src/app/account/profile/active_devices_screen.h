#pragma once

#include <memory>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>

namespace vantorel {

class ActiveDevicesController;
struct AppServices;

// The signed-in account's backend sessions with the device each came from: the current one is
// marked, any other can be signed out, or all others at once. Refresh: the title bar's button,
// F5, or dragging the list down from its top. Renders an ActiveDevicesController.
class ActiveDevicesScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActiveDevicesScreen)
public:
    explicit ActiveDevicesScreen(AppServices &services, QWidget *parent = nullptr);
    ~ActiveDevicesScreen() override;

    ActiveDevicesController &controller() const;
    const QList<QJsonObject> &sessions() const;
    bool isLoading() const;

    // The controller's, for the row's and the title bar's buttons.
    QCoro::Task<> loadSessions();
    QCoro::Task<> signOutDevice(QJsonObject item);
    QCoro::Task<> signOutOtherDevices();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct State;
    void build();
    void retranslate();
    void render();

    std::unique_ptr<State> d;
};

} // namespace vantorel
