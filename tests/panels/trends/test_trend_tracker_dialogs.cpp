/*
 * Drives the validation, alert history and alerts dialogs with simulated clicks and keys, and
 * reads the outcome from child widgets found by object name. Helpers open a dialog with callbacks
 * that turn its choices into a key such as 30:4 or 30:ALL; a fake backend logs the key and answers
 * a little later from a table. A test can therefore check the loading state right after an action,
 * and must wait with QTRY_VERIFY for the result. A key without a table entry is how a test asks
 * for a failure. The dialogs must be gone before the fakes their callbacks use, which cleanup()
 * sees to.
 */
#include <chrono>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <QCoroSignal>
#include <QCoroTimer>

#include "foundation/navigation/messenger.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/switch_row.h"
#include "l10n/app_localizations.h"
#include "log_capture.h"
#include "panels/trends/tracker/dialogs/alert_history_dialog.h"
#include "panels/trends/tracker/dialogs/forward_validation_dialog.h"
#include "panels/trends/tracker/dialogs/lifecycle_alerts_dialog.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_parts.h"
#include "panels/trends/tracker/trend_tracker_header.h"
#include "trend_panel_fixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;

namespace {
// Answers by key, counting what is asked; a key without an answer fails. Held answers wait
// for release().
class FakeBackend final : public QObject
{
    Q_OBJECT
public:
    // Kept in order and with repeats, so its size counts requests. A pair served from a dialog's
    // cache adds nothing.
    QStringList asked;
    // Looked up after the wait and not when the request arrives, so a test can add an answer while
    // its request is still held.
    QHash<QString, QJsonObject> answers;
    // Read once, as a request starts. Clearing it does not wake requests that are already waiting;
    // that takes the signal.
    bool hold = false;

Q_SIGNALS:
    void released();

public:
    // The flag is cleared before the signal, so a request made in response to a released answer
    // takes the short sleep and does not wait for a second release.
    void release()
    {
        hold = false;
        Q_EMIT released();
    }
    // A QCoro task runs at once up to its first co_await, so the key is logged before the caller
    // gets its task back. The key is taken by value because a reference could dangle once the
    // coroutine is suspended.
    QCoro::Task<QJsonObject> answer(QString key)
    {
        asked.append(key);
        // The fake may be destroyed while this coroutine sleeps. The QPointer then turns null and
        // the check after the wait throws without touching the members.
        QPointer<FakeBackend> self(this);
        // Even an answer that is not held takes a millisecond, which gives the dialog time to show
        // its loading state.
        if (hold)
            co_await qCoro(this, &FakeBackend::released);
        else
            co_await QCoro::sleepFor(1ms);
        // The exception is kept in the task and rendered to whoever awaits it, so the dialog meets
        // it as a failed request.
        if (!self || !self->answers.contains(key))
            throw ApiError(u"boom"_s);
        co_return self->answers.value(key);
    }
};

// Text that does not parse to an object gives an empty one without a warning.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// More than one widget may carry the same name, so one visible match is enough. isVisibleTo() asks
// whether the child would show if root did, which catches pages hidden inside a dialog.
bool visibleChild(const QWidget *root, const QString &key)
{
    for (const QWidget *child : root->findChildren<QWidget *>(key))
        if (child->isVisibleTo(root))
            return true;
    return false;
}

// Like visibleChild() but returns the first visible match of type T, where a plain findChild could
// hand back a hidden namesake. It gives null when nothing matches, and callers use the result
// unchecked, so wait for the page to show first.
template<typename T = QWidget>
T *visible(const QWidget *root, const QString &key)
{
    for (T *child : root->findChildren<T *>(key))
        if (child->isVisibleTo(root))
            return child;
    return nullptr;
}

// A dialog with a parent is still a top-level window, so one opened above another is found too.
// The visibility test skips a closed dialog that is still waiting to be deleted.
QDialog *shownDialog(const QString &key)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == key && w->isVisible())
            return qobject_cast<QDialog *>(w);
    return nullptr;
}

