#pragma once

#include <functional>

#include <QUrl>

#include "account/browser_sign_in/browser_sign_in_window.h"

namespace vantorel {

// The desktop's web sign-in window: the address opens in the system browser and a waiting dialog
// with Cancel stands over the application until the browser returns to the scheme through the
// BrowserCallbackRelay. The dialog shows the address to copy; when the browser cannot be opened it
// says so and waits the same. Cancel raises PlatformException "CANCELED".
class SystemBrowserSignInWindow final : public BrowserSignInWindow
{
public:
    using Launcher = std::function<bool(const QUrl &)>;

    // The system browser (QDesktopServices) unless a launcher is given.
    explicit SystemBrowserSignInWindow(Launcher launcher = {});

    QCoro::Task<QUrl> authenticate(QUrl address, QString callbackScheme) override;

    // Test seam: the launcher of windows made without one (none: the system browser).
    static void setDefaultLauncher(Launcher launcher);

private:
    Launcher m_launcher;
};

} // namespace vantorel
