// The page state's loads: first load, staged refresh, checks, gate, reports and the brief timer.
#include "dashboard/page/dashboard_page_state.h"

#include <QCoroTimer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

#include "alerts/brief/market_brief_controller.h"
#include "dashboard/page/agreement_controller.h"
#include "dashboard/page/dashboard_page_host.h"
#include "dashboard/page/dashboard_preferences.h"
#include "dashboard/page/dashboard_requests.h"
#include "dashboard/page/dashboard_texts.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "dashboard/page/section_lists.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/values/symbol_helpers.h"
#include "dashboard/tables/table_cell_format.h"
#include "foundation/session/scoped_preference_key.h"
#include "dashboard/tables/table_access.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/preferences_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The direction is handed to the comparison instead of reversing the result, and the stable sort
// keeps rows that compare equal in their incoming order, also when descending. A row without the
// column is compared as an undefined value.
QJsonArray sortedTradeRows(const QJsonArray &rows, const QString &column, bool ascending)
{
    QList<QJsonValue> list(rows.begin(), rows.end());
    std::stable_sort(list.begin(), list.end(), [&](const QJsonValue &a, const QJsonValue &b) {
        return compareTableValues(a.toObject().value(column), b.toObject().value(column), ascending) < 0;
    });
    QJsonArray sorted;
    for (const QJsonValue &row : list)
        sorted.append(row);
    return sorted;
}

QString messageLine(const QString &prefix, const std::exception &error)
{
    return prefix + u": "_s + localizeApiError(AppLocalizations::current(), error);
}

} // namespace

// The order of the three steps matters. The checks store the fetched roles before the later steps
// ask canSeeInternalTools(), and the preferences set the selected section from which
// loadSectionData decides what to fetch.
QCoro::Task<> DashboardPageState::loadDashboard()
{
    // The page can be destroyed while this coroutine is suspended, so after a co_await self has to
    // be tested before any member is touched.
    QPointer self(this);
    if (m_state.dashboardBusy)
        co_return;
    // refreshDashboard uses the same flag, so a first load and a refresh never overlap. Nothing
    // suspends between the test and the assignment.
    m_state.dashboardBusy = true;
    // The guard clears the flag on every way out, including the early returns and an exception; it
    // goes through self because the page may be gone by then.
    const auto busy = qScopeGuard([self] {
        if (self)
            self->endBusy();
    });
    co_await loadChecks();
    if (!self || !live())
        co_return;
    co_await loadDashboardPreferences();
    if (!self || !live())
        co_return;
    co_await loadSectionData(false);
}

void DashboardPageState::endBusy()
{
    // The flag is cleared even when the page is no longer live; only the redraw is skipped.
    m_state.dashboardBusy = false;
    if (live())
        redraw();
}

QCoro::Task<> DashboardPageState::stageDelay()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(kStageDelayMs));
}

// Spreads the panel reloads over time instead of starting them all at once. The candlestick and
// strategy signals go first, then each stage follows one further kStageDelayMs later with its own
// redraw, and the checks and section data come last. Stored preferences are not read again, so the
// user's current view stays as it is.
QCoro::Task<> DashboardPageState::refreshDashboard()
{
    QPointer self(this);
    if (!live() || m_state.dashboardBusy)
        co_return;
    m_state.dashboardBusy = true;
    const auto busy = qScopeGuard([self] {
        if (self)
            self->endBusy();
    });
    raiseIfCurrent(section::priceCandlestick);
    raiseIfCurrent(section::strategySignals);
    redraw();
    const QStringList stages[] = {
        {section::marketConfirmation, section::marketPulse, section::trendTracker, section::macdShadowBooks},
        {section::priceOi},
        {section::scannerIntelligence},
    };
    for (const QStringList &stage : stages) {
        co_await stageDelay();
        if (!self || !live())
            co_return;
        for (const QString &id : stage) {
            // The shadow books are skipped for users without internal tools, while the rest of
            // their stage still goes ahead.
            if (id != section::macdShadowBooks || canSeeInternalTools())
                raiseIfCurrent(id);
        }
        redraw();
    }
    co_await loadChecks();
    if (!self || !live())
        co_return;
    co_await loadSectionData(true);
}

