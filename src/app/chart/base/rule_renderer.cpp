/*
 * Paints ready-made pixel lines in their stored order with flat-capped pens, under the clip and
 * antialiasing setting that come with the data. Neighbours of equal colour and width share one
 * drawLines call.
 */
#include "chart/base/rule_renderer.h"

#include <QPainter>

#include "chart/base/render_data.h"

namespace vantorel {

void RuleRenderer::draw(QPainter &painter, const RuleRenderData &data, double) const
{
    painter.setClipRect(data.clip);
    painter.setRenderHint(QPainter::Antialiasing, data.antialias);
    // Consecutive lines of one look go out in one call.
    QList<QLineF> batch;
    const auto flush = [&](const RuleLine &look) {
        if (batch.isEmpty())
            return;
        painter.setPen(QPen(look.colour, look.width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLines(batch);
        batch.clear();
    };
    for (std::size_t i = 0; i < data.lines.size(); ++i) {
        const auto &line = data.lines[i];
        if (i > 0) {
            // flush empties the batch under the previous line's look before this line joins it;
            // looks A, A, B give two calls.
            const auto &previous = data.lines[i - 1];
            if (previous.colour != line.colour || previous.width != line.width)
                flush(previous);
        }
        batch.append(line.line);
    }
    if (!data.lines.empty())
        flush(data.lines.back());
}

} // namespace vantorel
