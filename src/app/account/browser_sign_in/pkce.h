#pragma once

#include <QString>

namespace vantorel {

// The proof key of one browser sign-in (RFC 7636, S256).
struct PkcePair
{
    QString verifier;
    QString challenge;

    static PkcePair generate();
};

// 64 random bytes in base64url without "=": 86 characters.
QString makeCodeVerifier();
// SHA-256 of the verifier's UTF-8 bytes in base64url without "=": 43 characters.
QString codeChallengeFor(const QString &verifier);

} // namespace vantorel
