#include <algorithm>
#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/net/api_base_url.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "log_capture.h"
#include "panels/scanner/signals/scanner_signals_controller.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kUser = u"demo@vantorel.local"_s; // a member, not staff
const QString kPath = u"/dashboard/scanner-signals-summary"_s;

// Turns a request's query items into "name=value" texts. Comparing the whole list also catches an
// extra item or a changed order.
QStringList itemsOf(const QJsonObject &request)
{
    QStringList items;
    for (const QJsonValue &item : request.value(u"items"_s).toArray())
        items.append(item[u"name"_s].toString() + u'=' + item[u"value"_s].toString());
    return items;
}

// One run's storage. The order of the members matters: they are built from top to bottom, so the
// folder exists before the preferences file in it, and the session comes after the two stores it
// is built from. They are destroyed in reverse, so the folder goes last.
struct Stores
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ScannerSymbolSelection selection;

    // Gives the key as scoped to the signed-in user. Tests must read and write through it to meet
    // the values the controller uses.
    QString key(const QString &key) const { return scopedPreferenceKey(key, kUser); }
};
} // namespace

// Scanner Signals' preferences and loads against the stand-in's summary, as the panel drives them.
class ScannerSignalsStandinTest final : public QObject
{
    Q_OBJECT

private:
    // A pinned market: 2026-01-01 00:02:30 UTC.
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    std::unique_ptr<Stores> m_stores;
    // Declared after the stores it points into, so it is also destroyed before them.
    std::unique_ptr<ScannerSignalsController> m_controller;
    // Records each report of the loading state to the dashboard, in order.
    QList<bool> m_refreshing;
    // Records the coins passed to pickCoin, which tells a choice made in this panel from one that
    // came through the shared selection.
    QStringList m_picked;
    QList<std::function<void()>> m_frames; // steps waiting for the next frame

