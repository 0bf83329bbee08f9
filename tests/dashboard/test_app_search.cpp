#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "auth_fixture.h"
#include "await.h"
#include "dashboard/search/app_search.h"
#include "dashboard/search/app_search_index.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_preferences.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/preferences_store.h"
#include "l10n/app_localizations.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kDemo = u"demo@vantorel.local"_s;

// Leaves the subtitle and whatever else an entry holds at its default, since matching is tested on
// title and keywords.
AppSearchEntry entry(const QString &id, AppSearchKind kind, const QString &title, const QStringList &keywords)
{
    AppSearchEntry made;
    made.id = id;
    made.kind = kind;
    made.title = title;
    made.keywords = keywords;
    return made;
}

QStringList idsOf(const QList<AppSearchEntry> &entries)
{
    QStringList ids;
    for (const AppSearchEntry &e : entries)
        ids.append(e.id);
    return ids;
}

// The sections of the English index, as the page builds them for a user who sees everything.
QList<AppSearchEntry> sectionEntries(AppLanguage language)
{
    QList<AppSearchEntry> entries;
    for (const auto &[id, title] : std::initializer_list<std::pair<QString, QString>>{
             {u"market_pulse"_s, u"Market Pulse"_s},
             {u"price_candlestick"_s, u"Do Vuvov"_s},
             {u"trends_info"_s, u"Zavuzo Vero"_s}}) {
        // The title is English in every language here and is added to the keywords as well; only
        // the looked-up keywords depend on the language.
        entries.append(entry(id, AppSearchKind::Widget, title, QStringList{title} + searchKeywordsOf(id, language)));
    }
    return entries;
}

PreferencesStore &shared()
{
    // The same store for the whole process, through which hiddenChartGivesAlerts prepares the
    // layout before it builds the page.
    return PreferencesStore::shared();
}
} // namespace

