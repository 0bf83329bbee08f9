#pragma once

#include "foundation/settings/theme_tokens.h"

namespace vantorel {

// Applies a palette, its style sheet and the text scale to the whole application.
void applyTheme(ThemeMode mode, double textScale = 1.0);

} // namespace vantorel
