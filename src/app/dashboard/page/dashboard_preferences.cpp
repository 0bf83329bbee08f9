/*
 * Turns the stored dashboard settings into a DashboardPreferences value and brings older layouts
 * up to date. readStoredDashboardPreferences() only reads: it collects what must be stored in a
 * list of writes, which storeDashboardPreferenceWrites() carries out and
 * loadStoredDashboardPreferences() chains for callers wanting both. Introduction marks let a new
 * section be added to an existing layout once, so hiding it later lasts. The selected section and
 * the last one of each group take a separate path, through persistSelectedSections().
 */
#include "dashboard/page/dashboard_preferences.h"

#include "dashboard/page/dashboard_sections.h"
#include "dashboard/page/section_lists.h"
#include "foundation/net/api_error.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A missing stored version counts as 0. Raising this number makes the version step in
// readStoredDashboardPreferences() run once more for existing layouts.
constexpr int kLayoutVersion = 15;

// The variant's type picks the setter, and whatever is neither a bool nor a string list is written
// as an integer. A new kind of value needs its own case here.
bool writeOne(PreferencesStore &store, const DashboardPreferenceWrite &write)
{
    switch (write.value.typeId()) {
    case QMetaType::Bool: return store.setBool(write.key, write.value.toBool());
    case QMetaType::QStringList: return store.setStringList(write.key, write.value.toStringList());
    default: return store.setInt(write.key, write.value.toLongLong());
    }
}

// Tries the saved id under its current name, then the preferred one, then the first candidate, and
// gives Overview when there are no candidates. Either id counts only if it is among the
// candidates, so a hidden section is never returned.
QString chooseLast(const QString &saved, const QStringList &candidates, const QString &preferred)
{
    const QString mapped = legacyToSectionId(saved);
    if (!saved.isEmpty() && candidates.contains(mapped))
        return mapped;
    if (!preferred.isEmpty() && candidates.contains(preferred))
        return preferred;
    return candidates.isEmpty() ? section::overview : candidates.first();
}

// The result follows the group's order, not the order of the user's list, which decides what
// chooseLast() sees as first.
QStringList candidatesOf(const QStringList &group, const QStringList &list)
{
    QStringList ids;
    for (const QString &id : group) {
        if (list.contains(id))
            ids.append(id);
    }
    return ids;
}
} // namespace

// These ids become part of stored keys through introducedKey(). Renaming one loses its mark, and
// its section would count as new again.
const QStringList &introducedSectionIds()
{
    static const QStringList ids{u"signal_history"_s,         u"price_oi_analysis"_s,  u"scanner_signal_analysis"_s,
                                 u"price_candlestick"_s,      u"scanner_signals"_s,    u"strategy_signals"_s,
                                 u"market_confirmation"_s,    u"trend_tracker"_s,      u"multi_source_confirmation"_s};
    return ids;
}

// For example, trend_tracker gives dashboard_trend_tracker_widget_introduced. The key holds no
// email, so users of the same store share the mark.
QString introducedKey(const QString &sectionId)
{
    return u"dashboard_"_s + sectionId + u"_widget_introduced"_s;
}

QString dashboardPreferencesNotSavedText()
{
    // The texts are in the order English, Malay, Simplified Chinese, Traditional Chinese.
    return pickText(u"Your dashboard layout could not be saved on this device. The dashboard works as usual, but "
                    u"these changes may be lost when the app restarts.",
                    u"Susun atur papan pemuka anda tidak dapat disimpan pada peranti ini. Papan pemuka berfungsi "
                    u"seperti biasa, tetapi perubahan ini mungkin hilang apabila aplikasi dimulakan semula.",
                    u"无法在此设备上保存您的仪表板布局。仪表板仍可正常使用，但重新启动应用后这些更改可能会丢失。",
                    u"無法在此裝置上儲存您的儀表板版面。儀表板仍可正常使用，但重新啟動應用程式後這些變更可能會遺失。");
}

// If a write fails this throws and the caller gets no preferences. To keep the layout in that
// case, call the read and the store steps separately.
DashboardPreferences loadStoredDashboardPreferences(PreferencesStore &store, const QString &email, bool internal,
                                                    bool narrow)
{
    QList<DashboardPreferenceWrite> writes;
    const DashboardPreferences result = readStoredDashboardPreferences(store, email, internal, narrow, writes);
    storeDashboardPreferenceWrites(store, writes);
    return result;
}

