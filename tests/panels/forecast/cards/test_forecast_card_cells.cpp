/*
 * Checks the functions that turn forecast rows into card cells: whether a row counts as an
 * estimate, and which text, colour, weight and tooltip come out of it. Many data rows start from
 * test::readyRow() and change one value through with() or withNested(), which ties a different
 * result to that value. Expected texts depend on the labels that initTestCase() installs before
 * the first test. Colours are compared with the dark theme's own colour functions, so a changed
 * palette does not break the tests.
 */
#include <QJsonArray>
#include <QTest>

#include "card_fixtures.h"
#include "panels/forecast/cards/forecast_card_texts.h"
#include "panels/forecast/cards/forecast_expansion_state.h"
#include "panels/forecast/cards/forecast_research_checks.h"
#include "panels/forecast/forecast_formats.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

Q_DECLARE_METATYPE(QJsonObject)
Q_DECLARE_METATYPE(QJsonValue)

namespace {
// The row is taken by value, so the caller's object stays as it was and calls can be nested. An
// existing key is replaced.
QJsonObject with(QJsonObject row, const QString &key, const QJsonValue &value)
{
    row.insert(key, value);
    return row;
}

// toObject() returns a copy, so the changed inner object has to be inserted again; without that
// the row would keep its old value. If the object is missing, a new one with this single key is
// created.
QJsonObject withNested(QJsonObject row, const QString &object, const QString &key, const QJsonValue &value)
{
    QJsonObject inner = row.value(object).toObject();
    inner.insert(key, value);
    row.insert(object, inner);
    return row;
}

QJsonObject check(const char *text)
{
    return test::jsonObject(text);
}

// Wraps the list at validation.quality_checks, where researchChecksSummary() finds it. An empty
// list still creates both levels, which makes it a different input from an empty row.
QJsonObject checksRow(const QJsonArray &checks)
{
    return QJsonObject{{u"validation"_s, QJsonObject{{u"quality_checks"_s, checks}}}};
}
} // namespace

