/*
 * Turns the page state into the one panel a dashboard section shows, with its tabs and frame. On
 * each update() a fresh plan is worked out from the state without touching a widget, and its key
 * decides what happens next. A new key makes the panel and its frame through make(); an unchanged
 * key keeps them and only hands over the new model, height and inputs. Changes made in the panel
 * travel back through callbacks into the page state and return with a later plan.
 */
#include "dashboard/hosting/section_workspace.h"

#include <QVBoxLayout>

#include "dashboard/hosting/coming_panel_card.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_sections.h"
#include "dashboard/hosting/framed_panel_card.h"
#include "dashboard/hosting/panel_catalogue.h"
#include "dashboard/hosting/panel_registry.h"
#include "dashboard/hosting/workspace_card.h"
#include "dashboard/hosting/workspace_tabs.h"
#include "foundation/widgets/keyed_slot.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A coming card where a panel of its own would size itself.
constexpr int kComingCardHeight = 320;

// Turns the stored view into one the catalogue knows. An unknown or empty value falls back to the
// section's first tab, so an empty market pulse view gives "pulse" and the lookup in plan() still
// finds a row.
QString viewOf(const DashboardState &state, const QString &sectionId)
{
    if (sectionId == section::marketConfirmation)
        return state.marketConfirmationView == u"sources" ? u"sources"_s : u"confirmation"_s;
    if (sectionId == section::scannerIntelligence) {
        if (state.scannerView == u"signals" || state.scannerView == u"insights")
            return state.scannerView;
        return u"intelligence"_s;
    }
    if (sectionId == section::marketPulse)
        return state.marketPulseView == u"macd" ? u"macd"_s : u"pulse"_s;
    if (sectionId == section::trendsInfo)
        return u"records"_s; // its own views land with the section
    // Empty means a section without tabs, and it has to equal the empty view in the catalogue's
    // rows.
    return {};
}

// The ids must be the same as those in viewOf() and in the catalogue, or a tab would lead to no
// panel. Each title is that of the panel behind the tab, so "macd" carries the signal history
// title.
QList<WorkspaceView> tabViewsOf(const QString &sectionId)
{
    if (sectionId == section::marketConfirmation)
        return {{u"confirmation"_s, Glyph::FactCheckOutlined, sectionTitle(section::marketConfirmation)},
                {u"sources"_s, Glyph::RuleFolderOutlined, sectionTitle(section::multiSourceConfirmation)}};
    if (sectionId == section::scannerIntelligence)
        return {{u"intelligence"_s, Glyph::HubOutlined, sectionTitle(section::scannerIntelligence)},
                {u"signals"_s, Glyph::Radar, sectionTitle(section::scannerSignals)},
                {u"insights"_s, Glyph::StackedLineChart, sectionTitle(section::scannerSignalAnalysis)}};
    if (sectionId == section::marketPulse)
        return {{u"pulse"_s, Glyph::Public, sectionTitle(section::marketPulse)},
                {u"macd"_s, Glyph::MultilineChart, sectionTitle(section::signalHistory)}};
    return {};
}

} // namespace

// An empty tabs key tells the constructor to make no tab row.
SectionViews sectionViewsOf(const QString &sectionId)
{
    SectionViews views;
    if (sectionId == section::marketConfirmation)
        views.tabsKey = u"market-confirmation-workspace-tabs"_s;
    else if (sectionId == section::scannerIntelligence)
        views.tabsKey = u"scanner-workspace-tabs"_s;
    else if (sectionId == section::marketPulse)
        views.tabsKey = u"market-pulse-workspace-tabs"_s;
    for (const WorkspaceView &view : tabViewsOf(sectionId))
        views.ids.append(view.id);
    return views;
}

// Everything one update needs, held by value and thrown away afterwards. The card and actions
// matter only for a workspace frame, and the minimum stays unset for a plain one.
struct SectionWorkspace::Plan
{
    enum class Frame { Plain, Framed, Workspace };
    const PanelEntry *entry = nullptr; // none: the section shows nothing
    Frame frame = Frame::Plain;
    QString key;
    std::function<int(int)> minimum;
    std::optional<int> frameAvailable;
    PanelHostInputs inputs;
    WorkspaceCardModel card;
    WorkspaceCardActions actions;
};