void storeDashboardPreferenceWrites(PreferencesStore &store, const QList<DashboardPreferenceWrite> &writes)
{
    // Every write is tried: the store keeps each value in memory even when its file refuses it.
    QStringList failed;
    for (const DashboardPreferenceWrite &write : writes) {
        if (!writeOne(store, write))
            failed.append(write.key);
    }
    // One failure names all refused keys, and it is thrown only after the last write was tried.
    if (!failed.isEmpty())
        throw GeneralFailure(QString(u"The dashboard preferences "_s + failed.join(u", "_s) + u" could not be stored"_s));
}

// Entries are appended to writes and nothing already in it is cleared, so pass an empty list.
// Nothing is stored here; until the writes are carried out, the next read works out the same
// changes again.
DashboardPreferences readStoredDashboardPreferences(PreferencesStore &store, const QString &email, bool internal,
                                                    bool narrow, QList<DashboardPreferenceWrite> &writes)
{
    // Keys passed through this belong to one user. The section list, the layout version and the
    // introduction marks are read without it and so are shared.
    const auto user = [&email](const QString &key) { return scopedPreferenceKey(key, email); };
    const QStringList available = availableSections(internal);

    const std::optional<QStringList> storedList = store.getStringList(dashboardKey::sections);
    const qint64 storedVersion = store.getInt(dashboardKey::layoutVersion).value_or(0);
    // The user's own value wins, then the value under the unscoped key, then true.
    const bool showTotalPnl = store.getBool(user(dashboardKey::showTotalPnl))
                                  .value_or(store.getBool(dashboardKey::showTotalPnl).value_or(true));
    const QString savedSelection = store.getString(user(dashboardKey::selectedSection)).value_or(QString());
    const QString savedConfirmationView = store.getString(user(dashboardKey::confirmationView)).value_or(QString());
    const QString savedPulseView = store.getString(user(dashboardKey::pulseView)).value_or(QString());
    const QString savedScannerView = store.getString(user(dashboardKey::scannerView)).value_or(QString());
    const QString savedTrendsView = store.getString(user(dashboardKey::trendsInfoView)).value_or(QString());
    const QString savedExplore = store.getString(user(dashboardKey::lastExplore)).value_or(QString());
    const QString savedAnalyze = store.getString(user(dashboardKey::lastAnalyze)).value_or(QString());
    const QString savedInternal = store.getString(user(dashboardKey::lastInternal)).value_or(QString());

    DashboardPreferences result;
    result.showTotalPnl = showTotalPnl;
    result.announcementsVisible = store.getBool(user(dashboardKey::announcements)).value_or(true);
    result.mobileAnnouncementsVisible = store.getBool(user(dashboardKey::mobileAnnouncements)).value_or(false);
    result.navigationExpanded = store.getBool(user(dashboardKey::navigationExpanded)).value_or(false);
    result.strategySignalsShowLegend = store.getBool(user(dashboardKey::strategyLegend)).value_or(true);
    result.scannerSignalsShowLegend = store.getBool(user(dashboardKey::scannerSignalsLegend)).value_or(true);
    result.signalHistoryShowLegend = store.getBool(user(dashboardKey::signalHistoryLegend)).value_or(true);

    // Read before anything is inserted, because both the insertions and the marks written further
    // down depend on what was stored at the start.
    QStringList introducedTrue;
    for (const QString &id : introducedSectionIds()) {
        if (store.getBool(introducedKey(id)).value_or(false))
            introducedTrue.append(id);
    }
    const bool promoted = store.getBool(dashboardKey::scannerSignalsPromoted).value_or(false);

    QStringList list;
    // With no stored list the user starts from every available section. Old ids are mapped before
    // the list is normalized.
    for (const QString &id : storedList.value_or(available))
        list.append(legacyToSectionId(id));
    list = normalizeSectionList(list, internal);
    // Starts after the clean-up above, so renaming or normalizing alone does not cause the list to
    // be written; only an inserted section does.
    bool changed = false;

    // Adds a section that has no mark yet, is available and is not listed. An id used here must
    // also be in introducedSectionIds(); otherwise its mark is never written and the section
    // returns on each load after the user hides it.
    for (const QString &id : {section::priceOi, section::priceCandlestick, section::strategySignals,
                              section::marketConfirmation, section::trendTracker}) {
        if (!introducedTrue.contains(id) && available.contains(id) && !list.contains(id)) {
            insertAtCanonicalPosition(list, id, internal);
            changed = true;
        }
    }
    // Puts Market Confirmation back for users without internal tools even if its mark is set: a
    // layout stored as version 14 gets it, one at 15 is left alone. If the loop above just added
    // it, the last test prevents a second copy.
    if (!internal && storedVersion < kLayoutVersion && available.contains(section::marketConfirmation)
        && !list.contains(section::marketConfirmation)) {
        insertAtCanonicalPosition(list, section::marketConfirmation, internal);
        changed = true;
    }
    // The forecast has its own mark, which is written even when the section was already listed.
    if (!store.getBool(dashboardKey::forecastIntroduced).value_or(false)) {
        if (!list.contains(section::marketForecast)) {
            insertAtCanonicalPosition(list, section::marketForecast, internal);
            changed = true;
        }
        writes.append({dashboardKey::forecastIntroduced, true});
    }

    const QString selection = legacyToSectionId(savedSelection);
    // Checked against the list after the insertions, so a section added just now can stay
    // selected. Me is kept only on a narrow layout: saved there and reopened on a wide one, it
    // becomes Overview.
    const bool keepSelection = selection == section::overview || list.contains(selection)
                               || (internal && internalSections().contains(selection))
                               || (selection == section::me && narrow);
    result.selectedSection = !savedSelection.isEmpty() && keepSelection ? selection : section::overview;

    result.lastExploreSection = chooseLast(savedExplore, candidatesOf(signalsSections(), list), section::marketPulse);
    // No preferred section here, so without a usable saved one the first visible section of the
    // group is taken.
    result.lastAnalyzeSection = chooseLast(savedAnalyze, candidatesOf(analyzeSections(), list), QString());
    // The saved id is compared as it stands, without the mapping of old ids that chooseLast()
    // applies.
    if (!savedInternal.isEmpty() && visibleInternalSections(internal).contains(savedInternal))
        result.lastInternalSection = savedInternal;
    else
        result.lastInternalSection = internal ? section::dailyReport : section::overview;

    if (changed)
        writes.append({dashboardKey::sections, list});
    // A stored version above 15 is left as it is, never lowered.
    if (storedVersion < kLayoutVersion)
        writes.append({dashboardKey::layoutVersion, qint64(kLayoutVersion)});
    for (const QString &id : introducedSectionIds()) {
        if (!introducedTrue.contains(id))
            writes.append({introducedKey(id), true});
    }
    if (!internal && !promoted)
        writes.append({dashboardKey::scannerSignalsPromoted, true});

    result.visibleSections = list;
    // Some old section ids now stand for a tab, so the saved id is compared before mapping, which
    // would lose the tab. Such an id outranks the stored view until persistSelectedSections()
    // replaces it with a current one.
    if (savedSelection == u"multi_source_confirmation")
        result.marketConfirmationView = u"sources"_s;
    else if (savedConfirmationView == u"confirmation" || savedConfirmationView == u"sources")
        result.marketConfirmationView = savedConfirmationView;
    else
        result.marketConfirmationView = u"confirmation"_s;
    result.marketPulseView =
        savedSelection == u"signal_history" || savedPulseView == u"macd" ? u"macd"_s : u"pulse"_s;
    // The same rule with two old ids: scanner_signals opens "signals" and scanner_signal_analysis
    // opens "insights". An unknown stored view falls back to "intelligence".
    if (savedSelection == u"scanner_signals")
        result.scannerView = u"signals"_s;
    else if (savedSelection == u"scanner_signal_analysis")
        result.scannerView = u"insights"_s;
    else if (savedScannerView == u"intelligence" || savedScannerView == u"signals" || savedScannerView == u"insights")
        result.scannerView = savedScannerView;
    else
        result.scannerView = u"intelligence"_s;
    // Both ways to "open_trades" need the internal role; without it the view is "records" whatever
    // was stored.
    if (internal && savedSelection == u"open_trades")
        result.trendsInfoView = u"open_trades"_s;
    else if (internal && (savedTrendsView == u"records" || savedTrendsView == u"open_trades"))
        result.trendsInfoView = savedTrendsView;
    else
        result.trendsInfoView = u"records"_s;
    return result;
}

// Writes under the same per-user keys that readStoredDashboardPreferences() reads back. The
// results of the writes are not passed on, so a section switch continues even if the store refuses
// one.
void persistSelectedSections(PreferencesStore &store, const QString &email, const QString &selected,
                             const QString &lastExplore, const QString &lastAnalyze, const QString &lastInternal)
{
    store.setString(scopedPreferenceKey(dashboardKey::selectedSection, email), selected);
    store.setString(scopedPreferenceKey(dashboardKey::lastExplore, email), lastExplore);
    store.setString(scopedPreferenceKey(dashboardKey::lastAnalyze, email), lastAnalyze);
    store.setString(scopedPreferenceKey(dashboardKey::lastInternal, email), lastInternal);
}

} // namespace vantorel
