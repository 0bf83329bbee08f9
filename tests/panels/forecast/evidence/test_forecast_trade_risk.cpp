/*
 * Checks the blocks that buildTradeRiskView returns for one symbol whose rows at 60 and 240
 * minutes carry trade entries. tradeRows builds the JSON, withFilters puts a view state into a
 * card context, and the tests look into the returned sections with headers and tradeRow, which
 * both take an emphasised row as the start of a trade block. No widget is made; ids, texts and
 * colours are compared as data. The expected values hang on the exact figures in tradeRows, so a
 * change there moves the results of several tests.
 */
#include <QTest>

#include "evidence_fixtures.h"
#include "panels/forecast/evidence/forecast_trade_risk.h"
#include "panels/forecast/forecast_formats.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Book "b" holds numeric ids 10 and 9 (9 lacks "unresolved" and a reference price), book "a" the
// texts "9" and "10" ("10" at 60 minutes only), and one trade has no book. At 240 minutes trade
// b/10 has no rates.
ForecastRowsByHorizon tradeRows()
{
    // The plain string among the trades and the text in place of book "a"'s map have the wrong
    // type; the tests expect them to add no block and to show as dashes. window_days is 7.9 and is
    // expected to read as 7.
    QJsonObject at60 = test::evidenceRow(60, R"({"trade_risks":[
        {"book_key":"b","trade_id":10,"timeframe":"15m","direction":"LONG","status":"SHADOW","reference_price":101,
         "active_stop":98,"target":105,"stop_distance_pct":2.5,"target_distance_pct":5,
         "rates":{"stop_first":0.3,"target_first":0.5,"unresolved":0.2},"n":40},
        {"book_key":"b","trade_id":9,"timeframe":"15m","direction":"SHORT","status":"SHADOW",
         "rates":{"stop_first":0.4,"target_first":0.4}},
        {"book_key":"a","trade_id":"9","timeframe":"1h","direction":"LONG","status":"SHADOW",
         "rates":{"stop_first":0.1,"target_first":0.1,"unresolved":0.8}},
        {"book_key":"a","trade_id":"10","timeframe":"1h","direction":"LONG","status":"SHADOW",
         "rates":{"stop_first":0.1,"target_first":0.1,"unresolved":0.8}},
        {"trade_id":5,"timeframe":"4h","direction":"LONG","status":"SHADOW",
         "rates":{"stop_first":0.1,"target_first":0.1,"unresolved":0.8}},
        "not an entry"],
        "forward_policy_validation":{"window_days":7.9,"risk_by_book":{
          "b":{"brier":0.2,"neither_baseline_brier":0.2,"counts":{"stop_first":3},"n":5},"a":"not a map"}}})");
    // Here the Brier value 0.3 lies above its baseline 0.2, while at 60 minutes the two are equal.
    // The empty counts map must give a dash, not "0 / 0 / 0".
    QJsonObject at240 = test::evidenceRow(240, R"({"trade_risks":[
        {"book_key":"b","trade_id":10,"timeframe":"15m","direction":"LONG","status":"UNCALIBRATED"},
        {"book_key":"a","trade_id":"9","timeframe":"1h","direction":"LONG","status":"SHADOW",
         "rates":{"stop_first":0.1,"target_first":0.1,"unresolved":0.8}}],
        "forward_policy_validation":{"risk_by_book":{"b":{"brier":0.3,"neither_baseline_brier":0.2,"counts":{}}}}})");
    // The horizons become the columns in this order, so the tests read cells[0] as 60 minutes and
    // cells[1] as 240.
    return {{60, at60}, {240, at240}};
}

// The given filters replace whatever cardContext had set, so passing {} means a default view state
// with nothing filtered.
ForecastCardContext withFilters(const ForecastViewState &filters)
{
    ForecastCardContext context = test::cardContext(true, 1);
    context.filters = filters;
    return context;
}

