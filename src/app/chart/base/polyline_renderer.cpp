#include "chart/base/polyline_renderer.h"

#include <algorithm>

#include <QPainter>

#include "chart/base/coverage_raster.h"
#include "chart/base/render_data.h"

namespace vantorel {

namespace {

// The raster's cost grows with the pixels a line covers, the raster engine's with its segments
// (about 1.5 us each when they slant, short or long): the raster pays for segments up to about
// 40 device pixels long, as a price line over a few hundred candles has, and loses on a few long
// flat ones.
bool rasterPays(const std::vector<QPolygonF> &runs, double dpr)
{
    constexpr double kLongestPaying = 40.0;
    double length = 0.0;
    qsizetype segments = 0;
    for (const auto &run : runs) {
        for (qsizetype at = 0; at + 1 < run.size(); ++at)
            length += QLineF(run[at], run[at + 1]).length();
        segments += std::max<qsizetype>(0, run.size() - 1);
    }
    return segments == 0 || length * dpr <= kLongestPaying * double(segments);
}

} // namespace

void PolylineRenderer::draw(QPainter &painter, const PolylineRenderData &data, double dpr) const
{
    painter.setClipRect(data.clip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Solid round-ended lines and dashes wider than a device pixel, into an image, are written
    // straight into its pixels: the raster engine takes several times as long for them (thinner
    // ones take its quick path of their own).
    const bool plain = data.brush.style() == Qt::NoBrush && data.width * dpr > 1.0
                       && (data.dashed || data.cap == Qt::RoundCap);
    if (plain && (data.dashed || rasterPays(data.runs, dpr))) {
        if (auto raster = CoverageRaster::on(painter, data.clip)) {
            if (data.dashed) {
                raster->strokePieces(data.dashes, data.width, data.colour);
            } else {
                for (const auto &run : data.runs)
                    raster->strokeRun(run, data.width, data.colour);
            }
            return;
        }
    }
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
    // The raster engine strokes a polyline wider than a device pixel as one outline over the
    // bounding box of the call, which costs many times what separate segments with square ends
    // cost (those take a fast path of their own, as do thinner lines). For opaque lines with round
    // ends the segments are drawn that way: square ends overlap at every join, which at these
    // widths looks as the round join (and the square end of a run as its round cap).
    const bool asSegments = data.width * dpr > 1.0 && data.cap == Qt::RoundCap && pen.brush().isOpaque();
    QPen segmentPen = pen;
    segmentPen.setCapStyle(Qt::SquareCap);
    segmentPen.setJoinStyle(Qt::BevelJoin);
    QList<QLineF> segments;
    for (const auto &run : data.runs) {
        if (run.size() == 1) {
            painter.drawPoint(run.front());
        } else if (!asSegments) {
            painter.drawPolyline(run);
        } else {
            for (qsizetype at = 0; at + 1 < run.size(); ++at)
                segments.append(QLineF(run[at], run[at + 1]));
        }
    }
    if (!segments.isEmpty()) {
        painter.setPen(segmentPen);
        painter.drawLines(segments);
    }
}

} // namespace vantorel
