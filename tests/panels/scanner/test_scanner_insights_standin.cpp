/*
 * Runs the scanner insights state against a local server process and checks what it requests,
 * stores and shows. A case usually sets the server's answer or faults first, then starts the
 * panel, waits until loading has ended with an expected number of requests, and inspects the
 * fields. The request list kept by the server is the main evidence, both for what was asked and
 * for what was not. Stores, coin selection and state are rebuilt for each case and the server's
 * controls are reset, while the process itself and the API base URL are shared by the whole class.
 */
#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "chart/base/view_transform_controller.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "fake_clock.h"
#include "foundation/clock.h"
#include "foundation/net/api_base_url.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "log_capture.h"
#include "panels/scanner/insights/scanner_insights_state.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Used both to sign in and to build the preference keys; with two different users the checks would
// look at keys the panel does not use.
const QString kUser = u"demo@vantorel.local"_s;
const QString kPath = u"/dashboard/scanner-signal-analysis"_s;
// An upper limit in milliseconds. The waiting macros return as soon as their condition holds, so a
// large value costs time only on failure.
constexpr int kWait = 30000;

// Gives "name=value" texts in the order the request listed them, which lets a case check the order
// of the query items as well as their values.
QStringList itemsOf(const QJsonObject &request)
{
    QStringList items;
    for (const QJsonValue &item : request.value(u"items"_s).toArray())
        items.append(item[u"name"_s].toString() + u'=' + item[u"value"_s].toString());
    return items;
}

// Member order matters: preferences needs the folder's path and session needs both stores, so they
// are built in this order and destroyed in reverse, with the folder going last.
struct Stores
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};

    // Preferences are kept per user, so a case must go through this key to see what the panel
    // reads and writes.
    QString key(const QString &key) const { return scopedPreferenceKey(key, kUser); }
};

// Rows of one timeframe at the given whole minutes from a fixed start.
QJsonArray rowsAt(int from, int count, const QString &timeframe = u"5m"_s)
{
    QJsonArray rows;
    for (int i = from; i < from + count; ++i) {
        // One index is 300000 ms, so five minutes: index 2 lies 600000 ms after the start. Equal
        // indexes from two calls give equal times, which is how the cases build overlapping or
        // adjoining pages.
        const qint64 ms = 1767225600000LL + qint64(i) * 300000;
        rows.append(QJsonObject{{u"timeframe"_s, timeframe},
                                {u"timestamp_ms"_s, ms},
                                {u"timestamp"_s, u"t%1"_s.arg(i, 5, 10, QChar(u'0'))},
                                {u"trend"_s, u"BULLISH"_s},
                                {u"confidence_score"_s, 50}});
    }
    return rows;
}
} // namespace

// Scanner Signal Insights' preferences, loads, coin following and older pages against the stand-in.
class ScannerInsightsStandinTest final : public QObject
{
    Q_OBJECT

private:
    // The fixed seed and market time make the server's data repeatable. One process serves the
    // whole class, so init has to clear what an earlier case set.
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    // The state is given plain pointers to the stores and the selection, so it must be destroyed
    // before them.
    std::unique_ptr<Stores> m_stores;
    std::unique_ptr<ScannerSymbolSelection> m_selection;
    std::unique_ptr<ScannerSignalInsightsState> m_state;
    // Filled by the panel's callbacks: the on and off changes of refreshing, and the coins it
    // reports as picked.
    QList<bool> m_refreshing;
    QStringList m_picked;

