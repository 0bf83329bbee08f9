#include "chart/drawings/chart_drawing.h"

#include <cmath>

#include "chart/drawings/json_node.h"
#include "chart/drawings/json_text_writer.h"

namespace vantorel {
namespace {

constexpr double kMaxPointTime = 1e15;

bool isValidPoint(const DrawingPoint &p)
{
    return std::isfinite(p.time) && p.time > 0 && p.time <= kMaxPointTime && std::isfinite(p.price);
}

} // namespace

ChartDrawing::ChartDrawing(ChartDrawingFields fields)
    : m(std::move(fields))
{
}

bool ChartDrawing::operator==(const ChartDrawing &o) const
{
    return m.id == o.m.id && m.tool == o.m.tool && m.points == o.m.points && m.text == o.m.text
        && m.color == o.m.color && m.fib == o.m.fib && m.timeframe == o.m.timeframe && m.locked == o.m.locked;
}

ChartDrawing newChartDrawing(ChartDrawingFields fields)
{
    return ChartDrawing(std::move(fields));
}

ChartDrawing copyChartDrawing(const ChartDrawing &d, const ChartDrawingChanges &c)
{
    return ChartDrawing(ChartDrawingFields{
        .id = c.id ? *c.id : d.id(),
        .tool = d.tool(),
        .points = c.points ? *c.points : d.points(),
        .color = c.color ? *c.color : d.color(),
        .text = c.text ? *c.text : d.text(),
        .fib = c.fib ? c.fib : d.fib(),
        .timeframe = c.timeframe ? c.timeframe : d.timeframe(),
        .locked = c.locked ? *c.locked : d.locked(),
    });
}

bool isValidDrawing(DrawingTool tool, const QList<DrawingPoint> &points)
{
    if (tool == DrawingTool::Cursor || tool == DrawingTool::Cross)
        return false;
    if (points.size() > kMaxDrawingPoints)
        return false;
    for (const DrawingPoint &p : points) {
        if (!isValidPoint(p))
            return false;
    }
    if (tool == DrawingTool::Pen)
        return points.size() >= 2;
    if (points.size() != pointsNeeded(tool))
        return false;
    switch (tool) {
    case DrawingTool::Channel:
        return std::fabs(points[0].time - points[1].time) >= 1;
    case DrawingTool::Fibonacci:
        return points[0].price != points[1].price;
    case DrawingTool::LongPosition:
        return points[1].price > points[0].price && points[0].price > points[2].price && points[2].price > 0;
    case DrawingTool::ShortPosition:
        return 0 < points[1].price && points[1].price < points[0].price && points[0].price < points[2].price;
    default:
        return true;
    }
}

void appendDrawingPointJson(QString &out, const DrawingPoint &point)
{
    out.append(u'[');
    appendJsonDouble(out, point.time);
    out.append(u',');
    appendJsonDouble(out, point.price);
    out.append(u']');
}

namespace {
void writeChartDrawingJson(QString &out, const ChartDrawing &d)
{
    JsonObjectText o(out);
    appendJsonString(o.key(u"id"), d.id());
    appendJsonString(o.key(u"tool"), drawingToolName(d.tool()));
    QString &points = o.key(u"points");
    points.append(u'[');
    for (qsizetype i = 0; i < d.points().size(); ++i) {
        if (i > 0)
            points.append(u',');
        appendDrawingPointJson(points, d.points()[i]);
    }
    points.append(u']');
    appendJsonString(o.key(u"text"), d.text());
    appendJsonInteger(o.key(u"color"), d.color());
    if (d.fib())
        appendFibonacciSettingsJson(o.key(u"fib"), *d.fib());
    if (d.timeframe())
        appendJsonString(o.key(u"timeframe"), *d.timeframe());
    appendJsonBool(o.key(u"locked"), d.locked());
    o.close();
}
} // namespace

const QString &ChartDrawing::jsonText() const
{
    // Immutable, so the text stays right: a save after one change writes only that drawing anew.
    if (!m_json)
        m_json = std::make_shared<std::optional<QString>>();
    if (!*m_json) {
        QString text;
        writeChartDrawingJson(text, *this);
        *m_json = std::move(text);
    }
    return **m_json;
}

void appendChartDrawingJson(QString &out, const ChartDrawing &d)
{
    out.append(d.jsonText());
}

QString chartDrawingToJson(const ChartDrawing &drawing)
{
    return drawing.jsonText();
}

std::optional<ChartDrawing> readChartDrawing(const JsonNode &v)
{
    if (!v.isObject())
        return std::nullopt;
    const JsonNode *id = v.member(u"id");
    const JsonNode *toolName = v.member(u"tool");
    const JsonNode *pointList = v.member(u"points");
    if (!id || !id->isString() || !toolName || !toolName->isString() || !pointList || !pointList->isArray())
        return std::nullopt;
    const std::optional<DrawingTool> tool = drawingToolFromName(toolName->toString());
    if (!tool || *tool == DrawingTool::Cursor || *tool == DrawingTool::Cross)
        return std::nullopt;

    const auto &entries = pointList->items();
    const std::size_t count = std::min<std::size_t>(entries.size(), kMaxDrawingPoints + 1);
    QList<DrawingPoint> points;
    points.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const JsonNode &entry = entries[i];
        if (!entry.isArray() || entry.items().size() != 2)
            return std::nullopt;
        const JsonNode &time = entry.items()[0];
        const JsonNode &price = entry.items()[1];
        if (!time.isFiniteNumber() || !price.isFiniteNumber())
            return std::nullopt;
        if (time.toDouble() <= 0 || time.toDouble() > kMaxPointTime)
            return std::nullopt;
        points.append({time.toDouble(), price.toDouble()});
    }

    const JsonNode *textValue = v.member(u"text");
    QString text = textValue && textValue->isString() ? textValue->toString() : QString();
    // UTF-16 units, as the text field counts them.
    if (text.size() > kMaxDrawingTextLength || points.size() > kMaxDrawingPoints)
        return std::nullopt;
    if (!isValidDrawing(*tool, points))
        return std::nullopt;

    const JsonNode *color = v.member(u"color");
    std::optional<FibonacciSettings> fib;
    if (*tool == DrawingTool::Fibonacci) {
        const JsonNode *fibValue = v.member(u"fib");
        fib = fibValue && fibValue->isObject() ? readFibonacciSettings(*fibValue) : FibonacciSettings();
    }
    const JsonNode *timeframe = v.member(u"timeframe");
    const JsonNode *locked = v.member(u"locked");
    return newChartDrawing(ChartDrawingFields{
        .id = id->toString(),
        .tool = *tool,
        .points = std::move(points),
        .color = color && color->isInteger() ? color->toInteger() : kDefaultDrawingColor,
        .text = std::move(text),
        .fib = std::move(fib),
        .timeframe = timeframe && timeframe->isString() ? std::optional<QString>(timeframe->toString()) : std::nullopt,
        .locked = locked && locked->isTrue(),
    });
}

bool isVisibleOnTimeframe(const ChartDrawing &drawing, const QString &timeframe)
{
    if (drawing.tool() == DrawingTool::Fibonacci && drawing.fib() && drawing.fib()->shared()) {
        const std::optional<QChar> unit = timeframeUnit(timeframe);
        return unit && drawing.fib()->groups().contains(*unit);
    }
    if (!drawing.timeframe())
        return true;
    return *drawing.timeframe() == timeframe;
}

} // namespace vantorel
