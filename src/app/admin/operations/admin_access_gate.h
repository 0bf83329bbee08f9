#pragma once

#include <functional>

#include <QStackedWidget>

namespace vantorel {

class SessionStore;

// Shows the screen's content to administrators only; anyone else sees the centred text
// "Administrator access required", with no title bar. Follows the session, so the page changes
// at once when the role changes; granted runs each time the role is given.
class AdminAccessGate final : public QStackedWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdminAccessGate)
public:
    AdminAccessGate(SessionStore &session, QWidget *content, QWidget *parent = nullptr);

    void setOnGranted(std::function<void()> granted) { m_granted = std::move(granted); }
    bool isGranted() const { return currentIndex() == 1; }
    void retranslate();

private:
    void follow();

    SessionStore &m_session;
    std::function<void()> m_granted;
};

} // namespace vantorel
