/*
 * Drives the three trade controllers against fake channels that hold each request until the test
 * answers it. A test acts on a controller, waits until the request shows up in the channel,
 * answers it by its index and waits for the state to follow. Because answers can be given late, in
 * another order or as failures, the tests can show what happens while a request is under way and
 * when an old reply arrives after a new one. Requests resume through timers, so state after an
 * answer has to be waited for and not read at once.
 */
#include <chrono>
#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include "await.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "l10n/app_localizations.h"
#include "panels/trends/edit_trade_controller.h"
#include "panels/trends/place_trade_controller.h"
#include "panels/trends/trade_listing_controller.h"

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// One request of a fake channel, answered when the test says so.
template <typename T>
struct Pending
{
    // The one text a test wants to look at later: a token, symbol, status or id, depending on
    // which fake made the call.
    QString argument;
    QByteArray body;
    // Left empty on release, this stands for a failed request.
    std::optional<T> answer;
    // Kept apart from the answer because an empty answer already has a meaning, so it can't also
    // say that the request is still waiting.
    bool released = false;
};

// Stands in for one kind of request. Calls are stored in the order they were made, and that
// position is the index used to answer them, in whatever order the test likes.
template <typename T>
struct FakeChannel
{
    // Shared with the waiting coroutine, so an entry stays valid while the list grows.
    QList<std::shared_ptr<Pending<T>>> calls;

    // Records the call before its first suspension, then checks every 2 ms whether it was
    // released. The parameters are taken by value because a reference could dangle once the
    // coroutine is suspended. It makes progress only while the event loop runs, and without an
    // answer it keeps waiting.
    QCoro::Task<T> call(QString argument, QByteArray body = {})
    {
        auto pending = std::make_shared<Pending<T>>();
        pending->argument = std::move(argument);
        pending->body = std::move(body);
        calls.append(pending);
        while (!pending->released)
            co_await QCoro::sleepFor(2ms);
        // The text given here is what the controllers' error messages end with in the tests below.
        if (!pending->answer)
            throw GeneralFailure(u"Server error"_s);
        co_return *pending->answer;
    }
    // The call must already exist, since at() requires a valid index; that is why tests first wait
    // for the size of calls. This only sets the release, and the coroutine sees it at its next
    // wake-up.
    void answer(int index, std::optional<T> value)
    {
        calls.at(index)->answer = std::move(value);
        calls.at(index)->released = true;
    }
};

// A signed-in session on temporary storage. The order of the members matters: the directory has to
// exist before the preferences file's path is taken from it, and the session refers to both
// stores, so it is built last and destroyed first.
struct SessionFixture
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};

    // The staff-token and UTC seen in later calls and request bodies come from here.
    SessionFixture()
    {
        runTask(session.signInSession(
            {.token = u"staff-token"_s, .email = u"admin@vantorel.local"_s, .isAdmin = true, .timezone = u"UTC"_s}));
    }
};

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The channels are declared before the controller because its callbacks use them; in this order
// they also outlive it.
struct PlaceFixture : SessionFixture
{
    FakeChannel<QJsonArray> coins;
    FakeChannel<double> prices;
    FakeChannel<QJsonObject> creates;
    PlaceTradeController controller{
        session,
        {.fetchCoins = [this](QString token) { return coins.call(std::move(token)); },
         .readPrice = [this](QString symbol) { return prices.call(std::move(symbol)); },
         .createTrade = [this](QString token, QByteArray body) { return creates.call(std::move(token), std::move(body)); }}};

    // Meant for the first coin load of a fixture, as it expects exactly one call and answers index
    // 0. It returns void because the QTRY macros leave with a bare return when they fail. On
    // return the load has finished, whether the coins were accepted or not.
    void loadCoins(const QByteArray &json)
    {
        controller.loadTradingCoins();
        QTRY_COMPARE(coins.calls.size(), 1);
        coins.answer(0, QJsonDocument::fromJson(json).array());
        QTRY_VERIFY(!controller.coinsLoading());
    }
    // Fills in a valid long trade, 95 below and 110 above an entry of 100. It doesn't choose a
    // symbol, so a test that submits has to select one itself.
    void fillValidForm()
    {
        controller.setEntryPrice(u"100"_s);
        controller.setLevel(TradeLevel::StopLoss, u"95"_s);
        controller.setLevel(TradeLevel::TakeProfit, u"110"_s);
        controller.setEntryTime(QDateTime(QDate(2026, 12, 20), QTime(9, 7)));
    }
};
} // namespace

