/*
 * Checks the dashboard's page state and the preference loading beneath it, without a window or a
 * server. Settings are described as a Stored map, which putAll() writes to a store in a temporary
 * directory. From there a test either calls loadStoredDashboardPreferences() directly, or builds a
 * Page, which signs a user in, starts a DashboardPageState and waits until it is idle. Page tests
 * then drive the state's methods and look at three places: the state itself, the FakeHost and the
 * keys left in the store. Panel reload counters are compared with a copy taken after the start, so
 * raises made by the start do not count.
 */
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "alerts/brief/market_brief_controller.h"
#include "dashboard/page/dashboard_greeting.h"
#include "dashboard/page/dashboard_page_host.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_preferences.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "dashboard/page/section_lists.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/net/api_base_url.h"
#include "foundation/root/app_routes.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Already trimmed and in lower case, so tests can build a user's key by appending it to a name
// that ends in an underscore. An address with capitals would no longer match the keys that
// putAll() writes.
const QString kEmail = u"user@example.com"_s;

// Stored values; "{u}" in a key stands for the user part of a per-user key.
using Stored = QVariantMap;

// Writes a table row's values with the setter that fits each one. The keys are scoped here by the
// test's own code, so a change in how the loader scopes its keys shows up as a failing row.
void putAll(PreferencesStore &store, const Stored &values, const QString &email)
{
    const QString scope = email.trimmed().isEmpty() ? QString() : u"_"_s + email.trimmed().toLower();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QString key = it.key();
        key.replace(u"{u}"_s, scope);
        const QVariant &value = it.value();
        // The QVariant's type picks the setter, so a row must give the type the loader reads: true
        // and not "true", 15 and not "15". Whatever is not a bool, an int or a string list is
        // stored as text.
        if (value.typeId() == QMetaType::Bool)
            store.setBool(key, value.toBool());
        else if (value.typeId() == QMetaType::Int)
            store.setInt(key, value.toInt());
        else if (value.typeId() == QMetaType::QStringList)
            store.setStringList(key, value.toStringList());
        else
            store.setString(key, value.toString());
    }
}

// Every device flag set, so a stored list is taken as it is.
Stored settled(Stored values = {})
{
    // insert() replaces an entry that has the same key, so these flags win over a value the row
    // gave for them. The map was passed by value, and the caller's own copy stays as it was.
    for (const QString &id : introducedSectionIds())
        values.insert(introducedKey(id), true);
    values.insert(dashboardKey::forecastIntroduced, true);
    values.insert(dashboardKey::scannerSignalsPromoted, true);
    // The same number that firstLoadStoresTheDeviceFlags() expects a first load to leave behind.
    // The two have to change together, or the rows built on settled() would describe a device with
    // an older layout.
    values.insert(dashboardKey::layoutVersion, 15);
    return values;
}

// Stands in for the window side of the page. Calls a test may want to check are recorded or
// counted, the others do nothing, and no call blocks or needs a GUI.
class FakeHost final : public DashboardPageHost
{
public:
    // Wide by default. compactHeaderSections() passes 699 through Page to get the narrow layout.
    int width = 1200;
    QStringList messages;
    int coinPrompts = 0;
    int dialogs = 0;
    // Counted from the creation of the host, start of the page included. switchSection() expects
    // exactly 1 after a switch that went through, so the start must not jump.
    int jumps = 0;
    int windowWidth() const override { return width; }
    void showMessage(const QString &text) override { messages.append(text); }
    void showCoinPrompt(const QString &, const QString &, std::function<void()>) override { ++coinPrompts; }
    void hideCurrentMessage() override {}
    // Finishes without suspending, so code that awaits it goes straight on.
    QCoro::Task<> showMyCoins() override { co_return; }
    void showFirstLoginDialog(bool) override { ++dialogs; }
    void showSignIn() override {}
    bool pageScrollAttached() const override { return true; }
    void jumpPageToTop() override { ++jumps; }
};

// A session and a page state over a fresh store. With a token, requests go to a closed port and
// fail at once.
struct Page
{
    // The order of these members matters: the store's path comes from dir, the session refers to
    // secure and store, and the state is given the session, the store and the host. Members are
    // destroyed in reverse, so state goes first, while all it refers to still exists, and the
    // directory is removed last.
    QTemporaryDir dir;
    PreferencesStore store{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, store};
    FakeHost host;
    std::unique_ptr<DashboardPageState> state;