void DashboardPageState::raiseIfCurrent(const QString &sectionId)
{
    // Only the section on show has its panel's counter raised, so a stage that names other
    // sections costs them nothing.
    if (isCurrentSection(sectionId))
        ++counter(currentPanelOf(sectionId));
}

QCoro::Task<> DashboardPageState::loadChecks()
{
    // Started together; each catches its own failures.
    QCoro::Task<> tables = loadTables();
    QCoro::Task<> roles = loadDashboardRoles();
    QCoro::Task<> coins = checkCoinConfiguration();
    // A QCoro task starts running when it is called, so all three requests are under way before
    // this first wait. The total is about the time of the slowest one, not the sum.
    co_await tables;
    co_await roles;
    co_await coins;
}

// The three conditions are read before any load starts, so a change of section during the loads
// does not alter which ones run.
QCoro::Task<> DashboardPageState::loadSectionData(bool silentBrief)
{
    const bool brief = m_state.selectedSection == section::overview;
    const bool report = isCurrentSection(section::dailyReport) && canSeeInternalTools();
    const bool trades = isCurrentSection(section::trendsInfo) && m_state.trendsInfoView == u"open_trades"
                        && canSeeInternalTools();
    // Both branches of the conditional need the same type, so an unwanted load is replaced by an
    // empty task that is already finished when awaited.
    QCoro::Task<> briefLoad = brief ? loadMarketBrief(silentBrief) : []() -> QCoro::Task<> { co_return; }();
    QCoro::Task<> reportLoad = report ? loadDailyReport() : []() -> QCoro::Task<> { co_return; }();
    QCoro::Task<> tradesLoad = trades ? loadOpenTrades() : []() -> QCoro::Task<> { co_return; }();
    co_await briefLoad;
    co_await reportLoad;
    co_await tradesLoad;
}

QCoro::Task<> DashboardPageState::loadDashboardPreferences()
{
    QPointer self(this);
    // The scanner and confirmation coins come back first; the pulse coin is not waited for.
    if (m_scannerSelection->restoreStarted()) {
        QCoro::Task<> scanner = m_scannerSelection->restoreScannerSelection(m_preferences, scannerSelectionKey(email()));
        co_await scanner;
    }
    if (!self)
        co_return;
    if (m_confirmationSelection->restoreStarted()) {
        QCoro::Task<> confirmation = m_confirmationSelection->restoreSharedSymbol(
            m_preferences, confirmationSelectionKey(email()), confirmationFallbackKey(email()));
        co_await confirmation;
    }
    if (!self || !live())
        co_return;
    // 699 is narrow and 700 is wide; without a host the layout counts as wide.
    const bool narrow = m_host && m_host->windowWidth() < 700;
    // Reading can also yield corrections to what is stored; they are collected here and saved in a
    // separate step, so a failed save does not lose the values just read.
    QList<DashboardPreferenceWrite> writes;
    const DashboardPreferences stored =
        readStoredDashboardPreferences(m_preferences, email(), canSeeInternalTools(), narrow, writes);
    // A device that cannot keep the layout still shows it; the user hears why it may not last.
    try {
        storeDashboardPreferenceWrites(m_preferences, writes);
    } catch (const std::exception &error) {
        debugLog(u"Error saving dashboard preferences: "_s + failureText(error));
        if (m_host)
            m_host->showMessage(dashboardPreferencesNotSavedText());
    }
    // There is no suspension between these assignments and the redraw, so the page never shows a
    // mix of old and stored choices.
    m_state.visibleSections = stored.visibleSections;
    m_state.selectedSection = stored.selectedSection;
    m_state.lastExploreSection = stored.lastExploreSection;
    m_state.lastAnalyzeSection = stored.lastAnalyzeSection;
    m_state.lastInternalSection = stored.lastInternalSection;
    m_state.announcementsVisible = stored.announcementsVisible;
    m_state.mobileAnnouncementsVisible = stored.mobileAnnouncementsVisible;
    m_state.navigationExpanded = stored.navigationExpanded;
    m_state.showTotalPnl = stored.showTotalPnl;
    m_state.strategySignalsShowLegend = stored.strategySignalsShowLegend;
    m_state.scannerSignalsShowLegend = stored.scannerSignalsShowLegend;
    m_state.signalHistoryShowLegend = stored.signalHistoryShowLegend;
    m_state.marketConfirmationView = stored.marketConfirmationView;
    m_state.marketPulseView = stored.marketPulseView;
    m_state.scannerView = stored.scannerView;
    m_state.trendsInfoView = stored.trendsInfoView;
    redraw();
}

