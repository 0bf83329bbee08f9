/*
 * Exercises ScannerIntelligenceState on in-memory stores without a token, so no load goes out and
 * its fields can be set and compared directly. Tests that need preferences store a JSON record
 * first, then call start() and wait for started(), because the preferences are applied in a later
 * turn of the event loop. After that they change the shared selection, the activity or the fields
 * and read back the state, the selection or the stored record. Answers are put in by hand through
 * update() or adoptScannerIntelligence(). The stores are new for each test and are released after
 * the state that uses them.
 */
#include <functional>
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "scanner_intelligence_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::MemoryStores;

namespace {
// The data tables write "no value" as a null QString. An empty but non-null string stays a value
// and would not equal std::nullopt.
std::optional<QString> optionalText(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional(text);
}

// A missing or unreadable record gives an empty object, so a comparison with an expected value
// fails plainly instead of needing a check of its own.
QJsonObject storedRecord(PreferencesStore &preferences)
{
    const QString text = preferences.getString(ScannerIntelligenceState::preferencesKey()).value_or(QString());
    return QJsonDocument::fromJson(text.toUtf8()).object();
}
} // namespace

// The state without a backend: how it starts from the stored record and the shared coin, how it
// follows the coin, the Breakout Lifecycle hand-over, the Rotation Map's position and closing.
// Its loads against the stand-in are in test_scanner_intelligence_standin.
class ScannerIntelligenceStateTest final : public QObject
{
    Q_OBJECT

private:
    // Declared ahead of the state, which is built from them, so that they are destroyed after it.
    std::unique_ptr<MemoryStores> m_stores;
    std::unique_ptr<ScannerIntelligenceState> m_state;

    // Inputs without a session are replaced as a whole by those of the stores. A test that changes
    // a single input must therefore begin with m_stores->inputs(), or its change is lost.
    ScannerIntelligenceState &start(ScannerIntelligenceState::Inputs inputs = {})
    {
        if (!inputs.session)
            inputs = m_stores->inputs();
        m_state = std::make_unique<ScannerIntelligenceState>(inputs, m_stores->host());
        m_state->start();
        return *m_state;
    }
    // Both halves matter: loading can be false simply because the preferences have not been
    // applied yet.
    bool started() const { return m_state->fields().preferencesLoaded && !m_state->fields().loading; }

private Q_SLOTS:
    void init() { m_stores = std::make_unique<MemoryStores>(); }
    void cleanup()
    {
        // The state refers to the stores, so it is released before them.
        m_state.reset();
        m_stores.reset();
    }

