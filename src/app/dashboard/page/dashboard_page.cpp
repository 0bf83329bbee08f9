/*
 * Builds the dashboard's widgets once, then redraws them from a single state object whenever that
 * state, the session, the language or the size changes. User input goes the other way: signals
 * from the header, rail, bars and shortcuts call the state, whose changed signal leads back to
 * render(). The section content sits in a keyed slot, so a redraw keeps the living widgets until
 * the key moves to another section or detail page. The page is also the state's host, showing
 * messages, dialogs and screens on its behalf. Coroutines and callbacks that can outlive the page
 * or its state hold guarded pointers and test them before use.
 */
#include "dashboard/page/dashboard_page.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include "account/first_login/first_login_dialog.h"
#include "account/profile/authenticator_app_screen.h"
#include "alerts/alert_host.h"
#include "alerts/price_alert_service.h"
#include "alerts/all_price_alerts_screen.h"
#include "alerts/price_alert_sheet.h"
#include "alerts/recent_alerts_screen.h"
#include "dashboard/page/announcement_strip.h"
#include "dashboard/page/compact_section_header.h"
#include "dashboard/page/dashboard_bottom_bar.h"
#include "dashboard/page/dashboard_greeting.h"
#include "dashboard/page/dashboard_header.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_scroll_area.h"
#include "dashboard/panel_kit/dashboard_section_frame.h"
#include "dashboard/page/dashboard_sections.h"
#include "dashboard/page/dashboard_texts.h"
#include "dashboard/page/dashboard_widgets_settings.h"
#include "dashboard/hosting/full_screen_panel.h"
#include "dashboard/hosting/section_workspace.h"
#include "dashboard/home/trends_info_section.h"
#include "dashboard/search/app_search.h"
#include "dashboard/page/dashboard_requests.h"
#include "settings/colour_preference_screen.h"
#include "dashboard/home/home_section.h"
#include "dashboard/home/market_brief_host.h"
#include "dashboard/home/me_page.h"
#include "account/profile/profile_menu.h"
#include "account/telegram/telegram_trend_info_screen.h"
#include "dashboard/home/daily_report_card.h"
#include "dashboard/hosting/framed_panel_card.h"
#include "dashboard/selection/my_chart_symbol.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/page/navigation_rail.h"
#include "dashboard/selection/open_in_chart_request.h"
#include "dashboard/selection/quick_pick.h"
#include "dashboard/panel_kit/quick_pick_chip.h"
#include "foundation/app_services.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/observable.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_settings.h"
#include "foundation/widgets/keyed_slot.h"
#include "l10n/app_localizations.h"
#include "settings/contact_us_screen.h"
#include "settings/my_coins_screen.h"
#include "settings/settings_screen.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The services are kept by reference and handed on to screens and callbacks, so they must outlive
// the page. The state is a child object of the page, which means Qt deletes it only after this
// class's own destructor has run.
DashboardPage::DashboardPage(AppServices &services, QString identity, bool showFirstLoginTips,
                             std::optional<QString> supportEmail, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_identity(std::move(identity))
    , m_showFirstLoginTips(showFirstLoginTips)
    , m_supportEmail(std::move(supportEmail))
    , m_state(new DashboardPageState(services.session, PreferencesStore::shared(), showFirstLoginTips, this))
{
    setObjectName(u"dashboard_page"_s);
    setProperty("identity", m_identity);
    // The host is set before start() below, so the state already has somewhere to send messages
    // and dialogs when it begins its work.
    m_state->setHost(this);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_header = new DashboardHeader(this);
    m_strip = new AnnouncementStrip(this);
    page->addWidget(m_header);
    page->addWidget(m_strip);

    auto *body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_rail = new NavigationRail(this);
    m_railDivider = new QFrame(this);
    m_railDivider->setProperty("role", u"divider"_s);
    m_railDivider->setFixedWidth(1);
    auto *column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_compactHeader = new CompactSectionHeader(this);
    m_scroll = new DashboardScrollArea(this);
    m_content = new KeyedSlot();
    m_content->setObjectName(u"dashboard_content"_s);
    m_scroll->setWidget(m_content);
    // The viewport can change size without the page doing so, for example when a bar is hidden.
    // Watching it lets eventFilter() correct the panel height.
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_compactHeader);
    column->addWidget(m_scroll, 1);
    body->addWidget(m_rail);
    body->addWidget(m_railDivider);
    body->addLayout(column, 1);
    page->addLayout(body, 1);
    m_bottomBar = new DashboardBottomBar(this);
    page->addWidget(m_bottomBar);

    // The lambdas below capture this raw pointer. That holds because the state is also the context
    // object of those connections, so Qt drops them when the state is destroyed.
    DashboardPageState *state = m_state;
    connect(state, &DashboardPageState::changed, this, &DashboardPage::render);
    connect(m_header, &DashboardHeader::titleClicked, state, [state] { state->refreshDashboard(); });
    connect(m_header, &DashboardHeader::announcementsToggled, state, [state] { state->toggleAnnouncements(true); });
    connect(m_header, &DashboardHeader::contactUsClicked, this, &DashboardPage::openContactUs);
    connect(m_header, &DashboardHeader::settingsClicked, this, [this] { openSettings(); });
    connect(m_header, &DashboardHeader::logoutClicked, state, [state] { state->logoutToSignIn(); });
    connect(m_strip, &AnnouncementStrip::toggleClicked, state, [state] { state->toggleAnnouncements(false); });
    // Each click makes a new screen. It is started only after the push, so it is already on the
    // navigator when its work begins.
    connect(m_strip, &AnnouncementStrip::recentAlertsClicked, this, [this] {
        if (Navigator *navigator = Navigator::current()) {
            auto *screen = new RecentAlertsScreen(m_services, 30);
            navigator->push(screen);
            screen->start();
        }
    });
    connect(m_rail, &NavigationRail::sectionChosen, state, [state](const QString &id) { state->switchSection(id); });
    connect(m_rail, &NavigationRail::toggleRequested, state, &DashboardPageState::toggleNavigation);
    connect(m_rail, &NavigationRail::pinToggled, state, &DashboardPageState::togglePinnedWidget);
    connect(m_compactHeader, &CompactSectionHeader::sectionChosen, state,
            [state](const QString &id) { state->switchSection(id); });
    connect(m_compactHeader, &CompactSectionHeader::pinToggled, state, &DashboardPageState::togglePinnedWidget);
    connect(m_bottomBar, &DashboardBottomBar::destinationChosen, state, [state](int index) { state->openGroup(index); });
    connect(m_scroll, &DashboardScrollArea::refreshRequested, state, [state] { state->refreshDashboard(); });
    connect(m_scroll, &DashboardScrollArea::offsetChanged, state,
            [state](int offset) { state->updateBackToTop(true, offset); });
    connect(m_header, &DashboardHeader::searchClicked, this, &DashboardPage::openAppSearch);
    auto *find = new QShortcut(QKeySequence::Find, this);
    // Window context makes the shortcut work wherever the focus is in the window, not just inside
    // this page, which is why the handler has to test visibility itself.
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        // Only while the dashboard itself is on top.
        if (isVisible())
            openAppSearch();
    });
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    refresh->setContext(Qt::WindowShortcut);
    connect(refresh, &QShortcut::activated, state, [state] { state->refreshDashboard(); });
    // The state does not signal language or session changes, yet titles and the greeting depend on
    // both, so these two sources redraw the page directly.
    connect(&services.locale, &LocaleSettings::changed, this, &DashboardPage::render);
    connect(&services.session, &SessionStore::changed, this, &DashboardPage::render);

    // The first draw comes before start() so that the widgets have models and content when the
    // state begins to report changes. The flag is set last, which keeps the refresh indicator off
    // for every draw up to the end of start(), even if the state is already busy.
    render();
    m_state->start();
    m_started = true;
}

