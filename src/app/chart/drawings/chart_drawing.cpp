/*
 * Builds, compares, validates, stores and reads back single chart drawings. Stored JSON goes
 * through readChartDrawing, which collects the members it can use, and then checkedChartDrawing,
 * which applies the limits and the geometry rule before a drawing is made. On the way out,
 * jsonText writes the object once and keeps it in a cell that copies of the drawing share. A
 * change makes a new drawing with a new cell, so a kept text cannot fall out of step with its
 * fields.
 */
#include "chart/drawings/chart_drawing.h"

#include <cmath>

#include "chart/drawings/json_node.h"
#include "chart/drawings/json_text_writer.h"

namespace vantorel {
namespace {

// Milliseconds. Both isValidPoint and isStoredPointTime use this limit, so the reader and the
// geometry rule agree on which times may be held.
constexpr double kMaxPointTime = 1e15;

// The price has to be finite but may be zero or negative here; the position tools add their own
// price rules in isValidDrawing.
bool isValidPoint(const DrawingPoint &p)
{
    return std::isfinite(p.time) && p.time > 0 && p.time <= kMaxPointTime && std::isfinite(p.price);
}

} // namespace

ChartDrawing::ChartDrawing(ChartDrawingFields fields)
    : m(std::move(fields))
{
}

// The cached JSON text is left out, so two equal drawings compare equal whether or not either has
// been written yet.
bool ChartDrawing::operator==(const ChartDrawing &o) const
{
    return m.id == o.m.id && m.tool == o.m.tool && m.points == o.m.points && m.text == o.m.text
        && m.color == o.m.color && m.fib == o.m.fib && m.timeframe == o.m.timeframe && m.locked == o.m.locked;
}

ChartDrawing newChartDrawing(ChartDrawingFields fields)
{
    return ChartDrawing(std::move(fields));
}

// The tool cannot be changed. The result comes from the constructor and so gets its own empty JSON
// cell; copying the object instead would share the text of the old fields. Nothing is validated
// here, so callers check the geometry themselves, as replaceDrawing does.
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

// The size checks come before the switch because its cases index the points directly. Cursor and
// Cross are refused at once: they can be the active tool but never a stored drawing.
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
    // A pen stroke has no fixed length: 2 to 1000 points pass. The other tools need exactly the
    // number pointsNeeded gives.
    if (tool == DrawingTool::Pen)
        return points.size() >= 2;
    if (points.size() != pointsNeeded(tool))
        return false;
    switch (tool) {
    case DrawingTool::Channel:
        // Times are in milliseconds, so the first two points must lie at least 1 ms apart; a
        // vertical base line is refused.
        return std::fabs(points[0].time - points[1].time) >= 1;
    case DrawingTool::Fibonacci:
        return points[0].price != points[1].price;
    case DrawingTool::LongPosition:
        // The order is point 1 above point 0 above point 2, all above zero: prices 100, 110, 95
        // pass, while 100, 110, 105 fail. The short position below mirrors it, so 100, 90, 105
        // pass there.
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
// Absent Fibonacci settings and an absent timeframe are left out rather than written as null;
// readChartDrawing takes a missing member as none, so they survive a round trip.
void writeChartDrawingJson(QString &out, const ChartDrawing &d)
{
    JsonObjectText o(out);
    appendJsonString(o.key(u"id"), d.id());
    appendJsonString(o.key(u"tool"), drawingToolName(d.tool()));
    // The array goes straight into the output text, so it must be complete before the next key is
    // started.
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

// The cell is shared even between copies made before the text existed, so whichever copy is asked
// first fills it for the rest. The pointer is null only in a drawing that has been moved from,
// which gets a fresh cell. The returned reference points into the cell and lasts as long as some
// drawing still holds it.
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

// No separate finite check is needed: NaN fails both comparisons and infinity exceeds the limit.
bool isStoredPointTime(double time)
{
    return time > 0 && time <= kMaxPointTime;
}

// Id, tool and points are required, and a bad one rejects the whole drawing. The other members
// fall back to defaults.
std::optional<ChartDrawing> checkedChartDrawing(ChartDrawingMembers m)
{
    if (!m.id || !m.tool || !m.points)
        return std::nullopt;
    const std::optional<DrawingTool> tool = drawingToolFromName(*m.tool);
    if (!tool || *tool == DrawingTool::Cursor || *tool == DrawingTool::Cross)
        return std::nullopt;
    // UTF-16 units, as the text field counts them.
    if (m.text.size() > kMaxDrawingTextLength || !isValidDrawing(*tool, *m.points))
        return std::nullopt;
    // A Fibonacci drawing leaves here with settings, default ones if none were stored. For any
    // other tool a stored "fib" is dropped.
    std::optional<FibonacciSettings> fib;
    if (*tool == DrawingTool::Fibonacci)
        fib = m.fib ? std::move(*m.fib) : FibonacciSettings();
    return newChartDrawing(ChartDrawingFields{
        .id = std::move(*m.id),
        .tool = *tool,
        .points = std::move(*m.points),
        .color = m.color.value_or(kDefaultDrawingColor),
        .text = std::move(m.text),
        .fib = std::move(fib),
        .timeframe = std::move(m.timeframe),
        .locked = m.locked,
    });
}

// A member of the wrong type counts as missing. That is fatal for id, tool and points, which
// checkedChartDrawing demands, but harmless for the rest: a colour written as a string just gives
// the default colour.
std::optional<ChartDrawing> readChartDrawing(const JsonNode &v)
{
    if (!v.isObject())
        return std::nullopt;
    ChartDrawingMembers m;
    if (const JsonNode *id = v.member(u"id"); id && id->isString())
        m.id = id->toString();
    if (const JsonNode *tool = v.member(u"tool"); tool && tool->isString())
        m.tool = tool->toString();
    if (const JsonNode *list = v.member(u"points"); list && list->isArray() && list->items().size() <= kMaxDrawingPoints) {
        QList<DrawingPoint> points;
        points.reserve(static_cast<qsizetype>(list->items().size()));
        for (const JsonNode &entry : list->items()) {
            const bool pair = entry.isArray() && entry.items().size() == 2;
            const JsonNode *time = pair ? &entry.items()[0] : nullptr;
            const JsonNode *price = pair ? &entry.items()[1] : nullptr;
            if (!pair || !time->isFiniteNumber() || !price->isFiniteNumber() || !isStoredPointTime(time->toDouble()))
                break;
            points.append({time->toDouble(), price->toDouble()});
        }
        // The loop stops at the first bad entry, so a shorter result means the list was damaged.
        // With three entries and a bad second one, 1 is not 3, the points stay unset and the
        // drawing is refused instead of losing a point.
        if (points.size() == static_cast<qsizetype>(list->items().size()))
            m.points = std::move(points);
    }
    if (const JsonNode *text = v.member(u"text"); text && text->isString())
        m.text = text->toString();
    if (const JsonNode *color = v.member(u"color"); color && color->isInteger())
        m.color = color->toInteger();
    if (const JsonNode *fib = v.member(u"fib"); fib && fib->isObject())
        m.fib = readFibonacciSettings(*fib);
    if (const JsonNode *timeframe = v.member(u"timeframe"); timeframe && timeframe->isString())
        m.timeframe = timeframe->toString();
    const JsonNode *locked = v.member(u"locked");
    m.locked = locked && locked->isTrue();
    return checkedChartDrawing(std::move(m));
}

bool isVisibleOnTimeframe(const ChartDrawing &drawing, const QString &timeframe)
{
    // Shared settings take precedence over the drawing's own timeframe. A timeframe without a
    // recognisable unit hides the drawing, as no group can match it.
    if (drawing.tool() == DrawingTool::Fibonacci && drawing.fib() && drawing.fib()->shared()) {
        const std::optional<QChar> unit = timeframeUnit(timeframe);
        return unit && drawing.fib()->groups().contains(*unit);
    }
    if (!drawing.timeframe())
        return true;
    return *drawing.timeframe() == timeframe;
}

} // namespace vantorel
