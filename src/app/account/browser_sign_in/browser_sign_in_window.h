#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace vantorel {

// The web sign-in window: shows the provider's page for the address and completes with the full
// callback address once the browser is sent to the scheme. Closing it raises PlatformException
// with the code "CANCELED"; other failures raise what they raise.
class BrowserSignInWindow
{
public:
    static constexpr QStringView kCancelledCode = u"CANCELED";

    virtual ~BrowserSignInWindow() = default;
    virtual QCoro::Task<QUrl> authenticate(QUrl address, QString callbackScheme) = 0;
};

} // namespace vantorel
