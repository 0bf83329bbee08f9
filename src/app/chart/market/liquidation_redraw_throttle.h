#pragma once

#include <chrono>

#include <QObject>
#include <QTimer>

namespace vantorel {

// Folds a burst of liquidation events into one redraw: the first event arms a 500 ms one-shot,
// later ones while it is pending add nothing.
class LiquidationRedrawThrottle final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LiquidationRedrawThrottle)

public:
    static constexpr std::chrono::milliseconds kDelay{500};

    explicit LiquidationRedrawThrottle(QObject *parent = nullptr);

    void request();
    void cancel();
    bool isPending() const { return m_timer.isActive(); }

    // Timer callback; tests call it instead of waiting.
    void onRedrawDue();

Q_SIGNALS:
    void redrawDue();

private:
    QTimer m_timer;
};

} // namespace vantorel
