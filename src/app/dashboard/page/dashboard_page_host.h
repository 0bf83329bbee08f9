#pragma once

#include <functional>

#include <QCoroTask>
#include <QString>

namespace vantorel {

// What the page's state asks of the screen that shows it: message bars, screens and the scroll.
class DashboardPageHost
{
public:
    virtual ~DashboardPageHost() = default;

    virtual int windowWidth() const = 0;
    // A message bar for 4 s.
    virtual void showMessage(const QString &text) = 0;
    // Drops every bar shown or queued, then shows this one for 8 s with its action.
    virtual void showCoinPrompt(const QString &text, const QString &actionLabel, std::function<void()> action) = 0;
    virtual void hideCurrentMessage() = 0;
    // Pushes My Coins on the top-level navigator and returns once it is closed.
    virtual QCoro::Task<> showMyCoins() = 0;
    // After the next frame: the first-login dialog, with the agreement step when it is required.
    virtual void showFirstLoginDialog(bool agreementRequired) = 0;
    // Every screen replaced by the sign-in screen.
    virtual void showSignIn() = 0;
    // Whether the page's scroll view exists, and a jump of it to the top without animation.
    virtual bool pageScrollAttached() const = 0;
    virtual void jumpPageToTop() = 0;
};

} // namespace vantorel
