#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "chart/drawings/drawing_tool.h"
#include "chart/drawings/fibonacci_settings.h"

namespace vantorel {

class JsonNode;

inline constexpr qint64 kDefaultDrawingColor = 0xff26a69a;
inline constexpr int kMaxDrawingPoints = 1000;
inline constexpr int kMaxDrawingTextLength = 200;

// A point of a drawing: epoch milliseconds (UTC) and a price.
struct DrawingPoint
{
    double time = 0;
    double price = 0;
    bool operator==(const DrawingPoint &) const = default;
};

// What a new drawing is made of; the optional parts have their defaults.
struct ChartDrawingFields
{
    QString id;
    DrawingTool tool = DrawingTool::Horizontal;
    QList<DrawingPoint> points;
    qint64 color = kDefaultDrawingColor;
    QString text;
    std::optional<FibonacciSettings> fib;
    std::optional<QString> timeframe;
    bool locked = false;
};

// One drawing. Immutable: its points are shared and never modified; copyChartDrawing makes
// changed copies and can never clear the Fibonacci settings or the timeframe.
class ChartDrawing
{
public:
    explicit ChartDrawing(ChartDrawingFields fields);

    const QString &id() const { return m.id; }
    DrawingTool tool() const { return m.tool; }
    const QList<DrawingPoint> &points() const { return m.points; }
    const QString &text() const { return m.text; }
    qint64 color() const { return m.color; }
    const std::optional<FibonacciSettings> &fib() const { return m.fib; }
    const std::optional<QString> &timeframe() const { return m.timeframe; }
    bool locked() const { return m.locked; }

    bool operator==(const ChartDrawing &other) const;
    // The drawing as stored, written once and shared by every copy of it.
    const QString &jsonText() const;

private:
    ChartDrawingFields m;
    mutable std::shared_ptr<std::optional<QString>> m_json = std::make_shared<std::optional<QString>>();
};

struct ChartDrawingChanges
{
    std::optional<QList<DrawingPoint>> points;
    std::optional<qint64> color;
    std::optional<QString> id;
    std::optional<FibonacciSettings> fib;
    std::optional<QString> timeframe;
    std::optional<QString> text;
    std::optional<bool> locked;
};

ChartDrawing newChartDrawing(ChartDrawingFields fields);
ChartDrawing copyChartDrawing(const ChartDrawing &drawing, const ChartDrawingChanges &changes);

// The geometry rule every created or changed drawing must pass.
bool isValidDrawing(DrawingTool tool, const QList<DrawingPoint> &points);

void appendDrawingPointJson(QString &out, const DrawingPoint &point);
void appendChartDrawingJson(QString &out, const ChartDrawing &drawing);
QString chartDrawingToJson(const ChartDrawing &drawing);
// Any JSON value; none for anything that is not a whole valid drawing (nothing is repaired).
std::optional<ChartDrawing> readChartDrawing(const JsonNode &value);

// What a reader found in one drawing's JSON object (the last member of each name), before the
// checks that readChartDrawing makes. The stored-list reader fills it straight from the text.
struct ChartDrawingMembers
{
    std::optional<QString> id;
    std::optional<QString> tool;
    // None unless "points" is a list of at most kMaxDrawingPoints [time, price] pairs of
    // finite numbers with times above 0 and up to 1e15.
    std::optional<QList<DrawingPoint>> points;
    QString text;
    // Only a colour written as an integer.
    std::optional<qint64> color;
    // "fib" when it is an object.
    std::optional<FibonacciSettings> fib;
    std::optional<QString> timeframe;
    bool locked = false;
};
std::optional<ChartDrawing> checkedChartDrawing(ChartDrawingMembers members);
// Whether a stored point's time lies in the range a drawing may hold.
bool isStoredPointTime(double time);

// Shared Fibonacci drawings follow their unit groups; others their own timeframe, or every
// timeframe when they have none.
bool isVisibleOnTimeframe(const ChartDrawing &drawing, const QString &timeframe);

// The figures of the measure and range tools between a first point A and a second point B.
struct RangeStats
{
    double priceChange = 0;
    std::optional<double> percentChange;
    int bars = 0;
    qint64 elapsedMs = 0;
    std::optional<double> volumeSum;
    bool operator==(const RangeStats &) const = default;
};

} // namespace vantorel
