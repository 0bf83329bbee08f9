#pragma once

#include <QFont>

namespace vantorel {

// The font of chart texts: sizes are logical pixels, as every chart size is.
QFont chartFont(double pixelSize, int weight = 400);

} // namespace vantorel
