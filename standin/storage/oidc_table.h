#pragma once

#include <optional>

#include <QString>

namespace vantorel::standin {

class Database;

// A browser sign-in between its start and the identity page's answer.
struct OidcRequest
{
    QString provider;
    QString redirectUri;
    QString purpose = QStringLiteral("login"); // "login", "link" or "reauth"
    QString account;                           // the signed-in account of a link or reauth
};

// A spent hand-off: the identity the provider vouched for, which is not yet an account.
struct OidcIdentity
{
    QString provider;
    QString email;
};

// Why an exchange was refused; the code is the backend's error code.
struct OidcRefusal
{
    QString code;
    QString message;
};

// Browser sign-ins in flight: the PKCE challenge and redirect address of each start (by state),
// then the one-time hand-off code the identity page issued. Only SHA-256 of state and hand-off
// codes are kept; each lives kLifetimeSeconds and is used once.
class OidcTable final
{
public:
    static constexpr qint64 kLifetimeSeconds = 600;

    explicit OidcTable(const Database &database);
    bool createSchema();

    // The identity pages are on the web listener, whose address is known only once it listens.
    void setIdentityOrigin(const QString &origin) { m_identityOrigin = origin; }
    const QString &identityOrigin() const { return m_identityOrigin; }

    // Returns the state that names the request, or none when it could not be stored.
    // A link or reauth names its purpose and the signed-in account that started it.
    std::optional<QString> start(const QString &provider, const QString &codeChallenge, const QString &redirectUri,
                                 const QString &purpose = QStringLiteral("login"), const QString &account = {});
    // The unexpired request of that state that has no hand-off yet.
    std::optional<OidcRequest> pending(const QString &state) const;
    // The identity page signed the user in: a hand-off code for the identity's e-mail address.
    std::optional<QString> issueHandoff(const QString &state, const QString &email);
    // The identity page refused: the request goes.
    void drop(const QString &state);
    // The identity when the hand-off is known, unused and unexpired and the verifier's S256 equals
    // the stored challenge. The hand-off is spent either way. Only hand-offs of a sign-in
    // ("login") are taken; which account the identity reaches is the caller's to decide.
    std::optional<OidcIdentity> exchange(const QString &handoff, const QString &codeVerifier, OidcRefusal &refusal);
    // As exchange, for a hand-off of the purpose that the account started.
    std::optional<OidcIdentity> redeem(const QString &handoff, const QString &codeVerifier, const QString &purpose,
                                       const QString &account, OidcRefusal &refusal);

private:
    std::optional<OidcIdentity> spend(const QString &handoff, const QString &codeVerifier, const QString &purpose,
                                      const QString &account, OidcRefusal &refusal);

    const Database &m_database;
    QString m_identityOrigin;
};

// base64url(SHA-256(verifier)) without padding: the S256 transformation.
QString s256Challenge(const QString &codeVerifier);

} // namespace vantorel::standin
