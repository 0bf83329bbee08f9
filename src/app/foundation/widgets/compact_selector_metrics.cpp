/*
 * Computes selector widths and label size for compact and wide layouts.
 */
#include "foundation/widgets/compact_selector_metrics.h"

#include "foundation/values/layout_scale.h"

namespace vantorel {
namespace {
constexpr double kWideFactor = 1.3;
// Room for the box's own padding around the child.
constexpr double kBoxPadding = 18;
} // namespace

// Padding is added after the factor and does not grow with it: limits of 100 and 200 give 118 and
// 218 when compact, 148 and 278 when wide, with labels of 200 and 260.
CompactSelectorWidths compactSelectorWidths(double minimumWidth, double maximumWidth, bool compact)
{
    const double factor = compact ? 1.0 : kWideFactor;
    return {
        .minimum = minimumWidth * factor + kBoxPadding,
        .maximum = maximumWidth * factor + kBoxPadding,
        .labelWidth = maximumWidth * factor,
    };
}

PanelTextStyle compactLabelStyle(QSizeF screen)
{
    return {isCompactLayout(screen) ? 10.0 : 14.0, 400};
}

} // namespace vantorel
