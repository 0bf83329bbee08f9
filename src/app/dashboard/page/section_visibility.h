#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace vantorel {

class PreferencesStore;

// The rows of the "Dashboard widgets" page: every section in canonical order, without the two
// internal ones for a user who is not staff.
QStringList visibilitySettingsRows(bool staff);
// Rows that cannot be switched: Zavuzo Vero is always on, the internal sections follow the role.
bool isFixedVisibilityRow(const QString &id);

// The switched-on rows as the device stores them (legacy ids mapped). Introduces Market Forecast
// once on a device that never had it, storing the list at once.
QSet<QString> loadSectionVisibility(PreferencesStore &store, bool staff);
// Switches one row and stores the rows that are on, in row order. Fixed rows are left as they are.
void switchSectionVisibility(PreferencesStore &store, bool staff, QSet<QString> &on, const QString &id, bool value);
// The stored form of a set: its rows in row order.
QStringList storedVisibilityList(const QStringList &rows, const QSet<QString> &on);

} // namespace vantorel
