/*
 * Runs a real dashboard page with fake panels in it to check how panels are hosted in a section's
 * workspace, in a card with controls and in full screen. A factory goes into the global registry,
 * Page makes a signed-in page, and a test then changes the page state or calls the callbacks in
 * the panel's inputs, as a panel would. The factory has to be registered before the section opens,
 * since a section without one shows the coming card. Registry and preferences are shared by the
 * whole process, so init() empties both before each row. The visibility tests at the end call
 * their functions directly, without a page.
 */
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

#include "test_paths.h"
#include "auth_fixture.h"
#include "await.h"
#include "dashboard/hosting/coming_panel_card.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_sections.h"
#include "dashboard/hosting/full_screen_panel.h"
#include "dashboard/hosting/full_screen_panel_host.h"
#include "dashboard/hosting/panel_catalogue.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/hosting/panel_registry.h"
#include "dashboard/page/section_visibility.h"
#include "dashboard/hosting/section_workspace.h"
#include "dashboard/hosting/workspace_card.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "foundation/widgets/switch_row.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kEmail = u"trader7@example.com"_s;

// The tests seed this store before they make a Page and afterwards read from it what the page has
// written.
PreferencesStore &shared()
{
    return PreferencesStore::shared();
}

// A registered panel that records what the dashboard hands it.
class FakePanel final : public QWidget, public HostedPanelView
{
public:
    explicit FakePanel(const PanelHostInputs &inputs)
        : inputs(inputs)
    {
    }
    // Replaces all the inputs, callbacks included. The tests therefore call through fake->inputs
    // each time instead of keeping a copy of a callback.
    void setHostInputs(const PanelHostInputs &next) override
    {
        inputs = next;
        ++updates;
    }
    // Changes only the counter; the other inputs stay as the last setHostInputs() left them.
    void setReloadCounter(int counter) override
    {
        inputs.reloadCounter = counter;
        ++reloads;
    }
    PanelHostInputs inputs;
    int updates = 0;
    int reloads = 0;
};

// FakePanel has no Q_OBJECT, so qobject_cast cannot be used for it. Gives null for a null widget
// and for a panel of another class, such as the coming card, so callers check the result where
// that can happen.
FakePanel *fakeOf(QWidget *widget)
{
    return dynamic_cast<FakePanel *>(widget);
}

// The factory runs for every panel that is built, so the card and the full screen of one section
// hold two separate fakes. They are made without a parent, which leaves it to the hosting code to
// adopt them.
void registerFake(const QString &sectionId, const QString &view)
{
    PanelRegistry::instance().registerPanel(sectionId, view,
                                            [](const PanelHostInputs &inputs) { return new FakePanel(inputs); });
}

// A signed-in page without a reachable server: the stored layout, the default sections.
struct Page
{
    // The profile is set before the page is made, because settings such as the chosen view are
    // stored under the account's email. The page then gets up to five seconds to fill its list of
    // visible sections, which the tests need before they open one.
    explicit Page(QSize size = {1200, 900}, bool staff = false)
    {
        fixture.session.updateSessionProfile({.email = kEmail, .isAdmin = staff, .name = std::nullopt});
        fixture.root->resize(size);
        page = new DashboardPage(fixture.services, u"dashboard-settings-0"_s, false, std::nullopt);
        fixture.navigator().replaceAll(page.data());
        fixture.root->show();
        QTest::qWaitFor([this] { return !page->state().state().visibleSections.isEmpty(); }, 5000);
    }

    DashboardPageState &state() const { return page->state(); }
    void open(const QString &sectionId) { test::runTask(state().switchSection(sectionId)); }
    QWidget *panel() const { return page->workspace() ? page->workspace()->panel() : nullptr; }
    // Null while the page itself is on top of the navigator, so a test can wait for the full
    // screen with QTRY_VERIFY(page.host()).
    FullScreenPanelHost *host() const { return qobject_cast<FullScreenPanelHost *>(fixture.navigator().top()); }
    int depth() const { return fixture.navigator().depth(); }

    test::AuthFixture fixture{u"https://127.0.0.1:9"_s};
    // Does not own the page; the pointer turns null when the page is deleted.
    QPointer<DashboardPage> page;
};

// The full-screen host holds a set of buttons for each of its forms, so finding a button by name
// is not enough. isVisibleTo(root) tells whether it would show inside root, even when root itself
// is not on screen. Null when no button of that name is showing.
QAbstractButton *visibleButton(QWidget *root, const QString &key)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>(key)) {
        if (button->isVisibleTo(root))
            return button;
    }
    return nullptr;
}
} // namespace

class PanelHostingTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        shared().removeAll(shared().keys());
        PanelRegistry::instance().resetForTests();
    }
    // Runs after failed tests too, so no fake factory outlives the test that registered it.
    void cleanup() { PanelRegistry::instance().resetForTests(); }

    void minimumHeights_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("minimum");
        // The widths sit on both sides of the limits at 600 and 1100. signal_history needs 800 up
        // to 599, 720 from 600 to 1099, and 680 from 1100. trend_tracker has no minimum of its own
        // and gives 0.
        const struct
        {
            const char *panel;
            int width, minimum;
        } rows[] = {{"signal_history", 599, 800},       {"signal_history", 600, 720},
                    {"signal_history", 1099, 720},      {"signal_history", 1100, 680},
                    {"strategy_signals", 599, 620},     {"strategy_signals", 600, 540},
                    {"scanner_signals", 599, 350},      {"scanner_signals", 1100, 310},
                    {"scanner_intelligence", 599, 660}, {"scanner_intelligence", 600, 570},
                    {"market_confirmation", 599, 700},  {"market_confirmation", 600, 630},
                    {"trend_tracker", 600, 0}};
        for (const auto &row : rows)
            QTest::addRow("%s %d", row.panel, row.width) << QString::fromLatin1(row.panel) << row.width << row.minimum;
    }
    void minimumHeights()
    {
        QFETCH(QString, panel);
        QFETCH(int, width);
        QFETCH(int, minimum);
        QCOMPARE(panelMinimumHeight(panel, width), minimum);
    }

    // Every section and view: the coming card, or the registered panel with its key, counter and
    // height (h, or h less the tab row).
    void workspaceOfEverySectionAndView_data()
    {
        QTest::addColumn<QString>("sectionId");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("height"); // 0: h, 48: h48, -1: none (the card sizes it)
        // An empty view marks a section without a choice of views. The number that ends a key such
        // as trend-tracker-0 is the panel generation, which generationsMakeKeyedPanelsAnew raises
        // to 1.
        const struct
        {
            const char *section, *view, *key;
            int height;
        } rows[] = {
            {"macd_shadow_books", "", "macd_shadow_books", 0},
            {"market_forecast", "", "market_forecast", 0},
            {"market_pulse", "pulse", "market-pulse-0", 48},
            {"market_pulse", "macd", "signal_history", -1},
            {"trend_tracker", "", "trend-tracker-0", 0},
            {"price_oi_analysis", "", "price-oi-0", 0},
            {"scanner_intelligence", "intelligence", "scanner-intelligence-0", -1},
            {"scanner_intelligence", "signals", "scanner_signals", -1},
            {"scanner_intelligence", "insights", "scanner_signal_analysis", 48},
            {"market_confirmation", "confirmation", "market-confirmation-ALL-3", -1},
            {"market_confirmation", "sources", "multi_source_confirmation", 48},
            {"price_candlestick", "", "my-chart-0", 0},
            {"strategy_signals", "", "strategy_signals", -1},
        };
        for (const auto &row : rows)
            QTest::addRow("%s %s", row.section, row.view)
                << QString::fromLatin1(row.section) << QString::fromLatin1(row.view) << QString::fromLatin1(row.key)
                << row.height;
    }
    void workspaceOfEverySectionAndView()
    {
        QFETCH(QString, sectionId);
        QFETCH(QString, view);
        QFETCH(QString, key);
        QFETCH(int, height);
        // Each row runs twice on a new page: first with an empty registry, where the coming card
        // must appear under the same key, then with the fake registered.
        for (const bool registered : {false, true}) {
            PanelRegistry::instance().resetForTests();
            if (registered)
                registerFake(sectionId, view);
            Page page({1200, 900}, true);
            // Chosen before the section opens, so the first panel built is already the one for
            // this view.
            if (!view.isEmpty())
                page.state().setWorkspaceView(sectionId, view);
            page.open(sectionId);
            QWidget *panel = page.panel();
            QVERIFY(panel);
            QCOMPARE(panel->objectName(), key);
            QCOMPARE(page.page->workspace()->objectName(), u"dashboard-workspace-"_s + sectionId);
            const PanelEntry *entry = panelEntryFor(sectionId, view);
            QVERIFY(entry);
            const std::optional<HostedPanel> counter = DashboardPageState::fullScreenPanelOf(entry->panelSection);
            // A section that maps to no hosted panel has no counter and expects 0. market_forecast
            // also expects 0 whatever its counter says, and is left out of the redraw check below
            // for the same reason.
            const int expectedReload = counter && sectionId != u"market_forecast" ? page.state().state().reloadOf(*counter) : 0;
            if (!registered) {
                auto *coming = qobject_cast<ComingPanelCard *>(panel);
                QVERIFY(coming);
                QCOMPARE(coming->reloadCounter(), expectedReload);
                QVERIFY(!coming->inputs().fullScreen);
                continue;
            }
            FakePanel *fake = fakeOf(panel);
            QVERIFY(fake);
            QCOMPARE(fake->inputs.reloadCounter, expectedReload);
            QVERIFY(!fake->inputs.fullScreen);
            const int h = page.page->availablePanelHeight();
            // With 48 in the row and 700 available, the panel must be told 652; the result never
            // goes below 0. A row with -1 expects no height at all, which is different from a
            // height of 0.
            if (height < 0)
                QVERIFY(!fake->inputs.panelHeight.has_value());
            else
                QCOMPARE(fake->inputs.panelHeight, std::optional<double>(std::max(0, h - height)));
            // A redraw hands the living panel a raised counter.
            if (counter && sectionId != u"market_forecast") {
                page.state().raiseReload(*counter);
                // The same pointer as before shows that the panel was updated in place and not
                // built again.
                QCOMPARE(page.panel(), panel);
                QCOMPARE(fake->inputs.reloadCounter, expectedReload + 1);
            }
        }
    }

    // The narrow layout's section header and bottom bar take height; crossing back over the
    // wide-layout width must hand the panel the taller viewport, not the narrow one's height.
    void panelHeightFollowsTheViewportAcrossTheWideLine()
    {
        registerFake(u"trend_tracker"_s, QString());
        Page page({1200, 900});
        page.open(u"trend_tracker"_s);
        FakePanel *fake = fakeOf(page.panel());
        QVERIFY(fake);
        const std::optional<double> wide = fake->inputs.panelHeight;
        QVERIFY(wide);
        // 500 is below the wide-layout width while the window keeps its height of 900, so only the
        // change of layout can make the panel shorter. The panel is looked up again at each poll,
        // because a change of layout may put another widget in its place.
        page.fixture.root->resize(500, 900);
        QVERIFY(QTest::qWaitFor([&] { return fakeOf(page.panel()) && fakeOf(page.panel())->inputs.panelHeight < wide; }, 5000));
        page.fixture.root->resize(1200, 900);
        QVERIFY(QTest::qWaitFor([&] { return fakeOf(page.panel()) && fakeOf(page.panel())->inputs.panelHeight == wide; }, 5000));
        QCOMPARE(fakeOf(page.panel())->inputs.panelHeight,
                 std::optional<double>(page.page->availablePanelHeight()));
    }

    void generationsMakeKeyedPanelsAnew()
    {
        registerFake(u"trend_tracker"_s, QString());
        Page page;
        page.open(u"trend_tracker"_s);
        // A QPointer, so that the test can see the old panel being deleted: it turns null by
        // itself, where a plain pointer would dangle.
        QPointer<QWidget> first = page.panel();
        page.state().raiseReload(HostedPanel::TrendTracker);
        QCOMPARE(page.panel(), first.data());
        page.state().raisePanelGeneration();
        QVERIFY(page.panel() != first.data());
        QCOMPARE(page.panel()->objectName(), u"trend-tracker-1"_s);
        // Polled, because the old panel may be deleted only when the event loop runs. The build
        // count after it is 2, one for opening the section and one for the new generation; the
        // raised reload counter added none.
        QTRY_VERIFY(!first);
        QCOMPARE(page.page->workspace()->panelBuilds(), 2);
    }

    void chosenViewIsStoredOnce()
    {
        Page page;
        page.open(u"market_pulse"_s);
        // The key ends in the account's email, so each account keeps its own view. Asking for the
        // view already shown must leave the key absent; only the click on the other tab writes it.
        const QString key = u"dashboard_market_pulse_workspace_view_"_s + kEmail;
        page.state().setWorkspaceView(u"market_pulse"_s, u"pulse"_s); // already shown
        QVERIFY(!shared().contains(key));
        auto *tab = page.page->findChild<QAbstractButton *>(u"market-pulse-workspace-tabs:macd"_s);
        QVERIFY(tab);
        tab->click();
        QCOMPARE(page.state().state().marketPulseView, u"macd"_s);
        QCOMPARE(shared().getString(key), std::optional(u"macd"_s));
        QCOMPARE(page.panel()->objectName(), u"signal_history"_s);
        QVERIFY(page.page->findChild<QAbstractButton *>(u"market-pulse-workspace-tabs:macd"_s)->isChecked());
    }

    void coinsHandOffBetweenPanels()
    {
        registerFake(u"trend_tracker"_s, QString());
        registerFake(u"market_pulse"_s, u"pulse"_s);
        registerFake(u"market_pulse"_s, u"macd"_s);
        Page page;
        page.open(u"trend_tracker"_s);
        // The symbol is handed over with spaces around it and must arrive trimmed, as "SOL". The
        // section changes through a task, so the first check polls; the view and symbol are read
        // once it has passed.
        fakeOf(page.panel())->inputs.onOpenScannerInsights(u"  SOL "_s);
        QTRY_COMPARE(page.state().state().selectedSection, u"scanner_intelligence"_s);
        QCOMPARE(page.state().state().scannerView, u"insights"_s);
        QCOMPARE(page.state().state().scannerFocusSymbol, std::optional(u"SOL"_s));
        QCOMPARE(shared().getString(u"dashboard_scanner_workspace_view_"_s + kEmail), std::optional(u"insights"_s));
        // No fake is registered for this view, so this is the coming card. It carries the same key
        // as a real panel, and only the key is checked.
        QCOMPARE(page.panel()->objectName(), u"scanner_signal_analysis"_s);

        page.open(u"market_pulse"_s);
        // Market Pulse is already open, so only the view changes and the result can be read at
        // once. The change brings another panel, which is why it is fetched again below.
        fakeOf(page.panel())->inputs.onOpenMacdInsights(u"ETH/USDT"_s, u"4h"_s);
        QCOMPARE(page.state().state().selectedSection, u"market_pulse"_s);
        QCOMPARE(page.state().state().marketPulseView, u"macd"_s);
        FakePanel *macd = fakeOf(page.panel());
        QVERIFY(macd);
        // The last member numbers the requests. Without it, a second request for the same coin and
        // timeframe would compare equal to the first, and the panel could not tell that it was
        // asked again.
        QCOMPARE(macd->inputs.macdFocus, std::optional(MacdFocusRequest{u"ETH/USDT"_s, u"4h"_s, 1}));
        // The same coin asked again is a new request.
        page.state().openMacdInsightsFor(u"ETH/USDT"_s, u"4h"_s);
        QCOMPARE(fakeOf(page.panel())->inputs.macdFocus, std::optional(MacdFocusRequest{u"ETH/USDT"_s, u"4h"_s, 2}));
        // The panel gets the address of the state's own object, not a copy, so both sides see the
        // same guide topic.
        QCOMPARE(macd->inputs.guideFocus, &page.state().macdGuideFocus());
    }

    void handOffToAHiddenScannerDoesNothing()
    {
        // Stored before the page is made, since the page takes its visible sections from this
        // list. It leaves out scanner_intelligence, the target of the hand-off.
        shared().setStringList(u"dashboard_sections"_s, {u"trend_tracker"_s, u"trends_info"_s});
        Page page;
        page.open(u"trend_tracker"_s);
        QVERIFY(!page.state().isSectionVisible(u"scanner_intelligence"_s));
        test::runTask(page.state().openScannerInsightsFor(u"SOL"_s));
        // Neither the hidden section nor a symbol of blanks may move the selection or leave a
        // focus symbol behind.
        test::runTask(page.state().openScannerInsightsFor(u"   "_s));
        QCOMPARE(page.state().state().selectedSection, u"trend_tracker"_s);
        QVERIFY(!page.state().state().scannerFocusSymbol);
    }

    void workspaceCardControls()
    {
        registerFake(u"strategy_signals"_s, QString());
        Page page;
        page.open(u"strategy_signals"_s);
        auto *card = page.page->findChild<WorkspaceCard *>();
        QVERIFY(card);
        QVERIFY(card->isVisible());
        FakePanel *fake = fakeOf(page.panel());
        auto *refresh = card->findChild<QAbstractButton *>(u"workspace-card-refresh"_s);
        // The fake does not report that it is refreshing, so the card's button stays in place and
        // both clicks count, giving 2. The full-screen host differs: it takes two quick presses as
        // one.
        refresh->click();
        refresh->click();
        QCOMPARE(page.state().state().reloadOf(HostedPanel::StrategySignals), 2);
        QCOMPARE(fake->inputs.reloadCounter, 2);
        QCOMPARE(page.panel(), static_cast<QWidget *>(fake));

        // The card learns about a refresh only through this callback. While it is on, the spinner
        // replaces the button, so a further click is not possible until the panel reports false.
        fake->inputs.onRefreshingChanged(true);
        QVERIFY(!refresh->isVisible());
        QVERIFY(card->findChild<QWidget *>(u"workspace-card-spinner"_s)->isVisible());
        fake->inputs.onRefreshingChanged(false);
        QVERIFY(refresh->isVisible());

        card->findChild<QAbstractButton *>(u"workspace-card-legend"_s)->click();
        QVERIFY(!page.state().state().strategySignalsShowLegend);
        // The living panel receives the new value through its inputs; the choice is also stored
        // under the account's email.
        QVERIFY(!fake->inputs.showLegend);
        QCOMPARE(shared().getBool(u"dashboard_strategy_signals_show_legend_"_s + kEmail), false);

        // A language change while the section is open renames its card.
        auto *title = card->findChild<QLabel *>(u"workspace-card-title"_s);
        QCOMPARE(title->toolTip(), sectionTitle(u"strategy_signals"_s, AppLanguage::English));
        setCurrentAppLanguage(AppLanguage::Malay);
        // Sent by hand and handled before sendEvent() returns, so the title can be read on the
        // next line. sendEvent() does not take the event over, which lets it live on the stack and
        // be sent a second time after the return to English.
        QEvent languageChange(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page.page, &languageChange);
        QCOMPARE(title->toolTip(), sectionTitle(u"strategy_signals"_s, AppLanguage::Malay));
        setCurrentAppLanguage(AppLanguage::English);
        QCoreApplication::sendEvent(page.page, &languageChange);

        // The guide opens at the panel's current topic.
        page.state().strategyGuideFocus().set(u"mega"_s);
        QCOMPARE(card->guideButton()->currentTab(), std::optional(u"mega"_s));
        QVERIFY(card->guideButton()->findChild<QAbstractButton *>(u"widget-guide:strategy-signals"_s));

        // A filter the panel reports is kept without a redraw and goes to full screen.
        StrategySignalFilter filter;
        filter.minimumStrength = 4;
        filter.category = StrategySignalCategory::mega;
        fake->inputs.onStrategyFilterChanged(filter);
        QCOMPARE(page.state().state().strategyFilter, filter);
        card->findChild<QAbstractButton *>(u"workspace-card-fullscreen"_s)->click();
        QTRY_VERIFY(page.host());
        // This is a second fake, not the one in the card. It can only have the filter because the
        // page state kept it and passed it on.
        FakePanel *full = fakeOf(page.host()->panel());
        QVERIFY(full);
        QCOMPARE(full->inputs.strategyFilter, std::optional(filter));
        QVERIFY(full->inputs.fullScreen);
    }

    // The spinner takes the refresh button's place without moving the card's body, in cards with
    // and without room around the spinner: a header that changed height moved the whole page at
    // every refresh.
    void refreshingKeepsTheBodyInPlace_data()
    {
        QTest::addColumn<QString>("sectionId");
        QTest::addColumn<QString>("view");
        QTest::newRow("no room around the spinner") << u"strategy_signals"_s << QString();
        QTest::newRow("room around the spinner") << u"market_pulse"_s << u"macd"_s;
    }
    void refreshingKeepsTheBodyInPlace()
    {
        QFETCH(QString, sectionId);
        QFETCH(QString, view);
        registerFake(sectionId, view);
        Page page({1200, 900}, true);
        if (!view.isEmpty())
            page.state().setWorkspaceView(sectionId, view);
        page.open(sectionId);
        auto *card = page.page->findChild<WorkspaceCard *>();
        QVERIFY(card);
        FakePanel *fake = fakeOf(page.panel());
        QVERIFY(fake);
        auto *body = card->findChild<QWidget *>(u"workspace-card-body"_s);
        // Waits until the header has been laid out above the body. A top edge read earlier could
        // be 0, and the comparisons below would measure the first layout instead of the refresh.
        QTRY_VERIFY(body->y() > 0);
        const int bodyTop = body->y();
        // Both directions are checked: the spinner replacing the button, then the button coming
        // back.
        for (const bool refreshing : {true, false}) {
            fake->inputs.onRefreshingChanged(refreshing);
            // A changed size hint only posts a layout request. Delivering it here moves the body
            // now if the header has changed height; without it the old position would be read and
            // the check would prove nothing.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCOMPARE(body->y(), bodyTop);
        }
    }

    void fullScreenForms_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("landscape, Escape") << QSize(1000, 800) << true << true;
        QTest::newRow("landscape, exit") << QSize(1000, 800) << true << false;
        QTest::newRow("portrait, Escape") << QSize(800, 1000) << false << true;
        QTest::newRow("portrait, exit") << QSize(800, 1000) << false << false;
    }
    void fullScreenForms()
    {
        QFETCH(QSize, size);
        QFETCH(bool, landscape);
        QFETCH(bool, byEscape);
        registerFake(u"trend_tracker"_s, QString());
        Page page(size);
        page.open(u"trend_tracker"_s);
        // Raised from its start, so that the host has to take over the page's count; a host that
        // simply began at 0 would fail the comparison below.
        for (int i = 0; i < 3; ++i)
            page.state().raiseReload(HostedPanel::TrendTracker);
        const int counter = page.state().state().reloadOf(HostedPanel::TrendTracker);
        QVERIFY(counter >= 3);
        fakeOf(page.panel())->inputs.onOpenFullScreen({});
        QTRY_VERIFY(page.host());
        FullScreenPanelHost *host = page.host();
        QCOMPARE(host->landscape(), landscape);
        QCOMPARE(host->findChild<QWidget *>(u"dashboard-fullscreen-title-bar"_s)->isVisible(), !landscape);
        QCOMPARE(host->reloadCounter(), counter);
        FakePanel *full = fakeOf(host->panel());
        QVERIFY(full);
        QVERIFY(full->inputs.fullScreen);
        // Unlike a panel in a card, the full-screen panel gets neither this callback nor a height.
        // A panel has to test both before using them.
        QVERIFY(!full->inputs.onRefreshingChanged);
        QVERIFY(!full->inputs.panelHeight);
        // The host takes the focus by itself, so Escape reaches it without a click first.
        QTRY_VERIFY(host->hasFocus());

        // Two quick presses raise the host's counter once; the page's stays.
        // Each form has its own set of buttons, each with its own key.
        const QString form = landscape ? u"dashboard-fullscreen-float-"_s : u"dashboard-fullscreen-"_s;
        // The buttons of the other form must not show. One prefix begins with the other, but
        // findChildren() compares whole names, so the two sets cannot be mixed up.
        QVERIFY(!visibleButton(host, (landscape ? u"dashboard-fullscreen-"_s : u"dashboard-fullscreen-float-"_s)
                                         + u"refresh"_s));
        QAbstractButton *refresh = visibleButton(host, form + u"refresh"_s);
        QVERIFY(refresh);
        refresh->click();
        refresh->click();
        // The count is read only after the refresh has ended; by then a second press that had been
        // queued would show as counter + 2.
        QTRY_VERIFY(!host->refreshing());
        QCOMPARE(host->reloadCounter(), counter + 1);
        QCOMPARE(full->inputs.reloadCounter, counter + 1);
        QCOMPARE(page.state().state().reloadOf(HostedPanel::TrendTracker), counter);

        if (byEscape) {
            QTest::keyClick(host, Qt::Key_Escape);
        } else {
            QAbstractButton *exit = visibleButton(host, form + u"exit"_s);
            QVERIFY(exit);
            exit->click();
        }
        // A depth of 1 means the host is gone and only the page is left. The page's counter must
        // still be the old one, since refreshes in full screen are counted by the host alone.
        QTRY_COMPARE(page.depth(), 1);
        QCOMPARE(page.state().state().reloadOf(HostedPanel::TrendTracker), counter);
    }

    void fullScreenStartsFromTheCard()
    {
        registerFake(u"market_forecast"_s, QString());
        registerFake(u"trend_tracker"_s, QString());
        Page page;
        page.open(u"market_forecast"_s);
        FakePanel *card = fakeOf(page.panel());
        QCOMPARE(card->inputs.reloadCounter, 0);
        // startState is a variant, and std::get throws if it holds another panel's state, so this
        // also checks the type. In the card the forecast starts from the default state.
        QCOMPARE(std::get<ForecastViewState>(card->inputs.startState), ForecastViewState{});
        ForecastViewState view;
        view.tab = 2;
        view.symbol = u"BTC"_s;
        // The panel passes its present tab and symbol along, and the full-screen panel must start
        // from them instead of the default state.
        card->inputs.onOpenFullScreen(view);
        QTRY_VERIFY(page.host());
        // The forecast's host starts at 0, like its card, while the Trend Tracker host in
        // fullScreenForms takes over the page's counter.
        QCOMPARE(page.host()->reloadCounter(), 0);
        QCOMPARE(std::get<ForecastViewState>(fakeOf(page.host()->panel())->inputs.startState), view);
        page.host()->exitFullScreen();
        QTRY_COMPARE(page.depth(), 1);

        // A Trend Tracker coin tapped in full screen closes the host, then shows the coin's insights.
        page.open(u"trend_tracker"_s);
        fakeOf(page.panel())->inputs.onOpenFullScreen({});
        QTRY_VERIFY(page.host());
        fakeOf(page.host()->panel())->inputs.onOpenScannerInsights(u"ADA"_s);
        // The depth is checked before the section, because the hand-off first closes the host and
        // then switches the page underneath it.
        QTRY_COMPARE(page.depth(), 1);
        QTRY_COMPARE(page.state().state().selectedSection, u"scanner_intelligence"_s);
        QCOMPARE(page.state().state().scannerView, u"insights"_s);
        QCOMPARE(page.state().state().scannerFocusSymbol, std::optional(u"ADA"_s));
    }

    void cardsWithoutFullScreen()
    {
        Page page({1200, 900}, true);
        for (const QString &id : {u"daily_report"_s, u"trends_info"_s, u"open_trades"_s}) {
            // These sections have no full-screen form, so the task ends without adding anything to
            // the navigator. That is why it can be run to its end here, while
            // comingCardInFullScreen must not wait for its own.
            test::runTask(openPanelFullScreen(page.state(), id, {}));
            QCOMPARE(page.depth(), 1);
        }
        // An id without a hosted panel gives null, so a caller has to check the result before
        // showing it.
        QVERIFY(!buildFullScreenPanel(page.state(), u"me"_s, 0, {}, nullptr));
    }

    void comingCardInFullScreen()
    {
        Page page;
        page.open(u"price_oi_analysis"_s);
        QVERIFY(qobject_cast<ComingPanelCard *>(page.panel()));
        openPanelFullScreen(page.state(), u"price_oi_analysis"_s, {}); // completes when the host closes
        QTRY_VERIFY(page.host());
        auto *coming = qobject_cast<ComingPanelCard *>(page.host()->panel());
        QVERIFY(coming);
        QVERIFY(coming->inputs().fullScreen);
        // The page has its default size of 1200 by 900, which is landscape, so the floating
        // buttons are the ones that show.
        QAbstractButton *refresh = visibleButton(page.host(), u"dashboard-fullscreen-float-refresh"_s);
        QVERIFY(refresh);
        refresh->click();
        // One press takes the card from 0 to 1, and the check after it makes sure that the same
        // card was updated rather than replaced.
        QTRY_COMPARE(coming->reloadCounter(), 1);
        QCOMPARE(page.host()->panel(), static_cast<QWidget *>(coming));
    }

    // Looked at by eye: a coming card, the host in both forms, in both themes and two languages.
    void shots_data()
    {
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QSize>("size");
        for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
            for (const AppLanguage language : {AppLanguage::English, AppLanguage::SimplifiedChinese}) {
                // One landscape and one portrait size, which makes eight rows with the two themes
                // and languages. The file name holds only the width, so two sizes of equal width
                // would overwrite each other's pictures.
                for (const QSize size : {QSize(1000, 800), QSize(600, 900)})
                    QTest::addRow("%s %s %dx%d", theme == ThemeMode::Dark ? "dark" : "light",
                                  language == AppLanguage::English ? "en" : "zh", size.width(), size.height())
                        << theme << language << size;
            }
        }
    }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(QSize, size);
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = vantorel::test::shotsDir() + u"/hosting_%1_%2_%3"_s.arg(
            theme == ThemeMode::Dark ? u"dark"_s : u"light"_s, language == AppLanguage::English ? u"en"_s : u"zh"_s,
            QString::number(size.width()));
        {
            // The page lives in a block of its own, so it is gone before the theme and language
            // are set back below.
            Page page(size);
            page.open(u"market_pulse"_s);
            QVERIFY(qobject_cast<ComingPanelCard *>(page.panel()));
            QVERIFY(page.fixture.root->grab().save(name + u"_pulse.png"_s));
            page.state().setWorkspaceView(u"market_pulse"_s, u"macd"_s);
            // The macd view comes inside a card with controls. This check also guards the lookup
            // of its full-screen button below, which would otherwise go through a null pointer.
            QVERIFY(page.page->findChild<WorkspaceCard *>());
            QVERIFY(page.fixture.root->grab().save(name + u"_macd.png"_s));
            page.page->findChild<WorkspaceCard *>()->findChild<QAbstractButton *>(u"workspace-card-fullscreen"_s)->click();
            QTRY_VERIFY(page.host());
            QTRY_VERIFY(page.host()->isVisible());
            QCOMPARE(page.host()->landscape(), size.width() > size.height());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the layout after the show
            QVERIFY(page.fixture.root->grab().save(name + u"_fullscreen.png"_s));
        }
        // cleanup() in this class only resets the registry, so this test puts the theme and
        // language back itself.
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // The stored list as the settings page reads and writes it.
    void sectionVisibility_data()
    {
        // Optional, because a missing list and an empty one are different: nullopt means that the
        // key is not stored.
        QTest::addColumn<std::optional<QStringList>>("stored");
        QTest::addColumn<bool>("introduced");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<std::optional<QStringList>>("written");
        const QStringList all{u"market_forecast"_s,      u"trends_info"_s,         u"price_oi_analysis"_s,
                              u"market_pulse"_s,         u"trend_tracker"_s,       u"market_confirmation"_s,
                              u"strategy_signals"_s,     u"scanner_intelligence"_s, u"price_candlestick"_s};
        // Without a stored list all nine sections are on, and reading must not write a list.
        QTest::newRow("nothing stored, introduced") << std::optional<QStringList>() << true << false << all
                                                    << std::optional<QStringList>();
        // The old name scanner_signals switches on scanner_intelligence, yet the stored list keeps
        // the old name. trends_info is on although it is not stored, because it is a fixed row.
        QTest::newRow("legacy scanner_signals")
            << std::optional(QStringList{u"scanner_signals"_s}) << true << false
            << QStringList{u"trends_info"_s, u"scanner_intelligence"_s} << std::optional(QStringList{u"scanner_signals"_s});
        // The flag is not set yet, so market_forecast is added in front and the list is written
        // back. Once the flag is set this does not happen again, and a user who switches the
        // section off keeps it off.
        QTest::newRow("forecast introduced once")
            << std::optional(QStringList{u"market_pulse"_s, u"trend_tracker"_s}) << false << false
            << QStringList{u"market_forecast"_s, u"trends_info"_s, u"market_pulse"_s, u"trend_tracker"_s}
            << std::optional(QStringList{u"market_forecast"_s, u"market_pulse"_s, u"trend_tracker"_s});
        // daily_report and macd_shadow_books are in the stored list but are not reported as on,
        // even for staff. Reading must still leave them in the list.
        QTest::newRow("staff: internal rows show off")
            << std::optional(QStringList{u"daily_report"_s, u"macd_shadow_books"_s, u"market_pulse"_s}) << true << true
            << QStringList{u"trends_info"_s, u"market_pulse"_s}
            << std::optional(QStringList{u"daily_report"_s, u"macd_shadow_books"_s, u"market_pulse"_s});
    }
    void sectionVisibility()
    {
        QFETCH(std::optional<QStringList>, stored);
        QFETCH(bool, introduced);
        QFETCH(bool, staff);
        QFETCH(QStringList, on);
        QFETCH(std::optional<QStringList>, written);
        if (stored)
            shared().setStringList(u"dashboard_sections"_s, *stored);
        if (introduced)
            shared().setBool(u"market_forecast_summary_introduced"_s, true);
        const QSet<QString> result = loadSectionVisibility(shared(), staff);
        QCOMPARE(result, QSet<QString>(on.begin(), on.end()));
        QCOMPARE(shared().getStringList(u"dashboard_sections"_s), written);
        // Set after the load in every row, whether or not the flag was there before.
        QCOMPARE(shared().getBool(u"market_forecast_summary_introduced"_s), std::optional(true));
    }

    // Switching stores the rows that are on in canonical order; fixed rows never change.
    void switchingStoresCanonicalOrder()
    {
        // With the flag already set, the load below writes nothing, so the lists checked
        // afterwards come from the switches alone. Nothing is stored yet, so it starts from the
        // nine default sections.
        shared().setBool(u"market_forecast_summary_introduced"_s, true);
        QSet<QString> on = loadSectionVisibility(shared(), false);
        switchSectionVisibility(shared(), false, on, u"market_pulse"_s, false);
        const QStringList without{u"market_forecast"_s,   u"trends_info"_s,         u"price_oi_analysis"_s,
                                  u"trend_tracker"_s,     u"market_confirmation"_s, u"strategy_signals"_s,
                                  u"scanner_intelligence"_s, u"price_candlestick"_s};
        QCOMPARE(shared().getStringList(u"dashboard_sections"_s), std::optional(without));
        // Two switches that must have no effect: trends_info is fixed and cannot go off, and
        // daily_report cannot be switched on for a user who is not staff. The stored list stays at
        // the same eight entries.
        switchSectionVisibility(shared(), false, on, u"trends_info"_s, false);
        switchSectionVisibility(shared(), false, on, u"daily_report"_s, true);
        QCOMPARE(shared().getStringList(u"dashboard_sections"_s), std::optional(without));
        switchSectionVisibility(shared(), false, on, u"market_pulse"_s, true);
        // Index 3 is the place between price_oi_analysis and trend_tracker. A section that is
        // switched on again returns to its old place instead of going to the end.
        QCOMPARE(shared().getStringList(u"dashboard_sections"_s)->indexOf(u"market_pulse"_s), 3);
        QCOMPARE(visibilitySettingsRows(false).contains(u"daily_report"_s), false);
        QCOMPARE(visibilitySettingsRows(true).first(), u"daily_report"_s);
    }
};

QTEST_MAIN(PanelHostingTest)
#include "test_panel_hosting.moc"
