#pragma once

#include <QString>
#include <QStringList>

namespace vantorel {

class PreferencesStore;

// What the stored dashboard layout gives the page after its migrations.
struct DashboardPreferences
{
    QStringList visibleSections;
    QString selectedSection;
    QString lastExploreSection;
    QString lastAnalyzeSection;
    QString lastInternalSection;
    bool announcementsVisible = true;
    bool mobileAnnouncementsVisible = false;
    bool navigationExpanded = false;
    bool showTotalPnl = true;
    bool strategySignalsShowLegend = true;
    bool scannerSignalsShowLegend = true;
    bool signalHistoryShowLegend = true;
    QString marketConfirmationView;
    QString marketPulseView;
    QString scannerView;
    QString trendsInfoView;
};

// Reads the stored layout, brings an older one up to date, stores what changed and returns what
// the page applies. `narrow` is whether the window is below 700 wide. A write that fails throws
// GeneralFailure before anything is applied.
DashboardPreferences loadStoredDashboardPreferences(PreferencesStore &store, const QString &email, bool internal,
                                                    bool narrow);

// The four section keys the page writes after every section switch.
void persistSelectedSections(PreferencesStore &store, const QString &email, const QString &selected,
                             const QString &lastExplore, const QString &lastAnalyze, const QString &lastInternal);

namespace dashboardKey {
inline const QString sections = QStringLiteral("dashboard_sections");
inline const QString layoutVersion = QStringLiteral("dashboard_layout_version");
inline const QString selectedSection = QStringLiteral("dashboard_selected_section");
inline const QString lastExplore = QStringLiteral("dashboard_last_explore_section");
inline const QString lastAnalyze = QStringLiteral("dashboard_last_analyze_section");
inline const QString lastInternal = QStringLiteral("dashboard_last_internal_section");
inline const QString showTotalPnl = QStringLiteral("dashboard_show_total_pnl");
inline const QString confirmationView = QStringLiteral("dashboard_market_confirmation_workspace_view");
inline const QString pulseView = QStringLiteral("dashboard_market_pulse_workspace_view");
inline const QString scannerView = QStringLiteral("dashboard_scanner_workspace_view");
inline const QString trendsInfoView = QStringLiteral("dashboard_trends_info_workspace_view");
inline const QString announcements = QStringLiteral("dashboard_announcements_visible");
inline const QString mobileAnnouncements = QStringLiteral("dashboard_mobile_announcements_visible");
inline const QString navigationExpanded = QStringLiteral("dashboard_navigation_expanded");
inline const QString strategyLegend = QStringLiteral("dashboard_strategy_signals_show_legend");
inline const QString scannerSignalsLegend = QStringLiteral("dashboard_scanner_signals_show_legend");
inline const QString signalHistoryLegend = QStringLiteral("dashboard_signal_history_show_legend");
inline const QString pinnedWidgets = QStringLiteral("dashboard_pinned_widgets");
inline const QString scannerSignalsPromoted = QStringLiteral("dashboard_scanner_signals_promoted_top");
inline const QString forecastIntroduced = QStringLiteral("market_forecast_summary_introduced");
} // namespace dashboardKey

// The device flags that say a section was once added to the list; each names its section id.
const QStringList &introducedSectionIds();
QString introducedKey(const QString &sectionId);

} // namespace vantorel
