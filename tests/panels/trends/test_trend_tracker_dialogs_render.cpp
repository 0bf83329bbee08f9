/*
 * Feeds canned answers to the tracker dialogs and saves a picture of each state, so that layout
 * can be checked without a network answer. The sample JSON goes through answer() into the callback
 * a dialog is given, and shoot() waits for the widget that marks the expected state before it
 * measures and grabs. There are 2 languages, 2 themes and 2 widths, so 8 rows; each row takes 3
 * states of 3 dialogs plus one picture of the whole window, 10 files in all. Language and theme
 * are global and are put back after each row.
 */
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>

#include "foundation/net/api_error.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/dialogs/alert_history_dialog.h"
#include "panels/trends/tracker/dialogs/forward_validation_dialog.h"
#include "panels/trends/tracker/dialogs/lifecycle_alerts_dialog.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_parts.h"
#include "test_paths.h"
#include "trend_panel_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Text that does not parse gives an empty object instead of an error, so a typo in a sample would
// look like the empty state and the wait for the loaded widget would fail.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// An answer at once, or a failure when there is none.
QCoro::Task<QJsonObject> answer(std::optional<QJsonObject> body)
{
    // An exception thrown in a coroutine is kept in its task and thrown again where the task is
    // awaited, so the dialog meets it just as it would a failed request.
    if (!body)
        throw ApiError(u"boom"_s);
    co_return *body;
}

// The lifecycle counts add up to the summary: 31 + 44 + 12 + 25 + 36 = 148. The rows cover four
// verdicts, negative returns and a hit rate written without decimals, so one picture shows them
// all.
const char *kValidation = R"({"summary": {"sample_count": 148, "hit_rate_pct": 56.8, "average_return_pct": 0.31,
    "median_return_pct": 0.12, "verdict": "favorable"}, "by_lifecycle": [
    {"lifecycle": "accelerating", "sample_count": 31, "hit_rate_pct": 61.3, "average_return_pct": 0.52, "verdict": "favorable"},
    {"lifecycle": "emerging", "sample_count": 44, "hit_rate_pct": 52.3, "average_return_pct": 0.08, "verdict": "mixed"},
    {"lifecycle": "reversing", "sample_count": 12, "hit_rate_pct": 41.7, "average_return_pct": -0.4, "verdict": "collecting"},
    {"lifecycle": "exhausting", "sample_count": 25, "hit_rate_pct": 40, "average_return_pct": -0.22, "verdict": "unfavorable"},
    {"lifecycle": "confirmed", "sample_count": 36, "hit_rate_pct": 63.9, "average_return_pct": 0.61, "verdict": "favorable"}]})";

// The status counts match the rows, 3 delivered and 2 suppressed. The answer is marked truncated,
// with 5 returned of 128, so the picture has a truncation to show.
const char *kHistory = R"({"status_counts": {"DELIVERED": 3, "SUPPRESSED": 2}, "total": 5, "data": [
    {"symbol": "BTCUSDT", "previous_lifecycle": "emerging", "lifecycle": "accelerating",
     "event_timestamp": "2026-01-01 10:05", "direction": "LONG", "delivery_status": "DELIVERED"},
    {"symbol": "BTCUSDT", "previous_lifecycle": "accelerating", "lifecycle": "confirmed",
     "event_timestamp": "2026-01-01 10:20", "direction": "LONG", "delivery_status": "SUPPRESSED"},
    {"symbol": "ETHUSDT", "previous_lifecycle": "confirmed", "lifecycle": "failed",
     "event_timestamp": "2026-01-01 08:45", "direction": "SHORT", "delivery_status": "DELIVERED"},
    {"symbol": "SOLUSDT", "previous_lifecycle": "dormant", "lifecycle": "emerging",
     "event_timestamp": "2026-01-01 07:10", "direction": "LONG", "delivery_status": "SUPPRESSED"},
    {"symbol": "XRPUSDT", "previous_lifecycle": "exhausting", "lifecycle": "reversing",
     "event_timestamp": "2026-01-01 06:00", "direction": "SHORT", "delivery_status": "DELIVERED"}],
    "truncated": true, "returned": 5, "filtered_total": 128})";
} // namespace