    QList<QJsonObject> requests()
    {
        QList<QJsonObject> list;
        for (const QJsonValue &r : m_standin.control("GET", u"/control/scanner/requests"_s)[u"requests"_s].toArray()) {
            if (r[u"query"_s].isString() || r[u"items"_s].isArray())
                list.append(r.toObject());
        }
        return list;
    }
    int requestCount() { return int(requests().size()); }
    void signIn() { test::signInAs(m_standin, m_stores->session, kUser, {.timezone = u"UTC"_s}); }
    void runFrames()
    {
        // The queue is taken out before it is run. A step that queues another one then adds to the
        // fresh list, which waits for the next call, and the loop never walks a list that is
        // changing.
        const auto steps = std::exchange(m_frames, {});
        for (const auto &step : steps)
            step();
    }
    // Builds the inputs a dashboard card would pass. A legend override sets both the flag and a
    // toggle callback, since the card then owns the legend; without it both stay at their defaults
    // and the panel uses its own flag.
    PanelHostInputs host(int counter = 0, std::optional<bool> legendOverride = std::nullopt)
    {
        PanelHostInputs inputs;
        inputs.section = u"scanner_signals"_s;
        inputs.reloadCounter = counter;
        inputs.onRefreshingChanged = [this](bool on) { m_refreshing.append(on); };
        inputs.scannerSelection = &m_stores->selection;
        if (legendOverride) {
            inputs.showLegend = *legendOverride;
            inputs.onToggleLegend = [] {};
        }
        return inputs;
    }
    // Creates the controller without starting it. Its afterFrame service just queues the step, so
    // nothing put off runs until runFrames() is called.
    ScannerSignalsController &make(PanelHostInputs inputs)
    {
        ScannerSignalsController::Services services{
            .session = &m_stores->session,
            .preferences = &m_stores->preferences,
            .pickCoin = [this](const QString &coin) { m_picked.append(coin); },
            .afterFrame = [this](std::function<void()> step) { m_frames.append(std::move(step)); }};
        m_controller = std::make_unique<ScannerSignalsController>(std::move(services), std::move(inputs));
        return *m_controller;
    }
    ScannerSignalsController &start(PanelHostInputs inputs)
    {
        ScannerSignalsController &c = make(std::move(inputs));
        c.start();
        return c;
    }
    // Meant to be polled by QTRY_VERIFY: each try first runs the waiting frame steps, then checks
    // that loading has ended and the number of requests is exact. One request too many makes the
    // wait time out, so this also catches double loads.
    bool settledAfter(int count)
    {
        runFrames();
        return !m_controller->fields().loading && requestCount() == count;
    }
    qsizetype rowCount() const { return m_controller->display().rows.size(); }
    void answerWith(const QJsonObject &members)
    {
        m_standin.control("POST", u"/control/scanner"_s, {{u"signals_members"_s, members}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    // Plans a fault for the summary path alone. The caller gives the status, the delay and the
    // number of requests it applies to.
    void fault(QJsonObject plan)
    {
        plan.insert(u"path"_s, kPath);
        plan.insert(u"server"_s, u"backend"_s);
        m_standin.control("POST", u"/control/faults"_s, plan);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The process has to be running first, as its address is used below: it goes on the list
        // of allowed addresses and then becomes the API base.
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        // The process outlives each test, so planned faults and changed answers are cleared before
        // every run, table rows included.
        m_standin.resetControls();
        m_standin.control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        m_stores = std::make_unique<Stores>();
        m_refreshing.clear();
        m_picked.clear();
        m_frames.clear();
    }
    void cleanup()
    {
        // The controller goes first because it holds pointers to the session, the preferences and
        // the selection inside the stores.
        m_controller.reset();
        m_stores.reset();
    }

    void theAnswerHasAllTheMembers()
    {
        signIn();
        start(host());
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && m_controller->fields().data, 60000);
        const QJsonObject answer = *m_controller->fields().data;
        QCOMPARE(answer.value(u"symbol"_s).toString(), u"ALL"_s);
        QVERIFY(!answer.value(u"last_updated"_s).toString().isEmpty());
        const QJsonArray data = answer.value(u"data"_s).toArray();
        QVERIFY(data.size() > 1);
        // For ALL there is one row per available coin.
        QCOMPARE(answer.value(u"available_symbols"_s).toArray().size(), data.size());
        for (const QJsonValue &item : data) {
            const QJsonObject row = item.toObject();
            const int samples = row.value(u"sample_count"_s).toInt();
            // The three counts add up to the sample count, so a bar drawn from this data is filled
            // completely.
            QCOMPARE(row.value(u"bullish_count"_s).toInt() + row.value(u"bearish_count"_s).toInt()
                         + row.value(u"neutral_count"_s).toInt(),
                     samples);
            QVERIFY(samples > 0);
            QVERIFY(row.value(u"timeframe_count"_s).toInt() >= 1 && row.value(u"timeframe_count"_s).toInt() <= 10);
            QVERIFY(row.value(u"price"_s).toDouble() > 0);
            const double confidence = row.value(u"confidence_score"_s).toDouble();
            QVERIFY(confidence >= 40 && confidence <= 100);
            QVERIFY(QStringList({u"BULLISH"_s, u"BEARISH"_s, u"NEUTRAL"_s, u"MIXED"_s})
                        .contains(row.value(u"trend"_s).toString()));
        }
    }

    void firstLoad_data()
    {
        QTest::addColumn<QString>("storedSymbol"); // empty: none stored
        QTest::addColumn<QString>("storedSort");
        QTest::addColumn<QString>("storedType");
        QTest::addColumn<QString>("sharedCoin"); // the selection's coin before the start; empty: none
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<ScannerSignalsChartType>("chartType");
        // ALL is not sent as a symbol: the request then has the time zone and nothing else.
        QTest::newRow("none stored") << QString() << QString() << QString() << QString()
                                     << QStringList{u"timezone=UTC"_s} << u"ALL"_s << u"ALL"_s
                                     << ScannerSignalsChartType::Bar;
        // The stored " ethusdt " is trimmed and upper-cased before it goes into the request, so
        // the server sees ETHUSDT.
        QTest::newRow("stored, read leniently")
            << u" ethusdt "_s << u"bullish"_s << u"table"_s << QString()
            << QStringList{u"symbol=ETHUSDT"_s, u"timezone=UTC"_s} << u"ETHUSDT"_s << u"BULLISH"_s
            << ScannerSignalsChartType::Table;
        QTest::newRow("an unknown sort") << QString() << u"LONG"_s << u"bars"_s << QString()
                                         << QStringList{u"timezone=UTC"_s} << u"ALL"_s << u"ALL"_s
                                         << ScannerSignalsChartType::Bar;
        // A coin already in the shared selection goes before the stored one, so that the scanner
        // panels agree from the first load.
        QTest::newRow("the shared coin wins") << u"ETHUSDT"_s << QString() << QString() << u"BTCUSDT"_s
                                              << QStringList{u"symbol=BTCUSDT"_s, u"timezone=UTC"_s} << u"BTCUSDT"_s
                                              << u"ALL"_s << ScannerSignalsChartType::Bar;
    }
    void firstLoad()
    {
        QFETCH(QString, storedSymbol);
        QFETCH(QString, storedSort);
        QFETCH(QString, storedType);
        QFETCH(QString, sharedCoin);
        signIn();
        PreferencesStore &p = m_stores->preferences;
        // An empty column leaves its key absent instead of storing an empty text, which would be a
        // different case.
        if (!storedSymbol.isEmpty())
            p.setString(m_stores->key(ScannerSignalsController::symbolKey()), storedSymbol);
        if (!storedSort.isEmpty())
            p.setString(m_stores->key(ScannerSignalsController::sortKey()), storedSort);
        if (!storedType.isEmpty())
            p.setString(m_stores->key(ScannerSignalsController::chartTypeKey()), storedType);
        if (!sharedCoin.isEmpty())
            m_stores->selection.selectScannerSymbol(sharedCoin);
        ScannerSignalsController &c = start(host());
        // Loading is already on when start() returns, before any answer can have come in.
        QVERIFY(c.fields().loading);
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && c.fields().data, 60000);
        QTEST(itemsOf(requests().first()), "items");
        QTEST(c.fields().symbol, "symbol");
        QTEST(c.fields().sort, "sort");
        QTEST(c.fields().chartType, "chartType");
        QVERIFY(c.fields().showLegend);
        // The shared selection takes the panel's coin when it had none.
        QCOMPARE(m_stores->selection.symbol(), std::optional(c.fields().symbol));
        // Reading never writes.
        QVERIFY(p.keys(u"dashboard_scanner_signals_"_s).size() <= 3);
    }

    // The dashboard hears of loading one frame after the panel.
    void loadingReachesTheDashboardAFrameLater()
    {
        signIn();
        ScannerSignalsController &c = start(host());
        QVERIFY(c.fields().loading);
        // The report is queued, not sent, so the dashboard has heard nothing although the panel is
        // already loading.
        QVERIFY(m_refreshing.isEmpty());
        runFrames();
        QVERIFY(!m_refreshing.isEmpty() && !m_refreshing.contains(false));
        // Polls the loading flag directly and not through settledAfter(), which would run the
        // frames and hide the delay being tested.
        QTRY_VERIFY_WITH_TIMEOUT(!c.fields().loading, 60000);
        // The load is over, but its report is still in the queue; the runFrames() below delivers
        // it.
        QVERIFY(!m_refreshing.contains(false));
        runFrames();
        QCOMPARE(m_refreshing.last(), false);
    }

    void aCoinChoiceEmptiesTheRowsAndLoadsOnce_data()
    {
        QTest::addColumn<QString>("coin");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("picked");
        QTest::newRow("a coin") << u"ETHUSDT"_s << QStringList{u"symbol=ETHUSDT"_s, u"timezone=UTC"_s}
                                << QStringList{u"ETHUSDT"_s};
        // Going back to ALL is handled like any coin: pickCoin receives the text "ALL", and the
        // request drops its symbol.
        QTest::newRow("All again") << u"ALL"_s << QStringList{u"timezone=UTC"_s} << QStringList{u"ALL"_s};
    }
    void aCoinChoiceEmptiesTheRowsAndLoadsOnce()
    {
        QFETCH(QString, coin);
        signIn();
        // Starts on another coin, so that "All" is a change.
        m_stores->preferences.setString(m_stores->key(ScannerSignalsController::symbolKey()),
                                        coin == u"ALL" ? u"BTCUSDT"_s : u"ALL"_s);
        ScannerSignalsController &c = start(host());
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && rowCount() > 0, 60000);
        // All the effects checked up to the stored preference have to be there when this call
        // returns, before the new answer: no rows, the shared selection moved, the pick reported
        // and the coin saved.
        c.onScannerSignalsSymbolChosen(coin);
        QCOMPARE(rowCount(), 0);
        // The data itself is kept with its time set to null, so reading through the optional here
        // is valid.
        QVERIFY(c.fields().data->value(u"last_updated"_s).isNull());
        QCOMPARE(m_stores->selection.symbol(), std::optional(coin));
        QTEST(m_picked, "picked");
        QCOMPARE(m_stores->preferences.getString(m_stores->key(ScannerSignalsController::symbolKey())), coin);
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(2) && rowCount() > 0, 60000);
        QTEST(itemsOf(requests().last()), "items");
        // The same coin again does nothing.
        c.onScannerSignalsSymbolChosen(coin);
        // A picker closed without a choice gives nullopt, which must not be taken for ALL.
        c.onScannerSignalsSymbolChosen(std::nullopt);
        // A request that must not happen cannot be waited for, so the test allows 300 ms for one
        // to turn up before it counts.
        QTest::qWait(300);
        QCOMPARE(requestCount(), 2);
    }

    void sortAndChartTypeSendNothing()
    {
        signIn();
        ScannerSignalsController &c = start(host());
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && rowCount() > 1, 60000);
        // Taken under the sort ALL, so this is the backend's order, and the expected result can be
        // worked out from it with the same rule the panel uses.
        const QList<ScannerSignalRow> before = c.display().rows;
        c.onScannerSignalsSortChosen(u"BEARISH"_s);
        // Reordered at once, on the device.
        QCOMPARE(c.display().rows, orderScannerSignals(before, u"BEARISH"_s));
        c.onScannerSignalsChartTypeChosen(ScannerSignalsChartType::Table);
        // No choice keeps the sort, which is why BEARISH is still expected in the store below.
        c.onScannerSignalsSortChosen(std::nullopt);
        QTest::qWait(300);
        QCOMPARE(requestCount(), 1);
        QCOMPARE(m_stores->preferences.getString(m_stores->key(ScannerSignalsController::sortKey())), u"BEARISH"_s);
        QCOMPARE(m_stores->preferences.getString(m_stores->key(ScannerSignalsController::chartTypeKey())),
                 u"table"_s);
    }

    void followsTheSharedSelection()
    {
        signIn();
        ScannerSignalsController &c = start(host());
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && rowCount() > 0, 60000);
        // Another scanner panel moves the coin: the rows go at once and one load follows.
        m_stores->selection.selectScannerSymbol(u"SOLUSDT"_s);
        QCOMPARE(c.fields().symbol, u"SOLUSDT"_s);
        QCOMPARE(rowCount(), 0);
        // A summary for one coin has one row, so the count also tells the new answer from the
        // former one for ALL.
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(2) && rowCount() == 1, 60000);
        QCOMPARE(itemsOf(requests().last()), (QStringList{u"symbol=SOLUSDT"_s, u"timezone=UTC"_s}));
        QCOMPARE(m_stores->preferences.getString(m_stores->key(ScannerSignalsController::symbolKey())),
                 u"SOLUSDT"_s);
        // A change that came from the shared selection is not reported back as a pick, though it
        // is stored like one.
        QVERIFY(m_picked.isEmpty());
        // The same coin, or a detail coin alone, does nothing.
        m_stores->selection.selectScannerSymbol(u"SOLUSDT"_s);
        m_stores->selection.adoptDetailSymbol(u"XRPUSDT"_s);
        QTest::qWait(300);
        QCOMPARE(requestCount(), 2);
        QCOMPARE(rowCount(), 1);
    }

    void anAnswerForAnotherCoinKeepsNoRows_data()
    {
        QTest::addColumn<QString>("coin"); // asked for
        QTest::addColumn<QJsonValue>("answered");
        QTest::newRow("another coin") << u"BTCUSDT"_s << QJsonValue(u"ETHUSDT"_s);
        // An answer to ALL has to name ALL itself. A null symbol counts as a mismatch, just like
        // another coin.
        QTest::newRow("no coin named for All") << u"ALL"_s << QJsonValue();
    }
    void anAnswerForAnotherCoinKeepsNoRows()
    {
        QFETCH(QString, coin);
        QFETCH(QJsonValue, answered);
        signIn();
        // The answer is changed before the start, so the very first load already meets it.
        answerWith({{u"symbol"_s, answered}});
        m_stores->preferences.setString(m_stores->key(ScannerSignalsController::symbolKey()), coin);
        ScannerSignalsController &c = start(host());
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && c.fields().data, 60000);
        // The answer is accepted as data but without rows, so one coin's signals never show under
        // another coin's name.
        QCOMPARE(rowCount(), 0);
        QVERIFY(c.fields().data->value(u"last_updated"_s).isNull());
        // The rest of the answer is kept: its coin choices stay.
        QVERIFY(c.display().symbolChoices.size() > 2);
    }

    void oddMembersReadAsEmpty()
    {
        signIn();
        // Both lists have the wrong type. The load still succeeds, with no rows and with ALL as
        // the one choice left.
        answerWith({{u"data"_s, u"rows"_s}, {u"available_symbols"_s, 7}});
        ScannerSignalsController &c = start(host());
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && c.fields().data, 60000);
        QCOMPARE(rowCount(), 0);
        QCOMPARE(c.display().symbolChoices, QStringList{u"ALL"_s});
        answerWith({{u"data"_s, QJsonArray{QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}, {u"bullish_count"_s, u"7"_s},
                                                       {u"bearish_count"_s, u"x"_s}},
                                           3}}});
        // A changed reload counter is how the dashboard asks for a new load. The second answer has
        // one map and a bare 3, so one row is expected, with "7" read as 7 and "x" as 0.
        c.setReloadCounter(1);
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(2) && rowCount() == 1, 60000);
        QCOMPARE(c.display().rows.first().bullish, 7);
        QCOMPARE(c.display().rows.first().bearish, 0);
    }

    void aFailedLoadKeepsTheLastRows()
    {
        signIn();
        ScannerSignalsController &c = start(host());
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && rowCount() > 0, 60000);
        const std::optional<QJsonObject> before = c.fields().data;
        // The fault covers one request, the reload below. The first load has already succeeded, so
        // there are rows to keep.
        fault({{u"status"_s, 500}, {u"count"_s, 1}});
        const int logged = m_standin.requestCount(kPath, "GET");
        // Created before the reload, so the line written when the load fails is caught.
        test::LogCapture log;
        c.setReloadCounter(1);
        QTRY_VERIFY_WITH_TIMEOUT(m_standin.requestCount(kPath, "GET") == logged + 1 && !c.fields().loading, 30000);
        // The whole answer is compared, not just the rows, so the update time has to survive the
        // failure too.
        QCOMPARE(c.fields().data, before);
        QVERIFY(std::any_of(log.lines.cbegin(), log.lines.cend(), [](const QString &line) {
            return line.startsWith(u"Error loading scanner signals summary: "_s);
        }));
    }

    // No sign-in here, so the session has no token. The panel still reads its preferences and
    // stops loading, but sends no request.
    void noTokenSendsNothing()
    {
        const int logged = m_standin.requestCount(kPath, "GET");
        ScannerSignalsController &c = start(host());
        QTRY_VERIFY_WITH_TIMEOUT(c.fields().preferencesLoaded && !c.fields().loading, 10000);
        QTest::qWait(200);
        QCOMPARE(m_standin.requestCount(kPath, "GET"), logged);
        QVERIFY(!c.fields().data);
    }

    // Two outcomes of a load that is no longer wanted: a late answer must not replace the newer
    // rows, and a late failure must not disturb them either.
    void aSupersededSlowAnswerIsDropped_data()
    {
        QTest::addColumn<int>("status"); // 0: the slow load answers
        QTest::newRow("a slow answer") << 0;
        QTest::newRow("a slow failure") << 500;
    }
    void aSupersededSlowAnswerIsDropped()
    {
        QFETCH(int, status);
        signIn();
        ScannerSignalsController &c = start(host());
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && rowCount() > 0, 60000);
        QJsonObject plan{{u"delay_ms"_s, 1500}, {u"count"_s, 1}};
        // A status of 0 is left out of the plan, so the request is merely held back by 1500 ms and
        // then answered as usual.
        if (status)
            plan.insert(u"status"_s, status);
        fault(plan);
        const int logged = m_standin.requestCount(kPath, "GET");
        c.onScannerSignalsSymbolChosen(u"ETHUSDT"_s);
        // The ETHUSDT request has to reach the server before the next choice. The fault is good
        // for one request, and without this wait the BTCUSDT load might use it up.
        QTRY_VERIFY_WITH_TIMEOUT(m_standin.requestCount(kPath, "GET") == logged + 1, 10000);
        c.onScannerSignalsSymbolChosen(u"BTCUSDT"_s);
        // The newer load finishes while the slow one is still pending, so loading has to follow
        // the latest load alone.
        QTRY_VERIFY_WITH_TIMEOUT(!c.fields().loading && rowCount() == 1, 30000);
        QCOMPARE(c.display().rows.first().symbol, u"BTCUSDT"_s);
        // Longer than the delay of 1500 ms, so the superseded answer has had time to come back
        // before the state is checked again.
        QTest::qWait(1800);
        QCOMPARE(c.fields().data->value(u"symbol"_s).toString(), u"BTCUSDT"_s);
        QCOMPARE(rowCount(), 1);
        QVERIFY(!c.fields().loading);
    }

    void aReloadBeforeThePreferencesStartsNothing()
    {
        signIn();
        // The dashboard's restore of the shared coin is under way: the preferences wait for it.
        QCoro::Task<> restore = m_stores->selection.restoreScannerSelection(m_stores->preferences, u"nothing"_s);
        ScannerSignalsController &c = start(host(0));
        // Two counter changes, by the setter and by new inputs, arrive while the preferences are
        // unread. A load now would not know the stored coin, so neither may start one.
        c.setReloadCounter(1);
        c.setHostInputs(host(2));
        QVERIFY(!c.fields().preferencesLoaded);
        // Exactly one request in the end: the first load after the preferences covers both earlier
        // counters.
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && c.fields().data, 60000);
        QTest::qWait(300);
        QCOMPARE(requestCount(), 1);
        // Once read, a new counter loads.
        c.setHostInputs(host(3));
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(2), 60000);
    }

    // With no override the panel's flag starts shown, so one toggle hides it and stores false.
    // With an override the card keeps its value, and nothing is stored.
    void theLegendFlag_data()
    {
        QTest::addColumn<std::optional<bool>>("override");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<std::optional<bool>>("stored");
        QTest::newRow("the panel's own") << std::optional<bool>() << false << std::optional(false);
        QTest::newRow("the card's, shown") << std::optional(true) << true << std::optional<bool>();
        QTest::newRow("the card's, hidden") << std::optional(false) << false << std::optional<bool>();
    }
    void theLegendFlag()
    {
        QFETCH(std::optional<bool>, override);
        signIn();
        ScannerSignalsController &c = start(host(0, override));
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1), 60000);
        int toggled = 0;
        // The same inputs again, now with a callback that counts. The reload counter stays at 0,
        // so the new inputs ask for no load.
        PanelHostInputs inputs = host(0, override);
        if (override)
            inputs.onToggleLegend = [&toggled] { ++toggled; };
        c.setHostInputs(inputs);
        c.onScannerSignalsLegendToggled();
        // An owned legend passes the toggle on to the card exactly once, and the panel's own flag
        // never calls it.
        QCOMPARE(toggled, override ? 1 : 0);
        QTEST(c.legendVisible(), "visible");
        // Every save leaves the card's flag alone.
        c.onScannerSignalsSortChosen(u"MIXED"_s);
        QTEST(m_stores->preferences.getBool(m_stores->key(ScannerSignalsController::legendKey())), "stored");
    }

    void closingDropsTheAnswer()
    {
        signIn();
        ScannerSignalsController &c = start(host());
        // No restore of the shared coin is under way here, so the preferences are read within
        // start() and the load has begun when it returns.
        QVERIFY(c.fields().preferencesLoaded && c.fields().loading);
        // Closes with the request in flight and the first loading report still in the frame queue.
        // Neither may have an effect afterwards.
        c.close();
        QTest::qWait(2000);
        QVERIFY(!c.fields().data);
        // The queued step is still run on purpose: it has to notice that the panel is closed and
        // report nothing.
        runFrames();
        // Closed before its first frame: the dashboard hears nothing.
        QVERIFY(m_refreshing.isEmpty());
    }
};

// The tests need an event loop for the requests and the polling waits but no GUI, and a
// QCoreApplication provides it.
QTEST_GUILESS_MAIN(ScannerSignalsStandinTest)
#include "test_scanner_signals_standin.moc"
