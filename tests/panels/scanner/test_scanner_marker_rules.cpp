/*
 * Checks the rules behind the scanner chart's markers without painting anything: which colour a
 * direction takes, which dot a status takes, and how JSON values become numbers, replay rows and
 * trade rows. The colour and dot tests run from tables with rows for both rising-colour settings,
 * and each body applies its row's setting before it asks for a colour, because that setting is
 * shared state and not an argument. The JSON tests pass small literals through one helper into the
 * parsers and compare the typed results.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

#include "foundation/settings/theme_tokens.h"
#include "panels/scanner/painters/breakout_dot_style.h"
#include "panels/scanner/painters/chart_number.h"
#include "panels/scanner/painters/marker_colors.h"
#include "panels/scanner/painters/replay_chart_rows.h"
#include "rising_color_rows.h"

using namespace vantorel;
using namespace vantorel::test;
using namespace Qt::StringLiterals;

namespace {
constexpr QRgb kGreen = 0xFF22C55E;
constexpr QRgb kRed = 0xFFEF4444;
constexpr QRgb kSlate = 0xFF94A3B8;

// The text is wrapped in an array so that a bare value such as 12.5 or null can be parsed as a
// document, "[12.5]", and then taken out again. A literal with a syntax error gives an empty
// array, so the result is Undefined and looks like a missing value.
QJsonValue jsonOf(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}
} // namespace

// QtTest stores table cells as meta types, so these types must be declared before addColumn and
// QFETCH can use them.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<BreakoutDotStyle>)

class ScannerMarkerRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startWithTestPreferences(); }
    void cleanupTestCase() { dropTestPreferences(); }

    void coloursFollowTheRisingSetting_data()
    {
        QTest::addColumn<RisingColor>("rising");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QRgb>("risingColour");
        QTest::addColumn<QRgb>("fallingColour");
        QTest::addColumn<QRgb>("directionColour");
        // green and red hold the colour expected for the same direction under each setting.
        // BEARISH is red while green rises and green while red rises; a neutral or empty direction
        // stays slate under both.
        const struct
        {
            const char *name;
            QString direction;
            QRgb green;
            QRgb red;
        } cases[] = {
            {"BULLISH", u"BULLISH"_s, kGreen, kRed},
            {"bullish in lower case", u"bullish"_s, kGreen, kRed},
            {"BEARISH", u"BEARISH"_s, kRed, kGreen},
            {"Bearish in mixed case", u"Bearish"_s, kRed, kGreen},
            {"NEUTRAL", u"NEUTRAL"_s, kSlate, kSlate},
            {"empty direction", QString(), kSlate, kSlate},
        };
        for (const auto &c : cases) {
            // The joined name is a temporary that lives until the end of the statement, which is
            // long enough for newRow to take it.
            QTest::newRow(QByteArray(QByteArray(c.name) + " (green rises)").constData())
                << RisingColor::Green << c.direction << kGreen << kRed << c.green;
            QTest::newRow(QByteArray(QByteArray(c.name) + " (red rises)").constData())
                << RisingColor::Red << c.direction << kRed << kGreen << c.red;
        }
    }
    void coloursFollowTheRisingSetting()
    {
        QFETCH(RisingColor, rising);
        QFETCH(QString, direction);
        QFETCH(QRgb, risingColour);
        QFETCH(QRgb, fallingColour);
        QFETCH(QRgb, directionColour);
        // The setting has to be in place before the three colours are read, as the colour
        // functions do not receive it.
        useRisingColor(rising);
        QCOMPARE(markerRisingColor().rgba(), risingColour);
        QCOMPARE(markerFallingColor().rgba(), fallingColour);
        QCOMPARE(scannerDirectionColor(direction).rgba(), directionColour);
    }

    void dotStyleOfEachStatus_data()
    {
        QTest::addColumn<RisingColor>("rising");
        QTest::addColumn<QString>("status");
        QTest::addColumn<std::optional<BreakoutDotStyle>>("expected");
        const ThemeTokens &scheme = darkTheme();
        // A colour outside the palette, so a style that takes the direction colour can be told
        // from one with a fixed colour. The test body must pass the same value.
        const QColor direction = QColor::fromRgba(0xFF123456);
        for (const RisingColor rising : kBothSettings) {
            const QByteArray setting = rising == RisingColor::Green ? " (green rises)" : " (red rises)";
            const auto row = [&](const char *name, const QString &status, std::optional<BreakoutDotStyle> style) {
                QTest::newRow(QByteArray(name + setting).constData()) << rising << status << style;
            };
            // Both spellings expect this one style, which pins the status lookup as independent of
            // letter case.
            const BreakoutDotStyle watch{DotShape::Circle, scheme.surface, 4, QColor::fromRgba(0xFFFFC107), 2};
            row("WATCH", u"WATCH"_s, watch);
            row("watch in lower case", u"watch"_s, watch);
            row("BREAKOUT", u"BREAKOUT"_s, BreakoutDotStyle{DotShape::Square, direction, 7, scheme.surface, 1.5});
            row("CONFIRMED", u"Confirmed"_s,
                BreakoutDotStyle{DotShape::Square, direction, 9, QColor::fromRgba(0xFF18FFFF), 2});
            // The ring of a failed breakout is the one part of these styles that changes with the
            // setting: the theme's error colour while green rises, a fixed green while red rises.
            const QColor ring = rising == RisingColor::Green ? scheme.error : QColor::fromRgba(0xFF4CAF50);
            row("FAILED", u"FAILED"_s, BreakoutDotStyle{DotShape::Circle, QColor::fromRgba(0xFFFF9800), 4.5, ring, 2});
            row("PENDING has none", u"PENDING"_s, std::nullopt);
            row("empty status has none", QString(), std::nullopt);
        }
    }
    void dotStyleOfEachStatus()
    {
        QFETCH(RisingColor, rising);
        QFETCH(QString, status);
        QFETCH(std::optional<BreakoutDotStyle>, expected);
        useRisingColor(rising);
        const auto style = breakoutDotStyle(status, QColor::fromRgba(0xFF123456), darkTheme());
        // Presence is compared first, so after the early return for statuses without a style both
        // optionals can be dereferenced.
        QCOMPARE(style.has_value(), expected.has_value());
        if (!style)
            return;
        QVERIFY(*style == *expected);
        // Both markers of a shape differ by a field, so the legend tells them apart.
        BreakoutDotStyle other = *style;
        // For example 2 becomes 2.5. The comparison must notice a change in this single field.
        other.strokeWidth += 0.5;
        QVERIFY(!(other == *style));
    }

    void chartNumbers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("number") << jsonOf("12.5") << std::optional<double>(12.5);
        QTest::newRow("whole number") << jsonOf("3") << std::optional<double>(3);
        QTest::newRow("text") << jsonOf("\"12.5\"") << std::optional<double>(12.5);
        // Blanks around the number are ignored and an exponent is accepted: -7e2 is -700.
        QTest::newRow("text with blanks") << jsonOf("\" -7e2 \"") << std::optional<double>(-700);
        QTest::newRow("text that is no number") << jsonOf("\"abc\"") << std::optional<double>();
        QTest::newRow("empty text") << jsonOf("\"\"") << std::optional<double>();
        QTest::newRow("boolean") << jsonOf("true") << std::optional<double>();
        QTest::newRow("null") << jsonOf("null") << std::optional<double>();
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << std::optional<double>();
        QTest::newRow("map") << jsonOf("{\"a\": 1}") << std::optional<double>();
        QTest::newRow("Infinity text") << jsonOf("\"Infinity\"") << std::optional<double>(INFINITY);
    }
    void chartNumbers()
    {
        QFETCH(QJsonValue, value);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(parseChartNumber(value), expected);
    }

    // NaN is unequal to itself, so it cannot be a row in the table that compares with ==. If
    // nothing were parsed, value_or(0) would give 0 and the check would fail.
    void nanTextParsesAsNaN() { QVERIFY(std::isnan(parseChartNumber(jsonOf("\"NaN\"")).value_or(0))); }

    // Four entries give three rows: the one that is not a map is dropped and later rows move up,
    // so the third entry is found at index 1. A field that cannot be read leaves its row in place
    // with an empty value.
    void replayRowsFromTheAnswer()
    {
        const QJsonArray list = jsonOf(R"([
            {"price": "101.5", "support_level": 99, "resistance_level": "x", "confidence_score": 70,
             "breakout_status": "BREAKOUT", "breakout_direction": "LONG", "timestamp": "2024-05-01T00:00:00Z"},
            "not a map",
            {"early_warning_direction": null, "breakout_status": 3},
            {}
        ])").toArray();
        const ReplayRows rows = replayRowsOf(list);
        QCOMPARE(rows->size(), std::size_t(3));
        const ReplayRow &first = rows->at(0);
        QCOMPARE(first.price, std::optional<double>(101.5));
        QCOMPARE(first.supportLevel, std::optional<double>(99));
        QCOMPARE(first.resistanceLevel, std::optional<double>());
        QCOMPARE(first.confidenceScore, std::optional<double>(70));
        QCOMPARE(first.timestamp, u"2024-05-01T00:00:00Z"_s);
        // The key joins status, breakout direction and early warning direction with bars; an
        // absent part stays blank but keeps its bar.
        QCOMPARE(breakoutMarkerKey(first), u"BREAKOUT|LONG|"_s);
        // Null is as missing; a number sent for a text keeps its text.
        QVERIFY(!rows->at(1).earlyWarningDirection);
        QCOMPARE(breakoutMarkerKey(rows->at(1)), u"3||"_s);
        QCOMPARE(breakoutMarkerKey(rows->at(2)), u"||"_s);
        QVERIFY(!rows->at(2).breakoutStatus && !rows->at(2).price);

        // Anything other than an array gives an empty list behind a valid pointer, so callers can
        // dereference it without a check.
        QVERIFY(replayRowsOf(QJsonObject{{u"price"_s, 1}})->empty());
        QVERIFY(replayRowsOf(QJsonValue(QJsonValue::Undefined))->empty());
    }

    // The entry 7 is dropped for not being a map, while a time that does not parse leaves its
    // trade in the list without an entry time.
    void tradeRowsFromTheAnswer()
    {
        const QJsonArray list = jsonOf(R"([
            {"entry_time": "2024-05-01T00:30:00Z", "entry_price": "104", "direction": "LONG", "pnl": 3},
            {"entry_time": "yesterday", "direction": "long"},
            7
        ])").toArray();
        const TradeOutcomeRows trades = tradeOutcomeRowsOf(list);
        QCOMPARE(trades->size(), std::size_t(2));
        QCOMPARE(trades->at(0).entryTime, std::optional<QDateTime>(QDateTime(QDate(2024, 5, 1), QTime(0, 30), Qt::UTC)));
        QCOMPARE(trades->at(0).entryPrice, std::optional<double>(104));
        QCOMPARE(trades->at(0).direction, u"LONG"_s);
        QVERIFY(!trades->at(1).entryTime);
        QVERIFY(!trades->at(1).entryPrice);
    }
};

// Colours and JSON need no window system, so a core application is enough. The class is defined in
// this source file, which is why its moc output is included below.
QTEST_GUILESS_MAIN(ScannerMarkerRulesTest)
#include "test_scanner_marker_rules.moc"