QCoro::Task<> DashboardPageState::loadTables()
{
    QPointer self(this);
    const std::optional<QString> bearer = token();
    if (!bearer)
        co_return;
    try {
        QCoro::Task<QJsonArray> request = tableAccess().fetchTables(m_api, *bearer);
        const QJsonArray tables = co_await request;
        if (!self || !live())
            co_return;
        m_state.tables = tables;
        m_state.tablesLoading = false;
        redraw();
    } catch (const std::exception &error) {
        if (!self || !live())
            co_return;
        // A failure ends the loading state but leaves the tables of an earlier load in place.
        m_state.tablesLoading = false;
        redraw();
        if (m_host)
            m_host->showMessage(messageLine(dashboardText::errorLoadingTables(), error));
    }
}

QCoro::Task<> DashboardPageState::loadDashboardRoles()
{
    QPointer self(this);
    const std::optional<QString> bearer = token();
    if (!bearer)
        co_return;
    try {
        QCoro::Task<QJsonObject> request = fetchDashboardData(m_api, *bearer);
        const QJsonObject data = co_await request;
        if (!self || !live())
            co_return;
        // Only a JSON true grants the role; a missing field, null, 1 or the text "true" all give
        // false.
        m_session.setIsAdmin(data.value(u"is_admin"_s) == QJsonValue(true));
        m_session.setIsSubadmin(data.value(u"is_subadmin"_s) == QJsonValue(true));
        // The old level has to be read before setVipLevel replaces it, because the comparison
        // below decides whether the section list is rebuilt.
        const int previous = m_session.vipLevel();
        QCoro::Task<> levelUpdate = m_session.setVipLevel(data.value(u"is_vip"_s));
        co_await levelUpdate;
        if (!self || !live())
            co_return;
        if (m_session.vipLevel() != previous)
            co_await reconcileVisibleSections();
    } catch (const std::exception &error) {
        // A failure is only logged, with no message to the user, and the section list is not
        // touched.
        debugLog(u"Error fetching dashboard data: "_s + failureText(error));
    }
}

// Brings the visible sections in line with what the user may now see: the current list is
// normalised first, then each available section it lacks is inserted at its canonical place rather
// than at the end. The result is shown and then stored.
QCoro::Task<> DashboardPageState::reconcileVisibleSections()
{
    QPointer self(this);
    const bool internal = canSeeInternalTools();
    QStringList list = normalizeSectionList(m_state.visibleSections, internal);
    for (const QString &id : availableSections(internal)) {
        if (!list.contains(id))
            insertAtCanonicalPosition(list, id, internal);
    }
    if (!self || !live())
        co_return;
    m_state.visibleSections = list;
    redraw();
    m_preferences.setStringList(dashboardKey::sections, list);
}

QCoro::Task<> DashboardPageState::checkCoinConfiguration()
{
    QPointer self(this);
    const std::optional<QString> bearer = token();
    if (!bearer)
        co_return;
    try {
        QCoro::Task<QJsonArray> request = fetchUserCoins(m_api, *bearer);
        const QJsonArray coins = co_await request;
        // The prompt appears at most once for this page state. A failed request or a non-empty
        // list leaves the flag unset, so a later refresh can still prompt.
        if (!self || !live() || !coins.isEmpty() || m_state.coinPromptHandled)
            co_return;
        m_state.coinPromptHandled = true;
        if (m_host) {
            // The action may be triggered after the page is gone, hence the check of self inside
            // it.
            m_host->showCoinPrompt(dashboardText::noCoinsPrompt(), dashboardText::myCoins(), [self] {
                if (self)
                    self->openMyCoins();
            });
        }
    } catch (const std::exception &error) {
        debugLog(u"Error checking coin configuration: "_s + failureText(error));
    }
}

QCoro::Task<> DashboardPageState::checkUserAgreement()
{
    QPointer self(this);
    QCoro::Task<bool> status = m_agreement->agreementRequired();
    const bool required = co_await status;
    if (!self || !live())
        co_return;
    // The dialog has two independent reasons, a pending agreement or first-login tips; the flag
    // passed on tells it whether the agreement is one of them.
    if (!required && !m_showFirstLoginTips)
        co_return;
    if (m_host)
        m_host->showFirstLoginDialog(required);
}