// The order matters because the state is still alive when this body ends. The chart handler is
// withdrawn first, then the state is disposed, and cutting its signals keeps a late change from
// calling render() on a page whose members are already gone.
DashboardPage::~DashboardPage()
{
    OpenInChartRequest::instance().clear(this);
    m_state->dispose();
    disconnect(m_state, nullptr, this, nullptr);
}

// Null whenever the content is not a plain section workspace. The guarded pointer also becomes
// null by itself if the workspace is deleted along with its content.
SectionWorkspace *DashboardPage::workspace() const
{
    return m_workspace;
}

// The layout choice follows the top-level window and not the page, so a page embedded in a larger
// window still gets the wide layout. A page without a parent is its own window.
int DashboardPage::windowWidth() const
{
    const QWidget *top = window();
    return top ? top->width() : width();
}

// Safe to call repeatedly: it pushes complete models instead of differences, and keyed content is
// rebuilt only when its key changes. Navigation is drawn before content because showing or hiding
// the bars changes the room that the content has.
void DashboardPage::render()
{
    const DashboardState &state = m_state->state();
    // The limit itself counts as wide: a window of 699 is narrow, one of 700 is not.
    const bool narrow = windowWidth() < kWideLayoutWidth;
    // With no usable name or email the greeting name is empty, and the plain dashboard title takes
    // the place of the greeting.
    const QString name = greetingName(m_services.session.name(), m_services.session.email());
    m_header->setModel({.narrow = narrow,
                        .title = name.isEmpty() ? dashboardText::dashboardTitle() : dashboardText::greetingPrefix() + name,
                        .mobileAnnouncementsVisible = state.mobileAnnouncementsVisible,
                        .searchAvailable = true});
    // Each layout has its own visibility flag, so hiding the announcements in one leaves the
    // choice made in the other as it was.
    const bool announcementsShown = narrow ? state.mobileAnnouncementsVisible : state.announcementsVisible;
    m_strip->setModel({.narrow = narrow, .shown = announcementsShown});
    // The ticker exists only while announcements are shown: hidden, it loads and plays nothing.
    if (announcementsShown)
        m_strip->tickerSlot()->setContent(u"alert_host"_s, [this] { return new AlertHost(m_services); });
    else
        m_strip->tickerSlot()->clear();
    renderNavigation(narrow);
    renderContent(narrow);
    m_scroll->setBackToTopVisible(state.backToTopVisible);
    m_scroll->setRefreshing(state.dashboardBusy && m_started);
    refreshChartRegistration();
}

