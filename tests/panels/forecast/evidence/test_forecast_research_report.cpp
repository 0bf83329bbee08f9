/*
 * Checks the historical research block as plain data, before any widget is made from it. JSON text
 * is wrapped into a card context, buildResearchReport turns that into at most one tile for these
 * inputs, and calling the tile's content function yields the notices and table sections that the
 * tests look up by id. The cases cover which JSON members bring which blocks, how cells show
 * missing, zero and wrongly typed values, and how status codes become labels.
 */
#include <QTest>

#include "evidence_fixtures.h"
#include "panels/forecast/evidence/forecast_research_report.h"
#include "panels/forecast/forecast_formats.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
ForecastCardContext withResearch(const char *research)
{
    ForecastCardContext context = test::cardContext(true, 2);
    // The research is filed under BTCUSDT, so asking for another symbol finds nothing.
    context.historicalResearch = QJsonObject{{u"BTCUSDT"_s, test::jsonObject(research)}};
    return context;
}

// Returns the blocks inside the tile. With the default horizons, column 0 is 60 minutes and column
// 1 is 240.
ForecastBlocks contentOf(const char *research, const QList<int> &horizons = {60, 240})
{
    const ForecastCardContext context = withResearch(research);
    const ForecastBlocks tile = buildResearchReport(u"BTCUSDT"_s, horizons, context);
    // QVERIFY returns without a value and cannot be used in a helper that returns one, so a
    // missing tile ends the run here.
    if (tile.size() != 1)
        qFatal("no research tile");
    return std::get<ForecastTileBlock>(tile.first()).content();
}

// The result points into blocks, so the caller must keep blocks alive while using it.
const ForecastSectionBlock &section(const ForecastBlocks &blocks, const QString &id)
{
    const ForecastSectionBlock *found = findSection(blocks, id);
    if (!found)
        qFatal("no section %s", qPrintable(id));
    return *found;
}

// The report has 60 minutes alone, leaving the 240 column to its fallbacks. It also holds odd
// input on purpose: an interval with three numbers, a bare "x" among the fold failures, and a
// quality list whose one entry is a pass.
const char *const kVariants = R"({"status":"COMPLETE","report":{"horizons":{"60":{
    "comparison":{"status":"HTF_IMPROVEMENT","n":80,"brier_delta":-0.0123,"brier_delta_ci95":[-0.02,0.001,3]},
    "folds":[{},{}],
    "variants":{
      "candles":{"n":40,"quality_failures":[],"fold_failures":[
         {"fold":1,"failure_code":"FOLD_HISTORY_SHORTAGE"},"x",{"fold":3,"failure_code":"FOLD_INVALID_DATA"}]},
      "matched_candles":{"n":39,"quality_failures":[]},
      "candles_htf":{"n":80,"quality_failures":[{"check":"brier_skill","status":"PASS"}]}}}}}})";
} // namespace

