/*
 * Drives a MarketConfirmationState against fake stores and compares its fields with what those
 * stores recorded. init() makes new stores for each test, start() builds the state on them, and
 * loaded() also answers the first request. A request stays open in m_stores->requests until the
 * test answers or fails it, so the test decides in which order loads end. Answers are taken while
 * events run, hence the QTRY waits after them. Timer handlers are called by hand, so no test has
 * to sit through a refresh period.
 */
#include <QTest>
#include <QTimer>

#include "confirmation_state_fixture.h"
#include "panels/evidence/confirmation/confirmation_summary.h"

// Lets the enumeration travel through a test data column, which stores its values in QVariant. The
// macro has to stand at global scope, outside the namespace of the type.
Q_DECLARE_METATYPE(vantorel::MarketConfirmationView)

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::answerWithRows;
using vantorel::test::ConfirmationStores;

// The panel state with a fake backend, draw and frame: start, loads and their guard, the refresh
// timer with idle and resume, the view preference, the shared coin and the filter changes.
class ConfirmationStateTest final : public QObject
{
    Q_OBJECT

private:
    // Declared before m_state, so that even plain member destruction would take down the state
    // ahead of the stores it was built on.
    std::unique_ptr<ConfirmationStores> m_stores;
    std::unique_ptr<MarketConfirmationState> m_state;

    // The default argument is a filter with its default values, not an absent one; pass
    // std::nullopt for no filter at all. The reference stays valid until cleanup() or the next
    // start(). The first request is still open on return, so the state is loading.
    MarketConfirmationState &start(std::optional<MarketConfirmationFilter> filter = MarketConfirmationFilter{})
    {
        m_state = std::make_unique<MarketConfirmationState>(m_stores->inputs(), m_stores->host(filter));
        m_state->start();
        return *m_state;
    }
    // Started and the first answer taken.
    MarketConfirmationState &loaded(int rows = 3)
    {
        MarketConfirmationState &state = start();
        m_stores->last().answer(answerWithRows(rows));
        // The answer is stored while events run. Returning earlier would hand out a state that is
        // still loading, and later checks on rows or request counts would mix with the first load.
        QTest::qWaitFor([&] { return !state.fields().loading; });
        return state;
    }
    // Counts from init() on, so the load made by start() is already included: a test that expects
    // no further request compares with 1. The cast gives QCOMPARE two operands of the same type.
    int requestCount() const { return int(m_stores->requests.size()); }

private Q_SLOTS:
    void init() { m_stores = std::make_unique<ConfirmationStores>(); }
    void cleanup()
    {
        // The state goes first because it was built from the inputs and host of the stores.
        m_state.reset();
        m_stores.reset();
    }

    void firstLoadAsksWithTheMinimumAndZone()
    {
        MarketConfirmationState &state = start();
        QCOMPARE(requestCount(), 1);
        QCOMPARE(m_stores->last().minimum, 3);
        QCOMPARE(m_stores->last().zone, u"Asia/Kuala_Lumpur"_s);
        QVERIFY(state.fields().loading);
        // The brackets around the list matter once it has two entries: the preprocessor would
        // otherwise split the macro's arguments at the comma inside the braces.
        QCOMPARE(m_stores->refreshingReports, (QList<bool>{true}));
        m_stores->last().answer(answerWithRows(4));
        QTRY_VERIFY(!state.fields().loading);
        QCOMPARE(state.rows().size(), 4);
        QCOMPARE(m_stores->refreshingReports, (QList<bool>{true, false}));
    }

