/*
 * Turns text and a style into a measured label, and sizes value tags around such labels. Text
 * layout and size come from the caller's TextMetricsCache.
 */
#include "chart/base/label_style.h"

#include <algorithm>

#include "chart/base/chart_font.h"
#include "chart/base/text_metrics_cache.h"

namespace vantorel {

LabelBox makeLabel(TextMetricsCache &texts, const QString &text, const LabelStyle &style, const QString &key)
{
    LabelBox label;
    label.font = chartFont(style.fontSize, style.weight);
    const auto &laidOut = texts.get(label.font, text);
    label.text = laidOut.text;
    label.textSize = laidOut.size;
    label.textColour = style.colour;
    label.fill = style.fill;
    label.radius = style.radius;
    // Text of 30 by 12 with padding 6 and 3 gives a box of 42 by 18.
    label.box = QRectF(0, 0, laidOut.size.width() + 2 * style.padX, laidOut.size.height() + 2 * style.padY);
    label.alignment = Qt::AlignCenter;
    label.key = key;
    return label;
}

QSizeF tagBoxSize(const QSizeF &asked, const LabelBox &label)
{
    // Empty means either side is zero or less, so a width alone is ignored.
    if (asked.isEmpty())
        return label.box.size();
    // Two pixels either side of the text, as the tag's own rounding leaves.
    return {std::max(asked.width(), label.textSize.width() + 4.0), asked.height()};
}

} // namespace vantorel
