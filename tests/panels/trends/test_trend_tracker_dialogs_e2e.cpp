/*
 * Drives the trend tracker panel through its dialogs against a local backend process, comparing
 * what the screen shows with what the backend received. A test plans faults or special answers,
 * signs in through openSignedIn, opens a dialog with the panel's own button, and then waits for
 * the network answer before checking. One process and one 401 counter serve the whole run, so both
 * are reset before each test and the panel is destroyed after it. A planned fault has to be in
 * place before the action that sends its request.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

#include "foundation/navigation/messenger.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/request_hooks.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/switch_row.h"
#include "panels/trends/tracker/trend_tracker_header.h"
#include "session_sign_in.h"
#include "standin_process.h"
#include "trend_dialog_standin.h"
#include "trend_panel_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kUser = u"demo@vantorel.local"_s;
// The paths serve two purposes: looking up logged requests and aiming planned faults at one route.
const QString kSettings = u"/dashboard/trend-tracker/alert-settings"_s;
const QString kHistory = u"/dashboard/trend-tracker/alert-history"_s;
const QString kDialog = u"trend-tracker-alert-settings-dialog"_s;

// Hidden widgets are skipped, so a closed dialog still waiting for deletion is not returned in
// place of a newly opened one. The result is null when nothing visible has the name, or when the
// widget found is not a QDialog.
QDialog *shownDialog(const QString &key)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == key && w->isVisible())
            return qobject_cast<QDialog *>(w);
    return nullptr;
}
} // namespace

// The Lifecycle alerts dialog from the panel's bell to the stand-in and back.
class TrendTrackerDialogsE2eTest final : public QObject
{
    Q_OBJECT

private:
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    std::unique_ptr<test::TrendPanelFixture> m_fixture;
    // Raised by the hook set in initTestCase and zeroed in init, so a test compares it with its
    // own number of 401s.
    int m_unauthorized = 0;

    // Waits up to 15 seconds for the first payload. The wait's result is dropped because QVERIFY
    // cannot be used in a function that returns a value, so a timeout shows up in the caller's
    // later checks.
    TrendTrackerPanel &openSignedIn(const QString &zone = u"UTC"_s)
    {
        m_fixture = std::make_unique<test::TrendPanelFixture>();
        test::signInAs(m_standin, m_fixture->session, kUser, {.timezone = u"UTC"_s});
        // Sign-in itself uses UTC; another zone goes into the profile afterwards, but before
        // open(), so the panel starts with it. The empty zone also differs from UTC and takes this
        // path.
        if (zone != u"UTC")
            m_fixture->session.updateSessionProfile({.email = kUser, .timezone = zone});
        TrendTrackerPanel &panel = m_fixture->open();
        std::ignore = QTest::qWaitFor([&panel] { return panel.controller().fields().payload.has_value(); }, 15000);
        return panel;
    }
    QDialog *openAlerts(TrendTrackerPanel &panel)
    {
        // click() emits its signal before it returns, so the dialog is expected to be showing by
        // the next line and no wait is needed.
        panel.findChild<QAbstractButton *>(u"trend-tracker-alert-settings"_s)->click();
        return shownDialog(kDialog);
    }
    static void tap(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    // On, confirmed and failed, 30 minutes; then Save.
    static void chooseAndSave(QDialog *dialog)
    {
        tap(dialog->findChild<SwitchRow *>(u"trend-tracker-alert-enabled"_s));
        // Failed is tapped before confirmed, yet the saved body is expected to list confirmed
        // first: the order of the taps must not reach the request.
        tap(dialog->findChild<AppChip *>(u"trend-tracker-alert-lifecycle:failed"_s));
        tap(dialog->findChild<AppChip *>(u"trend-tracker-alert-lifecycle:confirmed"_s));
        auto *box = dialog->findChild<QComboBox *>(u"trend-tracker-alert-cooldown"_s);
        box->setFocus();
        // One Down key moves to the next entry, which the tests expect to be 30 minutes, so this
        // step depends on the cooldown the dialog starts with.
        QTest::keyClick(box, Qt::Key_Down);
        dialog->findChild<QPushButton *>(u"trend-tracker-alert-save"_s)->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The backend's address is read from the running process, so the start comes first. The
        // address is then put on the allowed list before it becomes the API base.
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
        setUnauthorizedHook([this] { ++m_unauthorized; });
    }
    void cleanupTestCase()
    {
        // The hook captures this test object and is stored outside it, so it is removed before the
        // object goes away.
        setUnauthorizedHook({});
        resetApiBaseUrlState();
    }
    void init()
    {
        m_standin.resetControls();
        m_standin.control("POST", u"/control/trend-tracker"_s, {{u"reset"_s, true}});
        m_unauthorized = 0;
    }
    // Runs even when a check has ended the test early, so no panel is left over for the next test.
    void cleanup() { m_fixture.reset(); }

    void savedAlertsReachThePanelAndTheBackend()
    {
        TrendTrackerPanel &panel = openSignedIn();
        QVERIFY(!panel.header()->model().alertsEnabled);
        // The QPointer turns null when the dialog is deleted, so waiting for !dialog proves that a
        // successful save both closed and destroyed it.
        QPointer<QDialog> dialog = openAlerts(panel);
        QVERIFY(dialog);
        chooseAndSave(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, 15000);
        // The body is compared as raw text, so the order of the keys and the lack of spaces count
        // as well as the values.
        QCOMPARE(test::trendRequests(m_standin, kSettings).last()[u"body"_s].toString(),
                 uR"({"enabled":true,"lifecycles":["confirmed","failed"],"cooldown_minutes":30})"_s);
        QVERIFY(panel.header()->model().alertsEnabled);
        QVERIFY(panel.header()->findChild<QAbstractButton *>(u"trend-tracker-alert-settings"_s)->property("bellActive").toBool());
        QCOMPARE(m_fixture->root->messenger()->currentText(), u"Trend Tracker alerts saved"_s);
        // Reopening shows the saved values.
        QPointer<QDialog> again = openAlerts(panel);
        QVERIFY(again->findChild<SwitchRow *>(u"trend-tracker-alert-enabled"_s)->isChecked());
        QVERIFY(again->findChild<AppChip *>(u"trend-tracker-alert-lifecycle:failed"_s)->property("selected").toBool());
        QVERIFY(!again->findChild<AppChip *>(u"trend-tracker-alert-lifecycle:dormant"_s)->property("selected").toBool());
        QCOMPARE(again->findChild<QComboBox *>(u"trend-tracker-alert-cooldown"_s)->currentText(), u"30 minutes"_s);
        again->reject();
        QTRY_VERIFY(!again);
        // The next reload carries them from the backend.
        const int generation = panel.controller().payloadGeneration();
        // The generation was read before the counter changes, so the wait ends only on a newer
        // payload. Without it the checks below could pass on values the save had left in the old
        // one.
        panel.setReloadCounter(1);
        QTRY_VERIFY_WITH_TIMEOUT(panel.controller().payloadGeneration() > generation, 15000);
        const QJsonObject held = panel.controller().fields().payload->value(u"alert_settings"_s).toObject();
        QCOMPARE(held[u"lifecycles"_s].toArray(), (QJsonArray{u"confirmed"_s, u"failed"_s}));
        QCOMPARE(held[u"cooldown_minutes"_s].toInt(), 30);
        QVERIFY(panel.header()->model().alertsEnabled);
    }

    void anEmptyAnswerStillMovesTheBell()
    {
        // The answer to the coming save will be an empty object, so the bell and the reopened
        // dialog can only show the choices made here, not values read from the answer.
        m_standin.control("POST", u"/control/trend-tracker"_s, {{u"next_save_answer"_s, u"empty"_s}});
        TrendTrackerPanel &panel = openSignedIn();
        QPointer<QDialog> dialog = openAlerts(panel);
        chooseAndSave(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, 15000);
        QVERIFY(panel.header()->model().alertsEnabled);
        QPointer<QDialog> again = openAlerts(panel);
        QCOMPARE(again->findChild<QComboBox *>(u"trend-tracker-alert-cooldown"_s)->currentText(), u"30 minutes"_s);
    }

    // Each row plans either a fault or a special answer. A 204 is a success status, but it counts
    // as a failed save here, and only the 401 is expected to raise the unauthorized hook.
    void aFailedSaveLeavesTheChoices_data()
    {
        QTest::addColumn<QJsonObject>("plan");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("unauthorized");
        QTest::newRow("500") << QJsonObject{{u"status"_s, 500}, {u"count"_s, 1}} << QString() << 0;
        QTest::newRow("204") << QJsonObject() << u"no_content"_s << 0;
        QTest::newRow("401") << QJsonObject{{u"status"_s, 401}, {u"count"_s, 1}} << QString() << 1;
    }
    void aFailedSaveLeavesTheChoices()
    {
        QFETCH(QJsonObject, plan);
        QFETCH(QString, answer);
        QFETCH(int, unauthorized);
        if (!plan.isEmpty())
            test::trendFault(m_standin, kSettings, plan);
        if (!answer.isEmpty())
            m_standin.control("POST", u"/control/trend-tracker"_s, {{u"next_save_answer"_s, answer}});
        TrendTrackerPanel &panel = openSignedIn();
        QPointer<QDialog> dialog = openAlerts(panel);
        chooseAndSave(dialog);
        auto *save = dialog->findChild<QPushButton *>(u"trend-tracker-alert-save"_s);
        // Save becoming enabled again marks the end of the request. The dialog must still be open
        // at that point, with every choice kept so the user can try again.
        QTRY_VERIFY_WITH_TIMEOUT(save->isEnabled(), 15000);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->findChild<SwitchRow *>(u"trend-tracker-alert-enabled"_s)->isChecked());
        QVERIFY(dialog->findChild<AppChip *>(u"trend-tracker-alert-lifecycle:confirmed"_s)->property("selected").toBool());
        QCOMPARE(dialog->findChild<QComboBox *>(u"trend-tracker-alert-cooldown"_s)->currentText(), u"30 minutes"_s);
        QCOMPARE(m_fixture->root->messenger()->currentText(), u"Could not save Trend Tracker alerts. Please try again."_s);
        QVERIFY(!panel.header()->model().alertsEnabled);
        QCOMPARE(m_unauthorized, unauthorized);
    }

    // An empty zone means that no timezone item is sent at all, rather than an empty one.
    void historyFromTheAlertsDialog_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("empty zone") << QString() << QStringList{u"window_days=30"_s, u"status=ALL"_s};
        QTest::newRow("zone") << u"Asia/Kuala_Lumpur"_s
                              << QStringList{u"window_days=30"_s, u"status=ALL"_s, u"timezone=Asia/Kuala_Lumpur"_s};
    }
    void historyFromTheAlertsDialog()
    {
        QFETCH(QString, zone);
        QFETCH(QStringList, items);
        TrendTrackerPanel &panel = openSignedIn(zone);
        QPointer<QDialog> dialog = openAlerts(panel);
        dialog->findChild<QPushButton *>(u"trend-tracker-alert-history"_s)->click();
        QPointer<QDialog> history = shownDialog(u"trend-tracker-alert-history-dialog"_s);
        QVERIFY(history);
        QTRY_COMPARE_WITH_TIMEOUT(test::trendRequests(m_standin, kHistory).size(), 1, 15000);
        QCOMPARE(test::trendRequestItems(test::trendRequests(m_standin, kHistory).first()), items);
        // A 401 on the history ends the session too.
        test::trendFault(m_standin, kHistory, {{u"status"_s, 401}, {u"count"_s, 1}});
        // The fault is planned after the first history request has been counted, so it hits the
        // one that choosing the 7-day window sends.
        history->findChild<QWidget *>(u"trend-tracker-alert-history-window:7"_s)->setFocus();
        QTest::keyClick(history->findChild<QWidget *>(u"trend-tracker-alert-history-window:7"_s), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(m_unauthorized, 1, 15000);
    }

    void validationEndsTheSessionOnA401()
    {
        TrendTrackerPanel &panel = openSignedIn();
        // The dialog asks for its data as it opens, so the fault must be planned before the click.
        test::trendFault(m_standin, u"/dashboard/trend-tracker/performance"_s, {{u"status"_s, 401}, {u"count"_s, 1}});
        panel.findChild<QAbstractButton *>(u"trend-tracker-forward-validation"_s)->click();
        QPointer<QDialog> dialog = shownDialog(u"trend-tracker-validation-dialog"_s);
        QVERIFY(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(m_unauthorized, 1, 15000);
        QTRY_VERIFY(dialog->findChild<QWidget *>(u"trend-tracker-validation-failed"_s));
    }
};

// The macro creates the QApplication that widgets need. The moc include below it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TrendTrackerDialogsE2eTest)
#include "test_trend_tracker_dialogs_e2e.moc"
