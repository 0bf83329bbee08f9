#pragma once

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include "chart/drawings/chart_drawing.h"

class QPainter;

namespace vantorel {
class TextMetricsCache;
}

namespace vantorel {

class ChartCoordinateMapper;

// What one paint of the drawings is given: the drawings in paint order (previews and drag copies
// already in place), the placement in progress and the selection.
struct DrawingsPainterInput
{
    QList<ChartDrawing> drawings;
    QList<DrawingPoint> placementPoints;
    std::optional<DrawingPoint> hoverPoint;
    DrawingTool activeTool = DrawingTool::Cross;
    qint64 newDrawingColor = kDefaultDrawingColor;
    std::optional<QString> selectedDrawingId;
    QList<std::optional<double>> candleVolumes;
    // Base label size to the painted size; the identity when none.
    std::function<double(double)> fontSize;
    // The profit and loss sides of the positions.
    QColor rising{22, 199, 132};
    QColor falling{234, 57, 67};
};

bool isPositionTool(DrawingTool tool);
bool isRangeTool(DrawingTool tool);

struct DrawingStroke
{
    QPolygonF points;
    bool closed = false;
    QColor color;
    // 0 is a hairline.
    double width = 1.25;
    bool roundCaps = true;
};

// Dash pieces or separate lines with one look.
struct DrawingLines
{
    QList<QLineF> lines;
    QColor color;
    double width = 1;
    bool roundCaps = false;
};

struct DrawingFill
{
    QPolygonF polygon;
    QColor color;
};

struct DrawingArc
{
    QRectF rect;
    double startDegrees = 0;
    // Counter-clockwise on screen.
    double spanDegrees = 0;
    QColor color;
    double width = 0.9;
};

struct DrawingCircle
{
    QPointF centre;
    double radius = 4;
    std::optional<QColor> fill;
    std::optional<QColor> outline;
    double outlineWidth = 0;
};

struct DrawingLabel
{
    // "pill", "text", "fib" or "measure".
    QString kind;
    QString drawingId;
    // Laid out: one line per entry, already cut to the box.
    QStringList lines;
    QRectF box;
    QColor fill;
    QColor outline;
    double outlineWidth = 0;
    double radius = 0;
    QPointF textTopLeft;
    double lineHeight = 0;
    QFont font;
    QColor textColor;
    // The lines laid out once, when the frame had a text cache.
    QList<QStaticText> staticLines;
    // Placed by the pane's side edge instead of by its drawing, so a sideways pan leaves it where
    // it is. Held labels are painted after every other item, in their order.
    bool held = false;
};

using DrawingPaintItem = std::variant<DrawingStroke, DrawingLines, DrawingFill, DrawingArc, DrawingCircle, DrawingLabel>;

// Everything one paint draws, in pane coordinates of the mapper's size, in order.
struct DrawingsRenderData
{
    std::vector<DrawingPaintItem> items;
    // Ids of the drawings that were not culled, in paint order; "range-preview" included.
    QStringList paintedIds;
    // Where each painted drawing's items start in items, in the order of paintedIds.
    std::vector<std::size_t> paintedStarts;
    QSizeF pane;

    const DrawingLabel *firstLabel(const QString &kind, const QString &drawingId = {}) const;
    QList<const DrawingLabel *> labels(const QString &kind = {}) const;
};

// With a text cache the labels' texts are measured and shaped once, not on every frame.
DrawingsRenderData buildDrawingsRenderData(const DrawingsPainterInput &input, const ChartCoordinateMapper &mapper,
                                           TextMetricsCache *texts = nullptr);
// Paints the data with its origin at the painter's origin, clipped to the pane: every item but
// the held labels in order, then the held labels over them.
void paintDrawingsRenderData(QPainter &painter, const DrawingsRenderData &data);
// The two parts of that paint, for a caller that keeps the first between frames.
void paintDrawingsBelowHeldLabels(QPainter &painter, const DrawingsRenderData &data);
void paintHeldLabels(QPainter &painter, const DrawingsRenderData &data);

inline bool isHeldLabel(const DrawingPaintItem &item)
{
    const auto *label = std::get_if<DrawingLabel>(&item);
    return label && label->held;
}

// One item, on a painter with antialiasing on. A clip (the painter's own, in item coordinates)
// lets tall fills skip the bands it does not reach and a pen stroke only its stretch near the
// clip; the pixels it keeps are the same.
void paintDrawingItem(QPainter &painter, const DrawingPaintItem &item, const QRectF *clip = nullptr);

// Dashed (7 every 12) or dotted (1 every 5) pieces of from -> to, clipped to the pane first.
QList<QLineF> styledLinePieces(QPointF from, QPointF to, FibLineStyle style, QSizeF pane);

} // namespace vantorel
