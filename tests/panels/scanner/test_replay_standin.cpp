#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "../../standin/exchange_https.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/net/api_base_url.h"
#include "foundation/settings/theme_apply.h"
#include "intelligence_panel_fixture.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/intelligence_actions.h"
#include "panels/scanner/intelligence/intelligence_view_body.h"
#include "panels/scanner/intelligence/replay/replay_chart_area.h"
#include "panels/scanner/intelligence/replay/signal_replay_view.h"
#include "intelligence_standin_kit.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::settle;
using vantorel::test::IntelligencePanelFixture;

namespace {
const QString kPath = u"/dashboard/scanner-intelligence"_s;
const QString kDemo = u"demo@vantorel.local"_s;

// Null while the body shows something else. The helpers below look the view up again on each call,
// so they can be polled while the content is being replaced.
SignalReplayView *replayView(ScannerIntelligencePanel &panel)
{
    return qobject_cast<SignalReplayView *>(panel.body()->viewContent());
}

bool showsRows(ScannerIntelligencePanel &panel)
{
    SignalReplayView *view = replayView(panel);
    return view && !view->empty();
}

// Not simply the opposite of showsRows: with no replay view both are false. The label is looked up
// only once the view reports itself empty.
bool showsNoRecentData(ScannerIntelligencePanel &panel)
{
    SignalReplayView *view = replayView(panel);
    return view && view->empty()
           && view->findChild<QLabel *>(u"scanner-replay-empty"_s)->text() == u"No recent data"_s;
}
} // namespace

// Signal Replay against the stand-in backend: another coin, an answer for another coin,
// malformed members, and its pictures with the follow-through dialog.
class ReplayStandinTest final : public QObject
{
    Q_OBJECT

private:
    // One process serves the whole run, and m_token, filled when it starts, signs in each panel.
    // Only the fixture is replaced between cases.
    std::unique_ptr<test::StandinProcess> m_standin;
    std::unique_ptr<IntelligencePanelFixture> m_fixture;
    QString m_token;