QCoro::Task<> DashboardPageState::acceptUserAgreement()
{
    if (!token())
        co_return;
    QCoro::Task<> accept = m_agreement->accept();
    co_await accept;
}

// Waits until the coins screen is finished and then refreshes, which also repeats the coin check
// against the edited list. If another load is already running, refreshDashboard returns at once.
QCoro::Task<> DashboardPageState::openMyCoins()
{
    QPointer self(this);
    if (!live() || !m_host)
        co_return;
    m_host->hideCurrentMessage();
    QCoro::Task<> screen = m_host->showMyCoins();
    co_await screen;
    if (!self || !live())
        co_return;
    co_await refreshDashboard();
}

QCoro::Task<> DashboardPageState::logoutToSignIn()
{
    QPointer self(this);
    QCoro::Task<> signOut = m_session.signOut();
    co_await signOut;
    // The page may have been destroyed or retired during the sign-out, so the sign-in screen is
    // requested only if it is still there.
    if (self && live() && m_host)
        m_host->showSignIn();
}

// Changes the date without fetching; pickDailyReportDate is the path that also starts the load.
void DashboardPageState::setDailyReportDate(const QDateTime &date)
{
    m_state.dailyReportDate = date;
    redraw();
}

QCoro::Task<> DashboardPageState::loadDailyReport()
{
    QPointer self(this);
    m_state.dailyReportLoading = true;
    redraw();
    // The date text is fixed before the request, so it can be compared with the date on show when
    // the answer arrives.
    const QString dateText = m_state.dailyReportDate.date().toString(u"yyyy-MM-dd"_s);
    // An answer for a date the card no longer shows is dropped: loads are not serialised.
    const auto stillWanted = [self, dateText] {
        return self && self->live() && self->m_state.dailyReportDate.date().toString(u"yyyy-MM-dd"_s) == dateText;
    };
    try {
        QCoro::Task<QJsonObject> request = fetchDailyReport(m_api, dateText, m_session.timezone(), token());
        const QJsonObject report = co_await request;
        // If the user picks Monday and then Tuesday before Monday's answer arrives, that answer
        // stops here. The loading flag stays set, because Tuesday's load is the one that clears
        // it.
        if (!stillWanted())
            co_return;
        m_state.dailyReport = report;
        m_state.dailyReportLoading = false;
        redraw();
    } catch (const std::exception &error) {
        if (!stillWanted())
            co_return;
        m_state.dailyReportLoading = false;
        redraw();
        if (m_host)
            m_host->showMessage(messageLine(dashboardText::errorLoadingDailyReport(), error));
    }
}

// Fetches one page of open trades and keeps the rows whose base coin is among the user's own
// coins. The filter runs after paging, so fewer rows than the page size may be shown. A failure is
// logged and leaves the previous rows in place.
QCoro::Task<> DashboardPageState::loadOpenTrades()
{
    QPointer self(this);
    if (!canSeeInternalTools()) {
        m_openTrades.set({});
        m_openTradesLoading.set(false);
        co_return;
    }
    m_openTradesLoading.set(true);
    try {
        const std::optional<QString> bearer = token();
        QCoro::Task<QJsonObject> page = tableAccess().fetchTableData(m_api, u"strategy_trades"_s, m_state.openTradesPageSize,
                                                       u"open"_s, m_session.timezone(), bearer);
        const QJsonObject answer = co_await page;
        if (!self || !live())
            co_return;
        const QJsonArray rows = answer.value(u"data"_s).toArray();
        // Without a token this set stays empty, so no trade passes the filter.
        QSet<QString> bases;
        if (bearer) {
            QCoro::Task<QJsonArray> request = fetchUserCoins(m_api, *bearer);
            const QJsonArray coins = co_await request;
            if (!self || !live())
                co_return;
            for (const QJsonValue &coin : coins) {
                const QString base = baseCoinOf(coin.toObject().value(u"symbol"_s).toString());
                // Leaving out empty bases keeps a row whose symbol gives no base coin from
                // matching.
                if (!base.isEmpty())
                    bases.insert(base);
            }
        }
        QJsonArray own;
        for (const QJsonValue &row : rows) {
            if (row.isObject() && bases.contains(baseCoinOf(row.toObject().value(u"symbol"_s).toString())))
                own.append(row);
        }
        // Until the user has picked a column, the rows keep the order of the answer; afterwards
        // the choice is applied again to each new load.
        if (m_state.openTradesSorted)
            own = sortedTradeRows(own, m_state.openTradesSortColumn, m_state.openTradesSortAscending);
        m_openTrades.setAndNotify(own);
    } catch (const std::exception &error) {
        debugLog(u"Error fetching open trades: "_s + failureText(error));
    }
    // Reached after success and after a caught failure, so an error does not leave the loading
    // state on.
    if (self && live())
        m_openTradesLoading.set(false);
}

