#pragma once

#include <QByteArray>
#include <QString>

namespace vantorel::standin {

// The stand-in's secrets (session and sign-in tokens, one-time codes) are made and kept with
// these only, so every table stores them the same way.

// Bytes from the system's secure source.
QByteArray randomBytes(int count);
// base64url without padding over byteCount random bytes; 32 bytes unless asked otherwise.
QString randomToken(int byteCount = 32);
// Hex SHA-256 of a token: what the tables keep in place of the token itself.
QString tokenHash(const QString &token);
// SHA-256 over salt and code, for short codes that are kept per row with their own salt.
QByteArray saltedHash(const QByteArray &salt, const QString &code);
// Compares in time that depends only on the lengths, not on where the bytes differ.
bool constantTimeEqual(const QByteArray &a, const QByteArray &b);

} // namespace vantorel::standin
