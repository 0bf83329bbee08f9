/*
 * Makes random tokens and the hashes under which they are stored, and compares such hashes.
 */
#include "storage/token_crypto.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace vantorel::standin {

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

// The default 32 bytes give 43 characters, all usable in a URL.
QString randomToken(int byteCount)
{
    return QString::fromLatin1(
        randomBytes(byteCount).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Has no salt, so equal tokens give equal hashes and a table can look a token up by its hash.
QString tokenHash(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QByteArray saltedHash(const QByteArray &salt, const QString &code)
{
    return QCryptographicHash::hash(QByteArray(salt + code.toUtf8()), QCryptographicHash::Sha256);
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // Collects the differing bits of all bytes instead of returning at the first mismatch, which
    // would make the time depend on its position.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace vantorel::standin
