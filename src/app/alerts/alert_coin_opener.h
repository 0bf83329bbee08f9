#pragma once

#include <chrono>
#include <functional>

#include <QCoroTask>
#include <QObject>
#include <QString>

class QTimer;

namespace vantorel {

template <typename T>
class Observable;

// Opens a tapped alert's coin in the chart once the dashboard can (openAlertCoin). The dashboard
// builds on alerts, so the root hands down its readiness flag and the opening itself.
class AlertCoinOpener final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertCoinOpener)
public:
    using Open = std::function<QCoro::Task<>(QString symbol)>;

    static constexpr std::chrono::milliseconds kReadyWait{20000};

    // Created on first use; lives for the whole process.
    static AlertCoinOpener &instance();
    explicit AlertCoinOpener(QObject *parent = nullptr);
    ~AlertCoinOpener() override;

    // `ready` outlives this object (a process-wide flag).
    void setSeam(const Observable<bool> *ready, Open open);

    // Waits for readiness at most 20 s (a newer tap takes over the wait), then opens the coin.
    // Without a seam, or when the wait ends unready, nothing happens.
    QCoro::Task<> openAlertCoin(QString symbol);
    bool isWaiting() const { return m_waiting; }

    // The 20 s timer's action, named so a test can end the wait at once.
    void giveUpWaiting();

Q_SIGNALS:
    void waitEnded();

private:
    void onReadyChanged();

    const Observable<bool> *m_ready = nullptr;
    Open m_open;
    QObject *m_readyConnection = nullptr;
    QTimer *m_timer = nullptr;
    quint64 m_generation = 0;
    bool m_waiting = false;
};

} // namespace vantorel
