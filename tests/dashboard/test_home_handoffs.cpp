/*
 * Exercises the dashboard's page state without any widgets: where a Market Brief target leads and
 * what it stores, which pins become chips, how high the open trades' box is and which name is
 * shown. State tests build a Page, which sets a started DashboardPageState over a preferences file
 * in a temporary directory, a session with an email but no token, and a silent host. They call the
 * state, then compare both its state() and the stored preferences. LinkedCoinController is reached
 * through a static instance, so each Page resets it to its own store.
 */
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "alerts/brief/market_brief_controller.h"
#include "dashboard/page/dashboard_greeting.h"
#include "dashboard/page/dashboard_page_host.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/home/open_trades_layout.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/root/app_routes.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kEmail = u"user@example.com"_s;
// Stored for the device, without the email suffix that Page::user adds to other keys.
const QString kScannerKey = u"scanner_intelligence_preferences_v2"_s;

// Lets the page state run without a user interface. The window is 1200 wide, the page scroll
// counts as attached, and showMyCoins finishes at once. A coin prompt drops its callback, so
// nothing that waits for the user's consent goes on.
class QuietHost final : public DashboardPageHost
{
public:
    int windowWidth() const override { return 1200; }
    void showMessage(const QString &) override {}
    void showCoinPrompt(const QString &, const QString &, std::function<void()>) override {}
    void hideCurrentMessage() override {}
    QCoro::Task<> showMyCoins() override { co_return; }
    void showFirstLoginDialog(bool) override {}
    void showSignIn() override {}
    bool pageScrollAttached() const override { return true; }
    void jumpPageToTop() override {}
};

// A signed-in user without a token (nothing is requested) over a fresh store.
struct Page
{
    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. The state goes first, then the host and the session it was given, then the stores,
    // and the directory last.
    QTemporaryDir dir;
    PreferencesStore store{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, store};
    QuietHost host;
    std::unique_ptr<DashboardPageState> state;

    Page()
    {
        session.updateSessionProfile({.email = kEmail, .isAdmin = false});
        // The controller outlives a Page, so it is reset to this store before the state is built;
        // a coin linked by an earlier data row must not show up in this one.
        LinkedCoinController::resetForTests(&store);
        state = std::make_unique<DashboardPageState>(session, store, false);
        // The host is set before start(), so whatever start() asks of it finds one.
        state->setHost(&host);
        state->start();
        QTRY_VERIFY(!state->state().dashboardBusy);
    }
    QString user(const QString &key) const { return key + u"_"_s + kEmail; }
};
} // namespace

