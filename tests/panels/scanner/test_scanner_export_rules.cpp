/*
 * Checks the functions behind the scanner export by giving them fixed input and comparing the
 * exact result, without a server or widgets. Most checks are table driven: a slot ending in _data
 * fills the rows, and Qt Test runs the slot of the same name once for each. JSON input is kept as
 * text in the tables and parsed by two small helpers just before the call. The one state shared
 * between tests is the current language, which the caption test changes and cleanup() sets back to
 * English.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include "l10n/app_localizations.h"
#include "foundation/settings/app_language.h"
#include "panels/scanner/intelligence/export/scanner_export.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Lets the enum be used as a column type in the test tables; it has to stand outside any
// namespace.
Q_DECLARE_METATYPE(vantorel::IntelligenceView)
Q_DECLARE_METATYPE(vantorel::AppLanguage)

namespace {
// Text that does not parse, or is no object, gives an empty object without an error, so a typo in
// a literal shows up only as a failed comparison.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
// An array element that is no object becomes an empty row instead of being dropped, and text that
// does not parse gives no rows at all.
QList<QJsonObject> rows(const char *json)
{
    QList<QJsonObject> out;
    for (const QJsonValue &value : QJsonDocument::fromJson(json).array())
        out.append(value.toObject());
    return out;
}
// The byte order mark expected as the first character of a file that has rows.
const QString kBom = QString(QChar(0xFEFF));
// The ten fixed columns in front of the rows' own. The last four describe the coverage and are the
// same on each line of a file.
const QString kMetaHeader = uR"("export_view","symbol","timeframe","requested_window_hours","timezone","exported_at_utc","coverage_start","coverage_end","coverage_hours","coverage_status")"_s;
} // namespace

// The export's pure rules: cells, the file, the coverage, file names, rows per view and the caption.
class TestScannerExportRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each table row, so a failed caption row cannot leave its language to the next
    // one.
    void cleanup() { setCurrentAppLanguage(AppLanguage::English); }
    void escape_data();
    void escape();
    void csv_data();
    void csv();
    void coverage_data();
    void coverage();
    void exportTime();
    void fileName_data();
    void fileName();
    void rowsPerView_data();
    void rowsPerView();
    void exportSymbol();
    void caption_data();
    void caption();
};

void TestScannerExportRules::escape_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("cell");
    // Each inner quote is doubled and the whole cell then quoted: say "hi" becomes "say ""hi""".
    QTest::newRow("double quote doubled") << QJsonValue(u"say \"hi\""_s) << u"\"say \"\"hi\"\"\""_s;
    // The array is first written as compact JSON, [1,"a"], and the result is then escaped like any
    // text, which doubles the quotes around a.
    QTest::newRow("list as JSON") << QJsonValue(QJsonArray{1, u"a"_s}) << uR"("[1,""a""]")"_s;
    QTest::newRow("object as JSON") << QJsonValue(object(R"({"k":2})")) << uR"("{""k"":2}")"_s;
    // Null and a missing value give the same cell, an empty text that still has its quotes.
    QTest::newRow("null empty") << QJsonValue(QJsonValue::Null) << u"\"\""_s;
    QTest::newRow("missing empty") << QJsonValue(QJsonValue::Undefined) << u"\"\""_s;
    // JSON numbers are doubles, yet a whole one must be written without a decimal part.
    QTest::newRow("whole number") << QJsonValue(42) << u"\"42\""_s;
    QTest::newRow("fraction") << QJsonValue(0.25) << u"\"0.25\""_s;
    QTest::newRow("true") << QJsonValue(true) << u"\"true\""_s;
    QTest::newRow("formula kept as it is") << QJsonValue(u"=1+1"_s) << u"\"=1+1\""_s;
}

void TestScannerExportRules::escape()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, cell);
    QCOMPARE(csvEscape(value), cell);
}

void TestScannerExportRules::csv_data()
{
    QTest::addColumn<QString>("rowsJson");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("expected");
    // The first six fixed cells, shared by the rows that set neither symbol nor timeframe. With no
    // coin the symbol cell is ALL. Rows without a usable timestamp then get three empty coverage
    // cells and UNKNOWN.
    const QString meta = uR"("leaders","ALL","1h","24","Asia/Singapore","2026-12-18T05:00:00.000Z")"_s;
    // With no rows the whole text is empty: not even the byte order mark or the header is written.
    // In the next case the first row brings b, the second brings a and c, so the columns run b, a,
    // c and absent members become empty cells.
    QTest::newRow("no rows") << u"[]"_s << QString() << QString();
    // A JSON object holds its members in name order, so within a row that is the order.
    QTest::newRow("members in order of first appearance, CR LF, no final line end")
        << uR"([{"b":1},{"c":null,"a":"y"}])"_s << QString()
        << kBom + kMetaHeader + uR"(,"b","a","c")"_s + u"\r\n"_s + meta + uR"(,"","","","UNKNOWN","1","","")"_s
               + u"\r\n"_s + meta + uR"(,"","","","UNKNOWN","","y","")"_s;
    // A row's symbol and timeframe go into the fixed columns and add no columns of their own. The
    // first line therefore shows ETHUSDT and 4h, while the second, with a null symbol and no
    // timeframe, falls back to the export's BTCUSDT and 1h.
    QTest::newRow("a row's own symbol fills the column; null keeps the metadata")
        << uR"([{"symbol":"ETHUSDT","timeframe":"4h"},{"symbol":null}])"_s << u"BTCUSDT"_s
        << kBom + kMetaHeader + u"\r\n"_s
               + uR"("leaders","ETHUSDT","4h","24","Asia/Singapore","2026-12-18T05:00:00.000Z","","","","UNKNOWN")"_s
               + u"\r\n"_s
               + uR"("leaders","BTCUSDT","1h","24","Asia/Singapore","2026-12-18T05:00:00.000Z","","","","UNKNOWN")"_s;
    // From 01:00 to 23:48 is 22 h 48 min, written as 22.80 hours, which is just enough of the 24
    // to be COMPLETE. The timestamp fills the coverage cells and also keeps its own column.
    QTest::newRow("coverage on every line")
        << uR"([{"timestamp":"2026-12-17T01:00:00Z"},{"timestamp":"2026-12-17T23:48:00Z"}])"_s << QString()
        << kBom + kMetaHeader + uR"(,"timestamp")"_s + u"\r\n"_s + meta
               + uR"(,"2026-12-17T01:00:00Z","2026-12-17T23:48:00Z","22.80","COMPLETE","2026-12-17T01:00:00Z")"_s
               + u"\r\n"_s + meta
               + uR"(,"2026-12-17T01:00:00Z","2026-12-17T23:48:00Z","22.80","COMPLETE","2026-12-17T23:48:00Z")"_s;
}

void TestScannerExportRules::csv()
{
    QFETCH(QString, rowsJson);
    QFETCH(QString, symbol);
    QFETCH(QString, expected);
    // Export time, window, timeframe, zone and view are fixed, so only rows and coin vary. An
    // empty symbol in the table stands for no coin.
    const QString text =
        buildScannerCsv(u"2026-12-18T05:00:00.000Z"_s, 24, rows(rowsJson.toUtf8().constData()),
                        symbol.isEmpty() ? std::nullopt : std::optional(symbol), u"1h"_s, u"Asia/Singapore"_s,
                        u"leaders"_s);
    QCOMPARE(text, expected);
    QVERIFY(!text.endsWith(u'\n'));
}

void TestScannerExportRules::coverage_data()
{
    QTest::addColumn<QString>("rowsJson");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("partial");
    // The span is 23 × 3600 = 82800 seconds, above the 82080 that a 24 hour window needs.
    QTest::newRow("23 h complete") << uR"([{"timestamp":"2026-12-17T00:00:00Z"},{"timestamp":"2026-12-17T23:00:00Z"}])"_s
                                   << true << u"2026-12-17T00:00:00Z"_s << u"2026-12-17T23:00:00Z"_s << qint64(82800)
                                   << false;
    // The later timestamp comes first in the rows, so start and end must be found by time and not
    // by position. 79200 seconds fall short of 82080.
    QTest::newRow("22 h partial") << uR"([{"timestamp":"2026-12-17T22:00:00Z"},{"timestamp":"2026-12-17T00:00:00Z"}])"_s
                                  << true << u"2026-12-17T00:00:00Z"_s << u"2026-12-17T22:00:00Z"_s << qint64(79200)
                                  << true;
    // The limit itself counts as complete: 22.8 × 3600 = 82080 seconds, which is 95 percent of 24
    // hours.
    QTest::newRow("exactly 22.8 h complete")
        << uR"([{"timestamp":"2026-12-17T00:00:00Z"},{"timestamp":"2026-12-17T22:48:00Z"}])"_s << true
        << u"2026-12-17T00:00:00Z"_s << u"2026-12-17T22:48:00Z"_s << qint64(82080) << false;
    // The true span is 82079.9 seconds. It is cut to 82079, not rounded to 82080, and so stays
    // below the limit.
    QTest::newRow("a second short is partial")
        << uR"([{"timestamp":"2026-12-17T00:00:00Z"},{"timestamp":"2026-12-17T22:47:59.900Z"}])"_s << true
        << u"2026-12-17T00:00:00Z"_s << u"2026-12-17T22:47:59.900Z"_s << qint64(82079) << true;
    // Only the first and last entries parse, and both name the same instant. The first text found
    // is kept for start and end alike, without its outer spaces but with the blank between date
    // and time, and the span is 0 seconds.
    QTest::newRow("texts as written, trimmed, unparsable skipped")
        << uR"([{"timestamp":" 2026-12-17 01:00:00+08:00 "},{"timestamp":"soon"},{"timestamp":""},{"x":1},{"timestamp":"2026-12-17T01:00:00+08:00"}])"_s
        << true << u"2026-12-17 01:00:00+08:00"_s << u"2026-12-17 01:00:00+08:00"_s << qint64(0) << true;
    // A number is not taken as a timestamp either. The columns after found are fillers here, as
    // the test stops before reading them.
    QTest::newRow("no parsable timestamp") << uR"([{"timestamp":"soon"},{"timestamp":5}])"_s << false << QString()
                                           << QString() << qint64(0) << false;
}

void TestScannerExportRules::coverage()
{
    QFETCH(QString, rowsJson);
    QFETCH(bool, found);
    const auto coverage = exportCoverage(rows(rowsJson.toUtf8().constData()), 24);
    QCOMPARE(coverage.has_value(), found);
    // Without a coverage there is nothing to dereference, so the remaining columns are skipped.
    if (!found)
        return;
    QTEST(coverage->start, "start");
    QTEST(coverage->end, "end");
    QTEST(coverage->seconds, "seconds");
    QTEST(coverage->partial, "partial");
}

void TestScannerExportRules::exportTime()
{
    // Whole seconds still carry three decimals.
    QCOMPARE(exportTimeUtcText(QDateTime(QDate(2026, 12, 18), QTime(13, 4, 5), QTimeZone(8 * 3600))),
             u"2026-12-18T05:04:05.000Z"_s);
    // Milliseconds are padded to three digits: 67 becomes .067. In the case above, 13:04:05 at
    // eight hours ahead of UTC becomes 05:04:05.
    QCOMPARE(exportTimeUtcText(QDateTime(QDate(2026, 12, 18), QTime(5, 4, 5, 67), QTimeZone::utc())),
             u"2026-12-18T05:04:05.067Z"_s);
}

void TestScannerExportRules::fileName_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("name");
    QTest::newRow("Summary without a coin") << u"csv"_s << QString() << u"leaders"_s
                                            << u"scanner-leaders-all-1766034245067.csv"_s;
    // A slash cannot stay in a file name and becomes a hyphen.
    QTest::newRow("slash") << u"png"_s << u"1000PEPE/USDT"_s << u"replay"_s
                           << u"scanner-replay-1000PEPE-USDT-1766034245067.png"_s;
    // Once the slashes are replaced and the ends trimmed nothing is left, so the name falls back
    // to "all", as it does without a coin.
    QTest::newRow("only outside characters") << u"csv"_s << u"///"_s << u"funnel"_s
                                             << u"scanner-funnel-all-1766034245067.csv"_s;
    // Each run of outside characters becomes one hyphen, and hyphens at the ends go: "  --a b?c--
    // " gives a-b-c.
    QTest::newRow("runs and ends") << u"csv"_s << u"  --a b?c--  "_s << u"rotation"_s
                                   << u"scanner-rotation-a-b-c-1766034245067.csv"_s;
    // An empty extension is replaced by dat, so the name does not end in a bare dot.
    QTest::newRow("empty extension") << QString() << u"BTCUSDT"_s << u"outcomes"_s
                                     << u"scanner-outcomes-BTCUSDT-1766034245067.dat"_s;
}

void TestScannerExportRules::fileName()
{
    QFETCH(QString, extension);
    QFETCH(QString, symbol);
    QFETCH(QString, view);
    // Here a null string, not merely an empty one, stands for no coin. The number passed in ends
    // up unchanged in the name.
    QTEST(scannerExportFileName(extension, symbol.isNull() ? std::nullopt : std::optional(symbol), 1766034245067,
                                view),
          "name");
}

void TestScannerExportRules::rowsPerView_data()
{
    QTest::addColumn<IntelligenceView>("view");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("symbols");
    // The leader without a coin comes first (9 confirmed); the rotation skips it before counting.
    QTest::newRow("Summary cut to the limit") << IntelligenceView::Leaders << u"ALL"_s << 3
                                              << QStringList{QString(), u"AAA"_s, u"BBB"_s};
    // The coin filter leaves only CCC, although it has the fewest confirmed of the leaders.
    QTest::newRow("Summary filtered") << IntelligenceView::Leaders << u"CCC"_s << 12 << QStringList{u"CCC"_s};
    // The result keeps the order of the rotation array, BBB before AAA, and not that of the
    // leaders. CCC comes first in that array but is absent from the result.
    QTest::newRow("rotation of the first leaders") << IntelligenceView::Rotation << u"ALL"_s << 3
                                                   << QStringList{u"BBB"_s, u"AAA"_s};
    QTest::newRow("funnel of all coins") << IntelligenceView::Funnel << u"ALL"_s << 12 << QStringList{u"funnel"_s};
    // The data has a funnel for CCC only. Another coin gives one row without a symbol, neither an
    // empty result nor the funnel of all coins.
    QTest::newRow("funnel of a coin without one") << IntelligenceView::Funnel << u"ZZZ"_s << 12 << QStringList{u""_s};
    // Replay ignores the filter: AAA is set, yet both rows come back.
    QTest::newRow("replay") << IntelligenceView::Replay << u"AAA"_s << 12 << QStringList{u"r1"_s, u"r2"_s};
    QTest::newRow("confluence all") << IntelligenceView::Confluence << u"ALL"_s << 12
                                    << QStringList{u"AAA"_s, u"BBB"_s};
    QTest::newRow("confluence by coin") << IntelligenceView::Confluence << u"BBB"_s << 12 << QStringList{u"BBB"_s};
    QTest::newRow("outcomes by coin") << IntelligenceView::Outcomes << u"AAA"_s << 12 << QStringList{u"AAA"_s};
    QTest::newRow("Breakout Lifecycle none") << IntelligenceView::RecentBreakouts << u"ALL"_s << 12 << QStringList{};
}

void TestScannerExportRules::rowsPerView()
{
    QFETCH(IntelligenceView, view);
    QFETCH(QString, filter);
    QFETCH(int, limit);
    QFETCH(QStringList, symbols);
    ScannerIntelligenceFields fields;
    fields.view = view;
    fields.rotationSymbolFilter = filter;
    fields.leaderLimit = limit;
    // One sample feeds all the views. By confirmed count the leaders run 9 (no coin), 3 (AAA), 2
    // (BBB), 1 (CCC), so a limit of 3 cuts CCC. The 7 and the "x" are not objects and must not
    // become rows.
    fields.data = object(R"({
        "leaderboard": [{"symbol":"CCC","confirmed_count":1},{"symbol":"AAA","confirmed_count":3},
                        {"symbol":"BBB","confirmed_count":2},{"confirmed_count":9}, 7],
        "rotation": [{"symbol":"CCC"},{"symbol":"BBB"},{"symbol":"AAA"}],
        "funnel": {"symbol":"funnel","early":4},
        "funnel_by_symbol": {"CCC": {"symbol":"CCC"}},
        "replay": [{"symbol":"r1"},{"symbol":"r2"}],
        "confluence": [{"symbol":"AAA"},{"symbol":"BBB"}],
        "outcome_analytics": [{"symbol":"AAA"},{"symbol":"BBB"}, "x"]})");
    QStringList got;
    // Rows are compared by symbol alone. One without a symbol adds an empty string, so it still
    // counts toward the length and order.
    for (const QJsonObject &row : exportRows(fields))
        got.append(row.value(u"symbol").toString());
    QCOMPARE(got, symbols);
}

// The steps build on the same fields. The Leaders view takes its coin from the rotation filter and
// has none until that is set, even though a symbol is chosen; Replay takes the chosen symbol and
// ignores the filter.
void TestScannerExportRules::exportSymbol()
{
    ScannerIntelligenceFields fields;
    fields.symbol = u"ETHUSDT"_s;
    fields.view = IntelligenceView::Leaders;
    QCOMPARE(scannerExportSymbol(fields), std::nullopt);
    fields.rotationSymbolFilter = u"SOLUSDT"_s;
    QCOMPARE(scannerExportSymbol(fields), std::optional(u"SOLUSDT"_s));
    fields.view = IntelligenceView::Replay;
    QCOMPARE(scannerExportSymbol(fields), std::optional(u"ETHUSDT"_s));
}

void TestScannerExportRules::caption_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<IntelligenceView>("view");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("coverage");
    QTest::addColumn<bool>("partial");
    const QString zone = u"Asia/Singapore"_s;
    // The sample replay spans 23 hours, more than the 22.8 needed for a window of 24, so nothing
    // is marked partial.
    QTest::newRow("replay complete") << AppLanguage::English << IntelligenceView::Replay << u"BTCUSDT"_s << 24
                                     << u"Scanner Intelligence · Signal Replay"_s
                                     << u"BTCUSDT · 1h · 24h · Asia/Singapore"_s
                                     << u"History coverage: 23.00h of 24h"_s << false;
    // The same 23 hours are far too few for 168. The details line shows that window as 7d, while
    // the coverage line keeps it in hours.
    QTest::newRow("replay partial") << AppLanguage::English << IntelligenceView::Replay << u"BTCUSDT"_s << 168
                                    << u"Scanner Intelligence · Signal Replay"_s
                                    << u"BTCUSDT · 1h · 7d · Asia/Singapore"_s
                                    << u"History coverage: 23.00h of 168h · Partial"_s << true;
    // The leaderboard in the sample is empty, so there is no coverage line and partial stays
    // false. The filter value ALL is shown as the word All.
    QTest::newRow("market-wide without a coin") << AppLanguage::English << IntelligenceView::Leaders << u"ALL"_s << 24
                                                << u"Scanner Intelligence · Summary"_s
                                                << u"All · 1h · 24h · Asia/Singapore"_s << QString() << false;
    // The title, the hour unit in the coverage line and the partial mark are translated; the
    // window in the details line stays 7d.
    QTest::newRow("Malay") << AppLanguage::Malay << IntelligenceView::Replay << u"BTCUSDT"_s << 168
                           << u"Kecerdasan Pengimbas · Ulangan Isyarat"_s << u"BTCUSDT · 1h · 7d · Asia/Singapore"_s
                           << u"Liputan sejarah: 23.00j daripada 168j · Separa"_s << true;
    QTest::newRow("Simplified Chinese") << AppLanguage::SimplifiedChinese << IntelligenceView::Replay << u"BTCUSDT"_s
                                        << 24 << u"扫描智能分析 · 信号回放"_s << u"BTCUSDT · 1h · 24h · Asia/Singapore"_s
                                        << u"历史覆盖范围：23.00小时，共24小时"_s << false;
    QTest::newRow("Traditional Chinese") << AppLanguage::TraditionalChinese << IntelligenceView::Replay
                                         << u"BTCUSDT"_s << 168 << u"掃描智能分析 · 訊號回放"_s
                                         << u"BTCUSDT · 1h · 7d · Asia/Singapore"_s
                                         << u"歷史涵蓋範圍：23.00小時，共168小時 · 部分一致"_s << true;
}

void TestScannerExportRules::caption()
{
    QFETCH(AppLanguage, language);
    QFETCH(IntelligenceView, view);
    QFETCH(QString, symbol);
    QFETCH(int, window);
    // Has to come before the caption is built, since its texts are made in the language current at
    // that moment.
    setCurrentAppLanguage(language);
    ScannerIntelligenceFields fields;
    fields.view = view;
    fields.symbol = symbol;
    // Both fields get the same coin because the views differ in which one they read, so one table
    // column serves them all.
    fields.rotationSymbolFilter = symbol;
    fields.timeframe = u"1h"_s;
    fields.windowHours = window;
    fields.data = object(R"({"replay":[{"timestamp":"2026-12-17T00:00:00Z"},{"timestamp":"2026-12-17T23:00:00Z"}],
                              "leaderboard":[]})");
    const HistoryCoverageCaption caption = historyCoverageLine(fields, u"Asia/Singapore"_s);
    QTEST(caption.title, "title");
    QTEST(caption.details, "details");
    QFETCH(QString, coverage);
    // A missing coverage line is compared as an empty text, which is how the table writes it.
    QCOMPARE(caption.coverage.value_or(QString()), coverage);
    QTEST(caption.partial, "partial");
}

QTEST_MAIN(TestScannerExportRules)
#include "test_scanner_export_rules.moc"
