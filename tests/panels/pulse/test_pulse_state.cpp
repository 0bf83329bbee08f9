/*
 * Builds fresh fake stores for each test, starts one panel state on top of them and checks what it
 * shows, saves, shares and requests. A test that needs saved preferences or a shared coin seeds
 * them first, then calls start(), which reads them and sends the first request; the test then
 * answers or fails that request by hand. The result comes back asynchronously, so tests wait with
 * QTRY_ macros for loading to drop before they look at the fields. The state works through raw
 * pointers into the stores, so it is created after them and destroyed before them.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "evidence_fakes.h"
#include "panels/evidence/pulse/market_pulse_state.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The smallest answer these tests need: one 1h cell per symbol, so only the list of coins differs
// between answers. Symbols go in exactly as given, with or without the slash, because several
// tests depend on that spelling.
QJsonObject answer(const QStringList &symbols)
{
    QJsonArray cells;
    for (const QString &symbol : symbols)
        cells.append(QJsonObject{{u"symbol"_s, symbol}, {u"timeframe"_s, u"1h"_s}});
    return {{u"combined_heatmap"_s, cells}, {u"timeframes"_s, QJsonArray{u"1h"_s}}};
}
} // namespace

// The Market Pulse state against a fake backend: preferences, the shared coin, loads and the
// symbol fallback.
class PulseStateTest final : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::EvidenceStores> m_stores;
    // Declared after m_stores, so that even default destruction, which runs in reverse order, ends
    // the state first.
    std::unique_ptr<MarketPulseState> m_state;
    QList<std::pair<QString, QString>> m_opened;

    // Seed preferences and the shared coin before calling this, since the state takes its first
    // values here. The reference it returns is good until cleanup() or another start().
    MarketPulseState &start(bool withSelection = true)
    {
        PanelHostInputs host;
        host.symbolSelection = withSelection ? &m_stores->selection : nullptr;
        host.onRefreshingChanged = [this](bool on) { m_stores->refreshing.append(on); };
        host.onOpenMacdInsights = [this](const QString &symbol, const QString &timeframe) {
            m_opened.append({symbol, timeframe});
        };
        // The lambdas below copy this raw pointer, so they stay tied to the stores that exist now.
        // Replacing m_stores after this point would leave them dangling.
        test::EvidenceStores *stores = m_stores.get();
        m_state = std::make_unique<MarketPulseState>(
            MarketPulseState::Inputs{.session = &stores->session,
                                     .preferences = &stores->preferences,
                                     .fetch = [stores](QString, QString zone) { return stores->ask({zone}); },
                                     .pickCoin = [stores](const QString &symbol) { stores->picked.append(symbol); }},
            host);
        // The first request is sent before this returns, which is why tests can use last()
        // straight after start().
        m_state->start();
        return *m_state;
    }
    QString stored(const QString &bare) const
    {
        return m_stores->preferences.getString(test::EvidenceStores::key(bare)).value_or(u"<none>"_s);
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test runs this before each test and each data row, so no preference or request
        // carries over from one to the next.
        m_stores = std::make_unique<test::EvidenceStores>();
        m_opened.clear();
    }
    void cleanup()
    {
        // The state goes first because it still points into the stores.
        m_state.reset();
        m_stores.reset();
    }

    // Nothing is seeded, so the fields show the defaults, and the default "ALL" is also published
    // to the shared selection.
    void freshUserStartsOnAllAndTheSummary()
    {
        MarketPulseState &state = start();
        QCOMPARE(state.fields().symbol, u"ALL"_s);
        QCOMPARE(state.fields().alignment, u"ALL"_s);
        QCOMPARE(state.fields().view, u"summary"_s);
        QVERIFY(state.fields().showLegend);
        QCOMPARE(m_stores->selection.symbol(), std::optional(u"ALL"_s));
        QCOMPARE(m_stores->requests.size(), 1u);
        // The fetch lambda passes on only its second argument, so the recorded question is the
        // time zone alone.
        QCOMPARE(m_stores->last().asked, QStringList{u"Asia/Kuala_Lumpur"_s});
        QCOMPARE(m_stores->refreshing, QList<bool>{true});
        m_stores->last().answer(answer({u"BTC/USDT"_s}));
        QTRY_VERIFY(!state.fields().loading);
        QCOMPARE(m_stores->refreshing, (QList<bool>{true, false}));
    }

    // The shared coin wins over the panel's own key; only exactly "heatmap" opens the heat map.
    void preferencesInOrder_data()
    {
        // An empty optional means the row leaves the shared selection untouched, which is not the
        // same as sharing "ALL".
        QTest::addColumn<std::optional<QString>>("shared");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("shownView");
        QTest::newRow("shared coin wins") << std::optional(u"ETH/USDT"_s) << u"heatmap"_s << u"ETH"_s << u"heatmap"_s;
        QTest::newRow("own key without a shared coin") << std::optional<QString>() << u"Heatmap"_s << u"BTC"_s
                                                       << u"summary"_s;
        // A shared "ALL" counts as a choice, so it beats the stored BTC.
        QTest::newRow("shared ALL") << std::optional(u"ALL"_s) << u"heat map"_s << u"ALL"_s << u"summary"_s;
    }
    void preferencesInOrder()
    {
        QFETCH(std::optional<QString>, shared);
        QFETCH(QString, view);
        PreferencesStore &prefs = m_stores->preferences;
        prefs.setString(test::EvidenceStores::key(u"dashboard_market_pulse_symbol"_s), u"BTC"_s);
        prefs.setString(test::EvidenceStores::key(u"dashboard_market_pulse_view"_s), view);
        prefs.setString(test::EvidenceStores::key(u"dashboard_market_pulse_alignment"_s), u"BEARISH"_s);
        prefs.setBool(test::EvidenceStores::key(u"dashboard_market_pulse_show_legend"_s), false);
        if (shared)
            m_stores->selection.selectSharedSymbol(*shared);
        MarketPulseState &state = start();
        QTEST(state.fields().symbol, "symbol");
        QTEST(state.fields().view, "shownView");
        QCOMPARE(state.fields().alignment, u"BEARISH"_s);
        QVERIFY(!state.fields().showLegend);
        QCOMPARE(stored(u"dashboard_market_pulse_symbol"_s), u"BTC"_s); // kept until the panel saves
        // With nothing shared, the panel publishes its own coin in pair form: the stored "BTC"
        // becomes "BTC/USDT", although no answer has arrived to take a row symbol from.
        if (!shared)
            QCOMPARE(m_stores->selection.symbol(), std::optional(u"BTC/USDT"_s));
    }

    // A change of the shared coin while the panel runs is shown in short form and saved under the
    // panel's own key. The answer already held covers both coins, so the request count stays at
    // one.
    void insightsCoinMovesThePulseWithoutARequest()
    {
        MarketPulseState &state = start();
        m_stores->last().answer(answer({u"BTC/USDT"_s, u"SOL/USDT"_s}));
        QTRY_VERIFY(!state.fields().loading);
        m_stores->selection.selectSharedSymbol(u"SOL/USDT"_s);
        QCOMPARE(state.fields().symbol, u"SOL"_s);
        QCOMPARE(m_stores->requests.size(), 1u);
        QCOMPARE(stored(u"dashboard_market_pulse_symbol"_s), u"SOL"_s);
    }

    // Choosing the short name "BTC" looks up its row and shares that row's full symbol,
    // "BTC/USDT". A name without a row, such as DOGE, comes back unchanged.
    void choosingACoinSharesItsRowSymbol()
    {
        MarketPulseState &state = start();
        m_stores->last().answer(answer({u"BTC/USDT"_s, u"ETHUSDT"_s}));
        QTRY_VERIFY(!state.fields().loading);
        state.selectPulseSymbol(u"BTC"_s);
        QCOMPARE(m_stores->selection.symbol(), std::optional(u"BTC/USDT"_s));
        QCOMPARE(m_stores->picked, QStringList{u"BTC/USDT"_s});
        state.selectPulseSymbol(u"ALL"_s);
        QCOMPARE(m_stores->selection.symbol(), std::optional(u"ALL"_s));
        QCOMPARE(m_stores->picked, QStringList{u"BTC/USDT"_s}); // "ALL" picks nothing
        QCOMPARE(state.pulseRowSymbol(u"ETHUSDT"_s), u"ETHUSDT"_s);
        QCOMPARE(state.pulseRowSymbol(u"DOGE"_s), u"DOGE"_s);
    }

    // The Brief's coin survives until an answer that lacks it arrives, then reads "ALL" unsaved.
    void storedCoinGoneTurnsIntoAllOnlyWithAnAnswer()
    {
        m_stores->selection.selectSharedSymbol(u"XRP/USDT"_s);
        MarketPulseState &state = start();
        QCOMPARE(state.fields().symbol, u"XRP"_s);
        m_stores->last().fail(u"timeout"_s);
        QTRY_VERIFY(!state.fields().loading);
        QCOMPARE(state.fields().symbol, u"XRP"_s); // no answer held
        state.setSummarySide(u"BEARISH"_s);       // a redraw
        QCOMPARE(state.fields().symbol, u"XRP"_s);
        // A QCoro task starts running at the call, so the new request is already last() on the
        // next line.
        QCoro::Task<> reload = state.loadMarketPulse();
        m_stores->last().answer(answer({u"BTC/USDT"_s}));
        QTRY_VERIFY(!state.fields().loading);
        QCOMPARE(state.fields().symbol, u"ALL"_s);
        // The fallback to "ALL" writes neither the panel's key nor the shared coin. It also shows
        // that taking over the shared coin at start saves nothing.
        QCOMPARE(stored(u"dashboard_market_pulse_symbol"_s), u"<none>"_s);
        QCOMPARE(m_stores->selection.symbol(), std::optional(u"XRP/USDT"_s));
    }

    void failedLoadKeepsTheOldAnswer()
    {
        MarketPulseState &state = start();
        m_stores->last().answer(answer({u"BTC/USDT"_s}));
        QTRY_VERIFY(!state.fields().loading);
        // Read after the first answer, so the comparison covers only the failed reload.
        const int generation = state.dataGeneration();
        QCoro::Task<> reload = state.loadMarketPulse();
        m_stores->last().fail(u"server_error"_s);
        QTRY_VERIFY(!state.fields().loading);
        QCOMPARE(state.dataGeneration(), generation);
        QVERIFY(state.index().hasCoin(u"BTC"_s));
    }

    void reloadCounterLoadsAgainAndTheFirstEndClearsLoading()
    {
        MarketPulseState &state = start();
        m_stores->last().answer(answer({u"BTC/USDT"_s}));
        QTRY_VERIFY(!state.fields().loading);
        PanelHostInputs host = state.hostInputs();
        state.setHostInputs(host); // the same counter
        QCOMPARE(m_stores->requests.size(), 1u);
        // Each new counter value sends its own request without waiting for the one before: one
        // from start() plus two here makes three.
        state.setReloadCounter(1);
        state.setReloadCounter(2);
        QCOMPARE(m_stores->requests.size(), 3u);
        m_stores->requests[1]->answer(answer({u"ETH/USDT"_s}));
        QTRY_VERIFY(!state.fields().loading); // the first of the two ends it
        m_stores->requests[2]->answer(answer({u"SOL/USDT"_s}));
        QTRY_VERIFY(state.index().hasCoin(u"SOL"_s)); // the last to arrive is shown
    }

    void noTokenSendsNothing()
    {
        // Replaces the stores from init() with ones that have no token. This must come before
        // start(), while no state points at the old ones.
        m_stores = std::make_unique<test::EvidenceStores>(false);
        MarketPulseState &state = start();
        // Refreshing still goes on and off again, so the host is not left showing a load that
        // never ends.
        QTRY_COMPARE(m_stores->refreshing, (QList<bool>{true, false}));
        QVERIFY(m_stores->requests.empty());
        QVERIFY(!state.fields().data);
    }

    void summaryRowOpensTheHeatmapOnItsCoin()
    {
        MarketPulseState &state = start();
        // The two spellings are separate coins here: "BTC/USDT" shortens to "BTC", while "BTCUSDT"
        // has no slash and keeps its whole name.
        m_stores->last().answer(answer({u"BTC/USDT"_s, u"BTCUSDT"_s}));
        QTRY_VERIFY(!state.fields().loading);
        // Set away from the default first, so that the reset to "ALL" on opening can be seen.
        state.setPulseAlignment(u"BEARISH"_s);
        state.openPulseHeatmapAt({.symbol = u"BTCUSDT"_s});
        QCOMPARE(state.fields().view, u"heatmap"_s);
        QCOMPARE(state.fields().alignment, u"ALL"_s);
        QCOMPARE(state.fields().symbol, u"BTCUSDT"_s);
        QCOMPARE(stored(u"dashboard_market_pulse_view"_s), u"heatmap"_s);
        state.openPulseHeatmapAt({.symbol = u"BTC/USDT"_s});
        QCOMPARE(state.fields().symbol, u"BTC"_s);
    }

    void summarySideIsNeverSaved()
    {
        MarketPulseState &state = start();
        // Attached after start(), so only the signal from setSummarySide() is counted.
        QSignalSpy changed(&state, &MarketPulseState::changed);
        state.setSummarySide(u"BEARISH"_s);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(stored(u"dashboard_market_pulse_view"_s), u"<none>"_s);
    }
};

// Runs on a core application without a GUI, which still gives the QTRY_ waits an event loop.
QTEST_GUILESS_MAIN(PulseStateTest)
#include "test_pulse_state.moc"
