#pragma once

#include <optional>

#include <QSet>
#include <QString>
#include <QStringList>

namespace vantorel {

class PreferencesStore;

// The chart's own choices on this device, per user: coin, timeframe, the indicators that are on,
// the order of the sub-panels, the pinned shortcuts and the two display switches.
struct MyChartPreferences
{
    std::optional<QString> symbol;
    std::optional<QString> timeframe;
    QSet<QString> enabledIndicators;
    QStringList panelOrder;
    // None: the catalogue's default shortcuts.
    std::optional<QSet<QString>> indicatorShortcuts;
    bool showReadout = true;
    bool takerDivergences = false;
    // No indicator list was saved: the simple preset is in force.
    bool usingDefaultPreset = false;
};

// "_" and the user's e-mail (trimmed, lower case), "_public_live" for the public chart, or empty.
QString chartPreferenceScope(const std::optional<QString> &email, bool publicLive);

// Reads the choices under the scope; the simple preset (its indicators and, unless a list was
// stored, its shortcuts) when no indicator list was ever saved. Unknown ids are dropped; "oiDelta"
// reads as "oi". The exchange-only chart drops what it cannot show.
MyChartPreferences loadMyChartPreferences(PreferencesStore &store, const QString &scope, bool publicLive = false);
// False when a write failed. The unsynced mark is not written here.
bool saveMyChartPreferences(PreferencesStore &store, const QString &scope, const MyChartPreferences &preferences);

// The shortcuts alone, sorted, as the account pull stores them.
bool saveIndicatorShortcutList(PreferencesStore &store, const QString &scope, const QSet<QString> &shortcuts);
// Whether a push of the shortcuts to the account is outstanding.
bool shortcutsUnsynced(PreferencesStore &store, const QString &scope);
bool markShortcutsUnsynced(PreferencesStore &store, const QString &scope, bool unsynced);

// The enabled sub-panels in the user's order: the saved order first, then the rest in catalogue
// order.
QStringList orderedSubPanels(const QStringList &savedOrder, const QSet<QString> &enabled);

} // namespace vantorel