// Offscreen pictures of the three dialogs, loaded, empty and failed, in two languages, both
// themes and two window widths; each is checked to fit its window and to have drawn its content.
class TrendTrackerDialogsRenderTest final : public QObject
{
    Q_OBJECT

private:
    // A failed check returns from this helper only. The row is marked as failed, but the caller
    // still rejects the dialog and goes on to the next state.
    void shoot(QDialog *dialog, const QString &name, const QString &content, const QSize &window)
    {
        QTRY_VERIFY2(dialog->findChild<QWidget *>(content) && dialog->findChild<QWidget *>(content)->isVisible(),
                     qPrintable(name));
        // Gives the event loop time to finish layout and painting, so the size and the picture are
        // taken from a settled dialog.
        QTest::qWait(30);
        QVERIFY2(dialog->width() <= window.width() && dialog->height() <= window.height(), qPrintable(name));
        // The save returns false when the file cannot be written, for instance when the folder is
        // missing, and that fails the row too.
        QVERIFY(dialog->grab().save(QDir(test::shotsDir()).filePath(name + u".png"_s)));
    }

private Q_SLOTS:
    void cleanup()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }

    void rendersDialogs_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        for (const auto &[language, name] :
             {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::SimplifiedChinese, "zh"}}) {
            for (const bool dark : {true, false}) {
                // The row name, such as en_dark_600, also ends up in the picture's file name, so
                // it has to be unique and fit for a path. The language travels as an int and is
                // cast back in the test.
                for (const int width : {600, 1400})
                    QTest::addRow("%s_%s_%d", name, dark ? "dark" : "light", width) << int(language) << dark << width;
            }
        }
    }
    void rendersDialogs()
    {
        QFETCH(int, language);
        QFETCH(bool, dark);
        QFETCH(int, width);
        // Language and theme are set before the fixture and the dialogs are built, so the widgets
        // are created under them.
        AppLocalizations::setCurrent(AppLanguage(language));
        applyTheme(dark ? ThemeMode::Dark : ThemeMode::Light);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QSize window(width, 900);
        test::TrendPanelFixture fixture;
        TrendTrackerPanel &panel = fixture.open(window);

        // An empty object is a successful answer with nothing in it, while nullopt makes answer()
        // throw; the two must lead to different widgets.
        const std::pair<const char *, std::optional<QJsonObject>> validations[] = {
            {"loaded", json(kValidation)}, {"empty", QJsonObject()}, {"failed", std::nullopt}};
        for (const auto &[state, body] : validations) {
            // The body is copied into the callback, which therefore does not depend on the loop
            // variable. The arguments are ignored, so whatever window and horizon the dialog asks
            // for gets the same answer.
            QDialog *dialog = forwardValidationDialog([body = body](int, int) { return answer(body); });
            showTrackerDialog(dialog);
            // Waiting for the widget of the expected state also proves that the dialog chose the
            // right one: a failure drawn as empty would time out.
            const QString content = QString::fromLatin1(state) == u"loaded"  ? u"trend-tracker-validation-result"_s
                                    : QString::fromLatin1(state) == u"empty" ? u"trend-tracker-validation-empty"_s
                                                                             : u"trend-tracker-validation-failed"_s;
            shoot(dialog, u"validation_"_s + QString::fromLatin1(state) + u'_' + tag, content, window);
            dialog->reject();
        }
        const std::pair<const char *, std::optional<QJsonObject>> histories[] = {
            {"loaded", json(kHistory)}, {"empty", QJsonObject()}, {"failed", std::nullopt}};
        for (const auto &[state, body] : histories) {
            // Built like the validation callback, but the second argument is a status text instead
            // of a number.
            QDialog *dialog = alertHistoryDialog([body = body](int, const QString &) { return answer(body); });
            showTrackerDialog(dialog);
            const QString content = QString::fromLatin1(state) == u"loaded"  ? u"trend-tracker-alert-history-list"_s
                                    : QString::fromLatin1(state) == u"empty" ? u"trend-tracker-alert-history-empty"_s
                                                                             : u"trend-tracker-alert-history-failed"_s;
            shoot(dialog, u"history_"_s + QString::fromLatin1(state) + u'_' + tag, content, window);
            dialog->reject();
        }
        // The alerts dialog: with settings, with none, and after a failed save.
        const std::pair<const char *, QJsonValue> settings[] = {
            {"loaded", json(R"({"enabled": true, "lifecycles": ["accelerating", "confirmed"], "cooldown_minutes": 30})")},
            {"empty", QJsonValue()},
            {"failed", json(R"({"enabled": false, "lifecycles": ["failed"]})")}};
        for (const auto &[state, value] : settings) {
            QJsonObject payload = test::trendPayload(2);
            // A default QJsonValue is null, not undefined, so the empty case passes this test and
            // inserts an explicit null for alert_settings.
            if (!value.isUndefined())
                payload.insert(u"alert_settings"_s, value);
            // The panel's controller gets the same payload as the dialog, so both start from the
            // same settings.
            panel.controller().replacePayload(payload);
            QDialog *dialog = lifecycleAlertsDialog(
                payload, {.panel = &panel.controller(),
                          .token = [] { return std::optional(u"t"_s); },
                          .save = [](QString, bool, QStringList, int) { return answer(std::nullopt); },
                          .openHistory = {}});
            showTrackerDialog(dialog);
            if (QString::fromLatin1(state) == u"failed") {
                // The save callback throws in every state, but only this one presses Save. The
                // short wait lets the failure come back before the picture is taken.
                dialog->findChild<QPushButton *>(u"trend-tracker-alert-save"_s)->click();
                QTest::qWait(30);
            }
            // The cooldown box belongs to the form itself, so it is the mark for all three states,
            // including after a failed save, when the form must still be there.
            shoot(dialog, u"alerts_"_s + QString::fromLatin1(state) + u'_' + tag, u"trend-tracker-alert-cooldown"_s,
                  window);
            // The message about a failed save belongs to the root window's messenger and not to
            // the dialog, so the window gets a picture of its own.
            if (QString::fromLatin1(state) == u"failed")
                QVERIFY(fixture.root->grab().save(QDir(test::shotsDir()).filePath(u"alerts_failed_window_"_s + tag + u".png"_s)));
            dialog->reject();
        }
    }
};

QTEST_MAIN(TrendTrackerDialogsRenderTest)
#include "test_trend_tracker_dialogs_render.moc"