// A header row's label has a first line and then the header text. section(u'\n', 1) drops the
// first line, and a label with no line break would add an empty string to the list.
QStringList headers(const ForecastSectionBlock &section)
{
    QStringList out;
    for (const ForecastTableRow &row : section.rows) {
        if (row.emphasised)
            out.append(row.label.section(u'\n', 1));
    }
    return out;
}

// The rows of one trade block, from its header row on.
const ForecastTableRow *tradeRow(const ForecastSectionBlock &section, const QString &header, const QString &label)
{
    // The same row labels come back in each trade block, so a label alone is not enough. The flag
    // is set again at each emphasised row, which ends the wanted block when the next header comes.
    bool inside = false;
    for (const ForecastTableRow &row : section.rows) {
        if (row.emphasised)
            inside = row.label.section(u'\n', 1) == header;
        else if (inside && row.label == label)
            return &row;
    }
    // A missing block and a missing label both end here; filters() reads the null as a trade that
    // is not shown.
    return nullptr;
}
} // namespace

// The Trade risk view: books and trades in order, the level, status and rate rows, the book-level
// diagnostics, and what the trade filters leave.
class ForecastTradeRiskTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the test functions, even when a single one is picked on the
    // command line.
    void initTestCase() { test::installForecastLabels(); }

    void booksAndTradesInOrder()
    {
        const ForecastBlocks blocks = buildTradeRiskView(test::evidenceCard(tradeRows()), withFilters({}));
        // The trade without a book gets an id that ends in a bare colon, and the empty book key
        // sorts ahead of "a" and "b".
        QCOMPARE(test::idsOf(blocks), (QStringList{u"BTCUSDT:book:"_s, u"BTCUSDT:book:a"_s, u"BTCUSDT:book:b"_s}));
        QCOMPARE(test::noticeKeys(blocks).size(), 2);
        // std::get throws when the first block is of another type, so this line also fixes the
        // notice at the top.
        const QString firstNotice = std::get<ForecastNoticeBlock>(blocks.first()).text;
        // 7.9 is cut to 7, not rounded to 8.
        QVERIFY(firstNotice.startsWith(u"Rolling V2 diagnostics describe this symbol and book over 7 days, not"_s));
        // Index 0 is the section without a book, 1 is book "a" and 2 is book "b", as in the ids
        // above; tradeCells uses the same indexes.
        const QList<const ForecastSectionBlock *> books = test::sectionsOf(blocks);
        // Texts order as texts, numbers as numbers; the book-level block comes last.
        QCOMPARE(headers(*books[1]), (QStringList{u"#10 \u00b7 1h \u00b7 Long"_s, u"#9 \u00b7 1h \u00b7 Long"_s,
                                                  u"Rolling V2 \u00b7 book level (7 days)"_s}));
        // The JSON lists 10 before 9 here, so this order can only come from sorting.
        QCOMPARE(headers(*books[2]), (QStringList{u"#9 \u00b7 15m \u00b7 Short"_s, u"#10 \u00b7 15m \u00b7 Long"_s,
                                                  u"Rolling V2 \u00b7 book level (7 days)"_s}));
        // This row stands before the first trade header. It is not emphasised, or headers would
        // have returned one more entry.
        QCOMPARE(books[2]->rows.first().label, u"Forecast data readiness"_s);
        // One column for each horizon, 60 and 240.
        QCOMPARE(books[2]->columnTitles.size(), 2);
        // Ten characters are the symbol's seven plus " · ".
        QCOMPARE(books[2]->title.left(10), u"BTCUSDT \u00b7 "_s);
    }

    // Compares texts, colours and weight cell by cell. The sections belong to blocks, which
    // therefore has to live as long as the references a and b.
    void tradeCells()
    {
        const ForecastBlocks blocks = buildTradeRiskView(test::evidenceCard(tradeRows()), withFilters({}));
        const ForecastSectionBlock &b = *test::sectionsOf(blocks)[2];
        const ForecastSectionBlock &a = *test::sectionsOf(blocks)[1];
        const ThemeTokens &theme = darkTheme();
        const QString ten = u"#10 \u00b7 15m \u00b7 Long"_s;
        const QString nine = u"#9 \u00b7 15m \u00b7 Short"_s;
        // The distance is already a percentage, so 2.5 prints as 2.500% without scaling, unlike
        // the rate 0.3 further down, which prints as 30.0%. The entry at 240 minutes has no
        // distance, hence the dash.
        QCOMPARE(test::cellTexts(*tradeRow(b, ten, u"Distance to stop (%)"_s)), (QStringList{u"2.500%"_s, u"\u2014"_s}));
        const ForecastTableRow *stop = tradeRow(b, ten, u"Frozen active stop price"_s);
        QCOMPARE(stop->cells[0].color, fallingDirectionColor(theme));
        QVERIFY(stop->cells[0].bold);
        // No reference price of its own: the forecast row's.
        QCOMPARE(tradeRow(b, nine, u"Reference price (source close)"_s)->cells[0].text,
                 formatForecastNumber(QJsonValue(100)));
        // Trade 10 carries 101 itself, and that wins over the forecast row's 100.
        QCOMPARE(tradeRow(b, ten, u"Reference price (source close)"_s)->cells[0].text,
                 formatForecastNumber(QJsonValue(101)));
        // Rates without "unresolved": three dashes, the first two muted.
        for (const QString label : {u"Historical stop-first rate"_s, u"Historical target-first rate"_s, u"Neither reached"_s})
            QCOMPARE(tradeRow(b, nine, label)->cells[0].text, u"\u2014"_s);
        // A withheld rate loses its direction colour and its weight; trade 10 shows the same row
        // in the falling colour and in bold.
        QCOMPARE(tradeRow(b, nine, u"Historical stop-first rate"_s)->cells[0].color, forecastMutedColor(theme));
        QVERIFY(!tradeRow(b, nine, u"Historical stop-first rate"_s)->cells[0].bold);
        QCOMPARE(tradeRow(b, nine, u"Historical target-first rate"_s)->cells[0].color, forecastMutedColor(theme));
        const ForecastTableRow *stopRate = tradeRow(b, ten, u"Historical stop-first rate"_s);
        QCOMPARE(stopRate->cells[0].text, u"30.0%"_s);
        QCOMPARE(stopRate->cells[0].color, fallingDirectionColor(theme));
        QVERIFY(stopRate->cells[0].bold);
        // Status: the entry's own, else "Unavailable" where the row never listed the trade.
        QCOMPARE(test::cellTexts(*tradeRow(b, ten, u"Historical analogue rates"_s)),
                 (QStringList{forecastStatusLabel(QJsonValue(u"SHADOW"_s), AppLocalizations::english()),
                              forecastStatusLabel(QJsonValue(u"UNCALIBRATED"_s), AppLocalizations::english())}));
        // Trade a/10 is listed at 60 minutes only, yet its rows still have a cell for 240.
        QCOMPARE(tradeRow(a, u"#10 \u00b7 1h \u00b7 Long"_s, u"Historical analogue rates"_s)->cells[1].text,
                 u"Unavailable"_s);
        QCOMPARE(tradeRow(a, u"#10 \u00b7 1h \u00b7 Long"_s, u"Samples"_s)->cells[1].text, u"\u2014"_s);
        // Book level: Brier equal to the always-neither baseline is muted; counts with gaps as 0.
        const QString level = u"Rolling V2 \u00b7 book level (7 days)"_s;
        // 0.2 against 0.2 is muted at 60 minutes, and 0.3 against 0.2 takes the falling colour at
        // 240.
        const ForecastTableRow *brier = tradeRow(b, level, u"Brier"_s);
        QCOMPARE(brier->cells[0].color, forecastMutedColor(theme));
        QCOMPARE(brier->cells[1].color, fallingDirectionColor(theme));
        // One known count is enough to print the row: stop_first is 3 and the two missing ones
        // become 0. With no counts at all the cell is a dash.
        QCOMPARE(test::cellTexts(*tradeRow(b, level, u"Observed stop / target / neither counts"_s)),
                 (QStringList{u"3 / 0 / 0"_s, u"\u2014"_s}));
        // Book "a" has a text instead of a map at 60 minutes and no entry at 240; both end as a
        // dash.
        QCOMPARE(test::cellTexts(*tradeRow(a, level, u"Brier"_s)), (QStringList{u"\u2014"_s, u"\u2014"_s}));
    }

    // The ids column lists the sections that must be left, and the status column follows one
    // trade, b/10, through the filter.
    void filters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("status"); // of trade b/10 by horizon, none when it is not shown
        const AppLocalizations &en = AppLocalizations::english();
        const QString shadow = forecastStatusLabel(QJsonValue(u"SHADOW"_s), en);
        const QString uncalibrated = forecastStatusLabel(QJsonValue(u"UNCALIBRATED"_s), en);
        const QString excluded = u"Excluded by filters"_s;
        const QStringList all{u"BTCUSDT:book:"_s, u"BTCUSDT:book:a"_s, u"BTCUSDT:book:b"_s};
        QTest::newRow("none") << QString() << QString() << all << QStringList{shadow, uncalibrated};
        QTest::newRow("book b") << u"book"_s << u"b"_s << QStringList{u"BTCUSDT:book:b"_s}
                                << QStringList{shadow, uncalibrated};
        // The filter works per horizon: b/10 has full rates at 60 minutes and none at 240, so the
        // trade stays and its second cell says it was excluded.
        QTest::newRow("rates available") << u"rates"_s << u"available"_s << all << QStringList{shadow, excluded};
        // Book "b" stays through b/10 at 240 minutes and through b/9, whose rates lack
        // "unresolved". Trade a/10 is not listed at 240 minutes, which does not count as having
        // unavailable rates.
        QTest::newRow("rates unavailable") << u"rates"_s << u"unavailable"_s << QStringList{u"BTCUSDT:book:b"_s}
                                           << QStringList{excluded, uncalibrated};
        QTest::newRow("timeframe 1h") << u"timeframe"_s << u"1h"_s << QStringList{u"BTCUSDT:book:a"_s} << QStringList();
        // b/9 keeps the section of book "b" alive, while b/10 is LONG and leaves it.
        QTest::newRow("short trades") << u"trade_direction"_s << u"SHORT"_s << QStringList{u"BTCUSDT:book:b"_s}
                                      << QStringList();
        // With no trade left, one readiness section takes the place of the book sections.
        QTest::newRow("unknown book") << u"book"_s << u"zzz"_s << QStringList{u"BTCUSDT:readiness"_s} << QStringList();
    }
    void filters()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, ids);
        ForecastViewState filters;
        filters.tab = 1;
        // An empty field name matches no branch and leaves the filters at their defaults, which is
        // the "none" case.
        if (field == u"book")
            filters.book = value;
        else if (field == u"rates")
            filters.riskAvailability = value;
        else if (field == u"timeframe")
            filters.tradeTimeframe = value;
        else if (field == u"trade_direction")
            filters.tradeDirection = value;
        const ForecastBlocks blocks = buildTradeRiskView(test::evidenceCard(tradeRows()), withFilters(filters));
        QCOMPARE(test::idsOf(blocks), ids);
        // This result has no trade block to look into, so the test ends here after checking the
        // notice and the section title.
        if (ids == QStringList{u"BTCUSDT:readiness"_s}) {
            QCOMPARE(test::noticeKeys(blocks), QStringList{u"forecast-no-trades:BTCUSDT"_s});
            QCOMPARE(std::get<ForecastNoticeBlock>(blocks.last()).text, u"No open MACD shadow trades for this selection."_s);
            QCOMPARE(test::sectionsOf(blocks).first()->title, u"BTCUSDT · Forecast data readiness"_s);
            return;
        }
        // Book "b" sorts last, so the last section is its own whenever it is left. For the 1h
        // filter the last section is book "a", whose "#10" header says 1h, so tradeRow finds
        // nothing and the status list stays empty.
        const ForecastSectionBlock &last = *test::sectionsOf(blocks).last();
        const ForecastTableRow *status = tradeRow(last, u"#10 · 15m · Long"_s, u"Historical analogue rates"_s);
        QTEST(status ? test::cellTexts(*status) : QStringList(), "status");
    }

    void noTradesAtAll()
    {
        // Trades on a row that is not ready count for nothing.
        ForecastRowsByHorizon rows = tradeRows();
        rows[60].insert(u"status"_s, u"STALE_DATA"_s);
        // The book diagnostics of this row remain, which shows that they do not bring up a book
        // section without a trade.
        rows[240].remove(u"trade_risks"_s);
        const ForecastBlocks blocks = buildTradeRiskView(test::evidenceCard(rows), withFilters({}));
        QCOMPARE(test::idsOf(blocks), QStringList{u"BTCUSDT:readiness"_s});
        QCOMPARE(test::noticeKeys(blocks), QStringList{u"forecast-no-trades:BTCUSDT"_s});
    }

    void keysAndOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // The last column holds only the sign of the comparison: -1 puts a before b, 1 puts it
        // after.
        QTest::newRow("numbers") << u"{\"trade_id\":9}"_s << u"{\"trade_id\":10}"_s << -1;
        QTest::newRow("texts") << u"{\"trade_id\":\"9\"}"_s << u"{\"trade_id\":\"10\"}"_s << 1;
        // With one number and one text, 9 comes after "10", as it would between two texts.
        QTest::newRow("number and text") << u"{\"trade_id\":9}"_s << u"{\"trade_id\":\"10\"}"_s << 1;
        // Equal ids are told apart by the rest of the key, and LONG comes before SHORT.
        QTest::newRow("same id, keys decide") << u"{\"trade_id\":9,\"direction\":\"SHORT\"}"_s
                                              << u"{\"trade_id\":9,\"direction\":\"LONG\"}"_s << 1;
    }
    void keysAndOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const int got = compareTradeRiskTrades(test::jsonObject(a.toUtf8().constData()),
                                               test::jsonObject(b.toUtf8().constData()));
        // Turns a result of any size into its sign: 7 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
        QCOMPARE((got > 0) - (got < 0), order);
        // The missing field keeps its place as "null", so the number of parts in the key does not
        // change.
        QCOMPARE(tradeRiskKey(test::jsonObject(R"({"book_key":"b","trade_id":9,"direction":"LONG"})")),
                 u"b:9:null:LONG"_s);
    }

    void noticeInEveryLanguage_data()
    {
        // An index into the l10n array of the test below. English, index 0, is covered by
        // booksAndTradesInOrder.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("part");
        QTest::newRow("ms") << 1 << u"sepanjang 7 hari"_s;
        QTest::newRow("zh") << 2 << u"在 7 天内"_s;
        QTest::newRow("zh-Hant") << 3 << u"在 7 天內"_s;
    }
    void noticeInEveryLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, part);
        // The order has to match the numbers in the data rows: 1 Malay, 2 simplified and 3
        // traditional Chinese.
        const AppLocalizations *l10n[] = {&AppLocalizations::english(), &AppLocalizations::malay(),
                                          &AppLocalizations::simplifiedChinese(), &AppLocalizations::traditionalChinese()};
        ForecastCardContext context = test::cardContext(true, 1, {}, *l10n[language]);
        const ForecastBlocks blocks = buildTradeRiskView(test::evidenceCard(tradeRows()), context);
        // Looks for the fragment anywhere, as the day count stands at a different place in each
        // sentence.
        QVERIFY(std::get<ForecastNoticeBlock>(blocks.first()).text.contains(part));
    }
};

// The tests compare plain data, so an application object without a GUI is enough. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ForecastTradeRiskTest)
#include "test_forecast_trade_risk.moc"
