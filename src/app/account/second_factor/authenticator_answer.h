#pragma once

#include <exception>

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vantorel {

// What an answer to a second-factor code means.
enum class AuthenticatorVerdict {
    SignedIn, // it carries `access_token`
    Enrolled, // a profile enrolment's confirmation: a `message` that is not null
    Refused,
};

AuthenticatorVerdict authenticatorVerdict(const QJsonObject &answer, bool profileEnrolment);

// The `recovery_codes` of an answer as texts; anything but a list gives none.
QStringList recoveryCodesOf(const QJsonObject &answer);

// "Verification failed", ": " and the localised failure.
QString verificationFailureText(const std::exception_ptr &failure);
// The refusal of an answer without token: its detail, or "Verification failed".
QString verificationRefusalText(const QJsonObject &answer);

} // namespace vantorel
