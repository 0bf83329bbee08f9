/*
 * Loads and saves the chart's choices in the preferences store, under keys that end in a scope for
 * the user or for the public live chart. Loading falls back to the Simple preset when no indicator
 * list was ever saved, and drops what the public chart cannot offer. Both directions pass the
 * sub-panels through the same ordering, so the stored order and the enabled set agree. The
 * shortcuts also have their own save and a separate unsynced mark.
 */
#include "chart/my_chart_preferences.h"

#include <algorithm>

#include "chart/indicators/indicator_catalogue.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// These names are the stored format: changing one makes the values saved under it unreachable.
const QString kSymbolKey = u"dashboard_price_candles_symbol"_s;
const QString kTimeframeKey = u"dashboard_price_candles_timeframe"_s;
const QString kIndicatorsKey = u"dashboard_price_candles_indicators"_s;
const QString kPanelOrderKey = u"dashboard_price_candles_panel_order"_s;
const QString kShortcutsKey = u"dashboard_price_candles_shortcuts"_s;
const QString kShortcutsUnsyncedKey = u"dashboard_price_candles_shortcuts_unsynced"_s;
const QString kShowReadoutKey = u"dashboard_price_candles_show_readout"_s;
const QString kTakerDivergencesKey = u"dashboard_price_candles_taker_divergences"_s;

// A set has no stable order, so sorting makes equal sets write equal lists.
QStringList sorted(const QSet<QString> &ids)
{
    QStringList list(ids.begin(), ids.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// The public live chart has one scope whoever is signed in. An empty user scope gives an empty
// suffix, which means the bare keys; otherwise the underscore separates key and user.
QString chartPreferenceScope(const std::optional<QString> &email, bool publicLive)
{
    if (publicLive)
        return u"_public_live"_s;
    const QString user = preferenceUserScope(email.value_or(QString()));
    return user.isEmpty() ? QString() : u"_"_s + user;
}

// Saved positions come first, then enabled panels missing from them in catalogue order. With saved
// B, X, B and enabled A, B, where A and B are sub-panels, the result is B, A: the disabled X and
// the second B fall out.
QStringList orderedSubPanels(const QStringList &savedOrder, const QSet<QString> &enabled)
{
    QStringList order;
    for (const QString &id : savedOrder) {
        if (isSubPanelIndicator(id) && enabled.contains(id) && !order.contains(id))
            order.append(id);
    }
    for (const QString &id : subPanelIndicatorIds()) {
        if (enabled.contains(id) && !order.contains(id))
            order.append(id);
    }
    return order;
}

MyChartPreferences loadMyChartPreferences(PreferencesStore &store, const QString &scope, bool publicLive)
{
    store.reload();
    MyChartPreferences preferences;
    // A blank value counts as missing; a value with text is returned untrimmed.
    const auto text = [&](const QString &key) -> std::optional<QString> {
        const std::optional<QString> value = store.getString(key + scope);
        return value && !value->trimmed().isEmpty() ? value : std::nullopt;
    };
    preferences.symbol = text(kSymbolKey);
    preferences.timeframe = text(kTimeframeKey);
    preferences.showReadout = store.getBool(kShowReadoutKey + scope).value_or(true);
    preferences.takerDivergences = store.getBool(kTakerDivergencesKey + scope).value_or(false);
    const std::optional<QStringList> saved = store.getStringList(kIndicatorsKey + scope);
    // A saved empty list means the user switched everything off and is respected. Only a missing
    // list brings in the preset.
    if (saved) {
        for (const QString &stored : *saved) {
            // Stored ids the catalogue does not resolve are skipped, and the resolved id is kept
            // instead of the stored text.
            if (const std::optional<QString> id = catalogueIndicatorId(stored))
                preferences.enabledIndicators.insert(*id);
        }
        preferences.panelOrder = orderedSubPanels(store.getStringList(kPanelOrderKey + scope).value_or(QStringList()),
                                                  preferences.enabledIndicators);
    } else {
        const QStringList &simple = presetIndicatorList(ChartPreset::Simple);
        preferences.enabledIndicators = QSet<QString>(simple.begin(), simple.end());
        for (const QString &id : simple) {
            if (isSubPanelIndicator(id))
                preferences.panelOrder.append(id);
        }
        preferences.usingDefaultPreset = true;
    }
    // Runs after both branches, so the preset is filtered as well as a saved list.
    if (publicLive) {
        const auto unavailable = [](const QString &id) {
            return exchangeOnlyAdvancedIndicators().contains(id) || exchangeOnlyHiddenIndicators().contains(id);
        };
        preferences.enabledIndicators.removeIf(unavailable);
        preferences.panelOrder.removeIf(unavailable);
    }
    // Saved shortcuts win, and the preset's apply only along with its indicators. Otherwise the
    // field stays empty, which tells the save to leave the stored shortcuts alone.
    if (const std::optional<QStringList> shortcuts = store.getStringList(kShortcutsKey + scope))
        preferences.indicatorShortcuts = readShortcutList(*shortcuts);
    else if (preferences.usingDefaultPreset)
        preferences.indicatorShortcuts = readShortcutList(*presetShortcutList(ChartPreset::Simple));
    return preferences;
}

// Returns true only if all attempted writes succeed. As the indicator list is written here, the
// next load no longer falls back to the preset.
bool saveMyChartPreferences(PreferencesStore &store, const QString &scope, const MyChartPreferences &preferences)
{
    bool written = store.setBool(kShowReadoutKey + scope, preferences.showReadout);
    // The store call stands left of &&, here and below, so an earlier failure does not keep the
    // later values from being written. Swapping the operands would skip them.
    written = store.setBool(kTakerDivergencesKey + scope, preferences.takerDivergences) && written;
    written = store.setStringList(kIndicatorsKey + scope, sorted(preferences.enabledIndicators)) && written;
    written = store.setStringList(kPanelOrderKey + scope, orderedSubPanels(preferences.panelOrder,
                                                                            preferences.enabledIndicators)) &&
              written;
    if (preferences.indicatorShortcuts)
        written = saveIndicatorShortcutList(store, scope, *preferences.indicatorShortcuts) && written;
    // An unset symbol or timeframe is not written, so the stored one remains.
    if (preferences.symbol)
        written = store.setString(kSymbolKey + scope, *preferences.symbol) && written;
    if (preferences.timeframe)
        written = store.setString(kTimeframeKey + scope, *preferences.timeframe) && written;
    return written;
}

bool saveIndicatorShortcutList(PreferencesStore &store, const QString &scope, const QSet<QString> &shortcuts)
{
    return store.setStringList(kShortcutsKey + scope, sorted(shortcuts));
}

bool shortcutsUnsynced(PreferencesStore &store, const QString &scope)
{
    return store.getBool(kShortcutsUnsyncedKey + scope).value_or(false);
}

bool markShortcutsUnsynced(PreferencesStore &store, const QString &scope, bool unsynced)
{
    // Clearing the mark removes the key, which shortcutsUnsynced() reads as false. The result
    // tells whether the store call succeeded, not whether the mark is set.
    return unsynced ? store.setBool(kShortcutsUnsyncedKey + scope, true) : store.remove(kShortcutsUnsyncedKey + scope);
}

} // namespace vantorel
