/*
 * Drives a SourceAgreementState over in-memory stores and a fake fetch, and checks which actions
 * send a request, what gets saved and whose answer ends up shown. A test gets fresh stores from
 * init(), sets any preferences or shared coin, then calls start(), which builds the state and
 * triggers the first load. It then answers or fails the recorded requests by hand and lets the
 * event loop deliver the outcome. The state keeps pointers into the stores, so the stores have to
 * outlive it.
 */
#include <QJsonArray>
#include <QTest>

#include "../pulse/evidence_fakes.h"
#include "panels/evidence/sources/source_agreement_state.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Builds an answer in the backend's shape: one symbol gives {"data": [{"symbol": "BTCUSDT",
// "consensus": "LONG"}]}. An empty list gives an empty "data" array, which still counts as a
// successful load.
QJsonObject answer(const QStringList &symbols)
{
    QJsonArray data;
    for (const QString &symbol : symbols)
        data.append(QJsonObject{{u"symbol"_s, symbol}, {u"consensus"_s, u"LONG"_s}});
    return {{u"data"_s, data}};
}
} // namespace

// The Source Agreement state against a fake backend: what the first request asks, the shared
// coin, the actions that load and those that do not, and superseded answers.
class SourcesStateTest final : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::EvidenceStores> m_stores;
    // Declared after m_stores because members are destroyed in reverse order, so the state goes
    // before the stores it points into.
    std::unique_ptr<SourceAgreementState> m_state;

    SourceAgreementState &start()
    {
        // The callbacks capture this pointer by value, not the m_stores member. A test that wants
        // other stores has to replace m_stores before start(), as noTokenSendsNothing() does.
        test::EvidenceStores *stores = m_stores.get();
        PanelHostInputs host;
        host.symbolSelection = &stores->selection;
        // Keeps every change of the flag in order, so one complete load reads {true, false}.
        host.onRefreshingChanged = [stores](bool on) { stores->refreshing.append(on); };
        m_state = std::make_unique<SourceAgreementState>(
            SourceAgreementState::Inputs{
                .session = &stores->session,
                .preferences = &stores->preferences,
                .fetch = [stores](QString, QString sort, QString zone, int hours) {
                    // Recorded as hours, sort, zone, with the hours as text. Tests that compare
                    // asked.mid(0, 2) therefore look at window and sort and leave the zone out.
                    return stores->ask({QString::number(hours), sort, zone});
                },
                .pickCoin = [stores](const QString &symbol) { stores->picked.append(symbol); }},
            host);
        m_state->start();
        return *m_state;
    }
    // Includes the first load made by start(), so a count still at 1 after an action means that
    // the action sent nothing.
    size_t sent() const { return m_stores->requests.size(); }