// While the chart section is visible this page opens coins in it for every screen.
void DashboardPage::refreshChartRegistration()
{
    OpenInChartRequest &request = OpenInChartRequest::instance();
    // Nothing needs doing when the registration already matches: the section is hidden and no
    // handler is available, or it is visible and the handler is this page's. If it is visible but
    // another page holds the handler, the code goes on and takes it over.
    const bool visible = m_state->isSectionVisible(section::priceCandlestick);
    if (visible == request.available().value() && (!visible || request.isRegisteredBy(this)))
        return;
    // The work is put off until after the frame, and several draws may queue it before it runs.
    // Visibility and registration are therefore read again inside, so a section that was closed
    // meanwhile clears the handler and a second queued call finds nothing to do.
    runAfterFrame(this, [this] {
        OpenInChartRequest &current = OpenInChartRequest::instance();
        if (!m_state->isSectionVisible(section::priceCandlestick)) {
            current.clear(this);
            return;
        }
        if (current.isRegisteredBy(this))
            return;
        // The handler is stored outside the page, so it holds a guarded pointer and does nothing
        // once the state is gone. Its arguments are taken by value because a coroutine may still
        // need them after its caller has returned.
        QPointer<DashboardPageState> state(m_state);
        current.registerHandler(
            this,
            [state](QString pair, std::optional<QString> timeframe) -> QCoro::Task<> {
                if (state)
                    co_await state->openMyChartFor(std::move(pair), std::move(timeframe));
            },
            navigatorScreen());
    });
}

