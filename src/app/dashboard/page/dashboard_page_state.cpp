/*
 * Drives the dashboard page by changing m_state, announcing each change through redraw() and
 * writing the user's choices to the preferences store. start() sets up the timer, restores pins
 * and coin selections, then launches the first load and the agreement check without waiting for
 * either to finish. Navigation runs through switchSection(), which openGroup() and
 * openMyChartFor() call once they have settled on a target. A redraw or an await can end the page,
 * so the coroutines hold a QPointer and ask live() before touching the state again. dispose()
 * turns live() false for good and drops the host.
 */
#include "dashboard/page/dashboard_page_state.h"

#include <chrono>

#include <QTimer>

#include "alerts/brief/market_brief_controller.h"
#include "alerts/jitter_duration.h"
#include "dashboard/page/agreement_controller.h"
#include "dashboard/page/dashboard_page_host.h"
#include "dashboard/page/dashboard_preferences.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/my_chart_symbol.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "dashboard/page/dashboard_requests.h"
#include "dashboard/page/dashboard_texts.h"
#include "dashboard/page/section_lists.h"
#include "foundation/values/symbol_helpers.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_roles.h"
#include "foundation/session/session_store.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/preferences_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace vantorel {
// The class declares m_api ahead of m_brief, so the client is already built when
// marketBriefRequests(m_api) takes it. Members are initialised in declaration order, whatever the
// order of this list, so keep m_api above m_brief in the header.
DashboardPageState::DashboardPageState(SessionStore &session, PreferencesStore &preferences,
                                       bool showFirstLoginTips, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_preferences(preferences)
    , m_showFirstLoginTips(showFirstLoginTips)
    , m_agreement(new AgreementController(session, this))
    , m_brief(new MarketBriefController(session, preferences, marketBriefRequests(m_api), this))
    , m_pulseSelection(new SharedSymbolSelection(this))
    , m_confirmationSelection(new SharedSymbolSelection(this))
    , m_scannerSelection(new ScannerSymbolSelection(this))
{
    m_state.dailyReportDate = Clock::now();
    // With first-login tips the coin prompt counts as handled from the beginning; start() sets the
    // same value again.
    m_state.coinPromptHandled = showFirstLoginTips;
}

DashboardPageState::~DashboardPageState()
{
    // Runs while the members and child objects still exist; QObject deletes the children only
    // after this body. After an earlier dispose() it does nothing.
    dispose();
}

// Meant for one call per page: each run makes a new timer and connects the selections' signals
// again.
void DashboardPageState::start()
{
    m_briefTimer = new QTimer(this);
    // The 60 s go through jitterDuration() once, and the repeating timer then keeps that one
    // interval.
    const auto period = std::chrono::duration_cast<std::chrono::milliseconds>(jitterDuration(60s));
    m_briefTimer->setInterval(period);
    connect(m_briefTimer, &QTimer::timeout, this, &DashboardPageState::marketBriefAutoRefresh);
    m_briefTimer->start();
    loadPinnedWidgets();
    startSelections();
    m_state.coinPromptHandled = m_showFirstLoginTips;
    // The lambda captures nothing and takes the state as a parameter on purpose. Parameters are
    // copied into the coroutine's frame, while captures would sit in the temporary lambda, which
    // is gone at the end of this statement although the load may still be suspended.
    [](DashboardPageState *state) -> QCoro::Task<> {
        QPointer self(state);
        try {
            co_await state->loadDashboard();
        } catch (const std::exception &error) {
            // The failure may arrive after the state was deleted; self is then null and nothing is
            // logged.
            if (self)
                debugLog(u"Error loading the dashboard: "_s + failureText(error));
        }
    }(this);
    checkUserAgreement();
}

// Each change is stored for the user at once; the restores start before the first load so that
// the stored layout can wait for them.
void DashboardPageState::startSelections()
{
    // Connected before the restores below, so a change signalled during a restore reaches the
    // handler as well. The handlers ask email() at each change, not once at the start.
    connect(m_confirmationSelection, &SharedSymbolSelection::changed, this, [this] {
        if (live())
            storeConfirmationSelection(m_preferences, email(), *m_confirmationSelection);
    });
    connect(m_pulseSelection, &SharedSymbolSelection::changed, this, [this] {
        if (live())
            storePulseSelection(m_preferences, email(), *m_pulseSelection);
    });
    const QString mail = email();
    m_pulseSelection->restoreSharedSymbol(m_preferences, pulseSelectionKey(mail), std::nullopt);
    // Unlike Market Pulse, which passes no fallback, this restore is also given a second key.
    m_confirmationSelection->restoreSharedSymbol(m_preferences, confirmationSelectionKey(mail),
                                                 confirmationFallbackKey(mail));
    connect(m_scannerSelection, &ScannerSymbolSelection::changed, this, [this] {
        if (live())
            storeScannerSelection(m_preferences, email(), *m_scannerSelection);
    });
    m_scannerSelection->restoreScannerSelection(m_preferences, scannerSelectionKey(mail));
}

void DashboardPageState::dispose()
{
    if (m_disposed)
        return;
    // Set before the teardown below, so whatever those calls trigger already finds live() false.
    m_disposed = true;
    // Cuts the store-on-change handlers first, so that disposing of a selection cannot write a
    // preference.
    for (QObject *selection : std::initializer_list<QObject *>{m_pulseSelection, m_confirmationSelection,
                                                                m_scannerSelection})
        disconnect(selection, nullptr, this, nullptr);
    m_pulseSelection->dispose();
    m_confirmationSelection->dispose();
    m_scannerSelection->dispose();
    m_brief->dispose();
    if (m_briefTimer) {
        m_briefTimer->stop();
        delete m_briefTimer;
        m_briefTimer = nullptr;
    }
    // switchSection() and showDetailPage() test m_host, so a coroutine resumed later does not call
    // a page that is going away.
    m_host = nullptr;
}

QString DashboardPageState::email() const
{
    return m_session.email().value_or(QString());
}

// An absent token and an empty one both come back as nullopt, so callers have one case to test.
std::optional<QString> DashboardPageState::token() const
{
    const std::optional<QString> &value = m_session.token();
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

bool DashboardPageState::canSeeInternalTools() const
{
    // The namespace prefix is needed: without it the name would find this member, which takes no
    // arguments.
    return vantorel::canSeeInternalTools(m_session);
}

QStringList DashboardPageState::availableSectionList() const
{
    return availableSections(canSeeInternalTools());
}

QStringList DashboardPageState::visibleInternalSectionList() const
{
    return visibleInternalSections(canSeeInternalTools());
}

// Two sources count: the layout list in m_state and the internal sections the role allows.
// Overview and Me get no special treatment here, so switchSection() lets them through itself.
bool DashboardPageState::isSectionVisible(const QString &id) const
{
    return m_state.visibleSections.contains(id) || visibleInternalSectionList().contains(id);
}

bool DashboardPageState::isCurrentSection(const QString &id) const
{
    return m_state.selectedSection == id && isSectionVisible(id);
}

// For a tabbed section the answer depends on the view on show: Market Confirmation gives
// SourceAgreement while its view is "sources" and MarketConfirmation otherwise. An id without a
// branch of its own ends in the scanner cases, so pass only sections that host a panel.
HostedPanel DashboardPageState::currentPanelOf(const QString &id) const
{
    if (id == section::priceCandlestick)
        return HostedPanel::Chart;
    if (id == section::strategySignals)
        return HostedPanel::StrategySignals;
    if (id == section::marketConfirmation)
        return m_state.marketConfirmationView == u"sources" ? HostedPanel::SourceAgreement
                                                             : HostedPanel::MarketConfirmation;
    if (id == section::marketPulse)
        return m_state.marketPulseView == u"macd" ? HostedPanel::MacdInsights : HostedPanel::MarketPulse;
    if (id == section::trendTracker)
        return HostedPanel::TrendTracker;
    if (id == section::macdShadowBooks)
        return HostedPanel::ShadowBooks;
    if (id == section::priceOi)
        return HostedPanel::PriceOi;
    if (m_state.scannerView == u"signals")
        return HostedPanel::ScannerSignals;
    if (m_state.scannerView == u"insights")
        return HostedPanel::ScannerInsights;
    return HostedPanel::ScannerIntelligence;
}

// The id is taken by value because the coroutine still needs it after its caller's string may be
// gone. Choosing the section already shown skips the state change but still stores, scrolls to the
// top and reloads.
QCoro::Task<> DashboardPageState::switchSection(QString id)
{
    QPointer self(this);
    if (id != section::overview && id != section::me && !isSectionVisible(id))
        co_return;
    if (id != m_state.selectedSection && live()) {
        m_state.selectedSection = id;
        // Remembered per group, so that openGroup() can return to the section last used there.
        if (signalsSections().contains(id))
            m_state.lastExploreSection = id;
        if (analyzeSections().contains(id))
            m_state.lastAnalyzeSection = id;
        if (internalSections().contains(id))
            m_state.lastInternalSection = id;
        m_state.backToTopVisible = false;
        m_state.detailPage.reset();
        redraw();
    }
    // redraw() runs its directly connected slots before returning, and one of them may have
    // disposed of or deleted this object.
    if (!self || !live())
        co_return;
    persistSelectedSections(m_preferences, email(), m_state.selectedSection, m_state.lastExploreSection,
                            m_state.lastAnalyzeSection, m_state.lastInternalSection);
    if (m_host && m_host->pageScrollAttached())
        m_host->jumpPageToTop();
    if (id == section::overview) {
        co_await loadMarketBrief(true);
    } else if (id == section::dailyReport) {
        // The role is asked again because isSectionVisible() also accepts an id that is merely in
        // visibleSections.
        if (canSeeInternalTools())
            co_await loadDailyReport();
    } else if (id == section::trendsInfo) {
        if (canSeeInternalTools() && m_state.trendsInfoView == u"open_trades")
            co_await loadOpenTrades();
    } else if (id == section::marketPulse || id == section::trendTracker || id == section::marketConfirmation
               || id == section::scannerIntelligence || (id == section::macdShadowBooks && canSeeInternalTools())) {
        // Raises only the counter of the view on show: with Market Pulse on "macd", MacdInsights
        // goes up and MarketPulse stays. The chart, Strategy Signals and Price / OI raise nothing
        // here.
        ++counter(currentPanelOf(id));
        redraw();
    }
}

// Positions depend on the role: Me is at index 4 with the internal group and at 3 without it. Tell
// destinations apart by id, as openGroup() does, not by a fixed index.
QList<NavigationDestination> DashboardPageState::destinations() const
{
    QList<NavigationDestination> list{{u"home"_s, homeSections()},
                                      {u"signals"_s, signalsSections()},
                                      {u"analyze"_s, analyzeSections()}};
    if (canSeeInternalTools())
        list.append({u"internal"_s, internalSections()});
    list.append({u"me"_s, {section::me}});
    return list;
}

int DashboardPageState::selectedDestination() const
{
    const QList<NavigationDestination> list = destinations();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).sections.contains(m_state.selectedSection))
            return int(i);
    }
    // A section found in no destination, such as an internal one after the role is lost, lights up
    // Home.
    return 0;
}

