/*
 * Feeds hand-made JSON rows to the forecast card builders and compares the plain blocks, rows and
 * cells they return: texts, colours, ids and row counts. Each builder test wraps its rows by
 * horizon in a ForecastCardRows, adds a context from test::cardContext, and calls one builder or
 * the card planner. The helpers at the top derive rows from a fixture row and pull sections or
 * notices out of the block variants. A cell's index follows the order of the horizons list, not
 * the order of the rows given. The label set-up in initTestCase runs before the tests.
 */
#include <QJsonArray>
#include <QTest>

#include "card_fixtures.h"
#include "panels/forecast/cards/forecast_card_plan.h"
#include "panels/forecast/cards/forecast_reliability.h"
#include "panels/forecast/cards/forecast_shadow_baseline.h"
#include "panels/forecast/cards/forecast_timeframe_context.h"
#include "panels/forecast/forecast_book_labels.h"
#include "panels/forecast/forecast_formats.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

Q_DECLARE_METATYPE(QJsonObject)

namespace {
// Takes the row by value, so the caller's fixture stays as it was and several variants can start
// from the same row. An existing key is replaced, not merged: a new "validation" object drops
// whatever the old one held.
QJsonObject with(QJsonObject row, const QString &key, const QJsonValue &value)
{
    row.insert(key, value);
    return row;
}

// The horizons set the columns, with or without a row for each. With the default 30, 60, 240 and a
// single row at 60, that row's cells are at index 1 and the columns beside it have no data.
ForecastCardRows cardRows(const ForecastRowsByHorizon &shown, QList<int> horizons = {30, 60, 240},
                          ForecastRowsByHorizon all = {})
{
    // An empty "all" stands for "nothing was filtered out". A test about filtering must therefore
    // pass a non-empty "all" that holds more rows than "shown". When both are empty, the result
    // has no rows at all.
    if (all.isEmpty())
        all = shown;
    return {.symbol = u"BTCUSDT"_s, .horizons = std::move(horizons), .shown = shown, .all = all};
}

// Flattens the labels in row order, so one comparison checks wording, order and count together.
QStringList labels(const QList<ForecastTableRow> &rows)
{
    QStringList out;
    for (const ForecastTableRow &row : rows)
        out.append(row.label);
    return out;
}

// Flattens one row's cell texts in column order, one entry per horizon or timeframe. Colour,
// weight and semantics are left out and need checks of their own.
QStringList texts(const ForecastTableRow &row)
{
    QStringList out;
    for (const ForecastTableCell &cell : row.cells)
        out.append(cell.text);
    return out;
}

// Returns the first section in block order, skipping notices and other block kinds; it does not
// count the sections. The reference points into the given blocks, so they must outlive it. On a
// temporary it may be used within the same expression, but not stored.
const ForecastSectionBlock &onlySection(const ForecastBlocks &blocks)
{
    for (const ForecastBlock &block : blocks) {
        if (const auto *section = std::get_if<ForecastSectionBlock>(&block))
            return *section;
    }
    // qFatal ends the whole test program and does not return, which is why no return value follows
    // it here.
    qFatal("no section");
}

// Collects pointers into the given blocks, not copies. Keep the blocks in a named variable for as
// long as the pointers are used.
QList<const ForecastSectionBlock *> sections(const ForecastBlocks &blocks)
{
    QList<const ForecastSectionBlock *> out;
    for (const ForecastBlock &block : blocks) {
        if (const auto *section = std::get_if<ForecastSectionBlock>(&block))
            out.append(section);
    }
    return out;
}

// Collects the notices that are blocks of their own. Notices held inside a section, such as those
// of the timeframe context, are not found here.
QStringList notices(const ForecastBlocks &blocks)
{
    QStringList out;
    for (const ForecastBlock &block : blocks) {
        if (const auto *notice = std::get_if<ForecastNoticeBlock>(&block))
            out.append(notice->text);
    }
    return out;
}

// Sets the grade object and its metrics together. Without a metrics argument an empty object is
// stored, replacing any metrics the row had.
QJsonObject reliable(QJsonObject row, const QJsonObject &reliability, const QJsonObject &metrics = {})
{
    row.insert(u"reliability"_s, reliability);
    row.insert(u"reliability_metrics"_s, metrics);
    return row;
}

// A row whose paper books name these trade counts in their "all" group.
QJsonObject booked(QJsonObject row, const QJsonObject &baseline)
{
    row.insert(u"shadow_baseline"_s, baseline);
    return row;
}

// Nests each count the way the rows carry it: {"beta:cross", 2} becomes "beta:cross" → "groups" →
// "all" → "trades" = 2. Other groups are absent, so a book's sections must cope with groups that
// have no data.
QJsonObject books(std::initializer_list<std::pair<const char *, int>> trades)
{
    QJsonObject out;
    for (const auto &[key, count] : trades)
        out.insert(QString::fromLatin1(key),
                   QJsonObject{{u"groups"_s, QJsonObject{{u"all"_s, QJsonObject{{u"trades"_s, count}}}}}});
    return out;
}
} // namespace

