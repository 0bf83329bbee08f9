#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include "chart/base/render_data.h"

namespace vantorel {

class TextMetricsCache;

// How a chart label looks: text, optional filled box with rounded corners, padding around the text.
struct LabelStyle
{
    double fontSize = 10.0;
    int weight = 400;
    QColor colour;
    QColor fill = Qt::transparent;
    double radius = 0.0;
    double padX = 0.0;
    double padY = 0.0;

    bool operator==(const LabelStyle &) const = default;
};

// A label of that text and style with its box at the origin, sized to the text plus padding.
LabelBox makeLabel(TextMetricsCache &texts, const QString &text, const LabelStyle &style, const QString &key = {});

// A value tag's box on the axis: the size asked for, grown towards the plot when its text needs
// more room, so a long price is never cut by the pane's edge.
QSizeF tagBoxSize(const QSizeF &asked, const LabelBox &label);

} // namespace vantorel
