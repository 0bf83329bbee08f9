#pragma once

#include <QWidget>

namespace vantorel {

class Messenger;
class Navigator;

// The root of the application's window: the navigator's stack with the message bars over it.
class RootView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RootView)
public:
    explicit RootView(QWidget *parent = nullptr);
    ~RootView() override;

    Navigator *navigator() const { return m_navigator; }
    Messenger *messenger() const { return m_messenger; }

private:
    Navigator *m_navigator = nullptr;
    Messenger *m_messenger = nullptr;
};

} // namespace vantorel
