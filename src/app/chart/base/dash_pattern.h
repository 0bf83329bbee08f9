#pragma once

#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>

namespace vantorel {

// Dashes in exact pixels, painted as line pieces: QPen's own patterns scale with the pen width.
// The pattern starts at the line's start, or at the start of its visible part when clipped.
struct DashPattern
{
    enum class Phase { LineStart, ClippedStart };

    double on = 4.0;
    double off = 4.0;
    Phase phase = Phase::LineStart;

    bool isSolid() const { return !(off > 0); }
    bool operator==(const DashPattern &) const = default;
};

// Appends the dashes of from -> to that lie inside clip (the whole line without a clip); the last
// dash is cut where the line or the clip ends. A solid pattern appends the visible part whole.
void appendDashes(QList<QLineF> &out, QPointF from, QPointF to, const DashPattern &pattern, const QRectF *clip = nullptr);

// The same along a polyline: the pattern runs on across its corners.
void appendDashes(QList<QLineF> &out, const QPolygonF &polyline, const DashPattern &pattern, const QRectF *clip = nullptr);

} // namespace vantorel