QStringList DashboardPageState::destinationCandidates(const NavigationDestination &destination) const
{
    const QStringList internal = visibleInternalSectionList();
    QStringList candidates;
    for (const QString &id : destination.sections) {
        // In the internal group only the role's list counts; being in visibleSections is not
        // enough there.
        if (destination.id == u"internal" ? internal.contains(id) : isSectionVisible(id))
            candidates.append(id);
    }
    return candidates;
}

// Index 0, a negative index and one past the end all lead to Overview, which also stands in for a
// group with no visible section.
QCoro::Task<> DashboardPageState::openGroup(int index)
{
    const QList<NavigationDestination> list = destinations();
    QString target = section::overview;
    if (index > 0 && index < list.size()) {
        const NavigationDestination &destination = list.at(index);
        if (destination.id == u"me") {
            target = section::me;
        } else {
            const QStringList candidates = destinationCandidates(destination);
            const QString remembered = destination.id == u"signals"   ? m_state.lastExploreSection
                                       : destination.id == u"analyze" ? m_state.lastAnalyzeSection
                                                                      : m_state.lastInternalSection;
            // The remembered section may have been hidden since; the group's first visible section
            // then takes its place.
            if (candidates.contains(remembered))
                target = remembered;
            else if (!candidates.isEmpty())
                target = candidates.first();
        }
    }
    co_await switchSection(target);
}

