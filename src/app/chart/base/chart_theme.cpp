/*
 * Gathers the chart's colours from the theme tokens and sets the alpha of single colours.
 */
#include "chart/base/chart_theme.h"

#include <algorithm>

#include "foundation/settings/theme_tokens.h"

namespace vantorel {

ChartTheme ChartTheme::from(const ThemeTokens &tokens, const QColor &rising, const QColor &falling, quint64 generation)
{
    // Filled by position, so the order must match the struct's members; two swapped colours would
    // still compile.
    return ChartTheme{tokens.outlineVariant,
                      tokens.onSurface,
                      tokens.onSurfaceVariant,
                      tokens.primary,
                      tokens.onPrimary,
                      tokens.surface,
                      tokens.surfaceContainerHighest,
                      rising,
                      falling,
                      generation};
}

QColor withOpacity(QColor colour, double opacity)
{
    // Replaces the colour's own alpha rather than multiplying it.
    colour.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

} // namespace vantorel
