#pragma once

#include <QString>

#include "foundation/widgets/glyph.h"

namespace vantorel {

// The glyph's shapes as SVG elements on a 24-unit grid, meant to sit inside a group that
// strokes in "C" with width 2, round caps and joins and no fill; filled shapes set fill="C"
// themselves. Empty for a value outside the enum.
QString glyphSvgBody(Glyph glyph);

} // namespace vantorel