private Q_SLOTS:
    void init() { m_stores = std::make_unique<test::EvidenceStores>(); }
    void cleanup()
    {
        // Same order as the member destruction: the state first, while the stores it refers to
        // still exist.
        m_state.reset();
        m_stores.reset();
    }

    void firstRequestAsksSixHoursConflictsFirst()
    {
        SourceAgreementState &state = start();
        QCOMPARE(sent(), 1u);
        // With nothing stored, the window falls back to 6 hours and the sort to "conflicts".
        QCOMPARE(m_stores->last().asked, (QStringList{u"6"_s, u"conflicts"_s, u"Asia/Kuala_Lumpur"_s}));
        QVERIFY(state.fields().showLegend);
        QCOMPARE(state.fields().selectedSymbol, u"ALL"_s);
        m_stores->last().answer(answer({u"BTCUSDT"_s}));
        // Polls while running the event loop, since the answer need not be handled by the time
        // answer() returns.
        QTRY_VERIFY(!state.fields().loading);
        QCOMPARE(state.rows().size(), 1);
        QCOMPARE(m_stores->refreshing, (QList<bool>{true, false}));
    }

    void storedPreferencesAreSent()
    {
        PreferencesStore &prefs = m_stores->preferences;
        // Written before start(), since the first request already has to carry these values.
        prefs.setInt(test::EvidenceStores::key(u"dashboard_multi_source_window"_s), 24);
        prefs.setString(test::EvidenceStores::key(u"dashboard_multi_source_sort"_s), u"symbol"_s);
        prefs.setBool(test::EvidenceStores::key(u"dashboard_multi_source_show_legend"_s), false);
        SourceAgreementState &state = start();
        QCOMPARE(m_stores->last().asked.mid(0, 2), (QStringList{u"24"_s, u"symbol"_s}));
        QVERIFY(!state.fields().showLegend);
    }

    void sharedCoinIsNotReplacedByThePanelsOwn_data()
    {
        QTest::addColumn<std::optional<QString>>("shared");
        QTest::addColumn<QString>("selected");
        QTest::newRow("shared coin kept") << std::optional(u"ETH/USDT"_s) << u"ETH/USDT"_s;
        // An empty optional means that no coin is shared; only then does the stored coin apply.
        QTest::newRow("none shared: the panel's own") << std::optional<QString>() << u"BTC/USDT"_s;
    }
    void sharedCoinIsNotReplacedByThePanelsOwn()
    {
        QFETCH(std::optional<QString>, shared);
        // Both rows store BTC/USDT as the panel's own coin, so the shared coin alone decides the
        // outcome.
        m_stores->preferences.setString(test::EvidenceStores::key(u"dashboard_multi_source_symbol"_s), u"BTC/USDT"_s);
        if (shared)
            m_stores->selection.selectSharedSymbol(*shared);
        SourceAgreementState &state = start();
        QTEST(state.fields().selectedSymbol, "selected");
        // The winning coin must also be the shared one: with none shared beforehand, starting the
        // panel puts its stored coin into the shared selection.
        QTEST(m_stores->selection.symbol().value_or(QString()), "selected");
    }

    void choosingACoinSendsNothing()
    {
        SourceAgreementState &state = start();
        m_stores->last().answer(answer({u"BTCUSDT"_s}));
        QTRY_VERIFY(!state.fields().loading);
        // One choice has to reach three places: the panel's fields, the shared selection and the
        // pickCoin callback.
        state.onSourceAgreementSymbolChanged(u"BTC/USDT"_s);
        QCOMPARE(state.fields().selectedSymbol, u"BTC/USDT"_s);
        QCOMPARE(m_stores->selection.symbol(), std::optional(u"BTC/USDT"_s));
        QCOMPARE(m_stores->picked, QStringList{u"BTC/USDT"_s});
        state.onSourceAgreementSymbolChanged(u"ALL"_s);
        // A null choice is accepted too, and neither picks a coin nor sends a request.
        state.onSourceAgreementSymbolChanged(std::nullopt);
        QCOMPARE(m_stores->picked, QStringList{u"BTC/USDT"_s}); // "ALL" picks nothing
        QCOMPARE(sent(), 1u);
        // Market Confirmation Insights choosing a coin reaches the panel, still without a load.
        m_stores->selection.selectSharedSymbol(u"SOL/USDT"_s);
        QCOMPARE(state.fields().selectedSymbol, u"SOL/USDT"_s);
        QCOMPARE(sent(), 1u);
    }

    void sameWindowOrSortDoesNothingANewOneSavesAndLoads()
    {
        SourceAgreementState &state = start();
        m_stores->last().answer(answer({}));
        QTRY_VERIFY(!state.fields().loading);
        // 6 and "conflicts" are the values start() already loaded with, so both calls change
        // nothing; a null sort is ignored as well.
        state.onSourceAgreementWindowChanged(6);
        state.onSourceAgreementSortChanged(u"conflicts"_s);
        state.onSourceAgreementSortChanged(std::nullopt);
        QCOMPARE(sent(), 1u);
        state.onSourceAgreementWindowChanged(48);
        QCOMPARE(sent(), 2u);
        // Changing one setting keeps the other: the new window goes out with the old sort, and the
        // next request carries the new sort with 48 hours.
        QCOMPARE(m_stores->last().asked.mid(0, 2), (QStringList{u"48"_s, u"conflicts"_s}));
        state.onSourceAgreementSortChanged(u"agreement"_s);
        QCOMPARE(sent(), 3u);
        QCOMPARE(m_stores->last().asked.mid(0, 2), (QStringList{u"48"_s, u"agreement"_s}));
        PreferencesStore &prefs = m_stores->preferences;
        QCOMPARE(prefs.getInt(test::EvidenceStores::key(u"dashboard_multi_source_window"_s)), std::optional<qint64>(48));
        QCOMPARE(prefs.getString(test::EvidenceStores::key(u"dashboard_multi_source_sort"_s)),
                 std::optional(u"agreement"_s));
        // The legend was never touched in this test, yet its flag is stored by now along with the
        // window and the sort.
        QCOMPARE(prefs.getBool(test::EvidenceStores::key(u"dashboard_multi_source_show_legend"_s)), std::optional(true));
    }

    void reloadCounter()
    {
        SourceAgreementState &state = start();
        // Passing 0 right after start() does not reload; moving on to 1 sends exactly one more
        // request.
        state.setReloadCounter(0);
        QCOMPARE(sent(), 1u);
        state.setReloadCounter(1);
        QCOMPARE(sent(), 2u);
    }

    // Numbered loads: the slow 6 h answer after the 24 h one is dropped, and only the newest
    // load clears the loading flag.
    void slowOlderAnswerIsDropped()
    {
        SourceAgreementState &state = start();
        // This reference is used again after a second request is recorded, so the fake's request
        // container must not move its elements when it grows.
        test::EvidenceRequest &sixHours = m_stores->last();
        state.onSourceAgreementWindowChanged(24);
        test::EvidenceRequest &day = m_stores->last();
        day.answer(answer({u"DAYUSDT"_s}));
        QTRY_VERIFY(!state.fields().loading);
        sixHours.answer(answer({u"SIXUSDT"_s}));
        // There is no signal to wait for when an answer is ignored, so this gives a wrongly
        // accepted one time to show up in the rows.
        QTest::qWait(20);
        QCOMPARE(state.rows().first().value(u"symbol"_s).toString(), u"DAYUSDT"_s);
        // Two loads overlapped, yet the indicator went on once and off once: the second load adds
        // no true and the late answer no second false.
        QCOMPARE(m_stores->refreshing, (QList<bool>{true, false}));
    }
    void olderLoadEndingFirstKeepsLoading()
    {
        SourceAgreementState &state = start();
        test::EvidenceRequest &first = m_stores->last();
        state.onSourceAgreementSortChanged(u"symbol"_s);
        // The sort change has already replaced this load, so its failure may neither clear the
        // loading flag nor set an error.
        first.fail(u"timeout"_s);
        QTest::qWait(20);
        QVERIFY(state.fields().loading);
        QVERIFY(!state.fields().loadError);
        m_stores->last().fail(u"timeout"_s);
        QTRY_VERIFY(!state.fields().loading);
        QCOMPARE(state.fields().loadError, std::optional(u"timeout"_s));
    }

    void failedReloadKeepsTheCoins()
    {
        SourceAgreementState &state = start();
        m_stores->last().answer(answer({u"BTCUSDT"_s}));
        QTRY_VERIFY(!state.fields().loading);
        // Starts a second load directly, without changing a setting.
        QCoro::Task<> reload = state.loadSourceAgreement();
        m_stores->last().fail(u"server_error"_s);
        QTRY_VERIFY(!state.fields().loading);
        QVERIFY(state.fields().loadError);
        // The error is reported beside the row of the earlier answer, which stays in place.
        QCOMPARE(state.rows().size(), 1);
    }

    void noTokenSendsNothing()
    {
        // Replaces the stores from init() before the state is built; passing false gives the
        // session no token.
        m_stores = std::make_unique<test::EvidenceStores>(false);
        SourceAgreementState &state = start();
        // The indicator still goes on and off although no request is sent, and the missing token
        // is not reported as a load error.
        QTRY_COMPARE(m_stores->refreshing, (QList<bool>{true, false}));
        QCOMPARE(sent(), 0u);
        QVERIFY(!state.fields().loadError);
    }
};

QTEST_GUILESS_MAIN(SourcesStateTest)
#include "test_sources_state.moc"
