#include "chart/base/polyline_renderer.h"

#include <algorithm>

#include <QPainter>

#include "chart/base/render_data.h"

namespace vantorel {
namespace {
constexpr qsizetype kPieceSegments = 3;
} // namespace

void PolylineRenderer::draw(QPainter &painter, const PolylineRenderData &data, double dpr) const
{
    painter.setClipRect(data.clip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(data.brush.style() != Qt::NoBrush ? data.brush : QBrush(data.colour), data.width, Qt::SolidLine, data.cap,
             Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (data.dashed) {
        // The dashes are cut to exact pixel lengths: caps would lengthen every one of them.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        if (!data.dashes.isEmpty())
            painter.drawLines(data.dashes);
        return;
    }
    // The raster engine strokes a line wider than a device pixel over the bounding box of each
    // call, so one long polyline costs far more than short pieces of it (thinner lines take a fast
    // path of their own). Opaque lines with round ends are drawn as pieces of three segments: a
    // round cap where two pieces meet looks as a round join.
    const bool inPieces = data.width * dpr > 1.0 && data.cap == Qt::RoundCap && pen.brush().isOpaque();
    for (const auto &run : data.runs) {
        if (run.size() == 1) {
            painter.drawPoint(run.front());
        } else if (!inPieces) {
            painter.drawPolyline(run);
        } else {
            for (qsizetype at = 0; at + 1 < run.size(); at += kPieceSegments)
                painter.drawPolyline(run.constData() + at,
                                     static_cast<int>(std::min<qsizetype>(kPieceSegments + 1, run.size() - at)));
        }
    }
}

} // namespace vantorel
