/*
 * Holds the chart rules that need no widget: cutting readouts, choosing time labels, converting
 * values to prices and tracking the paging drag. Drag state lives in the caller's fields, reached
 * through pointers that must not be null. A drag runs through begin, move and end, and events from
 * a pointer other than the tracked one change nothing in move and end.
 */
#include "panels/macd/insights/charts/insight_chart_rules.h"

#include <algorithm>
#include <cmath>

#include "chart/base/pointer_tests.h"

namespace vantorel {

QList<ReadoutLine> shownReadoutLines(const QList<ReadoutLine> &lines)
{
    return lines.mid(0, kReadoutMaxLines);
}

QString readoutLineText(const ReadoutLine &line)
{
    QString text;
    for (const ReadoutRun &run : line)
        text += run.text;
    return text;
}

int timeLabelStep(int count)
{
    return std::max(1, (count + 3) / 4);
}

std::optional<int> timeLabelIndex(double position, int count, int step)
{
    // A step below 1 must be turned away before the remainder below, which would divide by zero.
    if (!std::isfinite(position) || step < 1)
        return std::nullopt;
    const long i = std::lround(position);
    if (i < 0 || i >= count || i % step != 0)
        return std::nullopt;
    return int(i);
}

bool showsPriceAxis(const std::optional<InsightPriceScale> &scale)
{
    // Check this before priceAtValue, which divides by 2q.
    return scale && scale->q > 0 && scale->highest > scale->lowest;
}

double priceAtValue(double value, const InsightPriceScale &scale)
{
    const double t = std::clamp((value + scale.q) / (2 * scale.q), 0.0, 1.0);
    return scale.lowest + (scale.highest - scale.lowest) * t;
}

// A new primary pointer takes over even if another drag is still being tracked.
void beginInsightDrag(InsightDragFields fields, int pointerId, PointerKind kind, int buttons)
{
    if (!isPrimaryPointer(kind, buttons))
        return;
    *fields.pointer = pointerId;
    *fields.distance = 0;
    *fields.triggered = false;
}

bool moveInsightDrag(InsightDragFields fields, int pointerId, PointerKind kind, int buttons, double dx,
                     double translateX)
{
    if (*fields.pointer != pointerId)
        return false;
    // The tracked pointer is no longer primary, so the drag is dropped without waiting for its
    // end.
    if (!isPrimaryPointer(kind, buttons)) {
        *fields.pointer = std::nullopt;
        *fields.distance = 0;
        *fields.triggered = false;
        return false;
    }
    *fields.distance += dx;
    // The distance is a signed sum, so moves of 5 and -5 cancel out. Once triggered, the drag
    // cannot fire again until a new one begins.
    if (*fields.triggered || !isHorizontalPanStart(*fields.distance, translateX))
        return false;
    *fields.triggered = true;
    return true;
}

void endInsightDrag(InsightDragFields fields, int pointerId)
{
    if (*fields.pointer != pointerId)
        return;
    *fields.pointer = std::nullopt;
    *fields.distance = 0;
    *fields.triggered = false;
}

} // namespace vantorel
