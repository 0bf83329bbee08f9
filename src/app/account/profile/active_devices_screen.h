#pragma once

#include <memory>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>

namespace vantorel {

struct AppServices;

// The signed-in account's backend sessions with the device each came from: the current one is
// marked, any other can be signed out, or all others at once. Refresh: the title bar's button,
// F5, or dragging the list down from its top.
class ActiveDevicesScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActiveDevicesScreen)
public:
    explicit ActiveDevicesScreen(AppServices &services, QWidget *parent = nullptr);
    ~ActiveDevicesScreen() override;

    const QList<QJsonObject> &sessions() const;
    bool isLoading() const;

    // Replaces the list by the backend's answer; a failure keeps the list and shows a message.
    QCoro::Task<> loadSessions();
    // The row's button: ends that session, then reloads.
    QCoro::Task<> signOutDevice(QJsonObject item);
    // The title bar's button: ends every session but this one, then reloads.
    QCoro::Task<> signOutOtherDevices();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct State;
    void build();
    void render();

    std::unique_ptr<State> d;
};

} // namespace vantorel
