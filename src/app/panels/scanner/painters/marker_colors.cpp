/*
 * Chooses marker colours from a fixed green and red, asking MarketColors on every call, so a
 * colour fetched earlier does not follow a later change of the setting.
 */
#include "panels/scanner/painters/marker_colors.h"

#include "foundation/settings/market_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kGreen = QColor::fromRgba(0xFF22C55E);
const QColor kRed = QColor::fromRgba(0xFFEF4444);
const QColor kSlate = QColor::fromRgba(0xFF94A3B8);
} // namespace

QColor markerRisingColor()
{
    return MarketColors().risingColor(kGreen, kRed);
}

QColor markerFallingColor()
{
    return MarketColors().fallingColor(kGreen, kRed);
}

QColor scannerDirectionColor(const QString &direction)
{
    const QString upper = direction.toUpper();
    if (upper == u"BULLISH"_s)
        return markerRisingColor();
    if (upper == u"BEARISH"_s)
        return markerFallingColor();
    // Any other direction, including an empty text, gets the neutral colour.
    return kSlate;
}

} // namespace vantorel
