#pragma once

#include <QSizeF>

#include "foundation/widgets/compact_panel_theme.h"

namespace vantorel {

// The box a compact selector may take, in logical pixels; wide layouts grow it by 1.3.
struct CompactSelectorWidths
{
    double minimum = 0;    // of a boxed child, padding included
    double maximum = 0;    // of a boxed child, padding included
    double labelWidth = 0; // the longest label a dropdown child shows
};

CompactSelectorWidths compactSelectorWidths(double minimumWidth, double maximumWidth, bool compact);

// The label text of every selector: the small body text at 10 on compact layouts, else 14.
PanelTextStyle compactLabelStyle(QSizeF screen);

} // namespace vantorel
