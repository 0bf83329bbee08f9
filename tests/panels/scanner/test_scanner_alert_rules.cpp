/*
 * Checks the scanner's alert rules at two levels: the functions that turn a rule into its row
 * texts, id and sent JSON, and the form and dialog in which a user builds one. The text tests are
 * tables of input and exact output. The dialog tests start recordAdd() on the state and, where a
 * dialog opens, drive it by key presses; the optional it fills tells whether the dialog has been
 * answered. Stores, state and root window are new for each test.
 */
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/alert_rules/scanner_alert_rule_model.h"
#include "panels/scanner/intelligence/alert_rules/scanner_alert_rules_dialog.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"
#include "scanner_intelligence_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Object name of the dialog, and the prefix for its controls' names, such as "-symbol" or
// "-confidence-label".
const QString kAdd = u"scanner-alert-rule-add"_s;

QJsonObject objectOf(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Stays suspended while the dialog is open, so an empty out means no answer yet. It writes through
// a reference, so callers declare the optional ahead of the task and it outlives the task object.
QCoro::Task<> recordAdd(ScannerIntelligenceState &state, std::optional<bool> &out)
{
    out = co_await addAlertRuleDialog(state, u"token"_s);
}

// The dialog may appear some time after the coroutine starts, so each poll searches for it again,
// for up to 5 seconds. A timeout gives null, which the caller has to check.
QDialog *openDialog(const QWidget *root, const QString &key)
{
    QDialog *dialog = nullptr;
    std::ignore = QTest::qWaitFor([&] {
        dialog = root->findChild<QDialog *>(key);
        return dialog && dialog->isVisible();
    }, 5000);
    return dialog && dialog->isVisible() ? dialog : nullptr;
}
} // namespace

// The rules' rows and sent text, and the add dialog's sliders, keyboard and Escape.
class ScannerAlertRulesTest final : public QObject
{
    Q_OBJECT

private:
    // Built in this order and taken down in reverse: the state is made from what the stores hand
    // out, so it must be gone before they are.
    std::unique_ptr<test::MemoryStores> m_stores;
    std::unique_ptr<ScannerIntelligenceState> m_state;
    std::unique_ptr<RootView> m_root;