QList<NavigationGroup> DashboardPageState::navigationGroups() const
{
    const std::pair<QString, const QStringList *> groups[] = {
        {dashboardText::home(), &homeSections()},
        {dashboardText::signalsGroup(), &signalsSections()},
        {dashboardText::analyzeGroup(), &analyzeSections()},
        {dashboardText::internalTools(), &internalSections()},
    };
    QList<NavigationGroup> result;
    for (const auto &[title, ids] : groups) {
        NavigationGroup group{title, {}};
        for (const QString &id : *ids) {
            // Overview is listed whether or not the layout contains it.
            if (id == section::overview || isSectionVisible(id))
                group.ids.append(id);
        }
        // A group with nothing to show is dropped, so no title stands alone.
        if (!group.ids.isEmpty())
            result.append(group);
    }
    return result;
}

// Empty on Overview and Me, for a section found only in the Home group, and when the selected
// section is itself no longer visible.
QStringList DashboardPageState::compactHeaderSections() const
{
    const QString &selected = m_state.selectedSection;
    if (selected == section::overview || selected == section::me)
        return {};
    const QList<NavigationDestination> list = destinations();
    for (const NavigationDestination &destination : list) {
        if (destination.id == u"home" || destination.id == u"me" || !destination.sections.contains(selected))
            continue;
        const QStringList candidates = destinationCandidates(destination);
        return candidates.contains(selected) ? candidates : QStringList();
    }
    return {};
}

