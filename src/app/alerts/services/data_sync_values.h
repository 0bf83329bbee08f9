#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace vantorel {

// The background service's own rules for announcements, notification texts and report prices.

// The trimmed "alert_key" when it is not empty; else id ":" timestamp, a missing one empty.
QString announcementAlertKey(const QJsonObject &item);
// Whether the item's timestamp lies 0 to 120 s (both ends included) before now (UTC); an
// unparsable or missing timestamp is not fresh.
bool isFreshAnnouncement(const QJsonObject &item, const QDateTime &nowUtc);

enum class NotificationLanguage { english, malay, simplifiedChinese, traditionalChinese };
// Lower-cased: "ms…" Malay; containing "hant" (or "tw" when twCounts) Traditional Chinese;
// "zh…" Simplified Chinese; else English.
NotificationLanguage notificationLanguage(const QString &localeTag, bool twCounts);

struct NotificationText
{
    QString title;
    QString body;
    bool operator==(const NotificationText &) const = default;
};
NotificationText appAlertNotificationText(const QString &localeTag);
NotificationText priceAlertNotificationText(const QString &localeTag, const QString &target, const QString &price,
                                            bool up, const QString &displaySymbol);

// The notification id of a key: its hash masked to 31 bits, the same in every run.
int notificationIdOf(const QString &key);

// The shortest decimal that reads back as the number, laid out as ECMAScript prints numbers
// (exponent form below 1e-6 and from 1e21 on), except that a whole number keeps ".0".
QString jsNumberText(double value);

} // namespace vantorel