// The navigator's screen that holds this page (the home shell, or the page itself).
QWidget *DashboardPage::navigatorScreen() const
{
    // Gives null when there is no navigator or when none of its screens holds this page. The
    // search starts at index 0 and stops at the first match.
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return nullptr;
    for (int i = 0; i < navigator->depth(); ++i) {
        QWidget *screen = navigator->screenAt(i);
        if (screen == this || screen->isAncestorOf(this))
            return screen;
    }
    return nullptr;
}

// Both kinds of navigation exist all the time and are only shown or hidden, so crossing the width
// limit builds no navigation widgets. Only the kind in use gets a new model, and the other keeps
// its last one until it is shown again.
void DashboardPage::renderNavigation(bool narrow)
{
    const DashboardState &state = m_state->state();
    m_rail->setVisible(!narrow);
    m_railDivider->setVisible(!narrow);
    m_bottomBar->setVisible(narrow);
    if (!narrow) {
        m_compactHeader->hide();
        RailModel model;
        for (const NavigationGroup &group : m_state->navigationGroups()) {
            RailGroup railGroup{group.title, {}};
            for (const QString &id : group.ids)
                railGroup.rows.append({id, sectionTitle(id), sectionIcon(id), isPinnable(id)});
            model.groups.append(railGroup);
        }
        // A selected section that is not visible gives an empty selection, so the rail is not told
        // to mark a row for it. The overview is exempt and stays selected even if the visibility
        // test fails.
        model.selected = m_state->isSectionVisible(state.selectedSection) || state.selectedSection == section::overview
                             ? state.selectedSection
                             : QString();
        model.expanded = state.navigationExpanded;
        model.pinned = state.pinnedWidgets;
        m_rail->setModel(model);
        return;
    }
    // The rows are indexed by the kind worked out below, so their order is fixed: "analyze" gives
    // 2 and takes the third pair. The first glyph of a pair is the outlined form, the second the
    // filled one.
    static const std::pair<Glyph, Glyph> icons[] = {{Glyph::HomeOutlined, Glyph::Home},
                                                    {Glyph::RadarOutlined, Glyph::Radar},
                                                    {Glyph::AnalyticsOutlined, Glyph::Analytics},
                                                    {Glyph::AdminPanelSettingsOutlined, Glyph::AdminPanelSettings},
                                                    {Glyph::PersonOutline, Glyph::Person}};
    QList<BottomDestination> destinations;
    for (const NavigationDestination &destination : m_state->destinations()) {
        // Any id not named here falls through to 4 and appears as the Me entry. A new destination
        // needs a branch here, a label below and a row in the icon table, all with the same
        // number.
        const int kind = destination.id == u"home"      ? 0
                         : destination.id == u"signals" ? 1
                         : destination.id == u"analyze" ? 2
                         : destination.id == u"internal" ? 3
                                                         : 4;
        const QString label = kind == 0 ? dashboardText::home()
                              : kind == 1 ? dashboardText::signalsGroup()
                              : kind == 2 ? dashboardText::analyzeGroup()
                              : kind == 3 ? dashboardText::internalTools()
                                          : dashboardText::me();
        destinations.append({label, icons[kind].first, icons[kind].second});
    }
    // The entries keep the order of destinations(), because the bar reports a choice to
    // openGroup() as a bare index.
    m_bottomBar->setModel(destinations, m_state->selectedDestination());
    const QStringList sections = m_state->compactHeaderSections();
    // With no sections to offer, the compact header is hidden and its old model is left untouched.
    m_compactHeader->setVisible(!sections.isEmpty());
    if (!sections.isEmpty()) {
        QList<HeaderEntry> entries;
        for (const QString &id : sections)
            entries.append({id, sectionTitle(id), sectionIcon(id)});
        m_compactHeader->setModel(entries, state.selectedSection, isPinnable(state.selectedSection),
                                  state.pinnedWidgets.contains(state.selectedSection));
    }
}