    // 67 s spread by ±20 %, drawn once per timer.
    void drawsThePeriodOnce_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("periodMs");
        // The period is 67000 × (0.8 + 0.4 × draw). A draw of 0 gives 53600 and 0.5 gives 67000.
        // With 0.99999 the product is 80399.732 and 80399 is expected, so the fraction is cut off,
        // not rounded.
        QTest::newRow("lowest") << 0.0 << 53600;
        QTest::newRow("middle") << 0.5 << 67000;
        QTest::newRow("just below the top") << 0.99999 << 80399;
    }
    void drawsThePeriodOnce()
    {
        QFETCH(double, draw);
        m_stores->draw = draw;
        MarketConfirmationState &state = start();
        QVERIFY(state.refreshTimer());
        QTEST(state.refreshTimer()->interval(), "periodMs");
        QVERIFY(state.refreshTimer()->interval() >= 53600 && state.refreshTimer()->interval() <= 80400);
        QVERIFY(!state.refreshTimer()->isSingleShot());
        // Starting and reading the interval several times takes one draw; a second would mean that
        // the period is worked out anew while the timer runs.
        QCOMPARE(m_stores->draws, 1);
    }

    // Idle removes the timer altogether. Activity does not load at once but sets a single-shot
    // timer of 300 ms; its timeout makes the request and puts the repeating timer back.
    void idleStopsTheTimerAndActivityReloadsSilently()
    {
        MarketConfirmationState &state = loaded();
        m_stores->goIdle();
        QVERIFY(!state.refreshTimer());
        m_stores->activity.setActive(true);
        QVERIFY(state.refreshTimer());
        QVERIFY(state.refreshTimer()->isSingleShot());
        QCOMPARE(state.refreshTimer()->interval(), 300);
        QCOMPARE(requestCount(), 1);
        // Changed after the first period was drawn, so the interval of 53600 below can only come
        // from a new draw at the resume.
        m_stores->draw = 0.0;
        state.onResumeTimeout();
        QCOMPARE(requestCount(), 2);
        QVERIFY(state.fields().refreshing);
        QVERIFY(!state.fields().loading);
        // One draw at the start and one at the resume; the fixed wait of 300 ms takes none.
        QCOMPARE(m_stores->draws, 2);
        QCOMPARE(state.refreshTimer()->interval(), 53600);
        // Silent: the host hears only the first load.
        QCOMPARE(m_stores->refreshingReports, (QList<bool>{true, false}));
    }

    // A resume timeout that still arrives after the panel went idle again must not load, so the
    // handler is called here although its timer is gone. The count stays at the first request.
    void idleAgainBeforeTheResumeFiresLoadsNothing()
    {
        MarketConfirmationState &state = loaded();
        m_stores->goIdle();
        m_stores->activity.setActive(true);
        m_stores->goIdle();
        QVERIFY(!state.refreshTimer());
        state.onResumeTimeout();
        QCOMPARE(requestCount(), 1);
    }

    void twoCloseLoadsStoreOnlyTheSecond_data()
    {
        QTest::addColumn<bool>("secondFirst");
        QTest::newRow("answers in order") << false;
        QTest::newRow("answers reversed") << true;
    }
    void twoCloseLoadsStoreOnlyTheSecond()
    {
        QFETCH(bool, secondFirst);
        MarketConfirmationState &state = start();
        state.loadMarketConfirmation();
        QCOMPARE(requestCount(), 2);
        // The entries are dereferenced pointers, so both requests stay reachable by name whatever
        // order they are answered in.
        test::PendingAnswer &first = *m_stores->requests[0];
        test::PendingAnswer &second = *m_stores->requests[1];
        if (secondFirst) {
            second.answer(answerWithRows(2));
            // The newer answer has to be stored before the older one arrives. Only then could the
            // 5 outdated rows replace the 2 current ones, which is the case this branch tries.
            QTRY_VERIFY(!state.fields().loading);
            first.answer(answerWithRows(5));
        } else {
            first.answer(answerWithRows(5));
            // Gives the first answer a turn of the event loop. Without it the two checks below
            // would hold simply because nothing had been delivered yet.
            QTest::qWait(0);
            // The flags stay until the second ends.
            QVERIFY(state.fields().loading);
            QVERIFY(!state.fields().response);
            second.answer(answerWithRows(2));
        }
        // Two loads report a start and an end each, which makes four. Waiting for the fourth means
        // that the discarded answer has also been dealt with before the rows are compared.
        QTRY_COMPARE(m_stores->refreshingReports.size(), 4);
        QCOMPARE(state.rows().size(), 2);
        QVERIFY(!state.fields().loading);
    }

    void timerLoadsAreSilent_data()
    {
        QTest::addColumn<bool>("withData");
        QTest::newRow("rows shown: refreshing") << true;
        QTest::newRow("no data yet: the spinner") << false;
    }
    void timerLoadsAreSilent()
    {
        QFETCH(bool, withData);
        MarketConfirmationState &state = start();
        if (withData)
            m_stores->last().answer(answerWithRows(3));
        else
            m_stores->last().fail(u"request_timeout"_s);
        QTRY_VERIFY(!state.fields().loading);
        // A copy taken before the tick. The list must be the same after the timer's load has
        // ended, which shows that the host was told neither its start nor its end.
        const QList<bool> reports = m_stores->refreshingReports;
        state.onRefreshTimerTick();
        // What the tick shows depends on the data at hand: after 3 rows the refreshing flag is set
        // and the rows stay visible, after a failed first load the loading flag is set instead.
        QCOMPARE(state.fields().refreshing, withData);
        QCOMPARE(state.fields().loading, !withData);
        QCOMPARE(state.rows().size(), withData ? 3 : 0);
        m_stores->last().answer(answerWithRows(1));
        QTRY_VERIFY(!state.fields().loading && !state.fields().refreshing);
        QCOMPARE(m_stores->refreshingReports, reports);
    }

    void aFailureKeepsTheRows()
    {
        MarketConfirmationState &state = loaded(3);
        state.loadMarketConfirmation();
        m_stores->last().fail(u"request_timeout"_s);
        QTRY_VERIFY(!state.fields().loading);
        QCOMPARE(state.rows().size(), 3);
        QCOMPARE(state.fields().loadError, std::optional(u"request_timeout"_s));
        // The error is cleared when the next load begins, not when it succeeds: this request has
        // not been answered when the check runs.
        state.loadMarketConfirmation();
        QVERIFY(!state.fields().loadError);
    }

    // Only the minimum is sent: it reloads, the other filters act on the device.
    void onlyANewMinimumReloads()
    {
        MarketConfirmationState &state = loaded();
        state.toggleDirectionFilter(u"BULLISH"_s);
        state.toggleStatusFilter(u"WATCH"_s);
        state.setSortOrder(MarketConfirmationSort::strongest);
        state.selectConfirmationSymbol(u"BTCUSDT"_s);
        // 3 is already the minimum, so setting it again sends nothing. The 0 below differs,
        // reloads, and is sent as a real 0 instead of being taken for unset.
        state.setMinConfirmations(3);
        QCOMPARE(requestCount(), 1);
        state.setMinConfirmations(0);
        QCOMPARE(requestCount(), 2);
        QCOMPARE(m_stores->last().minimum, 0);
    }

    // Choosing a direction puts the status back to ALL, and choosing the active direction a second
    // time switches it off. CONFIRMED, then BULLISH, then BULLISH again therefore ends with both
    // filters on ALL.
    void chipsExcludeEachOther()
    {
        MarketConfirmationState &state = loaded();
        state.toggleStatusFilter(u"CONFIRMED"_s);
        state.toggleDirectionFilter(u"BULLISH"_s);
        QCOMPARE(state.fields().directionFilter, u"BULLISH"_s);
        QCOMPARE(state.fields().statusFilter, u"ALL"_s);
        state.toggleDirectionFilter(u"BULLISH"_s);
        QCOMPARE(state.fields().directionFilter, u"ALL"_s);
    }

    void takesTheSavedViewOnlyWithoutAFilterView_data()
    {
        QTest::addColumn<bool>("filterHasView");
        QTest::addColumn<MarketConfirmationView>("expected");
        QTest::newRow("dashboard default: the saved view") << false << MarketConfirmationView::candidates;
        QTest::newRow("a filter with a view keeps it") << true << MarketConfirmationView::summary;
    }
    void takesTheSavedViewOnlyWithoutAFilterView()
    {
        QFETCH(bool, filterHasView);
        m_stores->preferences.setString(u"dashboard_market_confirmation_view_user@vantorel.local"_s, u"candidates"_s);
        m_stores->preferences.setBool(u"dashboard_market_confirmation_show_legend_user@vantorel.local"_s, false);
        MarketConfirmationFilter filter;
        if (filterHasView)
            filter.view = MarketConfirmationView::summary;
        MarketConfirmationState &state = start(filter);
        // Waiting on the legend flag, saved as false above, gives the stored preferences time to
        // be read. Comparing the view straight away could pass for the filter's view before the
        // saved one had a chance to replace it.
        QTRY_VERIFY(!state.fields().showLegend);
        QTEST(state.fields().view, "expected");
        // Switching saves under the user's key.
        state.setView(MarketConfirmationView::summary);
        QCOMPARE(m_stores->preferences.getString(u"dashboard_market_confirmation_view_user@vantorel.local"_s),
                 std::optional(u"summary"_s));
    }

    void followsTheSharedSymbolWithoutARequest()
    {
        MarketConfirmationState &state = loaded();
        // The panel offered its own symbol to an empty selection.
        QCOMPARE(m_stores->selection.symbol(), std::optional(u"ALL"_s));
        // The shared symbol arrives without a slash and is shown as ETH/USDT. The coin filters
        // rows already loaded, so no request follows.
        m_stores->selection.selectSharedSymbol(u"ETHUSDT"_s);
        QCOMPARE(state.fields().selectedSymbol, u"ETH/USDT"_s);
        QCOMPARE(requestCount(), 1);
    }

    void selectingASymbolSharesAndPicksIt()
    {
        MarketConfirmationState &state = loaded();
        state.selectConfirmationSymbol(u"btcusdt"_s);
        QCOMPARE(state.fields().selectedSymbol, u"BTC/USDT"_s);
        QCOMPARE(m_stores->selection.symbol(), std::optional(u"BTC/USDT"_s));
        QCOMPARE(m_stores->picked, QStringList{u"BTC/USDT"_s});
        // BTC and BTC/USDT name the same coin once normalised, so the selection does not change
        // and the host is not told a second time.
        state.selectConfirmationSymbol(u"BTC"_s);
        QCOMPARE(m_stores->picked.size(), 1);
    }

    void aSummaryRowOpensItsCandidates()
    {
        MarketConfirmationState &state = loaded();
        state.toggleStatusFilter(u"WATCH"_s);
        // Opening a row changes view, direction and coin together. Setting the direction also
        // clears the WATCH status chosen before, and the new view is saved as if the user had
        // switched to it.
        state.openSummaryCandidates({.symbol = u"C1/USDT"_s}, u"BEARISH"_s);
        QCOMPARE(state.fields().view, MarketConfirmationView::candidates);
        QCOMPARE(state.fields().directionFilter, u"BEARISH"_s);
        QCOMPARE(state.fields().statusFilter, u"ALL"_s);
        QCOMPARE(state.fields().selectedSymbol, u"C1/USDT"_s);
        QCOMPARE(m_stores->preferences.getString(u"dashboard_market_confirmation_view_user@vantorel.local"_s),
                 std::optional(u"candidates"_s));
        QCOMPARE(requestCount(), 1);
    }

    void appliesTheSheet_data()
    {
        QTest::addColumn<int>("startMinimum");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<int>("requests"); // after the first
        // Clearing sets the minimum to 3. From 3 that changes nothing and no request follows; from
        // 5 it is a new minimum and costs one reload.
        QTest::newRow("clear from 3: no reload") << 3 << true << 0;
        QTest::newRow("clear from 5: reload") << 5 << true << 1;
        QTest::newRow("only the sort") << 3 << false << 0;
    }
    void appliesTheSheet()
    {
        QFETCH(int, startMinimum);
        QFETCH(bool, clear);
        MarketConfirmationState &state = start(MarketConfirmationFilter{.status = u"WATCH"_s,
                                                                        .minimumConfirmations = startMinimum});
        m_stores->last().answer(answerWithRows(3));
        QTRY_VERIFY(!state.fields().loading);
        // The sheet carries no direction, so BULLISH must outlive both a clear and a change of
        // sort. Choosing it here also drops the WATCH status that the state started with.
        state.toggleDirectionFilter(u"BULLISH"_s);
        PendingConfirmationFilter pending = state.pendingFilter();
        if (clear)
            pending = {.status = u"ALL"_s, .symbol = u"ALL"_s, .symbolTouched = true, .minConfirmations = 3,
                       .sort = MarketConfirmationSort::symbol};
        else
            pending.sort = MarketConfirmationSort::newest;
        state.applyPendingFilter(pending);
        QTEST(requestCount() - 1, "requests");
        QCOMPARE(state.fields().directionFilter, u"BULLISH"_s);
        QCOMPARE(state.fields().minConfirmations, 3);
    }

    void theSheetKeepsACoinChosenElsewhere()
    {
        MarketConfirmationState &state = loaded();
        const PendingConfirmationFilter pending = state.pendingFilter();
        // The coin changes after the sheet took its copy of the filter. As the sheet never touched
        // its own symbol, applying it must leave SOL/USDT in place and report no pick to the host.
        m_stores->selection.selectSharedSymbol(u"SOL/USDT"_s);
        state.applyPendingFilter(pending);
        QCOMPARE(state.fields().selectedSymbol, u"SOL/USDT"_s);
        QVERIFY(m_stores->picked.isEmpty());
    }

    void namesItsEnumerations()
    {
        QCOMPARE(textForm(MarketConfirmationSort::strongest), u"MarketConfirmationSort.strongest"_s);
        QCOMPARE(textForm(MarketConfirmationSort::newest), u"MarketConfirmationSort.newest"_s);
        QCOMPARE(textForm(MarketConfirmationSort::symbol), u"MarketConfirmationSort.symbol"_s);
        QCOMPARE(textForm(MarketConfirmationView::summary), u"MarketConfirmationView.summary"_s);
        QCOMPARE(textForm(MarketConfirmationView::candidates), u"MarketConfirmationView.candidates"_s);
    }

    void closingDropsWhatIsOnItsWay()
    {
        MarketConfirmationState &state = start();
        // Closes with the first request still open. The late answer must not fill the rows, yet
        // the host still gets the false that ends its refreshing display.
        state.close();
        QVERIFY(!state.refreshTimer());
        m_stores->last().answer(answerWithRows(3));
        QTRY_COMPARE(m_stores->refreshingReports, (QList<bool>{true, false}));
        QVERIFY(state.rows().isEmpty());
    }
};

// Runs on a QCoreApplication without a display, which still provides the event loop that the
// timers and waits need. The moc include below is required because the Q_OBJECT class is defined
// in a source file.
QTEST_GUILESS_MAIN(ConfirmationStateTest)
#include "test_confirmation_state.moc"
