#pragma once

#include <QColor>
#include <QString>

#include "foundation/settings/rising_color_settings.h"

namespace vantorel {

enum class ThemeMode { Dark, Light };

// The tones of one hue and chroma, from 0 (black) to 100 (white). A tone is the CIE L*
// lightness, so equal tones read equally light whatever the hue; the chroma is cut to what sRGB
// can show at that tone.
class TonalPalette final
{
public:
    TonalPalette(double hue, double chroma);
    // The colour's own hue and chroma (CIE LCh).
    static TonalPalette of(const QColor &color);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    QColor tone(double tone) const;

private:
    double m_hue;
    double m_chroma;
};

// The colour roles every screen paints with; one set per theme. Containers and "on" colours
// pair up: text in an "on" colour reads over its role.
struct ThemeTokens
{
    ThemeMode mode = ThemeMode::Dark;

    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor inversePrimary;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;

    // The window and screens.
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor surfaceDim;
    QColor surfaceBright;
    // Cards, fields, dialogs and menus, from the lowest emphasis to the highest.
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    // Field borders; the soft variant draws dividers and card edges.
    QColor outline;
    QColor outlineVariant;
    // Message bars and tooltips.
    QColor inverseSurface;
    QColor inverseOnSurface;
    QColor scrim;

    // Market and status colours, outside the seed's hues.
    QColor success;
    QColor warning;
};

// The app's brand colour, which every theme is generated from.
QColor themeSeed();

// Every role at its tone for the brightness, from the seed's palettes.
ThemeTokens generatedTheme(const QColor &seed, ThemeMode mode);

// The dark theme is the generated one; the light one pins some roles to the brand's greys.
const ThemeTokens &darkTheme();
const ThemeTokens &lightTheme();
const ThemeTokens &themeTokens(ThemeMode mode);

// The application style sheet made from the tokens; labels marked trend="rising" or "falling"
// take the market colours of the rising-colour choice.
QString styleSheetFor(const ThemeTokens &tokens, RisingColor rising = RisingColor::Green);

} // namespace vantorel
