#pragma once

#include <vector>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include "chart/base/point_mark.h"

// Plain pixel data, one struct per drawable, in pane coordinates. Renderers paint exactly this
// and never read a model; keyed items carry the key that tests and hit tests look for.
namespace vantorel {

struct CandleItem
{
    double x = 0.0;
    double bodyTop = 0.0;
    double bodyBottom = 0.0;
    double wickTop = 0.0;
    double wickBottom = 0.0;
    bool rising = false;
};

struct CandleRenderData
{
    std::vector<CandleItem> items;
    double bodyWidth = 0.0;
    double wickWidth = 0.0;
    QColor rising;
    QColor falling;
    QRectF clip;
    // One item per device column: bodies and wicks are one device pixel wide.
    bool reduced = false;
};

struct PolylineRenderData
{
    std::vector<QPolygonF> runs;
    QColor colour;
    // A horizontal gradient replaces the colour when it has stops.
    QBrush brush;
    double width = 1.0;
    Qt::PenCapStyle cap = Qt::RoundCap;
    // Pieces of dashed runs, already cut to the pattern; drawn instead of the runs.
    QList<QLineF> dashes;
    bool dashed = false;
    QRectF clip;
    QString key;
};

struct AreaItem
{
    QPolygonF polygon;
    QBrush brush;
    QRectF clip;
    // Antialiased polygon fills are several times dearer than aliased ones; a fill whose edges
    // are drawn over by lines does without.
    bool antialiased = true;
};

struct AreaRenderData
{
    std::vector<AreaItem> areas;
};

struct BarItem
{
    QRectF rect;
    int group = 0;
    QString key;
};

// Bars grouped by colour; the groups paint in order, each with one brush.
struct BarRenderData
{
    std::vector<QColor> groups;
    std::vector<BarItem> bars;
    QRectF clip;
};

struct MarkItem
{
    QPointF at;
    PointMark mark;
    QString key;
};

struct MarkRenderData
{
    std::vector<MarkItem> marks;
    QRectF clip;
};

struct RuleLine
{
    QLineF line;
    QColor colour;
    double width = 1.0;
    // Already dashed lines come as several pieces with the same look.
    QString key;
};

struct RuleRenderData
{
    std::vector<RuleLine> lines;
    // Grid lines and device-snapped rules look sharper without it.
    bool antialias = true;
    QRectF clip;
};

struct RectItem
{
    QRectF rect;
    QColor fill;
    QString key;
};

struct RectRenderData
{
    std::vector<RectItem> rects;
    QRectF clip;
};

struct LabelBox
{
    QRectF box;
    QColor fill;
    double radius = 0.0;
    QStaticText text;
    QSizeF textSize;
    QFont font;
    QColor textColour;
    // Where the text stands inside the box.
    Qt::Alignment alignment = Qt::AlignCenter;
    double insetLeft = 0.0;
    // Turned a quarter turn clockwise; the box is then the turned footprint on screen.
    bool rotated = false;
    QString key;
};

struct LabelRenderData
{
    std::vector<LabelBox> labels;
    QRectF clip;
};

} // namespace vantorel
