#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vantorel {

struct AppServices;

// Where a sign-in answer is interpreted: the services, the screen that asked (answers are dropped
// once it is gone) and the Remember Me choice.
struct SignInContext
{
    AppServices &services;
    QPointer<QWidget> screen;
    bool rememberMe = false;
};

// The one interpretation of a sign-in answer (password, browser sign-in, registration): a token
// completes the sign-in; otherwise authenticator enrolment, authenticator challenge, approval
// pending, or the refusal is shown.
QCoro::Task<> handleSignInResult(SignInContext context, QJsonObject answer, QString email);

// Stores the session from an answer that carries `access_token` and opens the home shell.
QCoro::Task<> completeSignIn(SignInContext context, QJsonObject answer, QString email);

} // namespace vantorel
