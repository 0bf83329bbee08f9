#pragma once

#include <functional>

#include <QWidget>

namespace vantorel {

class SessionStore;

// What the Me page's entries do; the dashboard page gives its own account actions.
struct MePageActions
{
    std::function<void()> openProfiles;
    std::function<void()> openMyCoins;
    std::function<void()> openSettings;
    std::function<void()> openTelegramTrendInfo;
    std::function<void()> openContactUs;
    std::function<void()> logout;
};

// The signed-in user's own page: who it is, then the ways to the account screens and Logout.
class MePage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MePage)
public:
    static constexpr int kMaxWidth = 680;

    MePage(SessionStore &session, MePageActions actions, QWidget *parent = nullptr);

private:
    void render();

    SessionStore &m_session;
    MePageActions m_actions;
    class QLabel *m_name = nullptr;
    class QLabel *m_email = nullptr;
};

} // namespace vantorel
