/*
 * Measures point marks for layout and paints them centred on their point plus the mark's offset.
 * Measuring and painting share the font choice and the bubble formula, so a bubble is painted at
 * the size it reports. Text goes through the shared text cache, and MarkFonts spares building the
 * same font and cache key again for each mark. Text marks and triangles are finished inside the
 * switch, while circles and squares leave it for the common ring and fill code.
 */
#include "chart/base/point_mark.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "chart/base/chart_font.h"
#include "chart/base/text_metrics_cache.h"

namespace vantorel {

namespace {

// Triangles have this fixed half side; mark.size does not affect them.
constexpr double kTriangleHalf = 3.5;
constexpr double kBadgeStroke = 0.8;
constexpr double kBubbleStroke = 1.0;

// Replaces the colour's own alpha instead of scaling it.
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

int markWeight(const PointMark &mark)
{
    return mark.shape == MarkShape::TextBadge ? 700 : 400;
}

QFont markFont(const PointMark &mark)
{
    return chartFont(mark.fontSize, markWeight(mark));
}

// max(d, text width + 0.35 d) x d
QSizeF bubbleSize(const PointMark &mark, QSizeF text)
{
    // With size 14, a text 6 wide needs only 10.9, so the bubble stays 14 x 14; a text 20 wide
    // stretches it to 24.9 x 14.
    return {std::max(mark.size, text.width() + 0.35 * mark.size), mark.size};
}

void drawCentredText(QPainter &painter, const TextMetricsCache::Entry &text, QPointF centre, double top)
{
    painter.drawStaticText(QPointF(centre.x() - text.size.width() / 2.0, top), text.text);
}

} // namespace

QSizeF markSize(const PointMark &mark, TextMetricsCache &texts)
{
    switch (mark.shape) {
    case MarkShape::TriangleRight:
        return {2 * kTriangleHalf, 2 * kTriangleHalf};
    case MarkShape::TextBadge:
        // The text alone: the padding paintMark() puts around a badge is not included.
        return texts.size(markFont(mark), mark.text);
    case MarkShape::TextBubble:
        return bubbleSize(mark, texts.size(markFont(mark), mark.text));
    case MarkShape::Circle:
    case MarkShape::Square:
        break;
    }
    // A negative ring width counts as none; size 4 with a ring of 1 reports 6 x 6.
    const double side = mark.size + 2 * std::max(0.0, mark.ringWidth);
    return {side, side};
}

// A linear search by exact font size and weight, which suits the few fonts the marks of one paint
// share.
const MarkFonts::Font &MarkFonts::of(const PointMark &mark)
{
    const int weight = markWeight(mark);
    for (const Made &made : m_made) {
        if (made.size == mark.fontSize && made.weight == weight)
            return made.font;
    }
    QFont font = markFont(mark);
    // The key must be taken before the font is moved into the new entry.
    QString key = font.key();
    m_made.push_back(Made{mark.fontSize, weight, Font{std::move(font), std::move(key)}});
    return m_made.back().font;
}

void paintMark(QPainter &painter, const PointMark &mark, QPointF at, TextMetricsCache &texts)
{
    // These fonts live for this call only; a caller painting many marks should pass its own
    // MarkFonts to the other overload.
    MarkFonts fonts;
    paintMark(painter, mark, at, texts, fonts);
}

void paintMark(QPainter &painter, const PointMark &mark, QPointF at, TextMetricsCache &texts, MarkFonts &fonts)
{
    const QPointF c = at + mark.offset;
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (mark.shape) {
    case MarkShape::TriangleRight: {
        // Points right, with its 7 x 7 bounding box centred on c.
        const QPolygonF triangle{QPointF(c.x() - kTriangleHalf, c.y() - kTriangleHalf), QPointF(c.x() + kTriangleHalf, c.y()),
                                 QPointF(c.x() - kTriangleHalf, c.y() + kTriangleHalf)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(mark.colour);
        painter.drawPolygon(triangle);
        return;
    }
    case MarkShape::TextBadge: {
        const double f = mark.fontSize;
        const MarkFonts::Font &font = fonts.of(mark);
        const auto &text = texts.get(font.font, font.key, mark.text);
        // Padding grows with the font: at size 10 a text of 30 x 12 gets a box of 39 x 16.4.
        const QSizeF box(text.size.width() + 0.9 * f, text.size.height() + 0.44 * f);
        const QRectF rect(c.x() - box.width() / 2, c.y() - box.height() / 2, box.width(), box.height());
        painter.setPen(QPen(withAlpha(mark.colour, 0.9), kBadgeStroke));
        painter.setBrush(withAlpha(mark.colour, 0.2));
        painter.drawRoundedRect(rect, 0.35 * f, 0.35 * f);
        // The text takes the mark's full colour over the fainter outline and fill.
        painter.setPen(mark.colour);
        // 0.22 f is half of the vertical padding, which centres the text in the box.
        drawCentredText(painter, text, c, rect.top() + 0.22 * f);
        return;
    }
    case MarkShape::TextBubble: {
        const double d = mark.size;
        const MarkFonts::Font &font = fonts.of(mark);
        const auto &text = texts.get(font.font, font.key, mark.text);
        const QSizeF box = bubbleSize(mark, text.size);
        const QRectF rect(c.x() - box.width() / 2, c.y() - box.height() / 2, box.width(), box.height());
        if (mark.filled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(mark.colour);
        } else {
            painter.setPen(QPen(mark.colour, kBubbleStroke));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRoundedRect(rect, 0.22 * d, 0.22 * d);
        // A filled bubble needs white text, as its own colour would vanish against the fill.
        painter.setPen(mark.filled ? QColor(Qt::white) : mark.colour);
        drawCentredText(painter, text, c, c.y() - text.size.height() / 2);
        return;
    }
    case MarkShape::Circle:
    case MarkShape::Square:
        break;
    }
    const double ring = std::max(0.0, mark.ringWidth);
    const auto shapeAt = [&](double side) { return QRectF(c.x() - side / 2, c.y() - side / 2, side, side); };
    // With no pen the shapes keep their exact size, and no outline set earlier on the painter
    // shows up.
    painter.setPen(Qt::NoPen);
    if (ring > 0) {
        // The ring is a larger shape painted first, with the fill over its middle: size 4 and ring
        // 1 put a 6 px shape under a 4 px one. A translucent fill therefore shows the ring colour
        // through.
        painter.setBrush(mark.ringColour);
        if (mark.shape == MarkShape::Circle)
            painter.drawEllipse(shapeAt(mark.size + 2 * ring));
        else
            painter.drawRect(shapeAt(mark.size + 2 * ring));
    }
    painter.setBrush(mark.colour);
    if (mark.shape == MarkShape::Circle)
        painter.drawEllipse(shapeAt(mark.size));
    else
        painter.drawRect(shapeAt(mark.size));
}

} // namespace vantorel
