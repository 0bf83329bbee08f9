/*
 * Derives the tracker's colours on each call from the applied theme and a fresh MarketColors, and
 * caches nothing, so a colour kept by a caller has to be fetched again after a theme or setting
 * change.
 */
#include "panels/trends/tracker/trend_tracker_tones.h"

#include <cmath>

#include "foundation/settings/theme_apply.h"

namespace vantorel {

QColor trendMutedColor()
{
    const ThemeTokens &theme = appliedTheme();
    // A theme may leave onSurfaceVariant unset, which makes the QColor invalid; plain onSurface
    // then stands in.
    return theme.onSurfaceVariant.isValid() ? theme.onSurfaceVariant : theme.onSurface;
}

TrendTone trendTone()
{
    return TrendTone{.muted = trendMutedColor(), .market = MarketColors()};
}

QColor trendRisingColor()
{
    return MarketColors().risingColor(QColor(0x22, 0xC5, 0x5E), QColor(0xEF, 0x44, 0x44));
}

QColor trendFallingColor()
{
    return MarketColors().fallingColor(QColor(0x22, 0xC5, 0x5E), QColor(0xEF, 0x44, 0x44));
}

QColor trendNeutralColor()
{
    return appliedTheme().outline;
}

QColor scoreToneColor(double value)
{
    // NaN has to be caught first: NaN > 0 is false, so it would otherwise be coloured as falling.
    // Infinities and -0.0 are neutral too.
    if (!std::isfinite(value) || value == 0)
        return trendNeutralColor();
    return value > 0 ? trendRisingColor() : trendFallingColor();
}

} // namespace vantorel
