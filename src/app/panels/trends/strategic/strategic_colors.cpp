/*
 * Supplies the panel's colours; the Super and confirmed-setup ones pass a teal and red pair
 * through MarketColors at each call, so no result is kept here.
 */
#include "panels/trends/strategic/strategic_colors.h"

#include "foundation/settings/market_colors.h"

namespace vantorel {
namespace {
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kRed(0xF4, 0x43, 0x36);
} // namespace

QColor deepPurpleAccent()
{
    return QColor(0x7C, 0x4D, 0xFF);
}

QColor strategicCategoryColor(StrategySignalCategory category)
{
    switch (category) {
    case StrategySignalCategory::mega:
        return deepPurpleAccent();
    case StrategySignalCategory::superSignal:
        return MarketColors().risingColor(kTeal, kRed);
    case StrategySignalCategory::upcoming:
        break;
    }
    return QColor(0x44, 0x8A, 0xFF);
}

QColor confirmedSetupColor()
{
    return MarketColors().risingColor(kTeal, kRed);
}

QColor withAlpha(QColor color, double alpha)
{
    // The alpha runs from 0 to 1; color is a copy, so the caller's own stays unchanged.
    color.setAlphaF(float(alpha));
    return color;
}

QColor stretchedColor()
{
    return QColor(0xFF, 0x98, 0x00);
}

} // namespace vantorel