// Makes the tabs and an empty slot; the panel itself waits for the first update().
SectionWorkspace::SectionWorkspace(DashboardPageState &state, QString sectionId, SectionWorkspaceHooks hooks,
                                   QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_section(std::move(sectionId))
    , m_hooks(std::move(hooks))
{
    setObjectName(u"dashboard-workspace-"_s + m_section);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const SectionViews views = sectionViewsOf(m_section);
    if (!views.tabsKey.isEmpty()) {
        // The callback can outlive the page state, so it goes through a guarded pointer.
        QPointer<DashboardPageState> pageState(&m_state);
        const QString id = m_section;
        // A tab press goes to the page state and not to the slot. The panel changes at a later
        // update(), when viewOf() reads the new view.
        m_tabs = new WorkspaceTabs(views.tabsKey, tabViewsOf(m_section), viewOf(m_state.state(), m_section),
                                   [pageState, id](const QString &view) {
                                       if (pageState)
                                           pageState->setWorkspaceView(id, view);
                                   },
                                   this);
        column->addWidget(m_tabs);
    }
    m_view = new KeyedSlot(this);
    column->addWidget(m_view);
}

QString SectionWorkspace::panelKey() const
{
    return m_view->key();
}

// Works out key, frame, inputs and callbacks for the current view. The defaults come first, then
// the branch for the panel overrides them, so the order of the two matters.
SectionWorkspace::Plan SectionWorkspace::plan(int available) const
{
    const DashboardState &state = m_state.state();
    const QString view = viewOf(state, m_section);
    Plan plan;
    plan.entry = panelEntryFor(m_section, view);
    if (!plan.entry)
        return plan;
    const QString panelSection = plan.entry->panelSection;
    // A negative height counts as 0. With 700 available, h is 700 and h48 is 652; with 30 they are
    // 30 and 0. Sections with views use the smaller one for a workspace card.
    const int h = std::max(0, available);
    const int h48 = std::max(0, h - 48);
    const int height = view.isEmpty() ? h : h48;
    QPointer<DashboardPageState> pageState(&m_state);
    // The hook is copied, so the callbacks below hold no pointer to this workspace and still work
    // after it is gone.
    const auto openFullScreen = m_hooks.openFullScreen;
    const auto openFor = [openFullScreen](QString id) {
        return [openFullScreen, id](PanelStartState start) {
            if (openFullScreen)
                openFullScreen(id, start);
        };
    };
    const auto refreshingOf = [pageState](HostedPanel panel) {
        return [pageState, panel](bool value) {
            if (pageState)
                pageState->setRefreshing(panel, value);
        };
    };
    const auto toggleLegendOf = [pageState](QString id) {
        return [pageState, id] {
            if (pageState)
                pageState->toggleLegend(id);
        };
    };
    const auto openScannerInsights = [pageState](const QString &symbol) {
        if (pageState)
            pageState->openScannerInsightsFor(symbol);
    };

    PanelHostInputs &in = plan.inputs;
    in.section = panelSection;
    in.fullScreen = false;
    // A panel without a counter keeps reload counter 0 and gets no refreshing callback.
    const std::optional<HostedPanel> counter = DashboardPageState::fullScreenPanelOf(panelSection);
    if (counter) {
        in.reloadCounter = state.reloadOf(*counter);
        in.onRefreshingChanged = refreshingOf(*counter);
    }
    const QString generation = QString::number(state.panelGeneration);
    // The key is the panel's identity: while it stays the same, the widget lives on and only
    // receives inputs. Branches that add a generation force a new widget when that number rises,
    // as from "price-oi-3" to "price-oi-4".
    plan.key = panelSection;
    // The three workspace cards: the header follows the panel's legend, refreshing flag and topic.
    const auto inWorkspaceCard = [&](Observable<QString> &guideFocus, int spinnerSpace) {
        // Read once, so that the card's header and the panel inside it get the same legend state.
        const bool legend = m_state.showsLegend(panelSection);
        plan.frame = Plan::Frame::Workspace;
        plan.card = {.title = sectionTitle(panelSection),
                     .guideId = plan.entry->guideId,
                     .guideFocus = &guideFocus,
                     .showLegend = legend,
                     .refreshing = counter && state.refreshingOf(*counter),
                     .spinnerSpace = spinnerSpace};
        in.showLegend = legend;
        in.onToggleLegend = toggleLegendOf(panelSection);
        in.guideFocus = &guideFocus;
    };

    if (panelSection == section::macdShadowBooks) {
        // Takes back the callback set above; the reload counter stays in force.
        in.onRefreshingChanged = nullptr;
        in.panelHeight = h;
        in.onOpenFullScreen = openFor(panelSection);
    } else if (panelSection == section::marketForecast) {
        in.reloadCounter = 0; // the panel reloads through its own Refresh
        in.panelHeight = h;
        in.onOpenFullScreen = openFor(panelSection);
        in.startState = kDefaultForecastViewState;
    } else if (panelSection == section::marketPulse) {
        plan.key = u"market-pulse-"_s + generation;
        in.onOpenFullScreen = openFor(panelSection);
        in.panelHeight = h48;
        in.onOpenMacdInsights = [pageState](const QString &symbol, const QString &timeframe) {
            if (pageState)
                pageState->openMacdInsightsFor(symbol, timeframe);
        };
        // Both market pulse tabs get this same selection object, so they share one coin.
        in.symbolSelection = &m_state.pulseSelection();
    } else if (panelSection == section::signalHistory) {
        inWorkspaceCard(m_state.macdGuideFocus(), 12);
        in.macdFocus = state.macdFocus;
        in.symbolSelection = &m_state.pulseSelection();
    } else if (panelSection == section::trendTracker) {
        plan.key = u"trend-tracker-"_s + generation;
        in.onOpenFullScreen = openFor(panelSection);
        in.onOpenScannerInsights = openScannerInsights;
        in.panelHeight = h;
    } else if (panelSection == section::priceOi) {
        plan.key = u"price-oi-"_s + generation;
        in.onOpenFullScreen = openFor(panelSection);
        in.panelHeight = h;
    } else if (panelSection == section::scannerIntelligence) {
        plan.key = u"scanner-intelligence-"_s + generation;
        // No panel height is passed for this one; the frame gets the available height instead.
        plan.frame = Plan::Frame::Framed;
        in.onOpenFullScreen = openFor(panelSection);
        in.scannerSelection = &m_state.scannerSelection();
    } else if (panelSection == section::scannerSignals) {
        inWorkspaceCard(m_state.scannerSignalsGuideFocus(), 0);
        in.scannerSelection = &m_state.scannerSelection();
    } else if (panelSection == section::scannerSignalAnalysis) {
        in.onOpenFullScreen = openFor(panelSection);
        in.panelHeight = h48;
        in.focusSymbol = state.scannerFocusSymbol;
        // Derived from the same optional as the line above, so the two can't disagree.
        in.hasFocusSymbol = state.scannerFocusSymbol.has_value();
        in.scannerSelection = &m_state.scannerSelection();
    } else if (panelSection == section::marketConfirmation) {
        const MarketConfirmationFilter &filter = state.confirmationFilter;
        // The filter is part of the key, so another symbol or minimum makes a new panel. Symbol
        // BTC with minimum 3 gives "market-confirmation-BTC-3".
        plan.key = u"market-confirmation-"_s + filter.symbol + u'-' + QString::number(filter.minimumConfirmations);
        plan.frame = Plan::Frame::Framed;
        in.onOpenFullScreen = [pageState, openFullScreen](PanelStartState start) {
            if (!pageState || !openFullScreen)
                return;
            // The panel's filter is stored before full screen opens, so the page behind it has the
            // same one. A start state of another kind is passed on without being stored.
            if (const auto *given = std::get_if<MarketConfirmationFilter>(&start))
                pageState->storeConfirmationFilter(*given);
            openFullScreen(section::marketConfirmation, start);
        };
        in.confirmationFilter = filter;
        in.symbolSelection = &m_state.confirmationSelection();
    } else if (panelSection == section::multiSourceConfirmation) {
        in.onOpenFullScreen = openFor(panelSection);
        in.onOpenScannerInsights = openScannerInsights;
        in.panelHeight = h48;
        in.symbolSelection = &m_state.confirmationSelection();
    } else if (panelSection == section::priceCandlestick) {
        // The chart has a generation of its own, so it is made anew independently of the panels
        // that follow the general one.
        plan.key = u"my-chart-"_s + QString::number(state.chartGeneration);
        in.onOpenFullScreen = openFor(panelSection);
        in.panelHeight = h;
        in.publicLive = false;
    } else if (panelSection == section::strategySignals) {
        inWorkspaceCard(m_state.strategyGuideFocus(), 0);
        // The filter is not in this panel's key, so a change reaches the living panel as an input
        // rather than replacing it. The callback below carries the panel's own changes back.
        in.strategyFilter = state.strategyFilter;
        in.onStrategyFilterChanged = [pageState](const StrategySignalFilter &filter) {
            if (pageState)
                pageState->storeStrategyFilter(filter);
        };
    }
    // Cards of the dashboard itself (Market Brief, Daily Report, Zavuzo Vero) take only a height.
    if (!counter && panelSection != section::marketForecast)
        in.panelHeight = h;

    // The frame gets a function rather than a number, because the minimum depends on the window
    // width: scanner intelligence needs 660 at 500 wide but 570 at 1200.
    if (plan.frame != Plan::Frame::Plain)
        plan.minimum = [panelSection](int width) { return panelMinimumHeight(panelSection, width); };
    if (plan.frame == Plan::Frame::Workspace) {
        plan.frameAvailable = height;
        plan.card.availableHeight = height;
        const std::optional<HostedPanel> panel = counter;
        plan.actions.toggleLegend = in.onToggleLegend;
        // The header's Refresh doesn't call the panel. It raises the counter in the page state,
        // and the panel sees the new number among the inputs of a later update.
        plan.actions.refresh = [pageState, panel] {
            if (pageState && panel)
                pageState->raiseReload(*panel);
        };
        plan.actions.openFullScreen = [pageState, openFullScreen, panelSection] {
            if (!pageState || !openFullScreen)
                return;
            // The start state stays empty for the other workspace panels. For strategy signals the
            // filter is read at the press and not when the plan was made, so the latest one goes
            // along.
            PanelStartState start;
            if (panelSection == section::strategySignals)
                start = pageState->state().strategyFilter;
            openFullScreen(panelSection, start);
        };
    } else if (plan.frame == Plan::Frame::Framed) {
        // Both framed panels belong to sections with tabs, hence the smaller height.
        plan.frameAvailable = h48;
    }
    return plan;
}

// Builds the panel and wraps it in the frame the plan asks for. The plan must have an entry, which
// update() checks first. The result is what the slot holds: a card, a frame or the bare panel.
QWidget *SectionWorkspace::make(const Plan &plan)
{
    ++m_builds;
    const PanelEntry &entry = *plan.entry;
    QWidget *panel = nullptr;
    // A missing builder and a builder that returns null both lead to the coming card.
    if (const PanelRegistry::Builder *builder = PanelRegistry::instance().builderFor(entry.section, entry.view))
        panel = (*builder)(plan.inputs);
    const bool coming = panel == nullptr;
    if (coming) {
        // Inside a workspace card the card's header has the guide already.
        const QString guide = plan.frame == Plan::Frame::Workspace ? QString() : entry.guideId;
        panel = new ComingPanelCard(entry.panelSection, guide, plan.inputs);
    }
    panel->setObjectName(plan.key);
    m_panel = panel;
    // These pointers belong to the previous content. They are cleared before the switch so that
    // update() sees only the frame made here.
    m_card = nullptr;
    m_frame = nullptr;
    switch (plan.frame) {
    case Plan::Frame::Workspace:
        m_card = new WorkspaceCard(plan.minimum, plan.card, plan.actions, panel);
        return m_card;
    case Plan::Frame::Framed:
        m_frame = new FramedPanelCard(plan.minimum, 0, std::nullopt, panel);
        m_frame->setAvailableHeight(plan.frameAvailable);
        return m_frame;
    case Plan::Frame::Plain:
        break;
    }
    // A registered panel without a frame goes in bare and has its height from the inputs. A coming
    // card has none of its own, so it gets a frame of fixed height.
    if (!coming)
        return panel;
    m_frame = new FramedPanelCard(kComingCardHeight, panel);
    return m_frame;
}

void SectionWorkspace::update(int available)
{
    Plan next = plan(available);
    // The tabs are set before the panel and on every update, so a view changed in the state by
    // other means is marked too.
    if (m_tabs)
        m_tabs->setViews(tabViewsOf(m_section), viewOf(m_state.state(), m_section));
    if (!next.entry) {
        m_view->clear();
        m_panel = nullptr;
        return;
    }
    // The factory borrows the local plan by reference, so it may only run during this call.
    // Freshly made content already has the whole plan, and the steps below are for content that
    // was kept.
    if (m_view->setContent(next.key, [this, &next] { return make(next); }))
        return;
    if (m_card)
        m_card->setModel(next.card);
    // The frame type is checked as well because a plain coming card also sets this pointer, and
    // its fixed height must stay.
    if (m_frame && next.frame == Plan::Frame::Framed)
        m_frame->setAvailableHeight(next.frameAvailable);
    // A panel without the host contract keeps the inputs it was made with until its key changes.
    if (auto *hosted = dynamic_cast<HostedPanelView *>(m_panel.data()))
        hosted->setHostInputs(next.inputs);
}

} // namespace vantorel
