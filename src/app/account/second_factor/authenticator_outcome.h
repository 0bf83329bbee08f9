#pragma once

#include <exception>

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "account/sign_in/sign_in_outcome.h"

namespace vantorel {

// The `recovery_codes` of an answer as texts; anything but a list gives none.
QStringList recoveryCodesOf(const QJsonObject &answer);

// The screen still exists and stands in the navigator's stack (a screen that was left or
// replaced drops the answers of its requests).
bool isScreenShown(const QPointer<QWidget> &screen);

// The end of a second factor that succeeded: the recovery codes first when asked and there are
// any, then, while the screen is still shown, the session and the home shell.
QCoro::Task<> finishSecondFactorSignIn(SignInContext context, QJsonObject answer, QString email, bool showCodes);

// "Verification failed", ": " and the localised failure.
QString verificationFailureText(const std::exception_ptr &failure);
// The refusal of an answer without token: its detail, or "Verification failed".
QString verificationRefusalText(const QJsonObject &answer);

// A 4 s message on the application's message bar, when there is one.
void showAuthenticatorMessage(const QString &text);

} // namespace vantorel
