#pragma once

#include <deque>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace vantorel {

class TextMetricsCache;

enum class MarkShape { Circle, Square, TriangleRight, TextBadge, TextBubble };

// A mark drawn at one chart point instead of a dot. size is the diameter (circle, bubble) or the
// side (square); offset moves the mark away from its point in pixels.
struct PointMark
{
    MarkShape shape = MarkShape::Circle;
    QColor colour;
    double size = 4.0;
    // A ring around circles and squares, drawn outside the fill.
    QColor ringColour;
    double ringWidth = 0.0;
    // Text marks: badge text is bold, bubble text regular; a bubble that is not filled is outlined.
    QString text;
    double fontSize = 10.0;
    bool filled = true;
    QPointF offset;

    bool operator==(const PointMark &) const = default;
};

// The size a mark reports for layout: triangles 7 x 7; a badge its text at weight 700; a bubble
// max(d, text width + 0.35 d) x d; circles and squares their size plus the ring on both sides.
QSizeF markSize(const PointMark &mark, TextMetricsCache &texts);

// The fonts of mark texts with their text cache keys, made once for all the marks of one paint:
// a font and its key cost more to build than the cached text takes to draw.
class MarkFonts
{
public:
    struct Font
    {
        QFont font;
        QString key;
    };
    const Font &of(const PointMark &mark);

private:
    struct Made
    {
        double size;
        int weight;
        Font font;
    };
    // References handed out stay valid as more are made.
    std::deque<Made> m_made;
};

void paintMark(QPainter &painter, const PointMark &mark, QPointF at, TextMetricsCache &texts);
void paintMark(QPainter &painter, const PointMark &mark, QPointF at, TextMetricsCache &texts, MarkFonts &fonts);

} // namespace vantorel
