/*
 * Computes and checks six-digit time-based codes and converts their secrets to and from base32. A
 * time is first turned into a step number, totpCode turns secret and step into a code, and
 * matchingTotpStep compares the codes of three neighbouring steps with the one entered. Nothing is
 * stored here, so a caller that wants a code to work only once has to remember the returned step.
 */
#include "storage/totp_code.h"

#include <QMessageAuthenticationCode>

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
} // namespace

// Rounds down for negative times too, where plain division would round towards zero: 59 gives 1,
// -1 gives -1 and -31 gives -2.
qint64 totpStepAt(qint64 epochSeconds)
{
    return epochSeconds >= 0 ? epochSeconds / kTotpStepSeconds : -((-epochSeconds + kTotpStepSeconds - 1) / kTotpStepSeconds);
}

QString totpCode(const QByteArray &secret, qint64 step)
{
    QByteArray counter(8, '\0');
    // Writes the step as eight bytes with the highest first, the order the standard hashes.
    for (int i = 7; i >= 0; --i) {
        counter[i] = char(step & 0xff);
        step >>= 8;
    }
    const QByteArray mac = QMessageAuthenticationCode::hash(counter, secret, QCryptographicHash::Sha1);
    // The low four bits of the last byte pick where four bytes are read. The offset is at most 15,
    // so the read ends at byte 18 of the 20 that SHA-1 gives.
    const int offset = mac.at(mac.size() - 1) & 0x0f;
    const quint32 binary = (quint32(quint8(mac.at(offset)) & 0x7f) << 24) | (quint32(quint8(mac.at(offset + 1))) << 16)
                           | (quint32(quint8(mac.at(offset + 2))) << 8) | quint32(quint8(mac.at(offset + 3)));
    // Leading zeros are kept: 7000042 leaves 42 and gives 000042.
    return u"%1"_s.arg(binary % 1000000, 6, 10, QLatin1Char('0'));
}

std::optional<qint64> matchingTotpStep(const QByteArray &secret, const QString &code, qint64 epochSeconds)
{
    if (secret.isEmpty() || code.size() != 6)
        return std::nullopt;
    const qint64 now = totpStepAt(epochSeconds);
    // The current step is tried first, then its neighbours, to allow for clocks that are slightly
    // apart.
    for (const qint64 step : {now, now - 1, now + 1}) {
        if (totpCode(secret, step) == code)
            return step;
    }
    return std::nullopt;
}

QString base32Encode(const QByteArray &bytes)
{
    QString text;
    quint32 buffer = 0;
    int bits = 0;
    for (const char byte : bytes) {
        buffer = (buffer << 8) | quint8(byte);
        bits += 8;
        // At most 4 bits wait from the byte before, so 12 are in use at most and older bits may
        // fall off the top of the buffer. The byte 0xFF gives 31, which is 7, and leaves three
        // bits.
        while (bits >= 5) {
            text.append(QLatin1Char(kAlphabet[(buffer >> (bits - 5)) & 0x1f]));
            bits -= 5;
        }
    }
    // The remaining bits are filled up with zeros on the right: the three ones left of 0xFF become
    // 28, which is 4, so the text is 74.
    if (bits > 0)
        text.append(QLatin1Char(kAlphabet[(buffer << (5 - bits)) & 0x1f]));
    return text;
}

std::optional<QByteArray> base32Decode(const QString &text)
{
    QByteArray bytes;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : text) {
        if (c == u'=')
            continue;
        const QChar upper = c.toUpper();
        int value = -1;
        if (upper >= u'A' && upper <= u'Z')
            value = upper.unicode() - u'A';
        else if (upper >= u'2' && upper <= u'7')
            value = upper.unicode() - u'2' + 26;
        if (value < 0)
            return std::nullopt;
        buffer = (buffer << 5) | quint32(value);
        bits += 5;
        // Reading 74 back collects ten bits and yields 0xFF; the two filler bits left at the end
        // are dropped. Empty text gives an empty array, not none.
        if (bits >= 8) {
            bytes.append(char((buffer >> (bits - 8)) & 0xff));
            bits -= 8;
        }
    }
    return bytes;
}

} // namespace vantorel::standin
