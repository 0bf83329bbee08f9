#pragma once

#include <deque>
#include <functional>

#include <QFrame>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace vantorel {

// The root's message bars: one at a time at the bottom of the window, later ones queued behind it.
// A plain bar lasts 4 s; a bar with an action stays until its action is used or it is closed.
// Every bar has a close control.
class Messenger final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Messenger)
public:
    static constexpr int kDisplayMs = 4000;

    explicit Messenger(QWidget *host);
    ~Messenger() override;

    // The application's messenger (the root's), or null when none exists.
    static Messenger *current();

    struct Message
    {
        QString text;
        QString actionLabel;
        std::function<void()> action;
        // A plain bar goes after this; a bar with an action waits for the user unless timed.
        int durationMs = kDisplayMs;
        bool timedWithAction = false;
    };

    // A plain message for 4 s.
    void tell(const QString &text);
    // The same in the application's message bar, when there is one.
    static void tellCurrent(const QString &text);
    void showMessage(const QString &text);
    void show(Message message);
    // Hides the bar shown now; the next queued one follows.
    void hideCurrent();
    // Hides the current bar and drops the queue.
    void clearAll();

    bool isShowingMessage() const { return m_showing; }
    // Whether the bar shown now goes away by itself.
    bool isTimed() const;
    QString currentText() const;
    int queuedCount() const { return static_cast<int>(m_queue.size()); }

    // Named so a test can end the 4 s without waiting for them; a bar with an action stays.
    void onDisplayTimeout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNext();
    void place();

    QLabel *m_label = nullptr;
    QPushButton *m_action = nullptr;
    QToolButton *m_close = nullptr;
    QTimer *m_timer = nullptr;
    std::deque<Message> m_queue;
    std::function<void()> m_currentAction;
    bool m_showing = false;
    bool m_timed = false;
};

} // namespace vantorel