// The margin is taken off at the top and the bottom. A viewport 800 wide and 600 high gives 600 -
// 2 * 12 = 576, and one 400 wide and 500 high gives 500 - 2 * 6 = 488. Before layout has settled
// the height can be less than the margins, and the result then stops at 0.
int DashboardPage::availablePanelHeight() const
{
    return std::max(0, m_scroll->viewport()->height() - 2 * contentMargin());
}

// Measured on the viewport and not on the window, so a wide window whose rail leaves less than 600
// for the content still uses the small margin.
int DashboardPage::contentMargin() const
{
    return m_scroll->viewport()->width() >= 600 ? 12 : 6;
}

void DashboardPage::renderContent(bool narrow)
{
    Q_UNUSED(narrow);
    const DashboardState &state = m_state->state();
    const int margin = contentMargin();
    // The margins are set on every draw since they follow the viewport's width. They must match
    // what availablePanelHeight() subtracts, or a panel would be too tall or too short for its
    // space.
    if (QLayout *layout = m_content->layout())
        layout->setContentsMargins(margin, margin, margin, margin);
    // An open detail page takes precedence over the section. Its address is part of the key, so
    // replacing one detail page with another rebuilds the content, while redrawing the same one
    // does not.
    const QString key = state.detailPage
                            ? u"dashboard-detail-"_s + QString::number(quintptr(state.detailPage.get()), 16)
                            : u"dashboard-"_s + state.selectedSection;
    const auto make = [this] {
        // Top-aligned: a card shorter than the view stays under the header, not centred.
        auto *column = new QWidget();
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(buildContent());
        layout->addStretch(1);
        return column;
    };
    // This has to come before setContent(), because building a section stores the new workspace in
    // the same member. Clearing it afterwards would lose the workspace just made.
    if (m_content->key() != key)
        m_workspace = nullptr; // the old section's workspace goes with its content
    if (m_content->setContent(key, make))
        ++m_contentBuilds;
    // The height is remembered for eventFilter(), which draws the content again only if the
    // viewport later allows a different one.
    const int available = availablePanelHeight();
    m_givenHeight = available;
    if (state.detailPage) {
        // The detail card is built with a fixed starting height, so it gets the real one here,
        // both right after building and on later draws.
        for (FramedPanelCard *card : m_content->findChildren<FramedPanelCard *>())
            card->setAvailableHeight(available);
    }
    // Living panels take their new inputs; a changed identity key makes a panel anew.
    if (m_workspace)
        m_workspace->update(available);
}

// Called through the slot only when the key has changed. The branches run from the most specific
// to the general one, and only the last sets m_workspace, so the special pages leave it null. The
// caller puts the returned widget into a layout, which gives it a parent.
QWidget *DashboardPage::buildContent()
{
    const DashboardState &state = m_state->state();
    if (state.detailPage) {
        DashboardPageState *pageState = m_state;
        // The shared pointer is copied into the full-page callback, which keeps the detail page's
        // description alive there even after the state has let go of it.
        std::shared_ptr<InlineDetailPage> detail = state.detailPage;
        QWidget *inner = detail->inlineBuilder([pageState] { pageState->closeDetailPage(); },
                                               [detail] {
                                                   if (Navigator *navigator = Navigator::current())
                                                       navigator->push(detail->fullPageBuilder());
                                               });
        auto *card = new FramedPanelCard(630, inner);
        card->setObjectName(u"dashboard-detail-page"_s);
        return new DashboardSectionFrame(card);
    }
    if (state.selectedSection == section::me)
        return buildMePage();
    if (state.selectedSection == section::trendsInfo)
        return new DashboardSectionFrame(new TrendsInfoSection(*m_state, m_services));
    if (state.selectedSection == section::overview) {
        QWidget *brief = buildMarketBriefHost(*m_state, m_services, PriceAlertService::instance());
        return new DashboardSectionFrame(new HomeSection(*m_state, brief));
    }
    // A user without access to the internal tools is not given the report card: the same section
    // id falls through to the ordinary workspace below.
    if (state.selectedSection == section::dailyReport && m_state->canSeeInternalTools())
        return new DashboardSectionFrame(new DailyReportCard(*m_state, m_services));
    QPointer<DashboardPageState> pageState(m_state);
    SectionWorkspaceHooks hooks;
    hooks.openFullScreen = [pageState](const QString &panelSection, const PanelStartState &start) {
        if (pageState)
            openPanelFullScreen(*pageState, panelSection, start);
    };
    auto *workspace = new SectionWorkspace(*m_state, state.selectedSection, std::move(hooks));
    m_workspace = workspace;
    return new DashboardSectionFrame(workspace);
}

