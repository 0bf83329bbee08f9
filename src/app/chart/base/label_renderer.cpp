/*
 * Paints label boxes that were measured beforehand: the fill first, then the text on top. draw
 * sets the clip and antialiasing once for the whole list, while textOrigin works out where the
 * text starts within its box, for upright and turned labels alike.
 */
#include "chart/base/label_renderer.h"

#include <QPainter>

#include "chart/base/render_data.h"

namespace vantorel {

namespace {

QPointF textOrigin(const LabelBox &label, QSizeF box)
{
    // The inset narrows the room for aligning: in a box 60 wide with inset 10, centred text 30
    // wide starts at 10 + (50 - 30) / 2 = 20.
    const double room = box.width() - label.insetLeft;
    double x = label.insetLeft;
    if (label.alignment & Qt::AlignHCenter)
        x += (room - label.textSize.width()) / 2;
    else if (label.alignment & Qt::AlignRight)
        x += room - label.textSize.width();
    double y = 0;
    if (label.alignment & Qt::AlignVCenter)
        y = (box.height() - label.textSize.height()) / 2;
    else if (label.alignment & Qt::AlignBottom)
        y = box.height() - label.textSize.height();
    return {x, y};
}

} // namespace

void LabelRenderer::draw(QPainter &painter, const LabelRenderData &data, double) const
{
    // Without a valid clip, one left on the painter by earlier drawing must not cut the labels.
    if (data.clip.isValid())
        painter.setClipRect(data.clip);
    else
        painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto &label : data.labels) {
        if (label.fill.isValid() && label.fill.alpha() > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(label.fill);
            if (label.radius > 0)
                painter.drawRoundedRect(label.box, label.radius, label.radius);
            else
                painter.drawRect(label.box);
        }
        if (label.text.text().isEmpty())
            continue;
        painter.setPen(label.textColour);
        painter.setFont(label.font);
        if (!label.rotated) {
            painter.drawStaticText(label.box.topLeft() + textOrigin(label, label.box.size()), label.text);
            continue;
        }
        // Turned a quarter clockwise: the text's own top left sits at the footprint's top right.
        painter.save();
        painter.translate(label.box.topRight());
        painter.rotate(90);
        // Along the turned text, width and height trade places: a footprint of 20 by 80 is laid
        // out as 80 by 20.
        painter.drawStaticText(textOrigin(label, label.box.size().transposed()), label.text);
        painter.restore();
    }
}

} // namespace vantorel
