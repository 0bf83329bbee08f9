#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

// What a tap on an announcement opens, by the prefix of its "alert_key".
enum class AnnouncementKind {
    plain,              // any other key, or none
    marketCollapse,     // "market-collapse:": the market_collapse_states table
    strategyMega,       // "strategy-mega:": scanner_signals filtered on the coin
    registrationReview, // "registration-review:": the user list searched for the account
    earlySignal,        // "early-signal:": Market Confirmation for the coin
    manualTrade,        // "manual-trade:": plain text after a premium badge
    donationReview,     // "donation-review:": never shown
};

AnnouncementKind announcementKind(const QJsonObject &item);
// The kinds drawn as links that respond to taps.
bool isAnnouncementLink(AnnouncementKind kind);

// The "alert_key" as text, untrimmed; without one, id ":" timestamp, a missing part reading "null".
QString announcementKey(const QJsonObject &item);
// Whether "message" or "message_code" holds text once trimmed.
bool hasAnnouncementText(const QJsonObject &item);
// The item's "symbol" trimmed, with "/USDT" appended to a base symbol; empty when missing.
QString tickerPairText(const QJsonObject &item);
// The nine MACD and Price / OI codes whose sound the tenant may turn off.
bool isMacdOrPriceOiAlert(const QJsonObject &item);
// The "timestamp" trimmed; shown whole when fullTimestamp or shorter than 16 characters, else
// its characters 6 to 16 (month-day hour:minute).
QString shortAlertTimestamp(const QJsonObject &item, bool fullTimestamp);

// The members of an answer's "data" that are objects; a "data" that is no list gives none.
QList<QJsonObject> announcementRows(const QJsonObject &answer);

} // namespace vantorel
