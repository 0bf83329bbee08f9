#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "dashboard/page/dashboard_state.h"
#include "foundation/net/api_client.h"
#include "foundation/observable.h"

class QTimer;

namespace vantorel {

class AgreementController;
class MarketBriefController;
struct MarketBriefRequests;
class DashboardPageHost;
class PreferencesStore;
class ScannerSymbolSelection;
class SessionStore;
class SharedSymbolSelection;

// A bottom-bar destination: its sections, in order.
struct NavigationDestination
{
    QString id; // "home", "signals", "analyze", "internal" or "me"
    QStringList sections;
};

// A group of the side rail with the sections the user sees in it.
struct NavigationGroup
{
    QString title;
    QStringList ids;
};

// The dashboard page's state and everything it runs: section switches, the stored layout, the
// first load and the staged refresh, roles, coins, the agreement gate, the Daily Report, open
// trades and the Market Brief timer. changed() is the page's redraw.
class DashboardPageState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardPageState)
public:
    static constexpr int kStageDelayMs = 120;
    static constexpr int kBackToTopOffset = 600;

    DashboardPageState(SessionStore &session, PreferencesStore &preferences, bool showFirstLoginTips,
                       QObject *parent = nullptr);
    ~DashboardPageState() override;

    // The page sets itself as host before start(); the state never outlives it.
    void setHost(DashboardPageHost *host) { m_host = host; }
    // Starts the timer, restores the pins, and starts the first load and the agreement check.
    void start();
    // The page is going: nothing runs on after this.
    void dispose();

    const DashboardState &state() const { return m_state; }
    bool showFirstLoginTips() const { return m_showFirstLoginTips; }

    // Roles and visibility.
    bool canSeeInternalTools() const;
    QStringList availableSectionList() const;
    QStringList visibleInternalSectionList() const;
    bool isSectionVisible(const QString &id) const;
    bool isCurrentSection(const QString &id) const;

    // Navigation.
    QCoro::Task<> switchSection(QString id);
    QList<NavigationDestination> destinations() const;
    int selectedDestination() const;
    QCoro::Task<> openGroup(int index);
    QList<NavigationGroup> navigationGroups() const;
    // The sections the compact header offers, or none when it is not shown.
    QStringList compactHeaderSections() const;
    HostedPanel currentPanelOf(const QString &sectionId) const;
    // The destination's sections the user sees, in the destination's order.
    QStringList destinationCandidates(const NavigationDestination &destination) const;

    // Page-level choices: each redraws first and stores afterwards.
    void togglePinnedWidget(const QString &id);
    void toggleAnnouncements(bool narrow);
    void toggleNavigation();
    void showDetailPage(InlineDetailPage page);
    void closeDetailPage();
    void setRefreshing(HostedPanel panel, bool value);
    void raiseReload(HostedPanel panel);
    void updateBackToTop(bool attached, int offset);

    // Panel hosting.
    // Shows another view of a tabbed section; the view already shown writes nothing.
    void setWorkspaceView(const QString &sectionId, const QString &view);
    // A coin's Scanner Signal Insights: nothing for an empty coin or a hidden Scanner Intelligence.
    QCoro::Task<> openScannerInsightsFor(QString symbol);
    // A Market Pulse cell's MACD insights, on the same section.
    void openMacdInsightsFor(const QString &symbol, const QString &timeframe);
    // The legend flag of a workspace card's section (strategy_signals, scanner_signals, signal_history).
    void toggleLegend(const QString &sectionId);
    bool showsLegend(const QString &sectionId) const;
    // Kept for the next build without redrawing.
    void storeStrategyFilter(const StrategySignalFilter &filter) { m_state.strategyFilter = filter; }
    void storeConfirmationFilter(const MarketConfirmationFilter &filter) { m_state.confirmationFilter = filter; }
    // Starts the keyed panels (Market Pulse, Trend Tracker, Price / OI, Scanner Intelligence) afresh,
    // after a hand-off wrote their preferences.
    void raisePanelGeneration();
    // The panel behind a full-screen section id, none for a section without a counter.
    static std::optional<HostedPanel> fullScreenPanelOf(const QString &sectionId);
    // The counter a full-screen copy starts from (0 for a section without one).
    int fullScreenReloadCounter(const QString &sectionId) const;

    // Loading.
    QCoro::Task<> loadDashboard();
    QCoro::Task<> refreshDashboard();
    QCoro::Task<> loadDashboardPreferences();
    QCoro::Task<> loadTables();
    QCoro::Task<> loadDashboardRoles();
    QCoro::Task<> checkCoinConfiguration();
    QCoro::Task<> reconcileVisibleSections();
    QCoro::Task<> checkUserAgreement();
    QCoro::Task<> acceptUserAgreement();
    QCoro::Task<> openMyCoins();
    QCoro::Task<> logoutToSignIn();
    QCoro::Task<> loadDailyReport();
    void setDailyReportDate(const QDateTime &date);
    QCoro::Task<> loadOpenTrades();
    // Zavuzo Vero: the workspace view (stored per user; the open trades load on each switch to
    // them) and the open trades' header tap.
    void selectTrendsInfoView(const QString &view);
    void sortOpenTrades(const QString &column);
    // The Daily Report's total: shown or masked, stored per user.
    void toggleTotalPnl();
    // A picked day: stored and loaded, unless it is the day already shown.
    void pickDailyReportDate(const QDateTime &picked);
    void loadPinnedWidgets();
    // The Home strip's chips: the pins, leaving out Home, Me and every section the user hides.
    QStringList pinnedChips() const;
    // The chart hand-off: picks the coin, stores it for the chart, starts the chart afresh and
    // shows it. Nothing while the chart section is hidden.
    QCoro::Task<> openMyChartFor(QString symbol, std::optional<QString> timeframe);

    // Market Brief hand-offs: a coin of the brief opens the section the target names, its panel's
    // preferences written first and the panel started afresh so it reads them.
    QCoro::Task<> openBriefTarget(QString target, QString symbol);
    QCoro::Task<> openMarketPulseOverview();
    QCoro::Task<> applyMarketBriefLookNext(QJsonObject arguments);
    void changeBriefTimeframe(const QString &timeframe);
    void changeBriefWindowMinutes(int minutes);
    // The brief's candle fetcher: 300 candles of the session's zone; an empty map, and no request,
    // without a token.
    QCoro::Task<QJsonObject> fetchBriefCandles(QString symbol, QString timeframe);

    // Market Brief: its data and load, owned by the page.
    MarketBriefController &marketBrief() const { return *m_brief; }
    QCoro::Task<> loadMarketBrief(bool silent);
    int marketBriefLoadsStarted() const;
    // The timer's action, named so a test can run a tick without waiting for it.
    void marketBriefAutoRefresh();
    bool briefTimerRunning() const;
    int briefTimerIntervalMs() const;

    // The coins shared by paired panels: Market Pulse and MACD insights, Market Confirmation and
    // Source Agreement, the scanner panels.
    SharedSymbolSelection &pulseSelection() const { return *m_pulseSelection; }
    SharedSymbolSelection &confirmationSelection() const { return *m_confirmationSelection; }
    ScannerSymbolSelection &scannerSelection() const { return *m_scannerSelection; }

    Observable<QJsonArray> &openTrades() { return m_openTrades; }
    Observable<bool> &openTradesLoading() { return m_openTradesLoading; }
    Observable<QString> &macdGuideFocus() { return m_macdGuideFocus; }
    Observable<QString> &scannerSignalsGuideFocus() { return m_scannerSignalsGuideFocus; }
    Observable<QString> &strategyGuideFocus() { return m_strategyGuideFocus; }

