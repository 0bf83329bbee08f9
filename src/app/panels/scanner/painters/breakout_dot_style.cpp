/*
 * Turns a breakout status into a marker's shape, colours and sizes, and that style into the mark
 * the chart base paints. Direction shows only in the two square markers, through the fill passed
 * in by the caller. A status without a style gives an empty result, and the caller chooses what to
 * draw instead.
 */
#include "panels/scanner/painters/breakout_dot_style.h"

#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kAmber = QColor::fromRgba(0xFFFFC107);
const QColor kCyan = QColor::fromRgba(0xFF18FFFF);
const QColor kOrange = QColor::fromRgba(0xFFFF9800);
const QColor kFailedGreen = QColor::fromRgba(0xFF4CAF50);
} // namespace

std::optional<BreakoutDotStyle> breakoutDotStyle(const QString &status, const QColor &directionColor,
                                                 const ThemeTokens &colorScheme)
{
    const QString upper = status.toUpper();
    if (upper == u"WATCH"_s)
        return BreakoutDotStyle{DotShape::Circle, colorScheme.surface, 4.0, kAmber, 2.0};
    if (upper == u"BREAKOUT"_s)
        return BreakoutDotStyle{DotShape::Square, directionColor, 7.0, colorScheme.surface, 1.5};
    if (upper == u"CONFIRMED"_s)
        return BreakoutDotStyle{DotShape::Square, directionColor, 9.0, kCyan, 2.0};
    if (upper == u"FAILED"_s) {
        // Where rises are green the ring takes the theme's error colour; otherwise falls are
        // green, and so is the ring.
        const QColor ring = MarketColors().choice() == RisingColor::Green ? colorScheme.error : kFailedGreen;
        return BreakoutDotStyle{DotShape::Circle, kOrange, 4.5, ring, 2.0};
    }
    return std::nullopt;
}

PointMark pointMarkOf(const BreakoutDotStyle &style)
{
    PointMark mark;
    const bool circle = style.shape == DotShape::Circle;
    mark.shape = circle ? MarkShape::Circle : MarkShape::Square;
    mark.colour = style.fill;
    // A circle's size is a radius, but the mark wants the full width: 4.5 becomes 9, while a
    // square's 7 stays 7.
    mark.size = circle ? 2.0 * style.size : style.size;
    mark.ringColour = style.strokeColor;
    mark.ringWidth = style.strokeWidth;
    return mark;
}

} // namespace vantorel