    // Asks the server for the scanner requests it has recorded, so a call here is itself a round
    // trip to the process.
    QList<QJsonObject> requests()
    {
        QList<QJsonObject> list;
        for (const QJsonValue &r : m_standin.control("GET", u"/control/scanner/requests"_s)[u"requests"_s].toArray())
            list.append(r.toObject());
        return list;
    }
    int requestCount() { return int(requests().size()); }
    // Puts the given members in place of the ones the server would answer with. It has to come
    // before the load it should affect. A failed compare leaves just this helper, and the calling
    // case runs on.
    void answerWith(const QJsonObject &members)
    {
        m_standin.control("POST", u"/control/scanner"_s, {{u"analysis_members"_s, members}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    // Plans a fault for the analysis path, with the caller adding the kind and count. With count 1
    // it hits the next request and is then used up.
    void fault(QJsonObject plan)
    {
        plan.insert(u"path"_s, kPath);
        plan.insert(u"server"_s, u"backend"_s);
        m_standin.control("POST", u"/control/faults"_s, plan);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    // Raising the counter in a later setInputs asks for a reload. A focus coin also turns on the
    // switch to the lanes view.
    ScannerInsightsInputs inputs(int counter = 0, std::optional<QString> focus = {})
    {
        return ScannerInsightsInputs{.reloadCounter = counter,
                                     .symbolSelection = m_selection.get(),
                                     .focusSymbol = focus,
                                     .showLanesOnFocus = focus.has_value(),
                                     .onRefreshingChanged = [this](bool on) { m_refreshing.append(on); }};
    }
    // Starts the panel without waiting, for cases that need to act while it is still reading its
    // preferences.
    ScannerSignalInsightsState &start(ScannerInsightsInputs given)
    {
        ScannerSignalInsightsState::Services services{
            .session = &m_stores->session,
            .preferences = &m_stores->preferences,
            .pickCoin = [this](const QString &coin) { m_picked.append(coin); }};
        m_state = std::make_unique<ScannerSignalInsightsState>(std::move(services), std::move(given));
        m_state->start();
        return *m_state;
    }
    ScannerSignalInsightsState &started(ScannerInsightsInputs given = {})
    {
        // Default inputs have no selection, so they are replaced by the usual ones; the panel is
        // then started with the shared selection of this case.
        if (!given.symbolSelection)
            given = inputs();
        start(std::move(given));
        settledAt(1);
        return *m_state;
    }
    void settledAt(int count)
    {
        // Both conditions are needed: loading may be off before a request has gone out, and a
        // request is counted before its answer has been handled. While loading is on, the server
        // is not asked for the count.
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->fields().loading && requestCount() == count, kWait);
    }
    void olderSettledAt(int count)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->fields().loadingOlder && requestCount() == count, kWait);
    }
    // Follows the analysis without a check, so it may be called only after a first answer has been
    // loaded.
    int rowCount() const { return int(m_state->fields().analysis->value(u"data"_s).toArray().size()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        // The server's address is put on the allowed list before it is set as the base URL, and
        // the result of setting it is checked.
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    // The base URL outlives the panel objects, so it is put back once the class has finished.
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        // Clears planned faults and recorded requests, so the counts in a case start from zero.
        // The fresh stores must exist before the sign-in, which writes the session into them. The
        // UTC timezone given there turns up in the requests.
        m_standin.resetControls();
        m_standin.control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        m_stores = std::make_unique<Stores>();
        m_selection = std::make_unique<ScannerSymbolSelection>();
        m_refreshing.clear();
        m_picked.clear();
        test::signInAs(m_standin, m_stores->session, kUser, {.timezone = u"UTC"_s});
    }
    void cleanup()
    {
        // The state goes first because it still points at the selection and the stores.
        m_state.reset();
        m_selection.reset();
        m_stores.reset();
    }

    // Window 0 and an empty focus mean "not set". The lanes column tells whether the Line view is
    // expected, so a stored "chart" counts as not lanes.
    void storedPreferences_data()
    {
        QTest::addColumn<qint64>("window"); // 0: none stored
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("focus"); // empty: none
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("lanes");
        QTest::newRow("6 reads 4") << qint64(6) << u"line"_s << QString() << u"window_hours=4"_s << true;
        QTest::newRow("168 reads 4") << qint64(168) << u"tiles"_s << QString() << u"window_hours=4"_s << false;
        QTest::newRow("12 is kept") << qint64(12) << u"chart"_s << QString() << u"window_hours=12"_s << false;
        // The tiles view is stored, yet the focus coin opens the lanes. With no stored window the
        // request uses 4.
        QTest::newRow("a focus coin forces lanes")
            << qint64(0) << u"tiles"_s << u" ethusdt "_s << u"window_hours=4"_s << true;
    }
    void storedPreferences()
    {
        QFETCH(qint64, window);
        QFETCH(QString, view);
        QFETCH(QString, focus);
        // Preferences are written before the start because the panel reads them while starting.
        // Zero is skipped so that the key stays absent instead of holding an invalid window.
        if (window)
            m_stores->preferences.setInt(m_stores->key(ScannerSignalInsightsState::windowKey()), window);
        m_stores->preferences.setString(m_stores->key(ScannerSignalInsightsState::viewKey()), view);
        m_stores->preferences.setBool(m_stores->key(ScannerSignalInsightsState::legendKey()), false);
        started(inputs(0, focus.isEmpty() ? std::nullopt : std::optional(focus)));
        QTEST(itemsOf(requests().first()).first(), "item");
        QTEST(m_state->fields().view == ScannerAnalysisView::Line, "lanes");
        QVERIFY(!m_state->fields().showLegend);
        // One load reports one start and one end; a second pair would mean a second load.
        QCOMPARE(m_refreshing, (QList<bool>{true, false}));
    }

    // An answer may name another window than the one requested. 12 is a permitted choice and is
    // adopted, while 2 is not and leaves the default of 4.
    void answerWindow_data()
    {
        QTest::addColumn<int>("answered");
        QTest::addColumn<int>("window");
        QTest::newRow("12 is taken") << 12 << 12;
        QTest::newRow("2 is ignored") << 2 << 4;
    }
    void answerWindow()
    {
        QFETCH(int, answered);
        answerWith({{u"window_hours"_s, answered}});
        started();
        QTEST(m_state->fields().windowHours, "window");
        // The window in use must also be the stored one, even in the ignored row, where 4 is
        // expected although nothing was stored beforehand.
        QCOMPARE(m_stores->preferences.getInt(m_stores->key(ScannerSignalInsightsState::windowKey())),
                 qint64(m_state->fields().windowHours));
    }

    void noCoinAdoptsTheAnswers()
    {
        started();
        // Without a chosen coin the request has no symbol item. The answer's coin then becomes the
        // panel's and is passed on to the shared selection.
        QCOMPARE(itemsOf(requests().first()), (QStringList{u"window_hours=4"_s, u"timezone=UTC"_s}));
        QCOMPARE(m_state->fields().symbol, u"BTCUSDT"_s);
        QCOMPARE(m_selection->detailSymbol(), std::optional(u"BTCUSDT"_s));
        QVERIFY(rowCount() > 0);
        QVERIFY(m_state->fields().hasMoreHistory);
    }

    void anotherCoinsAnswerIsBlank()
    {
        m_selection->selectScannerSymbol(u"BTCUSDT"_s);
        m_selection->adoptDetailSymbol(u"BTCUSDT"_s);
        // The panel asks for BTCUSDT and the answer claims ETHUSDT. Showing its rows would put one
        // coin's data under another's name, so the panel blanks them and offers no older pages.
        answerWith({{u"symbol"_s, u"ETHUSDT"_s}});
        started();
        QCOMPARE(itemsOf(requests().first()).at(1), u"symbol=BTCUSDT"_s);
        QCOMPARE(rowCount(), 0);
        QVERIFY(m_state->fields().analysis->value(u"latest"_s).isNull());
        QVERIFY(!m_state->fields().hasMoreHistory);
        // QCoro tasks begin to run at the call, without being awaited. The short wait below gives
        // a request that should not exist time to reach the server.
        QCoro::Task<> older = m_state->loadOlderScannerSignalInsights();
        QTest::qWait(100);
        QCOMPARE(requestCount(), 1);
    }

    void twoQuickWindowChanges()
    {
        started();
        // The first answer comes back while the second request is still out.
        // Each delay is planned once the earlier request has arrived, so they cannot swap.
        fault({{u"delay_ms"_s, 500}, {u"count"_s, 1}});
        m_state->chooseWindow(12);
        QTRY_COMPARE_WITH_TIMEOUT(requestCount(), 2, kWait);
        fault({{u"delay_ms"_s, 2500}, {u"count"_s, 1}});
        m_state->chooseWindow(24);
        m_state->chooseWindow(24); // the same window again does nothing
        QTRY_COMPARE_WITH_TIMEOUT(requestCount(), 3, kWait);
        // By now the 500 ms answer for window 12 has come in and the 2500 ms one for window 24 is
        // still out. The late answer must neither end the loading state nor bring back 12.
        QTest::qWait(900);
        QVERIFY(m_state->fields().loading);
        QCOMPARE(m_state->fields().windowHours, 24);
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->fields().loading, kWait);
        QCOMPARE(m_state->fields().analysis->value(u"window_hours"_s), QJsonValue(24));
        QCOMPARE(m_state->fields().windowHours, 24);
    }

    void reloadDuringThePreferenceReadIsDropped()
    {
        // The dashboard's restore is read after this event: the panel waits for it.
        QCoro::Task<> restore = m_selection->restoreScannerSelection(m_stores->preferences, u"scanner_selection"_s);
        // start() is used instead of started() because the check below needs the moment before the
        // preferences have been read.
        start(inputs(0));
        QVERIFY(!m_state->fields().preferencesLoaded);
        // This reload falls into the first load, which has yet to send its request, so the two
        // must end in a single request.
        m_state->setInputs(inputs(1));
        settledAt(1);
        QTest::qWait(200);
        QCOMPARE(requestCount(), 1);
        // Once the preferences are loaded, a raised counter does reload. This shows that the
        // earlier one was dropped because of its timing.
        m_state->setInputs(inputs(2));
        settledAt(2);
    }

    void followsTheSharedCoin()
    {
        ScannerSignalInsightsState &state = started();
        // The same coin: the selection only.
        state.chooseCoin(u"BTCUSDT"_s);
        QCOMPARE(m_picked, QStringList{u"BTCUSDT"_s});
        QTest::qWait(100);
        QCOMPARE(requestCount(), 1);
        // Another coin blanks at once and loads.
        state.chooseCoin(u"ETHUSDT"_s);
        // Checked before the event loop runs again, so the old coin's rows must be gone within the
        // call, not when the new answer arrives.
        QCOMPARE(rowCount(), 0);
        QCOMPARE(m_selection->symbol(), std::optional(u"ETHUSDT"_s));
        settledAt(2);
        QVERIFY(itemsOf(requests().last()).contains(u"symbol=ETHUSDT"_s));
        QCOMPARE(state.fields().analysis->value(u"symbol"_s), QJsonValue(u"ETHUSDT"_s));
        // A coin chosen by another scanner panel.
        m_selection->selectScannerSymbol(u"SOLUSDT"_s);
        // Needs no wait either: the panel takes over the shared coin while the selection is being
        // changed, and the request follows.
        QCOMPARE(state.fields().symbol, u"SOLUSDT"_s);
        QCOMPARE(rowCount(), 0);
        settledAt(3);
        QVERIFY(itemsOf(requests().last()).contains(u"symbol=SOLUSDT"_s));
    }

    // Views and legend work on the answer already loaded, so the request count stays at 1 while
    // both choices are still saved.
    void switchingViewsNeverLoads()
    {
        ScannerSignalInsightsState &state = started();
        state.chooseView(ScannerAnalysisView::Line);
        state.chooseView(ScannerAnalysisView::Tiles);
        state.toggleLegend();
        QTest::qWait(100);
        QCOMPARE(requestCount(), 1);
        QCOMPARE(m_stores->preferences.getString(m_stores->key(ScannerSignalInsightsState::viewKey())), u"tiles"_s);
        // One toggle ends at false, so the legend is shown when nothing has been stored.
        QCOMPARE(m_stores->preferences.getBool(m_stores->key(ScannerSignalInsightsState::legendKey())), false);
    }

    void olderPage()
    {
        ScannerSignalInsightsState &state = started();
        const int before = rowCount();
        const qint64 oldest = *olderPageBefore();
        QCoro::Task<> older = state.loadOlderScannerSignalInsights();
        // The flag is set before the call returns, which keeps the wait below from passing too
        // early.
        QVERIFY(state.fields().loadingOlder);
        olderSettledAt(2);
        // The oldest shown time becomes before_time_ms, and the full item list is compared, order
        // included.
        QCOMPARE(itemsOf(requests().last()),
                 (QStringList{u"window_hours=4"_s, u"symbol=BTCUSDT"_s, u"before_time_ms=%1"_s.arg(oldest),
                              u"timezone=UTC"_s}));
        // The server's page is as long as the first answer. An exact doubling shows that no row
        // was lost or merged away as a duplicate.
        QCOMPARE(rowCount(), 2 * before);
        QVERIFY(*olderPageBefore() < oldest);
    }

    void throttle_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("after an answer") << false;
        QTest::newRow("after a failure") << true;
    }
    void throttle()
    {
        QFETCH(bool, fails);
        // Created before the panel starts, so the pause between pages is measured by steps the
        // case takes itself and not by real time.
        test::FakeClock clock;
        ScannerSignalInsightsState &state = started();
        test::LogCapture log;
        if (fails)
            fault({{u"status"_s, 500}, {u"count"_s, 1}});
        // A request the fault answered is not in the stand-in's list.
        const int counted = fails ? 1 : 2;
        // The first page starts the pause, whether it succeeds or fails; the two rows check the
        // same limits for both.
        QCoro::Task<> first = state.loadOlderScannerSignalInsights();
        olderSettledAt(counted);
        QCOMPARE(log.lines.filter(u"Error loading older Scanner Signal Insights: "_s).size(), fails ? 1 : 0);
        // The pause is one second: at 999 ms a further page is refused, and one more millisecond
        // allows it.
        clock.advanceMs(999);
        QCoro::Task<> second = state.loadOlderScannerSignalInsights();
        QVERIFY(!state.fields().loadingOlder);
        QTest::qWait(100);
        QCOMPARE(requestCount(), counted);
        clock.advanceMs(1);
        QCoro::Task<> third = state.loadOlderScannerSignalInsights();
        olderSettledAt(counted + 1);
    }

