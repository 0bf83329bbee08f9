#pragma once

#include <optional>

#include <QSet>
#include <QString>
#include <QStringList>

#include "foundation/settings/app_language.h"

namespace vantorel {

// The chart's indicator vocabulary: ids, groups, the special sets and the presets, with the rules
// by which a chart's offer and a preset's sets follow from the sign-in state and the mode.

enum class ChartPreset { Simple, Trader, Pro };

inline constexpr int kMaxIndicatorShortcuts = 20;

// The 12 price-pane overlays in overlay order, the 17 sub-panels in default panel order.
const QStringList &overlayIndicatorIds();
const QStringList &subPanelIndicatorIds();
bool isIndicatorId(const QString &id);
bool isSubPanelIndicator(const QString &id);
// A stored id as the catalogue knows it: "oiDelta" reads as "oi"; none outside the catalogue.
std::optional<QString> catalogueIndicatorId(const QString &stored);

const QSet<QString> &signInLockedIndicators();
const QSet<QString> &exchangeOnlyHiddenIndicators();
const QSet<QString> &exchangeOnlyAdvancedIndicators();

struct IndicatorGroup
{
    QString key;
    QStringList members;
};
// The Indicators sheet's four groups, in order.
const QList<IndicatorGroup> &indicatorGroups();

const QList<ChartPreset> &chartPresets();
const QStringList &presetIndicatorList(ChartPreset preset);
// None: every offered id.
std::optional<QStringList> presetShortcutList(ChartPreset preset);

// What the chart's mode and session allow; the answers below follow it at every call.
struct IndicatorAvailability
{
    bool publicLive = false;
    bool signedIn = false;
    bool smcAvailable = false;
};

bool needsSignInForIndicator(const QString &id, const IndicatorAvailability &availability);
QStringList availableSubPanelIndicators(bool publicLive);
QStringList availableIndicatorIds(const IndicatorAvailability &availability);
// The held shortcuts, or the first 20 offered ids while none are held.
QSet<QString> currentIndicatorShortcuts(const std::optional<QSet<QString>> &held,
                                        const IndicatorAvailability &availability);
QSet<QString> presetIndicators(ChartPreset preset, const IndicatorAvailability &availability);
QSet<QString> presetShortcuts(ChartPreset preset, const IndicatorAvailability &availability);
// The preset whose indicators and shortcuts both match; none is the custom state. Locked ids are
// left out of the enabled set while they cannot be used.
std::optional<ChartPreset> detectChartPreset(const QSet<QString> &active, const std::optional<QSet<QString>> &held,
                                             const IndicatorAvailability &availability);
// The account's form of a shortcut set: overlays in overlay order, then the offered sub-panels in
// panel order, each only when pinned.
QStringList canonicalShortcutList(const QSet<QString> &shortcuts, bool publicLive);
// Catalogue ids of a stored or synced list, at most 20, in list order.
QSet<QString> readShortcutList(const QStringList &ids);

// Texts (indicator_texts.cpp).
QString indicatorShortLabel(const QString &id, AppLanguage language);
std::optional<QString> indicatorDisplayName(const QString &id, AppLanguage language);
std::optional<QString> indicatorHelpText(const QString &id, AppLanguage language);
QString indicatorGroupTitle(const QString &key, AppLanguage language);
QString chartPresetLabel(ChartPreset preset, AppLanguage language);

} // namespace vantorel