    // The panel on Signal Replay of the coin, once its first answer is in.
    ScannerIntelligencePanel &open(const QString &coin = u"BTCUSDT"_s, QSize size = {1000, 800})
    {
        test::runTask(m_fixture->stores.session.signInSession(
            {.token = m_token, .email = kDemo, .timezone = u"Asia/Singapore"_s}));
        // Stored before the panel opens, so that it starts on the replay of this coin and its
        // first request is already the one under test.
        m_fixture->stores.store(u"{\"view\":\"replay\",\"symbol\":\"%1\",\"window_hours\":24,\"timeframe\":\"15m\"}"_s.arg(coin));
        ScannerIntelligencePanel &panel = m_fixture->open(size);
        // Waits for data first, since "not loading" alone can't tell a finished load from one that
        // hasn't begun. A timeout isn't reported here; the caller's own check then fails.
        std::ignore = QTest::qWaitFor([&] { return panel.state().fields().data.has_value(); }, 60000);
        std::ignore = QTest::qWaitFor([&] { return !panel.state().fields().loading; }, 60000);
        settle();
        return panel;
    }
    // A running total, so cases compare it with a value taken earlier and not with a fixed number.
    int requests() { return m_standin->requestCount(kPath, "GET"); }
    // Sets members of the backend's coming answers, so it has to run before the load that should
    // carry them. A failed QCOMPARE leaves only this helper: the case is marked as failed but goes
    // on.
    void members(const QJsonObject &members)
    {
        m_standin->control("POST", u"/control/scanner"_s, {{u"members"_s, members}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(test::startScannerStandin(m_standin, m_token)); }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        // Backend settings outlive a case because the process does; a forced symbol or malformed
        // member would otherwise reach the next one.
        QVERIFY(m_standin->resetControls());
        m_standin->control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        m_fixture = std::make_unique<IntelligencePanelFixture>();
        // The linked coin is process-wide: a coin chosen by an earlier case must not follow here.
        LinkedCoinController::resetForTests(&m_fixture->stores.preferences);
    }
    // The shots change theme and language for the whole process, so both go back to what the other
    // cases expect.
    void cleanup()
    {
        m_fixture.reset();
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void choosingAnotherReplayCoinEmptiesTheViewAtOnceAndLoads()
    {
        ScannerIntelligencePanel &panel = open();
        QTRY_VERIFY_WITH_TIMEOUT(showsRows(panel), 30000);
        const QJsonArray rows = panel.state().fields().data->value(u"replay"_s).toArray();
        QVERIFY(rows.size() >= 2);
        // Taken after the first load has settled, so that the later comparison counts only what
        // the choice of coin causes: exactly one request, no repeats.
        const int before = requests();
        onIntelligenceSymbolChosen(panel.state(), u"ETHUSDT"_s);
        // At once, before any answer: the old coin's rows are gone.
        settle();
        // Checked once, without retrying, because a view that emptied only when the answer came
        // would pass a retried check.
        QVERIFY(showsNoRecentData(panel));
        QTRY_VERIFY_WITH_TIMEOUT(!panel.state().fields().loading && showsRows(panel), 30000);
        QCOMPARE(requests(), before + 1);
        QCOMPARE(panel.state().fields().data->value(u"symbol"_s).toString(), u"ETHUSDT"_s);
        QVERIFY(panel.state().fields().data->value(u"replay"_s).toArray() != rows);
    }

    void anAnswerForAnotherCoinShowsNoRecentData()
    {
        ScannerIntelligencePanel &panel = open();
        QTRY_VERIFY_WITH_TIMEOUT(showsRows(panel), 30000);
        // From here on the backend answers for ETHUSDT whatever was asked, while the panel still
        // asks for BTCUSDT.
        m_standin->control("POST", u"/control/scanner"_s, {{u"symbol"_s, u"ETHUSDT"_s}});
        refreshScannerIntelligence(panel.state());
        QTRY_VERIFY_WITH_TIMEOUT(!panel.state().fields().loading && !panel.state().inFlightLoad(), 30000);
        const QJsonObject data = *panel.state().fields().data;
        // On failure the message gives the answer's coin, its number of rows and the linked coin,
        // which tells a wrong answer from a changed selection.
        QVERIFY2(showsNoRecentData(panel),
                 qPrintable(data.value(u"symbol"_s).toString() + u' '
                            + QString::number(data.value(u"replay"_s).toArray().size()) + u' '
                            + m_fixture->stores.selection.detailSymbol().value_or(u"none"_s)));
        // The answer's symbol must not replace the chosen one.
        QCOMPARE(panel.state().fields().symbol, u"BTCUSDT"_s);
    }

    // One row has the wrong type for the whole member, the other a proper array with no object in
    // it. Both count as no data, not as a failed load.
    void malformedMembersShowAnEmptyView_data()
    {
        QTest::addColumn<QJsonObject>("members");
        QTest::newRow("replay a text") << QJsonObject{{u"replay"_s, u"x"_s}};
        QTest::newRow("replay of no maps") << QJsonObject{{u"replay"_s, QJsonArray{1, u"a"_s, QJsonValue::Null}}};
    }
    void malformedMembersShowAnEmptyView()
    {
        QFETCH(QJsonObject, members);
        // The fetched variable hides the method of the same name, hence this->.
        this->members(members);
        ScannerIntelligencePanel &panel = open();
        QTRY_VERIFY_WITH_TIMEOUT(showsNoRecentData(panel), 30000);
        QVERIFY(!panel.state().fields().loadErrorText);
    }

    void malformedFollowThroughStillDraws()
    {
        // The replay rows stay as the backend sends them, so the chart has readings to draw while
        // everything about follow-through is of the wrong type.
        members({{u"trade_outcomes"_s, 5}, {u"follow_through_episodes"_s, u"x"_s}, {u"follow_through_summary"_s, 3}});
        ScannerIntelligencePanel &panel = open();
        QTRY_VERIFY_WITH_TIMEOUT(showsRows(panel), 30000);
        auto *button = panel.findChild<QPushButton *>(u"scanner-follow-through-open"_s);
        QVERIFY(button && button->isVisible());
        // Grabbing paints the chart, so the drawing code really runs on these members.
        QVERIFY(replayView(panel)->chart()->grab().width() > 0);
    }

    // Looked at by eye: the view, and the follow-through dialog over it.
    void shots_data() { test::addShotRows(AppLanguage::TraditionalChinese); }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        // Theme and language are set before the panel is made, so it is built with them from the
        // start.
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = test::shotName(u"replay"_s, theme, language, width);
        ScannerIntelligencePanel &panel = open(u"BTCUSDT"_s, {width, 900});
        QTRY_VERIFY_WITH_TIMEOUT(showsRows(panel), 30000);
        // The first reading with a measured episode, as a pointer would select it.
        const QJsonObject data = *panel.state().fields().data;
        const QJsonObject episodes = data.value(u"follow_through_episodes"_s).toObject();
        const QJsonArray rows = data.value(u"replay"_s).toArray();
        int chosen = -1;
        for (int i = 0; i < rows.size() && chosen < 0; ++i) {
            const QJsonObject follow = rows[i].toObject().value(u"follow_through"_s).toObject();
            const QJsonValue id = follow.value(u"episode_id"_s);
            // Episodes are keyed by text while a reading may give its id as a number, so 7 is
            // looked up as "7".
            if (episodes.contains(id.isString() ? id.toString() : QString::number(id.toInteger())))
                chosen = i;
        }
        QVERIFY2(chosen >= 0, qPrintable(QString::number(rows.size()) + u' ' + QString::number(episodes.size())
                                          + u' ' + QString::fromUtf8(QJsonDocument(rows.last().toObject()).toJson())));
        ReplayChartArea *chart = replayView(panel)->chart();
        const QPointF plot(chart->plotSize().width(), chart->plotSize().height());
        panel.state().update([chosen, plot, rows](ScannerIntelligenceFields &fields) {
            fields.replayHoverIndex = chosen;
            // Readings are spread evenly from the left edge to the right: with 5 rows and a plot
            // 800 wide, index 2 lies at 800 * 2 / 4 = 400. The height is simply 0.3 of the way
            // down.
            fields.replayHoverOffset = QPointF(plot.x() * chosen / (rows.size() - 1), plot.y() * 0.3);
        });
        QWidget *window = m_fixture->root.get();
        settle();
        QVERIFY(window->grab().save(name + u"_view.png"_s));

        panel.findChild<QPushButton *>(u"scanner-follow-through-open"_s)->click();
        QDialog *dialog = nullptr;
        // The assignment is inside the retried condition, so the search repeats until the dialog
        // exists and is visible.
        QTRY_VERIFY((dialog = window->findChild<QDialog *>(u"scanner-follow-through-dialog"_s)) && dialog->isVisible());
        settle();
        // A dialog is a window of its own and is left out of its parent's grab, so it is painted
        // over the picture at its place.
        QPixmap both = window->grab();
        {
            // The inner scope ends the painter before the pixmap is saved.
            QPainter painter(&both);
            painter.drawPixmap(dialog->mapTo(window, QPoint(0, 0)), dialog->grab());
        }
        QVERIFY(both.save(name + u"_dialog.png"_s));
        // Saved by itself too, because whatever reaches past the window's edges is cut off in the
        // combined picture.
        QVERIFY(dialog->grab().save(name + u"_dialog_whole.png"_s));
        dialog->reject();
        QTRY_VERIFY(!dialog->isVisible());
    }
};

QTEST_MAIN(ReplayStandinTest)
#include "test_replay_standin.moc"
