#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "account_flow_helpers.h"
#include "auth_fixture.h"
#include "admin/table_requests.h"
#include "dashboard/panel_kit/date_picker.h"
#include "dashboard/tables/table_cell_format.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/switch_row.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"
#include "panels/trends/edit_trade_controller.h"
#include "panels/trends/edit_trade_dialog.h"
#include "panels/trends/place_trade_screen.h"
#include "panels/trends/strategy_trade_requests.h"
#include "panels/trends/trade_listing_controller.h"
#include "panels/trends/trade_listing_screen.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// The first account is signed in with isAdmin set and can place and list trades; the second is
// signed in without it and has its listing refused.
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kDemo = u"demo@vantorel.local"_s;

// Searches the whole widget tree below root by object name. Callers use the result at once without
// a null check, so the warning is what tells which key was missing or had another widget type.
template <typename T>
T *child(const QWidget *root, const QString &key)
{
    T *found = root->findChild<T *>(key);
    if (!found)
        qWarning("no child %s", qPrintable(key));
    return found;
}

// Replaces the field's content by key events, so textEdited fires as it does for a user; setText()
// would not emit it. Selecting all and pressing Backspace comes first because keyClicks() only
// inserts at the cursor.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Picks an entry by its exact text. setCurrentIndex() does not emit activated, which Qt keeps for
// a choice made by the user, so it is emitted by hand for code that listens to that signal. An
// unknown text fails the test and leaves the box as it was.
void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Writes two decimals with a point whatever the locale, so 65000.5 gives "65000.50". Typed input
// and the expected request body both go through here and therefore round alike.
QString price(double value)
{
    return QString::number(value, 'f', 2);
}
} // namespace

