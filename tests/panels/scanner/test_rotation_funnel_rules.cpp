/*
 * Checks the rules behind a coin-by-time map and a five-stage funnel by building models from small
 * JSON inputs and comparing what comes out, with no panel or server involved. The tests mostly
 * come in pairs: a slot ending in _data fills a table, and Qt Test runs the slot of the matching
 * name once per row, fetching columns by their names. Map tests go through RotationMapModel::build
 * before asking for cell values, so parsing and clamping are covered too. Language and rising
 * colour are settings shared between tests: init resets the language, and tests that change the
 * colour put green back as their last step.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/funnel/opportunity_funnel_model.h"
#include "panels/scanner/intelligence/rotation/rotation_map_model.h"
#include "panels/scanner/intelligence/scanner_leaders.h"
#include "panels/scanner/painters/marker_colors.h"
#include "rising_color_rows.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// QFETCH passes values through QVariant, so the enum has to be a known metatype before it can be a
// table column. The macro must stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(vantorel::AppLanguage)

namespace {
// Text that does not parse, or whose top level is not an object, yields an empty object rather
// than an error. A typo in a literal therefore turns its row into the case of missing members.
QJsonObject objectOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Yields an empty array when the text does not parse or its top level is not an array.
QJsonArray arrayOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

// The number is padded to two digits, so a count of 30 gives C00USDT to C29USDT. The row filtering
// on C07USDT relies on this spelling.
QList<QJsonObject> leadersOf(int count)
{
    QList<QJsonObject> leaders;
    for (int i = 0; i < count; ++i)
        leaders.append(QJsonObject{{u"symbol"_s, u"C%1USDT"_s.arg(i, 2, 10, QChar(u'0'))}, {u"confidence"_s, 50}});
    return leaders;
}

// Confidence and event count are taken as raw JSON values, so a test can pass texts or null where
// a number is expected. The defaults make a valid reading for tests that care just about symbol
// and time.
QJsonObject reading(const QString &symbol, const QString &timestamp, const QJsonValue &confidence = 50,
                    const QJsonValue &events = 0, const QString &direction = u"BULLISH"_s)
{
    return {{u"symbol"_s, symbol}, {u"timestamp"_s, timestamp}, {u"confidence"_s, confidence},
            {u"event_count"_s, events}, {u"direction"_s, direction}};
}
} // namespace

// The Rotation Map's and the Opportunity Funnel's rules: rows, columns, cells, labels and
// tooltips of the map; the funnel's counts, chips, columns and heights.
class RotationFunnelRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::startWithTestPreferences(); }
    void cleanupTestCase() { test::dropTestPreferences(); }
    // Qt Test calls this before each data row, so the Chinese row of stageTexts cannot leak into
    // tests that compare English texts such as the tooltip.
    void init() { AppLocalizations::setCurrent(AppLanguage::English); }

    // The expected lists fit a stride of the column count divided by 6 in whole numbers, but at
    // least 1: 13 / 6 gives 2 and so seven labels, 288 / 6 gives 48 and six labels, and 5 / 6
    // gives 0, raised to 1, so that all five columns are labelled.
    void labelledColumns_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("labelled");
        QTest::newRow("13 columns: every second") << 13 << QList<int>{0, 2, 4, 6, 8, 10, 12};
        QTest::newRow("5 columns: all") << 5 << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("12 columns") << 12 << QList<int>{0, 2, 4, 6, 8, 10};
        QTest::newRow("288 columns") << 288 << QList<int>{0, 48, 96, 144, 192, 240};
        QTest::newRow("1 column") << 1 << QList<int>{0};
    }
    void labelledColumns()
    {
        QFETCH(int, columns);
        QFETCH(QList<int>, labelled);
        // The stride has to be at least 1, or the loop below would not end. The rows with 5
        // columns and 1 column cover that lower bound.
        const int stride = rotationLabelStride(columns);
        QList<int> got;
        for (int column = 0; column < columns; column += stride)
            got.append(column);
        QCOMPARE(got, labelled);
    }

    // From 16 characters on, the label is the five characters starting at index 11; anything
    // shorter is shown whole. The offset row shows that no time zone conversion takes place: 14:05
    // at +08:00 stays 14:05.
    void headerLabels_data()
    {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("label");
        QTest::newRow("ISO date-time") << u"2025-01-31T14:05:00"_s << u"14:05"_s;
        QTest::newRow("16 characters") << u"2025-01-31T14:05"_s << u"14:05"_s;
        QTest::newRow("with offset") << u"2025-01-31T14:05:00+08:00"_s << u"14:05"_s;
        QTest::newRow("15 characters whole") << u"2025-01-31 14:0"_s << u"2025-01-31 14:0"_s;
        QTest::newRow("short text whole") << u"14:05"_s << u"14:05"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void headerLabels()
    {
        QFETCH(QString, timestamp);
        QFETCH(QString, label);
        QCOMPARE(rotationHeaderLabel(timestamp), label);
    }

    // The opacity is the confidence, held to 0 to 100, divided by 140, plus 0.2. So 0 gives 0.2,
    // 70 gives 0.5 + 0.2 = 0.7, and 140 is cut to 100 and gives about 0.914. The border appears
    // when the event count is above zero.
    void cells_data()
    {
        QTest::addColumn<QJsonValue>("confidence");
        QTest::addColumn<QJsonValue>("events");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("border");
        QTest::addColumn<QString>("colorOf"); // the direction whose colour fills the cell
        QTest::newRow("0 confidence, no events") << QJsonValue(0) << QJsonValue(0) << u"BULLISH"_s << 0.2 << false
                                                 << u"BULLISH"_s;
        QTest::newRow("70 confidence, one event") << QJsonValue(70) << QJsonValue(1) << u"BEARISH"_s << 0.7 << true
                                                  << u"BEARISH"_s;
        QTest::newRow("140 reads as 100") << QJsonValue(140) << QJsonValue(2) << u"bullish"_s << 100 / 140.0 + 0.2
                                          << true << u"BULLISH"_s;
        // Numbers sent as texts count as numbers: "70" fills like 70 and "3" events draw the
        // border. A direction that is neither bullish nor bearish takes the neutral colour, while
        // the row above shows that letter case does not matter.
        QTest::newRow("numeric texts") << QJsonValue(u"70"_s) << QJsonValue(u"3"_s) << u"SIDEWAYS"_s << 0.7 << true
                                       << u"NEUTRAL"_s;
        // A confidence of -5 is raised to 0, leaving the base opacity of 0.2, and an event count
        // that is no number reads as 0, so no border is drawn.
        QTest::newRow("negative, a text count") << QJsonValue(-5) << QJsonValue(u"x"_s) << QString() << 0.2 << false
                                                << u"NEUTRAL"_s;
        QTest::newRow("no number") << QJsonValue(u"high"_s) << QJsonValue() << u"NEUTRAL"_s << 0.2 << false
                                   << u"NEUTRAL"_s;
    }
    void cells()
    {
        QFETCH(QJsonValue, confidence);
        QFETCH(QJsonValue, events);
        QFETCH(QString, direction);
        QFETCH(double, opacity);
        QFETCH(bool, border);
        QFETCH(QString, colorOf);
        const QJsonArray rotation{reading(u"BTCUSDT"_s, u"2025-01-31T14:05:00"_s, confidence, events, direction)};
        // One leader and one reading give a map of exactly one cell, so cell(0, 0) is the reading
        // under test.
        const RotationMapModel model = RotationMapModel::build({{{u"symbol"_s, u"BTCUSDT"_s}}}, u"ALL"_s, rotation);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 1);
        const RotationCell &cell = model.cell(0, 0);
        // The value is the position of the reading in the rotation array; a cell without a reading
        // holds -1 instead.
        QCOMPARE(cell.reading, 0);
        QCOMPARE(rotationCellOpacity(cell.confidence), opacity);
        QCOMPARE(rotationCellHasBorder(cell), border);
        // The fill must follow the rising colour in force at the moment of the call, so the same
        // cell is asked twice under different settings.
        for (const RisingColor rising : {RisingColor::Green, RisingColor::Red}) {
            test::useRisingColor(rising);
            const QColor fill = rotationCellColor(cell);
            // rgb() leaves the alpha out, which lets the direction's colour be compared apart from
            // the opacity. The alpha is then checked by itself on the 0 to 255 scale: an opacity
            // of 0.2 becomes 51.
            QCOMPARE(fill.rgb(), scannerDirectionColor(colorOf).rgb());
            QCOMPARE(fill.alpha(), qRound(opacity * 255));
        }
        // The setting outlasts this slot, so green is restored for the tests that follow.
        test::useRisingColor(RisingColor::Green);
    }

    // The map shows at most 12 rows even when the leader limit allows more: 30 leaders with a
    // limit of 25 still give 12. Fewer leaders give fewer rows, and a filter on a coin outside the
    // leaderboard gives no rows rather than falling back to all coins.
    void rowsOfTheMap_data()
    {
        QTest::addColumn<int>("leaders");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("rows");
        QTest::newRow("30 leaders, limit 25") << 30 << 25 << u"ALL"_s << 12;
        QTest::newRow("5 leaders") << 5 << 12 << u"ALL"_s << 5;
        QTest::newRow("one coin") << 30 << 25 << u"C07USDT"_s << 1;
        QTest::newRow("a coin not leading") << 30 << 25 << u"DOGEUSDT"_s << 0;
    }
    void rowsOfTheMap()
    {
        QFETCH(int, leaders);
        QFETCH(int, limit);
        QFETCH(QString, filter);
        QFETCH(int, rows);
        QJsonArray board;
        QJsonArray rotation;
        // Each leader gets one reading, all at the same time, so the map has a single column and
        // every row has a filled cell in it.
        for (const QJsonObject &leader : leadersOf(leaders)) {
            board.append(leader);
            rotation.append(reading(leader.value(u"symbol").toString(), u"2025-01-31T14:05:00"_s));
        }
        const QJsonObject data{{u"leaderboard"_s, board}, {u"rotation"_s, rotation}};
        LeaderFilters filters;
        filters.leaderLimit = limit;
        filters.rotationSymbolFilter = filter;
        // The leaders are filtered first and the result is handed to the map, with the same symbol
        // filter given to both steps. The row count checked below is the outcome of the two
        // together.
        const RotationMapModel model =
            RotationMapModel::build(filteredLeaders(filters, data), filters.rotationSymbolFilter, rotation);
        QCOMPARE(model.rowCount(), rows);
        // A bare count of 1 would also pass with the wrong coin, so the filtered rows are checked
        // by name as well.
        if (filter != u"ALL" && rows == 1)
            QCOMPARE(model.symbols(), QStringList{filter});
        for (int row = 0; row < model.rowCount(); ++row)
            QVERIFY(model.cell(row, 0).reading >= 0);
    }

    void columnsAndLookup()
    {
        // Times of a coin not shown count as columns; date-times order by instant, other texts
        // as texts; a map that is no object is skipped; the later of two equal keys wins.
        const QJsonArray rotation = arrayOf(R"([
            {"symbol":"BTCUSDT","timestamp":"2025-01-31T10:00:00Z","confidence":10},
            {"symbol":"ETHUSDT","timestamp":"2025-01-31T11:00:00+02:00","confidence":20},
            5, "x", null,
            {"symbol":"DOGEUSDT","timestamp":"2025-01-31T08:30:00Z","confidence":30},
            {"symbol":"BTCUSDT","timestamp":"2025-01-31T10:00:00Z","confidence":40,"event_count":2},
            {"symbol":"ETHUSDT","timestamp":"later","confidence":50}])");
        // DOGEUSDT is left out on purpose: its reading must add a column without adding a row.
        const QList<QJsonObject> leaders{{{u"symbol"_s, u"BTCUSDT"_s}}, {{u"symbol"_s, u"ETHUSDT"_s}}};
        const RotationMapModel model = RotationMapModel::build(leaders, u"ALL"_s, rotation);
        QVERIFY(model.hasReadings());
        QCOMPARE(model.symbols(), (QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s}));
        // 11:00 at +02:00 is 09:00 UTC, so it belongs between 08:30 and 10:00 although its text
        // sorts after both. "later" is no date and is compared as text, where "l" comes after "2",
        // which puts it last. The 10:00 time occurs twice in the input but makes one column.
        QCOMPARE(model.columns(), (QStringList{u"2025-01-31T08:30:00Z"_s, u"2025-01-31T11:00:00+02:00"_s,
                                               u"2025-01-31T10:00:00Z"_s, u"later"_s}));
        const int btc10 = *model.columnOf(u"2025-01-31T10:00:00Z"_s);
        // BTCUSDT has two readings for 10:00, with confidence 10 and then 40. The one further down
        // the array replaces the first as a whole, so its event count of 2 comes along with it.
        QCOMPARE(model.cell(0, btc10).confidence, 40.0f);
        QCOMPARE(model.cell(0, btc10).eventCount, 2);
        QCOMPARE(model.reading(0, btc10).value(u"confidence").toInt(), 40);
        QCOMPARE(model.cell(0, 0).reading, -1); // DOGE's time: a blank cell in BTC's row
        // Asking for the reading of a blank cell is allowed and gives an empty object.
        QVERIFY(model.reading(0, 0).isEmpty());
        QCOMPARE(model.cell(1, *model.columnOf(u"later"_s)).confidence, 50.0f);
        // Lookups of a time or coin that the map does not have return no value, so a caller has to
        // test the result before using it.
        QVERIFY(!model.columnOf(u"missing"_s));
        QVERIFY(!model.rowOf(u"DOGEUSDT"_s));
    }

    void aWeekOfReadingsReadsAsOnePass()
    {
        // Long enough to be read in several runs: a pair seen again near the end still wins, and
        // the columns hold every time once, in order.
        QJsonArray rotation;
        const QStringList coins{u"AUSDT"_s, u"BUSDT"_s, u"CUSDT"_s};
        const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        // 2016 steps of 300 seconds are seven days of 288 readings each. The readings are appended
        // coin by coin, so the times start over twice in the array and the model has to merge them
        // into one ordered set of columns.
        for (const QString &coin : coins) {
            for (int column = 0; column < 2016; ++column)
                rotation.append(reading(coin, start.addSecs(column * 300).toString(Qt::ISODate), column % 100));
        }
        // Repeats the AUSDT reading of step 5, which had confidence 5 and no events, with 99 and
        // 4. It sits at index 6048, far from the reading it replaces.
        rotation.append(reading(u"AUSDT"_s, start.addSecs(5 * 300).toString(Qt::ISODate), 99, 4));
        // A time one step before the start, from a coin that is no leader. It arrives last but has
        // to become column 0, which moves every other time one column to the right and makes 2017
        // columns in all.
        rotation.append(reading(u"ZUSDT"_s, start.addSecs(-300).toString(Qt::ISODate)));
        QList<QJsonObject> leaders;
        for (const QString &coin : coins)
            leaders.append({{u"symbol"_s, coin}});
        const RotationMapModel model = RotationMapModel::build(leaders, u"ALL"_s, rotation);
        QCOMPARE(model.columnCount(), 2017);
        QCOMPARE(model.columns().first(), start.addSecs(-300).toString(Qt::ISODate));
        QCOMPARE(model.columns().last(), start.addSecs(2015 * 300).toString(Qt::ISODate));
        QCOMPARE(model.cell(0, 6).confidence, 99.0f); // column 0 is the coin not shown
        QCOMPARE(model.cell(0, 6).eventCount, 4);
        // The last CUSDT reading is number 3 * 2016 of the array, hence index 6047. The two
        // readings appended after it do not touch this cell.
        QCOMPARE(model.cell(2, 2016).reading, 3 * 2016 - 1);
        // Just ZUSDT has a reading at column 0, so BUSDT's cell there is blank.
        QCOMPARE(model.cell(1, 0).reading, -1);
        // Starts at 1 because column 0 is blank for CUSDT too.
        for (int column = 1; column < model.columnCount(); ++column)
            QVERIFY(model.cell(2, column).reading >= 0);
    }

    // Null, a text, an empty list and a list without a single object all have to end as a map
    // without readings. A leader is given in each case, so the emptiness comes from the readings
    // and not from a lack of coins.
    void emptyReadings_data()
    {
        QTest::addColumn<QJsonValue>("rotation");
        QTest::newRow("missing") << QJsonValue();
        QTest::newRow("a text") << QJsonValue(u"x"_s);
        QTest::newRow("empty list") << QJsonValue(QJsonArray());
        QTest::newRow("no maps") << QJsonValue(QJsonArray{1, u"a"_s, QJsonValue()});
    }
    void emptyReadings()
    {
        QFETCH(QJsonValue, rotation);
        const RotationMapModel model = RotationMapModel::build({{{u"symbol"_s, u"BTCUSDT"_s}}}, u"ALL"_s, rotation);
        QVERIFY(!model.hasReadings());
        QCOMPARE(model.columnCount(), 0);
    }

    // Two dates are compared as moments: 11:00 at +02:00 is 09:00 UTC and comes before 10:00 UTC,
    // and 12:00 at +02:00 equals it. If either side is no date, both are compared as texts, so
    // "2025..." follows "1 hour ago" because "2" follows "1".
    void timestampOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("sign");
        QTest::newRow("by instant across offsets") << u"2025-01-31T11:00:00+02:00"_s << u"2025-01-31T10:00:00Z"_s << -1;
        QTest::newRow("equal instants") << u"2025-01-31T12:00:00+02:00"_s << u"2025-01-31T10:00:00Z"_s << 0;
        QTest::newRow("as texts when one is no date") << u"2025-01-31T10:00:00Z"_s << u"1 hour ago"_s << 1;
        QTest::newRow("two texts") << u"a"_s << u"b"_s << -1;
    }
    void timestampOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, sign);
        const int result = compareTimestampTexts(first, second);
        // Reduces the result to -1, 0 or 1, since just its sign matters and not its size.
        QCOMPARE((result > 0) - (result < 0), sign);
    }

    // Confidence is held to 100 and shown with one decimal, so 72.46 reads 72.5 and 140 reads
    // 100.0. Prices and levels are shown as sent, whether number or text. A missing price or level
    // becomes a dash, whereas a missing event count becomes 0 and a missing direction Neutral.
    void tooltip_data()
    {
        QTest::addColumn<QJsonObject>("reading");
        QTest::addColumn<QString>("text");
        QTest::newRow("every member") << objectOf(R"({"symbol":"BTCUSDT","timestamp":"2025-01-31T14:05:00",
                "direction":"BULLISH","confidence":72.46,"event_count":2,"last_price":65000.5,
                "support_level":64000,"resistance_level":"66000"})")
                                      << u"BTCUSDT  2025-01-31T14:05:00\nBullish  72.5/100\nPrice: 65000.5\n"
                                         u"Support Level / Resistance Level: 64000 / 66000\nEvent: 2"_s;
        QTest::newRow("missing members") << objectOf(R"({"symbol":"ETHUSDT","timestamp":"x","confidence":140})")
                                         << u"ETHUSDT  x\nNeutral  100.0/100\nPrice: —\n"
                                            u"Support Level / Resistance Level: — / —\nEvent: 0"_s;
    }
    void tooltip()
    {
        QFETCH(QJsonObject, reading);
        QFETCH(QString, text);
        QCOMPARE(rotationCellTooltip(reading), text);
    }

    // The unscaled grid has columns of 22, rows of 28 and 26 above the first row; each box is set
    // in by 1 on every side, so the first is 20 x 26 at (1, 27). On the wide screen the grid sizes
    // grow by 14/11, but the inset stays at 1.
    void metrics_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QRectF>("firstCell");
        QTest::newRow("compact: 20 x 26 boxes") << QSizeF(500, 900) << QRectF(1, 27, 20, 26);
        QTest::newRow("wide: scaled by 14/11") << QSizeF(1400, 800)
                                               << QRectF(1, 26 * 14 / 11.0 + 1, 22 * 14 / 11.0 - 2, 28 * 14 / 11.0 - 2);
    }
    void metrics()
    {
        QFETCH(QSizeF, screen);
        QFETCH(QRectF, firstCell);
        const RotationMapMetrics metrics = RotationMapMetrics::of(screen);
        QCOMPARE(metrics.cellBox(0, 0), firstCell);
        // The same column two rows further down must lie exactly two row heights lower, so the
        // inset must not add up from row to row.
        QCOMPARE(metrics.cellBox(2, 3).top() - metrics.cellBox(0, 3).top(), 2 * metrics.rowHeight);
    }

    void funnelCounts_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qint64>>("longs");
        QTest::addColumn<QList<qint64>>("shorts");
        QTest::addColumn<QList<int>>("symbols");
        const QList<qint64> zeros{0, 0, 0, 0, 0};
        const QList<int> none{0, 0, 0, 0, 0};
        QTest::newRow("all counts missing") << QJsonObject() << u"ALL"_s << zeros << zeros << none;
        QTest::newRow("funnel no object") << objectOf(R"({"funnel":5,"funnel_by_symbol":"x"})") << u"ALL"_s << zeros
                                          << zeros << none;
        // Mixes the kinds of value a count may hold: "2" counts as 2 and 2.7 is cut to 2, while
        // "x" and true count as 0.
        const QJsonObject data = objectOf(R"({
            "funnel":{"early_long_count":5,"early_short_count":"2","watch_long_count":2.7,"breakout_short_count":"x",
                      "confirmed_long_count":3,"failed_short_count":true},
            "funnel_by_symbol":{
                "BTCUSDT":{"early_long_count":3,"confirmed_long_count":1,"confirmed_short_count":1},
                "ETHUSDT":{"early_short_count":"2","watch_long_count":1},
                "SOLUSDT":{"early_long_count":0},
                "XRPUSDT":7}})");
        // Totals come from the funnel member, the number of coins from funnel_by_symbol. A coin
        // counts for a stage when its long or short count is above zero: EARLY has BTCUSDT and
        // ETHUSDT but not SOLUSDT with its 0, and BTCUSDT counts once in CONFIRMED despite having
        // both sides.
        QTest::newRow("every coin") << data << u"ALL"_s << QList<qint64>{5, 2, 0, 3, 0} << QList<qint64>{2, 0, 0, 0, 0}
                                    << QList<int>{2, 1, 0, 1, 0};
        // With a filter the counts come from the coin's own entry and not from the totals, so
        // EARLY shows 3 longs instead of 5, and the number of coins is at most 1.
        QTest::newRow("one coin") << data << u"BTCUSDT"_s << QList<qint64>{3, 0, 0, 1, 0}
                                  << QList<qint64>{0, 0, 0, 1, 0} << QList<int>{1, 0, 0, 1, 0};
        QTest::newRow("a coin that is no map") << data << u"XRPUSDT"_s << zeros << zeros << none;
        QTest::newRow("a coin without an entry") << data << u"DOGEUSDT"_s << zeros << zeros << none;
    }
    void funnelCounts()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QString, filter);
        QFETCH(QList<qint64>, longs);
        QFETCH(QList<qint64>, shorts);
        QFETCH(QList<int>, symbols);
        LeaderFilters filters;
        // The funnel follows the same symbol filter as the map.
        filters.rotationSymbolFilter = filter;
        const QList<FunnelStage> stages = funnelStages(filters, data);
        QStringList names;
        QList<qint64> gotLongs, gotShorts;
        QList<int> gotSymbols;
        for (const FunnelStage &stage : stages) {
            names.append(stage.stage);
            gotLongs.append(stage.longCount);
            gotShorts.append(stage.shortCount);
            gotSymbols.append(stage.symbols);
        }
        // All five stages are present in this order even when the data is empty, which is why the
        // lists of expected counts can be compared by position.
        QCOMPARE(names, (QStringList{u"EARLY"_s, u"WATCH"_s, u"BREAKOUT"_s, u"CONFIRMED"_s, u"FAILED"_s}));
        QCOMPARE(gotLongs, longs);
        QCOMPARE(gotShorts, shorts);
        QCOMPARE(gotSymbols, symbols);
    }

    // The success rate is rounded to a whole percent and the average return to two decimals: 62.4
    // gives 62% and 1.234 gives 1.23%. A rate that is missing or no number becomes a dash, while
    // such a return is left out altogether. A return of 0 is a value and shows as 0.00%.
    void followThroughChips_data()
    {
        QTest::addColumn<QJsonObject>("funnel");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("missing: a dash, no return") << QJsonObject()
                                                    << QStringList{u"15m  —"_s, u"30m  —"_s, u"60m  —"_s};
        QTest::newRow("values") << objectOf(R"({"follow_through_15m":{"success_rate":62.4,"average_return_pct":1.234},
                "follow_through_30m":{"success_rate":"55.5","average_return_pct":-0.5},
                "follow_through_60m":{"average_return_pct":0}})")
                                << QStringList{u"15m  62%  1.23%"_s, u"30m  56%  -0.50%"_s, u"60m  —  0.00%"_s};
        QTest::newRow("no maps and texts") << objectOf(R"({"follow_through_15m":5,
                "follow_through_30m":{"success_rate":"high","average_return_pct":null}})")
                                           << QStringList{u"15m  —"_s, u"30m  —"_s, u"60m  —"_s};
    }
    void followThroughChips()
    {
        QFETCH(QJsonObject, funnel);
        QFETCH(QStringList, chips);
        QCOMPARE((QStringList{funnelFollowThroughChip(funnel, 15), funnelFollowThroughChip(funnel, 30),
                              funnelFollowThroughChip(funnel, 60)}),
                 chips);
    }

    // Each limit belongs to the wider layout: 700 already has two columns and 1100 three. The tile
    // height changes at 600 instead, from 168 to 184, so between 600 and 699 the taller tiles
    // still stand in one column.
    void funnelLayout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("compactHeight");
        QTest::newRow("599") << 599.0 << 1 << 168.0;
        QTest::newRow("600") << 600.0 << 1 << 184.0;
        QTest::newRow("699") << 699.0 << 1 << 184.0;
        QTest::newRow("700") << 700.0 << 2 << 184.0;
        QTest::newRow("1099") << 1099.0 << 2 << 184.0;
        QTest::newRow("1100") << 1100.0 << 3 << 184.0;
    }
    void funnelLayout()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, compactHeight);
        QCOMPARE(funnelColumns(width), columns);
        // The view's width picks the base height and the screen size picks the scale, so each
        // width is tried on a compact and on a wide screen. A base of 168 becomes about 213.8 on
        // the wide one.
        QCOMPARE(funnelTileHeight(QSizeF(500, 900), width), compactHeight);
        QCOMPARE(funnelTileHeight(QSizeF(1400, 800), width), compactHeight * 14 / 11);
    }

    void stageTexts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("en") << AppLanguage::English
                            << QStringList{u"Early warnings"_s, u"Breakout watch"_s, u"Breakouts"_s,
                                           u"Confirmed breakout"_s, u"Failed breakouts"_s};
        QTest::newRow("zh-Hant") << AppLanguage::TraditionalChinese
                                 << QStringList{u"早期預警"_s, u"突破觀察"_s, u"突破訊號"_s, u"突破已確認"_s,
                                                u"失敗突破"_s};
    }
    void stageTexts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, labels);
        // Set before the labels are asked for, as they are looked up in the language in force at
        // the call.
        AppLocalizations::setCurrent(language);
        QStringList got;
        // Default filters and no data still give the five stages, so the labels can be compared in
        // stage order.
        for (const FunnelStage &stage : funnelStages({}, std::nullopt))
            got.append(funnelStageLabel(stage.stage));
        QCOMPARE(got, labels);
    }

    // The performance colour follows the rising colour setting: teal when rising is green, red
    // when rising is red.
    void performanceColour()
    {
        test::useRisingColor(RisingColor::Green);
        QCOMPARE(funnelPerformanceColor(), QColor(0x14B8A6));
        test::useRisingColor(RisingColor::Red);
        QCOMPARE(funnelPerformanceColor(), QColor(0xEF4444));
        test::useRisingColor(RisingColor::Green);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// after it; without that include the program would not link.
QTEST_MAIN(RotationFunnelRulesTest)
#include "test_rotation_funnel_rules.moc"
