/*
 * Keeps the user's choice of dashboard sections in the preferences store. Loading turns the stored
 * list into a set, where only membership counts; switching changes the caller's set and writes it
 * back in the order of the settings rows.
 */
#include "dashboard/page/section_visibility.h"

#include "dashboard/page/dashboard_preferences.h"
#include "dashboard/page/dashboard_sections.h"
#include "foundation/debug_log.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QStringList visibilitySettingsRows(bool staff)
{
    QStringList rows = canonicalSectionOrder();
    if (!staff) {
        rows.removeAll(section::dailyReport);
        rows.removeAll(section::macdShadowBooks);
    }
    return rows;
}

bool isFixedVisibilityRow(const QString &id)
{
    return id == section::trendsInfo || id == section::dailyReport || id == section::macdShadowBooks;
}

QStringList storedVisibilityList(const QStringList &rows, const QSet<QString> &on)
{
    QStringList list;
    for (const QString &id : rows) {
        if (on.contains(id))
            list.append(id);
    }
    return list;
}

QSet<QString> loadSectionVisibility(PreferencesStore &store, bool staff)
{
    const QStringList rows = visibilitySettingsRows(staff);
    QSet<QString> stored;
    // With no list stored, the available rows all count as on. Ids are mapped before they are
    // compared with the rows.
    for (const QString &id : store.getStringList(dashboardKey::sections).value_or(rows))
        stored.insert(legacyToSectionId(id));
    if (!store.getBool(dashboardKey::forecastIntroduced).value_or(false)) {
        stored.insert(section::marketForecast);
        // The flag is written first: if that fails, the list is not written either, and the next
        // load introduces the section again.
        if (!store.setBool(dashboardKey::forecastIntroduced, true)
            || !store.setStringList(dashboardKey::sections, storedVisibilityList(rows, stored)))
            debugLog(u"Unable to store the dashboard widgets"_s);
    }
    QSet<QString> on;
    for (const QString &id : rows) {
        if (stored.contains(id))
            on.insert(id);
    }
    // Fixed rows ignore what was stored.
    on.insert(section::trendsInfo);
    on.remove(section::dailyReport);
    on.remove(section::macdShadowBooks);
    return on;
}

void switchSectionVisibility(PreferencesStore &store, bool staff, QSet<QString> &on, const QString &id, bool value)
{
    if (isFixedVisibilityRow(id))
        return;
    if (value)
        on.insert(id);
    else
        on.remove(id);
    // The set changes even when storing fails, so the choice then lasts only as long as the
    // caller's set.
    if (!store.setStringList(dashboardKey::sections, storedVisibilityList(visibilitySettingsRows(staff), on)))
        debugLog(u"Unable to store the dashboard widgets"_s);
}

} // namespace vantorel