// The card's row tests and cells: estimate validity, the evidence cell, range calibration, the
// median change, metric rows, intervals, fold counts, the tile guard and the research checks.
class ForecastCardCellsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once, before the first data function, so the labels are in place for
    // all tests of the class.
    void initTestCase() { test::installForecastLabels(); }

    void estimateValidity_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<int>("horizon");
        QTest::addColumn<bool>("valid");
        const QJsonObject ready = test::readyRow();
        // The target must equal the source plus the horizon: 1700000000000 + 60 × 60000 =
        // 1700003600000. The same row fails for 30 minutes, which would need a gap of 1800000 ms,
        // and it fails when the target is a single millisecond early.
        QTest::newRow("exactly the horizon apart") << ready << 60 << true;
        QTest::newRow("another horizon") << ready << 30 << false;
        QTest::newRow("one millisecond short") << with(ready, u"target_at_ms"_s, 1700003599999.0) << 60 << false;
        QTest::newRow("not published") << with(ready, u"status"_s, u"STALE_DATA"_s) << 60 << false;
        QTest::newRow("no source") << with(ready, u"source_at_ms"_s, 0) << 60 << false;
        // Source and target are both moved, so they are still exactly 3600000 ms apart and the
        // source itself lies below the limit. The upper limit on the target is thus the one thing
        // that can reject this row.
        QTest::newRow("target past the last instant")
            << with(with(ready, u"source_at_ms"_s, 8640000000000000.0 - 3600000.0 + 60000.0), u"target_at_ms"_s,
                    8640000000000000.0 + 60000.0)
            << 60 << false;
        // The limit is inclusive: a target of exactly 8640000000000000 ms is accepted.
        QTest::newRow("target at the last instant")
            << with(with(ready, u"source_at_ms"_s, 8640000000000000.0 - 3600000.0), u"target_at_ms"_s,
                    8640000000000000.0)
            << 60 << true;
        QTest::newRow("zero reference") << with(ready, u"reference_price"_s, 0) << 60 << false;
        QTest::newRow("zero median") << withNested(ready, u"price_range"_s, u"median"_s, 0) << 60 << false;
        // A number in quotes is not converted. The field has to be a JSON number, or the estimate
        // is invalid.
        QTest::newRow("median a text") << withNested(ready, u"price_range"_s, u"median"_s, u"98.5"_s) << 60 << false;
    }
    void estimateValidity()
    {
        QFETCH(QJsonObject, row);
        QFETCH(int, horizon);
        QTEST(isForecastEstimateValid(row, horizon), "valid");
    }

    void evidenceCell_data()
    {
        // Together with inAll this tells two kinds of absence apart: a horizon missing from both
        // maps has no data, while one found only in the unfiltered map was removed by the filters.
        QTest::addColumn<QJsonObject>("row"); // empty: no shown row
        QTest::addColumn<bool>("inAll");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tone"); // muted, warning, rising
        QTest::addColumn<bool>("bold");
        const QJsonObject ready = test::readyRow();
        const QJsonObject stale = with(ready, u"status"_s, u"STALE_DATA"_s);
        // The target is 3000000 ms after the source, 50 minutes instead of 60. The status is still
        // a published one, so this row gets past the status test and fails as an estimate.
        const QJsonObject invalid = with(ready, u"target_at_ms"_s, 1700003000000.0);
        const QJsonObject drifting = with(ready, u"drift"_s, QJsonObject{{u"warning"_s, true}});
        const auto graded = [&ready](const char *status) {
            return with(ready, u"reliability"_s, QJsonObject{{u"status"_s, QString::fromLatin1(status)}});
        };
        // These six outcomes read the same for staff and for others. The who prefix keeps the row
        // names unique, so a failure can be traced to one audience.
        for (bool staff : {false, true}) {
            const char *who = staff ? "staff" : "others";
            QTest::addRow("%s: no row anywhere", who) << QJsonObject() << false << staff << u"No data for this horizon"_s
                                                      << u"muted"_s << false;
            QTest::addRow("%s: filtered out", who) << QJsonObject() << true << staff << u"Excluded by filters"_s
                                                   << u"muted"_s << false;
            QTest::addRow("%s: not ready", who) << stale << true << staff << u"Stale data — forecast withheld"_s
                                                << u"warning"_s << false;
            QTest::addRow("%s: not a valid estimate", who) << invalid << true << staff
                                                           << u"Not ready / insufficient evidence"_s << u"warning"_s << false;
            QTest::addRow("%s: drift", who) << drifting << true << staff << u"Unfamiliar current conditions"_s
                                            << u"warning"_s << false;
            // The one grade here that earns the rising colour. The other grades below are bold as
            // well, but stay in the warning colour.
            QTest::addRow("%s: supported", who) << graded("PAPER_MONITORING_SUPPORTED") << true << staff
                                                << u"Evidence supports paper monitoring"_s << u"rising"_s << true;
        }
        // From here on the audience matters. Staff see the label of the grade itself, others a
        // more general wording for the same row.
        QTest::newRow("others: checks failed") << graded("RESEARCH_CHECKS_FAILED") << true << false
                                               << u"Experimental — no proven advantage"_s << u"warning"_s << true;
        QTest::newRow("staff: checks failed") << graded("RESEARCH_CHECKS_FAILED") << true << true
                                              << u"Quality checks not passed"_s << u"warning"_s << true;
        // Without a reliability object the cell falls back to model_quality. NO_EDGE then reads
        // for others like failed checks, while the PROMISING of the ready row gives them the
        // collecting text and gives staff its own label.
        QTest::newRow("others: no grade, no edge") << with(ready, u"model_quality"_s, u"NO_EDGE"_s) << true << false
                                                   << u"Experimental — no proven advantage"_s << u"warning"_s << true;
        QTest::newRow("others: no grade") << ready << true << false << u"Collecting validation evidence"_s
                                          << u"warning"_s << true;
        QTest::newRow("others: insufficient") << graded("INSUFFICIENT_EVIDENCE") << true << false
                                              << u"Collecting validation evidence"_s << u"warning"_s << true;
        QTest::newRow("others: band unsupported") << graded("PROBABILITY_BAND_UNSUPPORTED") << true << false
                                                  << u"Collecting validation evidence"_s << u"warning"_s << true;
        QTest::newRow("staff: insufficient") << graded("INSUFFICIENT_EVIDENCE") << true << true
                                             << u"Insufficient evidence"_s << u"warning"_s << true;
        QTest::newRow("staff: no grade reads the quality") << ready << true << true << u"Promising research evidence"_s
                                                           << u"warning"_s << true;
        // A grade that has no general wording for others is shown to them under its own label.
        QTest::newRow("others: a grade of its own") << graded("RECENT_UNDERPERFORMANCE") << true << false
                                                    << u"Recent underperformance"_s << u"warning"_s << true;
    }
    void evidenceCell()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, inAll);
        QFETCH(bool, staff);
        QFETCH(QString, tone);
        ForecastRowsByHorizon shown;
        ForecastRowsByHorizon all;
        // An empty object stands for a horizon without a shown row, so nothing is inserted;
        // inserting it would test an empty row instead of an absent one.
        if (!row.isEmpty())
            shown.insert(60, row);
        // When the shown row is absent, a ready row takes its place in the unfiltered map. That
        // produces the filtered-out case: the horizon exists, but not among the shown rows.
        if (inAll)
            all.insert(60, row.isEmpty() ? test::readyRow() : row);
        const ForecastCardContext context = test::cardContext(staff);
        const ForecastTableCell cell = forecastEvidenceCell(60, shown, all, context);
        QTEST(cell.text, "text");
        QTEST(cell.bold, "bold");
        // Any tone other than muted or rising selects the warning colour, so a misspelt tone in
        // the table would be read as warning.
        const QColor expected = tone == u"muted"    ? forecastMutedColor(darkTheme())
                                : tone == u"rising" ? risingDirectionColor(darkTheme())
                                                    : forecastWarningColor(darkTheme());
        QCOMPARE(cell.color, std::optional<QColor>(expected));
    }

    void rangeCalibration_data()
    {
        QTest::addColumn<QJsonValue>("factor");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tooltip"); // empty: none
        // Only a numeric factor above 1 changes the cell. 1.0, 0.8 and the text 1.3 all leave the
        // range as it was and set no tooltip.
        QTest::newRow("factor 1 adds nothing") << QJsonValue(1.0) << 0 << u"97 – 101"_s << QString();
        QTest::newRow("below 1") << QJsonValue(0.8) << 0 << u"97 – 101"_s << QString();
        QTest::newRow("a text") << QJsonValue(u"1.3"_s) << 0 << u"97 – 101"_s << QString();
        // The factor is shown with two decimals, so 1.256 becomes ×1.26 in both places. The short
        // mark in the cell is the same in the four languages; the sentence in the tooltip is
        // translated.
        QTest::newRow("english") << QJsonValue(1.256) << 0 << u"97 – 101 (×1.26)"_s
                                 << u"97 – 101. Range widened ×1.26 from recent live outcomes"_s;
        QTest::newRow("malay") << QJsonValue(1.256) << 1 << u"97 – 101 (×1.26)"_s
                               << u"97 – 101. Julat diluaskan ×1.26 berdasarkan hasil langsung terkini"_s;
        QTest::newRow("simplified") << QJsonValue(1.256) << 2 << u"97 – 101 (×1.26)"_s
                                    << u"97 – 101. 根据近期实盘结果将区间放宽 ×1.26"_s;
        QTest::newRow("traditional") << QJsonValue(1.256) << 3 << u"97 – 101 (×1.26)"_s
                                     << u"97 – 101. 根據近期實盤結果將區間放寬 ×1.26"_s;
    }
    void rangeCalibration()
    {
        QFETCH(QJsonValue, factor);
        QFETCH(int, language);
        QFETCH(QString, tooltip);
        // The order has to match the language column of the data table: 0 English, 1 Malay, 2
        // simplified and 3 traditional Chinese.
        static const std::array<const AppLocalizations *, 4> languages{
            &AppLocalizations::english(), &AppLocalizations::malay(), &AppLocalizations::simplifiedChinese(),
            &AppLocalizations::traditionalChinese()};
        const QJsonObject row{{u"range_calibration"_s, QJsonObject{{u"factor"_s, factor}}}};
        const ForecastTableCell cell = withRangeCalibration(row, u"97 – 101"_s, *languages[size_t(language)]);
        QTEST(cell.text, "text");
        // The table writes "no tooltip" as an empty string, but the cell must leave the optional
        // unset, so an empty string in the cell would fail here.
        QCOMPARE(cell.semanticsLabel, tooltip.isEmpty() ? std::nullopt : std::optional<QString>(tooltip));
        QVERIFY(!cell.bold && !cell.color);
    }

    void medianChange_data()
    {
        QTest::addColumn<QJsonValue>("median");
        QTest::addColumn<QString>("arrowed");
        QTest::addColumn<QString>("signed");
        QTest::addColumn<QString>("tone");
        // Against the reference of 100, a median of 98.5 is (98.5 − 100) / 100 = −1.5 %. With the
        // arrow the minus sign is dropped, since ▼ already says it; the plain form keeps it. A
        // rise gets no plus sign in the plain form.
        QTest::newRow("a fall of 1.5 %") << QJsonValue(98.5) << u"▼1.500%"_s << u"-1.500%"_s << u"falling"_s;
        QTest::newRow("a rise") << QJsonValue(102.25) << u"▲2.250%"_s << u"2.250%"_s << u"rising"_s;
        QTest::newRow("no change") << QJsonValue(100.0) << u"0.000%"_s << u"0.000%"_s << u"muted"_s;
        // A median that is no number gives the dash with no colour at all, unlike an unchanged
        // price, which is muted and carries no arrow.
        QTest::newRow("a text") << QJsonValue(u"99"_s) << u"—"_s << u"—"_s << QString();
    }
    void medianChange()
    {
        QFETCH(QJsonValue, median);
        QFETCH(QString, tone);
        const QJsonObject row = withNested(test::readyRow(), u"price_range"_s, u"median"_s, median);
        const ForecastTableCell arrowed = medianChangeWithArrow(row, darkTheme());
        const ForecastTableCell plain = medianChangeCell(row, darkTheme());
        QTEST(arrowed.text, "arrowed");
        QTEST(plain.text, "signed");
        const std::optional<QColor> expected =
            tone.isEmpty()       ? std::nullopt
            : tone == u"rising"  ? std::optional(risingDirectionColor(darkTheme()))
            : tone == u"falling" ? std::optional(fallingDirectionColor(darkTheme()))
                                 : std::optional(forecastMutedColor(darkTheme()));
        QCOMPARE(arrowed.color, expected);
        QCOMPARE(plain.color, expected);
    }

    void metricRow()
    {
        const QJsonObject stale = with(test::readyRow(), u"status"_s, u"STALE_DATA"_s);
        // 60 has a published row, 240 a withheld one and 30 none, so the calls below meet all
        // three cases.
        const ForecastRowsByHorizon values{{60, test::readyRow()}, {240, stale}};
        // Counts how often the row builder asks for a cell; the text alone could not show that a
        // withheld row was skipped before the call.
        int calls = 0;
        const ForecastCellFunction counted = [&calls](const QJsonObject &, int horizon) {
            ++calls;
            return ForecastTableCell{.text = QString::number(horizon), .color = QColor(Qt::red), .bold = true,
                                     .semanticsLabel = {}, .key = u"k"_s};
        };
        // A missing horizon and a withheld row give the dash, without calling the cell.
        const ForecastTableRow shadowOnly = forecastMetricRow(u"Brier"_s, {30, 60, 240}, values, counted);
        // Of the three horizons only 60 reaches the function, yet the row keeps three cells in the
        // order asked for, so its columns still line up with the others.
        QCOMPARE(calls, 1);
        QCOMPARE(shadowOnly.cells.size(), 3);
        QCOMPARE(shadowOnly.cells[0].text, u"—"_s);
        QCOMPARE(shadowOnly.cells[0].semanticsLabel, std::optional<QString>(u"Brier: —"_s));
        QVERIFY(!shadowOnly.cells[0].color && !shadowOnly.cells[0].bold && shadowOnly.cells[0].key.isEmpty());
        QCOMPARE(shadowOnly.cells[2].text, u"—"_s);
        // The cell's colour, weight and key are kept; the tooltip defaults to "label: text".
        QCOMPARE(shadowOnly.cells[1].text, u"60"_s);
        QCOMPARE(shadowOnly.cells[1].color, std::optional<QColor>(QColor(Qt::red)));
        QVERIFY(shadowOnly.cells[1].bold);
        QCOMPARE(shadowOnly.cells[1].key, u"k"_s);
        QCOMPARE(shadowOnly.cells[1].semanticsLabel, std::optional<QString>(u"Brier: 60"_s));
        QVERIFY(!shadowOnly.emphasised);
        // Without the flag the withheld row reaches the cell.
        calls = 0;
        // The last argument lifts the restriction to published rows: 60 and 240 are both passed
        // on, which makes two calls.
        const ForecastTableRow every = forecastMetricRow(u"Brier"_s, {60, 240}, values, counted, false);
        QCOMPARE(calls, 2);
        QCOMPARE(every.cells[1].text, u"240"_s);
        // A tooltip of the cell's own stays.
        const ForecastTableRow own = forecastMetricRow(u"Brier"_s, {60}, values, [](const QJsonObject &, int) {
            return ForecastTableCell{.text = u"x"_s, .color = {}, .bold = false, .semanticsLabel = u"own"_s, .key = {}};
        });
        QCOMPARE(own.cells[0].semanticsLabel, std::optional<QString>(u"own"_s));
        // Without horizons the row has no cells, even though there are values.
        QVERIFY(forecastMetricRow(u"Brier"_s, {}, values, counted).cells.isEmpty());
    }

    void intervals_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tone");
        // Three decimals would turn 0.0004 into 0.000 and hide that the interval lies above zero,
        // so a small end keeps two significant digits. Both ends above zero give the rising tone.
        QTest::newRow("small low end") << QJsonValue(QJsonArray{0.0004, 0.2}) << u"0.00040 – 0.200"_s << u"rising"_s;
        // Still smaller ends switch to exponent form, again with two significant digits.
        QTest::newRow("tiny low end") << QJsonValue(QJsonArray{4.2e-7, 0.2}) << u"4.2e-7 – 0.200"_s << u"rising"_s;
        QTest::newRow("small negative") << QJsonValue(QJsonArray{-0.3, -0.00091}) << u"-0.300 – -0.00091"_s
                                        << u"falling"_s;
        // Zero itself is not treated as a small number and prints as 0.000. An interval that
        // starts at zero does not lie wholly above it, so the tone is muted, the same as for one
        // that crosses zero.
        QTest::newRow("zero stays decimal") << QJsonValue(QJsonArray{0, 0.2}) << u"0.000 – 0.200"_s << u"muted"_s;
        QTest::newRow("across zero") << QJsonValue(QJsonArray{-0.1, 0.2}) << u"-0.100 – 0.200"_s << u"muted"_s;
        // Anything but an array of exactly two numbers gives the dash and the muted tone,
        // including a pair in which one number is written as text.
        QTest::newRow("one number") << QJsonValue(0.2) << u"—"_s << u"muted"_s;
        QTest::newRow("three numbers") << QJsonValue(QJsonArray{0.1, 0.2, 0.3}) << u"—"_s << u"muted"_s;
        QTest::newRow("a text inside") << QJsonValue(QJsonArray{0.1, u"0.2"_s}) << u"—"_s << u"muted"_s;
    }
    void intervals()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, tone);
        QTEST(formatInterval(value), "text");
        const QColor expected = tone == u"rising"    ? risingDirectionColor(darkTheme())
                                : tone == u"falling" ? fallingDirectionColor(darkTheme())
                                                     : forecastMutedColor(darkTheme());
        QCOMPARE(intervalTone(value, darkTheme()), expected);
    }

    void foldCount()
    {
        const QJsonArray three{QJsonObject(), QJsonObject(), QJsonObject()};
        const QJsonArray five{QJsonObject(), QJsonObject(), QJsonObject(), QJsonObject(), QJsonObject()};
        int folds = 0;
        // The running maximum goes 0, 3, 5 and stays 5 after the empty list, because a shorter
        // list never lowers it.
        for (const QJsonArray &list : {three, five, QJsonArray()})
            folds = maxFoldCount(folds, list);
        QCOMPARE(folds, 5);
        // Entries that are no objects are not folds.
        QCOMPARE(maxFoldCount(0, QJsonArray{QJsonObject(), 1, u"fold"_s}), 1);
        QCOMPARE(maxFoldCount(4, QJsonArray{QJsonObject()}), 4);
    }

    void tileGuard()
    {
        // The store holds QVariant values, so a key can carry a kind other than bool: here a text
        // and an integer beside the proper flag.
        ForecastPageStore store{{u"open"_s, true}, {u"text"_s, u"yes"_s}, {u"number"_s, 1}};
        QVERIFY(expansionStateGuard(store, u"open"_s));
        QVERIFY(!expansionStateGuard(store, u"missing"_s));
        // Asking for an unknown key answers false without adding it, so a mere look does not fill
        // the page store.
        QVERIFY(!store.contains(u"missing"_s));
        // A stored value of another kind is turned into false before the tile reads it.
        QVERIFY(!expansionStateGuard(store, u"text"_s));
        QCOMPARE(store.value(u"text"_s), QVariant(false));
        QVERIFY(!expansionStateGuard(store, u"number"_s));
        // The type is compared, not the value: QVariant converts between numeric kinds, so an
        // integer 0 could pass for false. The 1 also shows that a number is not read as true.
        QCOMPARE(store.value(u"number"_s).typeId(), int(QMetaType::Bool));
    }

    void researchChecks_data()
    {
        QTest::addColumn<QJsonObject>("map");
        QTest::addColumn<bool>("research");
        QTest::addColumn<QString>("text");
        // An absent list, an empty one and one without objects all give the dash. None of them may
        // read as passed, although none contains a failure.
        QTest::newRow("absent") << QJsonObject() << false << u"—"_s;
        QTest::newRow("empty") << checksRow({}) << false << u"—"_s;
        QTest::newRow("no maps") << checksRow({1, u"PASS"_s}) << false << u"—"_s;
        QTest::newRow("all pass") << checksRow({check(R"({"code":"HELDOUT_SAMPLES","status":"PASS"})")}) << false
                                  << u"All research checks passed — not trading approval"_s;
        // strict turns the sign into > where the other bounds use ≥. The small actual value keeps
        // its digits as 0.00042, while the minimum of zero prints as 0.000.
        QTest::newRow("strict lower bound")
            << checksRow({check(R"({"code":"HELDOUT_BRIER_INTERVAL","status":"FAIL","actual":0.00042,"minimum":0,"strict":true})")})
            << false << u"Brier advantage · 99% lower bound: 0.00042 (Required: > 0.000)"_s;
        // Sample counts are cut to whole numbers, so 35.7 is shown as 35, not 36. The following
        // row has the same check with the research flag, which changes the label and not the
        // figures.
        QTest::newRow("inclusive lower bound, held-out")
            << checksRow({check(R"({"code":"HELDOUT_SAMPLES","status":"FAIL","actual":35.7,"minimum":40})")}) << false
            << u"Held-out samples: 35 (Required: ≥ 40)"_s;
        QTest::newRow("inclusive lower bound, research")
            << checksRow({check(R"({"code":"HELDOUT_SAMPLES","status":"FAIL","actual":35.7,"minimum":40})")}) << true
            << u"Samples: 35 (Required: ≥ 40)"_s;
        // Coverage is a fraction shown as a percentage with one decimal, 0.68 as 68.0%. With both
        // bounds present the minimum comes first, separated by a comma.
        QTest::newRow("both bounds")
            << checksRow({check(R"({"code":"INTERVAL_COVERAGE","status":"FAIL","actual":0.68,"minimum":0.75,"maximum":0.9})")})
            << false << u"Held-out interval coverage: 68.0% (Required: ≥ 75.0%, ≤ 90.0%)"_s;
        QTest::newRow("a maximum only")
            << checksRow({check(R"({"code":"CALIBRATION_ERROR","status":"FAIL","actual":0.21,"maximum":0.1})")}) << false
            << u"Held-out calibration error: 0.210 (Required: ≤ 0.100)"_s;
        QTest::newRow("brier skill, held-out")
            << checksRow({check(R"({"code":"HELDOUT_BRIER_SKILL","status":"FAIL","actual":-0.02,"minimum":0})")})
            << false << u"Held-out Brier skill: -0.020 (Required: ≥ 0.000)"_s;
        QTest::newRow("brier skill, research")
            << checksRow({check(R"({"code":"HELDOUT_BRIER_SKILL","status":"FAIL","actual":-0.02,"minimum":0})")})
            << true << u"Replay Brier skill: -0.020 (Required: ≥ 0.000)"_s;
        QTest::newRow("fold samples with a fold")
            << checksRow({check(R"({"code":"FOLD_SAMPLES","status":"FAIL","actual":18.9,"minimum":20,"fold":2})")})
            << false << u"Fold samples 2: 18 (Required: ≥ 20)"_s;
        // The label keeps the place of the fold number, so a missing fold leaves a blank before
        // the colon. The row above fills the same place with 2.
        QTest::newRow("fold samples without a fold")
            << checksRow({check(R"({"code":"FOLD_SAMPLES","status":"FAIL","actual":18,"minimum":20})")}) << false
            << u"Fold samples : 18 (Required: ≥ 20)"_s;
        // An unknown code still produces a line: a general label, the dash for the missing value
        // and an empty requirement.
        QTest::newRow("no bounds, no value")
            << checksRow({check(R"({"code":"SOMETHING_NEW","status":"FAIL"})")}) << false << u"Unavailable: — (Required: )"_s;
        // The passed check in the middle is left out, and WARN is listed just like FAIL. The lines
        // follow the order of the input and are joined by a line break; 2.9 folds are cut to 2.
        QTest::newRow("two failures in order")
            << checksRow({check(R"({"code":"FOLD_COUNT","status":"FAIL","actual":2.9,"minimum":3})"),
                          check(R"({"code":"HELDOUT_SAMPLES","status":"PASS"})"),
                          check(R"({"code":"HELDOUT_OOD","status":"WARN","actual":0.3,"maximum":0.2})")})
            << false << u"Chronological replay folds: 2 (Required: ≥ 3)\nHeld-out unfamiliar-condition fraction: 30.0% (Required: ≤ 20.0%)"_s;
    }
    void researchChecks()
    {
        QFETCH(QJsonObject, map);
        QFETCH(bool, research);
        QTEST(researchChecksSummary(map, AppLocalizations::english(), research), "text");
    }

    void checkValues_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        // The kind of value is tested before the code decides on the format, so even a count code
        // gives the dash for a number in quotes.
        QTest::newRow("not a number") << u"HELDOUT_SAMPLES"_s << QJsonValue(u"40"_s) << u"—"_s;
        QTest::newRow("percent") << u"HELDOUT_INTERVAL_CONFIDENCE"_s << QJsonValue(0.99) << u"99.0%"_s;
        QTest::newRow("small interval end") << u"HELDOUT_BRIER_INTERVAL"_s << QJsonValue(0.00042) << u"0.00042"_s;
        QTest::newRow("tiny interval end") << u"HELDOUT_MAE_INTERVAL"_s << QJsonValue(4.2e-7) << u"4.2e-7"_s;
        // 0.000999 lies below 0.001 and therefore takes the form with two significant digits.
        // Rounding carries it to 0.0010, with the last zero kept, although the value from 0.001 on
        // would have three decimals.
        QTest::newRow("rounding up a digit") << u"HELDOUT_MAE_INTERVAL"_s << QJsonValue(0.000999) << u"0.0010"_s;
        QTest::newRow("interval zero") << u"HELDOUT_BRIER_INTERVAL"_s << QJsonValue(0.0) << u"0.000"_s;
        // From 0.001 on an interval end has three decimals, so 0.0012 becomes 0.001 and loses its
        // second digit.
        QTest::newRow("interval end from 0.001") << u"HELDOUT_BRIER_INTERVAL"_s << QJsonValue(0.0012) << u"0.001"_s;
        // Cut towards zero: −3.7 gives −3, where rounding down or to the nearest would both give
        // −4.
        QTest::newRow("count truncated") << u"OOD_ABSTENTION"_s << QJsonValue(-3.7) << u"-3"_s;
        QTest::newRow("other") << u"WALK_FORWARD_SKILL"_s << QJsonValue(0.01234) << u"0.012"_s;
    }
    void checkValues()
    {
        QFETCH(QString, code);
        QFETCH(QJsonValue, value);
        QTEST(formatCheckValue(code, value), "text");
    }

    void checkLabelsInEveryLanguage()
    {
        // The check has no bounds, so the requirement stays empty in each language and the
        // comparison is about the translated words alone.
        const QJsonObject map = checksRow({check(R"({"code":"HELDOUT_BRIER_SKILL","status":"FAIL","actual":0.5})")});
        QCOMPARE(researchChecksSummary(map, AppLocalizations::malay()), u"Kemahiran Brier ujian simpanan: 0.500 (Diperlukan: )"_s);
        // The third argument selects the research wording, which names the replay in place of the
        // held-out test used in the Malay line above.
        QCOMPARE(researchChecksSummary(map, AppLocalizations::simplifiedChinese(), true), u"回放Brier技巧分数: 0.500 (要求: )"_s);
        QCOMPARE(researchChecksSummary(checksRow({}), AppLocalizations::traditionalChinese()), u"—"_s);
        // This check has no code. The passed sentence depends on the status alone, so no label is
        // needed for it.
        QCOMPARE(researchChecksSummary(checksRow({check(R"({"status":"PASS"})")}), AppLocalizations::traditionalChinese()),
                 u"全部研究檢查通過 — 不代表交易獲准"_s);
    }
};

// A QCoreApplication is enough here, because QColor is a plain value type that needs no GUI
// application.
QTEST_GUILESS_MAIN(ForecastCardCellsTest)
#include "test_forecast_card_cells.moc"
