#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "account/second_factor/authenticator_answer.h"
#include "account/sign_in/sign_in_outcome.h"

namespace vantorel {

class AuthenticatorCodeController;

// The screen still exists and stands in the navigator's stack (a screen that was left or
// replaced drops the answers of its requests).
bool isScreenShown(const QPointer<QWidget> &screen);

// The end of a second factor that succeeded: the recovery codes first when asked and there are
// any, then, while the screen is still shown, the session and the home shell.
QCoro::Task<> finishSecondFactorSignIn(SignInContext context, QJsonObject answer, QString email, bool showCodes);

// The controller's messages reach the message bar while the screen is shown.
void showMessagesWhileShown(const AuthenticatorCodeController &controller, QWidget *screen);

} // namespace vantorel
