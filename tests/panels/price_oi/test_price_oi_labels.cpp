/*
 * Checks the pure functions that turn Price / OI values into text, colours and chart geometry,
 * without a window or a backend. Most tests are table-driven: a _data() method lists inputs and
 * expected results, and its partner picks the function under test by a name in the row. Inputs are
 * mostly written as JSON text and pass through valueOf(), so that a missing value, a null, a
 * number and a numeric string can be told apart. Many rows therefore pin down the fallback for
 * unknown or malformed input, which the panel shows in place of an error.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/price_oi/price_oi_chart_data.h"
#include "panels/evidence/price_oi/price_oi_labels.h"
#include "panels/evidence/price_oi/price_oi_outcomes_view.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// A JSON text as one value: `{"v": ...}` read back; "absent" gives an undefined value.
QJsonValue valueOf(const QString &json)
{
    // JSON text has no way to write an undefined value, so a word of its own stands for a key that
    // is not there.
    if (json == u"absent")
        return QJsonValue(QJsonValue::Undefined);
    // The wrapping lets bare numbers, strings and null be parsed, as a QJsonDocument holds an
    // object or an array. Text that does not parse gives an empty object and so an undefined
    // value, the same as "absent"; a slip in a table's quoting therefore shows up as the fallback.
    return QJsonDocument::fromJson((u"{\"v\":"_s + json + u'}').toUtf8()).object().value(u"v"_s);
}

// Picks the translation by a short code; a code not listed here gives English.
const AppLocalizations &variant(const QString &name)
{
    if (name == u"ms")
        return AppLocalizations::malay();
    if (name == u"zh")
        return AppLocalizations::simplifiedChinese();
    if (name == u"zh-Hant")
        return AppLocalizations::traditionalChinese();
    return AppLocalizations::english();
}

// Makes chart rows that hold just the two changes. Tests needing a regime or an action add those
// keys afterwards.
QList<QJsonObject> rowsOf(const QList<std::pair<double, double>> &changes)
{
    QList<QJsonObject> rows;
    for (const auto &[price, oi] : changes)
        rows.append({{u"price_change_pct"_s, price}, {u"oi_change_pct"_s, oi}});
    return rows;
}
} // namespace

// The codes, tones and number formats of Price / OI Insights, the outcomes' readings and the
// chart's ranges.
class PriceOiLabelsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        // Values are JSON text, so strings carry their own quotes. The rows show that codes match
        // in lower case too but are not trimmed: " NEW_LONGS" with its leading space reads as
        // Neutral. Fallbacks differ by table: an unknown action, regime or confirmation is
        // neutral, an absent funding risk is Normal, an unknown alignment has no data, and an
        // absent anomaly level means insufficient history.
        const struct
        {
            const char *table, *language, *value, *label;
        } rows[] = {
            {"action", "en", "\"new_longs\"", "New Longs"},
            {"action", "en", "\" NEW_LONGS\"", "Neutral"},
            {"action", "ms", "\"LONG_LIQUIDATION\"", "Likuidasi Long"},
            {"action", "zh", "\"NEW_SHORTS\"", "新增空头"},
            {"action", "zh-Hant", "\"SHORT_COVERING\"", "空頭回補"},
            {"action", "en", "null", "Neutral"},
            {"regime", "en", "\"healthy_bullish_trend\"", "Healthy Bullish Trend"},
            {"regime", "ms", "\"SHORT_SQUEEZE_WATCH\"", "Pemerhatian Short Squeeze"},
            {"regime", "zh", "\"ANYTHING\"", "中性"},
            {"funding", "en", "\"CROWDED_LONG\"", "Crowded Long"},
            {"funding", "zh-Hant", "\"CROWDED_SHORT\"", "空頭擁擠"},
            {"funding", "en", "absent", "Normal"},
            {"confirmation", "en", "\"WATCH\"", "Watch Only"},
            {"confirmation", "ms", "\"CONFLICT\"", "Konflik"},
            {"confirmation", "zh", "\"ALIGNED\"", "一致"},
            {"confirmation", "en", "\"MIXED\"", "Neutral"},
            {"alignment", "en", "\"PARTIAL\"", "Partial"},
            {"alignment", "en", "\"NEUTRAL\"", "No data available"},
            {"alignment", "zh-Hant", "absent", "暫無資料"},
            {"anomaly", "en", "\"HIGH\"", "High"},
            {"anomaly", "zh", "\"HIGH\"", "最高"},
            {"anomaly", "en", "absent", "Insufficient history"},
            {"anomaly", "ms", "\"ELEVATED\"", "Meningkat"},
        };
        // The table holds UTF-8 bytes, Chinese text included, so each field is decoded explicitly
        // on its way into a QString column.
        for (const auto &row : rows)
            QTest::addRow("%s %s %s", row.table, row.language, row.value)
                << QString::fromUtf8(row.table) << QString::fromUtf8(row.language) << QString::fromUtf8(row.value)
                << QString::fromUtf8(row.label);
    }
    void labels()
    {
        QFETCH(QString, table);
        QFETCH(QString, language);
        QFETCH(QString, value);
        QFETCH(QString, label);
        const AppLocalizations &l = variant(language);
        const QJsonValue v = valueOf(value);
        // The regime is the one label made from plain text, so its JSON value is converted first.
        // The last branch takes "anomaly" along with any table name not listed above it, so a new
        // table needs its own branch.
        QString shown;
        if (table == u"action")
            shown = marketActionLabel(l, v);
        else if (table == u"regime")
            shown = regimeLabel(l, priceOiTextOrEmpty(v));
        else if (table == u"funding")
            shown = fundingRiskLabel(l, v);
        else if (table == u"confirmation")
            shown = confirmationStatusLabel(l, v);
        else if (table == u"alignment")
            shown = alignmentStatusLabel(l, v);
        else
            shown = anomalyLevelLabel(l, v);
        QCOMPARE(shown, label);
    }

    void tones_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("redUp");
        QTest::addColumn<QString>("colour");
        // Action values are bare text because marketActionTone() takes a string; the other tables
        // hold JSON for valueOf(). With red as the rising colour, rising and falling swap:
        // NEW_LONGS turns red, LONG_LIQUIDATION green, and a CONFLICT follows the falling side.
        // Orange, purple and grey mark states without a direction.
        const struct
        {
            const char *table, *value;
            bool redUp;
            const char *colour;
        } rows[] = {
            {"action", "new_longs", false, "#4caf50"},
            {"action", " NEW_LONGS", false, "#9e9e9e"},
            {"action", "NEW_LONGS", true, "#ef5350"},
            {"action", "LONG_LIQUIDATION", false, "#ef5350"},
            {"action", "LONG_LIQUIDATION", true, "#4caf50"},
            {"action", "NEW_SHORTS", false, "#ffa726"},
            {"action", "SHORT_COVERING", true, "#42a5f5"},
            {"bias", "\"bullish\"", false, "#4caf50"},
            {"bias", "\"BULLISH\"", true, "#f44336"},
            {"bias", "\"BEARISH\"", false, "#f44336"},
            {"bias", "\"MIXED\"", false, "#ff9800"},
            {"bias", "absent", false, "#9e9e9e"},
            {"direction", "\"UP\"", false, "#4caf50"},
            {"direction", "\"DOWN\"", false, "#f44336"},
            {"direction", "\"FLAT\"", false, "#9e9e9e"},
            {"funding", "\"CROWDED_LONG\"", false, "#ff9800"},
            {"funding", "\"CROWDED_SHORT\"", false, "#9c27b0"},
            {"funding", "null", false, "#9e9e9e"},
            {"confirmation", "\"CONFIRMED\"", false, "#4caf50"},
            {"confirmation", "\"ALIGNED\"", false, "#4caf50"},
            {"confirmation", "\"CONFLICT\"", true, "#4caf50"},
            {"confirmation", "\"WATCH\"", false, "#ff9800"},
            {"confirmation", "\"NEUTRAL\"", false, "#9e9e9e"},
            {"anomaly", "\"EXTREME\"", false, "#f44336"},
            {"anomaly", "\"HIGH\"", false, "#ff5722"},
            {"anomaly", "\"ELEVATED\"", false, "#ffc107"},
            {"anomaly", "\"NORMAL\"", false, "#4caf50"},
            {"anomaly", "absent", false, "#9e9e9e"},
        };
        // The " red up" suffix keeps row names apart where the same value is tested under both
        // colour schemes, as LONG_LIQUIDATION is.
        for (const auto &row : rows)
            QTest::addRow("%s %s%s", row.table, row.value, row.redUp ? " red up" : "")
                << QString::fromUtf8(row.table) << QString::fromUtf8(row.value) << row.redUp
                << QString::fromUtf8(row.colour);
    }
    void tones()
    {
        QFETCH(QString, table);
        QFETCH(QString, value);
        QFETCH(bool, redUp);
        QFETCH(QString, colour);
        // Built for each row from its flag. Funding risk does not take it, so those colours stay
        // the same whichever way the market is coloured.
        const MarketColors colors(redUp ? RisingColor::Red : RisingColor::Green);
        QColor shown;
        if (table == u"action")
            shown = marketActionTone(value, colors);
        else if (table == u"bias")
            shown = biasTone(valueOf(value), colors);
        else if (table == u"direction")
            shown = directionTone(valueOf(value), colors);
        else if (table == u"funding")
            shown = fundingRiskTone(valueOf(value));
        else if (table == u"confirmation")
            shown = confirmationStatusTone(valueOf(value), colors);
        else
            shown = anomalyLevelTone(valueOf(value), colors);
        // QColor::name() gives lower-case #rrggbb without alpha, so the expected colours have to
        // be written that way.
        QCOMPARE(shown.name(), colour);
    }

    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        // A change shows its direction as an arrow and drops the minus; zero has no arrow. A score
        // is rounded to a whole number, 2.5 to +3, but keeps the sign it had before rounding, so
        // -0.4 reads -0 and 0.3 reads +0. Funding has four decimals and is not multiplied by 100.
        // An outcome tells missing from unreadable: absent or null gives a dash, the text "x"
        // gives 0.00%.
        const struct
        {
            const char *format, *value, *text;
        } rows[] = {
            {"change", "1.234", "▲1.23%"},  {"change", "-0.5", "▼0.50%"},   {"change", "0", "0.00%"},
            {"change", "absent", "0.00%"},  {"change", "\"2.5\"", "▲2.50%"}, {"score", "2.5", "+3"},
            {"score", "-2", "-2"},          {"score", "0", "+0"},           {"score", "absent", "+0"},
            {"score", "-0.4", "-0"},        {"score", "0.3", "+0"},         {"funding", "0.01", "+0.0100%"},
            {"funding", "-0.0125", "-0.0125%"}, {"funding", "absent", "+0.0000%"},
            {"outcome", "absent", "-"},     {"outcome", "null", "-"},       {"outcome", "55.5", "55.50%"},
            {"outcome", "-1.2", "-1.20%"},  {"outcome", "\"x\"", "0.00%"},  {"signed", "-0.3", "▼0.30%"},
            {"signed", "0.85", "▲0.85%"},   {"signed", "null", "-"},
        };
        for (const auto &row : rows)
            QTest::addRow("%s %s", row.format, row.value)
                << QString::fromUtf8(row.format) << QString::fromUtf8(row.value) << QString::fromUtf8(row.text);
    }
    void formats()
    {
        QFETCH(QString, format);
        QFETCH(QString, value);
        QFETCH(QString, text);
        const QJsonValue v = valueOf(value);
        // The last branch serves both "outcome" and "signed": the flag is true only for "signed",
        // which swaps the plain minus for arrows, so -0.3 becomes ▼0.30% while -1.2 stays -1.20%.
        if (format == u"change")
            QCOMPARE(formatChangePercent(v), text);
        else if (format == u"score")
            QCOMPARE(formatSignedScore(v), text);
        else if (format == u"funding")
            QCOMPARE(formatFundingRate(v), text);
        else
            QCOMPARE(formatOutcomePercent(v, format == u"signed"), text);
    }

    void anomalyDetail_data()
    {
        QTest::addColumn<QString>("anomaly");
        QTest::addColumn<QString>("text");
        // The multiple and the Z score appear only when both are present, each cut to two
        // decimals: 3.14159 becomes 3.14. A missing or null Z falls back to the sample count,
        // which may arrive as a number or as text and counts as 0 when absent.
        QTest::newRow("multiple and z") << uR"({"multiple":2.5,"z_score":3.14159})"_s << u"2.50× baseline; Z 3.14"_s;
        QTest::newRow("no z") << uR"({"multiple":2.5,"sample_count":40})"_s << u"Samples: 40"_s;
        QTest::newRow("null z") << uR"({"multiple":2.5,"z_score":null,"sample_count":"12"})"_s << u"Samples: 12"_s;
        QTest::newRow("empty") << u"{}"_s << u"Samples: 0"_s;
    }
    void anomalyDetail()
    {
        QFETCH(QString, anomaly);
        QFETCH(QString, text);
        QCOMPARE(anomalyDetailText(variant(u"en"_s), QJsonDocument::fromJson(anomaly.toUtf8()).object()), text);
    }

    void horizons_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("label");
        // The label uses the largest unit that divides the minutes evenly: 2880 is 2d, 1500 is no
        // whole number of days and so 25h, and 90 is no whole number of hours and stays 90m. Zero
        // divides by everything yet must read 0m.
        for (const auto &[m, l] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"1440", "1d"}, {"2880", "2d"}, {"240", "4h"}, {"1500", "25h"}, {"90", "90m"}, {"45", "45m"},
                 {"0", "0m"}, {"\"60\"", "1h"}, {"\"x\"", "0m"}})
            QTest::addRow("%s", m) << QString::fromUtf8(m) << QString::fromUtf8(l);
    }
    void horizons()
    {
        QFETCH(QString, minutes);
        QFETCH(QString, label);
        QCOMPARE(outcomeHorizonLabel(valueOf(minutes).isString() ? valueOf(minutes).toString().toLongLong()
                                                                   : qint64(valueOf(minutes).toDouble())),
                 label);
    }

    void lookbackDays_data()
    {
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<qint64>("days");
        // The default of 14 days applies when the key is missing or null. Text that is no number
        // counts as 0 instead, so the two cases must not be merged.
        QTest::newRow("absent") << u"{}"_s << qint64(14);
        QTest::newRow("null") << uR"({"lookback_days":null})"_s << qint64(14);
        QTest::newRow("text not a number") << uR"({"lookback_days":"x"})"_s << qint64(0);
        QTest::newRow("30.0") << uR"({"lookback_days":30.0})"_s << qint64(30);
    }
    void lookbackDays()
    {
        QFETCH(QString, outcomes);
        QFETCH(qint64, days);
        QCOMPARE(outcomeLookbackDays(QJsonDocument::fromJson(outcomes.toUtf8()).object()), days);
    }

    void conditions()
    {
        // The function returns an optional. value_or() turns an empty one into an empty string, so
        // a missing text fails as an ordinary mismatch that prints the expected sentence.
        const AppLocalizations &en = variant(u"en"_s);
        QCOMPARE(marketActionConditionText(en, QJsonValue(u"new_longs"_s)).value_or(QString()),
                 u"Price ↑ · OI ↑ — New participation supports the move"_s);
        QCOMPARE(marketActionConditionText(variant(u"zh"_s), QJsonValue(u"LONG_LIQUIDATION"_s)).value_or(QString()),
                 u"价格 ↓ · 持仓量 ↓ — 可能为多头平仓"_s);
        // A neutral or missing action has no condition to describe and gives an empty optional,
        // unlike its label, which falls back to Neutral.
        QVERIFY(!marketActionConditionText(en, QJsonValue(u"NEUTRAL"_s)));
        QVERIFY(!marketActionConditionText(en, QJsonValue()));
    }

    void lists()
    {
        // Entries that are not objects are dropped one by one and the rest keep their order, so
        // the 3 in the middle vanishes and b is last. A value that is no array gives an empty
        // list; a single object is not wrapped into one.
        const QJsonValue mixed = valueOf(uR"([{"a":1}, 3, {"b":2}])"_s);
        QCOMPARE(priceOiMapList(mixed).size(), 2);
        QCOMPARE(priceOiMapList(mixed).last().value(u"b"_s).toInt(), 2);
        QVERIFY(priceOiMapList(valueOf(uR"({"a":1})"_s)).isEmpty());
        QVERIFY(priceOiMapList(valueOf(uR"("text")"_s)).isEmpty());
        // Empty strings and nulls are left out, while the number 15 is kept as the text "15". A
        // lone string is no list, even though it would be a valid entry.
        QCOMPARE(priceOiTextList(valueOf(uR"(["5m", "", null, 15, "1h"])"_s)), (QStringList{u"5m"_s, u"15"_s, u"1h"_s}));
        QVERIFY(priceOiTextList(valueOf(u"\"5m\""_s)).isEmpty());
    }

    void chartRanges_data()
    {
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<QList<double>>("ois");
        QTest::addColumn<double>("range");
        QTest::addColumn<double>("grid");
        QTest::addColumn<double>("xMax");
        QTest::addColumn<int>("titleEvery");
        // The expected ranges fit the largest absolute change on either series, taken as at least
        // 1, times 1.2: 0.5 gives 1.2, 25 gives 30 and 2.0 gives 2.4. The grid step is half the
        // range.
        QTest::newRow("within 0.5") << QList<double>{0.1, -0.5, 0.3} << QList<double>{0.2, 0.4, -0.1} << 1.2 << 0.6
                                    << 2.0 << 1;
        QTest::newRow("25 in the OI") << QList<double>{1, 2} << QList<double>{-25, 3} << 30.0 << 15.0 << 1.0 << 1;
        // The x axis runs to the last index, so ten rows end at 9. The title spacing fits a
        // quarter of the row count, rounded up: 10 gives 3 and 200 gives 50.
        QTest::newRow("10 rows") << QList<double>(10, 0.2) << QList<double>(10, 0.1) << 1.2 << 0.6 << 9.0 << 3;
        // A single row would end the axis at 0; xMax is held at 1 so that the axis keeps a width.
        QTest::newRow("one row") << QList<double>{0.4} << QList<double>{0.2} << 1.2 << 0.6 << 1.0 << 1;
        QTest::newRow("200 rows") << QList<double>(200, 2.0) << QList<double>(200, -1.0) << 2.4 << 1.2 << 199.0 << 50;
    }
    void chartRanges()
    {
        QFETCH(QList<double>, prices);
        QFETCH(QList<double>, ois);
        QFETCH(double, range);
        QFETCH(double, grid);
        QFETCH(double, xMax);
        QFETCH(int, titleEvery);
        // The two columns are joined by index up to the length of the prices, so a row must list
        // as many OI values as prices.
        QList<std::pair<double, double>> changes;
        for (qsizetype i = 0; i < prices.size(); ++i)
            changes.append({prices[i], ois[i]});
        const PriceOiChartData data = priceOiChartData(rowsOf(changes));
        // QCOMPARE on doubles allows for rounding error, so a range worked out by multiplication
        // need not match its literal to the last bit.
        QCOMPARE(data.range, range);
        QCOMPARE(data.gridStep, grid);
        QCOMPARE(data.xMax, xMax);
        QCOMPARE(data.titleEvery, titleEvery);
    }

    void chartDotsAndTitles()
    {
        // Row 1 changes regime with a real boolean and so gets the one dot. Row 2 has the text
        // "true" and gets none. Row 0 has its valid price overwritten with text to show how
        // unreadable input is drawn.
        QList<QJsonObject> rows = rowsOf({{0.1, 0.2}, {0.3, -0.2}, {-0.2, 0.1}});
        rows[1].insert(u"regime_changed"_s, true);
        rows[1].insert(u"market_action"_s, u"SHORT_COVERING"_s);
        rows[2].insert(u"regime_changed"_s, u"true"_s); // only the boolean counts
        rows[0].insert(u"price_change_pct"_s, u"abc"_s);
        const PriceOiChartData data = priceOiChartData(rows, MarketColors(RisingColor::Green));
        QCOMPARE(data.regimeDots.size(), std::size_t(1));
        // A dot is a pair of row index and colour, and the colour comes from that row's market
        // action: SHORT_COVERING gives the blue also expected in the tones table.
        QCOMPARE(data.regimeDots.front().first, 1);
        QCOMPARE(data.regimeDots.front().second.name(), u"#42a5f5"_s);
        QCOMPARE(data.price.front(), 0.0); // non-numeric reads as 0
        // Small values keep one decimal and larger ones none. The choice is made before rounding:
        // 9.96 still counts as small and so reads 10.0%, not 10%.
        QCOMPARE(leftPercentTitle(0.6), u"0.6%"_s);
        QCOMPARE(leftPercentTitle(-15), u"-15%"_s);
        QCOMPARE(leftPercentTitle(9.96), u"10.0%"_s);
        QCOMPARE(leftPercentTitle(30), u"30%"_s);
    }

    void infoLines()
    {
        // A full row gives three lines: both changes joined in one piece, the action, and the CVD
        // reading.
        const QJsonObject row{{u"price_change_pct"_s, 1.234}, {u"oi_change_pct"_s, -0.5},
                              {u"market_action"_s, u"NEW_LONGS"_s}, {u"cvd_direction"_s, u"BULLISH"_s},
                              {u"cvd_confirmed"_s, true}};
        const QList<PriceOiInfoLine> lines = chartInfoLines(variant(u"en"_s), row, MarketColors(RisingColor::Green));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].front().text, u"Price Change: ▲1.23%  OI Change: ▼0.50%"_s);
        QCOMPARE(lines[1].front().text, u"New Longs"_s);
        // The CVD line is made of separate pieces so that the direction can have its own colour;
        // the tick is a third piece, there because cvd_confirmed is true.
        QCOMPARE(lines[2].size(), 3);
        QCOMPARE(lines[2][1].text, u"Bullish"_s);
        QCOMPARE(lines[2][1].colour->name(), u"#4caf50"_s);
        QCOMPARE(lines[2][2].text, u" ✓"_s);
        // An empty row still yields its lines, so the layout does not depend on the data: the
        // action falls back to a grey Neutral and the CVD direction to a dash, with no tick piece.
        const QList<PriceOiInfoLine> bare = chartInfoLines(variant(u"en"_s), QJsonObject{});
        QCOMPARE(bare[1].front().text, u"Neutral"_s);
        QCOMPARE(bare[1].front().colour->name(), u"#9e9e9e"_s);
        QCOMPARE(bare[2][1].text, u"-"_s);
        QCOMPARE(bare[2].size(), 2);
    }
};

// Runs with a core application only. Colours work without a GUI, but creating a widget in these
// tests would abort, so code added here has to stay with plain functions.
QTEST_GUILESS_MAIN(PriceOiLabelsTest)
#include "test_price_oi_labels.moc"
