#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "chart/drawings/chart_drawing.h"

namespace vantorel {

class ChartCoordinateMapper;

// The figures between two points: change, percent, candles, elapsed time and, with volumes, the
// summed volume of the candles covered (none when the span leaves the loaded candles or one of
// them has no usable volume).
RangeStats computeRangeStats(const DrawingPoint &p0, const DrawingPoint &p1, const ChartCoordinateMapper &mapper,
                             const QList<std::optional<double>> &volumes = {});

// Pieces of the label texts.
QString rangeChangeText(double change);
QString rangePercentText(const std::optional<double> &percent);
QString rangeElapsedText(qint64 elapsedMs);
QString rangeBarsText(int bars);
// The ratio in the shortest form that reads back, always with a decimal ("1.0", "0.236").
QString fibRatioDecimalText(double ratio);

// The label of each tool, from its stats or prices.
QString datePriceRangeLabel(const RangeStats &stats);
QString priceRangeLabel(const RangeStats &stats);
QString dateRangeLabel(const RangeStats &stats);
QString angleRulerLabel(double angleDegrees, const RangeStats &stats);
QStringList measureLabelLines(const RangeStats &stats);
QString positionTargetLabel(double entry, double target);
QString positionEntryLabel(bool isShort, double entry, double target, double stop);
QString positionStopLabel(double entry, double stop);
// Percent, decimal ratio and price, each when its setting is on; empty with none on.
QString fibLevelLabel(double ratio, double price, bool percent, bool decimal, bool showPrice);

// Where each kind of label box goes on a pane of the given size; every box stays inside it.
// pushedSideways, when given, says whether the box was moved across to stay inside: then it no
// longer follows its anchor sideways.
QPointF pillTopLeft(QSizeF box, QPointF anchor, bool above, QSizeF pane, bool *pushedSideways = nullptr);
QPointF textBoxTopLeft(QSizeF text, QPointF anchor, QSizeF pane, bool *pushedSideways = nullptr);
QPointF fibLabelTopLeft(QSizeF box, QPointF anchor, bool atRight, QSizeF pane, bool *pushedSideways = nullptr);
QPointF measureBoxTopLeft(QSizeF box, double secondPointX, const QRectF &measured, QSizeF pane,
                          bool *pushedSideways = nullptr);

} // namespace vantorel