QWidget *DashboardPage::buildMePage()
{
    QPointer<DashboardPageState> state(m_state);
    // Capturing this local reference by reference is sound after the function returns, because the
    // lambda then refers to the services object itself and not to the local name.
    AppServices &services = m_services;
    MePageActions actions;
    actions.openProfiles = [&services] {
        if (Navigator *navigator = Navigator::current())
            navigator->push(new ProfileMenu(services));
    };
    actions.openMyCoins = [state] {
        if (state)
            state->openMyCoins();
    };
    // The returned task is dropped here. A QCoro task starts running when it is called and carries
    // on without anyone awaiting it.
    actions.openSettings = [this] { openSettings(); };
    actions.openTelegramTrendInfo = [&services] {
        if (Navigator *navigator = Navigator::current())
            navigator->push(new TelegramTrendInfoScreen(services));
    };
    actions.openContactUs = [this] { openContactUs(); };
    actions.logout = [state] {
        if (state)
            state->logoutToSignIn();
    };
    return new MePage(m_services.session, std::move(actions));
}

// The entries are a snapshot: the sections, titles and language are those of the moment the search
// opens. Without a navigator nothing is built.
void DashboardPage::openAppSearch()
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    const AppLanguage language = currentAppLanguage();
    QPointer<DashboardPageState> state(m_state);
    QList<AppSearchEntry> entries;
    for (const NavigationGroup &group : m_state->navigationGroups()) {
        for (const QString &id : group.ids) {
            AppSearchEntry entry;
            entry.id = id;
            entry.kind = AppSearchKind::Widget;
            entry.title = sectionTitle(id, language);
            entry.subtitle = group.title;
            entry.icon = sectionIcon(id);
            // The English title is added as a keyword so that a section can be found by it in any
            // display language. In English it merely repeats the title.
            entry.keywords = QStringList{sectionTitle(id, AppLanguage::English)} + searchKeywordsOf(id, language);
            entry.action = [state, id] {
                if (state)
                    state->switchSection(id);
            };
            entries.append(entry);
        }
    }
    AppServices &services = m_services;
    QPointer<DashboardPage> self(this);
    // Each entry is copied because its action is filled in here. The ids must match those from
    // settingsSearchEntries(), since an entry with an unknown id is still listed but keeps
    // whatever action it came with.
    for (AppSearchEntry entry : settingsSearchEntries(language)) {
        const QString id = entry.id;
        if (id == u"settings")
            entry.action = [self] {
                if (self)
                    self->openSettings();
            };
        else if (id == u"color_preferences")
            entry.action = [] {
                if (Navigator *current = Navigator::current())
                    current->push(new ColourPreferenceScreen());
            };
        else if (id == u"widget_settings")
            entry.action = [self] {
                if (self)
                    self->openDashboardWidgets();
            };
        else if (id == u"my_coins")
            entry.action = [state] {
                if (state)
                    state->openMyCoins();
            };
        else if (id == u"price_alerts")
            entry.action = [] {
                if (Navigator *current = Navigator::current())
                    current->push(new AllPriceAlertsScreen(PriceAlertService::instance()));
            };
        else if (id == u"profiles")
            entry.action = [&services] {
                if (Navigator *current = Navigator::current())
                    current->push(new ProfileMenu(services));
            };
        entries.append(entry);
    }
    AppSearchInputs inputs;
    inputs.entries = entries;
    // Without a session token the coin list is empty and no request is made. The client is a local
    // of the coroutine, so it stays alive across the wait for the reply.
    inputs.loadCoins = [&services]() -> QCoro::Task<QStringList> {
        const std::optional<QString> token = services.session.token();
        if (!token)
            co_return QStringList();
        ApiClient api;
        QCoro::Task<QJsonArray> request = fetchUserCoins(api, *token);
        const QJsonArray coins = co_await request;
        co_return userCoinPairs(coins);
    };
    // The chart action is set only if the chart section is visible when the search opens.
    // Otherwise the callback stays unset, and the search receives no way to open a chart.
    if (m_state->isSectionVisible(section::priceCandlestick))
        inputs.onOpenChart = [state](const QString &pair) {
            if (state)
                state->openMyChartFor(pair, std::nullopt);
        };
    inputs.onSetAlert = [](const QString &pair) {
        if (Navigator *current = Navigator::current())
            current->push(new PriceAlertSheet(PriceAlertService::instance(), pair));
    };
    inputs.onOpenMyCoins = [state] {
        if (state)
            state->openMyCoins();
    };
    navigator->push(new AppSearch(std::move(inputs)));
}

