#pragma once

#include <optional>

#include <QSet>
#include <QString>
#include <QStringList>

namespace vantorel {

class PreferencesStore;

// The chart's own choices on this device, per user: coin, timeframe, the indicators that are on,
// the order of the sub-panels and whether the readout row shows values.
struct MyChartPreferences
{
    std::optional<QString> symbol;
    std::optional<QString> timeframe;
    QSet<QString> enabledIndicators;
    QStringList panelOrder;
    bool showReadout = true;
    // No indicator list was saved: the simple preset is in force.
    bool usingDefaultPreset = false;
};

// Every indicator id the chart knows, in catalogue order.
const QStringList &chartIndicatorIds();
// The ids that open a sub-panel under the price pane, in catalogue order.
const QStringList &chartSubPanelIds();

// "_" and the user's e-mail (trimmed, lower case), "_public_live" for the public chart, or empty.
QString chartPreferenceScope(const std::optional<QString> &email, bool publicLive);

// Reads the choices under the scope; the simple preset ("ma" and "volume") when no indicator list
// was ever saved. Unknown ids are dropped; "oiDelta" reads as "oi".
MyChartPreferences loadMyChartPreferences(PreferencesStore &store, const QString &scope);
// False when a write failed.
bool saveMyChartPreferences(PreferencesStore &store, const QString &scope, const MyChartPreferences &preferences);

// The enabled sub-panels in the user's order: the saved order first, then the rest in catalogue
// order.
QStringList orderedSubPanels(const QStringList &savedOrder, const QSet<QString> &enabled);

} // namespace vantorel
