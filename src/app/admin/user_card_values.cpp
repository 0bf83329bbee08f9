/*
 * Turns a user's JSON object into what its card shows. readUserCardFacts() reads the fields once,
 * and the other functions work from those facts or from single values taken from them, without
 * touching the JSON again. Chips describe the account's state, while buttons offer the actions
 * that fit it, so both depend on the same flags. Nothing here keeps state between calls except the
 * index of risk labels.
 */
#include "admin/user_card_values.h"

#include "admin/user_audit_log_texts.h"
#include "admin/users_admin_texts.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/date_parsing.h"
#include "l10n/common_words.h"
#include "l10n/localized_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Passed only for the activation switch; the other buttons leave the size at their type's default.
constexpr int kSwitchIconSize = 36;

// The keys are upper case, which is why readUserCardFacts() raises the level before it is looked
// up. The texts run English, Malay, Simplified Chinese, Traditional Chinese.
constexpr CatalogueEntry kRiskLabels[] = {
    {u"LOW", {u"Low Risk", u"Risiko Rendah", u"低风险", u"低風險"}},
    {u"MEDIUM", {u"Medium Risk", u"Risiko Sederhana", u"中等风险", u"中等風險"}},
    {u"HIGH", {u"High Risk", u"Risiko Tinggi", u"高风险", u"高風險"}},
    {u"CRITICAL", {u"Critical Risk", u"Risiko Kritikal", u"严重风险", u"嚴重風險"}},
};
constexpr LocalizedText kNoRisk{u"No Risk Detected", u"Tiada Risiko Dikesan", u"未检测到风险", u"未偵測到風險"};
constexpr LocalizedText kAuthenticatorEnabled{u"Authenticator enabled", u"Pengesah didayakan", u"已启用身份验证器",
                                              u"已啟用驗證器"};
constexpr LocalizedText kExpiresOn{u"Expires on", u"Tamat pada", u"到期时间", u"到期時間"};

// Only a JSON true counts. The number 1, the string "true", null and an absent member all give
// false.
bool isTrue(const QJsonObject &user, QStringView key)
{
    return user.value(key) == QJsonValue(true);
}

QString choice(const AppLocalizations &language, const QString &value)
{
    return usersAdminText::choiceText(language, value);
}
} // namespace

// Tolerates missing members: flags become false, an email without a text form becomes empty, and
// the risk level and score keep the defaults of the struct. A level of "high" is stored as "HIGH",
// the form that the comparisons further down expect.
UserCardFacts readUserCardFacts(const QJsonObject &user)
{
    UserCardFacts facts;
    facts.email = jsonTextForm(user.value(u"email"_s)).value_or(QString());
    facts.active = isTrue(user, u"is_active");
    facts.admin = isTrue(user, u"is_admin");
    facts.subadmin = isTrue(user, u"is_subadmin");
    facts.level = readVipLevel(user.value(u"is_vip"_s));
    facts.expiry = jsonTextForm(user.value(u"expired_on"_s));
    facts.approvalPending = isTrue(user, u"approval_pending");
    facts.authenticator = isTrue(user, u"totp_enabled");
    if (const std::optional<QString> level = jsonTextForm(user.value(u"device_risk_level"_s)))
        facts.riskLevel = level->toUpper();
    if (const std::optional<QString> score = jsonTextForm(user.value(u"device_risk_score"_s)))
        facts.riskScore = *score;
    facts.telegram = isTrue(user, u"telegram_subscribed");
    return facts;
}

// The order of the appends is the order of the chips. The first two are present for every user,
// one for activity and one for the role; the rest depend on a flag or value, so a plain user whose
// risk level is NONE gets exactly two.
QList<ChipSpec> userStatusChips(const UserCardFacts &user, const AppLocalizations &language, const ThemeTokens &theme,
                                const MarketColors &colors)
{
    QList<ChipSpec> chips;
    chips.append({user.active ? Glyph::Check : Glyph::Block, choice(language, user.active ? u"active"_s : u"inactive"_s),
                  user.active ? colors.risingColor(cardColor::kGreen, theme.error)
                              : colors.fallingColor(cardColor::kGreen, theme.error)});
    chips.append({user.admin ? Glyph::VerifiedUser : Glyph::PersonOutline,
                  choice(language, user.admin ? u"admin"_s : u"user"_s), theme.primary});
    if (user.telegram)
        chips.append({Glyph::Telegram, u"Telegram"_s, cardColor::kBlue});
    if (user.subadmin)
        chips.append({Glyph::ShieldOutlined, choice(language, u"subadmin"_s), cardColor::kDeepPurple});
    // Among participating users, level 1 takes the "vip" text and the other levels take "free".
    if (user.participating())
        chips.append({Glyph::WorkspacePremium, choice(language, user.level == 1 ? u"vip"_s : u"free"_s),
                      cardColor::kAmber});
    if (user.approvalPending)
        chips.append({Glyph::PendingActions, choice(language, u"pending"_s), theme.tertiary});
    if (user.authenticator)
        chips.append({Glyph::Security, kAuthenticatorEnabled.in(language), theme.secondary});
    // The score goes in brackets after the label: HIGH with a score of 72 reads "High Risk (72)"
    // in English.
    if (user.riskLevel != u"NONE"_s)
        chips.append({Glyph::GppMaybe, userRiskLevelLabel(language, user.riskLevel) + u" ("_s + user.riskScore + u')',
                      userRiskLevelColor(user.riskLevel, theme)});
    return chips;
}