// The second row has just a count, so it exercises the fallbacks: titled Dormant, verdict
// Collecting. The object is built before main() runs, which works because JSON values need no
// application object.
const QJsonObject kSummary = json(R"({"summary": {"sample_count": 24, "hit_rate_pct": 62.5,
    "average_return_pct": 0.5, "median_return_pct": -1.234, "verdict": "favorable"},
    "by_lifecycle": [{"lifecycle": "confirmed", "sample_count": 20, "hit_rate_pct": 70, "average_return_pct": 1.2,
                      "verdict": "favorable"}, {"sample_count": 4}]})");
} // namespace

// The three dialogs on screen over fakes that count their requests.
class TrendTrackerDialogsTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TrendPanelFixture> m_fixture;
    // Answers both the validation requests and the saves, which is harmless as no test opens both
    // dialogs.
    std::unique_ptr<FakeBackend> m_fake;
    // Kept apart from m_fake so that history requests made from within the alerts dialog can be
    // counted alone.
    std::unique_ptr<FakeBackend> m_history;
    // The arguments of each save, turned into a request body, so one comparison covers the switch,
    // the lifecycles and the minutes.
    QList<QByteArray> m_saved;

    // The callback reads m_fake when it is called, not when it is made, so the fake must exist for
    // as long as the dialog can ask. Days and hours form the key: the opening pair is 30:4.
    QDialog *validation()
    {
        QDialog *dialog = forwardValidationDialog([this](int days, int hours) {
            return m_fake->answer(QString::number(days) + u':' + QString::number(hours));
        });
        showTrackerDialog(dialog);
        return dialog;
    }
    // Pass the dialog it was opened from as above to stack the two; without it the history stands
    // alone. The key is days and status, 30:ALL on opening.
    QDialog *history(QWidget *above = nullptr)
    {
        QDialog *dialog = alertHistoryDialog(
            [this](int days, const QString &status) { return m_history->answer(QString::number(days) + u':' + status); });
        showTrackerDialog(dialog, above);
        return dialog;
    }
    // The alerts dialog of a panel holding `settings`; saves go to m_fake under "save".
    QDialog *alerts(const QJsonValue &settings)
    {
        TrendTrackerPanel &panel = m_fixture->open();
        QJsonObject payload = test::trendPayload(3);
        // A default QJsonValue is null and not undefined, so it goes in as a null member. Only an
        // undefined value leaves the payload as it was built.
        if (!settings.isUndefined())
            payload.insert(u"alert_settings"_s, settings);
        // Must come before the dialog is made, because the dialog is given the payload the
        // controller holds at that moment.
        panel.controller().replacePayload(payload);
        LifecycleAlertsServices services{
            .panel = &panel.controller(),
            .token = [] { return std::optional(u"token"_s); },
            .save = [this](QString, bool enabled, QStringList lifecycles, int cooldown) {
                // Recorded before the fake is asked, so a save that later fails is in the list
                // too.
                m_saved.append(lifecycleAlertsBody(enabled, lifecycles, cooldown));
                return m_fake->answer(u"save"_s);
            },
            .openHistory = [this](QWidget *above) { history(above); }};
        QDialog *dialog = lifecycleAlertsDialog(panel.controller().fields().payload, std::move(services));
        showTrackerDialog(dialog);
        return dialog;
    }
    static AppChip *chip(QWidget *root, const QString &key) { return root->findChild<AppChip *>(key); }
    // Clicks the middle of the widget and, like a real click, gets no reaction from a disabled
    // one.
    static void tap(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

private Q_SLOTS:
    void init()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        m_fixture = std::make_unique<test::TrendPanelFixture>();
        m_fixture->root->resize(1000, 900);
        m_fixture->root->show();
        m_fake = std::make_unique<FakeBackend>();
        m_history = std::make_unique<FakeBackend>();
        m_saved.clear();
    }
    // The order matters. Dialogs go first, including those a failed check left open, since their
    // callbacks reach into m_fake and m_history; the fixture and the fakes follow.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(w))
                w->deleteLater();
        // deleteLater() acts only when events are processed, so without this wait the dialogs
        // would outlive the objects reset below.
        QTest::qWait(1);
        m_fixture.reset();
        m_fake.reset();
        m_history.reset();
    }

    // The running count is the core of this test: 30:4, 7:4, 7:1 and 7:24 are asked once each,
    // Refresh makes five, and a newly opened dialog makes six. A new step that asks for something
    // shifts the later sizes.
    void validationAsksOncePerPairAndKeepsLeftOnes()
    {
        m_fake->answers.insert(u"30:4"_s, kSummary);
        m_fake->answers.insert(u"7:4"_s, json(R"({"summary": {"sample_count": 0}, "by_lifecycle": [{}]})"));
        // Turns null when the dialog is deleted, which is how the end of the test tells deletion
        // from mere hiding.
        QPointer<QDialog> dialog = validation();
        // No wait is needed: the first request goes out while the dialog is being opened.
        QCOMPARE(m_fake->asked, QStringList{u"30:4"_s});
        QVERIFY(visibleChild(dialog, u"trend-tracker-validation-loading"_s));
        QTRY_VERIFY(visibleChild(dialog, u"trend-tracker-validation-result"_s));
        // The segments by key: 7d, 30d, 7d sends one more.
        tap(dialog->findChild<QToolButton *>(u"trend-tracker-validation-window:7"_s));
        tap(dialog->findChild<QToolButton *>(u"trend-tracker-validation-window:30"_s));
        QVERIFY(dialog->findChild<QToolButton *>(u"trend-tracker-validation-window:30"_s)->isChecked());
        QVERIFY(!dialog->findChild<QToolButton *>(u"trend-tracker-validation-window:7"_s)->isChecked());
        QVERIFY(visibleChild(dialog, u"trend-tracker-validation-result"_s)); // kept, shown at once
        // 7:4 has already been asked, whether or not its answer is in, so this tap adds no
        // request.
        tap(dialog->findChild<QToolButton *>(u"trend-tracker-validation-window:7"_s));
        QCOMPARE(m_fake->asked, (QStringList{u"30:4"_s, u"7:4"_s}));
        // No mature outcome: the empty text, not the lifecycle row.
        QTRY_VERIFY(visibleChild(dialog, u"trend-tracker-validation-empty"_s));
        QVERIFY(!visibleChild(dialog, u"trend-tracker-validation-row:0"_s));
        // A chosen segment stays chosen when tapped again.
        tap(dialog->findChild<QToolButton *>(u"trend-tracker-validation-window:7"_s));
        QVERIFY(dialog->findChild<QToolButton *>(u"trend-tracker-validation-window:7"_s)->isChecked());
        // A pair left while pending lands in the cache.
        m_fake->hold = true;
        // 7:1 is asked while the fake holds and is then left for 7:4, which is cached. That makes
        // 7:1 the one request still waiting.
        tap(dialog->findChild<QToolButton *>(u"trend-tracker-validation-horizon:1"_s));
        tap(dialog->findChild<QToolButton *>(u"trend-tracker-validation-horizon:4"_s));
        // Early enough even though the request is already out, because the fake looks for the
        // answer after the release.
        m_fake->answers.insert(u"7:1"_s, kSummary);
        m_fake->release();
        // Gives the released answer time to reach the dialog while another pair is on screen.
        QTest::qWait(5);
        tap(dialog->findChild<QToolButton *>(u"trend-tracker-validation-horizon:1"_s));
        // Checked without waiting: the result must come from the cache, and the size below
        // confirms that nothing was asked again.
        QVERIFY(visibleChild(dialog, u"trend-tracker-validation-result"_s));
        QCOMPARE(m_fake->asked.size(), 3);
        // A failed pair stays failed; Refresh asks again.
        tap(dialog->findChild<QToolButton *>(u"trend-tracker-validation-horizon:24"_s));
        // 7:24 has no entry in the table, so the fake throws.
        QTRY_VERIFY(visibleChild(dialog, u"trend-tracker-validation-failed"_s));
        QCOMPARE(visible<QLabel>(dialog, u"trend-tracker-validation-failed"_s)->text(),
                 u"Could not load forward validation. Please try again."_s);
        // Leaving the failed pair and coming back must show the failure again without a request,
        // so the count stays at four.
        tap(dialog->findChild<QToolButton *>(u"trend-tracker-validation-horizon:4"_s));
        tap(dialog->findChild<QToolButton *>(u"trend-tracker-validation-horizon:24"_s));
        QVERIFY(visibleChild(dialog, u"trend-tracker-validation-failed"_s));
        QCOMPARE(m_fake->asked.size(), 4);
        m_fake->answers.insert(u"7:24"_s, kSummary);
        visible<QPushButton>(dialog, u"trend-tracker-validation-refresh"_s)->click();
        // The fifth request is the same key as the fourth, asked again because Refresh was
        // pressed.
        QCOMPARE(m_fake->asked.size(), 5);
        QTRY_VERIFY(visibleChild(dialog, u"trend-tracker-validation-result"_s));
        // The dialog's one action closes it; nothing of it is kept.
        dialog->findChild<QPushButton *>(u"trend-tracker-validation-dialog_main"_s)->click();
        // Closing must delete the dialog. The wait is needed because the deletion is not
        // immediate.
        QTRY_VERIFY(!dialog);
        QPointer<QDialog> again = validation();
        QCOMPARE(m_fake->asked.last(), u"30:4"_s);
        // The first dialog already had an answer for 30:4, yet it is asked again: the cache
        // belongs to one dialog and ends with it.
        QCOMPARE(m_fake->asked.size(), 6);
        QVERIFY(again->findChild<QToolButton *>(u"trend-tracker-validation-horizon:4"_s)->isChecked());
    }

    void validationTilesAndRows()
    {
        m_fake->answers.insert(u"30:4"_s, kSummary);
        QPointer<QDialog> dialog = validation();
        QTRY_VERIFY(visibleChild(dialog, u"trend-tracker-validation-result"_s));
        // Uses the label unchecked, so call it only once the page with the tiles is showing.
        const auto value = [&](const QString &id) {
            return visible<QLabel>(dialog, u"trend-tracker-validation-value:"_s + id)->text();
        };
        QCOMPARE(value(u"samples"_s), u"24"_s);
        QCOMPARE(value(u"hit_rate"_s), u"62.5%"_s);
        QCOMPARE(value(u"average"_s), u"▲0.50%"_s);
        QCOMPARE(value(u"median"_s), u"▼1.23%"_s);
        QCOMPARE(value(u"verdict"_s), u"Favorable"_s);
        // The note about a minimum belongs to the verdict "collecting"; it appears further down,
        // when such an answer arrives.
        QVERIFY(!visibleChild(dialog, u"trend-tracker-validation-minimum"_s));
        QCOMPARE(visible<QLabel>(dialog, u"trend-tracker-validation-row:0-title"_s)->text(), u"Confirmed"_s);
        QCOMPARE(visible<QLabel>(dialog, u"trend-tracker-validation-row:1-title"_s)->text(), u"Dormant"_s);
        // The row has no verdict and falls back to Collecting.
        QCOMPARE(visible<QLabel>(dialog, u"trend-tracker-validation-row:1-trailing"_s)->text(), u"Collecting"_s);
        // In Simplified Chinese the figure words follow.
        AppLocalizations::setCurrent(AppLanguage::SimplifiedChinese);
        // The language changed while the dialog was open, so the checks below look at text made
        // for this new answer, not at words drawn earlier. It carries no hit rate, hence the dash.
        m_fake->answers.insert(u"7:4"_s, json(R"({"summary": {"sample_count": 3, "verdict": "collecting"}})"));
        qobject_cast<ForwardValidationView *>(dialog->findChild<ForwardValidationView *>())->chooseWindow(7);
        QTRY_VERIFY(visibleChild(dialog, u"trend-tracker-validation-minimum"_s));
        QCOMPARE(value(u"verdict"_s), u"收集中"_s);
        QCOMPARE(value(u"hit_rate"_s), u"-"_s);
    }

    void historyAsksOncePerPairAndShowsRows()
    {
        // The second entry has the lower-case status only. It must count as suppressed and take a
        // fallback for each other part of its title.
        m_history->answers.insert(u"30:ALL"_s, json(R"({"status_counts": {"DELIVERED": 1, "SUPPRESSED": 1},
            "total": 2, "truncated": true, "returned": 100, "filtered_total": 240, "data": [
            {"symbol": "BTCUSDT", "previous_lifecycle": "emerging", "lifecycle": "confirmed",
             "event_timestamp": "2026-01-01 10:05", "direction": "LONG", "delivery_status": "DELIVERED"},
            {"delivery_status": "delivered"}]})"));
        // It has counts but no rows, so the empty text must show although the total is 2.
        m_history->answers.insert(u"30:DELIVERED"_s, json(R"({"status_counts": {"DELIVERED": 1}, "total": 2})"));
        QPointer<QDialog> dialog = history();
        QCOMPARE(m_history->asked, QStringList{u"30:ALL"_s});
        QTRY_VERIFY(visibleChild(dialog, u"trend-tracker-alert-history-result"_s));
        QCOMPARE(visible<QLabel>(dialog, u"trend-tracker-alert-history-truncated"_s)->text(),
                 u"Showing latest 100 of 240"_s);
        AppChip *all = visible<AppChip>(dialog, u"trend-tracker-alert-history-status:ALL"_s);
        // The chip takes the overall total of 2, not the filtered total of 240 that the truncation
        // line uses.
        QCOMPARE(all->label(), u"All 2"_s);
        QVERIFY(all->property("selected").toBool());
        QCOMPARE(visible<AppChip>(dialog, u"trend-tracker-alert-history-status:SUPPRESSED"_s)->label(), u"Suppressed 1"_s);
        QCOMPARE(visible<QLabel>(dialog, u"trend-tracker-alert-history-row:1-title"_s)->text(),
                 u"- · Dormant → Dormant"_s);
        QCOMPARE(visible<QLabel>(dialog, u"trend-tracker-alert-history-row:1-trailing"_s)->text(), u"Suppressed"_s);
        QVERIFY(visible(dialog, u"trend-tracker-alert-history-row:0"_s)->property("delivered").toBool());
        QVERIFY(!visible(dialog, u"trend-tracker-alert-history-row:1"_s)->property("delivered").toBool());
        // Delivered, All, Delivered: one more request; the keyboard chooses a chip too.
        tap(visible<AppChip>(dialog, u"trend-tracker-alert-history-status:DELIVERED"_s));
        QTRY_VERIFY(visibleChild(dialog, u"trend-tracker-alert-history-empty"_s));
        QVERIFY(visible<AppChip>(dialog, u"trend-tracker-alert-history-status:DELIVERED"_s)->property("selected").toBool());
        QVERIFY(!visibleChild(dialog, u"trend-tracker-alert-history-truncated"_s));
        // Looked up again instead of reusing `all`, so the test does not rely on a chip widget
        // outliving a new answer.
        AppChip *back = visible<AppChip>(dialog, u"trend-tracker-alert-history-status:ALL"_s);
        back->setFocus();
        QTest::keyClick(back, Qt::Key_Space);
        // No wait here either: the list comes back from the cache.
        QVERIFY(visibleChild(dialog, u"trend-tracker-alert-history-list"_s));
        tap(visible<AppChip>(dialog, u"trend-tracker-alert-history-status:DELIVERED"_s));
        QCOMPARE(m_history->asked, (QStringList{u"30:ALL"_s, u"30:DELIVERED"_s}));
        // A failed window offers Refresh and no chips.
        tap(dialog->findChild<QToolButton *>(u"trend-tracker-alert-history-window:7"_s));
        QTRY_VERIFY(visibleChild(dialog, u"trend-tracker-alert-history-failed"_s));
        QVERIFY(!visibleChild(dialog, u"trend-tracker-alert-history-status"_s));
        // The chosen status carries over to the new window, so the failed request was 7:DELIVERED
        // and the answer has to go under that key.
        m_history->answers.insert(u"7:DELIVERED"_s, QJsonObject());
        visible<QPushButton>(dialog, u"trend-tracker-alert-history-refresh"_s)->click();
        QTRY_VERIFY(visibleChild(dialog, u"trend-tracker-alert-history-empty"_s));
        // An empty answer has no total, which reads as 0, and the chips are back now that the
        // request has succeeded.
        QCOMPARE(visible<AppChip>(dialog, u"trend-tracker-alert-history-status:ALL"_s)->label(), u"All 0"_s);
    }

    // The text in a row is the alert_settings object alone, not a whole payload. The chips, the
    // entries and the text shown are what the user would see for it.
    void alertsOpenWithTheHeldSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("shown");
        const QStringList seven{u"accelerating"_s, u"emerging"_s, u"reversing"_s, u"exhausting"_s,
                                u"confirmed"_s,    u"failed"_s,   u"dormant"_s};
        const QStringList standard{u"5 minutes"_s, u"15 minutes"_s, u"30 minutes"_s, u"60 minutes"_s};
        QTest::newRow("none") << QString() << false << seven << QStringList() << standard << "15 minutes";
        QTest::newRow("stored 30") << R"({"enabled": true, "lifecycles": ["failed"], "cooldown_minutes": 30})" << true
                                   << seven << QStringList{u"failed"_s} << standard << "30 minutes";
        QTest::newRow("text true, 45") << R"({"enabled": "true", "cooldown_minutes": 45})" << false << seven
                                       << QStringList() << standard << "15 minutes";
        // The stored 45 is not offered and neither is the fallback 15, so the box lists 15 first
        // and selects it ahead of the offered 5, 30 and 60.
        QTest::newRow("offered neither")
            << R"({"cooldown_minutes": 45, "cooldown_choices": [5, 30, 60], "lifecycle_choices": ["failed", "dormant"]})"
            << false << QStringList{u"failed"_s, u"dormant"_s} << QStringList()
            << QStringList{u"15 minutes"_s, u"5 minutes"_s, u"30 minutes"_s, u"60 minutes"_s} << "15 minutes";
    }
    void alertsOpenWithTheHeldSettings()
    {
        QFETCH(QString, settings);
        QFETCH(bool, on);
        QFETCH(QStringList, chips);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, entries);
        QFETCH(QString, shown);
        // Empty text stands for no settings and goes in as null, which is not the same as an empty
        // object.
        QDialog *dialog = alerts(settings.isEmpty() ? QJsonValue() : QJsonValue(json(settings.toUtf8().constData())));
        QCOMPARE(dialog->findChild<SwitchRow *>(u"trend-tracker-alert-enabled"_s)->isChecked(), on);
        QStringList keys;
        QStringList chosen;
        for (AppChip *c : dialog->findChildren<AppChip *>()) {
            // The code is the part of the object name after the colon:
            // "trend-tracker-alert-lifecycle:failed" gives failed. Siblings are found in the order
            // they were added, so comparing the lists checks the order of the chips as well.
            const QString code = c->objectName().section(u':', 1);
            keys.append(code);
            if (c->property("selected").toBool())
                chosen.append(code);
        }
        QCOMPARE(keys, chips);
        QCOMPARE(chosen, selected);
        auto *box = dialog->findChild<QComboBox *>(u"trend-tracker-alert-cooldown"_s);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        QCOMPARE(items, entries);
        QCOMPARE(box->currentText(), shown);
    }

    void saveSendsChoicesInTheirOrder()
    {
        m_fake->answers.insert(u"save"_s, json(R"({"enabled": true})"));
        // The stored word has no chip. It must neither count as a choice, which would allow Save,
        // nor turn up in the body that is sent.
        QPointer<QDialog> dialog = alerts(json(R"({"lifecycles": ["bogus"]})"));
        auto *save = dialog->findChild<QPushButton *>(u"trend-tracker-alert-save"_s);
        auto *enabled = dialog->findChild<SwitchRow *>(u"trend-tracker-alert-enabled"_s);
        QVERIFY(save->isEnabled());
        // On with nothing offered chosen: no Save.
        enabled->setFocus();
        QTest::keyClick(enabled, Qt::Key_Space);
        QVERIFY(enabled->isChecked());
        QVERIFY(!save->isEnabled());
        // Failed is chosen before accelerating on purpose: the body below must list them the other
        // way round, in the order of the choices.
        tap(chip(dialog, u"trend-tracker-alert-lifecycle:failed"_s));
        AppChip *accelerating = chip(dialog, u"trend-tracker-alert-lifecycle:accelerating"_s);
        accelerating->setFocus();
        QTest::keyClick(accelerating, Qt::Key_Return);
        QVERIFY(accelerating->property("selected").toBool());
        QVERIFY(save->isEnabled());
        auto *box = dialog->findChild<QComboBox *>(u"trend-tracker-alert-cooldown"_s);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down); // 15 → 30
        QCOMPARE(box->currentText(), u"30 minutes"_s);
        // Keeps the save pending, otherwise the answer could arrive before the saving state is
        // inspected.
        m_fake->hold = true;
        save->click();
        QCOMPARE(m_saved, QList<QByteArray>{R"({"enabled":true,"lifecycles":["accelerating","failed"],"cooldown_minutes":30})"});
        // While saving every control is off and the ring stands in for the label.
        auto *ring = save->findChild<BusyIndicator *>(u"trend-tracker-alert-save-ring"_s);
        QVERIFY(ring->isVisibleTo(save));
        QCOMPARE(ring->size(), QSize(16, 16));
        QVERIFY(save->text().isEmpty());
        for (const QString &key : {u"trend-tracker-alert-save"_s, u"trend-tracker-alert-cancel"_s,
                                   u"trend-tracker-alert-history"_s, u"trend-tracker-alert-enabled"_s,
                                   u"trend-tracker-alert-cooldown"_s, u"trend-tracker-alert-lifecycle:failed"_s})
            QVERIFY2(!dialog->findChild<QWidget *>(key)->isEnabled(), qPrintable(key));
        // A disabled button ignores click(), so a second press while saving must not send a second
        // body.
        save->click();
        QCOMPARE(m_saved.size(), 1);
        m_fake->release();
        // The dialog may be hidden first and deleted later, or be gone already; the null check has
        // to come first.
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        // The panel holds what was sent under the answer, and its bell follows.
        TrendTrackerPanel &panel = *m_fixture->panel;
        // The answer held only the switch, so the lifecycles and minutes found here can come only
        // from what was sent.
        const QJsonObject held = panel.controller().fields().payload->value(u"alert_settings"_s).toObject();
        QCOMPARE(held[u"lifecycles"_s].toArray(), (QJsonArray{u"accelerating"_s, u"failed"_s}));
        QCOMPARE(held[u"cooldown_minutes"_s].toInt(), 30);
        QVERIFY(panel.header()->model().alertsEnabled);
        QCOMPARE(m_fixture->root->messenger()->currentText(), u"Trend Tracker alerts saved"_s);
    }

    void offSendsNothingChosen()
    {
        m_fake->answers.insert(u"save"_s, QJsonObject());
        // On with nothing chosen, so Save starts out barred. Switching off is what makes it
        // available, and the stored 5 minutes go out unchanged.
        QPointer<QDialog> dialog = alerts(json(R"({"enabled": true, "lifecycles": [], "cooldown_minutes": 5})"));
        auto *save = dialog->findChild<QPushButton *>(u"trend-tracker-alert-save"_s);
        QVERIFY(!save->isEnabled());
        tap(dialog->findChild<SwitchRow *>(u"trend-tracker-alert-enabled"_s));
        QVERIFY(save->isEnabled());
        save->click();
        QCOMPARE(m_saved, QList<QByteArray>{R"({"enabled":false,"lifecycles":[],"cooldown_minutes":5})"});
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        // An empty answer: the bell follows what was sent.
        QVERIFY(!m_fixture->panel->header()->model().alertsEnabled);
    }

    // No answer is stored under "save", so the request fails. The dialog must stay open with the
    // edits in place for another try, and the panel must keep its old settings.
    void aFailedSaveKeepsTheDialog()
    {
        // Set up before the save so that its error line is caught.
        test::LogCapture log;
        QPointer<QDialog> dialog = alerts(json(R"({"enabled": false, "lifecycles": ["confirmed"]})"));
        // A copy of the settings the panel holds before the attempt, compared again at the end.
        const QJsonObject before = m_fixture->panel->controller().fields().payload->value(u"alert_settings"_s).toObject();
        tap(chip(dialog, u"trend-tracker-alert-lifecycle:emerging"_s));
        auto *save = dialog->findChild<QPushButton *>(u"trend-tracker-alert-save"_s);
        save->click();
        // Save is disabled during the request, so this waits until the failure has been handled.
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(save->text(), u"Save"_s);
        QVERIFY(chip(dialog, u"trend-tracker-alert-lifecycle:emerging"_s)->property("selected").toBool());
        QVERIFY(chip(dialog, u"trend-tracker-alert-lifecycle:confirmed"_s)->property("selected").toBool());
        QCOMPARE(m_fixture->root->messenger()->currentText(), u"Could not save Trend Tracker alerts. Please try again."_s);
        QCOMPARE(log.lines.size(), 1);
        // Only the fixed beginning is compared, as the error's own text follows it.
        QVERIFY(log.lines.first().startsWith(u"Error saving Trend Tracker alert settings: "_s));
        QCOMPARE(m_fixture->panel->controller().fields().payload->value(u"alert_settings"_s).toObject(), before);
    }

    void historyStandsAboveTheAlertsDialog()
    {
        m_history->answers.insert(u"30:ALL"_s, QJsonObject());
        QPointer<QDialog> dialog = alerts(QJsonValue());
        dialog->findChild<QPushButton *>(u"trend-tracker-alert-history"_s)->click();
        // The callback that opens the history returns nothing, so the dialog has to be found among
        // the windows by its name.
        QPointer<QDialog> above = shownDialog(u"trend-tracker-alert-history-dialog"_s);
        QVERIFY(above);
        // The alerts dialog as parent is what keeps the history above it.
        QCOMPARE(above->parentWidget(), dialog.data());
        QCOMPARE(m_history->asked, QStringList{u"30:ALL"_s});
        // The alerts dialog takes no input while the history is over it.
        auto *enabled = dialog->findChild<SwitchRow *>(u"trend-tracker-alert-enabled"_s);
        // The same tap succeeds after the history has closed, which shows that it was blocked here
        // and did not simply miss.
        tap(enabled);
        QVERIFY(!enabled->isChecked());
        above->findChild<QPushButton *>(u"trend-tracker-alert-history-dialog_main"_s)->click();
        QTRY_VERIFY(!above);
        QVERIFY(dialog && dialog->isVisible());
        tap(enabled);
        QVERIFY(enabled->isChecked());
        dialog->findChild<QPushButton *>(u"trend-tracker-alert-cancel"_s)->click();
        // Cancel deletes the dialog, and the switch just turned on must not have been sent.
        QTRY_VERIFY(!dialog);
        QVERIFY(m_saved.isEmpty());
    }
};

// Starts a full QApplication, which widgets need. The .moc include below serves both Q_OBJECT
// classes defined in this .cpp file.
QTEST_MAIN(TrendTrackerDialogsTest)
#include "test_trend_tracker_dialogs.moc"
