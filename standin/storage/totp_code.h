#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace vantorel::standin {

// Time-based one-time codes: HMAC-SHA1 over 30-second steps, six digits.
inline constexpr qint64 kTotpStepSeconds = 30;

qint64 totpStepAt(qint64 epochSeconds);
QString totpCode(const QByteArray &secret, qint64 step);
// The step within one step either side of now whose code matches, or none.
std::optional<qint64> matchingTotpStep(const QByteArray &secret, const QString &code, qint64 epochSeconds);

// The base32 alphabet of otpauth secrets (upper case, no padding).
QString base32Encode(const QByteArray &bytes);
// Case and padding are ignored; none for a character outside the alphabet.
std::optional<QByteArray> base32Decode(const QString &text);

} // namespace vantorel::standin