void DashboardPageState::selectTrendsInfoView(const QString &view)
{
    if (!live() || view == m_state.trendsInfoView)
        return;
    m_state.trendsInfoView = view;
    redraw();
    // The view has already changed on screen, so a failed write costs only its return in a later
    // session.
    if (!m_preferences.setString(scopedPreferenceKey(dashboardKey::trendsInfoView, email()), view))
        debugLog(u"Unable to store the workspace view"_s);
    // The task is not awaited; the QCoro coroutine carries on by itself after this method returns.
    if (view == u"open_trades"_s)
        loadOpenTrades();
}

void DashboardPageState::sortOpenTrades(const QString &column)
{
    if (!live())
        return;
    // Choosing the same column again flips the direction and a new column starts ascending:
    // symbol, symbol, price gives for the last two clicks a flipped symbol order, then price
    // ascending. The rows already held are re-sorted without a request.
    if (column == m_state.openTradesSortColumn) {
        m_state.openTradesSortAscending = !m_state.openTradesSortAscending;
    } else {
        m_state.openTradesSortColumn = column;
        m_state.openTradesSortAscending = true;
    }
    m_state.openTradesSorted = true;
    redraw();
    m_openTrades.setAndNotify(
        sortedTradeRows(m_openTrades.value(), m_state.openTradesSortColumn, m_state.openTradesSortAscending));
}

void DashboardPageState::toggleTotalPnl()
{
    if (!live())
        return;
    m_state.showTotalPnl = !m_state.showTotalPnl;
    redraw();
    if (!m_preferences.setBool(scopedPreferenceKey(dashboardKey::showTotalPnl, email()), m_state.showTotalPnl))
        debugLog(u"Unable to store the total PnL choice"_s);
}

// An invalid or unchanged value is ignored. The comparison covers the time as well, so the same
// day at another time loads again. The date must be set first, because loadDailyReport reads it
// from the state.
void DashboardPageState::pickDailyReportDate(const QDateTime &picked)
{
    if (!live() || !picked.isValid() || picked == m_state.dailyReportDate)
        return;
    setDailyReportDate(picked);
    loadDailyReport();
}

// The first load passes false and a refresh or the timer's reload passes true; the brief's
// controller does the actual work.
QCoro::Task<> DashboardPageState::loadMarketBrief(bool silent)
{
    if (!live())
        co_return;
    QCoro::Task<> load = m_brief->loadMarketBrief(silent);
    co_await load;
}

int DashboardPageState::marketBriefLoadsStarted() const
{
    return m_brief->loadsStarted();
}

void DashboardPageState::marketBriefAutoRefresh()
{
    if (!live())
        return;
    // Once there is no token the timer is stopped for good. It is released with deleteLater
    // because this may be running inside its own timeout, and the cleared pointer makes the two
    // timer queries below report false and 0.
    if (!token()) {
        if (m_briefTimer) {
            m_briefTimer->stop();
            m_briefTimer->deleteLater();
            m_briefTimer = nullptr;
        }
        return;
    }
    // A window left open beside another one keeps its brief fresh; only a hidden one stops.
    if (m_state.selectedSection == section::overview && ActivityTracker::instance().windowShown())
        loadMarketBrief(true);
}

bool DashboardPageState::briefTimerRunning() const
{
    return m_briefTimer && m_briefTimer->isActive();
}

// 0 means that there is no timer; a stopped timer that still exists reports its interval.
int DashboardPageState::briefTimerIntervalMs() const
{
    return m_briefTimer ? m_briefTimer->interval() : 0;
}

} // namespace vantorel