// The trades' states over fake channels: the live price's chain, placing, the listing's loads and
// the edit dialog's saves.
class TestTradeStates final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    // Follows the price chain through success, repeat, failure and retry. A successful read arms a
    // single-shot timer for the next one; a failed read clears the price and leaves the timer off
    // until someone asks again.
    void successReadsAgainAfterFifteenSecondsAndFailureDoesNot()
    {
        PlaceFixture f;
        f.loadCoins(R"([{"symbol":"btc"},{"symbol":"ETH"}])");
        QCOMPARE(f.controller.coins(), (QStringList{u"BTC/USDT"_s, u"ETH/USDT"_s}));
        f.controller.selectTradingSymbol(u"BTC/USDT"_s);
        QTRY_COMPARE(f.prices.calls.size(), 1);
        QCOMPARE(f.prices.calls.at(0)->argument, u"BTC/USDT"_s);
        QVERIFY(f.controller.priceLoading());
        f.prices.answer(0, 65432.10);
        QTRY_VERIFY(!f.controller.priceLoading());
        QCOMPARE(f.controller.currentPriceText(), u"65432.1"_s);
        QVERIFY(f.controller.priceTimer()->isActive());
        QCOMPARE(f.controller.priceTimer()->interval(), 15000);
        QVERIFY(f.controller.priceTimer()->isSingleShot());

        // The clock runs out: a second read, during which the old price still counts.
        f.controller.priceTimer()->start(0);
        // Starting the timer with 0 replaced the 15 seconds, so the repeat comes at once. Its
        // interval was checked above, before that change.
        QTRY_COMPARE(f.prices.calls.size(), 2);
        QCOMPARE(f.controller.livePrice(), std::optional(65432.10));
        f.prices.answer(1, std::nullopt);
        QTRY_VERIFY(f.controller.priceFailed());
        QCOMPARE(f.controller.livePrice(), std::nullopt);
        QCOMPARE(f.controller.currentPriceText(), QString());
        QVERIFY(!f.controller.priceTimer()->isActive());
        // Nothing can be waited for when no call is expected, so this gives an unwanted read time
        // to appear before the calls are counted.
        QTest::qWait(30);
        QCOMPARE(f.prices.calls.size(), 2);

        // Retry starts the chain again.
        f.controller.refreshExchangePrice(u"BTC/USDT"_s);
        QTRY_COMPARE(f.prices.calls.size(), 3);
        f.prices.answer(2, 65500.0);
        QTRY_VERIFY(f.controller.priceTimer()->isActive());
        QVERIFY(!f.controller.priceFailed());
    }

    // Both price reads are open at once and the older one is answered first. Its 65000 belongs to
    // BTC and must neither show up under ETH nor end the loading state of the newer read.
    void anOldAnswerAfterASymbolChangeIsDropped()
    {
        PlaceFixture f;
        f.loadCoins(R"([{"symbol":"btc"},{"symbol":"eth"}])");
        f.controller.selectTradingSymbol(u"BTC/USDT"_s);
        QTRY_COMPARE(f.prices.calls.size(), 1);
        f.controller.selectTradingSymbol(u"ETH/USDT"_s);
        QTRY_COMPARE(f.prices.calls.size(), 2);
        f.prices.answer(0, 65000.0);
        // Much longer than the 2 ms polling, so the old coroutine gets to resume and the checks
        // below see the state after its answer.
        QTest::qWait(20);
        QCOMPARE(f.controller.livePrice(), std::nullopt);
        QVERIFY(f.controller.priceLoading());
        f.prices.answer(1, 3500.0);
        QTRY_COMPARE(f.controller.livePrice(), std::optional(3500.0));
        QCOMPARE(f.controller.currentPriceText(), u"3500"_s);
        // A reload that no longer offers the coin forgets it and its price.
        f.controller.loadTradingCoins();
        // The first load was made by loadCoins, so this one is the second call and has index 1.
        QTRY_COMPARE(f.coins.calls.size(), 2);
        f.coins.answer(1, QJsonDocument::fromJson(R"([{"symbol":"sol"}])").array());
        QTRY_COMPARE(f.controller.selectedSymbol(), std::nullopt);
        QCOMPARE(f.controller.livePrice(), std::nullopt);
    }

    // Two ways to fail are covered: the request itself, and a reply that arrives but holds
    // something other than an object.
    void aFailedCoinLoadLeavesNothingToChoose()
    {
        PlaceFixture f;
        f.controller.loadTradingCoins();
        QTRY_COMPARE(f.coins.calls.size(), 1);
        f.coins.answer(0, std::nullopt);
        QTRY_VERIFY(f.controller.coinsFailed());
        QVERIFY(f.controller.coins().isEmpty());
        PlaceFixture g;
        // The 3 makes the whole reply a failure, although btc next to it is well formed.
        g.loadCoins(R"([{"symbol":"btc"}, 3])");
        QVERIFY(g.controller.coinsFailed());
    }

    // The checks are worked out from the current form, so changing only the direction or the entry
    // changes the result for levels that were not touched. With an entry of 100, stop 99.99 and
    // target 100.01 suit a long and are both wrong for a short.
    void levelsFollowTheDirectionAndTheEntry()
    {
        PlaceFixture f;
        f.controller.setEntryPrice(u"100"_s);
        f.controller.setLevel(TradeLevel::StopLoss, u"99.99"_s);
        f.controller.setLevel(TradeLevel::TakeProfit, u"100.01"_s);
        QCOMPARE(f.controller.levelCheck(TradeLevel::StopLoss), std::nullopt);
        QCOMPARE(f.controller.levelCheck(TradeLevel::TakeProfit), std::nullopt);
        QCOMPARE(f.controller.levelCheck(TradeLevel::TakeProfit2), std::nullopt);
        f.controller.setDirection(kTradeShort);
        QCOMPARE(f.controller.levelCheck(TradeLevel::StopLoss), TradeCheck::StopLossAboveForShort);
        QCOMPARE(f.controller.levelCheck(TradeLevel::TakeProfit), TradeCheck::TakeProfitBelowForShort);
        f.controller.setEntryPrice(u"abc"_s);
        QCOMPARE(f.controller.levelCheck(TradeLevel::StopLoss), std::nullopt);
        QCOMPARE(f.controller.levelCheck(TradeLevel::TakeProfit), std::nullopt);
    }

    // Takes one form through two refused submits, a successful one and the reset. The order
    // matters, because each step builds on the state the one before left.
    void placingChecksSendsAndResets()
    {
        PlaceFixture f;
        QSignalSpy messages(&f.controller, &PlaceTradeController::messageRequested);
        f.loadCoins(R"([{"symbol":"btc"}])");
        f.controller.submitTrade();
        // Submitting is also what fills in the checks for untouched fields; nothing is sent while
        // one of them fails.
        QCOMPARE(f.controller.symbolCheck(), TradeCheck::Required);
        QCOMPARE(f.controller.entryCheck(), TradeCheck::Required);
        QCOMPARE(f.controller.levelCheck(TradeLevel::StopLoss), TradeCheck::Required);
        QVERIFY(f.creates.calls.isEmpty());

        f.controller.selectTradingSymbol(u"BTC/USDT"_s);
        QTRY_COMPARE(f.prices.calls.size(), 1);
        f.prices.answer(0, 100.0);
        // Gets the price chain running first, so that the later check for a stopped timer has
        // something to show.
        QTRY_VERIFY(f.controller.priceTimer()->isActive());
        f.fillValidForm();
        // Removes only the time from an otherwise valid form. A missing time is reported as a
        // message, not as a field check.
        f.controller.setEntryTime(std::nullopt);
        f.controller.submitTrade();
        // Taking the message out empties the spy, so the next takeFirst gets the message of the
        // next step.
        QCOMPARE(messages.takeFirst().first().toString(), u"Please select an entry date and time."_s);
        QVERIFY(f.creates.calls.isEmpty());

        f.fillValidForm();
        // Status and confidence are moved off their defaults so that the reset to open and 80 can
        // be seen.
        f.controller.setStatus(u"closed"_s);
        f.controller.setConfidence(64);
        f.controller.submitTrade();
        QTRY_COMPARE(f.creates.calls.size(), 1);
        QVERIFY(f.controller.submitting());
        QCOMPARE(f.creates.calls.at(0)->argument, u"staff-token"_s);
        QCOMPARE(f.creates.calls.at(0)->body,
                 QByteArray(R"({"symbol":"BTC/USDT","direction":"LONG","entry_price":"100","entry_time":)"
                            R"("2026-12-20T09:07:00","timezone":"UTC","sl":"95","tp":"110","status":"closed",)"
                            R"("confidence_score":64})"));
        // Read while the request is still open, to compare with the value after the reset.
        const int generation = f.controller.priceGeneration();
        f.creates.answer(0, object(R"({"id":41,"symbol":"BTC/USDT"})"));
        QTRY_VERIFY(!f.controller.submitting());
        QCOMPARE(messages.takeFirst().first().toString(), u"Trade #41 for BTC/USDT placed successfully."_s);
        // The form is back at its defaults and the price chain has stopped.
        QCOMPARE(f.controller.selectedSymbol(), std::nullopt);
        QVERIFY(!f.controller.priceTimer()->isActive());
        // A higher generation shows that the reset also moved past earlier price reads, besides
        // stopping the timer.
        QVERIFY(f.controller.priceGeneration() > generation);
        QCOMPARE(f.controller.livePrice(), std::nullopt);
        QCOMPARE(f.controller.direction(), kTradeLong);
        QCOMPARE(f.controller.status(), u"open"_s);
        QCOMPARE(f.controller.confidence(), 80);
        QCOMPARE(f.controller.entryPrice(), QString());
        QCOMPARE(f.controller.level(TradeLevel::StopLoss), QString());
        QCOMPARE(f.controller.entryTime(), std::nullopt);
        // The reset covers what was entered; the loaded coins stay, and no new load is needed for
        // the next trade.
        QCOMPARE(f.controller.coins(), QStringList{u"BTC/USDT"_s});
    }

    // The price read started by the selection is never answered, so placing doesn't depend on a
    // live price. After the failure the entries are still there for another attempt.
    void aFailedPlacementKeepsTheForm()
    {
        PlaceFixture f;
        QSignalSpy messages(&f.controller, &PlaceTradeController::messageRequested);
        f.loadCoins(R"([{"symbol":"btc"}])");
        f.controller.selectTradingSymbol(u"BTC/USDT"_s);
        f.fillValidForm();
        f.controller.submitTrade();
        QTRY_COMPARE(f.creates.calls.size(), 1);
        f.creates.answer(0, std::nullopt);
        QTRY_VERIFY(!f.controller.submitting());
        QCOMPARE(messages.takeFirst().first().toString(), u"Error placing trade: Server error"_s);
        QCOMPARE(f.controller.selectedSymbol(), std::optional(u"BTC/USDT"_s));
        QCOMPARE(f.controller.entryPrice(), u"100"_s);
    }

    // Two loads overlap and the newer is answered first with one trade. The older reply with two
    // trades comes later and has to be ignored, so the list stays at one.
    void theListingShowsOnlyTheNewestLoad()
    {
        SessionFixture s;
        FakeChannel<QList<QJsonObject>> fetch;
        QStringList asked;
        TradeListingController listing(s.session, [&](QString token, QString symbol, QString status) {
            asked.append(token + u"|"_s + symbol + u"|"_s + status);
            return fetch.call(status);
        });
        QSignalSpy messages(&listing, &TradeListingController::messageRequested);
        listing.loadStrategyTrades();
        listing.setSymbolFilter(u" btc "_s);
        listing.setStatusFilter(u"open"_s);
        QTRY_COMPARE(fetch.calls.size(), 2);
        // Changing the symbol filter starts no request of its own here: the second request follows
        // the status change and carries both filters. The symbol is passed on with its spaces.
        QCOMPARE(asked, (QStringList{u"staff-token||all"_s, u"staff-token| btc |open"_s}));
        fetch.answer(1, QList<QJsonObject>{object(R"({"id":2})")});
        QTRY_VERIFY(!listing.loading());
        fetch.answer(0, QList<QJsonObject>{object(R"({"id":1})"), object(R"({"id":3})")});
        QTest::qWait(20);
        QCOMPARE(listing.trades().size(), 1);

        // A failure keeps the list and says why.
        listing.loadStrategyTrades();
        QTRY_COMPARE(fetch.calls.size(), 3);
        fetch.answer(2, std::nullopt);
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), u"Error loading trades: Server error"_s);
        QCOMPARE(listing.trades().size(), 1);
        QVERIFY(!listing.loading());

        // Without a session a load ends at once, with no loading state and no fourth request.
        runTask(s.session.signOut({.callServer = false}));
        listing.loadStrategyTrades();
        QVERIFY(!listing.loading());
        QCOMPARE(fetch.calls.size(), 3);
    }

    // Prefills come from mixed JSON: numbers and text both become plain text, null becomes empty,
    // and 72.5 rounds to 73. They are compared before the save, because the save sends them back.
    void editPrefillsPlainAndSendsWhatChanged()
    {
        SessionFixture s;
        FakeChannel<QJsonObject> updates;
        const QJsonObject trade = object(R"({"id":7,"symbol":"BTC/USDT","direction":"LONG","status":"open",)"
                                         R"("entry_price":60000,"sl":58000,"tp":65000,"tp2":null,"tp3":"70000",)"
                                         R"("confidence_score":72.5,"description":"Retest"})");
        EditTradeController edit(s.session, trade, [&](QString, qint64 id, QByteArray body) {
            return updates.call(QString::number(id), std::move(body));
        });
        QSignalSpy messages(&edit, &EditTradeController::messageRequested);
        QSignalSpy done(&edit, &EditTradeController::done);
        QCOMPARE(edit.stopLoss, u"58000"_s);
        QCOMPARE(edit.takeProfit, u"65000"_s);
        QCOMPARE(edit.takeProfit2, QString());
        QCOMPARE(edit.takeProfit3, u"70000"_s);
        QCOMPARE(edit.confidence(), 73);

        // A description-only save passes the checks and sends the levels as the backend reads them.
        edit.description = u"Retest held"_s;
        // The closing flag alone doesn't close the trade. The argument of saveTrade decides, so
        // the body below has no status or exit fields.
        edit.closing = true;
        edit.saveTrade(false);
        QTRY_COMPARE(updates.calls.size(), 1);
        QCOMPARE(updates.calls.at(0)->argument, u"7"_s);
        QCOMPARE(updates.calls.at(0)->body,
                 QByteArray(R"({"sl":"58000","tp":"65000","tp3":"70000","description":"Retest held",)"
                            R"("confidence_score":73})"));
        QVERIFY(edit.saving());
        // An empty object is enough for success; the dialog needs nothing from the reply.
        updates.answer(0, QJsonObject());
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(messages.takeFirst().first().toString(), u"Trade updated successfully"_s);
    }

    // Shows the order of the refusals, then a close that fails at the server, then trades with
    // unusual stored values.
    void editRefusesBeforeSending()
    {
        SessionFixture s;
        FakeChannel<QJsonObject> updates;
        // Returns a pointer because a QObject can be neither copied nor moved.
        const auto editOf = [&](const QByteArray &json) {
            return std::make_unique<EditTradeController>(s.session, object(json), [&](QString, qint64 id, QByteArray body) {
                return updates.call(QString::number(id), std::move(body));
            });
        };
        auto edit = editOf(R"({"id":7,"direction":"SHORT","status":"open","entry_price":"100","sl":101,"tp":99})");
        QCOMPARE(edit->confidence(), 80);
        QSignalSpy messages(edit.get(), &EditTradeController::messageRequested);
        // Equal to the entry and so wrong for a short. Closing complains about the blank exit
        // price first; the plain save, which needs none, gets as far as the stop.
        edit->stopLoss = u"100"_s;
        edit->saveTrade(true);
        QCOMPARE(messages.takeFirst().first().toString(), u"This field is required"_s);
        edit->saveTrade(false);
        QCOMPARE(messages.takeFirst().first().toString(), u"Stop loss must be above the entry price for a SHORT trade"_s);
        QVERIFY(updates.calls.isEmpty());

        edit->stopLoss = u"101"_s;
        edit->exitPrice = u"98"_s;
        edit->moveConfidence(55);
        edit->saveTrade(true);
        QTRY_COMPARE(updates.calls.size(), 1);
        QCOMPARE(updates.calls.at(0)->body,
                 QByteArray(R"({"sl":"101","tp":"99","confidence_score":55,"status":"closed","exit_price":"98",)"
                            R"("timezone":"UTC"})"));
        updates.answer(0, std::nullopt);
        // The failed request ends the saving state, and the trade's dialog can be used again.
        QTRY_VERIFY(!edit->saving());
        QCOMPARE(messages.takeFirst().first().toString(), u"Error updating trade: Server error"_s);

        // The id is text here, not a number. That is reported like a failed update, yet the
        // channel still holds only the one call from the close above.
        auto noId = editOf(R"({"id":"7","direction":"LONG","status":"open","entry_price":100,"sl":99,"tp":101})");
        QSignalSpy noIdMessages(noId.get(), &EditTradeController::messageRequested);
        noId->saveTrade(false);
        QTRY_COMPARE(noIdMessages.size(), 1);
        QVERIFY(noIdMessages.first().first().toString().startsWith(u"Error updating trade: "_s));
        QCOMPARE(updates.calls.size(), 1);

        // The slider is held at 100 while the stored 140 is kept, so opening the dialog doesn't
        // change the score.
        auto outside = editOf(R"({"id":8,"status":"open","confidence_score":140})");
        QCOMPARE(outside->sliderValue(), 100);
        QCOMPARE(outside->confidence(), 140);
    }
};

// QTest's main without a GUI still provides the core application, whose event loop the price timer
// and the fakes' sleeps need.
QTEST_GUILESS_MAIN(TestTradeStates)
#include "test_trade_states.moc"