// Yields four to six buttons: device risk, audit log, premium and activation for every user, plus
// the authenticator reset when one is enabled and the subadmin switch for users who are not
// admins. Granting and removing share one action value, so whoever handles a click must look at
// the user to know which is meant.
QList<UserCardButton> userActionButtons(const UserCardFacts &user, const AppLocalizations &language,
                                        const ThemeTokens &theme, const MarketColors &colors)
{
    QList<UserCardButton> buttons;
    buttons.append({UserCardAction::DeviceRisk, Glyph::Devices, usersAdminText::deviceRisk(language), {}});
    buttons.append({UserCardAction::AuditLog, Glyph::History, userAuditLogText::title(language), {}});
    if (user.authenticator)
        buttons.append({UserCardAction::ResetAuthenticator, Glyph::RestartAlt,
                        usersAdminText::resetAuthenticator(language), {}});
    // Here and below, the coloured icon marks a state that is on and the outline colour one that
    // is off.
    if (user.participating())
        buttons.append({UserCardAction::Premium, Glyph::WorkspacePremium, usersAdminText::removePremium(language),
                        cardColor::kAmber});
    else
        buttons.append({UserCardAction::Premium, Glyph::WorkspacePremiumOutlined,
                        usersAdminText::grantPremium(language), theme.outline});
    if (!user.admin) {
        if (user.subadmin)
            buttons.append({UserCardAction::Subadmin, Glyph::Shield, usersAdminText::removeSubadmin(language),
                            cardColor::kDeepPurple});
        else
            buttons.append({UserCardAction::Subadmin, Glyph::ShieldOutlined, usersAdminText::grantSubadmin(language),
                            theme.outline});
    }
    if (user.active)
        buttons.append({UserCardAction::Activation, Glyph::ToggleOn, usersAdminText::deactivateUser(language),
                        colors.risingColor(cardColor::kGreen, cardColor::kRed), kSwitchIconSize});
    else
        buttons.append({UserCardAction::Activation, Glyph::ToggleOff, usersAdminText::activateUser(language),
                        theme.outline, kSwitchIconSize});
    return buttons;
}

// Text that cannot be parsed is returned unchanged, so the card still shows what was stored. A
// parsed 7 March 2025, 09:05:59 becomes "2025-03-07 09:05 UTC": fields are padded with zeros, and
// seconds are cut off, not rounded.
QString formatExpiryUtc(const QString &text)
{
    const std::optional<QDateTime> parsed = tryParseDateTime(text);
    if (!parsed)
        return text;
    // A time without a zone keeps its fields; a zoned one already arrives as UTC.
    const QDate date = parsed->date();
    const QTime time = parsed->time();
    // Chained arg() calls are fine here because each inserted value is a number and so cannot
    // bring in a new % marker.
    return u"%1-%2-%3 %4:%5 UTC"_s.arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString userExpiryLine(const UserCardFacts &user, const AppLocalizations &language)
{
    // An absent expiry and an empty one are treated alike and show the "not set" text.
    const QString expiry = user.expiry && !user.expiry->isEmpty() ? formatExpiryUtc(*user.expiry)
                                                                   : notSetText(language);
    return kExpiresOn.in(language) + words::kPrefixSeparator + expiry;
}

// Expects the level in upper case. NONE and a code outside the table both get the no-risk text.
// The index is built on the first call and then reused.
QString userRiskLevelLabel(const AppLocalizations &language, const QString &level)
{
    static const CatalogueIndex labels(kRiskLabels);
    if (const LocalizedText *text = labels.text(level))
        return text->in(language);
    return kNoRisk.in(language);
}

// Matches the same upper-case codes as the labels. Only CRITICAL follows the theme's error colour;
// the three lower levels have fixed colours, and anything else, NONE included, gets the outline
// colour.
QColor userRiskLevelColor(const QString &level, const ThemeTokens &theme)
{
    if (level == u"LOW"_s)
        return cardColor::kBlue;
    if (level == u"MEDIUM"_s)
        return cardColor::kDarkAmber;
    if (level == u"HIGH"_s)
        return cardColor::kDeepOrange;
    if (level == u"CRITICAL"_s)
        return theme.error;
    return theme.outline;
}

} // namespace vantorel