    // Returns with the page started and no longer busy, so a test can take its baselines at once.
    // The arguments choose staff or plain user, the stored settings, whether requests go out, and
    // the window width.
    Page(bool internal, const Stored &stored, bool withToken = false, int windowWidth = 1200)
    {
        // The settings must be in the store before start(), which reads them. They are written for
        // kEmail, the address both branches below sign in with.
        putAll(store, stored, kEmail);
        host.width = windowWidth;
        if (withToken) {
            // The base URL is state of the process, not of this Page, which is why the destructor
            // resets it.
            setAllowedBaseUrls({u"https://127.0.0.1:9"_s});
            setApiBaseUrl(u"https://127.0.0.1:9"_s);
            test::runTask(session.signInSession({.token = u"t"_s, .email = kEmail, .isAdmin = internal}));
        } else {
            // Signed in without a token: the user's keys are scoped, no request goes out.
            test::runTask(session.signInSession({.token = u"t"_s, .email = kEmail, .isAdmin = internal}));
            test::runTask(session.signOut({.callServer = false, .forgetUser = false}));
            // The sign-out took the token away. Putting the profile back gives the page an e-mail
            // for its keys and the staff flag for its sections.
            session.updateSessionProfile({.email = kEmail, .isAdmin = internal});
        }
        state = std::make_unique<DashboardPageState>(session, store, false);
        // The state gets a plain pointer and does not own the host. The width was set above, so it
        // is in place when start() runs.
        state->setHost(&host);
        state->start();
        // Runs the event loop while it polls, which lets the coroutines begun by start() finish.
        QTRY_VERIFY(!state->state().dashboardBusy);
    }
    // Runs before the members are destroyed, and for both kinds of Page. Without it the closed
    // port set for a Page with a token would still be the base URL in the next test.
    ~Page() { resetApiBaseUrlState(); }
};

// What a plain user gets when no list is stored: no staff sections, and trends_info at index 1.
// The staff list in the "open_trades for staff" row is this one with two staff sections in front,
// which moves trends_info to index 3.
const QStringList kPlainFirstList{u"market_forecast"_s,      u"trends_info"_s,      u"price_oi_analysis"_s,
                                  u"market_pulse"_s,         u"trend_tracker"_s,    u"market_confirmation"_s,
                                  u"strategy_signals"_s,     u"scanner_intelligence"_s, u"price_candlestick"_s};
} // namespace

