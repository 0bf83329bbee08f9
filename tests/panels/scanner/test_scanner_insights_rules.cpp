/*
 * Feeds hand-made JSON readings to the scanner insights functions and compares the texts, colours,
 * sizes, merged rows and chart models that come back, with no server involved. In the table-driven
 * slots a _data slot fills rows that the slot of the same name fetches, so both must agree on
 * column names and types. The lane checks follow the chart's own path: readings become a
 * TrendLanesModel with one shared time axis, and laneSeriesOf turns a lane of it into line values
 * and dots. Language and theme are shared state, set before the code that depends on them.
 */
#include <algorithm>
#include <random>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "chart/base/anchored_box_layout.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/insights/scanner_insights_rules.h"
#include "panels/scanner/insights/scanner_reading_descriptions.h"
#include "panels/scanner/insights/tile_grid_model.h"
#include "panels/scanner/insights/trend_lanes_model.h"
#include "panels/scanner/painters/marker_colors.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Text that does not parse gives an empty object rather than an error, so a typo in a row's JSON
// would be tested as an empty reading.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Builds the smallest reading the lane and tile models need. It sets the text timestamp but no
// timestamp_ms, which the paging and merging rows supply themselves.
QJsonObject reading(const QString &timeframe, const QString &timestamp, const QString &trend = u"BULLISH"_s,
                    double confidence = 50)
{
    return QJsonObject{{u"timeframe"_s, timeframe},
                       {u"timestamp"_s, timestamp},
                       {u"trend"_s, trend},
                       {u"confidence_score"_s, confidence}};
}

// Minutes after midnight as a timestamp text: 65 gives 01:05:00. The zero padding keeps text order
// equal to time order, and the argument must stay below 1440 because the date does not roll over.
QString time(int minute)
{
    return u"2026-01-01 %1:%2:00"_s.arg(minute / 60, 2, 10, QChar(u'0')).arg(minute % 60, 2, 10, QChar(u'0'));
}

// Empty lines are kept by the split, so the line indexes used below count them too.
QStringList linesOf(const QString &text)
{
    return text.split(u'\n');
}
} // namespace

