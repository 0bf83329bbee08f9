#pragma once

#include <QObject>
#include <QUrl>

namespace vantorel {

// Carries the browser's return to the application's URL scheme ("vantorel:...") from the shell,
// which receives it on the command line of a second start, to the sign-in that waits for it.
class BrowserCallbackRelay final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserCallbackRelay)
public:
    static const QString kScheme; // "vantorel"

    static BrowserCallbackRelay &instance();

    // Whether the text is an address of the application's scheme.
    static bool isCallbackAddress(const QString &text);

    // Emits callbackReceived for an address of the scheme; anything else is refused (false).
    bool deliver(const QString &address);

Q_SIGNALS:
    void callbackReceived(const QUrl &address);

private:
    BrowserCallbackRelay() = default;
};

} // namespace vantorel
