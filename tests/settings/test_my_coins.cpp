#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include "foundation/navigation/navigator.h"
#include "l10n/app_localizations.h"
#include "my_coins_fixture.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::MyCoinsFixture;
using vantorel::test::TlsFixtureServer;

namespace {
const QString kTickerPath = u"/fapi/v2/ticker/price"_s;
const QString kValidatePath = u"/vantorel-coin-validate"_s;
const QString kNotListed = u"This coin is either new or not listed in the Binance Exchange"_s;
} // namespace

// My Coins against the stand-in: paging, deletion, search, the history reload and adding.
class TestMyCoins final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void nextPageAtTheLimit_data();
    void nextPageAtTheLimit();
    void deletingTheLastPagesOnlyCoinShowsThePageBefore();
    void searchOfSpacesSendsNoSearch();
    void historyReloadStopsOnceNothingFills();
    void typedPairIsCheckedOnTheExchangeAndAdded();
    void refusedWithoutAskingTheExchange_data();
    void refusedWithoutAskingTheExchange();
    void exchangeTroubleHasItsOwnText_data();
    void exchangeTroubleHasItsOwnText();
    void cancellingDuringTheAddStillAdds();
    void catalogueFormAddsTheChosenCoin();
    void hugeTotalAndOddRowsAsSent();

private:
    MyCoinsFixture m_fixture;
};

void TestMyCoins::initTestCase()
{
    AppLocalizations::setCurrent(AppLanguage::English);
    QVERIFY2(m_fixture.start(1), m_fixture.standin.output().constData());
}

void TestMyCoins::init()
{
    // Only catalogueFormAddsTheChosenCoin() changes the level, and this brings it back for the
    // next test. The coins and any planned faults are cleared too, so a test that sets none starts
    // with an empty list.
    m_fixture.setLevel(1);
    m_fixture.setCoins({});
    m_fixture.standin.resetControls();
}

void TestMyCoins::cleanup()
{
    // The screen goes, and with it any dialog it opened.
    m_fixture.app->navigator().replaceAll(new QWidget);
    // Searches the whole window at any depth, so a dialog left open by a test makes the cleanup
    // fail instead of disturbing the next test.
    QTRY_VERIFY(!m_fixture.app->root->window()->findChild<QDialog *>());
}

void TestMyCoins::nextPageAtTheLimit_data()
{
    QTest::addColumn<int>("coins");
    QTest::addColumn<bool>("next");
    // A page holds 50 coins, so 50 must not offer an empty second page, while 51 leaves one coin,
    // C051, for page 2.
    QTest::newRow("50 fill one page") << 50 << false;
    QTest::newRow("51 spill onto a second") << 51 << true;
}

void TestMyCoins::nextPageAtTheLimit()
{
    QFETCH(int, coins);
    QFETCH(bool, next);
    m_fixture.setCoins(MyCoinsFixture::manyCoins(coins));
    m_fixture.show();
    QVERIFY(m_fixture.settled());
    QCOMPARE(m_fixture.list().coins().size(), 50);
    QCOMPARE(m_fixture.find<QToolButton>(u"my_coins_next_page"_s)->isEnabled(), next);
    QVERIFY(!m_fixture.find<QToolButton>(u"my_coins_previous_page"_s)->isEnabled());
    // The total may exceed the limit: with 51 coins the footer reads 51 / 20. The limit does not
    // shorten the list.
    QCOMPARE(m_fixture.find<QLabel>(u"my_coins_total"_s)->property("fullText").toString(),
             u"Total: %1 / 20"_s.arg(coins));
    if (next) {
        QTest::mouseClick(m_fixture.find<QToolButton>(u"my_coins_next_page"_s), Qt::LeftButton);
        QVERIFY(m_fixture.settled());
        QCOMPARE(m_fixture.list().page(), 2);
        QCOMPARE(m_fixture.shownSymbols(), QStringList{u"C051"_s});
        QVERIFY(m_fixture.find<QToolButton>(u"my_coins_previous_page"_s)->isEnabled());
        QVERIFY(!m_fixture.find<QToolButton>(u"my_coins_next_page"_s)->isEnabled());
    }
}