// Scanner Signal Insights' pure rules: reading descriptions, preferences and answers, paging and
// merging, panel sizes and counts, the trend lanes and the tile grid.
class ScannerInsightsRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected labels below are English texts, so the language has to be fixed before the
    // first row runs.
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    void statusLabel_data()
    {
        QTest::addColumn<QJsonObject>("reading");
        QTest::addColumn<QString>("label");
        // Status and direction are matched without regard to case, and "short" is what turns a
        // breakout into a breakdown.
        QTest::newRow("breakout short, lower case")
            << json(R"({"breakout_status":"breakout","breakout_direction":"short"})") << u"Bearish breakdown"_s;
        QTest::newRow("breakout long") << json(R"({"breakout_status":"BREAKOUT","breakout_direction":"LONG"})")
                                       << u"Bullish breakout"_s;
        // A missing direction is read as the bullish case, the same label as LONG.
        QTest::newRow("breakout without direction") << json(R"({"breakout_status":"BREAKOUT"})")
                                                    << u"Bullish breakout"_s;
        QTest::newRow("watch") << json(R"({"breakout_status":"watch"})") << u"Breakout watch"_s;
        QTest::newRow("confirmed") << json(R"({"breakout_status":"CONFIRMED"})") << u"Confirmed breakout"_s;
        QTest::newRow("failed") << json(R"({"breakout_status":"FAILED"})") << u"Failed breakout"_s;
        // A status outside the known set gives no label even though the reading carries a breakout
        // level.
        QTest::newRow("unknown") << json(R"({"breakout_status":"RETEST","breakout_level":5})") << QString();
        QTest::newRow("none") << QJsonObject() << QString();
    }
    void statusLabel()
    {
        QFETCH(QJsonObject, reading);
        QTEST(breakoutStatusLabel(reading), "label");
        // No label, no details at all.
        if (breakoutStatusLabel(reading).isEmpty())
            QCOMPARE(breakoutDetails(reading, ReadingForm::Hover), QString());
    }

    // The number of decimals follows the size of the value: none from 1000 up, two from 1 up, and
    // three significant digits below 1. The tooltip form differs in dropping trailing zeros below
    // 1, so 0.5 reads 0.500 in the hover text and 0.5 in the tooltip, while 1 stays 1.00 in both.
    void readingNumbers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("hover");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("0.5") << QJsonValue(0.5) << u"0.500"_s << u"0.5"_s;
        QTest::newRow("1234.567") << QJsonValue(1234.567) << u"1235"_s << u"1235"_s;
        QTest::newRow("12.3456") << QJsonValue(12.3456) << u"12.35"_s << u"12.35"_s;
        // Numbers sent as text are parsed and formatted like real ones; text that is no number
        // falls back to 0, as the last row shows.
        QTest::newRow("numeric text") << QJsonValue(u"12.3456"_s) << u"12.35"_s << u"12.35"_s;
        QTest::newRow("1 exactly") << QJsonValue(1) << u"1.00"_s << u"1.00"_s;
        // Sits close to the limit where decimals disappear: it rounds to 999.99 and must keep
        // them.
        QTest::newRow("just below 1000") << QJsonValue(999.994) << u"999.99"_s << u"999.99"_s;
        QTest::newRow("small") << QJsonValue(0.012345) << u"0.0123"_s << u"0.0123"_s;
        QTest::newRow("negative") << QJsonValue(-0.25) << u"-0.250"_s << u"-0.25"_s;
        QTest::newRow("zero") << QJsonValue(0) << u"0"_s << u"0"_s;
        QTest::newRow("missing") << QJsonValue() << u"0"_s << u"0"_s;
        QTest::newRow("not a number") << QJsonValue(u"high"_s) << u"0"_s << u"0"_s;
    }
    void readingNumbers()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, hover);
        QFETCH(QString, tooltip);
        // The function itself returns the hover form. The tooltip form can be reached here through
        // the finished text alone, which is why it is cut out of a line below.
        QCOMPARE(formatReadingNumber(value), hover);
        // Both forms end up in the descriptions' confidence line.
        const QJsonObject r{{u"confidence_score"_s, value}};
        // The second hover line must end with the confidence value, so moving that value inside
        // the line breaks this check.
        QVERIFY2(linesOf(readingTooltip(r)).at(1).endsWith(u": "_s + hover), qPrintable(readingTooltip(r)));
        // Takes what follows the last ": " of the third tooltip line, so a colon inside the label
        // would do no harm.
        QCOMPARE(linesOf(tileTooltipText(r)).at(2).section(u": "_s, -1), tooltip);
    }

    // The hover column picks the description: true for readingTooltip, false for tileTooltipText.
    // The present column says whether some line must contain the text or none may.
    void descriptionLines_data()
    {
        QTest::addColumn<QJsonObject>("reading");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("present");
        QTest::newRow("vwap flag true") << json(R"({"vwap_above":true})") << true << u": ✓"_s << true;
        // The text "true" is not a JSON true, so no tick may appear. The next row shows the tile
        // tooltip giving a minus sign for the same input.
        QTest::newRow("vwap as text") << json(R"({"vwap_above":"true"})") << true << u": ✓"_s << false;
        QTest::newRow("vwap as text gives minus") << json(R"({"vwap_above":"true"})") << false << u": −"_s << true;
        // Being carried forward is not enough for an observation time; the reading must also have
        // observed_at. The two rows after this one check the pair together and observed_at alone.
        QTest::newRow("carried forward without observed_at")
            << json(R"({"carried_forward":true})") << true << u"01-01 00:05"_s << false;
        QTest::newRow("carried forward with observed_at")
            << json(R"({"carried_forward":true,"observed_at":"2026-01-01 00:05:00"})") << true << u": 01-01 00:05"_s
            << true;
        QTest::newRow("observed_at without carrying")
            << json(R"({"observed_at":"2026-01-01 00:05:00"})") << false << u": 01-01 00:05"_s << false;
        QTest::newRow("breakout time in hover")
            << json(R"({"breakout_status":"WATCH","breakout_observed_at":"2026-01-01 00:10:00"})") << true
            << u": 01-01 00:10"_s << true;
        QTest::newRow("breakout time never in tooltip")
            << json(R"({"breakout_status":"WATCH","breakout_observed_at":"2026-01-01 00:10:00"})") << false
            << u": 01-01 00:10"_s << false;
        // An empty list must drop the whole line rather than leave a label with nothing after it.
        QTest::newRow("empty aligned list")
            << json(R"({"breakout_status":"WATCH","breakout_aligned_timeframes":[]})") << true
            << u"Aligned timeframes"_s << false;
        QTest::newRow("aligned list") << json(R"({"breakout_status":"WATCH","breakout_aligned_timeframes":["1h","4h"]})")
                                      << false << u"Aligned timeframes: 1h, 4h"_s << true;
        QTest::newRow("volume ratio") << json(R"({"breakout_status":"CONFIRMED","breakout_volume_ratio":1.5})")
                                      << false << u"Volume expansion: 1.50x"_s << true;
        // The support level is withheld along with the other details when the status is unknown.
        QTest::newRow("unknown status: no details") << json(R"({"breakout_status":"X","support_level":5})") << true
                                                    << u"Support"_s << false;
        QTest::newRow("missing direction reads neutral") << QJsonObject() << true << u": Neutral"_s << true;
    }
    void descriptionLines()
    {
        QFETCH(QJsonObject, reading);
        QFETCH(bool, hover);
        QFETCH(QString, line);
        QFETCH(bool, present);
        const QString text = hover ? readingTooltip(reading) : tileTooltipText(reading);
        const QStringList lines = linesOf(text);
        // Looks for a part of a line, not a full match, so rows can leave out the label before the
        // colon. With present false, one hit anywhere in the text fails the row.
        const bool found = std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(line); });
        QVERIFY2(found == present, qPrintable(text));
    }

    // Checks how the description is laid out: which values share a line, how the time is cut and
    // how the two forms differ in line count.
    void descriptionShape()
    {
        const QJsonObject r = json(R"({"timeframe":"1h","timestamp":"2026-03-07T14:05:00","trend":"bearish",
            "confidence_score":71.25,"price":1234.567,"rsi_value":44.4,"atr":12.3456})");
        const QStringList hover = linesOf(readingTooltip(r));
        // The time loses its year and seconds but keeps the T of the input, with two spaces after
        // the timeframe.
        QCOMPARE(hover.at(0), u"1h  03-07T14:05"_s);
        // One bullet means two values on this line, and two bullets mean three on the next.
        // Splitting them turns 2 lines into 2 + 3 = 5, which is where the 3 extra tooltip lines
        // come from.
        QCOMPARE(hover.at(1).count(u"  •  "_s), 1);
        QCOMPARE(hover.at(2).count(u"  •  "_s), 2);
        QVERIFY(hover.at(2).contains(u"1235"_s));
        // The tooltip splits the two joined lines into five.
        QCOMPARE(linesOf(tileTooltipText(r)).size(), hover.size() + 3);
    }

    // Trend names are matched without regard to case, and a name that is neither bullish nor
    // bearish gets the same grey as a signed value of zero.
    void colours()
    {
        QCOMPARE(trendColor(u"bullish"_s), markerRisingColor());
        QCOMPARE(trendColor(u"BEARISH"_s), markerFallingColor());
        QCOMPARE(trendColor(u"SIDEWAYS"_s), QColor(0x9E, 0x9E, 0x9E));
        QCOMPARE(signedValueColor(0), QColor(0x9E, 0x9E, 0x9E));
        QCOMPARE(signedValueColor(-1), markerFallingColor());
        // The watch status decides the colour before the direction does: SHORT is given here, yet
        // the marker is not the falling colour. For BREAKOUT, below, the direction does decide.
        QCOMPARE(breakoutMarkerColor(json(R"({"breakout_status":"watch","breakout_direction":"SHORT"})")),
                 QColor(0xFF, 0xC1, 0x07));
        QCOMPARE(breakoutMarkerColor(json(R"({"breakout_status":"FAILED"})")), QColor(0xFF, 0x98, 0x00));
        QCOMPARE(breakoutMarkerColor(json(R"({"breakout_status":"BREAKOUT","breakout_direction":"short"})")),
                 markerFallingColor());
    }

    // One value is tried in two roles. As a stored preference a window outside 1, 4, 12 and 24
    // falls back to 4; as a server answer it is ignored, so the window in use can stay.
    void windows_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("answered"); // 0: ignored
        for (const int hours : {1, 4, 12, 24})
            QTest::addRow("%d", hours) << QJsonValue(hours) << hours << hours;
        QTest::newRow("6") << QJsonValue(6) << 4 << 0;
        QTest::newRow("168") << QJsonValue(168) << 4 << 0;
        QTest::newRow("2") << QJsonValue(2) << 4 << 0;
        // A fraction must be refused as an answer, not rounded to the permitted 12.
        QTest::newRow("12.5") << QJsonValue(12.5) << 4 << 0;
        QTest::newRow("text 12") << QJsonValue(u"12"_s) << 4 << 0;
    }
    void windows()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, answered);
        // Text has no stored counterpart, so it becomes nullopt. The cast cuts off a fraction,
        // turning 12.5 into 12.
        const std::optional<qint64> saved = value.isDouble() ? std::optional(qint64(value.toDouble())) : std::nullopt;
        // Fractions skip the stored check because the cast above would have made 12.5 a valid 12.
        // Their value in the stored column is therefore not compared.
        if (value.isDouble() && value.toDouble() == std::trunc(value.toDouble()))
            QTEST(storedWindowHours(saved), "stored");
        // A refused answer is an empty optional; 0 can stand for it because no permitted window is
        // 0.
        QCOMPARE(answerWindowHours(value).value_or(0), answered);
        QCOMPARE(storedWindowHours(std::nullopt), 4);
    }

    // Listed timeframes have a fixed position, with 5m at 0 and 1d at 9. Unlisted and empty names
    // share index 10 and so sort after the listed ones.
    void timeframeOrder_data()
    {
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<int>("index");
        QTest::newRow("5m") << u"5m"_s << 0;
        QTest::newRow("2h") << u"2h"_s << 4;
        QTest::newRow("1d") << u"1d"_s << 9;
        QTest::newRow("3h") << u"3h"_s << 10;
        QTest::newRow("empty") << QString() << 10;
    }
    void timeframeOrder()
    {
        QFETCH(QString, timeframe);
        QTEST(timeframeOrderIndex(timeframe), "index");
    }

    // The smallest numeric timestamp_ms of the shown rows marks where the next older page ends.
    // Without a numeric time there is none, which the -1 column value stands for.
    void beforeTime_data()
    {
        QTest::addColumn<QJsonObject>("analysis");
        QTest::addColumn<qint64>("before"); // -1: none
        QTest::newRow("smallest") << json(R"({"data":[{"timestamp_ms":300},{"timestamp_ms":100},{"timestamp_ms":200}]})")
                                  << qint64(100);
        // 1700.9 is smaller than 1800 and is cut to 1700, not rounded to 1701.
        QTest::newRow("fraction truncated") << json(R"({"data":[{"timestamp_ms":1700.9},{"timestamp_ms":1800}]})")
                                            << qint64(1700);
        QTest::newRow("texts are no numbers") << json(R"({"data":[{"timestamp_ms":"100"},{"timestamp":"x"}]})")
                                              << qint64(-1);
        QTest::newRow("non-map rows skipped") << json(R"({"data":[5,{"timestamp_ms":7}]})") << qint64(7);
        QTest::newRow("no data") << QJsonObject() << qint64(-1);
    }
    void beforeTime()
    {
        QFETCH(QJsonObject, analysis);
        QTEST(olderPageBeforeTime(analysis).value_or(-1), "before");
    }

    // Rows are the same when time and timeframe agree. The extra member v tells which side a
    // surviving row came from, so the expected texts show both order and winner.
    void merge_data()
    {
        QTest::addColumn<QJsonArray>("older");
        QTest::addColumn<QJsonArray>("current");
        QTest::addColumn<QStringList>("order"); // "ms timeframe version"
        const auto row = [](QJsonValue ms, const QString &tf, const QString &version) {
            return QJsonObject{{u"timestamp_ms"_s, ms}, {u"timeframe"_s, tf}, {u"v"_s, version}};
        };
        QTest::newRow("older rows go first")
            << QJsonArray{row(100, u"5m"_s, u"old"_s)} << QJsonArray{row(200, u"5m"_s, u"cur"_s)}
            << QStringList{u"100 5m old"_s, u"200 5m cur"_s};
        // Both sides hold the 1h row at 200. The current one survives, and the older page's own
        // rows are put in time order although they arrive newest first.
        QTest::newRow("the shown version wins")
            << QJsonArray{row(200, u"1h"_s, u"old"_s), row(100, u"1h"_s, u"old"_s)}
            << QJsonArray{row(200, u"1h"_s, u"cur"_s)} << QStringList{u"100 1h old"_s, u"200 1h cur"_s};
        // At one time the timeframe index decides: 5m is 0, 1d is 9 and the unlisted 3h is 10, so
        // 3h ends up last although it is shorter than 1d.
        QTest::newRow("timeframe order within a time")
            << QJsonArray{row(100, u"1d"_s, u"old"_s), row(100, u"3h"_s, u"old"_s), row(100, u"5m"_s, u"old"_s)}
            << QJsonArray() << QStringList{u"100 5m old"_s, u"100 1d old"_s, u"100 3h old"_s};
        // The expected text still reads 100.7, so merging must leave the row's own time unrounded.
        QTest::newRow("fraction sorts truncated")
            << QJsonArray{row(100.7, u"15m"_s, u"old"_s)} << QJsonArray{row(100, u"5m"_s, u"cur"_s)}
            << QStringList{u"100 5m cur"_s, u"100.7 15m old"_s};
        // A row without a time is kept and placed before 100; the question mark is how the check
        // prints the missing number.
        QTest::newRow("missing time sorts first")
            << QJsonArray{QJsonObject{{u"timeframe"_s, u"5m"_s}, {u"v"_s, u"old"_s}}}
            << QJsonArray{row(100, u"5m"_s, u"cur"_s)} << QStringList{u"? 5m old"_s, u"100 5m cur"_s};
    }
    void merge()
    {
        QFETCH(QJsonArray, older);
        QFETCH(QJsonArray, current);
        QStringList order;
        for (const QJsonValue &v : mergeOlderRows(older, current)) {
            const QJsonObject r = v.toObject();
            const QJsonValue ms = r.value(u"timestamp_ms"_s);
            // Default number formatting has six significant digits, so the table uses small times.
            // A real millisecond time would come out in exponent form.
            order.append((ms.isDouble() ? QString::number(ms.toDouble()) : u"?"_s) + u' '
                         + r.value(u"timeframe"_s).toString() + u' ' + r.value(u"v"_s).toString());
        }
        QTEST(order, "order");
    }

    // Blanking removes what belongs to a coin, with arrays and maps emptied, single values set to
    // null and paging turned off. The window setting is not coin data and has to survive.
    void blankAnswer()
    {
        const QJsonObject blank = withoutSymbolData(
            json(R"({"symbol":"ETHUSDT","data":[{}],"latest":{},"latest_by_timeframe":{"5m":{}},
                     "last_updated":"x","has_more_history":true,"window_hours":4})"));
        QCOMPARE(blank.value(u"data"_s).toArray().size(), 0);
        QVERIFY(blank.value(u"latest"_s).isNull());
        QVERIFY(blank.value(u"last_updated"_s).isNull());
        QCOMPARE(blank.value(u"latest_by_timeframe"_s).toObject().size(), 0);
        QCOMPARE(blank.value(u"has_more_history"_s), QJsonValue(false));
        QCOMPARE(blank.value(u"window_hours"_s), QJsonValue(4));
    }

    // The results fit the available height less 58. Compact needs at least 360 left: 418 - 58 =
    // 360 is used, while 417 leaves 359 and falls back to 590. Wide gives 800 - 58 = 742, and 500
    // when the height is unknown or as small as 400.
    void cardHeight_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("available"); // negative: none
        QTest::addColumn<double>("height");
        QTest::newRow("compact 300") << true << 300.0 << 590.0;
        QTest::newRow("compact just below") << true << 417.0 << 590.0;
        QTest::newRow("compact at 360") << true << 418.0 << 360.0;
        QTest::newRow("wide none") << false << -1.0 << 500.0;
        QTest::newRow("wide 800") << false << 800.0 << 742.0;
        QTest::newRow("wide small") << false << 400.0 << 500.0;
    }
    void cardHeight()
    {
        QFETCH(bool, compact);
        QFETCH(double, available);
        // The table cannot hold an optional, so a negative height is turned into "no height known"
        // here.
        QTEST(insightsCardHeight(compact, available < 0 ? std::nullopt : std::optional(available)), "height");
    }

    // Lower-case trends count as well. Seven entries add up to six, so the empty 2h map and the
    // bare number under 8h cannot both be counted as neutral.
    void trendCounts()
    {
        const TrendCounts counts = latestTrendCounts(json(R"({"5m":{"trend":"BULLISH"},"15m":{"trend":"BULLISH"},
            "1h":{"trend":"BULLISH"},"4h":{"trend":"bearish"},"1d":{"trend":"NEUTRAL"},"2h":{},"8h":5})"));
        QCOMPARE(counts.bullish, 3);
        QCOMPARE(counts.bearish, 1);
        QCOMPARE(counts.neutral, 2);
    }

    // The answer's list keeps its order, with repeats, empty texts and non-texts dropped. The
    // chosen coin is appended when the list lacks it, so the picker can show the current choice.
    void coinOptions_data()
    {
        QTest::addColumn<QJsonValue>("available");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("no list: the coin") << QJsonValue() << u"BTCUSDT"_s << QStringList{u"BTCUSDT"_s};
        QTest::newRow("no list, no coin") << QJsonValue() << QString() << QStringList();
        QTest::newRow("repeats and blanks dropped")
            << QJsonValue(QJsonArray{u"ETHUSDT"_s, u""_s, u"ETHUSDT"_s, 5, u"BTCUSDT"_s}) << u"BTCUSDT"_s
            << QStringList{u"ETHUSDT"_s, u"BTCUSDT"_s};
        QTest::newRow("coin added last") << QJsonValue(QJsonArray{u"ETHUSDT"_s}) << u"SOLUSDT"_s
                                         << QStringList{u"ETHUSDT"_s, u"SOLUSDT"_s};
    }
    void coinOptions()
    {
        QFETCH(QJsonValue, available);
        QFETCH(QString, symbol);
        QTEST(insightsCoinOptions(available, symbol), "options");
    }

    // Positions are for a 400 by 300 area and a margin of 8. The card is centred on the anchor and
    // sits above it: 200 - 50 = 150 across and 200 - 60 - 8 = 132 down.
    void hoverCard_data()
    {
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<QSizeF>("card");
        QTest::addColumn<QPointF>("position");
        // Above would give 20 - 60 - 8 = -48, outside the area, so the card goes below at 20 + 8 =
        // 28.
        QTest::newRow("near the top: below") << QPointF(200, 20) << QSizeF(100, 60) << QPointF(150, 28);
        QTest::newRow("lower down: above") << QPointF(200, 200) << QSizeF(100, 60) << QPointF(150, 132);
        // Centring gives 345, but the card must end 8 before the edge: 400 - 100 - 8 = 292.
        QTest::newRow("right edge: 8 inside") << QPointF(395, 200) << QSizeF(100, 60) << QPointF(292, 132);
        QTest::newRow("left edge: 8 inside") << QPointF(3, 200) << QSizeF(100, 60) << QPointF(8, 132);
        // A card that cannot fit starts at the margin, 8, and runs over the far edge. The next row
        // shows the same for height.
        QTest::newRow("wider than the area") << QPointF(200, 200) << QSizeF(500, 60) << QPointF(8, 132);
        QTest::newRow("taller than the area") << QPointF(200, 100) << QSizeF(100, 400) << QPointF(150, 8);
    }
    void hoverCard()
    {
        QFETCH(QPointF, anchor);
        QFETCH(QSizeF, card);
        const HoverCardLayout layout{anchor, 8};
        QTEST(layout.position(QSizeF(400, 300), card), "position");
        // The same anchor leaves the card where it is, whatever the margin.
        QVERIFY(!(HoverCardLayout{anchor, 12}.movesFrom(layout)));
        // One pixel of anchor movement is enough to require a new layout, while a changed margin
        // alone is not.
        QVERIFY((HoverCardLayout{anchor + QPointF(1, 0), 8}.movesFrom(layout)));
    }

    // The kinds are 0 for 5m and 15m, 1 for 1h and 2 for 4h and above. A kind without lanes has no
    // group at all, and unlisted timeframes join the end of kind 2.
    void laneGroups_data()
    {
        QTest::addColumn<QStringList>("timeframes");
        QTest::addColumn<QStringList>("groups"); // "kind:lanes"
        QTest::newRow("one of each") << QStringList{u"1d"_s, u"5m"_s, u"1h"_s}
                                     << QStringList{u"0:5m"_s, u"1:1h"_s, u"2:1d"_s};
        QTest::newRow("4h alone") << QStringList{u"4h"_s} << QStringList{u"2:4h"_s};
        QTest::newRow("unlisted last among higher") << QStringList{u"3h"_s, u"1d"_s, u"15m"_s, u"5m"_s}
                                                    << QStringList{u"0:5m,15m"_s, u"2:1d,3h"_s};
    }
    void laneGroups()
    {
        QFETCH(QStringList, timeframes);
        QList<QJsonObject> readings;
        for (const QString &tf : timeframes)
            readings.append(reading(tf, time(0)));
        readings.append(QJsonObject{{u"timestamp"_s, time(5)}}); // no timeframe: no lane, but on the axis
        const TrendLanesModel model = buildTrendLanes(readings);
        QStringList groups;
        for (const LaneGroup &group : model.groups) {
            QStringList lanes;
            // A group stores indexes into model.lanes, not the lanes themselves, so it is of use
            // only together with its model.
            for (const int lane : group.lanes)
                lanes.append(model.lanes[std::size_t(lane)].timeframe);
            groups.append(QString::number(int(group.kind)) + u':' + lanes.join(u','));
        }
        QTEST(groups, "groups");
        // The readings with a timeframe all share minute 0, so they add one axis entry; the
        // reading without a timeframe adds minute 5.
        QCOMPARE(model.axis.size(), 2);
    }

    void laneSegments()
    {
        applyTheme(ThemeMode::Dark);
        // The minutes 0, 30 and 60 become axis indexes 0, 1 and 2. The 1h lane has points at 0 and
        // 2, with a gap at the index that belongs to the 5m lane.
        const QList<QJsonObject> readings{reading(u"1h"_s, time(0), u"BULLISH"_s, 80),
                                          reading(u"1h"_s, time(60), u"BEARISH"_s, 60),
                                          reading(u"5m"_s, time(30), u"BULLISH"_s, 150)};
        const TrendLanesModel model = buildTrendLanes(readings);
        QCOMPARE(model.axis.size(), 3);
        // Lanes are sorted by timeframe, not by input order, so 5m is lane 0 and 1h is lane 1.
        const LaneModel &lane = model.lanes[1];
        QCOMPARE(lane.timeframe, u"1h"_s);
        // A lane value is the confidence, made negative for a bearish trend.
        QCOMPARE(lane.ys, (std::vector<double>{80, -60}));
        QCOMPARE(model.lanes[0].ys, std::vector<double>{100}); // clamped
        const LaneSeries series = laneSeriesOf(lane, readings, int(model.axis.size()), appliedTheme());
        // x 0 and 2 in two steps each: steps 0..4; the falling line holds the whole segment.
        QCOMPARE(series.count, 5);
        // The values run straight from 80 to -60 over four steps, so step 2 holds the midpoint,
        // (80 - 60) / 2 = 10.
        QCOMPARE(series.falling->at(0), 80.0);
        QCOMPARE(series.falling->at(2), 10.0);
        QCOMPARE(series.falling->at(4), -60.0);
        // NaN breaks a line. The other two lines must have it here, or the segment would be drawn
        // more than once.
        QVERIFY(std::isnan(series.rising->at(2)));
        QVERIFY(std::isnan(series.base->at(2)));
        QCOMPARE(series.dots.size(), std::size_t(2));
        QCOMPARE(series.dots[1].mark.colour, markerFallingColor());
    }

    void laneSignSwitchesBreakTheLines()
    {
        applyTheme(ThemeMode::Dark);
        QList<QJsonObject> readings;
        const double ys[] = {50, 60, -40, 30};
        for (int i = 0; i < 4; ++i)
            readings.append(reading(u"5m"_s, time(5 * i), ys[i] < 0 ? u"BEARISH"_s : u"BULLISH"_s, std::abs(ys[i])));
        // Four readings give steps 0 to 6, with reading i at step 2i. The odd steps lie between
        // readings and show which line owns a segment: step 3 lies between 60 and -40, step 5
        // between -40 and 30.
        const TrendLanesModel model = buildTrendLanes(readings);
        const LaneSeries series = laneSeriesOf(model.lanes[0], readings, int(model.axis.size()), appliedTheme());
        // Rising: 0..2 and 4..6 but not the odd step between them, which is falling's.
        QVERIFY(!std::isnan(series.rising->at(2)));
        QVERIFY(std::isnan(series.rising->at(3)));
        QVERIFY(!std::isnan(series.falling->at(3)));
        QVERIFY(!std::isnan(series.rising->at(5)));
    }

    void carriedBreakoutMarkedOnce()
    {
        applyTheme(ThemeMode::Light);
        QList<QJsonObject> readings;
        // Three readings repeat one breakout observed at minute 0, the last two flagged as carried
        // forward. The first is marked and the two copies are not.
        for (int i = 0; i < 3; ++i) {
            QJsonObject r = reading(u"4h"_s, time(5 * i));
            r.insert(u"breakout_status"_s, u"BREAKOUT"_s);
            r.insert(u"observed_at"_s, time(0));
            r.insert(u"carried_forward"_s, i > 0);
            readings.append(r);
        }
        QJsonObject fresh = reading(u"4h"_s, time(15));
        fresh.insert(u"breakout_status"_s, u"CONFIRMED"_s);
        readings.append(fresh); // its own observation: marked again
        const TrendLanesModel model = buildTrendLanes(readings);
        const LaneSeries series = laneSeriesOf(model.lanes[0], readings, int(model.axis.size()), appliedTheme());
        // One marker for the first sighting and one for the fresh confirmation, out of four
        // readings with a breakout status.
        QCOMPARE(series.breakoutMarkers, 2);
        // Index 1 is a carried reading; it still has a dot, just no breakout marker of its own.
        QCOMPARE(series.dots[1].mark.size, 4.6);
    }

    void longShuffledAnswerReadsEveryReadingOnce()
    {
        // Long enough to be read in several runs; shuffled so neighbours rarely share a time.
        const QStringList frames{u"5m"_s, u"15m"_s, u"1h"_s};
        // Must stay below 1440, the limit of time(), or timestamps would leave the day. Three
        // timeframes make 4200 readings.
        constexpr int kTimes = 1400;
        QList<QJsonObject> readings;
        for (int i = 0; i < kTimes; ++i) {
            for (int f = 0; f < frames.size(); ++f)
                readings.append(reading(frames[f], time(i), f == 1 ? u"BEARISH"_s : u"BULLISH"_s, (i + f) % 100));
        }
        // A fixed seed repeats the same order on each run with a given standard library.
        std::mt19937 shuffle(7);
        std::shuffle(readings.begin(), readings.end(), shuffle);
        // Added after the shuffle so that it is certainly the last copy. It replaces the 5m value
        // at minute 7, which the loop had set to (7 + 0) % 100 = 7.
        readings.append(reading(u"5m"_s, time(7), u"BULLISH"_s, 99)); // a later copy wins
        const TrendLanesModel model = buildTrendLanes(readings);
        QCOMPARE(model.axis.size(), kTimes);
        QCOMPARE(model.axis.first(), time(0));
        QCOMPARE(model.axis.last(), time(kTimes - 1));
        QCOMPARE(model.lanes.size(), std::size_t(3));
        for (std::size_t l = 0; l < model.lanes.size(); ++l) {
            const LaneModel &lane = model.lanes[l];
            QCOMPARE(lane.timeframe, frames[qsizetype(l)]);
            // The repeated reading must replace a point, not add one, so the lane still has one
            // point per time.
            QCOMPARE(lane.xs.size(), std::size_t(kTimes));
            for (int i = 0; i < kTimes; ++i) {
                // Lane order matches the order of frames, so l stands in for f in the confidence
                // formula. Lane 1 is the bearish 15m and is negative.
                const double expected = i == 7 && l == 0 ? 99 : (l == 1 ? -1 : 1) * double((i + int(l)) % 100);
                QCOMPARE(lane.xs[std::size_t(i)], i);
                QCOMPARE(lane.ys[std::size_t(i)], expected);
                // Follows a point back to its source: the stored index must lead to a reading with
                // the same timestamp as the axis entry, whatever the shuffled order.
                QCOMPARE(model.axis[lane.xs[std::size_t(i)]],
                         readings[lane.readings[std::size_t(i)]].value(u"timestamp"_s).toString());
            }
        }
    }

    // With one time the last index is 0, which would make the axis span zero; xMax gives 1
    // instead. No readings give an empty axis.
    void oneIndexSpansToOne()
    {
        const TrendLanesModel model = buildTrendLanes({reading(u"5m"_s, time(0))});
        QCOMPARE(model.axis.size(), 1);
        QCOMPARE(model.xMax(), 1.0);
        QCOMPARE(buildTrendLanes({}).axis.size(), 0);
    }

    // Labels start at column 0 and repeat at a fixed step. The last column gets one too if it lies
    // at least 4 past the previous label: with 29 columns 28 - 24 = 4 is enough, with 28 columns
    // 27 - 24 = 3 is not.
    void tileLabels_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("labelled");
        QTest::newRow("12") << 12 << QList<int>{0, 4, 8};
        QTest::newRow("30") << 30 << QList<int>{0, 6, 12, 18, 24, 29};
        QTest::newRow("3") << 3 << QList<int>{0};
        QTest::newRow("last 3 past a label") << 28 << QList<int>{0, 6, 12, 18, 24};
        QTest::newRow("last 4 past a label") << 29 << QList<int>{0, 6, 12, 18, 24, 28};
    }
    void tileLabels()
    {
        QFETCH(int, columns);
        QList<int> labelled;
        for (int c = 0; c < columns; ++c) {
            if (tileColumnHasLabel(c, columns))
                labelled.append(c);
        }
        QTEST(labelled, "labelled");
    }

    // Opacity grows with confidence as 0.3 + 0.7 * confidence / 100, so 50 gives 0.65 and 100
    // gives 1. An unreadable confidence counts as 0 and keeps the tile faintly visible at 0.3.
    void tileShades_data()
    {
        QTest::addColumn<QJsonObject>("reading");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("alpha");
        QTest::newRow("50 bullish") << reading(u"5m"_s, time(0), u"BULLISH"_s, 50) << markerRisingColor() << 0.65;
        QTest::newRow("100 bearish") << reading(u"5m"_s, time(0), u"bearish"_s, 100) << markerFallingColor() << 1.0;
        QTest::newRow("no confidence") << json(R"({"trend":"BULLISH","confidence_score":"x"})") << markerRisingColor()
                                       << 0.3;
        QTest::newRow("neutral grey") << reading(u"5m"_s, time(0), u"FLAT"_s, 0) << QColor(0x9E, 0x9E, 0x9E) << 0.3;
    }
    void tileShades()
    {
        QFETCH(QJsonObject, reading);
        QFETCH(QColor, colour);
        QFETCH(double, alpha);
        const QColor fill = tileFill(reading);
        // rgb() leaves the alpha out, so the hue can be compared exactly and the opacity apart,
        // with a tolerance for its rounding.
        QCOMPARE(fill.rgb(), colour.rgb());
        QVERIFY(std::abs(fill.alphaF() - alpha) < 0.01);
        // The border has the same opacity for these readings, whatever their confidence.
        QVERIFY(std::abs(tileBorder(reading).alphaF() - 0.65) < 0.01);
    }

    void tileGrid()
    {
        // Covers a repeated cell, input out of time order, an unlisted timeframe and a reading
        // without a timestamp.
        const QList<QJsonObject> readings{reading(u"1h"_s, time(5)), reading(u"3h"_s, time(0)),
                                          reading(u"1h"_s, time(5), u"BEARISH"_s), reading(u"5m"_s, time(10)),
                                          QJsonObject{{u"timeframe"_s, u"5m"_s}}};
        const TileGridModel grid = buildTileGrid(readings);
        // The unlisted 3h comes first here, unlike in the trend lanes, where it goes last.
        QCOMPARE(grid.lanes, (QStringList{u"3h"_s, u"5m"_s, u"1h"_s}));
        // Minutes 0, 5 and 10; the reading without a timestamp adds no column.
        QCOMPARE(grid.columns.size(), 3);
        // The arguments are lane and column, and the result is an index into readings. Readings 0
        // and 2 both hit 1h at minute 5, and an empty cell gives -1.
        QCOMPARE(grid.readingAt(2, 1), 2); // the later of the repeat
        QCOMPARE(grid.readingAt(0, 1), -1);
    }
};

QTEST_MAIN(ScannerInsightsRulesTest)
#include "test_scanner_insights_rules.moc"