// Qt Test pairs each slot with the slot of the same name plus "_data" and runs it once per row of
// that table. The values of a row are streamed in the order of the addColumn() calls, and the
// names given to QFETCH must match the column names. Each row builds its own store, so rows that
// use one do not see each other's settings.
class DashboardStateTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test. Test mode sends QStandardPaths to separate locations, so a
    // run does not touch the real settings of the person running it.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        installAppRoutes();
    }

    // Rows for one call of the loader. They cover old ids being mapped to new ones, sections being
    // added or dropped for the kind of user, and a stored selection that also decides a view.
    void preferenceLoad_data()
    {
        QTest::addColumn<bool>("internal");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<QString>("email");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("selected");
        // marketConfirmationView|marketPulseView|scannerView|trendsInfoView
        QTest::addColumn<QString>("views");
        // True when the load is expected to write the section list back. Of these rows that is
        // just the one where introduced sections go into a stored list; renamed ids, dropped ids
        // and the returned trends_info are repaired in the result and leave the store alone.
        QTest::addColumn<bool>("listStored");

        const QString defaults = u"confirmation|pulse|intelligence|records"_s;
        QTest::newRow("first load of a plain user") << false << false << kEmail << Stored{} << kPlainFirstList
                                                    << u"overview"_s << defaults << false;
        // scanner_signals becomes scanner_intelligence and signal_history becomes market_pulse.
        // trends_info, missing from the stored list, then goes in at index 1, between the two.
        QTest::newRow("legacy ids, trends_info back at 1")
            << false << false << kEmail
            << settled({{u"dashboard_sections"_s, QStringList{u"scanner_signals"_s, u"signal_history"_s}}})
            << QStringList{u"scanner_intelligence"_s, u"trends_info"_s, u"market_pulse"_s} << u"overview"_s
            << defaults << false;
        // The same stored list as above, but with no device flags. The short list is
        // scanner_intelligence, trends_info, market_pulse; each introduced section goes before the
        // first entry that follows it in the canonical order. Five of them precede
        // scanner_intelligence and land in front of it, while price_candlestick has nothing after
        // it and is appended. trend_tracker ends up ahead of market_pulse because the stored order
        // is kept.
        QTest::newRow("legacy list on an old device gets every introduced section")
            << false << false << kEmail
            << Stored{{u"dashboard_sections"_s, QStringList{u"scanner_signals"_s, u"signal_history"_s}}}
            << QStringList{u"market_forecast"_s, u"price_oi_analysis"_s, u"trend_tracker"_s, u"market_confirmation"_s,
                           u"strategy_signals"_s, u"scanner_intelligence"_s, u"trends_info"_s, u"market_pulse"_s,
                           u"price_candlestick"_s}
            << u"overview"_s << defaults << true;
        // The second market_pulse is dropped, which leaves three entries, and trends_info takes
        // index 3, its index in the full staff list too.
        QTest::newRow("trends_info at its place for staff")
            << true << false << kEmail
            << settled({{u"dashboard_sections"_s,
                         QStringList{u"market_pulse"_s, u"daily_report"_s, u"macd_shadow_books"_s, u"market_pulse"_s}}})
            << QStringList{u"market_pulse"_s, u"daily_report"_s, u"macd_shadow_books"_s, u"trends_info"_s}
            << u"overview"_s << defaults << false;
        // A stored empty list is not the same as no list: it does not bring back the first list,
        // and the result holds trends_info alone.
        QTest::newRow("trends_info appended to a short list")
            << false << false << kEmail << settled({{u"dashboard_sections"_s, QStringList{}}})
            << QStringList{u"trends_info"_s} << u"overview"_s << defaults << false;
        // The stored selection is checked against the user as well as the list, so a selection of
        // daily_report falls back to overview.
        QTest::newRow("staff sections dropped for a plain user")
            << false << false << kEmail
            << settled({{u"dashboard_sections"_s, QStringList{u"daily_report"_s, u"market_pulse"_s}},
                        {u"dashboard_selected_section{u}"_s, u"daily_report"_s}})
            << QStringList{u"market_pulse"_s, u"trends_info"_s} << u"overview"_s << defaults << false;
        // Here the loader gets the narrow flag itself and not a width, so these two rows show what
        // the flag does: "me" can be the stored selection in the narrow layout and gives way to
        // overview in the wide one.
        QTest::newRow("me kept at 699")
            << false << true << kEmail << settled({{u"dashboard_selected_section{u}"_s, u"me"_s}}) << kPlainFirstList
            << u"me"_s << defaults << false;
        QTest::newRow("me dropped at 700")
            << false << false << kEmail << settled({{u"dashboard_selected_section{u}"_s, u"me"_s}})
            << kPlainFirstList << u"overview"_s << defaults << false;
        // An old id can stand for a section and one of its views. This one selects
        // market_confirmation and sets the first view to "sources"; the other views keep their
        // defaults.
        QTest::newRow("multi_source_confirmation opens the sources view")
            << false << false << kEmail
            << settled({{u"dashboard_selected_section{u}"_s, u"multi_source_confirmation"_s}}) << kPlainFirstList
            << u"market_confirmation"_s << u"sources|pulse|intelligence|records"_s << false;
        // Two sources at once: the old selection gives the section and the "insights" view, while
        // the "macd" view comes from its own stored key and does not change the selection.
        QTest::newRow("legacy scanner and pulse selections pick their views")
            << false << false << kEmail
            << settled({{u"dashboard_selected_section{u}"_s, u"scanner_signal_analysis"_s},
                        {u"dashboard_market_pulse_workspace_view{u}"_s, u"macd"_s}})
            << kPlainFirstList << u"scanner_intelligence"_s << u"confirmation|macd|insights|records"_s << false;
        // For staff, open_trades is a view of trends_info. With no list stored, this row also
        // shows the full first list of a staff user.
        QTest::newRow("open_trades for staff")
            << true << false << kEmail << settled({{u"dashboard_selected_section{u}"_s, u"open_trades"_s}})
            << QStringList{u"daily_report"_s, u"macd_shadow_books"_s, u"market_forecast"_s, u"trends_info"_s,
                           u"price_oi_analysis"_s, u"market_pulse"_s, u"trend_tracker"_s, u"market_confirmation"_s,
                           u"strategy_signals"_s, u"scanner_intelligence"_s, u"price_candlestick"_s}
            << u"trends_info"_s << u"confirmation|pulse|intelligence|open_trades"_s << false;
        // A plain user still lands in trends_info, but the view stays "records" although both the
        // selection and the view key ask for open_trades.
        QTest::newRow("open_trades for a plain user")
            << false << false << kEmail
            << settled({{u"dashboard_selected_section{u}"_s, u"open_trades"_s},
                        {u"dashboard_trends_info_workspace_view{u}"_s, u"open_trades"_s}})
            << kPlainFirstList << u"trends_info"_s << defaults << false;
        QTest::newRow("blank e-mail reads the bare keys")
            << false << false << u"   "_s << settled({{u"dashboard_selected_section"_s, u"market_pulse"_s}})
            << kPlainFirstList << u"market_pulse"_s << defaults << false;
    }
    void preferenceLoad()
    {
        QFETCH(bool, internal);
        QFETCH(bool, narrow);
        QFETCH(QString, email);
        QFETCH(Stored, stored);
        QFETCH(QStringList, list);
        QFETCH(QString, selected);
        QFETCH(QString, views);
        QFETCH(bool, listStored);
        QTemporaryDir dir;
        PreferencesStore store(dir.filePath(u"p.json"_s));
        putAll(store, stored, email);
        // Read before the load, since the load may rewrite this key.
        const std::optional<QStringList> before = store.getStringList(dashboardKey::sections);

        const DashboardPreferences result = loadStoredDashboardPreferences(store, email, internal, narrow);
        QCOMPARE(result.visibleSections, list);
        QCOMPARE(result.selectedSection, selected);
        // Joined in the order given at the "views" column, so one comparison covers the four views
        // and a failure prints them together.
        QCOMPARE(QStringList({result.marketConfirmationView, result.marketPulseView, result.scannerView,
                              result.trendsInfoView})
                     .join(u'|'),
                 views);
        const std::optional<QStringList> after = store.getStringList(dashboardKey::sections);
        // The optionals are compared, so a list that appears where none was stored counts as a
        // change just as an edited one does. Thus the first row also proves that a first load does
        // not store its list.
        QCOMPARE(after != before, listStored);
        if (listStored)
            QCOMPARE(*after, list);
    }

    // The first call finds an empty store and must leave the flags set. The second call, for
    // another user of the same store, proves that they are honoured.
    void firstLoadStoresTheDeviceFlags()
    {
        QTemporaryDir dir;
        PreferencesStore store(dir.filePath(u"p.json"_s));
        loadStoredDashboardPreferences(store, kEmail, false, false);
        QCOMPARE(store.getInt(dashboardKey::layoutVersion), 15);
        for (const QString &id : introducedSectionIds())
            QCOMPARE(store.getBool(introducedKey(id)), true);
        QCOMPARE(store.getBool(dashboardKey::scannerSignalsPromoted), true);
        QCOMPARE(store.getBool(dashboardKey::forecastIntroduced), true);
        // The flags are the device's: another user gets no insertion from them.
        store.setStringList(dashboardKey::sections, {u"market_pulse"_s});
        const DashboardPreferences other = loadStoredDashboardPreferences(store, u"b@x.com"_s, false, false);
        // Had the flags been kept per user, the introduced sections would be inserted for this
        // user too. Only trends_info is added, as that does not depend on them.
        QCOMPARE(other.visibleSections, QStringList({u"market_pulse"_s, u"trends_info"_s}));
    }

    // The total PnL flag is looked up under the user's key, then under the bare key, and is true
    // when neither is stored. The navigation flag starts out false.
    void userFlagsAndBareTotalPnl_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<bool>("showTotalPnl");
        QTest::addColumn<bool>("navigationExpanded");
        QTest::newRow("nothing stored") << Stored{} << true << false;
        QTest::newRow("bare total PnL honoured") << Stored{{u"dashboard_show_total_pnl"_s, false}} << false << false;
        QTest::newRow("own total PnL wins")
            << Stored{{u"dashboard_show_total_pnl"_s, false}, {u"dashboard_show_total_pnl{u}"_s, true}} << true << false;
        // The key is written out in full here, without the marker, so the row fixes the exact
        // spelling the loader must arrive at.
        QTest::newRow("e-mail case and blanks give one key")
            << Stored{{u"dashboard_navigation_expanded_user@example.com"_s, true}} << true << true;
    }
    void userFlagsAndBareTotalPnl()
    {
        QFETCH(Stored, stored);
        QFETCH(bool, showTotalPnl);
        QFETCH(bool, navigationExpanded);
        QTemporaryDir dir;
        PreferencesStore store(dir.filePath(u"p.json"_s));
        putAll(store, stored, kEmail);
        const DashboardPreferences result =
            loadStoredDashboardPreferences(store, u" User@Example.COM "_s, false, false);
        QCOMPARE(result.showTotalPnl, showTotalPnl);
        QCOMPARE(result.navigationExpanded, navigationExpanded);
    }

    void sectionLists_data()
    {
        QTest::addColumn<bool>("internal");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("normalise: duplicates and unknown ids go")
            << false << QStringList{u"market_pulse"_s, u"nope"_s, u"market_pulse"_s, u"trends_info"_s} << QString()
            << QStringList{u"market_pulse"_s, u"trends_info"_s};
        // The list is not in canonical order and is not sorted by the insertion.
        // scanner_intelligence is the first entry that comes after price_oi_analysis, so the new
        // id goes to index 0.
        QTest::newRow("insert before the first later entry")
            << false << QStringList{u"scanner_intelligence"_s, u"trends_info"_s, u"market_pulse"_s}
            << u"price_oi_analysis"_s
            << QStringList{u"price_oi_analysis"_s, u"scanner_intelligence"_s, u"trends_info"_s, u"market_pulse"_s};
        QTest::newRow("insert appends when nothing comes later")
            << false << QStringList{u"market_pulse"_s} << u"price_candlestick"_s
            << QStringList{u"market_pulse"_s, u"price_candlestick"_s};
        QTest::newRow("insert into an empty list") << true << QStringList{} << u"daily_report"_s
                                                   << QStringList{u"daily_report"_s};
    }
    // An empty "insert" column chooses normalisation; otherwise that id is inserted into the list
    // in place.
    void sectionLists()
    {
        QFETCH(bool, internal);
        QFETCH(QStringList, input);
        QFETCH(QString, insert);
        QFETCH(QStringList, expected);
        QStringList list = input;
        if (insert.isEmpty())
            list = normalizeSectionList(list, internal);
        else
            insertAtCanonicalPosition(list, insert, internal);
        QCOMPARE(list, expected);
    }

    // Each row starts from a stored selection and makes one switch. A switch that is refused must
    // leave the selection, the counters and the store untouched.
    void switchSection_data()
    {
        QTest::addColumn<bool>("internal");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("lastExplore");
        QTest::addColumn<int>("raised"); // HostedPanel raised by one, -1 for none
        QTest::addColumn<bool>("stored_after");

        // Shared start of most rows: no list is stored, so the user has the full first list and
        // market_pulse is open.
        const Stored onPulse = settled({{u"dashboard_selected_section{u}"_s, u"market_pulse"_s}});
        QTest::newRow("pulse to tracker") << false << onPulse << u"trend_tracker"_s << u"trend_tracker"_s
                                          << u"trend_tracker"_s << int(HostedPanel::TrendTracker) << true;
        QTest::newRow("same section again reloads it") << false << onPulse << u"market_pulse"_s << u"market_pulse"_s
                                                       << u"market_pulse"_s << int(HostedPanel::MarketPulse) << true;
        // overview has no hosted panel, so no counter moves, and the last explore section is kept
        // for a later return to that group.
        QTest::newRow("to overview keeps the last sections") << false << onPulse << u"overview"_s << u"overview"_s
                                                              << u"market_pulse"_s << -1 << true;
        QTest::newRow("me always proceeds") << false << onPulse << u"me"_s << u"me"_s << u"market_pulse"_s << -1
                                            << true;
        // trend_tracker is absent from the stored list, and the device flags keep it from being
        // added at load, so the switch is refused.
        QTest::newRow("hidden section changes nothing")
            << false
            << settled({{u"dashboard_sections"_s, QStringList{u"market_pulse"_s}},
                        {u"dashboard_selected_section{u}"_s, u"market_pulse"_s}})
            << u"trend_tracker"_s << u"market_pulse"_s << u"market_pulse"_s << -1 << false;
        QTest::newRow("plain user cannot reach daily_report")
            << false << onPulse << u"daily_report"_s << u"market_pulse"_s << u"market_pulse"_s << -1 << false;
        // The staff sections do not depend on the stored list. The last explore section stays at
        // market_pulse, since shadow books belong to another group.
        QTest::newRow("staff reach shadow books even when not listed")
            << true
            << settled({{u"dashboard_sections"_s, QStringList{u"market_pulse"_s}},
                        {u"dashboard_selected_section{u}"_s, u"market_pulse"_s}})
            << u"macd_shadow_books"_s << u"macd_shadow_books"_s << u"market_pulse"_s << int(HostedPanel::ShadowBooks)
            << true;
        // The stored view decides which scanner panel is raised. The loop in switchSection() also
        // checks that the other scanner panels stay as they were.
        QTest::newRow("scanner insights view reloads insights only")
            << false
            << settled({{u"dashboard_selected_section{u}"_s, u"market_pulse"_s},
                        {u"dashboard_scanner_workspace_view{u}"_s, u"insights"_s}})
            << u"scanner_intelligence"_s << u"scanner_intelligence"_s << u"scanner_intelligence"_s
            << int(HostedPanel::ScannerInsights) << true;
        // No counter is raised for the chart, unlike in a refresh, where
        // stagedRefreshRaisesInStepOrder() expects one. The chart belongs to the analyze group, so
        // the last explore section does not move either.
        QTest::newRow("chart loads when it is built")
            << false << onPulse << u"price_candlestick"_s << u"price_candlestick"_s << u"market_pulse"_s << -1 << true;
    }
    void switchSection()
    {
        QFETCH(bool, internal);
        QFETCH(Stored, stored);
        QFETCH(QString, target);
        QFETCH(QString, selected);
        QFETCH(QString, lastExplore);
        QFETCH(int, raised);
        QFETCH(bool, stored_after);
        Page page(internal, stored);
        // A copy, not a reference, as the counters in the state go on changing.
        const std::array<int, kHostedPanelCount> before = page.state->state().reload;
        const QString selectionKey = u"dashboard_selected_section_"_s + kEmail;
        // Page stored the selection as part of the row. With the key removed, finding it
        // afterwards means that the switch itself wrote it.
        page.store.remove(selectionKey);

        test::runTask(page.state->switchSection(target));
        const DashboardState &state = page.state->state();
        QCOMPARE(state.selectedSection, selected);
        QCOMPARE(state.lastExploreSection, lastExplore);
        // Covers each panel, so an extra reload fails just like a missing one. With raised at -1
        // no index matches, and all differences have to be 0.
        for (int i = 0; i < kHostedPanelCount; ++i)
            QCOMPARE(state.reload[i] - before[i], i == raised ? 1 : 0);
        QCOMPARE(page.store.getString(selectionKey).has_value(), stored_after);
        if (stored_after) {
            QCOMPARE(*page.store.getString(selectionKey), selected);
            QCOMPARE(page.host.jumps, 1);
        }
    }

    // The index is a fixed slot in the bar: home, signals, analyze, then for staff the internal
    // tools, and last "me". A slot opens the section remembered for it if that is still visible,
    // else its first visible one, else overview.
    void openGroup_data()
    {
        QTest::addColumn<bool>("internal");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("opened");
        const Stored remembered = settled({{u"dashboard_last_explore_section{u}"_s, u"strategy_signals"_s},
                                           {u"dashboard_last_analyze_section{u}"_s, u"market_forecast"_s}});
        QTest::newRow("home") << false << remembered << 0 << u"overview"_s;
        // An index beyond the last slot is accepted and leads home.
        QTest::newRow("outside the bar") << false << remembered << 9 << u"overview"_s;
        QTest::newRow("signals remembered") << false << remembered << 1 << u"strategy_signals"_s;
        QTest::newRow("analyze remembered") << false << remembered << 2 << u"market_forecast"_s;
        QTest::newRow("me of a plain user is the fourth") << false << remembered << 3 << u"me"_s;
        QTest::newRow("internal tools for staff") << true << remembered << 3 << u"daily_report"_s;
        QTest::newRow("me of staff is the fifth") << true << remembered << 4 << u"me"_s;
        // market_pulse is remembered but not in the list, so the slot falls back to trend_tracker.
        QTest::newRow("remembered one hidden: first visible")
            << false
            << settled({{u"dashboard_sections"_s, QStringList{u"trend_tracker"_s, u"scanner_intelligence"_s}},
                        {u"dashboard_last_explore_section{u}"_s, u"market_pulse"_s}})
            << 1 << u"trend_tracker"_s;
        // Slot 1 stays the signals slot even when that group is empty; it does not slide on to the
        // analyze group. So the index is not a position in navigationGroups(), which leaves empty
        // groups out.
        QTest::newRow("no visible signals: home")
            << false << settled({{u"dashboard_sections"_s, QStringList{u"market_forecast"_s}}}) << 1 << u"overview"_s;
    }
    void openGroup()
    {
        QFETCH(bool, internal);
        QFETCH(Stored, stored);
        QFETCH(int, index);
        QFETCH(QString, opened);
        Page page(internal, stored);
        test::runTask(page.state->openGroup(index));
        QCOMPARE(page.state->state().selectedSection, opened);
    }

    void navigationGroups_data()
    {
        QTest::addColumn<bool>("internal");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("groups"); // ids of each group joined by ","
        // Within a group the ids come in the group's own order, not the list's: market_forecast is
        // first in kPlainFirstList but third in its group.
        QTest::newRow("plain user: no internal tools")
            << false << kPlainFirstList
            << QStringList{u"overview"_s, u"market_pulse,trend_tracker,strategy_signals,scanner_intelligence"_s,
                           u"price_candlestick,price_oi_analysis,market_forecast,market_confirmation,trends_info"_s};
        // trends_info has a group here although the row does not list it, because loading puts it
        // back. The staff group comes from the user's kind alone.
        QTest::newRow("staff see internal tools whatever the list")
            << true << QStringList{u"market_pulse"_s}
            << QStringList{u"overview"_s, u"market_pulse"_s, u"trends_info"_s, u"daily_report,macd_shadow_books"_s};
        QTest::newRow("a group with every section hidden goes")
            << false << QStringList{u"price_candlestick"_s}
            << QStringList{u"overview"_s, u"price_candlestick,trends_info"_s};
    }
    void navigationGroups()
    {
        QFETCH(bool, internal);
        QFETCH(QStringList, list);
        QFETCH(QStringList, groups);
        Page page(internal, settled({{u"dashboard_sections"_s, list}}));
        QStringList got;
        for (const NavigationGroup &group : page.state->navigationGroups())
            got.append(group.ids.join(u','));
        QCOMPARE(got, groups);
    }

    // The narrow header offers the sections of the group that is open. They come in the group's
    // order, although the stored list has trend_tracker first, and trends_info is left out because
    // it belongs to another group.
    void compactHeaderSections()
    {
        Page page(false, settled({{u"dashboard_sections"_s, QStringList{u"trend_tracker"_s, u"market_pulse"_s}},
                                  {u"dashboard_selected_section{u}"_s, u"trend_tracker"_s}}),
                  false, 699);
        QCOMPARE(page.state->compactHeaderSections(), QStringList({u"market_pulse"_s, u"trend_tracker"_s}));
        test::runTask(page.state->switchSection(u"overview"_s));
        // overview and "me" have no neighbouring sections to offer.
        QVERIFY(page.state->compactHeaderSections().isEmpty());
        test::runTask(page.state->switchSection(u"me"_s));
        QVERIFY(page.state->compactHeaderSections().isEmpty());
    }

    void greeting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("name tidied") << u"  Ada   \t Lovelace "_s << u"ada@x.com"_s << u"Ada Lovelace"_s;
        QTest::newRow("e-mail before the at sign") << QString() << u"trader7@example.com"_s << u"Trader7"_s;
        QTest::newRow("blank name uses the e-mail") << u"   "_s << u" bob@x.com"_s << u"Bob"_s;
        QTest::newRow("neither") << QString() << QString() << QString();
    }
    void greeting()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, greeting);
        // A null QString stands for a missing value, while a string of blanks is passed on as
        // present. That keeps the "blank name" row apart from the row with no name at all.
        const auto orNone = [](const QString &text) { return text.isNull() ? std::nullopt : std::optional(text); };
        QCOMPARE(greetingName(orNone(name), orNone(email)), greeting);
    }

    // The stage is the step, counted from 1, at which the panel of the selected section is raised.
    // Old ids are used as selections because they also pick the view, and with it the panel.
    void stagedRefreshRaisesInStepOrder_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("stage");
        QTest::newRow("chart") << u"price_candlestick"_s << QString() << int(HostedPanel::Chart) << 1;
        QTest::newRow("strategy") << u"strategy_signals"_s << QString() << int(HostedPanel::StrategySignals) << 1;
        QTest::newRow("sources") << u"multi_source_confirmation"_s << QString() << int(HostedPanel::SourceAgreement)
                                 << 2;
        QTest::newRow("macd") << u"signal_history"_s << QString() << int(HostedPanel::MacdInsights) << 2;
        QTest::newRow("tracker") << u"trend_tracker"_s << QString() << int(HostedPanel::TrendTracker) << 2;
        QTest::newRow("price oi") << u"price_oi_analysis"_s << QString() << int(HostedPanel::PriceOi) << 3;
        QTest::newRow("scanner signals") << u"scanner_signals"_s << QString() << int(HostedPanel::ScannerSignals) << 4;
        QTest::newRow("scanner") << u"scanner_intelligence"_s << QString() << int(HostedPanel::ScannerIntelligence)
                                 << 4;
    }
    void stagedRefreshRaisesInStepOrder()
    {
        QFETCH(QString, selected);
        QFETCH(int, panel);
        QFETCH(int, stage);
        Page page(false, settled({{u"dashboard_selected_section{u}"_s, selected}}));
        // Snapshots of the counters by value, one per changed() signal. The counters alone would
        // show just the final sum and not the step at which a panel was raised.
        QList<std::array<int, kHostedPanelCount>> redraws;
        connect(page.state.get(), &DashboardPageState::changed, this,
                [&] { redraws.append(page.state->state().reload); });
        const std::array<int, kHostedPanelCount> before = page.state->state().reload;
        test::runTask(page.state->refreshDashboard());
        // The first four signals are taken as the four steps. A further changed() ahead of the
        // first raise would shift them and fail the rows of stage 1.
        QVERIFY(redraws.size() >= 4);
        for (int step = 0; step < 4; ++step) {
            for (int i = 0; i < kHostedPanelCount; ++i)
                QCOMPARE(redraws.at(step)[i] - before[i], i == panel && step + 1 >= stage ? 1 : 0);
        }
        QVERIFY(!page.state->state().dashboardBusy);
    }

    // Calls the timer's handler directly instead of waiting for it, and counts the loads that
    // begin. Their outcome does not matter, so the closed port is enough.
    void briefTimerTick()
    {
        Page page(false, settled({{u"dashboard_selected_section{u}"_s, u"market_pulse"_s}}), true);
        const int period = page.state->briefTimerIntervalMs();
        // The period is not one fixed value: a minute, give or take a fifth, which is 60000 ms
        // plus or minus 12000.
        QVERIFY2(period >= 48000 && period <= 72000, qPrintable(QString::number(period)));
        // The timer runs although market_pulse is open. Whether a load begins is decided at the
        // tick, as the next call shows.
        QVERIFY(page.state->briefTimerRunning());
        const int started = page.state->marketBriefLoadsStarted();

        page.state->marketBriefAutoRefresh(); // off Home
        QCOMPARE(page.state->marketBriefLoadsStarted(), started);
        test::runTask(page.state->switchSection(u"overview"_s));
        // Counted after the switch, so a load begun by going Home is not taken for one begun by a
        // tick.
        const int onHome = page.state->marketBriefLoadsStarted();
        ActivityTracker &activity = ActivityTracker::instance();
        // A reference, so the lambda below sees the controller's current state each time it polls.
        const MarketBriefController &brief = page.state->marketBrief();
        // One tick in a window state; a tick lets the load it started end before the next.
        const auto tick = [&](bool focused, bool minimised, bool idle) {
            activity.setWindowState(focused, minimised);
            if (idle)
                activity.onIdleTimer();
            page.state->marketBriefAutoRefresh();
            QTRY_VERIFY(!brief.state().loading && !brief.state().refreshing);
        };
        // Being minimised is what holds a load back. The next ticks show that a missing focus or
        // an idle user does not, as each of them adds one load.
        tick(false, true, false); // minimised
        QCOMPARE(page.state->marketBriefLoadsStarted(), onHome);
        tick(false, false, false); // shown beside another window, without the focus
        QCOMPARE(page.state->marketBriefLoadsStarted(), onHome + 1);
        tick(false, false, true); // shown and idle a minute later
        QCOMPARE(page.state->marketBriefLoadsStarted(), onHome + 2);
        tick(true, false, false);
        QCOMPARE(page.state->marketBriefLoadsStarted(), onHome + 3);

        // The timer is not checked until after one more tick: that tick finds nobody signed in,
        // starts no load and leaves the timer stopped.
        test::runTask(page.session.signOut({.callServer = false}));
        page.state->marketBriefAutoRefresh();
        QVERIFY(!page.state->briefTimerRunning());
        QCOMPARE(page.state->marketBriefLoadsStarted(), onHome + 3);
    }

    void pinsAndToggles()
    {
        Page page(false, settled());
        page.state->togglePinnedWidget(u"market_pulse"_s);
        page.state->togglePinnedWidget(u"trend_tracker"_s);
        // The second toggle of the same widget removes it, so the one pinned in between is left,
        // both in the state and in the store.
        page.state->togglePinnedWidget(u"market_pulse"_s);
        QCOMPARE(page.state->state().pinnedWidgets, QStringList({u"trend_tracker"_s}));
        QCOMPARE(page.store.getStringList(u"dashboard_pinned_widgets_"_s + kEmail),
                 QStringList({u"trend_tracker"_s}));
        // The argument chooses between two separate settings: true flips the mobile one, false the
        // other. Nothing was stored, so the results show their defaults: mobile announcements go
        // from hidden to visible, the others from visible to hidden.
        page.state->toggleAnnouncements(true);
        page.state->toggleAnnouncements(false);
        page.state->toggleNavigation();
        QCOMPARE(page.store.getBool(u"dashboard_mobile_announcements_visible_"_s + kEmail), true);
        QCOMPARE(page.store.getBool(u"dashboard_announcements_visible_"_s + kEmail), false);
        QCOMPARE(page.store.getBool(u"dashboard_navigation_expanded_"_s + kEmail), true);
    }

    // Setting the value a panel already has must not cause a redraw. The spy's count is a running
    // total, so it stays at 1 to the end.
    void refreshingSetterRedrawsOnChangeOnly()
    {
        Page page(false, settled());
        QSignalSpy redraws(page.state.get(), &DashboardPageState::changed);
        page.state->setRefreshing(HostedPanel::MarketPulse, false);
        QCOMPARE(redraws.count(), 0);
        page.state->setRefreshing(HostedPanel::MarketPulse, true);
        QCOMPARE(redraws.count(), 1);
        page.state->dispose();
        // This would be a real change from true to false, so the missing signal is due to
        // dispose() and not to an equal value.
        page.state->setRefreshing(HostedPanel::MarketPulse, false);
        QCOMPARE(redraws.count(), 1);
    }

    // The page restores the shared coins at start (the layout waits for two of them) and stores
    // every later change for the user.
    void sharedSelectionsRestoreAndStore()
    {
        Page page(false, settled({{u"dashboard_scanner_symbol_selection_v1{u}"_s, u"{\"symbol\":\"ALL\",\"detail_symbol\":\"SOL\"}"_s},
                                  {u"dashboard_multi_source_symbol{u}"_s, u"eth"_s},
                                  {u"dashboard_market_pulse_symbol_selection_v1{u}"_s, u"btcusdt"_s}}));
        QCOMPARE(page.state->scannerSelection().symbol(), std::optional(u"ALL"_s));
        QCOMPARE(page.state->scannerSelection().detailSymbol(), std::optional(u"SOL"_s));
        QCOMPARE(page.state->confirmationSelection().symbol(), std::optional(u"ETH/USDT"_s));
        // This one is polled, as the start does not wait for it. The wait also ensures that the
        // restore is over before the test selects another coin.
        QTRY_COMPARE(page.state->pulseSelection().symbol(), std::optional(u"BTC/USDT"_s));
        page.state->pulseSelection().selectSharedSymbol(u"xrp"_s);
        page.state->scannerSelection().selectScannerSymbol(u"ada"_s);
        QCOMPARE(page.store.getString(u"dashboard_market_pulse_symbol_selection_v1_"_s + kEmail),
                 std::optional(u"XRP/USDT"_s));
        QVERIFY(page.store.getString(u"dashboard_scanner_symbol_selection_v1_"_s + kEmail)->contains(u"\"ADA\""_s));
        page.state->dispose();
        // After dispose() the selection object can still be changed, but the page no longer stores
        // it, so XRP/USDT remains under the key.
        page.state->pulseSelection().selectSharedSymbol(u"doge"_s);
        QCOMPARE(page.store.getString(u"dashboard_market_pulse_symbol_selection_v1_"_s + kEmail),
                 std::optional(u"XRP/USDT"_s));
    }

    // The two rows sit on either side of the limit: an offset of 600 already shows the button.
    void backToTop_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("visible");
        QTest::newRow("599") << 599 << false;
        QTest::newRow("600") << 600 << true;
    }
    void backToTop()
    {
        QFETCH(int, offset);
        QFETCH(bool, visible);
        Page page(false, settled());
        page.state->updateBackToTop(true, offset);
        QCOMPARE(page.state->state().backToTopVisible, visible);
        // With false as the first argument the button is hidden whatever the offset, even at 600.
        page.state->updateBackToTop(false, offset);
        QVERIFY(!page.state->state().backToTopVisible);
    }
};

// Makes a QCoreApplication, so the tests run without a display. The include after it is needed
// because a class with Q_OBJECT is defined in a .cpp file, and its moc code has to be compiled
// along with it.
QTEST_GUILESS_MAIN(DashboardStateTest)
#include "test_dashboard_state.moc"
