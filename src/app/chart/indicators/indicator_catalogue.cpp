/*
 * Defines the chart's indicator ids, their groups and the presets, and works out which of them a
 * given availability allows. The fixed lists feed availableIndicatorIds, which the preset and
 * shortcut functions use as their filter. detectChartPreset goes the other way, rebuilding each
 * preset under the same availability and comparing it with the current state. List order carries
 * meaning, as it decides which ids survive the shortcut limit, so lists are cut before they become
 * sets.
 */
#include "chart/indicators/indicator_catalogue.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Keeps the order of ids, which later cuts by position rely on.
QStringList withoutMembers(const QStringList &ids, const QSet<QString> &left)
{
    QStringList kept;
    for (const QString &id : ids) {
        if (!left.contains(id))
            kept.append(id);
    }
    return kept;
}

QSet<QString> setOf(const QStringList &ids)
{
    return QSet<QString>(ids.begin(), ids.end());
}
} // namespace

const QStringList &overlayIndicatorIds()
{
    // availableIndicatorIds takes the first nine by position, up to "td". An id inserted before
    // "sr" would push "td" out of that slice.
    static const QStringList ids{u"ma"_s, u"ema"_s,      u"bbi"_s, u"boll"_s, u"sar"_s,   u"dc"_s,
                                 u"kc"_s, u"ichimoku"_s, u"td"_s,  u"sr"_s,   u"swing"_s, u"smc"_s};
    return ids;
}

const QStringList &subPanelIndicatorIds()
{
    static const QStringList ids{u"volume"_s,   u"takerFlow"_s, u"macd"_s,     u"rsi"_s,        u"kdj"_s,
                                 u"fr"_s,       u"lsr"_s,       u"basis"_s,    u"largeTrades"_s, u"oi"_s,
                                 u"obv"_s,      u"dmi"_s,       u"stochrsi"_s, u"ao"_s,         u"brar"_s,
                                 u"tradeCount"_s, u"liquidations"_s};
    return ids;
}

bool isIndicatorId(const QString &id)
{
    return overlayIndicatorIds().contains(id) || subPanelIndicatorIds().contains(id);
}

bool isSubPanelIndicator(const QString &id)
{
    return subPanelIndicatorIds().contains(id);
}

std::optional<QString> catalogueIndicatorId(const QString &stored)
{
    // "oiDelta" is accepted as another stored name for "oi"; an unknown id gives nullopt, so
    // callers can drop it.
    const QString id = stored == u"oiDelta" ? u"oi"_s : stored;
    return isIndicatorId(id) ? std::optional<QString>(id) : std::nullopt;
}

const QSet<QString> &signInLockedIndicators()
{
    static const QSet<QString> ids{u"takerFlow"_s, u"largeTrades"_s, u"tradeCount"_s, u"liquidations"_s};
    return ids;
}

const QSet<QString> &exchangeOnlyHiddenIndicators()
{
    // Removed entirely when publicLive is set, whereas the ids in exchangeOnlyAdvancedIndicators
    // stay on offer and are merely left out of the presets.
    static const QSet<QString> ids{u"takerFlow"_s, u"tradeCount"_s, u"liquidations"_s, u"ao"_s, u"brar"_s};
    return ids;
}

const QSet<QString> &exchangeOnlyAdvancedIndicators()
{
    static const QSet<QString> ids{u"ichimoku"_s, u"oi"_s,  u"bbi"_s,        u"stochrsi"_s,
                                   u"dmi"_s,      u"obv"_s, u"largeTrades"_s};
    return ids;
}

const QList<IndicatorGroup> &indicatorGroups()
{
    // Each overlay and sub-panel id stands in exactly one group, so a new id has to be added here
    // as well as to its list.
    static const QList<IndicatorGroup> groups{
        {u"trend"_s,
         {u"ma"_s, u"ema"_s, u"bbi"_s, u"boll"_s, u"sar"_s, u"dc"_s, u"kc"_s, u"ichimoku"_s, u"td"_s, u"sr"_s,
          u"swing"_s, u"smc"_s}},
        {u"momentum"_s, {u"macd"_s, u"rsi"_s, u"kdj"_s, u"stochrsi"_s, u"dmi"_s, u"ao"_s, u"brar"_s}},
        {u"volume"_s, {u"volume"_s, u"obv"_s, u"takerFlow"_s, u"tradeCount"_s, u"largeTrades"_s, u"liquidations"_s}},
        {u"derivatives"_s, {u"oi"_s, u"fr"_s, u"lsr"_s, u"basis"_s}},
    };
    return groups;
}

const QList<ChartPreset> &chartPresets()
{
    static const QList<ChartPreset> presets{ChartPreset::Simple, ChartPreset::Trader, ChartPreset::Pro};
    return presets;
}

const QStringList &presetIndicatorList(ChartPreset preset)
{
    static const QStringList simple{u"ma"_s, u"volume"_s};
    static const QStringList trader{u"ma"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s};
    static const QStringList pro{u"ma"_s,        u"ema"_s,  u"boll"_s, u"td"_s, u"volume"_s,
                                 u"takerFlow"_s, u"macd"_s, u"rsi"_s,  u"oi"_s, u"fr"_s};
    switch (preset) {
    case ChartPreset::Simple:
        return simple;
    case ChartPreset::Trader:
        return trader;
    case ChartPreset::Pro:
        return pro;
    }
    // Reached only by a value outside the enumeration, which is treated as Simple.
    return simple;
}

