/*
 * Drives a MarketForecastState against a fake backend that records each request and answers when a
 * test calls reply or fail on it. Most tests run in the same order: sign in, build the state from
 * the fixture's inputs, init the panel, reply, settle, then check the state and the number of
 * requests sent. The request count shows whether a step loaded anything, and each recorded fetch
 * shows with which view, page, filters and token. The paging and status tests go one step further
 * and turn the state into a ForecastPage with forecastPageOf.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "forecast_fakes.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/forecast_page.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Numbers are padded to two digits, so coins(3) gives C00USDT, C01USDT and C02USDT. The symbol
// C01USDT that the filter tests use is therefore present from coins(2) upwards.
QStringList coins(int count)
{
    QStringList symbols;
    for (int i = 0; i < count; ++i)
        symbols.append(u"C%1USDT"_s.arg(i, 2, 10, QChar(u'0')));
    return symbols;
}

// One published 60-minute row per coin.
QJsonObject answerFor(const QStringList &symbols, std::optional<QJsonObject> pagination = std::nullopt)
{
    QJsonArray rows;
    for (const QString &symbol : symbols)
        rows.append(QJsonObject{{u"symbol"_s, symbol}, {u"horizon_minutes"_s, 60}, {u"status"_s, u"STALE_DATA"_s}});
    // The list offers 30, 60 and 240, so a stored horizon of 240 stays valid with this answer.
    // Tests that need another status or list call insert on the result, which replaces the value
    // under the same key.
    QJsonObject answer{{u"status"_s, u"SHADOW"_s}, {u"data"_s, rows}, {u"horizons"_s, QJsonArray{30, 60, 240}}};
    // Without the argument the key is absent altogether, and the state then treats the rows as the
    // complete set. With it the answer counts as one page cut by the server.
    if (pagination)
        answer.insert(u"pagination"_s, *pagination);
    return answer;
}

// Runs the events that are pending now, so that work queued by a reply or a failure is done before
// the checks. Call it after each reply whose effect is to be tested.
void settle()
{
    QCoreApplication::processEvents();
}
} // namespace

// The panel state with a fake backend: which loads it sends, which answers it applies, what a
// session change resets, and the paging of the rows it holds.
class ForecastStateTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tickDuringALoadDoesNothing()
    {
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, false);
        MarketForecastState state(f.inputs());
        state.initForecastPanel(kDefaultForecastViewState);
        // No settle comes before this check, so init has to send its request directly and not from
        // a queued event.
        QCOMPARE(f.api.requests.size(), 1);
        QVERIFY(state.loading());
        QVERIFY(state.refreshTimer().isActive());
        state.onForecastRefreshTick();
        QCOMPARE(f.api.requests.size(), 1);
        f.api.last().reply(answerFor(coins(2)));
        settle();
        QVERIFY(!state.loading());
        // Idle or off screen, the tick stays quiet; active and visible, it loads.
        f.activity.setActive(false);
        // The idle timer is fired by hand, so the test reaches the idle state without waiting.
        f.activity.onIdleTimer();
        state.onForecastRefreshTick();
        QCOMPARE(f.api.requests.size(), 1);
        f.activity.setActive(true);
        // No call into the state goes with this assignment. The count stays at 1 only if the tick
        // looks up the visibility at the moment it runs.
        f.visible = false;
        state.onForecastRefreshTick();
        QCOMPARE(f.api.requests.size(), 1);
        f.visible = true;
        state.onForecastRefreshTick();
        QCOMPARE(f.api.requests.size(), 2);
    }

    // A stored tab of 2 is put back to 0 before the request is built: the page asked for is 4, the
    // entry of tab 0, and not 6.
    void summaryUsersAskForTheSummary()
    {
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, false);
        MarketForecastState state(f.inputs());
        ForecastViewState initial;
        initial.tab = 2;
        initial.pages = {4, 5, 6};
        initial.direction = u"UP"_s;
        state.initForecastPanel(initial);
        const ForecastFetch &fetch = f.api.last().fetch;
        QCOMPARE(fetch.view, std::nullopt);
        QCOMPARE(fetch.page, 4);
        // The whole query is compared, so a filter that is not set must be left out and not sent
        // as an empty value.
        QCOMPARE(fetch.query, (ApiQuery{{u"direction"_s, u"UP"_s}}));
        QCOMPARE(state.view().tab, 0);
    }

    void staffAskForTheTabsView_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("view");
        QTest::newRow("forecast") << 0 << u"forecast"_s;
        QTest::newRow("trade risk") << 1 << u"trade-risk"_s;
        QTest::newRow("validation") << 2 << u"validation"_s;
    }
    void staffAskForTheTabsView()
    {
        QFETCH(int, tab);
        QFETCH(QString, view);
        test::ForecastStateFixture f;
        // Only the third argument is true here, and that is enough to be asked for as staff, with
        // a view name in the fetch.
        f.signIn(u"t1"_s, false, true);
        MarketForecastState state(f.inputs());
        ForecastViewState initial;
        initial.tab = tab;
        // The three pages differ, so the check on 4 + tab proves that the page of the chosen tab
        // is sent: tab 1 must ask for page 5.
        initial.pages = {4, 5, 6};
        initial.pageSize = 25;
        state.initForecastPanel(initial);
        QCOMPARE(f.api.last().fetch.view, std::optional<QString>(view));
        QCOMPARE(f.api.last().fetch.page, 4 + tab);
        QCOMPARE(f.api.last().fetch.pageSize, 25);
        QCOMPARE(f.api.last().fetch.token, u"t1"_s);
    }

    // Both ways to load, init and the tick, have to check for the token. Loading must stay false
    // as well, since no answer would ever come to end it.
    void withoutATokenNothingLoads()
    {
        test::ForecastStateFixture f;
        MarketForecastState state(f.inputs());
        state.initForecastPanel(kDefaultForecastViewState);
        state.onForecastRefreshTick();
        QVERIFY(f.api.requests.isEmpty());
        QVERIFY(!state.loading());
    }

    void aFilterChangeDuringALoadSupersedesIt()
    {
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, true);
        MarketForecastState state(f.inputs());
        state.initForecastPanel(kDefaultForecastViewState);
        // The spy is attached after init, so it counts only the scroll caused by the filter
        // change.
        QSignalSpy toTop(&state, &MarketForecastState::scrollToTop);
        state.applyForecastFilterChange([](ForecastViewState &view) { view.symbol = u"C01USDT"_s; });
        QCOMPARE(f.api.requests.size(), 2);
        QCOMPARE(toTop.size(), 1);
        QCOMPARE(f.api.requests[1]->fetch.query, (ApiQuery{{u"symbol"_s, u"C01USDT"_s}}));
        // The older answer comes first: dropped, and it does not end the loading.
        f.api.requests[0]->reply(answerFor(coins(3)));
        settle();
        QVERIFY(state.loading());
        // The three rows of the first answer belong to the unfiltered query, so they must not show
        // up under the new symbol filter.
        QVERIFY(!state.response());
        f.api.requests[1]->reply(answerFor({u"C01USDT"_s}));
        settle();
        QVERIFY(!state.loading());
        QCOMPARE(state.response()->value(u"data"_s).toArray().size(), 1);
    }

    void aChangeOnHeldRowsRefiltersWithoutARequest()
    {
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, true);
        MarketForecastState state(f.inputs());
        state.initForecastPanel(kDefaultForecastViewState);
        f.api.last().reply(answerFor(coins(3)));
        settle();
        state.applyForecastFilterChange([](ForecastViewState &view) { view.symbol = u"C01USDT"_s; });
        QCOMPARE(f.api.requests.size(), 1);
        // The answer had no pagination, so the three held rows are the full set and the filter can
        // be applied to them locally, leaving one symbol.
        QCOMPARE(forecastPageOf(state, AppLocalizations::english()).pageSymbols, QStringList{u"C01USDT"_s});
        // A server-paged answer is asked for again.
        state.onForecastRefreshTick();
        QCOMPARE(f.api.requests.size(), 2);
        f.api.last().reply(answerFor(coins(3), QJsonObject{{u"page"_s, 1}, {u"total_symbols"_s, 3}}));
        settle();
        state.applyForecastFilterChange([](ForecastViewState &view) { view.direction = u"UP"_s; });
        QCOMPARE(f.api.requests.size(), 3);
        // The held rows were cut for the old filters, so they are dropped as soon as the new
        // request goes out and not kept until its answer.
        QVERIFY(!state.response());
    }

    // The answer no longer lists the stored horizon 240, so the state clears that filter. Page 3
    // was counted with the filter on and means nothing without it, so a second request follows by
    // itself, for page 1 and with an empty query.
    void aClearedHorizonOnAPagedAnswerReloadsFromPageOne()
    {
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, true);
        MarketForecastState state(f.inputs());
        ForecastViewState initial;
        initial.horizon = u"240"_s;
        initial.pages = {3, 2, 2};
        state.initForecastPanel(initial);
        QJsonObject answer = answerFor(coins(2), QJsonObject{{u"page"_s, 3}, {u"total_symbols"_s, 40}});
        answer.insert(u"horizons"_s, QJsonArray{30, 60});
        f.api.last().reply(answer);
        settle();
        QCOMPARE(f.api.requests.size(), 2);
        QCOMPARE(f.api.last().fetch.page, 1);
        QCOMPARE(f.api.last().fetch.query, ApiQuery());
        // The pages of all three tabs go back to 1, from 3, 2 and 2, not just that of the tab on
        // show.
        QCOMPARE(state.view().pages, (std::array<int, 3>{1, 1, 1}));
    }

    void aFailedLoadHidesTheRows()
    {
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, true);
        MarketForecastState state(f.inputs());
        state.initForecastPanel(kDefaultForecastViewState);
        f.api.last().reply(answerFor(coins(2)));
        settle();
        state.onForecastRefreshTick();
        // last() is the newest request, so the tick has to come first; otherwise this would
        // address the load that has already been answered.
        f.api.last().fail();
        settle();
        QVERIFY(state.failed());
        QVERIFY(!state.loading());
        QVERIFY(!state.response());
        // A staff answer whose data is no list fails the same way.
        state.onForecastRefreshTick();
        f.api.last().reply(QJsonObject{{u"data"_s, u"rows"_s}});
        settle();
        QVERIFY(state.failed());
        // A failure does not stop the refresh: the next tick loads again, and a good answer clears
        // the failed flag.
        state.onForecastRefreshTick();
        f.api.last().reply(answerFor(coins(2)));
        settle();
        QVERIFY(!state.failed());
    }

    // A new token drops the tab, the pages and the filters bound to symbol, book, trade,
    // validation, readiness and quality. Horizon, direction, minimum probability and page size
    // survive, as the expected view spells out. The new load is put off until after the frame.
    void aSessionChangeResetsAndLoadsAfterTheFrame()
    {
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, true);
        MarketForecastState state(f.inputs());
        ForecastViewState initial;
        initial.tab = 1;
        initial.symbol = u"C01USDT"_s;
        initial.horizon = u"60"_s;
        initial.book = u"b:cross"_s;
        initial.direction = u"UP"_s;
        initial.minimumProbability = u".6"_s;
        initial.tradeDirection = u"LONG"_s;
        initial.tradeTimeframe = u"1h"_s;
        initial.riskAvailability = u"available"_s;
        initial.validationMetric = u"mae"_s;
        initial.readiness = {u"ready"_s, u"ready"_s, u"ready"_s};
        initial.quality = {u"NO_EDGE"_s, u"NO_EDGE"_s, u"NO_EDGE"_s};
        initial.pageSize = 25;
        initial.pages = {2, 3, 4};
        state.initForecastPanel(initial);
        QCOMPARE(f.api.requests.size(), 1);
        const int counter = state.requestCounter();

        f.signIn(u"t2"_s, false);
        // The counter moves on at once, while the first load is still open, so the later answer
        // can be told apart as belonging to the old session.
        QVERIFY(state.requestCounter() > counter);
        ForecastViewState expected;
        expected.horizon = u"60"_s;
        expected.direction = u"UP"_s;
        expected.minimumProbability = u".6"_s;
        expected.pageSize = 25;
        QCOMPARE(state.view(), expected);
        QVERIFY(!state.loading());
        QVERIFY(!state.staff());
        QCOMPARE(f.api.requests.size(), 1);
        // The first load's answer arrives late: dropped.
        f.api.requests[0]->reply(answerFor(coins(2)));
        settle();
        QVERIFY(!state.response());
        // Runs the deferred work by hand. Up to here the request count is still 1; the load sent
        // now carries the new token and, as the new user is not staff, no view.
        f.runAfterFrame();
        QCOMPARE(f.api.requests.size(), 2);
        QCOMPARE(f.api.last().fetch.token, u"t2"_s);
        QCOMPARE(f.api.last().fetch.view, std::nullopt);
    }

    void aPromotionResetsNothing()
    {
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, false, true);
        MarketForecastState state(f.inputs());
        ForecastViewState initial;
        initial.tab = 2;
        initial.symbol = u"C01USDT"_s;
        state.initForecastPanel(initial);
        const int counter = state.requestCounter();
        // The admin flag goes up before the subadmin flag comes down, so there is no moment with
        // neither set. Keep this order: the test is about a user who stays staff throughout.
        f.session.setIsAdmin(true);
        f.session.setIsSubadmin(false);
        QCOMPARE(state.requestCounter(), counter);
        QCOMPARE(state.view().tab, 2);
        QCOMPARE(state.view().symbol, u"C01USDT"_s);
        // Nothing is queued for after the frame, and the first load is still the current one, so
        // its answer will be applied.
        QVERIFY(f.afterFrame.isEmpty());
        QVERIFY(state.loading());
    }

    void disposalDropsTheAnswerInFlight()
    {
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, true);
        MarketForecastState state(f.inputs());
        state.initForecastPanel(kDefaultForecastViewState);
        // Attached before disposal, so the zero below covers the disposal itself as well as the
        // late answer.
        QSignalSpy changes(&state, &MarketForecastState::changed);
        state.disposeForecastPanel();
        QVERIFY(!state.refreshTimer().isActive());
        f.api.last().reply(answerFor(coins(2)));
        settle();
        QCOMPARE(changes.size(), 0);
        QVERIFY(!state.response());
        // The user is still signed in, so it is the disposal alone that keeps this tick from
        // loading.
        state.onForecastRefreshTick();
        QCOMPARE(f.api.requests.size(), 1);
    }

    void aNewReloadCounterLoads()
    {
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, true);
        MarketForecastState state(f.inputs());
        // The 4 is the starting value of the reload counter. Passing 4 again changes nothing; 5
        // differs from it and loads.
        state.initForecastPanel(kDefaultForecastViewState, 4);
        f.api.last().reply(answerFor(coins(2)));
        settle();
        state.onForecastInputsChanged(4);
        QCOMPARE(f.api.requests.size(), 1);
        state.onForecastInputsChanged(5);
        QCOMPARE(f.api.requests.size(), 2);
        // While that load runs a further counter starts none.
        state.onForecastInputsChanged(6);
        QCOMPARE(f.api.requests.size(), 2);
    }

    void pagination_data()
    {
        QTest::addColumn<int>("symbols");
        QTest::addColumn<bool>("serverPaged");
        QTest::addColumn<int>("totalSymbols"); // -1: no total in the answer
        QTest::addColumn<int>("storedPage");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("currentPage");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("onPage");
        // The default page size is 10 here and first and last count from 1. 23 coins make 3 pages,
        // and page 3 covers 21 to 23. The total of 0 in these rows is not used, because the answer
        // is not server-paged.
        QTest::newRow("23 coins, page 1") << 23 << false << 0 << 1 << 3 << 1 << 1 << 10 << 23 << false << true << 10;
        QTest::newRow("23 coins, page 3") << 23 << false << 0 << 3 << 3 << 3 << 21 << 23 << 23 << true << false << 3;
        // With no symbols there are 0 pages, yet the current page is still 1; first and last are
        // both 0 so that the range does not start at 1.
        QTest::newRow("server-paged, total 0") << 0 << true << 0 << 1 << 0 << 1 << 0 << 0 << 0 << false << false << 0;
        QTest::newRow("stored page 7 of 2") << 20 << false << 0 << 7 << 2 << 2 << 11 << 20 << 20 << true << false << 10;
        // The ten rows are already page 2, so they are shown whole and not sliced again. The total
        // of 25 gives 3 pages and the range 11 to 20.
        QTest::newRow("server-paged page 2 of 3") << 10 << true << 25 << 2 << 3 << 2 << 11 << 20 << 25 << true << true << 10;
        // Without a total it is worked out from the page and its rows: two full pages before page
        // 3 make 20, plus 5 rows gives 25. That makes page 3 the last one, so there is no way
        // forward.
        QTest::newRow("server-paged without a total") << 5 << true << -1 << 3 << 3 << 3 << 21 << 25 << 25 << true << false
                                                      << 5;
    }
    void pagination()
    {
        QFETCH(int, symbols);
        QFETCH(bool, serverPaged);
        QFETCH(int, totalSymbols);
        QFETCH(int, storedPage);
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, false);
        MarketForecastState state(f.inputs());
        ForecastViewState initial;
        // The user is not staff and so stays on tab 0, which makes the first entry the only page
        // that counts here.
        initial.pages = {storedPage, 1, 1};
        state.initForecastPanel(initial);
        std::optional<QJsonObject> pagination;
        if (serverPaged) {
            pagination = QJsonObject{{u"page"_s, storedPage}};
            // A total of 0 is sent as a real value, while -1 leaves the key out; the two lead to
            // different pages in the table.
            if (totalSymbols >= 0)
                pagination->insert(u"total_symbols"_s, totalSymbols);
        }
        f.api.last().reply(answerFor(coins(symbols), pagination));
        settle();
        const ForecastPage page = forecastPageOf(state, AppLocalizations::english());
        QTEST(page.pages, "pages");
        QTEST(page.currentPage, "currentPage");
        QTEST(page.first, "first");
        QTEST(page.last, "last");
        QTEST(page.total, "total");
        QTEST(page.canGoBack, "back");
        QTEST(page.canGoForward, "forward");
        QTEST(int(page.pageSymbols.size()), "onPage");
        // The shown page is clamped; the stored one stays.
        QCOMPARE(state.view().pages[0], storedPage);
        QCOMPARE(page.showsNoMatch, symbols == 0);
    }

    // Every answer here has no rows. DISABLED shows its own label even when server-paged;
    // otherwise an empty server-paged answer shows the no-match notice and no label, and an
    // unpaged one shows the label of its status.
    void statusLines_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("serverPaged");
        QTest::addColumn<bool>("noMatch");
        QTest::addColumn<QString>("label");
        QTest::newRow("disabled") << u"DISABLED"_s << false << false << u"Disabled — deployment and model review required"_s;
        QTest::newRow("disabled, server-paged") << u"DISABLED"_s << true << false
                                                << u"Disabled — deployment and model review required"_s;
        QTest::newRow("empty, not paged") << u"SHADOW"_s << false << false << u"Shadow only"_s;
        QTest::newRow("empty, server-paged") << u"SHADOW"_s << true << true << QString();
    }
    void statusLines()
    {
        QFETCH(QString, status);
        QFETCH(bool, serverPaged);
        test::ForecastStateFixture f;
        f.signIn(u"t1"_s, false);
        MarketForecastState state(f.inputs());
        state.initForecastPanel(kDefaultForecastViewState);
        QJsonObject answer = answerFor({}, serverPaged ? std::optional(QJsonObject{{u"page"_s, 1}}) : std::nullopt);
        answer.insert(u"status"_s, status);
        f.api.last().reply(answer);
        settle();
        const ForecastPage page = forecastPageOf(state, AppLocalizations::english());
        QTEST(page.showsNoMatch, "noMatch");
        // An unset label is compared as an empty string, which is what the last row of the table
        // expects.
        QTEST(page.statusLabel.value_or(QString()), "label");
    }
};

// Runs on a QCoreApplication, so the tests need no display. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ForecastStateTest)
#include "test_forecast_state.moc"