void TestMyCoins::deletingTheLastPagesOnlyCoinShowsThePageBefore()
{
    // 101 coins make pages of 50, 50 and 1, so the third page holds just C101. Deleting it leaves
    // no page 3, and the list has to step back to page 2.
    m_fixture.setCoins(MyCoinsFixture::manyCoins(101));
    MyCoinsScreen *screen = m_fixture.show();
    QVERIFY(m_fixture.settled());
    test::runTask(m_fixture.list().nextPage());
    test::runTask(m_fixture.list().nextPage());
    QCOMPARE(m_fixture.list().page(), 3);
    QCOMPARE(m_fixture.shownSymbols(), QStringList{u"C101"_s});
    // Another row's selection is not what the row's button deletes, and goes with it.
    const qint64 only = *m_fixture.list().coins().first().id;
    m_fixture.list().setSelected(only, true);
    // The answer is prepared before the deletion starts, because confirmDeleteCoins() asks for
    // confirmation and nothing in the test clicks a button.
    Navigator::setNextDialogAnswer(QDialog::Accepted);
    test::runTask(screen->confirmDeleteCoins({only}));
    QVERIFY(m_fixture.settled());
    QCOMPARE(m_fixture.list().page(), 2);
    QCOMPARE(m_fixture.list().coins().size(), 50);
    QCOMPARE(m_fixture.list().total(), 100);
    QCOMPARE(m_fixture.shownSymbols().last(), u"C100"_s);
    QVERIFY(m_fixture.list().selectedIds().isEmpty());
    // The remaining 100 coins fill two pages exactly, so page 2 is now the last.
    QVERIFY(!m_fixture.find<QToolButton>(u"my_coins_next_page"_s)->isEnabled());
}

void TestMyCoins::searchOfSpacesSendsNoSearch()
{
    // The stand-in trims searches itself, so the query is read where it arrives.
    TlsFixtureServer backend;
    QVERIFY(backend.listen());
    TlsFixtureServer::Reply reply;
    // The same reply is given to every listing request, since the test looks only at the addresses
    // asked for, not at the rows shown.
    reply.body = R"({"data":[{"id":1,"symbol":"BTC"}],"total":1})";
    backend.reply("/vantorel-coins/listing", reply);
    setAllowedBaseUrls({backend.baseUrl()});
    setApiBaseUrl(backend.baseUrl());
    m_fixture.show();
    QVERIFY(m_fixture.settled());
    auto *field = m_fixture.find<QLineEdit>(u"my_coins_search_field"_s);
    QTest::keyClicks(field, u"   "_s);
    QTest::mouseClick(m_fixture.find<QToolButton>(u"my_coins_search_button"_s), Qt::LeftButton);
    QVERIFY(m_fixture.settled());
    field->setText(u"  eth "_s);
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(m_fixture.settled());
    // These settings are global and not part of the screen, so they are put back before the
    // comparisons: a failing QCOMPARE leaves the function at once and would skip anything placed
    // after it.
    setAllowedBaseUrls({m_fixture.standin.backendUrl()});
    setApiBaseUrl(m_fixture.standin.backendUrl());
    // Request 0 is the opening of the screen, 1 the search of spaces and 2 the search for eth. The
    // spaces still reload the list but without a search parameter, and the text with spaces around
    // it arrives trimmed.
    QCOMPARE(backend.requests.size(), 3);
    QCOMPARE(backend.requests.at(1).target, QByteArray("/vantorel-coins/listing?page=1&page_size=50"));
    QCOMPARE(backend.requests.at(2).target, QByteArray("/vantorel-coins/listing?page=1&page_size=50&search=eth"));
}

void TestMyCoins::historyReloadStopsOnceNothingFills()
{
    m_fixture.setCoins({u"BTC"_s, u"ETH"_s});
    m_fixture.setFilling(true);
    m_fixture.show();
    QVERIFY(m_fixture.settled());
    QVERIFY(m_fixture.find<QWidget>(u"my-coins-history-filling"_s));
    QVERIFY(m_fixture.list().isHistoryReloadPending());
    // Read after the screen has settled, so the opening request is not counted among the reloads.
    const int listings = m_fixture.standin.requestCount(u"/vantorel-coins/listing"_s);

    // Still filling: the tick reloads and waits again.
    m_fixture.list().onHistoryReloadTimeout();
    QTRY_COMPARE(m_fixture.standin.requestCount(u"/vantorel-coins/listing"_s), listings + 1);
    QVERIFY(m_fixture.settled());
    QVERIFY(m_fixture.list().isHistoryReloadPending());

    m_fixture.setFilling(false);
    // The timeout handler is called directly instead of waiting for the timer. This tick still
    // sends one listing request, which is how the list learns that nothing is filling any more;
    // only then does it stop waiting for another.
    m_fixture.list().onHistoryReloadTimeout();
    QTRY_COMPARE(m_fixture.standin.requestCount(u"/vantorel-coins/listing"_s), listings + 2);
    QVERIFY(m_fixture.settled());
    QVERIFY(!m_fixture.list().isHistoryReloadPending());
    QVERIFY(!m_fixture.find<QWidget>(u"my-coins-history-filling"_s));
}

