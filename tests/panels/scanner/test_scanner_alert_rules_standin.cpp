/*
 * Drives the alert rule dialogs of the scanner panel like a user, over a separate server process
 * whose answers and failures each case sets through its control routes. One process and one
 * sign-in token serve the whole run, so the server is reset and a new panel fixture is built
 * before each case. A case arranges the server first, signs in and opens the panel, then finds
 * widgets by object name and clicks or types. Results are read both from the widgets and from the
 * server's record of requests, and the waits have time limits because answers arrive
 * asynchronously.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTest>

#include "../../standin/exchange_https.h"
#include "foundation/navigation/messenger.h"
#include "foundation/net/api_base_url.h"
#include "foundation/settings/theme_apply.h"
#include "intelligence_panel_fixture.h"
#include "intelligence_standin_kit.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/alert_rules/scanner_alert_rules_dialog.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::IntelligencePanelFixture;
using vantorel::test::settle;

namespace {
// Serves both as the request path and as the key of a fault. A delete appends a slash and the
// decimal id, so rule 7 would be this path followed by /7.
const QString kRules = u"/dashboard/scanner-intelligence/alert-rules"_s;
const QString kDemo = u"demo@vantorel.local"_s;
// This is the list dialog's own object name and also the prefix for widgets inside it, for example
// "-row-0-title", "-empty" and "_main". kAdd works the same way for the add dialog.
const QString kList = u"scanner-alert-rules"_s;
const QString kAdd = u"scanner-alert-rule-add"_s;

// Writes the value as it stands in the request body: 1h becomes "1h" with its quotes, and no value
// becomes a bare null. The text is not escaped, so it must hold no quotes or backslashes.
QByteArray jsonOrNull(const std::optional<QString> &text)
{
    return text ? "\"" + text->toUtf8() + "\"" : QByteArrayLiteral("null");
}
} // namespace

// The alert rules against the stand-in: saving the defaults, listing and deleting, the failures
// told in the message bar, and the pictures of both dialogs.
class ScannerAlertRulesStandinTest final : public QObject
{
    Q_OBJECT

private:
    // Declared before the fixture so that it is destroyed after it: members go in reverse order,
    // and the panel must not outlive the server it talks to.
    std::unique_ptr<test::StandinProcess> m_standin;
    std::unique_ptr<IntelligencePanelFixture> m_fixture;
    QString m_token;

    // Signs in before building the panel, because the panel's first load needs the session. It
    // then waits up to 60 seconds for data but returns the panel either way, so a case that reads
    // the data relies on that load having arrived. Server settings that shape the first load must
    // be made before this call.
    ScannerIntelligencePanel &open(QSize size = {1000, 800})
    {
        test::runTask(m_fixture->stores.session.signInSession(
            {.token = m_token, .email = kDemo, .timezone = u"UTC"_s}));
        ScannerIntelligencePanel &panel = m_fixture->open(size);
        std::ignore = QTest::qWaitFor([&] { return panel.state().fields().data.has_value(); }, 60000);
        return panel;
    }
    QWidget *window() const { return m_fixture->root.get(); }
    Messenger *messenger() const { return m_fixture->root->messenger(); }
    // A dialog that exists but is hidden counts as absent. That is what lets the cases wait for a
    // close with !dialog(key), whether or not the object has been deleted yet.
    QDialog *dialog(const QString &key) const
    {
        QDialog *found = window()->findChild<QDialog *>(key);
        return found && found->isVisible() ? found : nullptr;
    }
    // Looks the dialog up again after the wait and returns null on a timeout, so callers check the
    // pointer before using it.
    QDialog *waitFor(const QString &key) const
    {
        std::ignore = QTest::qWaitFor([&] { return dialog(key) != nullptr; }, 30000);
        return dialog(key);
    }
    // Row labels are numbered from 0 without gaps, so the first missing index ends the list. The
    // result is empty both for a list without rules and when the list dialog is not shown.
    QStringList rowTitles() const
    {
        QStringList titles;
        if (QDialog *list = dialog(kList)) {
            for (int index = 0;; ++index) {
                auto *title = list->findChild<QLabel *>(kList + u"-row-"_s + QString::number(index) + u"-title"_s);
                if (!title)
                    break;
                titles.append(title->text());
            }
        }
        return titles;
    }
    QAbstractButton *button(QDialog *in, const QString &key) const { return in->findChild<QAbstractButton *>(key); }
    // Sets up one answer for the rules path with the given status. The path is matched without a
    // method here, so the next request to it takes the fault, be it a list or a save; call this
    // right before the request it is meant for. Without a body none is sent along, and a failed
    // check leaves only this helper, not the calling case.
    void fault(int status, const QString &body = {})
    {
        QJsonObject fault{{u"path"_s, kRules}, {u"count"_s, 1}, {u"status"_s, status}};
        if (!body.isEmpty())
            fault.insert(u"body"_s, body);
        m_standin->control("POST", u"/control/faults"_s, fault);
        QCOMPARE(m_standin->lastControlStatus(), 200);
    }
    // Returns the bodies as raw text rather than parsed JSON, so a case can compare member order
    // and number format too.
    QStringList sentBodies()
    {
        QStringList bodies;
        for (const QJsonValue &body :
             m_standin->control("GET", u"/control/scanner/requests"_s).value(u"alert_rule_bodies"_s).toArray())
            bodies.append(body.toString());
        return bodies;
    }
    // Removes what an earlier case stored, through the stand-in's own route.
    void clearRules(ScannerIntelligencePanel &panel)
    {
        // The list is opened through the panel's own entry point, and rules are removed with the
        // same button a user presses.
        openScannerAlertRules(panel.state(), &panel);
        QDialog *list = waitFor(kList);
        QVERIFY(list);
        while (auto *remove = list->findChild<QAbstractButton *>(kList + u"-row-0-delete"_s)) {
            // The count is taken before the click, and the loop goes on only once fewer titles are
            // shown. With two rules it goes from 2 to 1 to 0, looking up row 0 afresh each time;
            // clicking again before the reload could hit the rule already being deleted.
            const int before = rowTitles().size();
            remove->click();
            QTRY_VERIFY_WITH_TIMEOUT(rowTitles().size() < before, 30000);
        }
        list->reject();
        QTRY_VERIFY(!dialog(kList));
    }

private Q_SLOTS:
    // Fills in both the process and the token that open() signs in with. If this check fails, Qt
    // Test runs none of the cases.
    void initTestCase() { QVERIFY(test::startScannerStandin(m_standin, m_token)); }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        // Controls and scanner data are reset before the fixture exists, so no fault or coin list
        // set by an earlier case reaches the new panel.
        QVERIFY(m_standin->resetControls());
        m_standin->control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        m_fixture = std::make_unique<IntelligencePanelFixture>();
    }
    void cleanup()
    {
        // The fixture goes first, so the old panel is gone before theme and language are put back
        // for the next case.
        m_fixture.reset();
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void savingTheDefaultsListsTheRuleAndDeleteReloads()
    {
        ScannerIntelligencePanel &panel = open();
        clearRules(panel);
        const ScannerIntelligenceFields &fields = panel.state().fields();
        // Without a chosen coin the first available one is expected, which mirrors the add
        // dialog's default choice.
        const QString coin = fields.symbol.value_or(fields.data->value(u"available_symbols"_s)[0].toString());

        openScannerAlertRules(panel.state(), &panel);
        QDialog *list = waitFor(kList);
        QVERIFY(list);
        QCOMPARE(list->findChild<QLabel *>(kList + u"-empty"_s)->text(), u"No alert rules yet."_s);
        QCOMPARE(list->findChild<QWidget *>(kList + u"-list"_s)->width(), 560);

        button(list, kList + u"_main"_s)->click();
        QDialog *add = waitFor(kAdd);
        QVERIFY(add);
        button(add, kAdd + u"_main"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog(kAdd), 30000);
        // The comparison is exact to the byte: member order, 70.0 with its decimal and the
        // explicit nulls all count. The coin and timeframe come from the panel's state, while the
        // other values are the dialog's defaults.
        const QByteArray expected = "{\"symbol\":\"" + coin.toUtf8() + "\",\"timeframe\":" + jsonOrNull(fields.timeframe)
                                    + ",\"condition_type\":\"confirmed_breakout\",\"direction\":null,"
                                      "\"min_confidence\":70.0,\"cooldown_minutes\":30,\"enabled\":true}";
        // If nothing was sent the index is -1, for which value() gives an empty text, so the case
        // fails on the comparison instead of reading out of range.
        QCOMPARE(sentBodies().value(sentBodies().size() - 1).toUtf8(), expected);
        const QString timeframeShown = fields.timeframe.value_or(u"Any eligible timeframe"_s);
        QTRY_COMPARE_WITH_TIMEOUT(rowTitles(), QStringList{coin + u' ' + timeframeShown + u" · Confirmed breakout"_s},
                                  30000);
        QCOMPARE(list->findChild<QLabel *>(kList + u"-row-0-detail"_s)->text(),
                 u"Any direction · Minimum confidence ≥ 70 · Cooldown 30m"_s);

        // The stored id, in decimal, in the delete's path.
        const qint64 id = list->findChild<AlertRuleList *>()->rules().value(0).value(u"id"_s).toInteger();
        // An empty list, or an id that is no integer, reads as 0 and stops the case here, before a
        // path is built from it.
        QVERIFY(id > 0);
        const QString path = kRules + u'/' + QString::number(id);
        QCOMPARE(m_standin->requestCount(path, "DELETE"), 0);
        auto *remove = list->findChild<QAbstractButton *>(kList + u"-row-0-delete"_s);
        QCOMPARE(remove->toolTip(), u"Delete rule"_s);
        // Taken just before the click, so the later count shows that one delete causes exactly one
        // reload of the list.
        const int listsBefore = m_standin->requestCount(kRules, "GET");
        remove->click();
        QTRY_VERIFY_WITH_TIMEOUT(list->findChild<QLabel *>(kList + u"-empty"_s), 30000);
        QCOMPARE(m_standin->requestCount(path, "DELETE"), 1);
        QCOMPARE(m_standin->requestCount(kRules, "GET"), listsBefore + 1);
        QVERIFY(!messenger()->isShowingMessage());
        list->reject();
    }

    void aRuleWithoutAReadableIdSendsZero()
    {
        ScannerIntelligencePanel &panel = open();
        // The id is a text and the last entry is no object. The first still makes a row, the bare
        // 5 makes none, so one title is expected.
        fault(200, u"{\"data\":[{\"id\":\"none\",\"symbol\":\"BTCUSDT\",\"timeframe\":null,\"condition_type\":\"breakout\", \"direction\":null,\"min_confidence\":70,\"cooldown_minutes\":30}, 5]}"_s);
        openScannerAlertRules(panel.state(), &panel);
        QDialog *list = waitFor(kList);
        QVERIFY(list);
        const QStringList rows = rowTitles();
        QCOMPARE(rows, QStringList{u"BTCUSDT Any eligible timeframe · Breakouts"_s});
        // The fault is used up by the list request, so the delete gets the server's own answer.
        // The unreadable id goes out as 0, which names no rule.
        const int before = m_standin->requestCount(kRules + u"/0"_s, "DELETE");
        list->findChild<QAbstractButton *>(kList + u"-row-0-delete"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(messenger()->isShowingMessage(), 30000);
        QCOMPARE(m_standin->requestCount(kRules + u"/0"_s, "DELETE"), before + 1);
        QCOMPARE(messenger()->currentText(), u"Error: Alert rule not found"_s);
        QVERIFY(messenger()->isTimed());
        // A failed delete leaves the row in place.
        QCOMPARE(rowTitles(), rows);
        list->reject();
    }

    void aFailedListOpensNoDialog()
    {
        ScannerIntelligencePanel &panel = open();
        fault(500);
        openScannerAlertRules(panel.state(), &panel);
        QTRY_VERIFY_WITH_TIMEOUT(messenger()->isShowingMessage(), 30000);
        QVERIFY(messenger()->currentText().startsWith(u"Error: "_s));
        QVERIFY(messenger()->isTimed());
        settle();
        // Searches directly instead of through dialog(), so a dialog that was created but never
        // shown would fail the case too.
        QVERIFY(!window()->findChild<QDialog *>(kList));
    }

    void aRefusedSaveKeepsTheChoices()
    {
        // A coin the stand-in does not list is refused with 422.
        m_standin->control("POST", u"/control/scanner"_s,
                           {{u"available_symbols"_s, QJsonArray{u"BTCUSDT"_s, u"ZZZUSDT"_s}}});
        ScannerIntelligencePanel &panel = open();
        openScannerAlertRules(panel.state(), &panel);
        QDialog *list = waitFor(kList);
        QVERIFY(list);
        const QStringList rows = rowTitles();
        button(list, kList + u"_main"_s)->click();
        QDialog *add = waitFor(kAdd);
        QVERIFY(add);
        auto *symbol = add->findChild<QComboBox *>(kAdd + u"-symbol"_s);
        QTRY_VERIFY(symbol->hasFocus());
        // End moves to the last of the two coins, the one the server refuses.
        QTest::keyClick(symbol, Qt::Key_End);
        QCOMPARE(symbol->currentText(), u"ZZZUSDT"_s);
        auto *cooldown = add->findChild<QSlider *>(kAdd + u"-cooldown"_s);
        // One key press moves the slider by its step of five minutes, from the default 30 to the
        // 35 checked below. A changed value is what shows that the choices survive the refusal.
        QTest::keyClick(cooldown, Qt::Key_Right);
        button(add, kAdd + u"_main"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(messenger()->isShowingMessage(), 30000);
        QCOMPARE(messenger()->currentText(), u"Error: Unknown symbol"_s);
        QVERIFY(dialog(kAdd));
        QCOMPARE(symbol->currentText(), u"ZZZUSDT"_s);
        QCOMPARE(add->findChild<QLabel *>(kAdd + u"-cooldown-label"_s)->text(), u"Cooldown: 35 minutes"_s);
        // The button must be usable again after a failure so that the user can correct the coin
        // and retry.
        QVERIFY(button(add, kAdd + u"_main"_s)->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog(kAdd));
        QCOMPARE(rowTitles(), rows);
        list->reject();
    }

    void aDialogClosedMeanwhileTakesNothing()
    {
        ScannerIntelligencePanel &panel = open();
        // Starts from an empty list, so the empty label at the end can prove that the list was not
        // reloaded.
        clearRules(panel);
        openScannerAlertRules(panel.state(), &panel);
        QDialog *list = waitFor(kList);
        QVERIFY(list);
        button(list, kList + u"_main"_s)->click();
        QDialog *add = waitFor(kAdd);
        QVERIFY(add);
        // The delay holds the answer back long enough to close the dialog first. It is set after
        // the list has opened, because the list request uses the same path and would take the
        // fault.
        m_standin->control("POST", u"/control/faults"_s, {{u"path"_s, kRules}, {u"count"_s, 1}, {u"delay_ms"_s, 1500}});
        const int posts = m_standin->requestCount(kRules, "POST");
        const int lists = m_standin->requestCount(kRules, "GET");
        button(add, kAdd + u"_main"_s)->click();
        QVERIFY(!button(add, kAdd + u"_main"_s)->isEnabled()); // one save at a time
        add->reject();
        QTRY_VERIFY(!dialog(kAdd));
        // The rule is stored, but the closed dialog neither reloads the list nor tells anything.
        QTRY_COMPARE_WITH_TIMEOUT(m_standin->requestCount(kRules, "POST"), posts + 1, 30000);
        settle();
        QCOMPARE(m_standin->requestCount(kRules, "GET"), lists);
        QVERIFY(!messenger()->isShowingMessage());
        // The list still shows its old, empty state although the server now holds a rule.
        QVERIFY(list->findChild<QLabel *>(kList + u"-empty"_s));
        list->reject();
        // Opens the list afresh, which fetches the stored rule, and removes it.
        clearRules(panel);
    }

    void withoutCoinsAddRuleDoesNothing()
    {
        // Must come before open(), since the panel takes its coins from the data it loads then.
        m_standin->control("POST", u"/control/scanner"_s, {{u"available_symbols"_s, QJsonArray()}});
        ScannerIntelligencePanel &panel = open();
        openScannerAlertRules(panel.state(), &panel);
        QDialog *list = waitFor(kList);
        QVERIFY(list);
        button(list, kList + u"_main"_s)->click();
        settle();
        QVERIFY(!window()->findChild<QDialog *>(kAdd));
        QVERIFY(dialog(kList));
        list->reject();
    }

    void theListWorksByKeyboard()
    {
        ScannerIntelligencePanel &panel = open();
        openScannerAlertRules(panel.state(), &panel);
        QDialog *list = waitFor(kList);
        QVERIFY(list);
        // Enter presses Add rule, the default button; Escape closes each dialog in turn.
        list->activateWindow();
        QTest::keyClick(list, Qt::Key_Return);
        QDialog *add = waitFor(kAdd);
        QVERIFY(add);
        // Escape goes to whichever widget has focus, so the combo box must have it first;
        // otherwise the key could reach the list dialog instead.
        QTRY_VERIFY(add->findChild<QComboBox *>(kAdd + u"-symbol"_s)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog(kAdd));
        QVERIFY(dialog(kList));
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!dialog(kList));

        // Tab reaches a row's delete button, and Enter presses it rather than Add rule.
        fault(200, u"{\"data\":[{\"id\":424242,\"symbol\":\"BTCUSDT\",\"timeframe\":\"1h\","
                   "\"condition_type\":\"breakout\",\"direction\":\"LONG\",\"min_confidence\":70,"
                   "\"cooldown_minutes\":30}]}"_s);
        openScannerAlertRules(panel.state(), &panel);
        list = waitFor(kList);
        QVERIFY(list);
        auto *remove = list->findChild<QAbstractButton *>(kList + u"-row-0-delete"_s);
        // Checks the policy bit rather than pressing Tab, so the case does not depend on how many
        // widgets come before the button.
        QVERIFY(remove->focusPolicy() & Qt::TabFocus);
        remove->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(remove->hasFocus());
        QTest::keyClick(remove, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_standin->requestCount(kRules + u"/424242"_s, "DELETE"), 1, 30000);
        // The list's default button must not react as well when Enter is pressed on a focused row
        // button.
        QVERIFY(!dialog(kAdd));
        list->reject();
    }

    // Looked at by eye: the list with a rule, and the add dialog.
    void shots_data() { test::addShotRows(AppLanguage::SimplifiedChinese); }
    // Runs once per row of theme, language and width, and writes two pictures for each. Theme and
    // language are set before the panel is built, and cleanup() restores them.
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = test::shotName(u"alert_rules"_s, theme, language, width);
        // The two rules differ in each shown field, so one picture has both a rule with no
        // timeframe or direction and one with both set.
        fault(200, u"{\"data\":[{\"id\":1,\"symbol\":\"BTCUSDT\",\"timeframe\":null,\"condition_type\":\"confirmed_breakout\", \"direction\":null,\"min_confidence\":70,\"cooldown_minutes\":30},{\"id\":2,\"symbol\":\"ETHUSDT\", \"timeframe\":\"1h\",\"condition_type\":\"failed_breakout\",\"direction\":\"SHORT\",\"min_confidence\":85, \"cooldown_minutes\":120}]}"_s);
        ScannerIntelligencePanel &panel = open({width, 900});
        openScannerAlertRules(panel.state(), &panel);
        QDialog *list = waitFor(kList);
        QVERIFY(list);
        // Grabbing the window leaves out dialogs, which are windows of their own, so the dialog is
        // grabbed separately and painted at its place over the panel. A failed save is recorded
        // but returns only from this lambda.
        const auto save = [&](QDialog *shown, const QString &file) {
            settle();
            QPixmap both = window()->grab();
            {
                // The inner block ends the painter before the pixmap is saved.
                QPainter painter(&both);
                painter.drawPixmap(shown->mapTo(window(), QPoint(0, 0)), shown->grab());
            }
            QVERIFY(both.save(file));
        };
        save(list, name + u"_list.png"_s);
        button(list, kList + u"_main"_s)->click();
        QDialog *add = waitFor(kAdd);
        QVERIFY(add);
        save(add, name + u"_add.png"_s);
        add->reject();
        QTRY_VERIFY(!dialog(kAdd));
        list->reject();
    }
};

QTEST_MAIN(ScannerAlertRulesStandinTest)
#include "test_scanner_alert_rules_standin.moc"