// The card's sections as plain rows: readiness lines, reliability, the paper books, the closed
// context, the summary, and the card's border and blocks per view.
class ForecastCardSectionsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once, before the first test function. The tests below compare
    // against exact label texts, so set-up shared by them belongs here.
    void initTestCase() { test::installForecastLabels(); }

    void readinessLines()
    {
        const QJsonObject ready = test::readyRow();
        // Holds nothing but a status, so the withheld column has to get its text from the status
        // alone.
        QJsonObject stale{{u"status"_s, u"STALE_DATA"_s}};
        const ForecastCardContext context = test::cardContext();
        // 30: no row at all; 60: published; 240: filtered out; 1440: shown but withheld.
        const ForecastCardRows rows = cardRows({{60, ready}, {1440, stale}}, {30, 60, 240, 1440},
                                               {{60, ready}, {240, ready}, {1440, stale}});
        const QList<ForecastTableRow> lines = buildDataReadinessCard(rows, context);
        QCOMPARE(labels(lines), (QStringList{u"Forecast data readiness"_s, u"Model research quality (not trading approval)"_s}));
        QCOMPARE(texts(lines[0]), (QStringList{u"No data for this horizon"_s, u"Shadow only"_s, u"Excluded by filters"_s,
                                               u"Stale data — forecast withheld"_s}));
        const QColor warning = forecastWarningColor(darkTheme());
        QCOMPARE(lines[0].cells[0].color, std::optional(warning));
        QCOMPARE(lines[0].cells[1].color, std::optional(forecastMutedColor(darkTheme())));
        QCOMPARE(lines[0].cells[2].color, std::optional(warning));
        QCOMPARE(lines[0].cells[3].color, std::optional(warning));
        // The quality line grades the published row and leaves a dash in the other columns,
        // including 240, whose row is ready but filtered out.
        QCOMPARE(texts(lines[1]), (QStringList{u"—"_s, u"Promising research evidence"_s, u"—"_s, u"—"_s}));
        QCOMPARE(lines[1].cells[1].color, std::optional(darkTheme().primary));

        // No published row: no quality line.
        QCOMPARE(buildDataReadinessCard(cardRows({{60, stale}}), context).size(), 1);
        // An empty list of checks still gives the checks line, with the dash.
        QJsonObject checked = with(ready, u"validation"_s, QJsonObject{{u"quality_checks"_s, QJsonArray()}});
        const QList<ForecastTableRow> withChecks = buildDataReadinessCard(cardRows({{60, checked}}, {60}), context);
        // Compare the two lines above for the same fixture without this object: the presence of
        // the list adds the third line, not its content.
        QCOMPARE(withChecks.size(), 3);
        QCOMPARE(withChecks[2].label, u"Research checks not passed"_s);
        QCOMPARE(withChecks[2].cells[0].text, u"—"_s);
        QCOMPARE(withChecks[2].cells[0].color, std::optional(warning));
    }

    // The cases cross three views with and without a price method. The method adds one row in each
    // view (17 to 18, 24 to 25), and the validation view has seven rows more than the other two. A
    // row added to the table changes these counts.
    void reliabilityRows_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("basis");
        QTest::addColumn<int>("count");
        QTest::newRow("forecast") << 0 << false << 17;
        QTest::newRow("forecast with basis") << 0 << true << 18;
        QTest::newRow("trade risk") << 1 << false << 17;
        QTest::newRow("trade risk with basis") << 1 << true << 18;
        QTest::newRow("validation") << 2 << false << 24;
        QTest::newRow("validation with basis") << 2 << true << 25;
    }
    void reliabilityRows()
    {
        QFETCH(int, view);
        QFETCH(bool, basis);
        QJsonObject row = reliable(test::readyRow(), {{u"status"_s, u"MEASURED_IMPROVEMENT"_s}});
        // The price method lives in the row's validation object and brings its own table row,
        // checked at index 4 below.
        if (basis)
            row.insert(u"validation"_s, QJsonObject{{u"price_prediction_method"_s, u"benchmark"_s}});
        const ForecastBlocks blocks = buildForecastReliability(cardRows({{60, row}}), test::cardContext(true, view));
        const ForecastSectionBlock &section = onlySection(blocks);
        QCOMPARE(section.id, u"BTCUSDT:reliability"_s);
        // QTEST compares with the data column of that name and needs the same type on both sides,
        // hence the cast of the list size to int.
        QTEST(int(section.rows.size()), "count");
        QCOMPARE(notices(blocks).size(), 2);
        // Cell 1 is horizon 60, the middle one of the default three. The stored code "benchmark"
        // has to come out as readable wording.
        if (basis)
            QCOMPARE(section.rows[4].cells[1].text, u"No-change baseline (reference price)"_s);
    }

    // Three ways to have no grade: the key is missing, it holds a string instead of an object, or
    // there are no rows. In each case the whole block list is empty, so no notice is left standing
    // without its table.
    void noReliabilityNoCard()
    {
        const ForecastCardContext context = test::cardContext();
        QVERIFY(buildForecastReliability(cardRows({{60, test::readyRow()}}), context).isEmpty());
        QVERIFY(buildForecastReliability(cardRows({{60, with(test::readyRow(), u"reliability"_s, u"x"_s)}}), context)
                    .isEmpty());
        QVERIFY(buildForecastReliability(cardRows({}), context).isEmpty());
    }

    void reliabilityCells()
    {
        // The gaps are deliberate test input: the bearish precision is a string and there is no
        // 90-day window. Both must end as dashes, while the valid numbers beside them still show.
        const QJsonObject metrics = test::jsonObject(R"({"n":80,"uncertainty":{"day_blocks":12},
            "by_class":{"UP":{"precision":0.5},"DOWN":{"precision":"x"}},
            "recent_windows":{"7":{"accuracy":0.6,"n":20},"30":{"accuracy":0.55,"n":70}}})");
        const QJsonObject twice = reliable(test::readyRow(),
                                           test::jsonObject(R"({"status":"INSUFFICIENT_EVIDENCE",
                                               "reasons":["DAY_BLOCKS","DAY_BLOCKS","FORWARD_SAMPLES"]})"),
                                           metrics);
        // An empty reasons list under the best grade. The target is 1700000000000 plus 30 × 60,000
        // ms, so it agrees with the horizon set on the next line.
        QJsonObject none = reliable(test::readyRow(), test::jsonObject(R"({"status":"PAPER_MONITORING_SUPPORTED","reasons":[]})"));
        none.insert(u"horizon_minutes"_s, 30);
        none.insert(u"target_at_ms"_s, 1700001800000.0);
        // Here the reasons are a bare string. It must be treated like a missing list and not be
        // read as one reason.
        const QJsonObject notList = reliable(test::readyRow(), test::jsonObject(R"({"status":"RECENT_UNDERPERFORMANCE","reasons":"DAY_BLOCKS"})"));
        // Keeps the grade, reasons and metrics of the row it copies and changes the status alone.
        // The dashes expected for 1440 therefore come from the status, not from missing data.
        QJsonObject withheld = with(twice, u"status"_s, u"STALE_DATA"_s);
        const ForecastBlocks blocks = buildForecastReliability(
            cardRows({{30, none}, {60, twice}, {240, notList}, {1440, withheld}}, {30, 60, 240, 1440}),
            test::cardContext(true, 2));
        const QList<ForecastTableRow> &rows = onlySection(blocks).rows;
        const QColor warning = forecastWarningColor(darkTheme());
        // The grade: bold, rising only when supported; a withheld row shows the dash.
        QCOMPARE(texts(rows[0]), (QStringList{u"Evidence supports paper monitoring"_s, u"Insufficient evidence"_s,
                                              u"Recent underperformance"_s, u"—"_s}));
        QVERIFY(rows[0].cells[0].bold);
        QCOMPARE(rows[0].cells[0].color, std::optional(risingDirectionColor(darkTheme())));
        QCOMPARE(rows[0].cells[1].color, std::optional(warning));
        // Duplicates once, days first; no reasons (or no list) show the grade, in the warning colour.
        QCOMPARE(rows[1].cells[1].text,
                 u"Observed UTC days: 12 (Required: ≥ 20)\nSamples: 80 (Required: ≥ 100)"_s);
        QCOMPARE(rows[1].cells[0].text, u"Evidence supports paper monitoring"_s);
        // The same grade text is in the rising colour in the first row but in the warning colour
        // here, so the colour belongs to the table row and not to the grade.
        QCOMPARE(rows[1].cells[0].color, std::optional(warning));
        QCOMPARE(rows[1].cells[2].text, u"Recent underperformance"_s);
        QCOMPARE(rows[1].cells[3].text, u"—"_s);
        // Finds rows by label so that these checks survive rows being added or moved above them.
        // The explicit return type keeps the result a reference into the table; a deduced one
        // would copy the row. An unknown label ends the program.
        const auto rowLabelled = [&rows](const QString &label) -> const ForecastTableRow & {
            for (const ForecastTableRow &row : rows) {
                if (row.label == label)
                    return row;
            }
            qFatal("no row");
        };
        QCOMPARE(rowLabelled(u"Bullish · Precision"_s).cells[1].text, u"50.0%"_s);
        QCOMPARE(rowLabelled(u"Bearish · Precision"_s).cells[1].text, u"—"_s);
        // The cell joins accuracy and sample count: 0.6 and 20 give "60.0% / 20". For the missing
        // 90-day window, checked next, each half becomes a dash of its own.
        QCOMPARE(rowLabelled(u"Recent published outcomes · 7d"_s).cells[1].text, u"60.0% / 20"_s);
        QCOMPARE(rowLabelled(u"Recent published outcomes · 90d"_s).cells[1].text, u"— / —"_s);
    }

    void paperBooksOrderAndFilter()
    {
        // The live book's key appears in neither row's "books", which shows that being live is
        // enough to get a section.
        const QJsonObject live{{u"available"_s, true}, {u"book_key"_s, u"zeta:cross"_s}, {u"source"_s, u"admin"_s}};
        const QJsonObject first = booked(test::readyRow(), {{u"live_book"_s, live},
                                                            {u"books"_s, books({{"beta:cross", 2}, {"alpha:cross", 0}})}});
        // Books are gathered over all horizons: alpha has 0 trades at 30 but 4 at 60, so it keeps
        // its section. Gamma is also listed as a reference book, which changes its title suffix.
        const QJsonObject second = booked(test::readyRow(), {{u"books"_s, books({{"alpha:cross", 4}, {"gamma:cross", 1}})},
                                                             {u"reference_books"_s, QJsonArray{u"gamma:cross"_s}}});
        const ForecastCardRows rows = cardRows({{30, first}, {60, second}}, {30, 60});
        const ForecastBlocks blocks = buildShadowBaselineComparison(rows, test::cardContext());
        QStringList ids;
        for (const ForecastSectionBlock *section : sections(blocks))
            ids.append(section->id);
        // The live book first (with no trades of its own), then the others by key.
        QCOMPARE(ids, (QStringList{u"BTCUSDT:baseline:zeta:cross"_s, u"BTCUSDT:baseline:alpha:cross"_s,
                                   u"BTCUSDT:baseline:beta:cross"_s, u"BTCUSDT:baseline:gamma:cross"_s}));
        // The expected name comes from the same decoder the card labels use, so this checks the
        // sentence around the name and the wording for the source "admin", not the decoding
        // itself.
        const QString zeta = decodeBookKey({{u"book_key"_s, u"zeta:cross"_s}}, AppLocalizations::english());
        QCOMPARE(notices(blocks).first(), u"Live book: "_s + zeta + u" · Set by Administrator"_s);
        const QList<const ForecastSectionBlock *> all = sections(blocks);
        QCOMPARE(all[0]->accent, std::optional(darkTheme().primary));
        QVERIFY(all[0]->title.endsWith(u" · Live book"_s));
        QVERIFY(!all[1]->accent);
        QVERIFY(all[1]->title.endsWith(u" · Previously observed book"_s));
        QVERIFY(all[3]->title.endsWith(u" · System Baseline reference"_s));
        // The key that stores whether the tile is expanded holds both symbol and book, so each
        // book of each symbol keeps its own state.
        QCOMPARE(all[0]->tile->storageKey, u"forecast-baseline:BTCUSDT:zeta:cross:expanded"_s);
        // No win-rate rows on the forecast tab; three rows per group elsewhere.
        QCOMPARE(all[0]->rows.size(), 1 + 6 * 2 + 3);
        // The filter applies to the live book as well: zeta was first above, yet beta is the one
        // section left here.
        const ForecastBlocks risk = buildShadowBaselineComparison(rows, test::cardContext(true, 1, u"beta:cross"_s));
        QCOMPARE(sections(risk).size(), 1);
        QCOMPARE(sections(risk)[0]->id, u"BTCUSDT:baseline:beta:cross"_s);
        // 1 + 6 × 3 + 3 is 22 rows, against 1 + 6 × 2 + 3 = 16 on the forecast tab. The six extra
        // rows are the win rates, one per group.
        QCOMPARE(sections(risk)[0]->rows.size(), 1 + 6 * 3 + 3);
        // The book filter only narrows the trade-risk tab; an unknown book there leaves nothing.
        QCOMPARE(sections(buildShadowBaselineComparison(rows, test::cardContext(true, 0, u"beta:cross"_s))).size(), 4);
        QVERIFY(buildShadowBaselineComparison(rows, test::cardContext(true, 1, u"none"_s)).isEmpty());
    }

    void paperBooksUnverifiedLiveBookAndIncompleteEvidence()
    {
        // The live book is named but marked unavailable, and its key equals a book that has
        // trades. That must not make the book live: it gets no accent and the ordinary title
        // below.
        QJsonObject baseline{{u"live_book"_s, QJsonObject{{u"available"_s, false}, {u"book_key"_s, u"alpha:cross"_s}}},
                             {u"books"_s, books({{"alpha:cross", 3}})}};
        // The variants share this base and differ in one flag each, so a difference between their
        // columns comes from that flag or, for the last, the stale status.
        QJsonObject pending = baseline;
        pending.insert(u"refresh_pending"_s, true);
        QJsonObject truncated = baseline;
        truncated.insert(u"truncated"_s, true);
        QJsonObject complete = baseline;
        complete.insert(u"truncated"_s, u"true"_s); // only exactly true counts
        const ForecastCardRows rows = cardRows({{30, booked(test::readyRow(), pending)},
                                                {60, booked(test::readyRow(), truncated)},
                                                {240, booked(with(test::readyRow(), u"status"_s, u"STALE_DATA"_s), complete)}});
        const ForecastBlocks blocks = buildShadowBaselineComparison(rows, test::cardContext());
        QCOMPARE(notices(blocks).first(),
                 u"The configured live book could not be verified. Existing paper-book results remain available; no trading settings are changed."_s);
        // The warning must be the very first block. std::get throws if another block kind comes
        // first, which fails the test.
        QVERIFY(std::get<ForecastNoticeBlock>(blocks.first()).warning);
        // The three rows name the same book, so they become three columns of one section and not
        // three sections.
        const ForecastSectionBlock &section = onlySection(blocks);
        QVERIFY(!section.accent);
        QVERIFY(section.title.endsWith(u" · Previously observed book"_s));
        // Every status fills its cell here, not only published rows.
        QCOMPARE(texts(section.rows[0]),
                 (QStringList{u"Incomplete evidence"_s, u"Incomplete evidence"_s, u"Insufficient evidence"_s}));
        // Nothing traded and no live book: nothing at all, not even the notices.
        QVERIFY(buildShadowBaselineComparison(cardRows({{60, booked(test::readyRow(), {{u"books"_s, books({{"a", 0}})}})}}),
                                              test::cardContext())
                    .isEmpty());
    }

    void closedContext()
    {
        const QJsonObject first{{u"1d"_s, test::jsonObject(R"({"status":"READY","close":64000,"candle_change_pct":-1.5,
            "direction":"DOWN","source_at_ms":1700000000000,"requested_history_days":400,"recent_closed_candles":21,
            "collection_status":"COLLECTED"})")}};
        // A ready weekly entry in a later row. It must not fill the gap left by the 60-minute row:
        // contexts are not merged, so the "1w" column below still reads as insufficient history.
        const QJsonObject second{{u"1w"_s, test::jsonObject(R"({"status":"READY","close":1})")}};
        QJsonObject withInputs = with(test::readyRow(), u"data_quality"_s, QJsonObject{{u"inputs"_s, u"CANDLES_WITH_ASOF_CONTEXT"_s}});
        const ForecastRowsByHorizon all{{30, with(test::readyRow(), u"higher_timeframe_context"_s, QJsonObject())},
                                        {60, with(test::readyRow(), u"higher_timeframe_context"_s, first)},
                                        {240, with(test::readyRow(), u"higher_timeframe_context"_s, second)}};
        // Nothing is shown here and the rows are in "all" alone, so the context has to be read
        // from there. Filtering the card does not take it away.
        const std::optional<ForecastSectionBlock> context =
            buildHigherTimeframeContext(cardRows({}, {30, 60, 240}, all), test::cardContext());
        QVERIFY(context);
        // The columns are fixed: "12h" appears although none of the rows has an entry for it.
        QCOMPARE(context->columnTitles, (QStringList{u"1w"_s, u"1d"_s, u"12h"_s}));
        // The first non-empty context wins: only "1d" is there.
        QCOMPARE(texts(context->rows[0]), (QStringList{u"Insufficient contiguous candle history"_s,
                                                       u"Closed observation available"_s,
                                                       u"Insufficient contiguous candle history"_s}));
        QCOMPARE(context->rows[0].cells[0].color, std::optional(forecastWarningColor(darkTheme())));
        QCOMPARE(texts(context->rows[1]), (QStringList{u"—"_s, u"64000.000"_s, u"—"_s}));
        // The change keeps its minus sign and three decimals, -1.5 giving "-1.500", and the
        // falling colour goes with it.
        QCOMPARE(context->rows[2].cells[1].text, u"-1.500"_s);
        QCOMPARE(context->rows[2].cells[1].color, std::optional(fallingDirectionColor(darkTheme())));
        // A timeframe without an entry counts as still being collected; it does not get the dash
        // used for missing numbers.
        QCOMPARE(texts(context->rows[6]), (QStringList{u"Collection pending"_s, u"History collection caught up"_s,
                                                       u"Collection pending"_s}));
        QVERIFY(context->notices.first().text.startsWith(u"Collected observations only"_s));
        // A row that feeds such inputs switches the notice, though it has no context itself.
        ForecastRowsByHorizon fed = all;
        // 1440 is not among the horizons asked for below, which are just {30}. The notice
        // therefore depends on all rows, and so does the context, which comes from the row at 60.
        fed.insert(1440, withInputs);
        QVERIFY(buildHigherTimeframeContext(cardRows({}, {30}, fed), test::cardContext())
                    ->notices.first()
                    .text.startsWith(u"Some selected models use strictly closed"_s));
        // With no context in the rows the result is an empty optional, so callers must test it
        // before use.
        QVERIFY(!buildHigherTimeframeContext(cardRows({{60, test::readyRow()}}), test::cardContext()));
    }

    void summary()
    {
        QJsonObject ready = test::readyRow();
        QJsonObject outside = ready;
        outside.insert(u"horizon_minutes"_s, 240);
        outside.insert(u"target_at_ms"_s, 1700014400000.0);
        // The median 98.5 lies below the low of 99. The range cell then shows a dash, but the
        // median's own cell still shows 98.500.
        outside.insert(u"price_range"_s, QJsonObject{{u"low"_s, 99}, {u"median"_s, 98.5}, {u"high"_s, 101}});
        // Built directly because cardRows fixes the symbol without a slash. The slash matters
        // here: the part after it, "USDT", ends up in the section title.
        const ForecastCardRows rows{.symbol = u"BTC/USDT"_s, .horizons = {60, 240},
                                    .shown = {{60, ready}, {240, outside}}, .all = {{60, ready}, {240, outside}}};
        const ForecastBlocks blocks = buildForecastSummary(rows, test::cardContext(false));
        const ForecastSectionBlock &section = onlySection(blocks);
        QCOMPARE(section.title, u"Forecast summary · USDT"_s);
        QCOMPARE(labels(section.rows),
                 (QStringList{u"Estimated price (median)"_s, u"Nominal 80% price range"_s,
                              u"Median change from reference (%)"_s, u"Forecast evidence"_s,
                              u"Reference price (source close)"_s, u"Forecast target time (UTC)"_s,
                              u"Source candle close (UTC)"_s, u"Snapshot last updated (UTC)"_s,
                              u"Meaningful move threshold"_s}));
        QCOMPARE(texts(section.rows[0]), (QStringList{u"98.500"_s, u"98.500"_s}));
        // A median outside its range: the summary's range shows the dash.
        QCOMPARE(texts(section.rows[1]), (QStringList{u"97.000 – 101.000"_s, u"—"_s}));
        // The arrow stands for the sign, so the number after it has no minus.
        QCOMPARE(section.rows[2].cells[0].text, u"▼1.500%"_s);
        // The evidence row reads its text alone; the others "label: text".
        QCOMPARE(section.rows[3].cells[0].semanticsLabel, std::optional(section.rows[3].cells[0].text));
        QCOMPARE(section.rows[0].cells[0].semanticsLabel, std::optional(u"Estimated price (median): 98.500"_s));
        // The target is printed in UTC with its offset: 23:13:20 is 60 minutes after 1700000000000
        // ms, which is 22:13:20.
        QCOMPARE(section.rows[5].cells[0].text, u"2023-11-14 23:13:20 +00:00"_s);
        // Staff read the grade's label and see six rows.
        QCOMPARE(onlySection(buildForecastSummary(rows, test::cardContext(true))).rows[3].label, u"Reliability status"_s);
        // Six rows here against the nine listed above for other readers. The temporary blocks live
        // until the end of the comparison, so reading through the reference is valid.
        QCOMPARE(onlySection(buildForecastSummary(rows, test::cardContext(true))).rows.size(), 6);
        // Chinese labels carry the zone in full-width brackets.
        QCOMPARE(onlySection(buildForecastSummary(rows, test::cardContext(false, 0, {}, AppLocalizations::simplifiedChinese())))
                     .rows[5]
                     .label,
                 u"预测目标时间（UTC）"_s);
    }

    void probabilities()
    {
        QJsonObject tied = test::readyRow();
        // Two classes share the top value of 0.4, so there is no single most likely direction to
        // mark.
        tied.insert(u"probabilities"_s, QJsonObject{{u"UP"_s, 0.4}, {u"DOWN"_s, 0.4}, {u"SIDEWAYS"_s, 0.2}});
        const ForecastBlocks blocks =
            buildDirectionProbabilities(cardRows({{60, test::readyRow()}, {240, tied}}, {60, 240}), test::cardContext());
        const ForecastSectionBlock &section = onlySection(blocks);
        // The rows keep this fixed order whatever the values are, so index 2 is bearish in each
        // column.
        QCOMPARE(labels(section.rows), (QStringList{u"Bullish"_s, u"Neutral"_s, u"Bearish"_s}));
        QCOMPARE(section.rows[2].cells[0].text, u"50.0%"_s);
        QVERIFY(section.rows[2].cells[0].bold);
        // The key joins symbol, horizon and the class code from the data, not the translated
        // label, so it does not change with the language.
        QCOMPARE(section.rows[2].cells[0].key, u"forecast-probability:BTCUSDT:60:DOWN"_s);
        // A tie at the top makes no cell of its horizon bold.
        for (const ForecastTableRow &row : section.rows)
            QVERIFY(!row.cells[1].bold);
        QCOMPARE(std::get<ForecastNoticeBlock>(blocks.last()).key, u"forecast-probability-remark:BTCUSDT"_s);
    }

    void cardBordersAndBlocks_data()
    {
        // One column per input and expected value. The border is stored as an int, and the test
        // casts the plan's value the same way so that both sides have one type.
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("border");
        QTest::addColumn<bool>("details");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("no ready row") << false << true << 0 << int(ForecastCardBorder::Warning) << true
                                      << QStringList{u"BTCUSDT:summary"_s};
        // The view is 2, yet the result is the forecast body: for readers who are not staff the
        // view is ignored, and no details are offered.
        QTest::newRow("forecast, others") << true << false << 2 << int(ForecastCardBorder::Ordinary) << false
                                          << QStringList{u"BTCUSDT:summary"_s, u"BTCUSDT:probabilities"_s};
        QTest::newRow("forecast, staff") << true << true << 0 << int(ForecastCardBorder::Ordinary) << true
                                         << QStringList{u"BTCUSDT:summary"_s, u"BTCUSDT:probabilities"_s};
        // With no open trade the trade-risk view brings its own readiness section.
        QTest::newRow("trade risk") << true << true << 1 << int(ForecastCardBorder::Primary) << false
                                    << QStringList{u"BTCUSDT:reliability"_s, u"BTCUSDT:readiness"_s};
        // A withheld row keeps its grade object, so the reliability table stays (with dashes).
        QTest::newRow("trade risk, nothing ready") << false << true << 1 << int(ForecastCardBorder::Warning) << false
                                                   << QStringList{u"BTCUSDT:readiness"_s, u"BTCUSDT:reliability"_s};
        // Validation adds the held-out and current sections after the two shared ones and puts
        // readiness first, unlike the ready trade-risk case.
        QTest::newRow("validation") << true << true << 2 << int(ForecastCardBorder::Ordinary) << false
                                    << QStringList{u"BTCUSDT:readiness"_s, u"BTCUSDT:reliability"_s,
                                                   u"BTCUSDT:held-out"_s, u"BTCUSDT:current"_s};
    }
    void cardBordersAndBlocks()
    {
        QFETCH(bool, ready);
        QFETCH(bool, staff);
        QFETCH(int, view);
        QJsonObject row = reliable(test::readyRow(), {{u"status"_s, u"MEASURED_IMPROVEMENT"_s}});
        // Changes the status alone. The grade and the forecast values stay in the row, so the plan
        // has to decide by status.
        if (!ready)
            row.insert(u"status"_s, u"MODEL_MISSING"_s);
        // The ids below come from the plan's body. What the details hold is built by
        // forecastCardBlocks and checked in the next test.
        const ForecastCardPlan plan = planForecastCard(cardRows({{60, row}}), test::cardContext(staff, view));
        QTEST(int(plan.border), "border");
        QTEST(plan.details, "details");
        QStringList ids;
        for (const ForecastSectionBlock *section : sections(plan.body))
            ids.append(section->id);
        QTEST(ids, "ids");
    }

    void detailBlocksOnTheForecastView()
    {
        QJsonObject row = reliable(test::readyRow(), {{u"status"_s, u"MEASURED_IMPROVEMENT"_s}});
        row.insert(u"drift"_s, QJsonObject{{u"warning"_s, true}, {u"max_abs_z"_s, 4.2}});
        // The count of 96 must reach the timing table as plain text, in the column of horizon 60.
        row.insert(u"data_quality"_s, QJsonObject{{u"closed_candles"_s, 96}});
        const ForecastBlocks blocks = forecastCardBlocks(cardRows({{60, row}}), test::cardContext());
        QStringList ids;
        for (const ForecastSectionBlock *section : sections(blocks))
            ids.append(section->id);
        QCOMPARE(ids, (QStringList{u"BTCUSDT:readiness"_s, u"BTCUSDT:reliability"_s, u"BTCUSDT:prices"_s,
                                   u"BTCUSDT:timing"_s}));
        QCOMPARE(notices(blocks).last(), u"Input drift warning: conditions differ from training."_s);
        // The id list compared above already holds the timing section, and a failed comparison
        // leaves the test, so the pointer can be used from here on.
        const ForecastSectionBlock *timing = findSection(blocks, u"BTCUSDT:timing"_s);
        QCOMPARE(timing->rows.size(), 7);
        QCOMPARE(timing->rows[4].cells[1].text, u"96"_s);
        QCOMPARE(timing->rows[6].cells[1].color, std::optional(forecastWarningColor(darkTheme())));
        // No published row: no price or timing sections.
        row.insert(u"status"_s, u"MODEL_MISSING"_s);
        QVERIFY(!findSection(forecastCardBlocks(cardRows({{60, row}}), test::cardContext()), u"BTCUSDT:prices"_s));
    }

    void horizonFilter()
    {
        // The filter arrives as text and is matched to a horizon number. Without a filter the list
        // comes back whole and in its order.
        QCOMPARE(forecastCardHorizons({30, 60, 240}, u"240"_s), QList<int>{240});
        QCOMPARE(forecastCardHorizons({30, 60, 240}, QString()), (QList<int>{30, 60, 240}));
    }
};

// Starts a core application without a GUI. That is enough because the builders return plain data
// and the colours are mere values; a test that creates a widget would need a different main macro.
QTEST_GUILESS_MAIN(ForecastCardSectionsTest)
#include "test_forecast_card_sections.moc"
