#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "foundation/widgets/glyph.h"

namespace vantorel {

class AppLocalizations;
class MarketColors;
struct ThemeTokens;

// What a user card shows of one user object; a flag counts only when it is the JSON value true.
struct UserCardFacts
{
    QString email;
    bool active = false;
    bool admin = false;
    bool subadmin = false;
    int level = 0; // participation: 0 none, 1 PREMIUM, 2 Free
    std::optional<QString> expiry;
    bool approvalPending = false;
    bool authenticator = false;
    QString riskLevel = QStringLiteral("NONE"); // upper-cased, not trimmed
    QString riskScore = QStringLiteral("0");    // as received, in its text form
    bool telegram = false;

    bool participating() const { return level > 0; }
};

UserCardFacts readUserCardFacts(const QJsonObject &user);

// The named colours of the cards.
namespace cardColor {
inline const QColor kGreen{0x4C, 0xAF, 0x50};
inline const QColor kRed{0xF4, 0x43, 0x36};
inline const QColor kBlue{0x21, 0x96, 0xF3};
inline const QColor kDeepPurple{0x67, 0x3A, 0xB7};
inline const QColor kAmber{0xFF, 0xA0, 0x00};
inline const QColor kDarkAmber{0xFF, 0x8F, 0x00};
inline const QColor kDeepOrange{0xFF, 0x57, 0x22};
} // namespace cardColor

// One status chip of a card.
struct ChipSpec
{
    Glyph icon;
    QString label;
    QColor color;
};

enum class UserCardAction { DeviceRisk, AuditLog, ResetAuthenticator, Premium, Subadmin, Activation };

// One icon button of a card's action column; an invalid colour is the default icon colour.
struct UserCardButton
{
    UserCardAction action;
    Glyph icon;
    QString tooltip;
    QColor color;
    int iconSize = 24;
};

QList<ChipSpec> userStatusChips(const UserCardFacts &user, const AppLocalizations &language, const ThemeTokens &theme,
                                const MarketColors &colors);
QList<UserCardButton> userActionButtons(const UserCardFacts &user, const AppLocalizations &language,
                                        const ThemeTokens &theme, const MarketColors &colors);

// "yyyy-MM-dd HH:mm UTC": a zoned time converted to UTC, one without a zone read as UTC; a text
// that is no time comes back unchanged.
QString formatExpiryUtc(const QString &text);
// The text of the expiry row: "Expires on: " and the expiry, or "Not set".
QString userExpiryLine(const UserCardFacts &user, const AppLocalizations &language);
QString userRiskLevelLabel(const AppLocalizations &language, const QString &level);
QColor userRiskLevelColor(const QString &level, const ThemeTokens &theme);

} // namespace vantorel