// Waits until the settings screen is closed and then reads the preferences again, so the page
// picks up what was changed there. The page may be deleted during that wait, so it is tested
// before its state is touched.
QCoro::Task<> DashboardPage::openDashboardWidgets()
{
    QPointer self(this);
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    QCoro::Task<QVariant> screen = navigator->pushForResult(new DashboardWidgetsSettings(m_services));
    co_await screen;
    if (self)
        co_await m_state->loadDashboardPreferences();
}

void DashboardPage::openContactUs()
{
    if (Navigator *navigator = Navigator::current())
        navigator->push(new ContactUsScreen(m_services));
}

QCoro::Task<> DashboardPage::openSettings()
{
    QPointer self(this);
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    AppServices &services = m_services;
    const QList<SettingsEntry> entries{
        {u"settings_dashboard_widgets"_s, &dashboardText::dashboardWidgets, [&services] {
             if (Navigator *current = Navigator::current())
                 current->push(new DashboardWidgetsSettings(services));
         }}};
    QCoro::Task<QVariant> screen = navigator->pushForResult(new SettingsScreen(m_services, entries));
    co_await screen;
    // Every wait gives the page a chance to be destroyed, so the guard is tested after each one
    // before a member is used. The preferences are loaded to the end before the refresh, so the
    // refresh starts from the new choices.
    if (!self)
        co_return;
    // Settings may have changed what the page shows.
    QCoro::Task<> preferences = m_state->loadDashboardPreferences();
    co_await preferences;
    if (!self)
        co_return;
    co_await m_state->refreshDashboard();
}

// The base class handles the event first. Dragging a window edge calls this many times, which
// stays affordable because unchanged keys keep the content.
void DashboardPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    render();
}

// Crossing the wide-layout width swaps the header and bottom bar, so the viewport only takes its
// new height after the page's own resize has rendered: give the panels that height too.
bool DashboardPage::eventFilter(QObject *watched, QEvent *event)
{
    // A remembered height of -1 means nothing has been drawn yet, so early resizes are ignored. If
    // the panels were given 476 and the viewport is now 560 high with margins of 12, 560 - 24 =
    // 536 differs and the content is drawn again. That draw stores 536, so the same height does
    // not trigger another. The event is passed on and not consumed.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_givenHeight >= 0 &&
        availablePanelHeight() != m_givenHeight)
        renderContent(windowWidth() < kWideLayoutWidth);
    return QWidget::eventFilter(watched, event);
}

