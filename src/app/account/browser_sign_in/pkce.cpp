/*
 * Makes the verifier and challenge of a sign-in; the challenge is hashed from the verifier's text,
 * not from the random bytes behind it.
 */
#include "account/browser_sign_in/pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace vantorel {
namespace {
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
} // namespace

PkcePair PkcePair::generate()
{
    PkcePair pair;
    pair.verifier = makeCodeVerifier();
    pair.challenge = codeChallengeFor(pair.verifier);
    return pair;
}

QString makeCodeVerifier()
{
    // Left uninitialized because the next line overwrites each byte.
    QByteArray bytes(64, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return base64Url(bytes);
}

QString codeChallengeFor(const QString &verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

} // namespace vantorel
