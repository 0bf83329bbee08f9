/*
 * Turns passwords into salted hashes and checks them by deriving again with the stored salt and
 * iteration count, so records made with different counts remain checkable.
 */
#include "storage/password_hash.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

#include "storage/token_crypto.h"

namespace vantorel::standin {
namespace {
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kHashBytes);
}
} // namespace

PasswordHash PasswordHash::make(const QString &password, int iterations)
{
    PasswordHash out;
    out.salt = randomBytes(kSaltBytes);
    out.iterations = iterations;
    out.hash = derive(password, out.salt, iterations);
    return out;
}

bool PasswordHash::matches(const QString &password) const
{
    // A default-constructed record ends here, before any derivation is attempted with unusable
    // parameters.
    if (salt.isEmpty() || hash.isEmpty() || iterations <= 0)
        return false;
    return constantTimeEqual(derive(password, salt, iterations), hash);
}

QFuture<PasswordHash> PasswordHash::makeInPool(const QString &password)
{
    return QtConcurrent::run([password] { return make(password); });
}

QFuture<bool> PasswordHash::matchesInPool(const QString &password) const
{
    // The task works on its own copy of the record, so the original may be changed or destroyed
    // while it runs.
    return QtConcurrent::run([stored = *this, password] { return stored.matches(password); });
}

QString generatePassword()
{
    // Letters and digits without look-alikes, 18 of them: about 100 bits.
    static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // sizeof also counts the terminating zero: 57 bytes hold 56 characters, and bounded(56) yields
    // 0 to 55.
    constexpr int kAlphabetSize = int(sizeof(kAlphabet) - 1);
    QString out;
    for (int i = 0; i < 18; ++i)
        out += QChar::fromLatin1(kAlphabet[QRandomGenerator::system()->bounded(kAlphabetSize)]);
    return out;
}

} // namespace vantorel::standin