// The simulated trades against the stand-in: placed with the live price, listed, edited, closed,
// and seen on the Open Trades card; refusals in words; pictures in two languages and themes.
class TradesEndToEndTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        QVERIFY(QDir().mkpath(shotsDir()));
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }
    // Runs after each test function and each data row, also after a failed one. Left-over messages
    // are dropped because the tests compare takeMessages() with exact lists, and shots() leaves
    // another language and theme behind.
    void cleanup()
    {
        takeMessages();
        m_standin.resetControls();
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Light);
    }

    // One trade is followed through its whole life, so the order of the steps matters: the id
    // taken from the success message finds it in the table and the listing, and the closing steps
    // work on the row that was edited before.
    void placeListEditAndClose()
    {
        AuthFixture app(m_standin.backendUrl());
        const QString token = app.signInAs(m_standin, kAdmin, {.isAdmin = true});
        auto *screen = placeScreen(app);
        app.navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().coinsLoading(), 15000);
        QCOMPARE(screen->controller().coins(), (QStringList{u"BNB/USDT"_s, u"BTC/USDT"_s, u"ETH/USDT"_s}));
        // The box's object name carries the chosen symbol: "trading_symbol_none" before a choice,
        // "trading_symbol_BTC/USDT" after it. A lookup therefore has to use the name that fits the
        // current state.
        QVERIFY(screen->findChild<QComboBox *>(u"trading_symbol_none"_s));
        choose(child<QComboBox>(screen, u"trading_symbol_none"_s), u"BTC/USDT"_s);
        QTRY_VERIFY_WITH_TIMEOUT(screen->controller().livePrice().has_value(), 15000);
        QVERIFY(screen->findChild<QComboBox *>(u"trading_symbol_BTC/USDT"_s));
        // Read once and kept, because the timer is running and may bring another price later. All
        // prices typed below are derived from this copy. No events are processed between this read
        // and the label comparison, so the two cannot drift apart.
        const double live = *screen->controller().livePrice();
        QCOMPARE(child<QLineEdit>(screen, u"trading_current_price"_s)->text(), formatLivePrice(live));
        QVERIFY(screen->controller().priceTimer()->isActive());

        // 1.5 % above the live price: warned, not stopped.
        const QString entry = price(live * 1.015);
        type(child<QLineEdit>(screen, u"trading_entry_price"_s), entry);
        QWidget *warning = child<QWidget>(screen, u"trading_entry_price_warning"_s);
        QVERIFY(warning->isVisibleTo(screen));
        QVERIFY(child<QLabel>(screen, u"trading_entry_price_warning_text"_s)->text().startsWith(u"The LONG entry price is 1.5"_s));
        // With a live price of 65000 the entry is 65975.00. A stop loss of 66300.00 lies above it
        // and is an error for a LONG trade, while 63700.00 below clears the error again. The test
        // never picks a direction, so LONG is what the form starts with.
        type(child<QLineEdit>(screen, u"trading_sl"_s), price(live * 1.02));
        QCOMPARE(child<QLabel>(screen, u"trading_sl_error"_s)->text(),
                 u"Stop loss must be below the entry price for a LONG trade"_s);
        type(child<QLineEdit>(screen, u"trading_sl"_s), price(live * 0.98));
        QVERIFY(!child<QLabel>(screen, u"trading_sl_error"_s)->isVisibleTo(screen));
        type(child<QLineEdit>(screen, u"trading_tp"_s), price(live * 1.06));
        QTest::keyClicks(child<QPlainTextEdit>(screen, u"trading_description"_s), u"Retest of the range high"_s);

        auto *place = child<QPushButton>(screen, u"trading_place_button"_s);
        // The entry time is the one thing not filled in yet, so this click must end in that single
        // message. It is compared without waiting, which means the refusal has to come from the
        // click itself.
        place->click();
        QCOMPARE(takeMessages(), QStringList{u"Please select an entry date and time."_s});

        const QDate today = QDate::currentDate();
        // The answers must be in place before the button is clicked, since the click is what opens
        // the pickers.
        setNextDatePickerAnswer(today.addDays(1));
        setNextTimePickerAnswer(QTime(9, 7));
        child<QPushButton>(screen, u"trading_entry_time"_s)->click();
        QTRY_VERIFY(screen->controller().entryTime().has_value());
        QCOMPARE(lastDatePickerCall()->first, today);
        // The range offered runs from today to 1 January of next year. Tomorrow fits even on the
        // last day of a year: on 2025-12-31 it is 2026-01-01, exactly the upper end.
        QCOMPARE(lastDatePickerCall()->last, QDate(today.year() + 1, 1, 1));
        const QString day = today.addDays(1).toString(Qt::ISODate);
        QCOMPARE(child<QPushButton>(screen, u"trading_entry_time"_s)->text(), day + u" 09:07:00"_s);

        place->click();
        // Checked before any event is processed, so the button has to be disabled within the
        // click. That keeps a second click from sending the trade twice.
        QVERIFY(!place->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().submitting(), 15000);
        const QStringList messages = takeMessages();
        QCOMPARE(messages.size(), 1);
        const QRegularExpressionMatch placed =
            QRegularExpression(u"^Trade #(\\d+) for BTC/USDT placed successfully\\.$"_s).match(messages.first());
        QVERIFY2(placed.hasMatch(), qPrintable(messages.first()));
        // The id exists only in the message text here. It ties the later table and listing checks
        // to this very trade and not to another BTC/USDT one.
        const qint64 id = placed.captured(1).toLongLong();
        // A successful placement empties the form: the box is back under its "none" name, the
        // entry price is blank and, with no symbol chosen, the price timer has stopped.
        QVERIFY(screen->findChild<QComboBox *>(u"trading_symbol_none"_s));
        QVERIFY(child<QLineEdit>(screen, u"trading_entry_price"_s)->text().isEmpty());
        QVERIFY(!screen->controller().priceTimer()->isActive());
        const QJsonArray bodies = m_standin.control("GET", u"/control/trading/requests"_s).value(u"bodies"_s).toArray();
        // The body is compared as text, which pins the order of the keys and the prices as strings
        // with two decimals, while confidence_score stays a number. The entry time has a "T" where
        // the button shows a space. The multi-argument arg() fills all places in one pass, so a
        // percent sign inside a value would not be replaced again.
        QCOMPARE(bodies.last().toString(),
                 uR"({"symbol":"BTC/USDT","direction":"LONG","entry_price":"%1","entry_time":"%2T09:07:00",)"
                 uR"("timezone":"%3","sl":"%4","tp":"%5","description":"Retest of the range high","status":"open",)"
                 uR"("confidence_score":80})"_s.arg(entry, day, app.session.timezone(), price(live * 0.98),
                                                   price(live * 1.06)));

        // The Open Trades card's table carries it, placed by hand and so with the medal.
        const QJsonObject table =
            runTask(fetchTableData(ApiClient(), u"strategy_trades"_s, 50, u"open"_s, u"UTC"_s, token));
        // Stays false both when the id is not among the 50 rows asked for and when its row does
        // not count as premium, so the one check below covers both cases.
        bool onCard = false;
        for (const QJsonValue &row : table.value(u"data"_s).toArray()) {
            if (row.toObject().value(u"id"_s).toInteger() == id)
                onCard = isPremiumTrade(row.toObject());
        }
        QVERIFY2(onCard, "the placed trade is not on the Open Trades card with its medal");

        // The listing, newest first: edit, then close.
        child<QToolButton>(screen, u"trading_listing_button"_s)->click();
        // The button's click pushes the listing synchronously, so it is already the top screen.
        // The cast gives null for any other kind of screen.
        auto *listing = qobject_cast<TradeListingScreen *>(app.navigator().top());
        QVERIFY(listing);
        QTRY_VERIFY_WITH_TIMEOUT(!listing->controller().loading(), 15000);
        QCOMPARE(listing->controller().trades().first().value(u"id"_s).toInteger(), id);
        child<TradeRow>(listing, u"trade_row_0"_s)->click();
        EditTradeDialog *dialog = nullptr;
        // The assignment inside the condition repeats the search until the dialog turns up and
        // keeps the pointer for the lines below. It has to be done again for each opening, because
        // the previous dialog object is gone by then.
        QTRY_VERIFY((dialog = app.root->findChild<EditTradeDialog *>(u"edit_trade_dialog"_s)));
        // The dialog shows the price without trailing zeros. The pattern takes the zeros at the
        // end and a point right before them: "63700.00" becomes "63700" and "63700.50" becomes
        // "63700.5", while the zeros before the point stay.
        QCOMPARE(child<QLineEdit>(dialog, u"edit_trade_sl"_s)->text(), price(live * 0.98).remove(QRegularExpression(u"\\.?0+$"_s)));
        child<QPlainTextEdit>(dialog, u"edit_trade_description"_s)->setPlainText(u"Held the retest"_s);
        child<QPushButton>(dialog, u"edit_trade_save"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!app.root->findChild<EditTradeDialog *>(u"edit_trade_dialog"_s), 15000);
        QCOMPARE(takeMessages(), QStringList{u"Trade updated successfully"_s});
        // The listing loads again after a save, so the first row is read only when that load is
        // over; before that it could still hold the old description.
        QTRY_VERIFY_WITH_TIMEOUT(!listing->controller().loading(), 15000);
        QCOMPARE(listing->controller().trades().first().value(u"description"_s).toString(), u"Held the retest"_s);

        child<TradeRow>(listing, u"trade_row_0"_s)->click();
        QTRY_VERIFY((dialog = app.root->findChild<EditTradeDialog *>(u"edit_trade_dialog"_s)));
        child<SwitchRow>(dialog, u"edit_trade_close_switch"_s)->click();
        // Nothing has been typed into the exit fields yet. Exactly one message is expected, and
        // the dialog has to stay open because the next lines fill in the same one.
        child<QPushButton>(dialog, u"edit_trade_close"_s)->click();
        QCOMPARE(takeMessages(), QStringList{u"This field is required"_s});
        type(child<QLineEdit>(dialog, u"edit_trade_exit_price"_s), price(live * 1.03));
        type(child<QLineEdit>(dialog, u"edit_trade_exit_reason"_s), u"Took profit early"_s);
        child<QPushButton>(dialog, u"edit_trade_close"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!app.root->findChild<EditTradeDialog *>(u"edit_trade_dialog"_s), 15000);
        QCOMPARE(takeMessages(), QStringList{u"Trade closed successfully"_s});
        QTRY_VERIFY_WITH_TIMEOUT(!listing->controller().loading(), 15000);
        const QJsonObject closed = listing->controller().trades().first();
        QCOMPARE(closed.value(u"status"_s).toString(), u"closed"_s);
        QCOMPARE(closed.value(u"exit_reason"_s).toString(), u"Took profit early"_s);
        // The row's state is checked through its accessible name, so the status must remain the
        // last part of that text.
        QVERIFY(child<TradeRow>(listing, u"trade_row_0"_s)->accessibleName().endsWith(u"Closed"_s));

        // A closed trade opens as its title and "Closed" only.
        child<TradeRow>(listing, u"trade_row_0"_s)->click();
        QTRY_VERIFY((dialog = app.root->findChild<EditTradeDialog *>(u"edit_trade_dialog"_s)));
        QVERIFY(dialog->findChild<QLabel *>(u"edit_trade_closed"_s));
        QVERIFY(!dialog->findChild<QPushButton *>(u"edit_trade_save"_s));
        dialog->reject();
        // reject() need not delete the dialog at once, so the wait runs until it can no longer be
        // found in the tree.
        QTRY_VERIFY(!app.root->findChild<EditTradeDialog *>(u"edit_trade_dialog"_s));

        // The filter: blanks send no symbol, " btc " sends "btc".
        auto *symbol = child<QLineEdit>(listing, u"trade_listing_symbol"_s);
        type(symbol, u"   "_s);
        QTest::keyClick(symbol, Qt::Key_Return);
        // The first search has to finish before the second starts; the check of the last two
        // recorded queries relies on exactly one request for each Return, in this order.
        QTRY_VERIFY_WITH_TIMEOUT(!listing->controller().loading(), 15000);
        type(symbol, u" btc "_s);
        QTest::keyClick(symbol, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!listing->controller().loading(), 15000);
        const QJsonArray queries = m_standin.control("GET", u"/control/trading/requests"_s).value(u"queries"_s).toArray();
        // The second to last query belongs to the blank filter and has no symbol part at all, not
        // an empty one. The last is trimmed but keeps the typed lower case, although the symbols
        // that come back are in capitals.
        QCOMPARE(queries.at(queries.size() - 2).toString(), u"trade_status=all&limit=50&offset=0"_s);
        QCOMPARE(queries.last().toString(), u"trade_status=all&limit=50&offset=0&symbol=btc"_s);
        for (const QJsonObject &trade : listing->controller().trades())
            QVERIFY(trade.value(u"symbol"_s).toString().contains(u"BTC"_s));
    }

    // Loading ends on a refusal too, so the same wait works here. Only the fixed start of the
    // message is compared and the reason after it is left open. The screen then shows its empty
    // label.
    void aMemberIsRefusedInWords()
    {
        AuthFixture app(m_standin.backendUrl());
        app.signInAs(m_standin, kDemo);
        auto *listing = new TradeListingScreen(app.services);
        app.navigator().push(listing);
        QTRY_VERIFY_WITH_TIMEOUT(!listing->controller().loading(), 15000);
        const QStringList messages = takeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(u"Error loading trades: "_s), qPrintable(messages.first()));
        QVERIFY(listing->findChild<QLabel *>(u"trade_listing_empty"_s));
    }

    // The exchange's 401 is the exchange's: the price is unavailable and the session stays.
    void anExchangeRefusalKeepsTheSession()
    {
        AuthFixture app(m_standin.backendUrl());
        app.signInAs(m_standin, kAdmin, {.isAdmin = true});
        // The fault is set before a coin is chosen, because that choice sends the first price
        // request. It counts for one request, so the retry further down gets a real answer.
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, u"/fapi/v2/ticker/price"_s}, {u"server"_s, u"futures"_s}, {u"status"_s, 401},
                           {u"count"_s, 1}});
        auto *screen = placeScreen(app);
        app.navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().coinsLoading(), 15000);
        choose(child<QComboBox>(screen, u"trading_symbol_none"_s), u"ETH/USDT"_s);
        QTRY_VERIFY_WITH_TIMEOUT(screen->controller().priceFailed(), 15000);
        QVERIFY(app.session.hasToken());
        QCOMPARE(child<QLabel>(screen, u"trading_current_price_support"_s)->text(),
                 u"Current Binance price is unavailable. Tap refresh to retry."_s);
        // No timed refresh follows a failure, so the failed state holds until the retry button is
        // clicked.
        QVERIFY(!screen->controller().priceTimer()->isActive());
        auto *retry = child<QToolButton>(screen, u"trading_current_price_retry"_s);
        QVERIFY(retry->isVisibleTo(screen));
        retry->click();
        QTRY_VERIFY_WITH_TIMEOUT(screen->controller().livePrice().has_value(), 15000);
        QCOMPARE(child<QLabel>(screen, u"trading_current_price_support"_s)->text(),
                 u"Live reference from Binance USD-M Futures"_s);
        // The failure is told beside the price field alone; a pop-up message as well would fail
        // here.
        QVERIFY(takeMessages().isEmpty());
    }

    // One answer with status 500 makes the coin list fail. The box keeps its "none" name but is
    // disabled, and the support text with its retry button takes over until a second load
    // succeeds.
    void aFailedCoinLoadOffersRetry()
    {
        AuthFixture app(m_standin.backendUrl());
        app.signInAs(m_standin, kAdmin, {.isAdmin = true});
        m_standin.control("POST", u"/control/faults"_s, {{u"path"_s, u"/vantorel-coins"_s}, {u"status"_s, 500}, {u"count"_s, 1}});
        auto *screen = placeScreen(app);
        app.navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->controller().coinsFailed(), 15000);
        QCOMPARE(child<QLabel>(screen, u"trading_symbol_support"_s)->text(),
                 u"Configured symbols could not be loaded. Tap refresh to retry."_s);
        QVERIFY(!child<QComboBox>(screen, u"trading_symbol_none"_s)->isEnabled());
        child<QToolButton>(screen, u"trading_symbol_retry"_s)->click();
        // A second failure would also end the loading, so the wait asks for both flags.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().coinsLoading() && !screen->controller().coinsFailed(), 15000);
        QVERIFY(child<QComboBox>(screen, u"trading_symbol_none"_s)->isEnabled());
        QVERIFY(!child<QLabel>(screen, u"trading_symbol_support"_s)->isVisibleTo(screen));
    }

    // Two languages, two themes and two widths make eight rows. Their tags, such as
    // "en_light_600", become part of the picture names, so they have to stay unique and fit for a
    // file name.
    void shots_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        for (const auto &[language, languageName] :
             {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::SimplifiedChinese, "zh"}}) {
            for (const auto &[theme, themeName] : {std::pair{ThemeMode::Light, "light"}, std::pair{ThemeMode::Dark, "dark"}}) {
                for (const int width : {600, 1400})
                    QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
            }
        }
    }
    void shots()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // Language and theme are set before the window is built, so its widgets are created with
        // them from the start.
        AppLocalizations::setCurrent(language);
        applyTheme(theme);
        AuthFixture app(m_standin.backendUrl());
        app.signInAs(m_standin, kAdmin, {.isAdmin = true});
        app.root->resize(width, 900);
        QVERIFY(QTest::qWaitForWindowExposed(app.root.get()));

        auto *screen = placeScreen(app);
        app.navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().coinsLoading(), 15000);
        choose(child<QComboBox>(screen, u"trading_symbol_none"_s), u"BTC/USDT"_s);
        QTRY_VERIFY_WITH_TIMEOUT(screen->controller().livePrice().has_value(), 15000);
        const double live = *screen->controller().livePrice();
        // At a live price of 65000 this gives an entry of 66300.00 and a stop loss of 66950.00, so
        // the picture holds the price warning and the stop loss error together, the form at its
        // tallest.
        type(child<QLineEdit>(screen, u"trading_entry_price"_s), price(live * 1.02));
        type(child<QLineEdit>(screen, u"trading_sl"_s), price(live * 1.03));
        QVERIFY(child<QWidget>(screen, u"trading_entry_price_warning"_s)->isVisibleTo(screen));
        // Gives pending layout and paint events time to run before the window is grabbed. The
        // picture is saved before the layout check, so it is there to look at when that check
        // fails.
        QTest::qWait(50);
        QVERIFY(app.root->grab().save(shotsDir() + u"/place_trade_"_s + name + u".png"_s));
        checkLayout(app.root.get());

        auto *listing = new TradeListingScreen(app.services);
        app.navigator().push(listing);
        QTRY_VERIFY_WITH_TIMEOUT(!listing->controller().loading(), 15000);
        QVERIFY(!listing->controller().trades().isEmpty());
        QTest::qWait(50);
        QVERIFY(app.root->grab().save(shotsDir() + u"/trade_listing_"_s + name + u".png"_s));
        checkLayout(app.root.get());

        // Finds the first open trade, since a closed one opens without the fields this picture
        // needs. The list must hold at least one, as the loop has no other end. The index is also
        // the number in the row's object name.
        int open = 0;
        while (listing->controller().trades().at(open).value(u"status"_s).toString() != u"open"_s)
            ++open;
        child<TradeRow>(listing, u"trade_row_"_s + QString::number(open))->click();
        EditTradeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = app.root->findChild<EditTradeDialog *>(u"edit_trade_dialog"_s)));
        child<SwitchRow>(dialog, u"edit_trade_close_switch"_s)->click();
        QTRY_VERIFY(child<QWidget>(dialog, u"edit_trade_exit_price"_s)->isVisibleTo(dialog));
        QTest::qWait(50);
        QVERIFY(dialog->grab().save(shotsDir() + u"/edit_trade_"_s + name + u".png"_s));
        // The dialog with its exit fields shown may pass the lower edge of the 900 pixel high
        // window by one pixel at most.
        QVERIFY(dialog->geometry().bottom() <= app.root->geometry().bottom() + 1);
        dialog->reject();
    }

private:
    PlaceTradeScreen *placeScreen(AuthFixture &app)
    {
        const QString futures = m_standin.futuresRestUrl();
        return new PlaceTradeScreen(
            app.services, PlaceTradeChannels{.readPrice = [futures](QString symbol) {
                return fetchFuturesTickerPrice(std::move(symbol), futures);
            }});
    }
    // Lists all layout problems in one failure text. A failure here returns from this helper only,
    // so shots() goes on and still takes its remaining pictures.
    static void checkLayout(QWidget *window)
    {
        const QStringList problems = layoutProblems(window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // Being a member, it outlives the AuthFixture objects, which are local to the tests and talk
    // to it.
    StandinProcess m_standin;
};

// Widgets need a full QApplication, which this macro creates. The class with Q_OBJECT is defined
// in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TradesEndToEndTest)
#include "test_trades_e2e.moc"
