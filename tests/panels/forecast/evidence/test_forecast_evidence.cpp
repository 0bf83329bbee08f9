/*
 * Checks the validation evidence as plain data, without building a widget. JSON rows from the
 * fixtures go through three functions: one gives the whole sequence of sections and notices, one
 * the table rows for a single block of values, and one the length of the rolling window. Cells are
 * judged by text, bold and a tone worked out from their color. Most cell rules sit in one data
 * table, where a line names a kind of evidence, a JSON block and the cell expected from it. Labels
 * must be installed before the tests run, since rows are found by their label.
 */
#include <QTest>

#include "evidence_fixtures.h"
#include "panels/forecast/evidence/forecast_evidence.h"
#include "panels/forecast/forecast_formats.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
enum class Tone { None, Muted, Warning, Rising, Falling };

// Turns a cell's color back into a name, so that a data row can state it and a failure can be
// read. Colors are compared with the dark theme's, and None stands both for a cell without a color
// and for one that matches none of the four.
Tone toneOf(const ForecastTableCell &cell)
{
    const ThemeTokens &theme = darkTheme();
    if (!cell.color)
        return Tone::None;
    if (*cell.color == forecastMutedColor(theme))
        return Tone::Muted;
    if (*cell.color == forecastWarningColor(theme))
        return Tone::Warning;
    if (*cell.color == risingDirectionColor(theme))
        return Tone::Rising;
    if (*cell.color == fallingDirectionColor(theme))
        return Tone::Falling;
    return Tone::None;
}
} // namespace