    void withAnswer(const QJsonObject &answer)
    {
        m_state->update([&](ScannerIntelligenceFields &fields) { fields.data = answer; });
    }

private Q_SLOTS:
    void init()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        m_stores = std::make_unique<test::MemoryStores>();
        m_state = std::make_unique<ScannerIntelligenceState>(m_stores->inputs(), m_stores->host());
        m_root = std::make_unique<RootView>();
        m_root->resize(1000, 800);
        m_root->show();
    }
    void cleanup()
    {
        m_root.reset();
        m_state.reset();
        m_stores.reset();
        // Runs after failed tests too, so a Malay or Chinese row of alertRows() that stops at a
        // failed check cannot leave its language to the next test.
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void alertRows_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        // Shared by four rows, one for each language, so that just the wording can differ between
        // them. Null for the timeframe and for the direction turns into the "any" texts.
        const QByteArray any = "{\"id\":1,\"symbol\":\"BTCUSDT\",\"timeframe\":null,\"condition_type\":\"confirmed_breakout\", \"direction\":null,\"min_confidence\":70,\"cooldown_minutes\":30}";
        QTest::newRow("any timeframe and direction")
            << AppLanguage::English << any << u"BTCUSDT Any eligible timeframe · Confirmed breakout"_s
            << u"Any direction · Minimum confidence ≥ 70 · Cooldown 30m"_s;
        // Numbers are shown as they came: 72.5 keeps its fraction while 70 above gets none, and a
        // cooldown sent as the text "45" reads like a number.
        QTest::newRow("as received")
            << AppLanguage::English
            << QByteArray("{\"symbol\":\"ETHUSDT\",\"timeframe\":\"1h\",\"condition_type\":\"failed_breakout\", \"direction\":\"SHORT\",\"min_confidence\":72.5,\"cooldown_minutes\":\"45\"}")
            << u"ETHUSDT 1h · Failed breakouts"_s << u"Short · Minimum confidence ≥ 72.5 · Cooldown 45m"_s;
        // A condition without a wording of its own appears under its raw name. A rule with no
        // condition keeps the separator with nothing after it, as the next row shows.
        QTest::newRow("unknown condition")
            << AppLanguage::English
            << QByteArray("{\"symbol\":\"SOLUSDT\",\"timeframe\":\"4h\",\"condition_type\":\"volume_spike\", \"direction\":\"LONG\",\"min_confidence\":0,\"cooldown_minutes\":5}")
            << u"SOLUSDT 4h · volume_spike"_s << u"Long · Minimum confidence ≥ 0 · Cooldown 5m"_s;
        QTest::newRow("no condition")
            << AppLanguage::English
            << QByteArray("{\"symbol\":\"SOLUSDT\",\"timeframe\":\"4h\",\"direction\":null,\"min_confidence\":10, \"cooldown_minutes\":5}")
            << u"SOLUSDT 4h · "_s << u"Any direction · Minimum confidence ≥ 10 · Cooldown 5m"_s;
        QTest::newRow("malay") << AppLanguage::Malay << any
                               << u"BTCUSDT Mana-mana rangka masa yang layak · Penembusan disahkan"_s
                               << u"Mana-mana arah · Keyakinan minimum ≥ 70 · Tempoh bertenang 30m"_s;
        QTest::newRow("simplified") << AppLanguage::SimplifiedChinese << any << u"BTCUSDT 任何可用时间周期 · 突破已确认"_s
                                    << u"任何方向 · 最低置信度 ≥ 70 · 冷却时间 30m"_s;
        QTest::newRow("traditional") << AppLanguage::TraditionalChinese << any
                                     << u"BTCUSDT 任何可用時間週期 · 突破已確認"_s
                                     << u"任何方向 · 最低置信度 ≥ 70 · 冷卻時間 30m"_s;
    }
    void alertRows()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QByteArray, rule);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        // Must precede the two line functions, since they take their wording from the current
        // language and not from an argument.
        AppLocalizations::setCurrent(language);
        const QJsonObject object = QJsonDocument::fromJson(rule).object();
        QVERIFY(!object.isEmpty());
        QCOMPARE(alertRuleTitleLine(object), title);
        QCOMPARE(alertRuleDetailLine(object), detail);
    }

    // Ids are read leniently: " 7 " is trimmed and gives 7, and a fraction is cut off, so 9.9
    // gives 9 and not 10. An unreadable id and a missing one both come out as 0.
    void ruleIds_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<qint64>("id");
        QTest::newRow("number") << QByteArray("{\"id\":12}") << qint64(12);
        QTest::newRow("text") << QByteArray("{\"id\":\" 7 \"}") << qint64(7);
        QTest::newRow("fraction") << QByteArray("{\"id\":9.9}") << qint64(9);
        QTest::newRow("unreadable") << QByteArray("{\"id\":\"x\"}") << qint64(0);
        QTest::newRow("missing") << QByteArray("{}") << qint64(0);
    }
    void ruleIds()
    {
        QFETCH(QByteArray, rule);
        QFETCH(qint64, id);
        QCOMPARE(alertRuleId(QJsonDocument::fromJson(rule).object()), id);
    }

    // The text is compared byte for byte, so key order and number form count: confidence keeps a
    // decimal as 70.0 while the cooldown is the whole number 30. QJsonObject would sort the keys
    // and write 70, so its output would not match.
    void sentText_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<std::optional<QString>>("timeframe");
        QTest::addColumn<std::optional<QString>>("direction");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<double>("cooldown");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("defaults") << u"BTCUSDT"_s << std::optional<QString>() << std::optional<QString>() << 70.0
                                  << 30.0
                                  << QByteArray("{\"symbol\":\"BTCUSDT\",\"timeframe\":null,\"condition_type\":\"confirmed_breakout\",\"direction\":null,\"min_confidence\":70.0,\"cooldown_minutes\":30,\"enabled\":true}");
        QTest::newRow("chosen") << u"ETH\"USDT"_s << std::optional<QString>(u"1h"_s)
                                << std::optional<QString>(u"SHORT"_s) << 0.0 << 240.0
                                << QByteArray("{\"symbol\":\"ETH\\\"USDT\",\"timeframe\":\"1h\",\"condition_type\":\"confirmed_breakout\",\"direction\":\"SHORT\",\"min_confidence\":0.0,\"cooldown_minutes\":240,\"enabled\":true}");
    }
    void sentText()
    {
        QFETCH(QString, symbol);
        QFETCH(std::optional<QString>, timeframe);
        QFETCH(std::optional<QString>, direction);
        QFETCH(double, confidence);
        QFETCH(double, cooldown);
        QFETCH(QByteArray, json);
        // conditionType is left out, so the confirmed_breakout in the expected text does not come
        // from the row but from the default.
        const AlertRuleChoice choice{.symbol = symbol,
                                     .timeframe = timeframe,
                                     .direction = direction,
                                     .minConfidence = confidence,
                                     .cooldownMinutes = cooldown};
        QCOMPARE(alertRuleJson(choice), json);
        QVERIFY(QJsonDocument::fromJson(json).isObject());
    }

    void defaultsFollowThePanel_data()
    {
        QTest::addColumn<std::optional<QString>>("symbol");
        QTest::addColumn<std::optional<QString>>("timeframe");
        QTest::addColumn<QString>("coin");
        QTest::addColumn<std::optional<QString>>("sentTimeframe");
        // ETHUSDT is second in the coin list passed below, so this row fails if the first coin is
        // used regardless of the panel.
        QTest::newRow("panel coin") << std::optional<QString>(u"ETHUSDT"_s) << std::optional<QString>(u"4h"_s)
                                    << u"ETHUSDT"_s << std::optional<QString>(u"4h"_s);
        // Without a coin in the panel the first in the list is taken; a missing timeframe stays
        // empty, which is sent as null.
        QTest::newRow("first coin") << std::optional<QString>() << std::optional<QString>() << u"BTCUSDT"_s
                                    << std::optional<QString>();
    }
    void defaultsFollowThePanel()
    {
        QFETCH(std::optional<QString>, symbol);
        QFETCH(std::optional<QString>, timeframe);
        QFETCH(QString, coin);
        QFETCH(std::optional<QString>, sentTimeframe);
        ScannerIntelligenceFields fields;
        fields.symbol = symbol;
        fields.timeframe = timeframe;
        const AlertRuleChoice choice = defaultAlertRule(fields, {u"BTCUSDT"_s, u"ETHUSDT"_s});
        QCOMPARE(choice.symbol, coin);
        QCOMPARE(choice.timeframe, sentTimeframe);
        QCOMPARE(choice.conditionType, u"confirmed_breakout"_s);
        QCOMPARE(choice.direction, std::nullopt);
        QCOMPARE(choice.minConfidence, 70.0);
        QCOMPARE(choice.cooldownMinutes, 30.0);
    }

    void slidersStopAndStep_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<double>("cooldown");
        QTest::addColumn<QString>("line");
        // Each step is worth 5, counted from the defaults of 70 and 30: one key press gives 75 or
        // 65, and 35 for the cooldown. The lowest cooldown is 5, not 0.
        QTest::newRow("confidence up") << u"confidence"_s << int(Qt::Key_Right) << 75.0 << 30.0
                                       << u"Minimum confidence: 75"_s;
        QTest::newRow("confidence down") << u"confidence"_s << int(Qt::Key_Left) << 65.0 << 30.0
                                         << u"Minimum confidence: 65"_s;
        QTest::newRow("confidence top") << u"confidence"_s << int(Qt::Key_End) << 100.0 << 30.0
                                        << u"Minimum confidence: 100"_s;
        QTest::newRow("confidence bottom") << u"confidence"_s << int(Qt::Key_Home) << 0.0 << 30.0
                                           << u"Minimum confidence: 0"_s;
        QTest::newRow("cooldown up") << u"cooldown"_s << int(Qt::Key_Right) << 70.0 << 35.0
                                     << u"Cooldown: 35 minutes"_s;
        QTest::newRow("cooldown top") << u"cooldown"_s << int(Qt::Key_End) << 70.0 << 240.0
                                      << u"Cooldown: 240 minutes"_s;
        QTest::newRow("cooldown bottom") << u"cooldown"_s << int(Qt::Key_Home) << 70.0 << 5.0
                                         << u"Cooldown: 5 minutes"_s;
    }
    void slidersStopAndStep()
    {
        QFETCH(QString, slider);
        QFETCH(int, key);
        QFETCH(double, confidence);
        QFETCH(double, cooldown);
        QFETCH(QString, line);
        AlertRuleForm form(AlertRuleChoice{.symbol = u"BTCUSDT"_s}, {u"BTCUSDT"_s}, {u"1h"_s});
        auto *bar = form.findChild<QSlider *>(kAdd + u'-' + slider);
        QVERIFY(bar);
        QCOMPARE(bar->minimum(), 0);
        // The slider counts steps, not units. Confidence is 5 times the position, 20 giving 100;
        // the cooldown starts at 5, so position 47 gives 5 + 47 * 5 = 240.
        QCOMPARE(bar->maximum(), slider == u"confidence"_s ? 20 : 47);
        QTest::keyClick(bar, Qt::Key(key));
        QCOMPARE(form.choice().minConfidence, confidence);
        QCOMPARE(form.choice().cooldownMinutes, cooldown);
        QCOMPARE(form.findChild<QLabel *>(kAdd + u'-' + slider + u"-label"_s)->text(), line);
        // Past either end the value stays.
        QTest::keyClick(bar, key == Qt::Key_Home || key == Qt::Key_Left ? Qt::Key_Home : Qt::Key_End);
        QTest::keyClick(bar, key == Qt::Key_Home || key == Qt::Key_Left ? Qt::Key_Left : Qt::Key_Right);
        // The rows with Home or Left must stop at 0 or 5, the others at 100 or 240.
        const double edge = key == Qt::Key_Home || key == Qt::Key_Left ? (slider == u"confidence"_s ? 0 : 5)
                                                                        : (slider == u"confidence"_s ? 100 : 240);
        QCOMPARE(slider == u"confidence"_s ? form.choice().minConfidence : form.choice().cooldownMinutes, edge);
    }

    void theFormWorksByKeyboard()
    {
        const QJsonObject answer{{u"available_symbols"_s, QJsonArray{u"BTCUSDT"_s, u"ETHUSDT"_s}},
                                 {u"available_timeframes"_s, QJsonArray{u"1h"_s, u"4h"_s}}};
        // The coins and timeframes on offer come from this answer, so it has to be in the state
        // before the dialog starts.
        withAnswer(answer);
        std::optional<bool> result;
        QCoro::Task<> run = recordAdd(*m_state, result);
        QDialog *dialog = openDialog(m_root.get(), kAdd);
        QVERIFY(dialog);
        auto *symbol = dialog->findChild<QComboBox *>(kAdd + u"-symbol"_s);
        QTRY_VERIFY(symbol->hasFocus());
        QCOMPARE(symbol->currentText(), u"BTCUSDT"_s);
        // Keys go to whatever has the focus, so the name checks after each Tab prove the tab
        // order. Down moves from BTCUSDT to ETHUSDT.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), kAdd + u"-timeframe"_s);
        // The list starts with the entry for any timeframe, so one step down reaches 1h, the first
        // real one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), kAdd + u"-condition"_s);
        // Up from the default confirmed_breakout leads to breakout, the entry before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), kAdd + u"-direction"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), kAdd + u"-confidence"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), kAdd + u"-cooldown"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        auto *form = dialog->findChild<AlertRuleForm *>();
        const AlertRuleChoice &choice = form->choice();
        QCOMPARE(choice.symbol, u"ETHUSDT"_s);
        QCOMPARE(choice.timeframe, std::optional<QString>(u"1h"_s));
        QCOMPARE(choice.conditionType, u"breakout"_s);
        QCOMPARE(choice.direction, std::optional<QString>(u"LONG"_s));
        QCOMPARE(choice.minConfidence, 75.0);
        QCOMPARE(choice.cooldownMinutes, 25.0);
        QCOMPARE(form->findChild<QLabel *>(kAdd + u"-cooldown-label"_s)->text(), u"Cooldown: 25 minutes"_s);

        // Escape cancels: nothing saved.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The coroutine may resume only once the closing dialog's events are handled, so the
        // result is waited for; false means no rule was added.
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, false);
    }

    void noCoinsOffersNoDialog_data()
    {
        QTest::addColumn<bool>("withData");
        // The first row puts no answer into the state; the second has a timeframe but an empty
        // coin list, so timeframes alone do not open the dialog.
        QTest::newRow("no data") << false;
        QTest::newRow("no coins") << true;
    }
    void noCoinsOffersNoDialog()
    {
        QFETCH(bool, withData);
        if (withData)
            withAnswer({{u"available_symbols"_s, QJsonArray()}, {u"available_timeframes"_s, QJsonArray{u"1h"_s}}});
        std::optional<bool> result;
        QCoro::Task<> run = recordAdd(*m_state, result);
        // No event loop runs in between, so the coroutine must finish within the call itself: with
        // no coin to offer it gives false without suspending.
        QVERIFY(result.has_value());
        QCOMPARE(*result, false);
        QVERIFY(!m_root->findChild<QDialog *>(kAdd));
    }
};

QTEST_MAIN(ScannerAlertRulesTest)
#include "test_scanner_alert_rules.moc"