void TestMyCoins::typedPairIsCheckedOnTheExchangeAndAdded()
{
    // One below the PREMIUM limit of 20, so the add is not refused.
    m_fixture.setCoins(MyCoinsFixture::manyCoins(19));
    m_fixture.show();
    QVERIFY(m_fixture.settled());
    // Connected before the dialog opens, as a spy records only the signals sent after its
    // creation.
    QSignalSpy messages(&m_fixture.screen->addCoinController(), &AddCoinController::messageRequested);
    const int tickers = m_fixture.standin.requestCount(kTickerPath);
    const int validations = m_fixture.standin.requestCount(kValidatePath);

    AddCoinDialog *dialog = m_fixture.openAddCoin();
    QVERIFY(dialog);
    MyCoinsFixture::type(dialog, u"btc/usdt"_s);
    // The field turns the typed text into capitals by itself, before anything is saved.
    QCOMPARE(dialog->findChild<QLineEdit *>(u"add_coin_symbol_field"_s)->text(), u"BTC/USDT"_s);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"add_coin_save"_s), Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.app->root->window()->findChild<AddCoinDialog *>(), 15000);
    QVERIFY(m_fixture.settled());
    // One save makes exactly one validation request and one price request. The comparison would
    // also reveal a repeated check.
    QCOMPARE(m_fixture.standin.requestCount(kValidatePath), validations + 1);
    QCOMPARE(m_fixture.standin.requestCount(kTickerPath), tickers + 1);
    QCOMPARE(m_fixture.list().page(), 1);
    QCOMPARE(m_fixture.list().total(), 20);
    // The dialog can close before the message is sent, so the message is waited for separately.
    QTRY_COMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toString(),
             u"BTC/USDT added. Its recent history is being filled; Scanner, Trend Tracker and Price / OI views "
             u"complete in a few minutes."_s);
}

void TestMyCoins::refusedWithoutAskingTheExchange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("validateStatus"); // what the stand-in answers for it
    QTest::newRow("quote alone") << u"USDT"_s << 404;
    QTest::newRow("blank inside") << u"A B"_s << 400;
}

void TestMyCoins::refusedWithoutAskingTheExchange()
{
    QFETCH(QString, typed);
    m_fixture.show();
    QVERIFY(m_fixture.settled());
    QSignalSpy messages(&m_fixture.screen->addCoinController(), &AddCoinController::messageRequested);
    const int tickers = m_fixture.standin.requestCount(kTickerPath);
    const int validations = m_fixture.standin.requestCount(kValidatePath);
    AddCoinDialog *dialog = m_fixture.openAddCoin();
    QVERIFY(dialog);
    // The text is set and the save run directly, and runTask() returns once the task has finished,
    // so the checks below need no waiting.
    dialog->setSymbol(typed);
    test::runTask(dialog->save());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), kNotListed);
    QCOMPARE(m_fixture.standin.requestCount(kValidatePath), validations + 1);
    // The unchanged price count shows that the refusal came from the validation step and that the
    // exchange was not asked afterwards.
    QCOMPARE(m_fixture.standin.requestCount(kTickerPath), tickers);
    // The dialog stays for another try.
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isBusy());
    QCOMPARE(m_fixture.list().total(), 0);
}

void TestMyCoins::exchangeTroubleHasItsOwnText_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("text");
    // Shared part of both faults: it applies to a single price request on the futures server. Each
    // row copies it and adds either an error status or a delay.
    const QJsonObject base{{u"server"_s, u"futures"_s}, {u"path"_s, kTickerPath}, {u"count"_s, 1}};
    QJsonObject limited = base;
    limited.insert(u"status"_s, 429);
    QJsonObject slow = base;
    // The delay has to be longer than the client is willing to wait, or the row would get a normal
    // answer instead of the timeout text.
    slow.insert(u"delay_ms"_s, 4000);
    QTest::newRow("rate limited") << limited << u"Unable to verify coin with Binance Futures"_s;
    QTest::newRow("timed out") << slow << u"The request timed out. Please try again."_s;
}

void TestMyCoins::exchangeTroubleHasItsOwnText()
{
    QFETCH(QJsonObject, fault);
    QFETCH(QString, text);
    m_fixture.show();
    QVERIFY(m_fixture.settled());
    m_fixture.standin.control("POST", u"/control/faults"_s, fault);
    QCOMPARE(m_fixture.standin.lastControlStatus(), 200);
    QSignalSpy messages(&m_fixture.screen->addCoinController(), &AddCoinController::messageRequested);
    const int tickers = m_fixture.standin.requestCount(kTickerPath);
    const int adds = m_fixture.standin.requestCount(u"/vantorel-coins"_s, "POST");
    test::runTask(m_fixture.screen->addCoinController().submitNewCoin(u"btc/usdt"_s));
    // Exactly one more price request, so neither a rate limit nor a timeout is followed by another
    // try.
    QCOMPARE(m_fixture.standin.requestCount(kTickerPath), tickers + 1);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), text);
    // Only POST requests to this path are counted. The number stays the same because a coin that
    // could not be verified must not be added.
    QCOMPARE(m_fixture.standin.requestCount(u"/vantorel-coins"_s, "POST"), adds);
}