// Home: the hand-offs of the Market Brief, the pinned strip's chips, the open trades' box and the
// Me page's name.
class HomeHandoffsTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        installAppRoutes();
    }

    void briefTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("coin");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("views"); // confirmation|pulse|scanner views afterwards
        QTest::addColumn<int>("generation"); // raised by
        QTest::addColumn<QVariantMap>("written"); // per-user keys (or the scanner's device key) and values
        const QVariantMap none;
        // The spaces around the coin are deliberate input: the linked symbol and the filter's
        // symbol are both expected as "ETH/USDT".
        QTest::newRow("confirmation, coin") << u"market_confirmation"_s << u" ETH/USDT "_s << u"market_confirmation"_s
                                            << u"confirmation|pulse|intelligence"_s << 0 << none;
        QTest::newRow("confirmation, no coin") << u"market_confirmation"_s << QString() << u"market_confirmation"_s
                                               << u"confirmation|pulse|intelligence"_s << 0 << none;
        QTest::newRow("sources, coin") << u"source_agreement"_s << u"SOL/USDT"_s << u"market_confirmation"_s
                                       << u"sources|pulse|intelligence"_s << 0 << none;
        QTest::newRow("sources, no coin") << u"source_agreement"_s << QString() << u"market_confirmation"_s
                                          << u"sources|pulse|intelligence"_s << 0 << none;
        // With a coin the hand-off also stores the section's inner view and raises the panel
        // generation by one. Without a coin, as in the next row, the section and its workspace
        // view change and the generation stays.
        QTest::newRow("pulse, coin") << u"market_pulse"_s << u"BTC/USDT"_s << u"market_pulse"_s
                                     << u"confirmation|pulse|intelligence"_s << 1
                                     << QVariantMap{{u"dashboard_market_pulse_view"_s, u"heatmap"_s}};
        QTest::newRow("pulse, no coin") << u"market_pulse"_s << QString() << u"market_pulse"_s
                                        << u"confirmation|pulse|intelligence"_s << 0 << none;
        // The expected text packs four fields of the scanner's JSON object in the order view,
        // symbol, rotation_symbol_filter, timeframe; the test splits it at the bars.
        QTest::newRow("breakout, coin") << u"scanner_breakout"_s << u"BNB/USDT"_s << u"scanner_intelligence"_s
                                        << u"confirmation|pulse|intelligence"_s << 1
                                        << QVariantMap{{kScannerKey, u"replay|BNB/USDT|BNB/USDT|4h"_s}};
        QTest::newRow("breakout, no coin") << u"scanner_breakout"_s << QString() << u"scanner_intelligence"_s
                                           << u"confirmation|pulse|intelligence"_s << 0 << none;
        // The type of each value counts: the last one is an Int and is read back with getInt, the
        // others are strings.
        QTest::newRow("trend tracker, coin")
            << u"trend_tracker"_s << u"XRP/USDT"_s << u"trend_tracker"_s << u"confirmation|pulse|intelligence"_s << 1
            << QVariantMap{{u"dashboard_trend_tracker_view"_s, u"coins"_s},
                           {u"dashboard_trend_tracker_symbol"_s, u"XRP/USDT"_s},
                           {u"dashboard_trend_tracker_direction"_s, u"ALL"_s},
                           {u"dashboard_trend_tracker_status"_s, u"ALL"_s},
                           {u"dashboard_trend_tracker_lifecycle"_s, u"ALL"_s},
                           {u"dashboard_trend_tracker_changed_within"_s, 0}};
        QTest::newRow("trend tracker, no coin") << u"trend_tracker"_s << QString() << u"trend_tracker"_s
                                                << u"confirmation|pulse|intelligence"_s << 0 << none;
        // The 4h here is the brief's timeframe, handed on to the section. The last value is a Bool
        // and is read back with getBool.
        QTest::newRow("price oi, coin") << u"price_oi"_s << u"ETH/USDT"_s << u"price_oi_analysis"_s
                                        << u"confirmation|pulse|intelligence"_s << 1
                                        << QVariantMap{{u"dashboard_price_oi_symbol"_s, u"ETH/USDT"_s},
                                                       {u"dashboard_price_oi_timeframe"_s, u"4h"_s},
                                                       {u"dashboard_price_oi_view"_s, u"OVERVIEW"_s},
                                                       {u"dashboard_price_oi_summary_introduced_v1"_s, true}};
        QTest::newRow("price oi, no coin") << u"price_oi"_s << QString() << u"price_oi_analysis"_s
                                           << u"confirmation|pulse|intelligence"_s << 0 << none;
        // An unknown target falls back to the overview and stores nothing listed here, yet its
        // coin is still linked, as the first comparison of the test checks.
        QTest::newRow("other target") << u"nowhere"_s << u"ADA/USDT"_s << u"overview"_s
                                      << u"confirmation|pulse|intelligence"_s << 0 << none;
    }
    void briefTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, coin);
        QFETCH(QString, section);
        QFETCH(QString, views);
        QFETCH(int, generation);
        QFETCH(QVariantMap, written);
        Page page;
        DashboardPageState &state = *page.state;
        // The brief shows 4h, the scanner's stored object holds other keys, the views are elsewhere.
        page.store.setString(page.user(u"dashboard_market_brief_timeframe"_s), u"4h"_s);
        // 4h is not the value a fresh Page has: with the brief left alone,
        // corruptScannerPreferencesReplaced expects 1h. A 4h in the scanner or price keys
        // therefore points to the brief as its source.
        state.changeBriefTimeframe(u"4h"_s);
        // The stored view must be replaced by the hand-off, while the window, which the hand-off
        // does not set, must survive it.
        page.store.setString(kScannerKey, uR"({"view":"funnel","window":"24h"})"_s);
        state.setWorkspaceView(u"market_pulse"_s, u"macd"_s);
        state.setWorkspaceView(u"scanner_intelligence"_s, u"signals"_s);
        const MarketConfirmationFilter before = state.state().confirmationFilter;
        // The generation is compared as a difference, so the preparation above may raise it
        // without upsetting the expected 0 or 1.
        const int generationBefore = state.state().panelGeneration;
        const std::optional<QString> pulseBefore = state.pulseSelection().symbol();

        test::runTask(state.openBriefTarget(target, coin));

        const DashboardState &now = state.state();
        // A missing coin links nothing, and an empty string stands for that on both sides of the
        // comparison.
        QCOMPARE(LinkedCoinController::instance().linkedSymbol().value_or(QString()),
                 coin.trimmed().isEmpty() ? QString() : coin.trimmed());
        QCOMPARE(now.selectedSection, section);
        const QStringList parts = views.split(u'|');
        QCOMPARE(now.marketConfirmationView, parts.at(0));
        // The preparation moved these two views to macd and signals. Only the target that owns a
        // view has to bring it back, so the second and third parts of the expected text are
        // ignored for the other targets.
        if (target == u"market_pulse")
            QCOMPARE(now.marketPulseView, parts.at(1));
        if (target == u"scanner_breakout")
            QCOMPARE(now.scannerView, parts.at(2));
        QCOMPARE(now.panelGeneration - generationBefore, generation);
        // Only the keys named in the row are looked up; a row with none leaves the store
        // unchecked.
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            if (it.key() == kScannerKey) {
                const QJsonObject stored =
                    QJsonDocument::fromJson(page.store.getString(kScannerKey)->toUtf8()).object();
                // "replay|BNB/USDT|BNB/USDT|4h" yields view replay, symbol and rotation filter
                // BNB/USDT, and timeframe 4h.
                const QStringList expected = it.value().toString().split(u'|');
                QCOMPARE(stored.value(u"view"_s).toString(), expected.at(0));
                QCOMPARE(stored.value(u"symbol"_s).toString(), expected.at(1));
                QCOMPARE(stored.value(u"rotation_symbol_filter"_s).toString(), expected.at(2));
                QCOMPARE(stored.value(u"timeframe"_s).toString(), expected.at(3));
                QCOMPARE(stored.value(u"window"_s).toString(), u"24h"_s); // the rest stays
                QCOMPARE(state.scannerSelection().symbol(), std::optional<QString>(coin));
                continue;
            }
            const QString key = page.user(it.key());
            // The getter has to match the type in the data row: true goes to getBool, 0 to getInt
            // and "4h" to getString. A value stored under the right key but with another type
            // should not pass as equal.
            if (it.value().typeId() == QMetaType::Bool)
                QCOMPARE(page.store.getBool(key), std::optional<bool>(it.value().toBool()));
            else if (it.value().typeId() == QMetaType::Int)
                QCOMPARE(page.store.getInt(key), std::optional<qint64>(it.value().toInt()));
            else
                QCOMPARE(page.store.getString(key), std::optional<QString>(it.value().toString()));
        }
        if (target == u"market_pulse" && !coin.isEmpty())
            QCOMPARE(state.pulseSelection().symbol(), std::optional<QString>(coin));
        // Without a coin the pulse keeps the selection it had before, rather than going back to a
        // default.
        if (target == u"market_pulse" && coin.isEmpty())
            QCOMPARE(state.pulseSelection().symbol(), pulseBefore);
        if (target == u"source_agreement" && !coin.isEmpty())
            QCOMPARE(state.confirmationSelection().symbol(), std::optional<QString>(coin));
        // Only the confirmation target with a coin rewrites the filter: " ETH/USDT " gives symbol
        // ETH/USDT, a minimum of 0, the strongest first and the candidates view.
        if (target == u"market_confirmation" && !coin.trimmed().isEmpty()) {
            const MarketConfirmationFilter &filter = now.confirmationFilter;
            QCOMPARE(filter.symbol, coin.trimmed());
            QCOMPARE(filter.minimumConfirmations, 0);
            QCOMPARE(filter.sort, MarketConfirmationSort::strongest);
            QCOMPARE(filter.view, std::optional(MarketConfirmationView::candidates));
        } else {
            // Covers the source_agreement rows too: they open the same section but put their coin
            // into the confirmation selection, not into the filter.
            QVERIFY(now.confirmationFilter == before);
        }
    }

    // Stored text that does not parse is dropped as a whole, and a new object with just the
    // hand-off's own four keys takes its place.
    void corruptScannerPreferencesReplaced()
    {
        Page page;
        page.store.setString(kScannerKey, u"{not json"_s);
        test::runTask(page.state->openBriefTarget(u"scanner_breakout"_s, u"BTC/USDT"_s));
        const QJsonObject stored = QJsonDocument::fromJson(page.store.getString(kScannerKey)->toUtf8()).object();
        // QJsonObject returns its keys in sorted order, so the expected list has to be
        // alphabetical.
        QCOMPARE(stored.keys(), (QStringList{u"rotation_symbol_filter"_s, u"symbol"_s, u"timeframe"_s, u"view"_s}));
        QCOMPARE(stored.value(u"timeframe"_s).toString(), u"1h"_s);
        // The object must stay under the device key and not be copied to a per-user one.
        QVERIFY(!page.store.contains(page.user(kScannerKey)));
    }

    void pulseOverview()
    {
        Page page;
        test::runTask(page.state->openMarketPulseOverview());
        QCOMPARE(page.store.getString(page.user(u"dashboard_market_pulse_view"_s)), std::optional(u"heatmap"_s));
        QCOMPARE(page.state->pulseSelection().symbol(), std::optional(u"ALL"_s));
        // Compared with 1 directly, as the Page is new: start() has to leave the generation at 0
        // for this to hold.
        QCOMPARE(page.state->state().panelGeneration, 1);
        QCOMPARE(page.state->state().selectedSection, u"market_pulse"_s);
    }

    void briefCandlesWithoutTokenAskNothing()
    {
        Page page;
        QVERIFY(!page.session.hasToken());
        // Without a token the call ends with an empty object instead of an error, so a caller has
        // to treat empty as no candles.
        QCOMPARE(test::runTask(page.state->fetchBriefCandles(u"BTC/USDT"_s, u"1h"_s)), QJsonObject());
    }

    void briefTimeframeAndWindow()
    {
        Page page;
        DashboardPageState &state = *page.state;
        state.changeBriefTimeframe(u"15m"_s);
        QCOMPARE(state.marketBrief().timeframe(), u"15m"_s);
        QCOMPARE(page.store.getString(page.user(u"dashboard_market_brief_timeframe"_s)), std::optional(u"15m"_s));
        // The same value again writes nothing.
        page.store.remove(page.user(u"dashboard_market_brief_timeframe"_s));
        // The key was removed just before, so a write by this call would bring it back. Its
        // absence shows that an unchanged value is not stored again.
        state.changeBriefTimeframe(u"15m"_s);
        QVERIFY(!page.store.contains(page.user(u"dashboard_market_brief_timeframe"_s)));
        state.changeBriefWindowMinutes(240);
        QCOMPARE(state.marketBrief().state().alertWindowMinutes, 240);
    }

    void pinnedChips_data()
    {
        QTest::addColumn<QStringList>("pins");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("visible in pin order") << QStringList{u"trend_tracker"_s, u"market_pulse"_s}
                                              << QStringList{u"trend_tracker"_s, u"market_pulse"_s};
        // The Page's user is not an administrator. None of the three pins yields a chip, so the
        // strip is empty and has no gaps for the skipped ones.
        QTest::newRow("home, me and staff sections left out")
            << QStringList{u"overview"_s, u"me"_s, u"daily_report"_s} << QStringList{};
        // A skipped pin does not affect the ones after it: price_oi_analysis still gets its chip.
        QTest::newRow("hidden left out") << QStringList{u"macd_shadow_books"_s, u"price_oi_analysis"_s}
                                         << QStringList{u"price_oi_analysis"_s};
    }
    void pinnedChips()
    {
        QFETCH(QStringList, pins);
        QFETCH(QStringList, chips);
        Page page;
        page.store.setStringList(page.user(u"dashboard_pinned_widgets"_s), pins);
        // The pins were written after the Page had started, so they have to be loaded explicitly.
        page.state->loadPinnedWidgets();
        QCOMPARE(page.state->pinnedChips(), chips);
    }

    void openTradesBox_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("box");
        QTest::newRow("1 row wide") << 1 << 1200 << 900 << 118;
        // With the next row this pins the edge of the narrow layout: 599 is narrow and gives 104,
        // 600 is already wide and gives 118. With three rows the width no longer matters, and both
        // cases give 184.
        QTest::newRow("1 row narrow") << 1 << 599 << 900 << 104;
        QTest::newRow("1 row at 600") << 1 << 600 << 900 << 118;
        QTest::newRow("3 rows") << 3 << 1200 << 900 << 184;
        QTest::newRow("3 rows narrow") << 3 << 400 << 900 << 184;
        // Many rows reach the cap of 380 on a screen 600 high. At 500 the expected height is 250,
        // half the screen.
        QTest::newRow("20 rows tall") << 20 << 1200 << 600 << 380;
        QTest::newRow("20 rows short screen") << 20 << 1200 << 500 << 250;
        // Half of 150 would be 75, but the box does not get lower than the 104 of a single narrow
        // row.
        QTest::newRow("20 rows very short narrow") << 20 << 400 << 150 << 104;
    }
    void openTradesBox()
    {
        QFETCH(int, rows);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, box);
        QCOMPARE(openTradesBoxHeight(rows, width, height), box);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name") << u"  Jane Doe "_s << u"jane@example.com"_s << u"Jane Doe"_s;
        // Without a name the part before the @ is used, and only its first letter is raised: the
        // "doe" after the dot stays lower case.
        QTest::newRow("local part") << QString() << u"jane.doe@example.com"_s << u"Jane.doe"_s;
        // A name of spaces counts as no name, and the email is trimmed before its local part is
        // taken.
        QTest::newRow("blank name") << u"   "_s << u" bob@x"_s << u"Bob"_s;
        QTest::newRow("neither") << QString() << QString() << QString();
    }
    void displayName()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, shown);
        // A null string in the data row stands for an absent value and is passed as nullopt. The
        // blank name is not null, so it arrives as a value that displayNameOf has to reject
        // itself.
        QCOMPARE(displayNameOf(name.isNull() ? std::nullopt : std::optional(name),
                               email.isNull() ? std::nullopt : std::optional(email)),
                 shown);
    }
};

// Runs with a QCoreApplication only, so no test in this class may create a widget.
QTEST_GUILESS_MAIN(HomeHandoffsTest)
#include "test_home_handoffs.moc"
