#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantorel::standin {

class Database;

// What "/login" hands out when an account must enrol an authenticator first.
struct TotpSetupIssue
{
    QString otpauthUri;
    QString setupToken;
};

// A sign-in step that passed its second factor: whose it is and, after an enrolment, the
// recovery codes to show once.
struct TotpPass
{
    QString email;
    QStringList recoveryCodes;
};

// Why a second-factor step was refused; the code is the backend's error code.
struct TotpRefusal
{
    QString code;    // "authenticator_request_invalid", "authenticator_code_invalid", ...
    QString message;
};

// Authenticator secrets, the short-lived setup and challenge tokens of a sign-in, and the
// recovery codes. Tokens are kept only as their SHA-256 and recovery codes as salted SHA-256;
// a token lives kTokenLifetimeSeconds and allows kMaxAttempts wrong codes.
class TotpTable final
{
public:
    static constexpr qint64 kTokenLifetimeSeconds = 300;
    static constexpr int kMaxAttempts = 5;
    static constexpr int kRecoveryCodeCount = 8;

    explicit TotpTable(const Database &database);

    // Creates the tables that are missing; run once after Database::open.
    bool createSchema();

    // For the login route.
    bool hasAuthenticator(const QString &email) const;
    // The account has no authenticator yet and may not sign in without enrolling one.
    bool requiresEnrolment(const QString &email) const;
    // A fresh challenge token for "totp_required"; none when the account has no authenticator.
    std::optional<QString> issueChallenge(const QString &email);
    // A fresh pending secret and setup token for "totp_setup_required".
    std::optional<TotpSetupIssue> issueSetup(const QString &email);

    // For the "/totp/..." routes. Each consumes its token on success.
    std::optional<TotpPass> confirmSetup(const QString &setupToken, const QString &code, TotpRefusal &refusal);
    // The code is a six-digit authenticator code or one unused recovery code.
    std::optional<TotpPass> verifyChallenge(const QString &email, const QString &challengeToken,
                                            const QString &code, TotpRefusal &refusal);

    // For "/profile/totp/...": a signed-in user enrols a new authenticator. A fresh secret
    // replaces any pending one (the otpauth address is returned); the enrolled authenticator stays
    // until the new one is confirmed, which also issues new recovery codes.
    std::optional<QString> issueProfileSetup(const QString &email);
    std::optional<QStringList> confirmProfileSetup(const QString &email, const QString &code, TotpRefusal &refusal);

    // An administrator's reset: the authenticator, its recovery codes and any setup or challenge
    // in progress go, and the account must enrol a new one at its next sign-in.
    bool resetAuthenticator(const QString &email);

    // Seeding: an enrolled authenticator with the given secret and fresh recovery codes (returned),
    // or an account that must enrol.
    std::optional<QStringList> seedAuthenticator(const QString &email, const QByteArray &secret);
    bool seedEnrolmentRequired(const QString &email);

private:
    const Database &m_database;
};

} // namespace vantorel::standin