std::optional<QStringList> presetShortcutList(ChartPreset preset)
{
    switch (preset) {
    case ChartPreset::Simple:
        return QStringList{u"ma"_s, u"ema"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s};
    case ChartPreset::Trader:
        return QStringList{u"ma"_s,     u"ema"_s,  u"bbi"_s, u"boll"_s, u"td"_s, u"volume"_s,
                           u"macd"_s,   u"rsi"_s,  u"kdj"_s, u"oi"_s,   u"fr"_s};
    case ChartPreset::Pro:
        // No list of its own: presetShortcuts then starts from everything on offer.
        return std::nullopt;
    }
    return std::nullopt;
}

bool needsSignInForIndicator(const QString &id, const IndicatorAvailability &availability)
{
    // With publicLive set nothing asks for a sign-in, whatever signedIn says.
    return !availability.publicLive && !availability.signedIn && signInLockedIndicators().contains(id);
}

QStringList availableSubPanelIndicators(bool publicLive)
{
    return publicLive ? withoutMembers(subPanelIndicatorIds(), exchangeOnlyHiddenIndicators())
                      : subPanelIndicatorIds();
}

QStringList availableIndicatorIds(const IndicatorAvailability &availability)
{
    QStringList ids = overlayIndicatorIds().mid(0, 9);
    ids += availableSubPanelIndicators(availability.publicLive);
    // These come after the panels, so they are among the first to lose their place when the list
    // is cut to the shortcut limit.
    ids << u"sr"_s << u"swing"_s;
    if (availability.smcAvailable && !availability.publicLive)
        ids << u"smc"_s;
    return ids;
}

QSet<QString> currentIndicatorShortcuts(const std::optional<QSet<QString>> &held,
                                        const IndicatorAvailability &availability)
{
    // An empty held set is a choice of no shortcuts and is returned as it is; only a missing one
    // gets the default.
    if (held)
        return *held;
    // Cut while still a list, because a QSet has no order that could tell which ids come first.
    return setOf(availableIndicatorIds(availability).mid(0, kMaxIndicatorShortcuts));
}

QSet<QString> presetIndicators(ChartPreset preset, const IndicatorAvailability &availability)
{
    const QStringList offered = availableIndicatorIds(availability);
    QSet<QString> ids;
    for (const QString &id : presetIndicatorList(preset)) {
        if (!offered.contains(id))
            continue;
        if (!availability.publicLive && !availability.signedIn && signInLockedIndicators().contains(id))
            continue;
        // Pro with publicLive set loses "oi" here and "takerFlow" at the offer check above,
        // leaving eight of its ten. Signed out without publicLive it loses only "takerFlow".
        if (availability.publicLive && exchangeOnlyAdvancedIndicators().contains(id))
            continue;
        ids.insert(id);
    }
    return ids;
}

QSet<QString> presetShortcuts(ChartPreset preset, const IndicatorAvailability &availability)
{
    const QStringList offered = availableIndicatorIds(availability);
    QStringList kept;
    // Locked and advanced ids are not filtered here, so Trader keeps "oi" as a shortcut even where
    // presetIndicators leaves it inactive.
    for (const QString &id : presetShortcutList(preset).value_or(offered)) {
        if (offered.contains(id) && !kept.contains(id))
            kept.append(id);
    }
    return setOf(kept.mid(0, kMaxIndicatorShortcuts));
}

std::optional<ChartPreset> detectChartPreset(const QSet<QString> &active, const std::optional<QSet<QString>> &held,
                                             const IndicatorAvailability &availability)
{
    QSet<QString> effective;
    for (const QString &id : active) {
        // presetIndicators leaves out locked ids too, so without this a signed-out chart with
        // "takerFlow" still active could not match Pro.
        if (!needsSignInForIndicator(id, availability))
            effective.insert(id);
    }
    const QSet<QString> shortcuts = currentIndicatorShortcuts(held, availability);
    for (const ChartPreset preset : chartPresets()) {
        // Indicators and shortcuts must both match exactly; one extra shortcut is enough to give
        // nullopt. If several presets matched, the first in chartPresets order would win.
        if (effective == presetIndicators(preset, availability) && shortcuts == presetShortcuts(preset, availability))
            return preset;
    }
    return std::nullopt;
}

QStringList canonicalShortcutList(const QSet<QString> &shortcuts, bool publicLive)
{
    QStringList list;
    // Walking the catalogue instead of the set gives the same order each time. Ids hidden by
    // publicLive or unknown to the catalogue fall out.
    for (const QString &id : overlayIndicatorIds() + availableSubPanelIndicators(publicLive)) {
        if (shortcuts.contains(id))
            list.append(id);
    }
    return list;
}

QSet<QString> readShortcutList(const QStringList &ids)
{
    QStringList kept;
    for (const QString &id : ids) {
        // Unknown and repeated ids are dropped before the cut, so they take up no places; beyond
        // the limit the earlier entries win.
        if (isIndicatorId(id) && !kept.contains(id))
            kept.append(id);
    }
    return setOf(kept.mid(0, kMaxIndicatorShortcuts));
}

} // namespace vantorel
