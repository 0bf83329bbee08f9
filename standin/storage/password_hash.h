#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace vantorel::standin {

// A password as stored: PBKDF2-HMAC-SHA256 over a random salt.
struct PasswordHash
{
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;

    static constexpr int kIterations = 310000;

    static PasswordHash make(const QString &password, int iterations = kIterations);
    // Compares in constant time; a record without salt or hash never matches.
    bool matches(const QString &password) const;

    // The same on the thread pool: one hash takes long enough to stall every listener if it ran
    // on the event loop.
    static QFuture<PasswordHash> makeInPool(const QString &password);
    QFuture<bool> matchesInPool(const QString &password) const;
};

// A fresh random password for a seeded account that was given none.
QString generatePassword();

} // namespace vantorel::standin