// A page may be placed in its window after construction, so the width that decides the layout can
// differ from the one used for the first draw.
void DashboardPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    render();
}

// The panels' cards are titled with their section's name in the current language.
void DashboardPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void DashboardPage::showMessage(const QString &text)
{
    Messenger::tellCurrent(text);
}

// Earlier messages are cleared first so that the prompt does not have to wait behind them. It
// stays for 8000 ms, which is eight seconds, although it carries an action. Without a messenger
// the prompt is dropped and its action never runs.
void DashboardPage::showCoinPrompt(const QString &text, const QString &actionLabel, std::function<void()> action)
{
    Messenger *messenger = Messenger::current();
    if (!messenger)
        return;
    messenger->clearAll();
    messenger->show(Messenger::Message{.text = text,
                                       .actionLabel = actionLabel,
                                       .action = std::move(action),
                                       .durationMs = 8000,
                                       .timedWithAction = true});
}

void DashboardPage::hideCurrentMessage()
{
    if (Messenger *messenger = Messenger::current())
        messenger->hideCurrent();
}

// The task finishes when the coins screen is closed, so the caller can await it and then reload.
// Without a navigator it finishes at once, and the caller cannot tell the two cases apart.
QCoro::Task<> DashboardPage::showMyCoins()
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    QCoro::Task<QVariant> screen = navigator->pushForResult(new MyCoinsScreen(m_services));
    co_await screen;
}

// The dialog is opened after the frame and not inside the state's call, so the page can be drawn
// before it appears.
void DashboardPage::showFirstLoginDialog(bool agreementRequired)
{
    runAfterFrame(this, [this, agreementRequired] { openFirstLoginDialog(agreementRequired); });
}

QCoro::Task<> DashboardPage::openFirstLoginDialog(bool requiresAgreement)
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    // The callbacks use a guarded state and the services instead of the page itself, so they do
    // not depend on the page still existing when a button is pressed.
    QPointer<DashboardPageState> state(m_state);
    AppServices &services = m_services;
    FirstLoginDialog::Actions actions;
    actions.supportEmail = m_supportEmail;
    actions.onSetUpAuthenticator = [&services] {
        if (Navigator *current = Navigator::current())
            current->push(new AuthenticatorAppScreen(services));
    };
    actions.onConfigureMyCoins = [state] {
        if (state)
            state->openMyCoins();
    };
    actions.onContactUs = [&services] {
        if (Navigator *current = Navigator::current())
            current->push(new ContactUsScreen(services));
    };
    actions.requiresAgreement = requiresAgreement;
    // The accept and disagree callbacks exist only when agreement is required. Disagreeing logs
    // the user out, while accepting is a task, so the dialog can wait until the state has dealt
    // with it.
    if (requiresAgreement) {
        actions.onAcceptAgreement = [state]() -> QCoro::Task<> {
            if (state)
                co_await state->acceptUserAgreement();
        };
        actions.onDisagree = [state] {
            if (state)
                state->logoutToSignIn();
        };
    }
    auto *dialog = new FirstLoginDialog(std::move(actions));
    // The dialog's result number is not used, because the user's choices arrive through the
    // callbacks above.
    QCoro::Task<int> shown = navigator->showDialog(dialog);
    co_await shown;
}

void DashboardPage::showSignIn()
{
    openSignIn(m_services);
}

// The host is registered before the scroll area is created, so the answer is false during that
// part of construction. jumpPageToTop() has no null test of its own and relies on this being true.
bool DashboardPage::pageScrollAttached() const
{
    return m_scroll != nullptr;
}

void DashboardPage::jumpPageToTop()
{
    m_scroll->jumpToTop();
}

} // namespace vantorel
