#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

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

// A value the stored layout needs after its migrations: a bool, an integer or a list of texts.
struct DashboardPreferenceWrite
{
    QString key;
    QVariant value;
};

// Reads the stored layout, brings an older one up to date and returns what the page applies, with
// the writes that bring the store up to date. `narrow` is whether the window is below 700 wide.
DashboardPreferences readStoredDashboardPreferences(PreferencesStore &store, const QString &email, bool internal,
                                                    bool narrow, QList<DashboardPreferenceWrite> &writes);
// Makes every write; throws GeneralFailure naming the keys the file refused (their values stay in
// the store's memory).
void storeDashboardPreferenceWrites(PreferencesStore &store, const QList<DashboardPreferenceWrite> &writes);
// Both of the above.
DashboardPreferences loadStoredDashboardPreferences(PreferencesStore &store, const QString &email, bool internal,
                                                    bool narrow);
// Told when the layout's writes fail: the page keeps working with what it read.
QString dashboardPreferencesNotSavedText();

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
