#pragma once

#include <QColor>
#include <QIcon>

#include "foundation/widgets/glyph.h"

namespace vantorel {

// The glyph drawn in the given colour, sharp at any size and pixel ratio.
QIcon glyphIcon(Glyph glyph, const QColor &color);

} // namespace vantorel
