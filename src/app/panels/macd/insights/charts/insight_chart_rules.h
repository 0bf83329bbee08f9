#pragma once

#include <optional>

#include <QColor>
#include <QList>
#include <QString>

#include "chart/base/chart_pointer_event.h"

namespace vantorel {

// One piece of a readout line: text, an optional colour and bold (weight 600).
struct ReadoutRun
{
    QString text;
    std::optional<QColor> colour;
    bool bold = false;
    friend bool operator==(const ReadoutRun &, const ReadoutRun &) = default;
};
using ReadoutLine = QList<ReadoutRun>;

// A readout shows at most this many lines.
inline constexpr int kReadoutMaxLines = 8;
QList<ReadoutLine> shownReadoutLines(const QList<ReadoutLine> &lines);
QString readoutLineText(const ReadoutLine &line);

// The ceiling of count / 4, at least 1.
int timeLabelStep(int count);
// The sample a bottom-axis position labels: none outside the samples or off the step.
std::optional<int> timeLabelIndex(double position, int count, int step);

// The right axis of a chart with a price overlay: histogram scale Q over the closes' range.
struct InsightPriceScale
{
    double q = 1.0;
    double lowest = 0.0;
    double highest = 0.0;
};
bool showsPriceAxis(const std::optional<InsightPriceScale> &scale);
// The close at value v: lowest + (highest - lowest) * t with t = (v + Q) / 2Q clamped to 0..1.
double priceAtValue(double value, const InsightPriceScale &scale);

// The drag that pages older history, over one chart's tracking fields.
struct InsightDragFields
{
    std::optional<int> *pointer;
    double *distance;
    bool *triggered;
};
void beginInsightDrag(InsightDragFields fields, int pointerId, PointerKind kind, int buttons);
// True at the one move of a drag that should start the older-history loader.
bool moveInsightDrag(InsightDragFields fields, int pointerId, PointerKind kind, int buttons, double dx,
                     double translateX);
void endInsightDrag(InsightDragFields fields, int pointerId);

} // namespace vantorel
