#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

namespace vantorel {

// The wait of a list screen's search field: every change restarts one 300 ms wait, and the search
// runs once when it ends. onElapsed is the timer's callback, named so a test can end the wait.
class SearchDelay final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchDelay)
public:
    static constexpr int kDelayMs = 300;

    explicit SearchDelay(std::function<void()> search, QObject *parent = nullptr);

    // Cancels a running wait and starts a new one.
    void restart();
    void cancel();
    bool isActive() const { return m_timer.isActive(); }

    // The wait is over: the search runs now, once.
    void onElapsed();

private:
    std::function<void()> m_search;
    QTimer m_timer;
};

} // namespace vantorel
