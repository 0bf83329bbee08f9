/*
 * Walks the stored text once with a cursor and builds the drawings on the way.
 * readStoredDrawingList goes through the top object, readDrawing gathers one entry's members into
 * a ChartDrawingMembers, and checkedChartDrawing then decides whether they make a drawing. The
 * readers share one convention: they return false only when the JSON itself is broken, which ends
 * the whole read, while a value of the wrong kind is skipped and leaves its output empty. Each
 * value must be consumed even when it is unwanted, so that the cursor stands at the next one.
 */
#include "chart/drawings/stored_drawing_list.h"

#include <cmath>
#include <utility>

#include <QHash>

#include "chart/drawings/json_cursor.h"
#include "chart/drawings/json_node.h"

namespace vantorel {
namespace {

// Depths as parseJsonNode counts them: the value 0, its list 1, a drawing 2, its members 3.
constexpr int kDrawingDepth = 2;

// Fixed here, so that a name is not measured again for every member it is compared with.
constexpr QStringView kId = u"id";
constexpr QStringView kTool = u"tool";
constexpr QStringView kPoints = u"points";
constexpr QStringView kText = u"text";
constexpr QStringView kColor = u"color";
constexpr QStringView kFib = u"fib";
constexpr QStringView kTimeframe = u"timeframe";
constexpr QStringView kLocked = u"locked";
constexpr QStringView kVersion = u"version";
constexpr QStringView kDrawings = u"drawings";

// Lengths first: most names differ in theirs, and that comparison is inline.
bool is(QStringView name, QStringView wanted)
{
    return name.size() == wanted.size() && name == wanted;
}

// One [time, price] pair; false only when the text is not valid JSON.
bool readPoint(JsonCursor &in, int depth, QList<DrawingPoint> &points, bool &valid)
{
    // Anything but a list spoils the whole set of points, yet it is still skipped so that broken
    // JSON inside it is noticed.
    if (in.peek() != u'[') {
        valid = false;
        return in.skip(depth);
    }
    double time = 0;
    double price = 0;
    // Short way for a plain pair of numbers. The general way below starts at the same bracket, so
    // it relies on the cursor still standing there when this returns false.
    if (in.numberPair(time, price)) {
        valid = valid && std::isfinite(time) && std::isfinite(price) && isStoredPointTime(time);
        if (valid)
            points.append({time, price});
        return true;
    }
    double numbers[2] = {0, 0};
    int count = 0;
    bool finite = true;
    const bool ok = in.items(depth, [&] {
        if (!in.atNumber()) {
            finite = false;
            // Counted although it is no number, so the count stays the true length of the list.
            ++count;
            return in.skip(depth + 1);
        }
        double value = 0;
        bool isInteger = false;
        qint64 integer = 0;
        if (!in.number(value, isInteger, integer))
            return false;
        // Further numbers are counted but not kept: [1, 2, 3] ends with a count of 3 and is
        // refused below, without writing past the array.
        if (count < 2)
            numbers[count] = value;
        finite = finite && std::isfinite(value);
        ++count;
        return true;
    });
    valid = valid && count == 2 && finite && isStoredPointTime(numbers[0]);
    if (valid)
        points.append({numbers[0], numbers[1]});
    return ok;
}

bool readPoints(JsonCursor &in, int depth, std::optional<QList<DrawingPoint>> &out)
{
    // Emptied before the kind is checked, so a later "points" of another kind also wipes out an
    // earlier good one.
    out.reset();
    if (in.peek() != u'[')
        return in.skip(depth);
    QList<DrawingPoint> points;
    bool valid = true;
    const bool ok = in.items(depth, [&] {
        // One bad point rejects all of them; the rest are only checked as JSON.
        if (!valid)
            return in.skip(depth + 1);
        // Tested before the point is read: a list of exactly kMaxDrawingPoints passes, and one
        // more makes the whole list invalid rather than cutting it short.
        if (points.size() == kMaxDrawingPoints) {
            valid = false;
            return in.skip(depth + 1);
        }
        return readPoint(in, depth + 1, points, valid);
    });
    // An empty list ends up here as a present but empty value, which differs from a missing or
    // invalid one.
    if (valid)
        out = std::move(points);
    return ok;
}

bool readText(JsonCursor &in, int depth, std::optional<QString> &out)
{
    out.reset();
    if (in.peek() != u'"')
        return in.skip(depth);
    QString text;
    // A string that cannot be read is broken JSON, so this stops the read instead of leaving the
    // member empty.
    if (!in.string(text))
        return false;
    out = std::move(text);
    return true;
}

// Most Fibonacci drawings carry the same settings, the defaults above all: each distinct text
// is read once. The settings are a value, so every drawing may share what was read.
class FibonacciTexts
{
public:
    // The lookup goes by the characters of the text, so the same settings with other spacing are
    // read separately. Text that gives no node yields default settings.
    FibonacciSettings read(QStringView text)
    {
        if (const auto found = m_read.constFind(text); found != m_read.cend())
            return *found;
        const std::optional<JsonNode> node = parseJsonNode(text);
        const FibonacciSettings settings = node ? readFibonacciSettings(*node) : FibonacciSettings();
        // The key is a view, not a copy: this object must not outlive the text it reads from.
        m_read.insert(text, settings);
        return settings;
    }

private:
    QHash<QStringView, FibonacciSettings> m_read;
};

// One entry of the list; false only when the text is not valid JSON.
bool readDrawing(JsonCursor &in, FibonacciTexts &fibs, std::optional<ChartDrawing> &out)
{
    constexpr int depth = kDrawingDepth;
    out.reset();
    if (in.peek() != u'{')
        return in.skip(depth);
    ChartDrawingMembers m;
    const bool ok = in.members(depth, [&](QStringView name) {
        const int at = depth + 1;
        if (is(name, kPoints))
            return readPoints(in, at, m.points);
        if (is(name, kId))
            return readText(in, at, m.id);
        if (is(name, kTool))
            return readText(in, at, m.tool);
        if (is(name, kText)) {
            std::optional<QString> text;
            const bool read = readText(in, at, text);
            // Unlike id and tool, a "text" of the wrong kind becomes an empty string, not an
            // absent value.
            m.text = text.value_or(QString());
            return read;
        }
        if (is(name, kTimeframe))
            return readText(in, at, m.timeframe);
        if (is(name, kColor)) {
            m.color.reset();
            if (!in.atNumber())
                return in.skip(at);
            double value = 0;
            bool isInteger = false;
            qint64 integer = 0;
            if (!in.number(value, isInteger, integer))
                return false;
            // A number that does not count as an integer, such as 1.5, leaves the colour unset
            // without failing the entry.
            if (isInteger)
                m.color = integer;
            return true;
        }
        if (is(name, kLocked)) {
            // In valid JSON only true begins with t, so one character decides; the skip that
            // follows checks the rest of the word.
            m.locked = in.peek() == u't';
            return in.skip(at);
        }
        if (is(name, kFib)) {
            m.fib.reset();
            const bool isObject = in.peek() == u'{';
            const char16_t *start = in.position();
            // Skipping first both checks the value and finds its end; the characters from start to
            // the cursor are then exactly the object's text.
            if (!in.skip(at))
                return false;
            if (isObject)
                m.fib = fibs.read(QStringView(start, in.position()));
            return true;
        }
        return in.skip(at);
    });
    if (ok)
        out = checkedChartDrawing(std::move(m));
    return ok;
}

} // namespace

StoredDrawingList readStoredDrawingList(QStringView text, qsizetype limit)
{
    StoredDrawingList result;
    JsonCursor in(text);
    // Another kind of value can still be valid JSON: "[]" gives parsed true, hasList false and no
    // drawings.
    if (in.peek() != u'{') {
        result.parsed = in.skip(0) && in.finished();
        return result;
    }
    const bool ok = in.members(0, [&](QStringView name) {
        if (is(name, kVersion)) {
            result.version.reset();
            if (!in.atNumber())
                return in.skip(1);
            double value = 0;
            bool isInteger = false;
            qint64 integer = 0;
            if (!in.number(value, isInteger, integer))
                return false;
            result.version = value;
            return true;
        }
        if (!is(name, kDrawings))
            return in.skip(1);
        // A repeated "drawings" member starts over, so entries of an earlier list are not mixed
        // with those of the later one.
        result.hasList = false;
        result.drawings.clear();
        if (in.peek() != u'[')
            return in.skip(1);
        result.hasList = true;
        qsizetype seen = 0;
        FibonacciTexts fibs;
        return in.items(1, [&] {
            // The limit counts entries, not accepted drawings: with a limit of 2, one refused
            // entry followed by two good ones gives one drawing. Entries past it are still skipped
            // through, because parsed speaks for the whole text.
            if (seen++ >= limit)
                return in.skip(kDrawingDepth);
            std::optional<ChartDrawing> drawing;
            if (!readDrawing(in, fibs, drawing))
                return false;
            if (drawing)
                result.drawings.append(std::move(*drawing));
            return true;
        });
    });
    result.parsed = ok && in.finished();
    // An error may come after drawings were already appended, so everything collected is dropped
    // and no half-read list gets out.
    if (!result.parsed) {
        result.hasList = false;
        result.version.reset();
        result.drawings.clear();
    }
    return result;
}

} // namespace vantorel