// The Validation view's evidence: its sections in order, every row's cell from a block's values,
// and the rolling window.
class ForecastEvidenceTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::installForecastLabels(); }

    void foldSectionsFollowTheLongestList()
    {
        // 3 folds at 60 minutes and 5 at 240; fold 2 at 240 was not evaluated.
        const QJsonObject short60 = test::evidenceRow(60, R"({"validation":{"brier":0.2,"walk_forward":[
            {"brier":0.21,"n":50},{"brier":0.22,"n":50},{"brier":0.23,"n":50}]}})");
        // Six entries make five folds, since the fourth is a string and not an object. The last
        // Brier differs from its neighbours, 0.31 against 0.3, so that a shift by one place can be
        // seen.
        const QJsonObject long240 = test::evidenceRow(240, R"({"validation":{"walk_forward":[
            {"brier":0.3},{"failure_code":"FOLD_CLASS_OR_SAMPLE_SHORTAGE"},{"brier":0.3},"skipped",{"brier":0.3},
            {"brier":0.31}]}})");
        const ForecastCardContext context = test::cardContext(true, 2);
        const ForecastBlocks blocks = buildValidationSequence(test::evidenceCard({{60, short60}, {240, long240}}), context);
        // The 240-minute row has the longer list, so its five folds set the number of sections,
        // and the 60-minute row's three don't cut it short. Folds stand between the held-out
        // section and the current one.
        QCOMPARE(test::idsOf(blocks), (QStringList{u"BTCUSDT:held-out"_s, u"BTCUSDT:fold:1"_s, u"BTCUSDT:fold:2"_s,
                                                   u"BTCUSDT:fold:3"_s, u"BTCUSDT:fold:4"_s, u"BTCUSDT:fold:5"_s,
                                                   u"BTCUSDT:current"_s}));
        QCOMPARE(test::noticeKeys(blocks), (QStringList{u"forecast-calibration-notice:BTCUSDT"_s,
                                                        u"forecast-dependence-notice:BTCUSDT"_s}));
        // Index 0 is the held-out section, so indexes 1 to 5 match the fold numbers in the titles.
        const QList<const ForecastSectionBlock *> sections = test::sectionsOf(blocks);
        QCOMPARE(sections[4]->title, u"Walk-forward folds \u00b7 Fold 4"_s);
        // The 60-minute column has no fourth fold: dashes in every row, its limitation too.
        for (const ForecastTableRow &row : sections[4]->rows) {
            // This row holds a fixed target, shown as 80% even for an empty block in the cell
            // tests below, so a missing fold doesn't turn it into a dash.
            if (row.label != u"Baseline / target")
                QCOMPARE(row.cells[0].text, u"\u2014"_s);
        }
        // Fold 2 exists at 240 minutes but carries a failure code in place of scores. The code has
        // to come out as a sentence in the warning color, which sets it apart from the plain dash
        // of a fold that isn't there.
        const ForecastTableRow *limitation = test::rowNamed(*sections[2], u"Fold evaluation limitation"_s);
        QVERIFY(limitation);
        QCOMPARE(limitation->cells[1].text, u"A split needs at least 40 samples and all three classes"_s);
        QCOMPARE(toneOf(limitation->cells[1]), Tone::Warning);
        // The string in the list is skipped, so fold 4 reads the fifth entry.
        QCOMPARE(test::rowNamed(*sections[4], u"Brier"_s)->cells[1].text, u"0.300"_s);
        // Fold 5 reads the sixth entry, 0.31. If the string had kept its place in the count, fold
        // 5 would read the fifth entry and show 0.300.
        QCOMPARE(test::rowNamed(*sections[5], u"Brier"_s)->cells[1].text, u"0.310"_s);
        // The limitation row belongs to folds, and the held-out section ends with the model type.
        QVERIFY(!test::rowNamed(*sections[0], u"Fold evaluation limitation"_s));
        QVERIFY(test::rowNamed(*sections[0], u"Model type"_s));
    }

    void sequenceNoticesAndRollingSection()
    {
        const ForecastCardContext context = test::cardContext(true, 2);
        const QJsonObject research = test::evidenceRow(60, R"({"validation":{"validation_scope":"PRE_REFIT_RESEARCH"},
            "forward_policy_validation":{"window_days":7.9,"n":3}})");
        const ForecastBlocks blocks = buildValidationSequence(test::evidenceCard({{60, research}}), context);
        // The research scope adds the pre-refit notice between the two that the previous test got
        // without it, so the order matters here as much as the presence.
        QCOMPARE(test::noticeKeys(blocks), (QStringList{u"forecast-calibration-notice:BTCUSDT"_s,
                                                        u"forecast-pre-refit-notice:BTCUSDT"_s,
                                                        u"forecast-dependence-notice:BTCUSDT"_s}));
        QCOMPARE(test::idsOf(blocks).last(), u"BTCUSDT:rolling"_s);
        // The title takes its day count from the row's window_days, with 7.9 cut down to 7 and not
        // rounded to 8.
        QCOMPARE(test::sectionsOf(blocks).last()->title,
                 u"Rolling V2 forward performance \u2014 7 days, multiple model versions"_s);
        // No rolling evidence anywhere: no rolling section.
        QVERIFY(!test::idsOf(buildValidationSequence(test::evidenceCard({{60, test::evidenceRow(60)}}), context))
                     .contains(u"BTCUSDT:rolling"_s));
    }

    // The rows pin a search order: the 60-minute row, then the 240-minute row, then the response's
    // own value, then 14. A candidate counts if it is a positive number, and its fraction is
    // dropped. In the third row the text "9" is passed over, the second block is empty, and 30.5
    // from the response gives 30; in the last, -2 is refused and 14 remains.
    void windowDays_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QJsonValue>("response");
        QTest::addColumn<int>("days");
        QTest::newRow("7.9 in the first row") << u"{\"window_days\":7.9}"_s << u"{\"window_days\":30}"_s << QJsonValue() << 7;
        QTest::newRow("first not positive") << u"{\"window_days\":0}"_s << u"{\"window_days\":21}"_s << QJsonValue(30) << 21;
        QTest::newRow("text is no number") << u"{\"window_days\":\"9\"}"_s << u"{}"_s << QJsonValue(30.5) << 30;
        QTest::newRow("none anywhere") << u"{}"_s << u"{}"_s << QJsonValue() << 14;
        QTest::newRow("response not positive") << u"{}"_s << u"{}"_s << QJsonValue(-2) << 14;
    }
    void windowDays()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QJsonValue, response);
        const auto row = [](int horizon, const QString &fpv) {
            QJsonObject made = test::evidenceRow(horizon);
            made.insert(u"forward_policy_validation"_s, test::jsonObject(fpv.toUtf8().constData()));
            return made;
        };
        QTEST(forwardPolicyWindowDays({{60, row(60, first)}, {240, row(240, second)}}, response), "days");
    }

    // A data row names the kind of evidence, the block's JSON, the row label to look up and the
    // text, tone and bold expected at 60 minutes. Labels must match exactly, because
    // evidenceCells() finds the row by them.
    void evidenceCells_data()
    {
        QTest::addColumn<QString>("kind"); // held-out, fold, forward
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("bold");
        // The tone column is declared as int, so the enum has to be cast to fit it.
        const auto tone = [](Tone t) { return int(t); };
        // A lower Brier score is better, so 0.21 against a baseline of 0.25 takes the rising color
        // and 0.3 the falling one. Equality is muted but still bold; with no score there is
        // nothing to compare and the dash isn't bold.
        QTest::newRow("brier below its baseline") << u"held-out"_s << u"{\"brier\":0.21,\"baseline_brier\":0.25}"_s
                                                  << u"Brier"_s << u"0.210"_s << tone(Tone::Rising) << true;
        QTest::newRow("brier above its baseline") << u"held-out"_s << u"{\"brier\":0.3,\"baseline_brier\":0.25}"_s
                                                  << u"Brier"_s << u"0.300"_s << tone(Tone::Falling) << true;
        QTest::newRow("brier equal to its baseline") << u"held-out"_s << u"{\"brier\":0.25,\"baseline_brier\":0.25}"_s
                                                     << u"Brier"_s << u"0.250"_s << tone(Tone::Muted) << true;
        QTest::newRow("no brier") << u"held-out"_s << u"{\"baseline_brier\":0.25}"_s << u"Brier"_s << u"\u2014"_s
                                  << tone(Tone::Muted) << false;
        QTest::newRow("mae in percent") << u"fold"_s << u"{\"return_mae_pct\":1.2}"_s << u"MAE (%)"_s << u"1.200%"_s
                                        << tone(Tone::Muted) << false;
        // The skill is a fraction and is multiplied by 100, so 0.125 shows as 12.5%. The error in
        // the row above is already in percent and just gets its sign.
        QTest::newRow("brier skill") << u"held-out"_s << u"{\"brier_skill\":0.125}"_s
                                     << u"Brier improvement over baseline (%)"_s << u"12.5%"_s << tone(Tone::None) << false;
        QTest::newRow("baseline / target always 80%") << u"forward"_s << u"{}"_s << u"Baseline / target"_s << u"80%"_s
                                                      << tone(Tone::None) << false;
        // While a refresh is pending, the 44 samples are held back behind a dash, so an outdated
        // count isn't shown as current.
        QTest::newRow("refresh pending hides the samples") << u"forward"_s << u"{\"refresh_pending\":true,\"n\":44}"_s
                                                           << u"Samples"_s << u"\u2014"_s << tone(Tone::None) << false;
        // Both flags are set here to fix their order: a pending refresh is reported ahead of a
        // truncated window.
        QTest::newRow("refresh pending processing") << u"forward"_s << u"{\"refresh_pending\":true,\"truncated\":true}"_s
                                                    << u"Evidence processing"_s
                                                    << u"Evidence refresh queued \u2014 not zero observations"_s
                                                    << tone(Tone::Warning) << false;
        QTest::newRow("truncated") << u"forward"_s << u"{\"truncated\":true}"_s << u"Evidence processing"_s
                                   << u"Evidence capped \u2014 incomplete historical window"_s << tone(Tone::Warning) << false;
        QTest::newRow("within the limit") << u"forward"_s << u"{\"truncated\":false}"_s << u"Evidence processing"_s
                                          << u"Calculated within the configured limit"_s << tone(Tone::Muted) << false;
        // Held-out samples come from effective_test_n, so 120 is shown although the block also has
        // an n of 9.
        QTest::newRow("held-out samples") << u"held-out"_s << u"{\"effective_test_n\":120,\"n\":9}"_s
                                          << u"Held-out targets (non-overlapping, still dependent)"_s << u"120"_s
                                          << tone(Tone::None) << false;
        QTest::newRow("forward samples short") << u"forward"_s
                                               << u"{\"evidence_failures\":[{\"code\":\"FORWARD_SAMPLES\",\"actual\":12,\"minimum\":30}]}"_s
                                               << u"Forward evidence limitations"_s
                                               << u"Samples: 12 (Required: \u2265 30)"_s << tone(Tone::Warning) << false;
        // The list has three entries but gives two lines: the bare 7 is not an object and is
        // skipped, the first code gets its own sentence with the actual count, and the unknown
        // code becomes "Unavailable".
        QTest::newRow("two failures, one unknown") << u"forward"_s
                                                   << u"{\"evidence_failures\":[{\"code\":\"ORIGINAL_PROBABILITIES_MISSING\",\"actual\":4},7,{\"code\":\"ODD\"}]}"_s
                                                   << u"Forward evidence limitations"_s
                                                   << u"Targets missing valid probabilities: 4\nUnavailable"_s
                                                   << tone(Tone::Warning) << false;
        QTest::newRow("forward measured") << u"forward"_s << u"{\"status\":\"MEASURED\"}"_s << u"Forecast data readiness"_s
                                          << u"Sufficient measurement \u2014 not trading approval"_s << tone(Tone::Muted) << false;
        QTest::newRow("forward empty") << u"forward"_s << u"{}"_s << u"Forecast data readiness"_s << u"\u2014"_s
                                       << tone(Tone::None) << false;
        // Zero, absent and positive are three separate cases: 0 is a real count and shows as a
        // muted "0", an absent count is a muted dash, and 3 raises the warning color.
        QTest::newRow("missing probabilities 0") << u"held-out"_s << u"{\"calibration_missing_n\":0}"_s
                                                 << u"Targets missing valid probabilities"_s << u"0"_s << tone(Tone::Muted) << false;
        QTest::newRow("missing probabilities absent") << u"fold"_s << u"{}"_s << u"Targets missing valid probabilities"_s
                                                      << u"\u2014"_s << tone(Tone::Muted) << false;
        QTest::newRow("missing probabilities 3") << u"forward"_s << u"{\"calibration_missing_n\":3}"_s
                                                 << u"Targets missing valid probabilities"_s << u"3"_s << tone(Tone::Warning) << false;
        QTest::newRow("calibration partial") << u"held-out"_s << u"{\"calibration_status\":\"PARTIAL_INPUTS\"}"_s
                                             << u"Calibration evidence"_s << u"Partial original-probability coverage"_s
                                             << tone(Tone::Warning) << false;
        // An unrecognised status keeps the warning color although its text is just a dash, so it
        // doesn't pass for a good result. The fold failure code further down follows the same
        // rule.
        QTest::newRow("calibration unknown code") << u"held-out"_s << u"{\"calibration_status\":\"measured\"}"_s
                                                  << u"Calibration evidence"_s << u"\u2014"_s << tone(Tone::Warning) << false;
        // The SIDEWAYS class is labelled Neutral, and 0.0425 comes out as 0.043 with three
        // decimals.
        QTest::newRow("classwise error") << u"held-out"_s << u"{\"classwise_calibration_error\":{\"SIDEWAYS\":0.0425}}"_s
                                         << u"Neutral calibration error"_s << u"0.043"_s << tone(Tone::None) << false;
        QTest::newRow("fold failure unknown") << u"fold"_s << u"{\"failure_code\":\"NEW_CODE\"}"_s
                                              << u"Fold evaluation limitation"_s << u"\u2014"_s << tone(Tone::Warning) << false;
        QTest::newRow("model type") << u"held-out"_s << u"{\"selected_basis\":\"benchmark\"}"_s << u"Model type"_s
                                    << u"Frequency / no-change benchmark"_s << tone(Tone::None) << false;
        // The expected text comes from the shared formatter, so this row checks that the right
        // member reaches it in the right zone, and leaves the format itself aside.
        QTest::newRow("evidence time in the zone") << u"forward"_s << u"{\"computed_at_ms\":1700000000000}"_s
                                                   << u"Evidence last calculated (UTC)"_s
                                                   << formatForecastTimestamp(QJsonValue(1700000000000.0), QTimeZone::utc())
                                                   << tone(Tone::None) << false;
    }
    // Places the block where its kind is read from: held-out values sit under "validation"
    // directly, a fold sits in that object's walk_forward list, and forward values sit under
    // "forward_validation".
    void evidenceCells()
    {
        QFETCH(QString, kind);
        QFETCH(QString, block);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QJsonObject values = test::jsonObject(block.toUtf8().constData());
        QJsonObject row = test::evidenceRow(60);
        std::optional<int> fold;
        QString key = u"validation"_s;
        if (kind == u"fold") {
            // The list has one entry and the fold index counts from 0, so index 0 is the fold that
            // titles call Fold 1.
            row.insert(key, QJsonObject{{u"walk_forward"_s, QJsonArray{values}}});
            fold = 0;
        } else {
            if (kind == u"forward")
                key = u"forward_validation"_s;
            row.insert(key, values);
        }
        // The 240-minute row is not ready: dashes whatever its blocks hold.
        QJsonObject withheld = row;
        withheld.insert(u"status"_s, u"STALE_DATA"_s);
        const QList<ForecastTableRow> rows = buildEvidenceRows({{60, row}, {240, withheld}}, {60, 240}, key,
                                                               test::cardContext(true, 2), fold, kind == u"forward");
        // The loop doesn't stop at a match, so if a label occurs twice the last row with it is
        // checked.
        const ForecastTableRow *found = nullptr;
        for (const ForecastTableRow &each : rows) {
            if (each.label == label)
                found = &each;
        }
        // Stops before the null pointer is used and names the missing label in the failure.
        QVERIFY2(found, qPrintable(label));
        QCOMPARE(found->cells[0].text, text);
        QTEST(int(toneOf(found->cells[0])), "tone");
        QTEST(found->cells[0].bold, "bold");
        QCOMPARE(found->cells[1].text, u"\u2014"_s);
    }

    void rowsOfEachKind()
    {
        const ForecastCardContext context = test::cardContext(true, 2);
        const QJsonObject row = test::evidenceRow(60, R"({"model_version":"v7","forward_validation":{"version_count":3}})");
        // Collects just the labels for one fold, kind and key, so the row sets can be compared
        // without looking at values.
        const auto labels = [&](std::optional<int> fold, bool forward, const QString &key) {
            QStringList out;
            for (const ForecastTableRow &each : buildEvidenceRows({{60, row}}, {60}, key, context, fold, forward))
                out.append(each.label);
            return out;
        };
        const QStringList heldOut = labels(std::nullopt, false, u"validation"_s);
        // The counts are exact, so adding or dropping a row in the evidence table means changing
        // them here: 21 for held-out, 20 for a fold and 26 for forward evidence.
        QCOMPARE(heldOut.size(), 21);
        QCOMPARE(heldOut.first(), u"Brier"_s);
        QCOMPARE(heldOut.last(), u"Model type"_s);
        QCOMPARE(labels(0, false, u"validation"_s).size(), 20);
        const QStringList forward = labels(std::nullopt, true, u"forward_validation"_s);
        QCOMPARE(forward.size(), 26);
        QVERIFY(forward.contains(u"Model versions"_s));
        QCOMPARE(forward.last(), u"Last scored target (UTC)"_s);
        // Model versions only where some row's values hold a count.
        QVERIFY(!labels(std::nullopt, true, u"forward_policy_validation"_s).contains(u"Model versions"_s));
        // Index 19 of the 21 held-out rows is the one just before the model type. Its text comes
        // from model_version, which sits on the row itself and not in the validation block.
        QCOMPARE(buildEvidenceRows({{60, row}}, {60}, u"validation"_s, context).at(19).cells[0].text, u"v7"_s);
    }

    void malayLabels()
    {
        const ForecastCardContext context = test::cardContext(true, 2, {}, AppLocalizations::malay());
        const QJsonObject row = test::evidenceRow(60, R"({"forward_validation":{"evidence_failures":[
            {"code":"FORWARD_SAMPLES","actual":12,"minimum":30}]}})");
        const QList<ForecastTableRow> rows = buildEvidenceRows({{60, row}}, {60}, u"forward_validation"_s, context,
                                                               std::nullopt, true);
        // Rows are taken by position because their labels are what is being tested. The failure is
        // the same 12 of 30 samples as in the English table, so the template has to be translated
        // as well as the label.
        QCOMPARE(rows[2].label, u"Batasan bukti hadapan"_s);
        QCOMPARE(rows[2].cells[0].text, u"Sampel: 12 (Diperlukan: \u2265 30)"_s);
        QCOMPARE(rows[4].label, u"Brier \u00b7 Garis dasar"_s);
    }
};

// A QCoreApplication is enough, since the tests handle values and colors and create no widgets.
QTEST_GUILESS_MAIN(ForecastEvidenceTest)
#include "test_forecast_evidence.moc"