Q_SIGNALS:
    void changed();

private:
    void redraw() { Q_EMIT changed(); }
    void endBusy();
    bool live() const { return !m_disposed; }
    QString email() const;
    std::optional<QString> token() const;
    int &counter(HostedPanel panel) { return m_state.reload[static_cast<int>(panel)]; }
    void raiseIfCurrent(const QString &sectionId);
    QCoro::Task<> loadSectionData(bool silentBrief);
    QCoro::Task<> loadChecks();
    QCoro::Task<> stageDelay();
    void startSelections();
    bool writePulseHeatmapView(const QString &email);
    bool writeTrendTrackerCoin(const QString &email, const QString &coin);
    bool writePriceOiCoin(const QString &email, const QString &coin, const QString &timeframe);
    bool writeScannerReplay(const QString &coin, const QString &timeframe);

    SessionStore &m_session;
    PreferencesStore &m_preferences;
    const bool m_showFirstLoginTips;
    ApiClient m_api;
    DashboardPageHost *m_host = nullptr;
    AgreementController *m_agreement = nullptr;
    MarketBriefController *m_brief = nullptr;
    QTimer *m_briefTimer = nullptr;
    SharedSymbolSelection *m_pulseSelection = nullptr;
    SharedSymbolSelection *m_confirmationSelection = nullptr;
    ScannerSymbolSelection *m_scannerSelection = nullptr;
    DashboardState m_state;
    Observable<QJsonArray> m_openTrades;
    Observable<bool> m_openTradesLoading;
    Observable<QString> m_macdGuideFocus{QStringLiteral("macd")};
    Observable<QString> m_scannerSignalsGuideFocus{QStringLiteral("bar")};
    Observable<QString> m_strategyGuideFocus{QStringLiteral("upcoming")};
    bool m_disposed = false;
};

// The Market Brief's backend reads over the page's client.
MarketBriefRequests marketBriefRequests(const ApiClient &api);

} // namespace vantorel