    void startsFromTheStoredRecord_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<IntelligenceView>("view");
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<bool>("lifecycleOpened");
        QTest::newRow("nothing stored") << QString() << false << IntelligenceView::Leaders << QString() << false;
        // Whether a timeframe is kept depends on the window as well: 24 hours hold 6 steps of 4h
        // and 12 of 2h, and 168 hours hold 42 of 4h. The first is dropped and the other two are
        // kept. A null timeframe in these rows means that none is expected.
        QTest::newRow("4h does not fit 24h: dropped")
            << uR"({"timeframe":"4h","window_hours":24})"_s << false << IntelligenceView::Leaders << QString() << false;
        QTest::newRow("2h fits 24h") << uR"({"timeframe":"2h","window_hours":24})"_s << false
                                     << IntelligenceView::Leaders << u"2h"_s << false;
        QTest::newRow("4h fits 7d") << uR"({"timeframe":"4h","window_hours":168})"_s << false
                                    << IntelligenceView::Leaders << u"4h"_s << false;
        // The stored view is only a wish: without admin rights the state opens the Rotation Map in
        // its place, and the lifecycle view does not count as opened.
        QTest::newRow("Breakout Lifecycle for a member: the Rotation Map")
            << uR"({"view":"recentBreakouts"})"_s << false << IntelligenceView::Rotation << QString() << false;
        QTest::newRow("Breakout Lifecycle for staff")
            << uR"({"view":"recentBreakouts"})"_s << true << IntelligenceView::RecentBreakouts << QString() << true;
    }
    void startsFromTheStoredRecord()
    {
        QFETCH(QString, record);
        QFETCH(bool, staff);
        QFETCH(QString, timeframe);
        if (!record.isNull())
            m_stores->store(record);
        // Set before the start, because the admin flag decides there which view the record may
        // open.
        m_stores->session.setIsAdmin(staff);
        ScannerIntelligenceState &state = start();
        QTRY_VERIFY(started());
        QTEST(state.fields().view, "view");
        QCOMPARE(state.fields().timeframe, optionalText(timeframe));
        QTEST(state.fields().lifecycleViewOpened, "lifecycleOpened");
        // Without a token nothing is asked and nothing fails; the lifecycle view is told to load.
        QVERIFY(!state.fields().loadErrorText);
        QVERIFY(!state.inFlightLoad());
        // This works because the one staff row is also the one that opens the lifecycle view. A
        // staff row with another view would need a column of its own for the counter.
        QCOMPARE(state.fields().lifecycleReloadCounter, staff ? 1 : 0);
        QVERIFY(!state.refreshTimer());
    }

    void offersAndTakesBackTheSharedCoin_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("shared"); // the selection's coin before the start, none when null
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("sharedAfter");
        QTest::addColumn<QString>("detailAfter");
        // The selection has two parts: the shared coin comes from the filter and the detail coin
        // from the replay symbol. Here that gives ALL and BTCUSDT.
        QTest::newRow("market-wide offers its filter, the replay coin becomes the detail")
            << uR"({"view":"leaders","symbol":"BTCUSDT","rotation_symbol_filter":"ALL"})"_s << QString()
            << u"ALL"_s << u"BTCUSDT"_s << u"ALL"_s << u"BTCUSDT"_s;
        // In replay the coin itself is offered, so the stored filter ALL gives way to ETHUSDT as
        // well.
        QTest::newRow("replay offers its coin")
            << uR"({"view":"replay","symbol":"ETHUSDT","rotation_symbol_filter":"ALL"})"_s << QString()
            << u"ETHUSDT"_s << u"ETHUSDT"_s << u"ETHUSDT"_s << u"ETHUSDT"_s;
        QTest::newRow("a coin chosen elsewhere wins")
            << uR"({"view":"replay","symbol":"ETHUSDT","rotation_symbol_filter":"ETHUSDT"})"_s << u"SOLUSDT"_s
            << u"SOLUSDT"_s << u"SOLUSDT"_s << u"SOLUSDT"_s << u"SOLUSDT"_s;
    }
    void offersAndTakesBackTheSharedCoin()
    {
        QFETCH(QString, record);
        QFETCH(QString, shared);
        QFETCH(QString, filter);
        QFETCH(QString, symbol);
        m_stores->store(record);
        // Chosen before the start, so the state finds a coin already there and takes it over
        // instead of offering its own.
        if (!shared.isNull())
            m_stores->selection.selectScannerSymbol(shared);
        ScannerIntelligenceState &state = start();
        QTRY_VERIFY(started());
        QCOMPARE(state.fields().rotationSymbolFilter, filter);
        QCOMPARE(state.fields().symbol, optionalText(symbol));
        // An unset coin reads as an empty string here, which matches none of the rows, so each row
        // requires that the start has set both.
        QTEST(m_stores->selection.symbol().value_or(QString()), "sharedAfter");
        QTEST(m_stores->selection.detailSymbol().value_or(QString()), "detailAfter");
    }

    void waitsForTheSharedCoinToBeRestored()
    {
        m_stores->store(uR"({"view":"replay","symbol":"ETHUSDT"})"_s);
        m_stores->preferences.setString(u"scanner-selection"_s, uR"({"symbol":"XRPUSDT","detail_symbol":null})"_s);
        // The dashboard's restore reads after the current event; the panel starts in the same one.
        QCoro::Task<> restore = m_stores->selection.restoreScannerSelection(m_stores->preferences, u"scanner-selection"_s);
        // If the state did not wait for the restore, it would find no shared coin and offer its
        // own ETHUSDT. Ending on XRPUSDT in both fields shows that the restored coin was there
        // first.
        ScannerIntelligenceState &state = start();
        QTRY_VERIFY(started());
        QCOMPARE(state.fields().symbol, std::optional(u"XRPUSDT"_s));
        QCOMPARE(state.fields().rotationSymbolFilter, u"XRPUSDT"_s);
        QVERIFY(m_stores->selection.restoreStarted());
    }

    void followsTheSharedCoin_data()
    {
        QTest::addColumn<IntelligenceView>("view");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("coinDataEmptied");
        QTest::newRow("market-wide: a coin filters on the device")
            << IntelligenceView::Leaders << u"SOLUSDT"_s << u"SOLUSDT"_s << u"SOLUSDT"_s << false;
        // ALL is not a coin that can be replayed, so only the filter follows and the symbol stays
        // BTCUSDT.
        QTest::newRow("market-wide: every coin keeps the replay coin")
            << IntelligenceView::Funnel << u"ALL"_s << u"ALL"_s << u"BTCUSDT"_s << false;
        // In replay the loaded data belongs to one coin, so it may not stay on screen under
        // another coin's name.
        QTest::newRow("replay: another coin empties its data")
            << IntelligenceView::Replay << u"SOLUSDT"_s << u"SOLUSDT"_s << u"SOLUSDT"_s << true;
    }
    void followsTheSharedCoin()
    {
        QFETCH(IntelligenceView, view);
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QString, symbol);
        QFETCH(bool, coinDataEmptied);
        // Each row starts with BTCUSDT as both filter and replay coin, so a change in either field
        // can only come from the choice below.
        m_stores->store(QString::fromUtf8(
            QJsonDocument(QJsonObject{{u"view"_s, intelligenceViewName(view)}, {u"symbol"_s, u"BTCUSDT"_s},
                                      {u"rotation_symbol_filter"_s, u"BTCUSDT"_s}})
                .toJson()));
        ScannerIntelligenceState &state = start();
        QTRY_VERIFY(started());
        // Holds a part tied to one coin and a market-wide part, so that emptying the coin's data
        // and keeping the whole answer give different results.
        const QJsonObject answer{{u"replay"_s, QJsonArray{QJsonObject{{u"price"_s, 1}}}},
                                 {u"leaderboard"_s, QJsonArray{QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}}}}};
        state.update([&](ScannerIntelligenceFields &f) {
            f.data = answer;
            // Any index would do: below it is only asked whether one is still set. It points into
            // the replay data and so has to go when that data goes.
            f.replayHoverIndex = 3;
        });
        m_stores->selection.selectScannerSymbol(chosen);
        // Checked without running the event loop, so the state must follow the selection within
        // the call itself. The stored record below has to be up to date by then too.
        QCOMPARE(state.fields().rotationSymbolFilter, filter);
        QCOMPARE(state.fields().symbol, std::optional(symbol));
        QCOMPARE(state.fields().data, coinDataEmptied ? ScannerIntelligenceState::withoutSymbolData(answer) : answer);
        QCOMPARE(state.fields().replayHoverIndex.has_value(), !coinDataEmptied);
        const QJsonObject stored = storedRecord(m_stores->preferences);
        QCOMPARE(stored.value(u"rotation_symbol_filter"_s).toString(), filter);
        QCOMPARE(stored.value(u"symbol"_s).toString(), symbol);
    }

    void ignoresTheSharedCoinUntilThePreferencesAreApplied()
    {
        m_stores->store(uR"({"view":"leaders","rotation_symbol_filter":"ETHUSDT"})"_s);
        // Nothing is stored under this key. The restore is started only because the state waits
        // for it, which holds the panel in the stretch before its preferences are applied.
        QCoro::Task<> restore = m_stores->selection.restoreScannerSelection(m_stores->preferences, u"none"_s);
        ScannerIntelligenceState &state = start();
        QVERIFY(!state.fields().preferencesLoaded);
        int rebuilds = 0;
        connect(&state, &ScannerIntelligenceState::changed, this, [&rebuilds] { ++rebuilds; });
        m_stores->selection.selectScannerSymbol(u"SOLUSDT"_s);
        // No change signal at all is allowed here, and the filter still shows the default ALL,
        // neither the stored ETHUSDT nor the chosen SOLUSDT.
        QCOMPARE(rebuilds, 0);
        QCOMPARE(state.fields().rotationSymbolFilter, u"ALL"_s);
        // Once applied, the stored filter gives way to the coin chosen meanwhile.
        QTRY_VERIFY(started());
        QCOMPARE(state.fields().rotationSymbolFilter, u"SOLUSDT"_s);
    }

    void hasTheBreakoutLifecycleLoadForItself()
    {
        m_stores->session.setIsAdmin(true);
        m_stores->store(uR"({"view":"recentBreakouts"})"_s);
        ScannerIntelligenceState &state = start();
        QTRY_VERIFY(started());
        QCOMPARE(state.fields().lifecycleReloadCounter, 1);
        // The lifecycle counter goes up by one per event and does not copy the number it is given:
        // 1 from the start, 2 after this call despite the 5, and 3 after the tick.
        state.setReloadCounter(5);
        state.onRefreshTimerTick();
        QCOMPARE(state.fields().lifecycleReloadCounter, 3);
        QVERIFY(!state.inFlightLoad());
        QVERIFY(!state.fields().loading);
    }

    void knowsWhenTheRotationMapIsAtItsEnd_data()
    {
        QTest::addColumn<bool>("attached");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("no map yet") << false << 0.0 << true;
        // The offsets are measured against a furthest position of 500. At 456 there are 44 left,
        // which still counts as the end; at 455 there are 45, which does not.
        QTest::newRow("at the end") << true << 500.0 << true;
        QTest::newRow("44 px before it") << true << 456.0 << true;
        QTest::newRow("45 px before it") << true << 455.0 << false;
        QTest::newRow("at the start") << true << 0.0 << false;
    }
    void knowsWhenTheRotationMapIsAtItsEnd()
    {
        QFETCH(bool, attached);
        QFETCH(double, offset);
        RotationMapScroll scroll;
        // Without a map the scroll is neither attached nor given a position, and it must then
        // answer that it is at the end.
        if (attached) {
            scroll.attach([](double) {});
            scroll.report(offset, 500);
        }
        QTEST(scroll.atEnd(), "atEnd");
    }

    // The map is built from readings read once per answer: they must always be the answer's own.
    void keepsTheRotationReadingsWithTheAnswer()
    {
        ScannerIntelligenceState &state = start();
        QTRY_VERIFY(started());
        const auto reading = [](const QString &symbol, const QString &time) {
            return QJsonObject{{u"symbol"_s, symbol}, {u"timestamp"_s, time}, {u"confidence"_s, 70}};
        };
        const QJsonArray first{reading(u"BTCUSDT"_s, u"2025-01-31T14:05:00Z"_s)};
        // One coin with two readings, the newest first. The expected result names the coin once
        // and puts the times in ascending order, so it cannot come from copying the input.
        const QJsonArray second{reading(u"ETHUSDT"_s, u"2025-01-31T14:10:00Z"_s),
                                reading(u"ETHUSDT"_s, u"2025-01-31T14:05:00Z"_s)};

        state.update([&](ScannerIntelligenceFields &f) { f.data = QJsonObject{{u"rotation"_s, first}}; });
        QVERIFY(state.fields().rotationReadings);
        const auto kept = state.fields().rotationReadings;
        state.update([](ScannerIntelligenceFields &f) { f.loading = false; });
        QCOMPARE(state.fields().rotationReadings, kept); // the same answer is not read again

        // Takes the path of a loaded answer and not that of update(), since both have to bring the
        // readings in line with the new data.
        state.adoptScannerIntelligence(QJsonObject{{u"rotation"_s, second}}, std::nullopt, true, false);
        QVERIFY(state.fields().rotationReadings);
        QCOMPARE(state.fields().rotationReadings->symbols, QStringList{u"ETHUSDT"_s});
        QCOMPARE(state.fields().rotationReadings->columns,
                 (QStringList{u"2025-01-31T14:05:00Z"_s, u"2025-01-31T14:10:00Z"_s}));

        // An answer without a rotation part must clear the readings, or the map would go on
        // showing the ETHUSDT ones.
        state.update([](ScannerIntelligenceFields &f) { f.data = QJsonObject{{u"leaderboard"_s, QJsonArray()}}; });
        QVERIFY(!state.fields().rotationReadings);
    }

    void movesTheRotationMapToItsEndAfterTheFrame()
    {
        std::function<void()> nextFrame;
        ScannerIntelligenceState::Inputs inputs = m_stores->inputs();
        // Keeps the step instead of running it, so the test decides when the frame has passed.
        inputs.afterFrame = [&nextFrame](std::function<void()> step) { nextFrame = std::move(step); };
        ScannerIntelligenceState &state = start(inputs);
        QTRY_VERIFY(started());
        QList<double> moves;
        state.rotationScroll().attach([&moves](double offset) { moves.append(offset); });
        // Position 10 of at most 640, so a move to the end is visible as a jump to 640.
        state.rotationScroll().report(10, 640);
        state.scrollRotationMapToEnd();
        // Nothing may move before the frame; the request has only queued a step.
        QVERIFY(moves.isEmpty());
        QVERIFY(nextFrame);
        nextFrame();
        QCOMPARE(moves, QList<double>{640});
        // A tolerance of 0 asks for the exact end. No new position was reported since the move, so
        // the scroll must have noted 640 itself.
        QVERIFY(state.rotationScroll().atEnd(0));
        // After the panel closed, a step still queued moves nothing.
        state.rotationScroll().report(0, 640);
        state.scrollRotationMapToEnd();
        state.close();
        // The step was queued before close() and still gets called, as a real frame callback might
        // be. It must find that there is nothing left to move, so the count stays at 1.
        nextFrame();
        QCOMPARE(moves.size(), 1);
    }

    void closingLetsGoOfEverything()
    {
        m_stores->store(uR"({"view":"leaders"})"_s);
        ScannerIntelligenceState &state = start();
        QTRY_VERIFY(started());
        // Armed by hand, because without a token the start leaves no refresh timer and there would
        // be nothing for close() to stop.
        state.armScannerIntelligenceRefresh();
        QVERIFY(state.refreshTimer() && state.refreshTimer()->isActive());
        state.rotationScroll().attach([](double) {});
        // Noted just before closing, since close() is expected to move the generation on by
        // exactly one even with no load in flight.
        const int generation = state.loadGeneration();
        state.close();
        QCOMPARE(state.loadGeneration(), generation + 1);
        QVERIFY(!state.refreshTimer());
        QVERIFY(!state.rotationScroll().attached());
        // The state object still exists until cleanup(), so the unchanged filter shows that
        // closing has cut it off from the selection.
        m_stores->selection.selectScannerSymbol(u"SOLUSDT"_s);
        QCOMPARE(state.fields().rotationSymbolFilter, u"ALL"_s);
        // Activity returning no longer arms anything.
        m_stores->activity.setActive(false);
        m_stores->activity.onIdleTimer();
        m_stores->activity.setActive(true);
        QVERIFY(!state.refreshTimer());
    }
};

// A guiless main still provides an event loop, which the waits above need for the timers and for
// the coroutines that apply the preferences.
QTEST_GUILESS_MAIN(ScannerIntelligenceStateTest)
#include "test_scanner_intelligence_state.moc"
