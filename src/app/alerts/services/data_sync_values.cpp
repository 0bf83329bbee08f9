/*
 * Holds the stateless rules the background sync applies to announcement rows and notifications: a
 * row's key and freshness, the language and wording of a text, the id of a notification and the
 * layout of a number. Row fields pass through plainText first, so a backend may send ids and
 * timestamps as strings or as numbers. Both text builders choose their language through
 * notificationLanguage but differ in how they treat "tw".
 */
#include "alerts/services/data_sync_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <QCryptographicHash>

#include "foundation/values/date_parsing.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString plainText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers below 1e15 fit qint64 and print without a point or exponent, so 42.0 gives
        // "42". Others get 17 significant digits, enough to tell any two doubles apart. Null,
        // arrays, objects and missing fields end up as empty text.
        return number == std::floor(number) && std::abs(number) < 1e15 ? QString::number(qint64(number))
                                                                        : QString::number(number, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return {};
}
} // namespace

QString announcementAlertKey(const QJsonObject &item)
{
    // A numeric alert_key works too, and one of blanks alone falls through to the pair: id 42 with
    // timestamp "T" gives "42:T".
    const QString key = plainText(item.value(u"alert_key"_s)).trimmed();
    if (!key.isEmpty())
        return key;
    return plainText(item.value(u"id"_s)) + u':' + plainText(item.value(u"timestamp"_s));
}

bool isFreshAnnouncement(const QJsonObject &item, const QDateTime &nowUtc)
{
    const std::optional<QDateTime> at = tryParseDateTime(plainText(item.value(u"timestamp"_s)));
    if (!at)
        return false;
    const qint64 ageMs = at->toUTC().msecsTo(nowUtc.toUTC());
    // A timestamp in the future gives a negative age and is not fresh. An age of 120000 ms still
    // passes, 120001 does not.
    return ageMs >= 0 && ageMs <= 120'000;
}

NotificationLanguage notificationLanguage(const QString &localeTag, bool twCounts)
{
    const QString tag = localeTag.toLower();
    if (tag.startsWith(u"ms"_s))
        return NotificationLanguage::malay;
    // This test must precede the "zh" one, since "zh-Hant" also starts with "zh". "zh-TW" gives
    // Traditional Chinese only when twCounts is true, as it is for price alerts; app alerts get
    // Simplified.
    if (tag.contains(u"hant"_s) || (twCounts && tag.contains(u"tw"_s)))
        return NotificationLanguage::traditionalChinese;
    if (tag.startsWith(u"zh"_s))
        return NotificationLanguage::simplifiedChinese;
    return NotificationLanguage::english;
}

NotificationText appAlertNotificationText(const QString &localeTag)
{
    switch (notificationLanguage(localeTag, false)) {
    case NotificationLanguage::malay:
        return {u"Vantorel"_s, u"Makluman aplikasi baharu tersedia."_s};
    case NotificationLanguage::simplifiedChinese:
        return {u"Vantorel"_s, u"有新的应用提醒。"_s};
    case NotificationLanguage::traditionalChinese:
        return {u"Vantorel"_s, u"有新的應用程式提醒。"_s};
    case NotificationLanguage::english:
        break;
    }
    return {u"Vantorel"_s, u"A new application alert is available."_s};
}

NotificationText priceAlertNotificationText(const QString &localeTag, const QString &target, const QString &price,
                                            bool up, const QString &s)
{
    switch (notificationLanguage(localeTag, true)) {
    case NotificationLanguage::malay:
        return {u"Makluman harga "_s + s, s + (up ? u" telah naik ke "_s : u" telah turun ke "_s) + target + u" (kini "_s
                                             + price + u')'};
    case NotificationLanguage::simplifiedChinese:
        return {s + u" 价格提醒"_s, s + (up ? u" 已涨到 "_s : u" 已跌到 "_s) + target + u"（现价 "_s + price + u"）"_s};
    case NotificationLanguage::traditionalChinese:
        return {s + u" 價格提醒"_s, s + (up ? u" 已漲到 "_s : u" 已跌到 "_s) + target + u"（現價 "_s + price + u"）"_s};
    case NotificationLanguage::english:
        break;
    }
    return {s + u" price alert"_s,
            s + (up ? u" has risen to "_s : u" has fallen to "_s) + target + u" (now "_s + price + u')'};
}

int notificationIdOf(const QString &key)
{
    // A content hash, not qHash: qHash is seeded per process and the id must not change.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    // The first four digest bytes are joined with the highest first. The quint8 cast keeps a byte
    // above 0x7f from being sign-extended where char is signed.
    const quint32 value = (quint32(quint8(digest[0])) << 24) | (quint32(quint8(digest[1])) << 16)
                          | (quint32(quint8(digest[2])) << 8) | quint32(quint8(digest[3]));
    // Dropping the top bit keeps the id non-negative: 0xFF000001 becomes 0x7F000001, which is
    // 2130706433.
    return int(value & 0x7fffffffU);
}

QString jsNumberText(double value)
{
    if (std::isnan(value))
        return u"NaN"_s;
    if (std::isinf(value))
        return value > 0 ? u"Infinity"_s : u"-Infinity"_s;
    // Negative zero compares equal to zero, so it also prints without a sign.
    if (value == 0)
        return u"0.0"_s;
    char buffer[64];
    // Without a precision, to_chars writes the shortest digits that read back exactly. The sign is
    // left out here and put back at the end.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific);
    const std::string_view text(buffer, std::size_t(end - buffer));
    // "d.ddde±XX": the digits without the point, and the exponent read within what to_chars wrote.
    const std::size_t e = text.find('e');
    std::string digits(text.substr(0, e));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is skipped.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    const int k = int(digits.size());
    // k is the number of digits and n the place of the decimal point counted from the first digit.
    // 1234.5 is written as 1.2345e+03, so the digits are 12345, k is 5 and n is 4.
    const int n = exponent + 1;
    std::string out;
    // A whole number is padded with zeros: 1500 has digits 15 and n 4, giving "1500.0".
    if (k <= n && n <= 21) {
        out = digits + std::string(std::size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, std::size_t(n)) + "." + digits.substr(std::size_t(n));
    } else if (-6 < n && n <= 0) {
        // 0.00012 has digits 12 and n -3, so three zeros follow the point.
        out = "0." + std::string(std::size_t(-n), '0') + digits;
    } else {
        // The remaining sizes use an exponent of n - 1: 1e21 has n 22 and gives "1e+21", 1.5e-7
        // has n -6 and gives "1.5e-7".
        out = digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
    }
    return (value < 0 ? u"-"_s : QString()) + QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace vantorel