// The app-wide search: its matching and ranking, the coin offer, the keywords, and the page
// against the stand-in.
class AppSearchTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Points Qt's standard paths at test locations, away from the user's own files. Qt Test runs
    // this before the first init(), which already clears the shared store.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        shared().removeAll(shared().keys());
        LinkedCoinController::resetForTests();
        // A failed check leaves a test function at once and skips its closing lines, so a test
        // that switched to Malay may not have switched back.
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normal");
        QTest::newRow("pair") << u"BTC/USDT"_s << u"btcusdt"_s;
        QTest::newRow("every separator") << u" a\\b.c_d-e·f,g:h;i(j)k[l]m "_s << u"abcdefghijklm"_s;
        // Text made only of separators becomes empty, which the ranking has to treat as no query
        // and not as one that matches everything.
        QTest::newRow("only separators") << u" / - _ "_s << QString();
        QTest::newRow("han kept") << u"我的 图表"_s << u"我的图表"_s;
    }
    void normalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, normal);
        QCOMPARE(normalizeSearchText(text), normal);
    }

    void rank_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("btc: the coin first") << u"btc"_s << QStringList{u"coin:BTC/USDT"_s};
        QTest::newRow("chart: Do Vuvov by its keyword") << u"chart"_s << QStringList{u"price_candlestick"_s};
        QTest::newRow("separators only") << u" /-/ "_s << QStringList{};
        // Both sections match, but only the first has a title that starts with the query; the
        // other is found by a keyword and comes after it.
        QTest::newRow("title start before keyword") << u"market"_s
                                                    << QStringList{u"market_pulse"_s, u"trends_info"_s};
        // Both match equally well, so they keep the order in which sectionEntries lists them. An
        // unstable sort could break this.
        QTest::newRow("ties keep input order") << u"macd"_s << QStringList{u"market_pulse"_s, u"price_candlestick"_s};
        QTest::newRow("keyword inside") << u"regime"_s << QStringList{u"trends_info"_s};
    }
    void rank()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        // The coins stand first in the input, so a section ranked above one would have to win by
        // its match and not by its place.
        QList<AppSearchEntry> entries = coinSearchEntries({u"BTC/USDT"_s, u"ETH/USDT"_s}, true, AppLanguage::English);
        entries += sectionEntries(AppLanguage::English);
        QCOMPARE(idsOf(rankSearchEntries(entries, query)), ids);
    }

    // Whatever the language, the English title and keywords still find a section.
    void englishTermsInEveryLanguage_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::newRow("malay") << AppLanguage::Malay;
        QTest::newRow("simplified") << AppLanguage::SimplifiedChinese;
        QTest::newRow("traditional") << AppLanguage::TraditionalChinese;
    }
    void englishTermsInEveryLanguage()
    {
        QFETCH(AppLanguage, language);
        const QList<AppSearchEntry> entries = sectionEntries(language);
        QCOMPARE(idsOf(rankSearchEntries(entries, u"chart"_s)), QStringList{u"price_candlestick"_s});
        // The settings entries are built for the language alone, with no English title added by
        // the test, so "theme" must come from the app's own keywords.
        QCOMPARE(idsOf(rankSearchEntries(settingsSearchEntries(language), u"theme"_s)), QStringList{u"settings"_s});
    }

    void coinOffer_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("findsAppPart");
        QTest::addColumn<QString>("offer"); // empty: none
        const QStringList held{u"ETH/USDT"_s};
        // A pair typed with or without its separator, in either case, is offered as the bare coin.
        QTest::newRow("BTCUSDT") << u"BTCUSDT"_s << held << false << false << u"BTC"_s;
        QTest::newRow("btc usdt") << u" btc usdt "_s << held << false << false << u"BTC"_s;
        QTest::newRow("BTC/USDT") << u"BTC/USDT"_s << held << false << false << u"BTC"_s;
        QTest::newRow("one character") << u"b"_s << held << false << false << QString();
        QTest::newRow("12 letters") << u"ABCDEFGHIJKL"_s << held << false << false << u"ABCDEFGHIJKL"_s;
        // Twelve characters is the longest word offered and two or fewer letters are tested only
        // by the single "b", which is refused.
        QTest::newRow("13 letters") << u"ABCDEFGHIJKLM"_s << held << false << false << QString();
        QTest::newRow("held coin") << u"eth"_s << held << false << false << QString();
        // Until the user's coins have arrived nobody can tell whether this one is already held, so
        // nothing is offered.
        QTest::newRow("while loading") << u"btc"_s << held << true << false << QString();
        // Normalising would turn this into btc, so the offer has to look at the text as typed. The
        // slash in BTC/USDT is accepted as part of a pair.
        QTest::newRow("punctuation") << u"bt-c"_s << held << false << false << QString();
        // Only a word that can be a coin: some letter in it, and not the name of a part of the app.
        QTest::newRow("digits only") << u"12345"_s << held << false << false << QString();
        QTest::newRow("digits and letters") << u"1inch"_s << held << false << false << u"1INCH"_s;
        QTest::newRow("names a widget or setting") << u"theme"_s << held << false << true << QString();
    }
    void coinOffer()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, held);
        QFETCH(bool, loading);
        QFETCH(bool, findsAppPart);
        QFETCH(QString, offer);
        // No offer and an empty string compare alike here, which lets the table write "none" as an
        // empty string.
        QCOMPARE(coinOfferFor(query, held, loading, findsAppPart).value_or(QString()), offer);
    }

    void keywords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        // The ASCII comma, the full-width comma and the ideographic comma all separate, since the
        // keyword lists are also written in Chinese.
        QTest::newRow("commas of three kinds") << u"a, b，c、d"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        QTest::newRow("trailing comma") << u"pulse, MACD,"_s << QStringList{u"pulse"_s, u"MACD"_s};
        // Parts are trimmed first and dropped if nothing is left, so the blank between two commas
        // makes no keyword.
        QTest::newRow("blank between commas") << u"x,  ,y"_s << QStringList{u"x"_s, u"y"_s};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void keywords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QCOMPARE(splitKeywords(text), parts);
    }

    void coinPairs()
    {
        const QJsonArray coins{QJsonObject{{u"symbol"_s, u"btc"_s}}, QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}},
                               QJsonObject{{u"symbol"_s, u"BTC/USDT"_s}}, QJsonObject{{u"symbol"_s, u"ALL"_s}},
                               QJsonObject{{u"name"_s, u"no symbol"_s}}, u"ETHUSDT"_s,
                               QJsonObject{{u"symbol"_s, u" sol "_s}}};
        // Three spellings of BTC become one pair and " sol " is trimmed and completed. Left out
        // are ALL, the object without a symbol and the bare string, which is not an object.
        QCOMPARE(userCoinPairs(coins), (QStringList{u"BTC/USDT"_s, u"SOL/USDT"_s}));
    }

    // The page on its own: the chart hidden, coins say "Price alerts" and have no bell; a query of
    // separators shows the empty message; loading shows the indicator and no offer; a widget's
    // name offers no coin.
    void pageWithoutChart()
    {
        QStringList alerted;
        AppSearchInputs inputs;
        inputs.entries = sectionEntries(AppLanguage::English);
        // Holds the coin load back until the test sets it, so that the loading state can be looked
        // at for as long as needed. It is shared because the load may still be polling when the
        // test function has moved on.
        std::shared_ptr<bool> release = std::make_shared<bool>(false);
        // A coroutine lambda keeps its captures in the lambda object and not in the coroutine's
        // own frame, so the stored function has to outlive the load.
        inputs.loadCoins = [release]() -> QCoro::Task<QStringList> {
            while (!*release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(10));
            co_return QStringList{u"BTC/USDT"_s};
        };
        inputs.onSetAlert = [&alerted](const QString &pair) { alerted.append(pair); };
        AppSearch page(std::move(inputs));
        page.show();
        // No entry matches this. While the coins load, that must show neither the empty message
        // nor the offer, as a coin still to come could match.
        page.field()->setText(u"zzz"_s);
        QVERIFY(page.findChild<QWidget *>(u"app-search-loading"_s));
        QVERIFY(!page.findChild<QWidget *>(u"app-search-empty"_s));
        QVERIFY(!page.findChild<QWidget *>(u"app-search-add-coin"_s));
        *release = true;
        // The load polls every 10 ms and needs the event loop, which QTRY_VERIFY keeps running
        // while it waits.
        QTRY_VERIFY(!page.loadingCoins());
        QVERIFY(page.findChild<QWidget *>(u"app-search-add-coin"_s));
        // A word that finds a part of the app is that part, not a coin to add.
        page.field()->setText(u"chart"_s);
        QVERIFY(page.findChild<QPushButton *>(u"app-search-result:price_candlestick"_s));
        QVERIFY(!page.findChild<QWidget *>(u"app-search-add-coin"_s));
        page.field()->setText(u" / - "_s);
        auto *empty = page.findChild<QLabel *>(u"app-search-empty"_s);
        QVERIFY(empty);
        // The message quotes the query trimmed but not normalised; normalised it would be empty.
        QCOMPARE(empty->text(), u"Nothing found for “/ -”"_s);
        page.field()->setText(u"btc"_s);
        auto *coin = page.findChild<QPushButton *>(u"app-search-result:coin:BTC/USDT"_s);
        QVERIFY(coin);
        QVERIFY(!page.findChild<QToolButton *>(u"app-search-alerts:BTC/USDT"_s));
        QVERIFY(!coin->findChildren<QLabel *>(u""_s).isEmpty());
        // The tile's labels are searched by text because the wording matters here, not which label
        // carries it.
        bool saysAlerts = false;
        for (QLabel *label : coin->findChildren<QLabel *>())
            saysAlerts = saysAlerts || label->text() == u"Price alerts";
        QVERIFY(saysAlerts);
        coin->click();
        // The click must hand over the full pair, not the bare coin, and do so exactly once.
        QCOMPARE(alerted, QStringList{u"BTC/USDT"_s});
    }

    // Against the stand-in: the header's button opens the page; btc finds the one coin however the
    // user stored it; Down enters the results; Enter runs the first; Escape closes.
    void searchFromTheDashboard()
    {
        test::StandinProcess standin{test::StandinProcess::Options{.regions = 0}};
        QVERIFY(standin.start());
        test::AuthFixture fixture(standin.backendUrl());
        standin.control("POST", u"/control/agreement"_s, {{u"email"_s, kDemo}, {u"required"_s, false}});
        // The demo holds btc, ETHUSDT and SOL/USDT; add BTC in two more spellings.
        fixture.signInAs(standin, kDemo);
        AppLocalizations::setCurrent(AppLanguage::Malay);
        auto *page = new DashboardPage(fixture.services, u"dashboard-settings-0"_s, false, std::nullopt);
        fixture.navigator().replaceAll(page);
        page->resize(1200, 800);
        // The dashboard's own loading has to end first, or its requests could fall into the count
        // taken next.
        QVERIFY(QTest::qWaitFor([page] { return !page->state().state().dashboardBusy; }, 15000));
        const int coinRequests = standin.requestCount(u"/vantorel-coins"_s);

        page->findChild<QToolButton *>(u"app_search_button"_s)->click();
        AppSearch *search = nullptr;
        // screenAt(depth - 1) is the top screen. The cast gives null until that is a search page,
        // so the loop both waits for the page and fetches the pointer.
        QTRY_VERIFY((search = qobject_cast<AppSearch *>(fixture.navigator().screenAt(fixture.navigator().depth() - 1))));
        QTRY_VERIFY(!search->loadingCoins());
        // Opening the page asks for the coins exactly once.
        QCOMPARE(standin.requestCount(u"/vantorel-coins"_s), coinRequests + 1);

        // Malay, and "chart" still finds Do Vuvov.
        search->field()->setText(u"chart"_s);
        QVERIFY(search->findChild<QPushButton *>(u"app-search-result:price_candlestick"_s));
        search->field()->setText(u"btc"_s);
        QStringList coinTiles;
        // Tiles are picked by the coin prefix in their object name, so sections found by the same
        // word do not count and a second BTC tile would show up.
        for (QPushButton *tile : search->findChildren<QPushButton *>()) {
            if (tile->objectName().startsWith(u"app-search-result:coin:"))
                coinTiles.append(tile->objectName());
        }
        QCOMPARE(coinTiles, QStringList{u"app-search-result:coin:BTC/USDT"_s});
        // With the chart visible a coin tile opens the chart, so alerts get a button of their own;
        // hiddenChartGivesAlerts checks the opposite.
        QVERIFY(search->findChild<QToolButton *>(u"app-search-alerts:BTC/USDT"_s));
        QVERIFY(!search->findChild<QWidget *>(u"app-search-add-coin"_s));

        // The keyboard: the field has focus, Down enters the results, Escape closes.
        search->activateWindow();
        // Activation and focus come through the event loop, so this must be waited for before keys
        // are sent to the field.
        QTRY_VERIFY(search->field()->hasFocus());
        QTest::keyClick(search->field(), Qt::Key_Down);
        QVERIFY(qobject_cast<QPushButton *>(QApplication::focusWidget()));
        QCOMPARE(QApplication::focusWidget()->objectName(), u"app-search-result:coin:BTC/USDT"_s);
        // Enter on a result opens it, as a click does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Closing is judged from the navigator and not through search, which still points at the
        // page being closed.
        QTRY_VERIFY(!qobject_cast<AppSearch *>(fixture.navigator().screenAt(fixture.navigator().depth() - 1)));
        QTest::keySequence(fixture.root.get(), QKeySequence::Find);
        // The pointer is fetched again because this is a new page.
        QTRY_VERIFY((search = qobject_cast<AppSearch *>(fixture.navigator().screenAt(fixture.navigator().depth() - 1))));
        QTRY_VERIFY(search->field()->hasFocus());
        QTest::keyClick(search->field(), Qt::Key_Escape);
        QTRY_VERIFY(!qobject_cast<AppSearch *>(fixture.navigator().screenAt(fixture.navigator().depth() - 1)));

        // Enter runs the first candidate: a section found by an English keyword, in place. Ctrl+F
        // opens the page as the button does.
        QTest::keySequence(fixture.root.get(), QKeySequence::Find);
        QTRY_VERIFY((search = qobject_cast<AppSearch *>(fixture.navigator().screenAt(fixture.navigator().depth() - 1))));
        search->field()->setText(u"sparkline"_s);
        QTest::keyClick(search->field(), Qt::Key_Return);
        // The section is selected on the dashboard that was already open, which is why page is
        // still the object to ask.
        QTRY_COMPARE(page->state().state().selectedSection, u"trend_tracker"_s);
        QTRY_VERIFY(!qobject_cast<AppSearch *>(fixture.navigator().screenAt(fixture.navigator().depth() - 1)));
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // With Do Vuvov hidden the dashboard gives no chart action: coins offer their alerts instead.
    void hiddenChartGivesAlerts()
    {
        test::StandinProcess standin{test::StandinProcess::Options{.regions = 0}};
        QVERIFY(standin.start());
        test::AuthFixture fixture(standin.backendUrl());
        standin.control("POST", u"/control/agreement"_s, {{u"email"_s, kDemo}, {u"required"_s, false}});
        fixture.signInAs(standin, kDemo);
        // All of this must be stored before the page is built, so that the page starts from a
        // section list without price_candlestick.
        for (const QString &id : introducedSectionIds())
            shared().setBool(introducedKey(id), true);
        shared().setBool(dashboardKey::forecastIntroduced, true);
        shared().setBool(dashboardKey::scannerSignalsPromoted, true);
        shared().setInt(dashboardKey::layoutVersion, 15);
        shared().setStringList(dashboardKey::sections, {u"market_pulse"_s, u"trends_info"_s});
        auto *page = new DashboardPage(fixture.services, u"dashboard-settings-0"_s, false, std::nullopt);
        fixture.navigator().replaceAll(page);
        QVERIFY(QTest::qWaitFor([page] { return !page->state().state().dashboardBusy; }, 15000));
        // Confirms that the stored list was taken as it stands. If the page had added the section
        // back, the checks below would say nothing about a hidden chart.
        QVERIFY(!page->state().isSectionVisible(u"price_candlestick"_s));
        page->openAppSearch();
        AppSearch *search = nullptr;
        QTRY_VERIFY((search = qobject_cast<AppSearch *>(fixture.navigator().screenAt(fixture.navigator().depth() - 1))));
        QTRY_VERIFY(!search->loadingCoins());
        search->field()->setText(u"chart"_s);
        // A hidden section is not in the index at all, even for a keyword that finds it elsewhere.
        QVERIFY(!search->findChild<QPushButton *>(u"app-search-result:price_candlestick"_s));
        search->field()->setText(u"sol"_s);
        QVERIFY(search->findChild<QPushButton *>(u"app-search-result:coin:SOL/USDT"_s));
        // The tile itself leads to the alerts now, so a second button for them would be redundant.
        QVERIFY(!search->findChild<QToolButton *>(u"app-search-alerts:SOL/USDT"_s));
        const QList<AppSearchEntry> found = search->candidates();
        // first() must not be called on an empty list, so this check has to come before it.
        QVERIFY(!found.isEmpty());
        QCOMPARE(found.first().subtitle, std::optional(u"Price alerts"_s));
    }

    // Without a token the coins are none and nothing is asked.
    void noTokenNoRequest()
    {
        test::StandinProcess standin{test::StandinProcess::Options{.regions = 0}};
        QVERIFY(standin.start());
        // signInAs is left out on purpose: the fixture stays without a token.
        test::AuthFixture fixture(standin.backendUrl());
        auto *page = new DashboardPage(fixture.services, u"dashboard-settings-0"_s, false, std::nullopt);
        fixture.navigator().replaceAll(page);
        QVERIFY(QTest::qWaitFor([page] { return !page->state().state().dashboardBusy; }, 15000));
        page->findChild<QToolButton *>(u"app_search_button"_s)->click();
        AppSearch *search = nullptr;
        QTRY_VERIFY((search = qobject_cast<AppSearch *>(fixture.navigator().screenAt(fixture.navigator().depth() - 1))));
        QTRY_VERIFY(!search->loadingCoins());
        // Counted only once loading is over, so a late request cannot slip past the check.
        QCOMPARE(standin.requestCount(u"/vantorel-coins"_s), 0);
        search->field()->setText(u"btc"_s);
        // With no coins held and nothing loading, btc counts as a coin the user lacks and is
        // offered.
        QVERIFY(search->findChild<QWidget *>(u"app-search-add-coin"_s));
    }
};

// Widgets, focus and key events need a full application object, so the guiless main would not do
// here.
QTEST_MAIN(AppSearchTest)
#include "test_app_search.moc"