void DashboardPageState::togglePinnedWidget(const QString &id)
{
    // The change is made on a copy, and that same copy is written after the redraw. removeAll()
    // also clears an id that was stored twice.
    QStringList pins = m_state.pinnedWidgets;
    if (pins.contains(id))
        pins.removeAll(id);
    else
        pins.append(id);
    m_state.pinnedWidgets = pins;
    redraw();
    // A failed write leaves the new list on the screen.
    m_preferences.setStringList(scopedPreferenceKey(dashboardKey::pinnedWidgets, email()), pins);
}

void DashboardPageState::toggleAnnouncements(bool narrow)
{
    // One argument picks both the flag and the key below, so the narrow and wide layouts keep
    // separate choices.
    bool &flag = narrow ? m_state.mobileAnnouncementsVisible : m_state.announcementsVisible;
    flag = !flag;
    redraw();
    m_preferences.setBool(scopedPreferenceKey(narrow ? dashboardKey::mobileAnnouncements : dashboardKey::announcements,
                                              email()),
                          flag);
}

void DashboardPageState::toggleNavigation()
{
    m_state.navigationExpanded = !m_state.navigationExpanded;
    redraw();
    m_preferences.setBool(scopedPreferenceKey(dashboardKey::navigationExpanded, email()), m_state.navigationExpanded);
}

void DashboardPageState::showDetailPage(InlineDetailPage page)
{
    // Each call makes a new shared page, so a holder of the previous pointer keeps its own page
    // intact.
    m_state.detailPage = std::make_shared<InlineDetailPage>(std::move(page));
    redraw();
    if (m_host && m_host->pageScrollAttached())
        m_host->jumpPageToTop();
}

void DashboardPageState::closeDetailPage()
{
    if (!m_state.detailPage)
        return;
    m_state.detailPage.reset();
    redraw();
}

void DashboardPageState::setRefreshing(HostedPanel panel, bool value)
{
    bool &flag = m_state.refreshing[static_cast<int>(panel)];
    // A panel reporting the value it already has causes no redraw.
    if (!live() || flag == value)
        return;
    flag = value;
    redraw();
}

void DashboardPageState::raiseReload(HostedPanel panel)
{
    // A count rather than a flag, so two requests in a row remain two distinct changes.
    ++counter(panel);
    redraw();
}

void DashboardPageState::updateBackToTop(bool attached, int offset)
{
    // At an offset of 599 the button is hidden, at 600 it shows. Redraws happen only when that
    // answer flips, not on each scroll step.
    const bool visible = attached && offset >= kBackToTopOffset;
    if (visible == m_state.backToTopVisible || !live())
        return;
    m_state.backToTopVisible = visible;
    redraw();
}

// The coin is picked and stored before the chart is started afresh, so the new chart can read it.
QCoro::Task<> DashboardPageState::openMyChartFor(QString symbol, std::optional<QString> timeframe)
{
    QPointer self(this);
    if (!live() || !isSectionVisible(section::priceCandlestick))
        co_return;
    LinkedCoinController::instance().pickCoin(symbol);
    // A failed save is only logged; the hand-off still goes ahead.
    if (!saveMyChartSymbol(m_preferences, email(), symbol, timeframe))
        debugLog(u"Unable to save the chart's coin"_s);
    if (!self || !live())
        co_return;
    // Needed even when the chart is already selected, as switchSection() then neither redraws nor
    // raises a counter for it.
    ++m_state.chartGeneration;
    redraw();
    co_await switchSection(section::priceCandlestick);
}

void DashboardPageState::loadPinnedWidgets()
{
    const std::optional<QStringList> pins =
        m_preferences.getStringList(scopedPreferenceKey(dashboardKey::pinnedWidgets, email()));
    // Without a stored list the current pins stay, while a stored empty list clears them.
    if (!pins || !live())
        return;
    m_state.pinnedWidgets = *pins;
    redraw();
}

} // namespace vantorel
