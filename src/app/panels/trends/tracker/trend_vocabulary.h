#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include "foundation/settings/market_colors.h"

namespace vantorel {

class AppLocalizations;

// The pictures of the status and lifecycle codes; trend_code_icons draws them.
enum class TrendIcon {
    SwapVert, Hourglass, CallSplit, Bolt, Waves, Verified, Rule, Pause,
    Rocket, Sensors, SyncAlt, TrendingDown, Cross,
};

// The colours a code's tone is drawn from: the theme's muted foreground and the rising setting.
struct TrendTone
{
    QColor muted = QColor(0x94, 0xA3, 0xB8);
    MarketColors market;
};

// Canonical orders of the guide and of the default chips.
const QStringList &trendStatusCodes();
const QStringList &trendLifecycleCodes();

// A code outside its list is shown as "quiet" (statuses) or "dormant" (lifecycles).
QString trendStatusLabel(const QString &code, const AppLocalizations &language);
QString trendStatusHelp(const QString &code, const AppLocalizations &language);
QColor trendStatusColor(const QString &code, const TrendTone &tone = {});
TrendIcon trendStatusIcon(const QString &code);

QString trendLifecycleLabel(const QString &code, const AppLocalizations &language);
QString trendLifecycleHelp(const QString &code, const AppLocalizations &language);
QColor trendLifecycleColor(const QString &code, const TrendTone &tone = {});
TrendIcon trendLifecycleIcon(const QString &code);

// "LONG" and "SHORT" exactly; anything else reads Neutral.
QString trendDirectionLabel(const QString &side, const AppLocalizations &language);

// The built-in sort codes in the order of the sort selector.
const QStringList &trendSortCodes();
// An unknown code reads as "Needs attention first".
QString trendSortLabel(const QString &code, const AppLocalizations &language);

} // namespace vantorel
