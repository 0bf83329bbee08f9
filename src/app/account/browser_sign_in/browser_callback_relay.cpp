/*
 * Lets through only text that parses as an address of the application's scheme, and announces it
 * from one process-wide object. Nothing is stored, so a listener must be connected before the
 * address is delivered.
 */
#include "account/browser_sign_in/browser_callback_relay.h"

#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;

namespace vantorel {

const QString BrowserCallbackRelay::kScheme = u"vantorel"_s;

BrowserCallbackRelay &BrowserCallbackRelay::instance()
{
    static BrowserCallbackRelay relay;
    return relay;
}

bool BrowserCallbackRelay::isCallbackAddress(const QString &text)
{
    // QUrl lowercases the scheme while parsing, so "VANTOREL:x" matches as well.
    const QUrl address(text.trimmed(), QUrl::StrictMode);
    return address.isValid() && address.scheme() == kScheme;
}

bool BrowserCallbackRelay::deliver(const QString &address)
{
    if (!isCallbackAddress(address)) {
        // The address itself may carry a code; only the fact goes to the log.
        debugLog(u"Browser sign-in callback refused: not an address of the application's scheme"_s);
        return false;
    }
    Q_EMIT callbackReceived(QUrl(address.trimmed(), QUrl::StrictMode));
    return true;
}

} // namespace vantorel
