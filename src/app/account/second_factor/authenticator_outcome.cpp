/*
 * Joins a second-factor screen to navigation, messages and the sign-in completion. The common test
 * is whether the screen still stands in the navigator's stack, made when a message arrives and
 * again just before a sign-in is completed.
 */
#include "account/second_factor/authenticator_outcome.h"

#include "account/second_factor/authenticator_code_controller.h"
#include "account/second_factor/recovery_codes_dialog.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"

namespace vantorel {

bool isScreenShown(const QPointer<QWidget> &screen)
{
    if (!screen)
        return false;
    const Navigator *navigator = Navigator::current();
    if (!navigator)
        return true;
    for (int i = 0; i < navigator->depth(); ++i) {
        const QWidget *entry = navigator->screenAt(i);
        // A screen nested inside a stack entry counts as shown, at whatever depth the entry lies.
        if (entry && (entry == screen || entry->isAncestorOf(screen)))
            return true;
    }
    return false;
}

QCoro::Task<> finishSecondFactorSignIn(SignInContext context, QJsonObject answer, QString email, bool showCodes)
{
    const QStringList codes = recoveryCodesOf(answer);
    if (showCodes && !codes.isEmpty())
        co_await showRecoveryCodes(codes);
    // Tested after the dialog, since the screen may have gone while the codes were being read.
    if (!isScreenShown(context.screen))
        co_return;
    co_await completeSignIn(context, std::move(answer), std::move(email));
}

void showMessagesWhileShown(const AuthenticatorCodeController &controller, QWidget *screen)
{
    // With the screen as context, its destruction ends the connection, so the captured pointer
    // stays valid.
    QObject::connect(&controller, &AuthenticatorCodeController::messageRequested, screen, [screen](const QString &text) {
        if (isScreenShown(screen))
            Messenger::tellCurrent(text);
    });
}

} // namespace vantorel
