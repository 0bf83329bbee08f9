/*
 * Cuts lines into the separate pieces that make up their dashes. Both appendDashes overloads
 * create a DashWalker and feed it one segment, or a polyline's edges in order; the pieces are
 * added to the caller's list, which is not cleared first. Distance travelled and pattern origin
 * live in the walker, so they carry over corners but not from one call to the next.
 */
#include "chart/base/dash_pattern.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/base/segment_clip.h"

namespace vantorel {

namespace {

// Walks segments at a running distance from the line's start; origin is where the pattern starts.
class DashWalker
{
public:
    DashWalker(QList<QLineF> &out, const DashPattern &pattern, const QRectF *clip) : m_out(out), m_pattern(pattern), m_clip(clip) {}

    void segment(QPointF from, QPointF to)
    {
        const double length = QLineF(from, to).length();
        // Zero length would divide by zero in at(), and a non-finite one would spoil m_travelled
        // for the segments after it.
        if (!(length > 0) || !std::isfinite(length))
            return;
        double t0 = 0.0;
        double t1 = 1.0;
        // A part that only touches the clip shows nothing.
        if (m_clip && (!clipParameters(from, to, *m_clip, t0, t1) || !(t0 < t1))) {
            // A hidden segment still counts as travelled, so LineStart dashes further on fall
            // where they would without a clip.
            m_travelled += length;
            return;
        }
        const double visibleStart = m_travelled + t0 * length;
        const double visibleEnd = m_travelled + t1 * length;
        // Fixed once, at the first segment with a visible part; later segments keep to it even if
        // the line leaves the clip and returns.
        if (!m_origin)
            m_origin = m_pattern.phase == DashPattern::Phase::ClippedStart ? visibleStart : 0.0;
        const double segmentStart = m_travelled;
        const auto at = [&](double distance) { return from + (to - from) * ((distance - segmentStart) / length); };
        m_travelled += length;
        if (m_pattern.isSolid()) {
            m_out.append(QLineF(at(visibleStart), at(visibleEnd)));
            return;
        }
        if (!(m_pattern.on > 0))
            return;
        const double period = m_pattern.on + m_pattern.off;
        // Steps back to the last period start at or before the visible part. With on 4, off 4,
        // origin 0 and a part from 10 to 20, start is 8: the loop gives 10 to 12, then 16 to 20.
        double start = *m_origin + std::floor((visibleStart - *m_origin) / period) * period;
        // Room for every dash at once: grown one at a time, a long line's list is copied over and over.
        if (const double dashes = (visibleEnd - start) / period + 1; dashes > 0 && dashes < 1e6) {
            const qsizetype need = m_out.size() + static_cast<qsizetype>(dashes);
            if (m_out.capacity() < need)
                m_out.reserve(std::max(need, 2 * m_out.capacity()));
        }
        for (; start < visibleEnd; start += period) {
            const double a = std::max(start, visibleStart);
            const double b = std::min(start + m_pattern.on, visibleEnd);
            if (b > a)
                m_out.append(QLineF(at(a), at(b)));
        }
    }

private:
    QList<QLineF> &m_out;
    const DashPattern &m_pattern;
    const QRectF *m_clip;
    double m_travelled = 0.0;
    std::optional<double> m_origin;
};

} // namespace

void appendDashes(QList<QLineF> &out, QPointF from, QPointF to, const DashPattern &pattern, const QRectF *clip)
{
    DashWalker walker(out, pattern, clip);
    walker.segment(from, to);
}

void appendDashes(QList<QLineF> &out, const QPolygonF &polyline, const DashPattern &pattern, const QRectF *clip)
{
    DashWalker walker(out, pattern, clip);
    for (qsizetype i = 1; i < polyline.size(); ++i)
        walker.segment(polyline[i - 1], polyline[i]);
}

} // namespace vantorel
