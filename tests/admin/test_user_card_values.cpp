/*
 * Checks the functions that turn a user's JSON into the text and chips of a user card, with no
 * widgets or server involved. Most tests parse a JSON literal with user(), read it through
 * readUserCardFacts() and compare the expiry line or risk chip made from the result. Tables supply
 * the edge cases, and theme() supplies fixed colours, so the expected and the actual colour come
 * from the same values.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "admin/user_card_values.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Text that does not parse gives an empty object, so a typing error in a row's JSON would look
// like a user with no fields rather than an error.
QJsonObject user(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The five colours differ from one another, so a chip that took the wrong one of these tokens
// would not compare equal.
ThemeTokens theme()
{
    ThemeTokens tokens;
    tokens.error = QColor(0xB3, 0x26, 0x1E);
    tokens.outline = QColor(0x79, 0x74, 0x7E);
    tokens.primary = QColor(0x65, 0x55, 0x8F);
    tokens.secondary = QColor(0x62, 0x5B, 0x71);
    tokens.tertiary = QColor(0x7E, 0x52, 0x60);
    return tokens;
}
} // namespace

// What a user card reads from a user object: the expiry, the risk chip and the participation.
class UserCardValuesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A time without a zone is read as UTC, while an offset is converted: 08:05:09+08:00 becomes
    // 00:05 UTC. Seconds are cut and not rounded, so 23:59:59.999 stays 23:59 instead of moving
    // into the next day. Text that is no date passes through unchanged.
    void expiry_data()
    {
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no zone, seconds dropped") << u"2025-03-01T08:05:09"_s << u"2025-03-01 08:05 UTC"_s;
        QTest::newRow("an offset to UTC") << u"2025-03-01T08:05:09+08:00"_s << u"2025-03-01 00:05 UTC"_s;
        QTest::newRow("Z") << u"2025-12-31T23:59:59.999Z"_s << u"2025-12-31 23:59 UTC"_s;
        QTest::newRow("a day alone") << u"2025-03-01"_s << u"2025-03-01 00:00 UTC"_s;
        QTest::newRow("no date, unchanged") << u"soon"_s << u"soon"_s;
    }
    void expiry()
    {
        QFETCH(QString, expiry);
        QFETCH(QString, shown);
        QCOMPARE(formatExpiryUtc(expiry), shown);
    }

    // An empty, absent or null expiry gives the same "Not set", and a real one goes through the
    // UTC conversion tested above.
    void expiryLine_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("line");
        QTest::newRow("set") << uR"({"is_vip":1,"expired_on":"2025-03-01T08:05:09+08:00"})"_s
                             << u"Expires on: 2025-03-01 00:05 UTC"_s;
        QTest::newRow("empty") << uR"({"is_vip":1,"expired_on":""})"_s << u"Expires on: Not set"_s;
        QTest::newRow("absent") << uR"({"is_vip":2})"_s << u"Expires on: Not set"_s;
        QTest::newRow("null") << uR"({"is_vip":2,"expired_on":null})"_s << u"Expires on: Not set"_s;
    }
    void expiryLine()
    {
        QFETCH(QString, json);
        QFETCH(QString, line);
        QCOMPARE(userExpiryLine(readUserCardFacts(user(json)), AppLocalizations::english()), line);
    }

    void riskChip_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label"); // empty: no risk chip
        QTest::addColumn<QColor>("color");
        // Read here for the expected colours and again in riskChip() for the actual ones; both
        // calls return the same values.
        const ThemeTokens tokens = theme();
        QTest::newRow("medium in lower case, 42") << uR"({"device_risk_level":"medium","device_risk_score":42})"_s
                                                  << u"Medium Risk (42)"_s << cardColor::kDarkAmber;
        QTest::newRow("low") << uR"({"device_risk_level":"Low","device_risk_score":7})"_s << u"Low Risk (7)"_s
                             << cardColor::kBlue;
        QTest::newRow("high") << uR"({"device_risk_level":"HIGH","device_risk_score":63.5})"_s
                              << u"High Risk (63.5)"_s << cardColor::kDeepOrange;
        QTest::newRow("critical") << uR"({"device_risk_level":"critical","device_risk_score":"88"})"_s
                                  << u"Critical Risk (88)"_s << tokens.error;
        // "None" in any case, a null level and a missing level give no chip at all. A level
        // outside the known ones still gives a chip, with the no-risk label, the outline colour
        // and its score.
        QTest::newRow("none, any case") << uR"({"device_risk_level":"None","device_risk_score":5})"_s << QString()
                                        << QColor();
        QTest::newRow("no level") << uR"({"device_risk_score":5})"_s << QString() << QColor();
        QTest::newRow("null level") << uR"({"device_risk_level":null})"_s << QString() << QColor();
        QTest::newRow("SEVERE, outside the four") << uR"({"device_risk_level":"SEVERE","device_risk_score":51})"_s
                                                  << u"No Risk Detected (51)"_s << tokens.outline;
        QTest::newRow("a known level without a score") << uR"({"device_risk_level":"high"})"_s
                                                       << u"High Risk (0)"_s << cardColor::kDeepOrange;
        // The leading blank makes this level an unknown one, so it falls to the outline colour
        // instead of the blue of "Low".
        QTest::newRow("blanks are not trimmed") << uR"({"device_risk_level":" low","device_risk_score":3})"_s
                                                << u"No Risk Detected (3)"_s << tokens.outline;
    }
    void riskChip()
    {
        QFETCH(QString, json);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        const QList<ChipSpec> chips = userStatusChips(readUserCardFacts(user(json)), AppLocalizations::english(), theme(),
                                                      MarketColors(RisingColor::Green));
        // The list may hold other status chips, so the risk chip is picked out by its glyph. When
        // there is none, a null string stands for the label and the colour is not compared.
        const auto risk = std::find_if(chips.cbegin(), chips.cend(),
                                       [](const ChipSpec &chip) { return chip.icon == Glyph::GppMaybe; });
        QCOMPARE(risk == chips.cend() ? QString() : risk->label, label);
        if (risk != chips.cend())
            QCOMPARE(risk->color, color);
    }

    // Compares three languages with English, the fourth. It shows that each label differs from the
    // English one, including the fallback for an unknown level, so an entry left in English would
    // fail; the wording itself is not checked.
    void riskLabelsInFourLanguages()
    {
        for (const AppLocalizations *l : {&AppLocalizations::malay(), &AppLocalizations::simplifiedChinese(),
                                          &AppLocalizations::traditionalChinese()}) {
            for (const QString &level : {u"LOW"_s, u"MEDIUM"_s, u"HIGH"_s, u"CRITICAL"_s, u"OTHER"_s})
                QVERIFY(userRiskLevelLabel(*l, level) != userRiskLevelLabel(AppLocalizations::english(), level));
        }
    }
};

// No widget is created here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(UserCardValuesTest)
#include "test_user_card_values.moc"
