/*
 * Feeds hand-written JSON to the functions that turn backend answers into display text and alert
 * settings, and checks what comes back without building a widget. Most tests come as a pair: a
 * _data slot fills a table, and the slot of the same name runs once per table row, fetching its
 * columns by name. The JSON travels through the tables as text and is parsed inside the test, so a
 * row reads like a backend body. Expected strings are English because init() resets the shared
 * language before a row runs.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "foundation/settings/app_language.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_readings.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Parse errors are not reported: malformed text or a top-level array gives an empty object, so a
// typo in a table row would pass for an empty answer.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}
// Returns the current language, whichever that is. It is English only as long as the running test
// has not switched since init().
const AppLocalizations &english()
{
    return AppLocalizations::current();
}
} // namespace

// What the Trend Tracker's dialogs make of the backend's answers and of the alert settings.
class TrendTrackerDialogRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each data row too, so a row does not depend on which test ran
    // before it.
    void init() { AppLocalizations::setCurrent(AppLanguage::English); }
    // A failed QCOMPARE leaves the test at once, possibly with Malay or Chinese still set; this
    // puts English back even then.
    void cleanup() { AppLocalizations::setCurrent(AppLanguage::English); }

    // The match is exact and case-sensitive: "FAVORABLE", an unknown word, null and a missing key
    // all end as Collecting.
    void verdicts_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("label");
        // The expected value of summary.collecting, which is narrower than the label: many inputs
        // read Collecting, but the flag needs the literal word.
        QTest::addColumn<bool>("note");
        QTest::newRow("favorable") << R"({"verdict": "favorable"})" << "Favorable" << false;
        QTest::newRow("mixed") << R"({"verdict": "mixed"})" << "Mixed" << false;
        QTest::newRow("unfavorable") << R"({"verdict": "unfavorable"})" << "Unfavorable" << false;
        QTest::newRow("capitals") << R"({"verdict": "FAVORABLE"})" << "Collecting" << false;
        QTest::newRow("other word") << R"({"verdict": "x"})" << "Collecting" << false;
        QTest::newRow("absent") << R"({})" << "Collecting" << false;
        QTest::newRow("null") << R"({"verdict": null})" << "Collecting" << false;
        // This row and the next differ in one capital letter. The label is the same, yet only the
        // lower-case word sets the flag.
        QTest::newRow("collecting") << R"({"verdict": "collecting"})" << "Collecting" << true;
        QTest::newRow("Collecting") << R"({"verdict": "Collecting"})" << "Collecting" << false;
    }
    void verdicts()
    {
        QFETCH(QString, summary);
        QFETCH(QString, label);
        QFETCH(bool, note);
        QJsonObject answer{{u"summary"_s, json(summary.toUtf8().constData())}};
        // toObject() returns a copy, so the count added to s reaches answer only through the
        // insert that puts s back.
        QJsonObject s = answer[u"summary"_s].toObject();
        // A count above zero keeps the answer from reading as empty, the state emptyValidation()
        // covers.
        s.insert(u"sample_count"_s, 3);
        answer.insert(u"summary"_s, s);
        const ForwardValidationReading reading = readForwardValidation(answer, english());
        QCOMPARE(reading.summary.verdict, label);
        QCOMPARE(reading.summary.collecting, note);
        // The rows label their verdicts by the same rule.
        const QJsonObject withRow{{u"summary"_s, s}, {u"by_lifecycle"_s, QJsonArray{s}}};
        // value(0) gives a default row when the list is empty, so a lost row fails the comparison
        // instead of indexing out of range.
        QCOMPARE(readForwardValidation(withRow, english()).rows.value(0).verdict, label);
    }

    // Takes one label per language rather than the full grid. The nullopt case goes the same way
    // as a missing verdict and reads as Collecting.
    void verdictLabelsInEveryLanguage()
    {
        AppLocalizations::setCurrent(AppLanguage::Malay);
        QCOMPARE(forwardVerdictLabel(u"unfavorable"_s, AppLocalizations::current()), u"Tidak memihak"_s);
        AppLocalizations::setCurrent(AppLanguage::SimplifiedChinese);
        QCOMPARE(forwardVerdictLabel(std::nullopt, AppLocalizations::current()), u"收集中"_s);
        AppLocalizations::setCurrent(AppLanguage::TraditionalChinese);
        QCOMPARE(forwardVerdictLabel(u"favorable"_s, AppLocalizations::current()), u"有利"_s);
    }

    // Hit rates get one decimal, returns two, and a return's sign becomes an arrow: -1.234 gives
    // ▼1.23%. Numbers sent as text are accepted. 0.125 is an exact tie in binary and must round up
    // to 0.13, where rounding to even would give 0.12.
    void figures_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("hitRate");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("median");
        QTest::newRow("up") << R"({"hit_rate_pct": 62.5, "average_return_pct": 0.5, "median_return_pct": "0.125"})"
                            << "62.5%" << "▲0.50%" << "▲0.13%";
        QTest::newRow("down") << R"({"hit_rate_pct": "40", "average_return_pct": -1.234, "median_return_pct": -0.005})"
                              << "40.0%" << "▼1.23%" << "▼0.01%";
        // Zero is a real figure, not a missing one: it keeps its decimals and gets no arrow.
        QTest::newRow("zero") << R"({"hit_rate_pct": 0, "average_return_pct": 0, "median_return_pct": 0})"
                              << "0.0%" << "0.00%" << "0.00%";
        // A missing key and an explicit null both read as a dash, unlike zero.
        QTest::newRow("absent") << R"({})" << "-" << "-" << "-";
        QTest::newRow("null") << R"({"hit_rate_pct": null, "average_return_pct": null, "median_return_pct": null})"
                              << "-" << "-" << "-";
    }
    void figures()
    {
        QFETCH(QString, summary);
        QFETCH(QString, hitRate);
        QFETCH(QString, average);
        QFETCH(QString, median);
        QJsonObject s = json(summary.toUtf8().constData());
        s.insert(u"sample_count"_s, 25);
        // The same object serves as the summary and as the single row, so both paths format
        // identical figures and can be compared with one set of expectations.
        const ForwardValidationReading reading =
            readForwardValidation(QJsonObject{{u"summary"_s, s}, {u"by_lifecycle"_s, QJsonArray{s}}}, english());
        QCOMPARE(reading.summary.hitRate, hitRate);
        QCOMPARE(reading.summary.average, average);
        QCOMPARE(reading.summary.median, median);
        QCOMPARE(reading.summary.samplesText, u"25"_s);
        // A row shows a missing hit rate as 0.0% where the tile shows "-".
        const QString rowHitRate = hitRate == u"-" ? u"0.0%"_s : hitRate;
        QCOMPARE(reading.rows.value(0).subtitle,
                 u"Samples 25 · Favorable "_s + rowHitRate + u" · Average "_s + average);
    }

    // The summary's sample count alone decides. A row with 4 samples does not rescue a summary of
    // zero, and a missing row list does not empty a summary of 1.
    void emptyValidation_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty body") << R"({})" << true;
        QTest::newRow("null summary") << R"({"summary": null, "by_lifecycle": [{"lifecycle": "failed"}]})" << true;
        QTest::newRow("zero with rows")
            << R"({"summary": {"sample_count": 0, "verdict": "mixed"}, "by_lifecycle": [{"lifecycle": "failed", "sample_count": 4}]})"
            << true;
        // The count is read from text as well, so "12" is twelve samples and not zero.
        QTest::newRow("text count") << R"({"summary": {"sample_count": "12"}})" << false;
        QTest::newRow("non-zero, no rows") << R"({"summary": {"sample_count": 1}, "by_lifecycle": []})" << false;
    }
    void emptyValidation()
    {
        QFETCH(QString, answer);
        QFETCH(bool, empty);
        QCOMPARE(readForwardValidation(json(answer.toUtf8().constData()), english()).empty(), empty);
    }

    // Five array entries go in and four rows come out. Row 1 has no lifecycle, row 2 has null and
    // row 3 has an unknown word, so the three ways to miss a label stand side by side.
    void validationRows()
    {
        const ForwardValidationReading reading = readForwardValidation(json(R"({"summary": {"sample_count": 9},
            "by_lifecycle": [{"lifecycle": "confirmed", "sample_count": 5, "hit_rate_pct": 60, "average_return_pct": 1,
                              "verdict": "favorable"},
                             7, {"sample_count": "2"}, {"lifecycle": null}, {"lifecycle": "bogus"}]})"),
                                                                       english());
        QCOMPARE(reading.rows.size(), 4); // the number is skipped; the order is the backend's
        QCOMPARE(reading.rows[0].title, u"Confirmed"_s);
        // The row shows its own count of 5, not the summary's 9.
        QCOMPARE(reading.rows[0].subtitle, u"Samples 5 · Favorable 60.0% · Average ▲1.00%"_s);
        QCOMPARE(reading.rows[0].verdict, u"Favorable"_s);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(reading.rows[i].title, u"Dormant"_s);
        // A missing lifecycle is replaced by the word dormant in the field itself, while an
        // unknown word stays in the field as received and only its title falls back.
        QCOMPARE(reading.rows[1].lifecycle, u"dormant"_s);
        QCOMPARE(reading.rows[1].subtitle, u"Samples 2 · Favorable 0.0% · Average -"_s);
        QCOMPARE(reading.rows[3].lifecycle, u"bogus"_s); // labelled, drawn and coloured as dormant
    }

    // The flag must be the JSON value true; the text "true" and the number 1 give no line. The
    // counts are read more loosely: "100" becomes 100, and "x" becomes 0.
    void historyTruncation_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("line");
        QTest::newRow("true") << R"({"truncated": true, "returned": 100, "filtered_total": 240})"
                              << "Showing latest 100 of 240";
        QTest::newRow("text true") << R"({"truncated": "true", "returned": 100, "filtered_total": 240})" << "";
        QTest::newRow("one") << R"({"truncated": 1, "returned": 100, "filtered_total": 240})" << "";
        QTest::newRow("false") << R"({"truncated": false, "returned": 3, "filtered_total": 3})" << "";
        QTest::newRow("text counts") << R"({"truncated": true, "returned": "100", "filtered_total": "x"})"
                                     << "Showing latest 100 of 0";
    }
    void historyTruncation()
    {
        QFETCH(QString, answer);
        QFETCH(QString, line);
        const AlertHistoryReading reading = readAlertHistory(json(answer.toUtf8().constData()), english());
        // A missing line and an empty one count as equal here, which lets the table write "" for
        // no line.
        QCOMPARE(reading.truncatedLine.value_or(QString()), line);
    }

    // The bare string is skipped, but the empty object still makes a row built from fallbacks, so
    // four entries give three rows.
    void historyRows()
    {
        const AlertHistoryReading reading = readAlertHistory(json(R"({"status_counts": {"DELIVERED": 3,
            "SUPPRESSED": "2"}, "total": 5, "data": [
            {"symbol": "BTCUSDT", "previous_lifecycle": "emerging", "lifecycle": "confirmed",
             "event_timestamp": "2026-01-01 10:05", "direction": "LONG", "delivery_status": "DELIVERED"},
            {"symbol": "ETHUSDT", "previous_lifecycle": "confirmed", "lifecycle": "failed",
             "event_timestamp": "x", "direction": "SHORT", "delivery_status": "delivered"},
            "skipped", {}]})"),
                                                             english());
        // The tallies come from total and status_counts, not from the rows: 5 in total and 3
        // delivered stand against three rows, one of them delivered. The text "2" is read as a
        // number.
        QCOMPARE(reading.total, 5);
        QCOMPARE(reading.delivered, 3);
        QCOMPARE(reading.suppressed, 2);
        QCOMPARE(reading.rows.size(), 3);
        QVERIFY(reading.rows[0].delivered);
        QCOMPARE(reading.rows[0].title, u"BTCUSDT · Emerging → Confirmed"_s);
        QCOMPARE(reading.rows[0].subtitle, u"2026-01-01 10:05 · Long"_s);
        QCOMPARE(reading.rows[0].status, u"Delivered"_s);
        // Only the exact upper-case word is delivered.
        QVERIFY(!reading.rows[1].delivered);
        // An undelivered row gets the cooldown suffix, which the delivered row above lacks. A
        // timestamp that is no date passes through as it came.
        QCOMPARE(reading.rows[1].subtitle, u"x · Short · Held by cooldown"_s);
        QCOMPARE(reading.rows[1].status, u"Suppressed"_s);
        // With no fields at all, symbol and time become dashes, both lifecycles Dormant and the
        // direction Neutral.
        QCOMPARE(reading.rows[2].title, u"- · Dormant → Dormant"_s);
        QCOMPARE(reading.rows[2].subtitle, u"- · Neutral · Held by cooldown"_s);
        const AlertHistoryReading none = readAlertHistory({}, english());
        QCOMPARE(none.total + none.delivered + none.suppressed, 0);
        QVERIFY(none.rows.isEmpty());
    }

    // Three columns are easy to mix up: cooldowns holds the choices offered, cooldown the one
    // preselected, and entries what the box lists. They part when the preselected value is not
    // among the choices.
    void alertSettingsOpening_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QList<qint64>>("cooldowns");
        QTest::addColumn<qint64>("cooldown");
        QTest::addColumn<QList<qint64>>("entries");
        const QStringList seven{u"accelerating"_s, u"emerging"_s, u"reversing"_s, u"exhausting"_s,
                                u"confirmed"_s,    u"failed"_s,   u"dormant"_s};
        // Used when the payload offers no choices. A stored 45 is not in it, so the preselection
        // falls to 15.
        const QList<qint64> standard{5, 15, 30, 60};
        QTest::newRow("none") << R"({"data": []})" << false << QStringList() << seven << standard << qint64(15)
                              << standard;
        QTest::newRow("not an object") << R"({"alert_settings": [1]})" << false << QStringList() << seven << standard
                                       << qint64(15) << standard;
        QTest::newRow("stored 45") << R"({"alert_settings": {"cooldown_minutes": 45}})" << false << QStringList()
                                   << seven << standard << qint64(15) << standard;
        // Minutes sent as text are accepted. The unknown lifecycle stays in the selection although
        // no choice offers it; it is dropped later, when the list to send is built.
        QTest::newRow("stored 30") << R"({"alert_settings": {"cooldown_minutes": "30", "enabled": true,
                                          "lifecycles": ["failed", "bogus"]}})"
                                   << true << QStringList{u"bogus"_s, u"failed"_s} << seven << standard << qint64(30)
                                   << standard;
        QTest::newRow("enabled as text") << R"({"alert_settings": {"enabled": "true"}})" << false << QStringList()
                                         << seven << standard << qint64(15) << standard;
        // Neither the stored 45 nor the fallback 15 is offered here, so the box lists 15 ahead of
        // 5, 30 and 60. In the choices the text "30" becomes a number, and the number 3 becomes
        // text.
        QTest::newRow("offered neither") << R"({"alert_settings": {"cooldown_minutes": 45,
                                                "cooldown_choices": [5, "30", 60], "lifecycle_choices": ["failed", 3]}})"
                                         << false << QStringList() << QStringList{u"failed"_s, u"3"_s}
                                         << QList<qint64>{5, 30, 60} << qint64(15) << QList<qint64>{15, 5, 30, 60};
    }
    void alertSettingsOpening()
    {
        QFETCH(QString, payload);
        QFETCH(bool, enabled);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, choices);
        QFETCH(QList<qint64>, cooldowns);
        QFETCH(qint64, cooldown);
        QFETCH(QList<qint64>, entries);
        const LifecycleAlertSettings s = readLifecycleAlertSettings(json(payload.toUtf8().constData()));
        QCOMPARE(s.enabled, enabled);
        // Sorted so that the comparison does not hang on the order in which the selection is
        // iterated; the expected lists are written in sorted order to match.
        QStringList chosen(s.selected.begin(), s.selected.end());
        chosen.sort();
        QCOMPARE(chosen, selected);
        QCOMPARE(s.lifecycleChoices, choices);
        QCOMPARE(s.cooldownChoices, cooldowns);
        QCOMPARE(s.cooldown, cooldown);
        QCOMPARE(cooldownEntries(s), entries);
        // Having no payload at all must read as alerts off.
        QVERIFY(!readLifecycleAlertSettings(std::nullopt).enabled);
    }

    // The ticked words decide what is sent and the choices decide the order: failed and
    // accelerating go out as accelerating, failed. A ticked word that is not offered is left out.
    void lifecyclesSent_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("choice order") << QStringList{u"failed"_s, u"accelerating"_s}
                                      << QStringList{u"accelerating"_s, u"failed"_s};
        QTest::newRow("not offered dropped") << QStringList{u"bogus"_s, u"dormant"_s} << QStringList{u"dormant"_s};
        QTest::newRow("none") << QStringList() << QStringList();
    }
    void lifecyclesSent()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, sent);
        // An empty payload yields the seven standard lifecycles as the choices.
        const LifecycleAlertSettings s = readLifecycleAlertSettings(QJsonObject());
        // A set keeps no order, so the order of the result can come only from the choices.
        const QSet<QString> selected(ticked.begin(), ticked.end());
        QCOMPARE(lifecyclesToSend(s.lifecycleChoices, selected), sent);
    }

    // Saving is barred when alerts are on with nothing chosen. Switching off needs no choice, or a
    // user with an empty selection could not turn alerts off.
    void saveOffered()
    {
        QVERIFY(!canSaveLifecycleAlerts(true, {}));
        QVERIFY(canSaveLifecycleAlerts(false, {}));
        QVERIFY(canSaveLifecycleAlerts(true, {u"failed"_s}));
        // Members in this order, whatever a JSON object would sort them into.
        QCOMPARE(lifecycleAlertsBody(false, {}, 15), QByteArray(R"({"enabled":false,"lifecycles":[],"cooldown_minutes":15})"));
        // Compared as bytes, so spacing counts as well as order, and the minutes must be a bare
        // number.
        QCOMPARE(lifecycleAlertsBody(true, {u"accelerating"_s, u"failed"_s}, 30),
                 QByteArray(R"({"enabled":true,"lifecycles":["accelerating","failed"],"cooldown_minutes":30})"));
    }

    // Three layers are merged, later ones winning: the opened settings, what was sent, then the
    // answer. In the second row the cooldown goes 15, 30, 15. Its lifecycles stay at the sent
    // value, since the answer has none. The two choice lists are the exception and keep their
    // opened values even when the answer brings its own.
    void settingsAfterSave_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        // An empty answer leaves what was sent, never the settings from before.
        QTest::newRow("empty answer")
            << R"({})"
            << R"({"enabled": true, "lifecycles": ["failed"], "cooldown_minutes": 30, "extra": 1,
                   "lifecycle_choices": ["failed", "dormant"], "cooldown_choices": [15, 30]})";
        QTest::newRow("answer wins")
            << R"({"enabled": false, "cooldown_minutes": 15, "lifecycle_choices": ["x"], "server": "y"})"
            << R"({"enabled": false, "lifecycles": ["failed"], "cooldown_minutes": 15, "extra": 1, "server": "y",
                   "lifecycle_choices": ["failed", "dormant"], "cooldown_choices": [15, 30]})";
    }
    void settingsAfterSave()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        // Opened and sent values differ in every field that is sent, so a leftover from before the
        // save cannot go unnoticed. The member "extra" checks that unknown keys survive.
        const LifecycleAlertSettings opened = readLifecycleAlertSettings(json(R"({"alert_settings": {"enabled": false,
            "lifecycles": ["dormant"], "cooldown_minutes": 15, "extra": 1, "lifecycle_choices": ["failed", "dormant"],
            "cooldown_choices": [15, 30]}})"));
        // QJsonObject equality ignores member order, so the expected text may list its keys
        // freely.
        QCOMPARE(savedAlertSettings(opened, true, {u"failed"_s}, 30, json(answer.toUtf8().constData())),
                 json(expected.toUtf8().constData()));
    }
};

QTEST_GUILESS_MAIN(TrendTrackerDialogRulesTest)
#include "test_trend_tracker_dialog_rules.moc"
