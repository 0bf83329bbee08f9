/*
 * Converts drawing tools to stored names and back, and gives the number of points each needs. Both
 * directions use the enum value as an index into one table.
 */
#include "chart/drawings/drawing_tool.h"

#include <array>

namespace vantorel {
namespace {

// Must keep the enum's order and length: Fibonacci has value 7, so entry 7 is "fibonacci". A
// swapped entry would make names already stored load as another tool.
constexpr std::array<std::u16string_view, 15> kNames = {
    u"cursor", u"cross", u"text", u"pen", u"horizontal", u"channel", u"triangle", u"fibonacci",
    u"longPosition", u"shortPosition", u"datePriceRange", u"priceRange", u"dateRange", u"angleRuler", u"measure",
};

} // namespace

QString drawingToolName(DrawingTool tool)
{
    const std::u16string_view name = kNames[static_cast<std::size_t>(tool)];
    return QString(reinterpret_cast<const QChar *>(name.data()), static_cast<qsizetype>(name.size()));
}

std::optional<DrawingTool> drawingToolFromName(QStringView name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == QStringView(kNames[i].data(), static_cast<qsizetype>(kNames[i].size())))
            return static_cast<DrawingTool>(i);
    }
    // Reached for unknown names and for a different letter case.
    return std::nullopt;
}

int pointsNeeded(DrawingTool tool)
{
    switch (tool) {
    case DrawingTool::Text:
    case DrawingTool::Horizontal:
        return 1;
    case DrawingTool::Channel:
    case DrawingTool::Triangle:
    case DrawingTool::LongPosition:
    case DrawingTool::ShortPosition:
        return 3;
    default:
        return 2;
    }
}

} // namespace vantorel
