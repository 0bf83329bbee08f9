#pragma once

#include <QPalette>

#include "foundation/settings/theme_tokens.h"

namespace vantorel {

// Applies a palette, its style sheet and the text scale to the whole application. The style
// sheet takes the current rising-colour choice (MarketColors), so applying again after a change
// of that choice restyles every screen.
void applyTheme(ThemeMode mode, double textScale = 1.0);

// The tokens of the theme applied last (dark before any), for code that paints a colour itself.
const ThemeTokens &appliedTheme();

// The palette that the style sheet leaves to the widgets: the window, text, fields and accents.
QPalette paletteFor(const ThemeTokens &tokens);

} // namespace vantorel