    void noNumericTimeNeverPages()
    {
        QJsonArray rows;
        for (const QJsonValue &r : rowsAt(0, 3)) {
            QJsonObject row = r.toObject();
            // Turns the time into text. Such rows can still be shown but give no before time, so
            // paging stops without a request.
            row.insert(u"timestamp_ms"_s, QString::number(row.value(u"timestamp_ms"_s).toInteger()));
            rows.append(row);
        }
        answerWith({{u"data"_s, rows}});
        ScannerSignalInsightsState &state = started();
        QCoro::Task<> older = state.loadOlderScannerSignalInsights();
        QTest::qWait(100);
        QCOMPARE(requestCount(), 1);
    }

    void fractionalTimeIsTruncated()
    {
        QJsonArray rows = rowsAt(0, 2);
        QJsonObject first = rows[0].toObject();
        // The fraction is on the oldest row, the one that sets the before time; the row after it
        // is five minutes later.
        first.insert(u"timestamp_ms"_s, 1767225600000.75);
        rows[0] = first;
        // The member "older" holds what the server answers for an older page, apart from the first
        // answer. Here it is an empty page.
        answerWith({{u"data"_s, rows}, {u"older"_s, QJsonObject{{u"data"_s, QJsonArray()}}}});
        ScannerSignalInsightsState &state = started();
        QCoro::Task<> older = state.loadOlderScannerSignalInsights();
        olderSettledAt(2);
        QVERIFY(itemsOf(requests().last()).contains(u"before_time_ms=1767225600000"_s));
        // An empty page ends the history.
        QVERIFY(!state.fields().hasMoreHistory);
        QCOMPARE(rowCount(), 2);
    }