void TestMyCoins::cancellingDuringTheAddStillAdds()
{
    m_fixture.show();
    QVERIFY(m_fixture.settled());
    // Holds back the answer to the add for 1.5 seconds, so that there is time to cancel while it
    // is still under way.
    m_fixture.standin.control("POST", u"/control/faults"_s,
                              {{u"server"_s, u"backend"_s}, {u"path"_s, u"/vantorel-coins"_s}, {u"count"_s, 1},
                               {u"delay_ms"_s, 1500}});
    QSignalSpy messages(&m_fixture.screen->addCoinController(), &AddCoinController::messageRequested);
    AddCoinDialog *dialog = m_fixture.openAddCoin();
    QVERIFY(dialog);
    MyCoinsFixture::type(dialog, u"eth"_s);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"add_coin_save"_s), Qt::LeftButton);
    // Cancelling before the save has begun would test something else, so the busy state is waited
    // for first.
    QTRY_VERIFY(dialog->isBusy());
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"add_coin_cancel"_s), Qt::LeftButton);
    QTRY_VERIFY(!m_fixture.app->root->window()->findChild<AddCoinDialog *>());
    // Closing the dialog does not stop the request. The coin still appears in the list and its
    // message still arrives, so the task must not depend on the dialog being alive.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.shownSymbols(), QStringList{u"ETH"_s}, 15000);
    QVERIFY(m_fixture.settled());
    QTRY_COMPARE(messages.size(), 1);
    QVERIFY(messages.at(0).at(0).toString().startsWith(u"ETH/USDT added."_s));
}

void TestMyCoins::catalogueFormAddsTheChosenCoin()
{
    // At this level coins cannot be typed freely, so the dialog offers a dropdown in place of the
    // symbol field.
    m_fixture.setLevel(0);
    m_fixture.setCoins({u"BTC"_s});
    m_fixture.show();
    QVERIFY(m_fixture.settled());
    QVERIFY(!m_fixture.list().allowCustomCoin());
    AddCoinDialog *dialog = m_fixture.openAddCoin();
    QVERIFY(dialog);
    auto *dropdown = dialog->findChild<QComboBox *>(u"add_coin_catalogue_dropdown"_s);
    QVERIFY(dropdown);
    QCOMPARE(dropdown->itemText(0), u"ETH/USDT"_s);
    // findData() gives -1 for an entry that is not there: BTC is already in the list and is
    // therefore not offered again.
    QCOMPARE(dropdown->findData(u"BTC"_s), -1);
    QCOMPARE(dropdown->findData(u"NOVA"_s), -1);
    dropdown->setCurrentIndex(dropdown->findData(u"SOL"_s));
    // Enter on the dropdown saves, as the Save button does.
    dropdown->setFocus();
    QTest::keyClick(dropdown, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.app->root->window()->findChild<AddCoinDialog *>(), 15000);
    QVERIFY(m_fixture.settled());
    QCOMPARE(m_fixture.shownSymbols(), (QStringList{u"BTC"_s, u"SOL"_s}));
}

// A listing whose total is past the integer range, with rows that are not objects: the footer
// shows the number as sent, the odd rows are passed over, and a next page is offered.
void TestMyCoins::hugeTotalAndOddRowsAsSent()
{
    // The planned fault replaces the whole answer with this body and a success status. Both
    // numbers exceed 2,147,483,647, the largest 32-bit signed value, so they have to be kept in a
    // wider type to reach the footer unchanged.
    m_fixture.standin.control("POST", u"/control/faults"_s,
                              {{u"path"_s, u"/vantorel-coins/listing"_s}, {u"server"_s, u"backend"_s},
                               {u"status"_s, 200},
                               {u"body"_s, uR"({"data": [7, {"id": 1, "symbol": "BTC"}, "ETH", null, [],
                                                         {"id": 2, "symbol": "SOL"}],
                                                "total": 5000000000000, "coin_limit": 3000000000})"_s}});
    m_fixture.show();
    QVERIFY(m_fixture.settled());
    // Of the six entries only two are objects. The number, the text, the null and the empty array
    // are skipped without discarding the rows around them.
    QCOMPARE(m_fixture.shownSymbols(), (QStringList{u"BTC"_s, u"SOL"_s}));
    QCOMPARE(m_fixture.find<QLabel>(u"my_coins_total"_s)->property("fullText").toString(),
             u"Total: 5000000000000 / 3000000000"_s);
    // Two rows do not fill a page, so the button is enabled by the reported total and not by the
    // number of rows received.
    QVERIFY(m_fixture.find<QToolButton>(u"my_coins_next_page"_s)->isEnabled());
}

QTEST_MAIN(TestMyCoins)
#include "test_my_coins.moc"