// The historical research block: when it exists, what it holds for which members, and the
// cells of its comparison, variant and cost tables.
class ForecastResearchReportTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::installForecastLabels(); }

    void tileOnlyWithResearch()
    {
        // Three ways to have no tile: no research at all, an empty object for the symbol, and
        // research for a different symbol.
        QVERIFY(buildResearchReport(u"BTCUSDT"_s, {60}, test::cardContext(true, 2)).isEmpty());
        QVERIFY(buildResearchReport(u"BTCUSDT"_s, {60}, withResearch("{}")).isEmpty());
        QVERIFY(buildResearchReport(u"ETHUSDT"_s, {60}, withResearch(R"({"status":"RUNNING"})")).isEmpty());
        const ForecastBlocks blocks = buildResearchReport(u"BTCUSDT"_s, {60}, withResearch(R"({"status":"RUNNING"})"));
        const auto &tile = std::get<ForecastTileBlock>(blocks.first());
        // The key becomes the header's object name, by which the widget tests find the tile; the
        // storage key is the entry under which the open state is kept.
        QCOMPARE(tile.key, u"BTCUSDT:research-expand"_s);
        QCOMPARE(tile.storageKey, u"forecast-research:BTCUSDT:expanded"_s);
        QCOMPARE(tile.title, u"Historical research \u2014 separate from live evidence"_s);
        // The audit time is missing from the input, so a dash stands in for it.
        QCOMPARE(tile.subtitle, u"Research running \u00b7 Coverage audited at: \u2014"_s);
        // Only a status: the simulation warning and the timing frame with four dashes.
        const ForecastBlocks content = tile.content();
        QCOMPARE(test::noticeKeys(content), QStringList{u"forecast-research-simulation-notice:BTCUSDT"_s});
        QCOMPARE(test::idsOf(content), QStringList{u"BTCUSDT:research-timing"_s});
        const ForecastSectionBlock &timing = section(content, u"BTCUSDT:research-timing"_s);
        QCOMPARE(timing.columnTitles, QStringList{u"BTCUSDT"_s});
        QCOMPARE(timing.rows.size(), 4);
        for (const ForecastTableRow &row : timing.rows)
            QCOMPARE(row.cells, QList<ForecastTableCell>{ForecastTableCell{.text = u"\u2014"_s}});
    }

    void membersDecideTheBlocks_data()
    {
        QTest::addColumn<QString>("research");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QStringList>("ids");
        // These two appear in each row below, whatever else the research holds.
        const QString sim = u"forecast-research-simulation-notice:BTCUSDT"_s;
        const QString timing = u"BTCUSDT:research-timing"_s;
        QTest::newRow("stale and outdated") << u"{\"coverage_stale\":true,\"report_inputs_outdated\":true}"_s
                                            << QStringList{sim, u"forecast-research-stale-notice:BTCUSDT"_s,
                                                           u"forecast-research-outdated-notice:BTCUSDT"_s}
                                            << QStringList{timing};
        // A flag counts only when it is the JSON value true; the text "yes" brings no notice.
        QTest::newRow("flags false") << u"{\"coverage_stale\":false,\"report_inputs_outdated\":\"yes\"}"_s
                                     << QStringList{sim} << QStringList{timing};
        QTest::newRow("coverage") << u"{\"coverage\":{\"1d\":{\"status\":\"COMPLETE\"}}}"_s << QStringList{sim}
                                  << QStringList{timing, u"BTCUSDT:history-audit"_s};
        // An empty object for a horizon is enough to bring the capacity table and its upper-bound
        // notice.
        QTest::newRow("capacity") << u"{\"training_readiness\":{\"horizons\":{\"60\":{}}}}"_s
                                  << QStringList{sim, u"forecast-research-upper-bound:BTCUSDT"_s}
                                  << QStringList{timing, u"BTCUSDT:training-capacity"_s};
        // The comparison and all three variant tables are made even though the horizon holds
        // nothing.
        QTest::newRow("report horizons")
            << u"{\"report\":{\"horizons\":{\"60\":{}}}}"_s << QStringList{sim}
            << QStringList{timing, u"BTCUSDT:research-comparison"_s, u"BTCUSDT:research:candles"_s,
                           u"BTCUSDT:research:matched_candles"_s, u"BTCUSDT:research:candles_htf"_s};
        // The stray 3 in the book list is skipped, leaving one cost table for "k1".
        QTest::newRow("cost replay, capped")
            << u"{\"report\":{\"trade_rows_truncated\":true,\"trade_cost_replay\":{\"books\":[{\"book_key\":\"k1\"},3]}}}"_s
            << QStringList{sim, u"forecast-research-cost-notice:BTCUSDT"_s, u"forecast-research-trades-capped:BTCUSDT"_s}
            << QStringList{timing, u"BTCUSDT:research-cost-options"_s, u"BTCUSDT:research-cost:k1"_s};
        // The capped notice belongs to the cost replay, so the flag alone adds nothing.
        QTest::newRow("capped without a replay") << u"{\"report\":{\"trade_rows_truncated\":true}}"_s << QStringList{sim}
                                                 << QStringList{timing};
    }
    void membersDecideTheBlocks()
    {
        QFETCH(QString, research);
        QJsonObject map = test::jsonObject(research.toUtf8().constData());
        // The status is added here, so the rows above name just the member under test.
        map.insert(u"status"_s, u"COMPLETE"_s);
        // Kept in a variable because constData() points into it and must stay valid during the
        // call.
        const QByteArray text = QJsonDocument(map).toJson();
        const ForecastBlocks content = contentOf(text.constData());
        // QTEST compares with the named column of the current data row.
        QTEST(test::noticeKeys(content), "notices");
        QTEST(test::idsOf(content), "ids");
    }

    void coverageColumns()
    {
        const ForecastBlocks content = contentOf(R"({"status":"COMPLETE","coverage":{"1d":{"status":"PARTIAL_HISTORY",
            "requested_days":365,"coverage_fraction":0.5,"valid_bars":180,"expected_bars":365,
            "leading_missing_bars":185,"internal_missing_bars":0,"invalid_bars":1}}})");
        const ForecastSectionBlock &audit = section(content, u"BTCUSDT:history-audit"_s);
        // The four columns are fixed. The input has 1d alone, so cell 2 carries values and the
        // others show their fallbacks.
        QCOMPARE(audit.columnTitles, (QStringList{u"5m"_s, u"1w"_s, u"1d"_s, u"12h"_s}));
        const QString dash = u"\u2014"_s;
        QCOMPARE(test::cellTexts(audit.rows[0]), (QStringList{u"Unavailable"_s, u"Unavailable"_s,
                                                              u"Partial available history \u2014 listing date not verified"_s,
                                                              u"Unavailable"_s}));
        QCOMPARE(audit.rows[0].cells[0].color, forecastWarningColor(darkTheme()));
        // The share is the given coverage_fraction of 0.5, not 180 / 365, which would read 49.3%.
        QCOMPARE(test::cellTexts(audit.rows[2]), (QStringList{dash, dash, u"50.0%"_s, dash}));
        QCOMPARE(test::cellTexts(audit.rows[3]), (QStringList{dash + u" / "_s + dash, dash + u" / "_s + dash,
                                                              u"180 / 365"_s, dash + u" / "_s + dash}));
        // Leading 185, internal 0, and a third count that the input lacks. A known zero stays "0",
        // while a missing number becomes a dash.
        QCOMPARE(audit.rows[4].cells[2].text, u"185 / 0 / \u2014"_s);
        QCOMPARE(audit.rows[4].cells[0].text, u"\u2014 / \u2014 / \u2014"_s);
        QCOMPARE(audit.rows[5].cells[2].text, u"1 / \u2014"_s);
    }

    void comparisonAndVariants()
    {
        const ForecastBlocks content = contentOf(kVariants);
        const ForecastSectionBlock &comparison = section(content, u"BTCUSDT:research-comparison"_s);
        QCOMPARE(comparison.rows[0].cells[0].text, u"Measured HTF improvement \u2014 research only"_s);
        QCOMPARE(comparison.rows[0].cells[0].color, risingDirectionColor(darkTheme()));
        // The report has nothing for 240 minutes, which reads as insufficient evidence in the
        // warning colour.
        QCOMPARE(comparison.rows[0].cells[1].text, u"Insufficient evidence"_s);
        QCOMPARE(comparison.rows[0].cells[1].color, forecastWarningColor(darkTheme()));
        // Counts the entries of the folds list: two empty objects make 2, and a missing list makes
        // 0, not a dash.
        QCOMPARE(test::cellTexts(comparison.rows[2]), (QStringList{u"2"_s, u"0"_s}));
        // Rounded to three decimals: -0.0123 becomes -0.012.
        QCOMPARE(comparison.rows[4].cells[0].text, u"-0.012"_s);
        // Three ends are no interval.
        QCOMPARE(comparison.rows[6].cells[0].text, u"\u2014"_s);

        const auto checks = [&](const QString &variant) {
            return *test::rowNamed(section(content, u"BTCUSDT:research:"_s + variant), u"Research checks not passed"_s);
        };
        const QString passed = u"All research checks passed \u2014 not trading approval"_s;
        // An empty failure list with 40 samples earns the sentence in the muted colour. With 39
        // samples the same empty list gives a dash and the warning colour.
        QCOMPARE(checks(u"candles"_s).cells[0].text, passed);
        QCOMPARE(checks(u"candles"_s).cells[0].color, forecastMutedColor(darkTheme()));
        QCOMPARE(checks(u"matched_candles"_s).cells[0].text, u"\u2014"_s);
        QCOMPARE(checks(u"matched_candles"_s).cells[0].color, forecastWarningColor(darkTheme()));
        // Only passing checks in the list: the sentence in the warning colour.
        QCOMPARE(checks(u"candles_htf"_s).cells[0].text, passed);
        QCOMPARE(checks(u"candles_htf"_s).cells[0].color, forecastWarningColor(darkTheme()));
        const ForecastSectionBlock &candles = section(content, u"BTCUSDT:research:candles"_s);
        QCOMPARE(candles.title, u"Candle-only baseline \u2014 all eligible targets"_s);
        // One line for each failure, led by its fold number; the "x" between them is not an object
        // and is left out.
        QCOMPARE(test::rowNamed(candles, u"Fold evaluation limitation"_s)->cells[0].text,
                 u"1: Insufficient eligible history for the fold\n3: Invalid fold inputs"_s);
        // Without fold failures the cell is empty, not a dash.
        QCOMPARE(test::rowNamed(candles, u"Fold evaluation limitation"_s)->cells[1].text, QString());
    }

    void ruleA_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // A count is followed by its share of n: 3 / 12 is 25.0%, and 1 / 12 further down rounds
        // to 8.3%.
        QTest::newRow("3 of 12") << u"{\"n\":12,\"stop_first_n\":3}"_s << u"stop_first_n"_s << u"3 (25.0%)"_s;
        // The sample count is the base of the shares, so it gets none itself and prints with three
        // decimals.
        QTest::newRow("samples") << u"{\"n\":12}"_s << u"n"_s << u"12.000"_s;
        QTest::newRow("unresolved of 12") << u"{\"n\":12,\"unresolved_n\":1}"_s << u"unresolved_n"_s << u"1 (8.3%)"_s;
        QTest::newRow("gross R of 12") << u"{\"n\":12,\"gross_r\":1.25}"_s << u"gross_r"_s << u"1.250"_s;
        // With no samples an R value means nothing, so 1.25 is hidden behind a dash.
        QTest::newRow("gross R of 0") << u"{\"n\":0,\"gross_r\":1.25}"_s << u"gross_r"_s << u"\u2014"_s;
        QTest::newRow("net R of 0") << u"{\"n\":0,\"net_r\":-0.5}"_s << u"net_r"_s << u"\u2014"_s;
        // A count survives n = 0 but loses its share, which avoids dividing by zero.
        QTest::newRow("stop-first of 0") << u"{\"n\":0,\"stop_first_n\":0}"_s << u"stop_first_n"_s << u"0.000"_s;
        // Excluded trades get no share even though n is 12.
        QTest::newRow("excluded counts") << u"{\"n\":12,\"excluded_n\":2}"_s << u"excluded_n"_s << u"2.000"_s;
        QTest::newRow("missing") << u"{\"n\":12}"_s << u"target_first_n"_s << u"\u2014"_s;
        // Without n there is nothing to take a share of, so the plain number is shown.
        QTest::newRow("no n") << u"{\"target_first_n\":4}"_s << u"target_first_n"_s << u"4.000"_s;
    }
    void ruleA()
    {
        QFETCH(QString, book);
        QFETCH(QString, field);
        QTEST(costBookCell(field, test::jsonObject(book.toUtf8().constData())), "text");
    }

    void costBookTable()
    {
        const ForecastBlocks content = contentOf(R"({"status":"COMPLETE","report":{"trade_cost_replay":{
            "costs":{"fee_bps_per_side":4,"slippage_bps_per_side":"2"},
            "books":[{"book_key":"custombook","n":12,"stop_first_n":3,"exclusions":{"MISSING_PRICE_PATH":2}}]}}})");
        const ForecastSectionBlock &costs = section(content, u"BTCUSDT:research-cost-options"_s);
        QCOMPARE(costs.columnTitles, QStringList{u"Baseline"_s});
        // The fee is a JSON number and prints as 4.000. The slippage is the text "2", which is not
        // read as a number and gives a dash.
        QCOMPARE(costs.rows[0].cells[0].text, u"4.000"_s);
        QCOMPARE(costs.rows[1].cells[0].text, u"\u2014"_s);
        const ForecastSectionBlock &book = section(content, u"BTCUSDT:research-cost:custombook"_s);
        QCOMPARE(book.columnTitles, QStringList{u"Recorded-entry cost scenario \u2014 not realized P&L"_s});
        // The row count is fixed by the table, not by the few members this book has.
        QCOMPARE(book.rows.size(), 12);
        QCOMPARE(book.rows[1].cells[0].text, u"3 (25.0%)"_s);
        // Exclusion rows are drawn for each known reason: the one in the input shows its count of
        // 2, the absent one below shows 0, not a dash.
        QCOMPARE(test::rowNamed(book, u"Excluded: missing price-path candles"_s)->cells[0].text, u"2"_s);
        QCOMPARE(test::rowNamed(book, u"Excluded: invalid entry / stop / target levels"_s)->cells[0].text, u"0"_s);
    }

    void capacityCells()
    {
        const ForecastBlocks content = contentOf(R"({"status":"COMPLETE","training_readiness":{"horizons":{
            "60":{"sample_capacity_sufficient":true,"held_out_targets_upper_bound":120,"held_out_required":40,
                  "fold_targets_upper_bound":[50,60],"fold_required":40},
            "240":{"fold_targets_upper_bound":"50"}}}})");
        const ForecastSectionBlock &capacity = section(content, u"BTCUSDT:training-capacity"_s);
        // The 240-minute horizon has no sufficiency flag, and a missing flag reads as more history
        // needed.
        QCOMPARE(test::cellTexts(capacity.rows[0]), (QStringList{u"Sample capacity available"_s, u"More valid history needed"_s}));
        QCOMPARE(test::cellTexts(capacity.rows[1]), (QStringList{u"120 / 40"_s, u"\u2014 / \u2014"_s}));
        // The folds' bounds are joined with slashes and followed by the required number. At 240
        // the bounds are the text "50", not a list, so they show as a dash, as does the missing
        // requirement.
        QCOMPARE(test::cellTexts(capacity.rows[2]), (QStringList{u"50 / 60 \u00b7 \u2265 40"_s, u"\u2014 \u00b7 \u2265 \u2014"_s}));
    }

    void statusLabels()
    {
        // The language is passed in, so the labels are tested without changing the current one.
        const AppLocalizations &ms = AppLocalizations::malay();
        QCOMPARE(researchStatusLabel(QJsonValue(u"RETRY"_s), ms),
                 u"Percubaan semula penyelidikan menunggu \u2014 hasil lengkap sebelumnya mungkin kekal"_s);
        // Codes match by exact case: "complete" is unknown and reads as no data, and so does the
        // number 7 below.
        QCOMPARE(researchStatusLabel(QJsonValue(u"complete"_s), ms), u"Tiada data"_s);
        QCOMPARE(coverageStatusLabel(QJsonValue(u"GAPPED"_s), AppLocalizations::traditionalChinese()), u"內部K線缺口"_s);
        QCOMPARE(coverageStatusLabel(QJsonValue(7), AppLocalizations::simplifiedChinese()), u"暂无数据"_s);
    }
};

// The blocks are plain data, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(ForecastResearchReportTest)
#include "test_forecast_research_report.moc"