    void duplicateRowKeepsTheShownVersion()
    {
        // The page holds indexes 0 and 1 plus a changed copy of 2, while 2 and 3 are shown.
        // Merging gives 0 to 3, so position 2 is the shared row and must still be bullish.
        QJsonArray older = rowsAt(0, 2);
        QJsonObject repeat = rowsAt(2, 1)[0].toObject();
        repeat.insert(u"trend"_s, u"BEARISH"_s);
        older.append(repeat);
        answerWith({{u"data"_s, rowsAt(2, 2)}, {u"older"_s, QJsonObject{{u"data"_s, older}}}});
        ScannerSignalInsightsState &state = started();
        QCoro::Task<> page = state.loadOlderScannerSignalInsights();
        olderSettledAt(2);
        const QJsonArray data = state.fields().analysis->value(u"data"_s).toArray();
        QCOMPARE(data.size(), 4);
        QCOMPARE(data[2].toObject().value(u"trend"_s), QJsonValue(u"BULLISH"_s));
    }

    // The zoom must double to keep the visible span: 100 rows span 99 steps and 199 rows span 198.
    // So 2 becomes 4 and 6 becomes 12. The largest zoom is at least 8 and rises to the base when
    // that is higher, as with 12.
    void pageRescalesTheLanes_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("largest");
        QTest::newRow("zoom 2") << 2.0 << 4.0 << 8.0;
        QTest::newRow("zoom 6") << 6.0 << 12.0 << 12.0;
    }
    void pageRescalesTheLanes()
    {
        QFETCH(double, zoom);
        QFETCH(double, base);
        // Indexes 99 to 198 are shown and 0 to 98 are the page, so the two adjoin without overlap.
        answerWith({{u"data"_s, rowsAt(99, 100)}, {u"older"_s, QJsonObject{{u"data"_s, rowsAt(0, 99)}}}});
        ScannerSignalInsightsState &state = started();
        ViewTransformController &lane = state.chartTransform(u"5m"_s);
        lane.setValue(ViewTransform::uniform(zoom, -300));
        ViewTransformController &untouched = state.chartTransform(u"1h"_s);
        QCoro::Task<> page = state.loadOlderScannerSignalInsights();
        olderSettledAt(2);
        QCOMPARE(rowCount(), 199);
        QCOMPARE(state.fields().baseScales.value(u"5m"_s), base);
        QTEST(state.maxScaleOf(u"5m"_s), "largest");
        QCOMPARE(lane.value().zoom(), base);
        QCOMPARE(lane.value().tx(), 0.0); // the oldest end in view
        // The move to the oldest end comes from the panel. Were the lane still armed, arriving
        // there would count as the user scrolling back and load yet another page.
        QVERIFY(!state.fields().awayFromStart.value(u"5m"_s).armed());
        // The panel's own move asks for nothing.
        QTest::qWait(100);
        QCOMPARE(requestCount(), 2);
        // A lane at zoom 1 keeps its span too.
        QCOMPARE(untouched.value().zoom(), 2.0);
    }

    void freshLoadKeepsRelativeZooms()
    {
        ScannerSignalInsightsState &state = started();
        // The function reports the lane's width. The panel needs it to put a zoomed lane at its
        // newest end, and the 1h lane has no width to give.
        state.setChartKey(u"5m"_s, [] { return std::optional(300.0); });
        state.setChartKey(u"1h"_s, [] { return std::optional<double>(); }); // not laid out
        ViewTransformController &wide = state.chartTransform(u"5m"_s);
        ViewTransformController &narrow = state.chartTransform(u"1h"_s);
        ViewTransformController &plain = state.chartTransform(u"1d"_s);
        wide.setValue(ViewTransform::uniform(3, 0));
        narrow.setValue(ViewTransform::uniform(2, -50));
        state.setInputs(inputs(1));
        settledAt(2);
        // Zoom 3 is kept and the lane moves to its newest end: -(3 - 1) * 300 = -600. This happens
        // some time after the load has settled, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(wide.value(), ViewTransform::uniform(3, -600), kWait);
        // Without a width the newest end cannot be worked out, so the lane falls back to no zoom.
        QCOMPARE(narrow.value(), ViewTransform::identity());
        QCOMPARE(plain.value(), ViewTransform::identity());
        QCOMPARE(state.fields().currentScales.value(u"5m"_s), 3.0);
        QTest::qWait(100);
        QCOMPARE(requestCount(), 2);
    }

    void laneBackAtItsOldestEndPagesOnce()
    {
        ScannerSignalInsightsState &state = started();
        ViewTransformController &lane = state.chartTransform(u"5m"_s);
        lane.setValue(ViewTransform::uniform(2, 0)); // zoom alone
        QTest::qWait(100);
        QCOMPARE(requestCount(), 1);
        // Moving away from the oldest end arms the lane, and coming back near 0 pages once. That
        // uses up the arming, so a further move to 0 without leaving first does nothing.
        lane.setValue(ViewTransform::uniform(2, -120));
        lane.setValue(ViewTransform::uniform(2, -0.5));
        olderSettledAt(2);
        lane.setValue(ViewTransform::uniform(2, 0));
        QTest::qWait(100);
        QCOMPARE(requestCount(), 2);
    }

    void dragAtTheOldestEndPagesOncePerDrag()
    {
        test::FakeClock clock;
        ScannerSignalInsightsState &state = started();
        state.beginOlderDrag(0, u"5m"_s, PointerKind::Mouse, kPrimaryButton);
        // The movement adds up within a drag: 5 is too little, and the 3 that follows makes 8,
        // which triggers the page.
        state.moveOlderDrag(0, PointerKind::Mouse, kPrimaryButton, 5, 0);
        QTest::qWait(50);
        QCOMPARE(requestCount(), 1);
        state.moveOlderDrag(0, PointerKind::Mouse, kPrimaryButton, 3, 0);
        QVERIFY(state.fields().olderDragTriggered);
        olderSettledAt(2);
        // Five seconds are well past the pause between pages, so what blocks the next move is that
        // this drag has already triggered.
        clock.advanceSeconds(5);
        state.moveOlderDrag(0, PointerKind::Mouse, kPrimaryButton, 30, 0);
        QTest::qWait(100);
        QCOMPARE(requestCount(), 2);
        // A move without the button ends the drag.
        state.moveOlderDrag(0, PointerKind::Mouse, 0, 3, 0);
        QVERIFY(!state.fields().olderDragPointer);
        // A tile drag within 40 px of the start.
        state.beginOlderDrag(1, ScannerSignalInsightsState::tilesTarget(), PointerKind::Touch, 0);
        // Touch reports no buttons and still counts as a drag, unlike the mouse move above. The
        // last argument is the distance from the start, 39, just inside the limit.
        state.moveOlderDrag(1, PointerKind::Touch, 0, 9, 39);
        olderSettledAt(3);
    }

    void tileScrollsOfThePanelItselfNeverPage()
    {
        ScannerSignalInsightsState &state = started();
        RotationMapScroll &scroller = state.tilesScroller();
        // A grid only 20 px wider than its view: the jump to its newest end lands within 40 px.
        scroller.attach([&](double offset) {
            // Plays the part of the grid: a jump asked for by the panel is reported back as a
            // scroll, just as a real view would do.
            scroller.report(offset, 20);
            state.onTilesScrolled();
        });
        scroller.report(0, 20);
        // Leaving the tiles and returning makes the panel jump to the newest end, offset 20 here.
        // That is near enough to the start to page, so the panel must tell its own jump from a
        // user's scroll.
        state.chooseView(ScannerAnalysisView::Line);
        state.chooseView(ScannerAnalysisView::Tiles);
        QTRY_COMPARE(scroller.offset(), 20.0);
        QTest::qWait(100);
        QCOMPARE(requestCount(), 1);
        // The user's own scroll there pages.
        scroller.report(15, 20);
        state.onTilesScrolled();
        olderSettledAt(2);
        // The scroller belongs to the state, which lives until cleanup, while the attached
        // function refers to locals of this slot. It must be detached before they go.
        scroller.detach();
    }

private:
    // Works out the expected before time from the shown rows, independently of the panel's own
    // rule. It needs whole-number times and at least one row; with none it returns the largest
    // qint64, not an empty value.
    std::optional<qint64> olderPageBefore() const
    {
        qint64 smallest = std::numeric_limits<qint64>::max();
        for (const QJsonValue &row : m_state->fields().analysis->value(u"data"_s).toArray())
            smallest = std::min(smallest, row.toObject().value(u"timestamp_ms"_s).toInteger());
        return smallest;
    }
};

// The state is tested without widgets, so a core application is enough: it supplies the event loop
// that requests and timers need.
QTEST_GUILESS_MAIN(ScannerInsightsStandinTest)
#include "test_scanner_insights_standin.moc"
