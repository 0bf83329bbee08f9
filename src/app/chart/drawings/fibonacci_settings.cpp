/*
 * Supplies the default levels and unit letters of Fibonacci drawing settings, copies settings and
 * levels with some fields changed, and turns them into JSON and back. Reading treats each member
 * on its own: one that is missing or of the wrong kind takes its default, so the rest of a damaged
 * object is still used. The defaults come from FibonacciSettingsFields, whose initialisers call
 * the two static lists defined here. The key names and the style words are spelled out separately
 * in the writer and in the reader, so a renamed key has to change in both.
 */
#include "chart/drawings/fibonacci_settings.h"

#include <algorithm>
#include <cmath>

#include "chart/drawings/json_node.h"
#include "chart/drawings/json_text_writer.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Counts the array entries looked at, not the levels kept: of 30 entries the last six are not
// read, even if some of the first 24 were skipped.
constexpr int kMaxLevelsRead = 24;
constexpr double kMaxRatio = 10;

// Whether a change was given decides, not its value: a given false or 0 replaces the current
// value.
template <typename T>
T pick(const std::optional<T> &given, const T &current)
{
    return given ? *given : current;
}

bool readBool(const JsonNode &object, QStringView name, bool fallback)
{
    const JsonNode *v = object.member(name);
    return v && v->isBool() ? v->toBool() : fallback;
}

// A number out of range is moved to the nearer limit, while a value that is no finite number gives
// the fallback. With the limits 1 and 5 and the fallback 2, a width of 9 reads as 5 and a width
// given as text reads as 2.
double readClamped(const JsonNode &object, QStringView name, double fallback, double low, double high)
{
    const JsonNode *v = object.member(name);
    return v && v->isFiniteNumber() ? std::clamp(v->toDouble(), low, high) : fallback;
}

qint64 readColor(const JsonNode *v, qint64 fallback)
{
    return v && v->isInteger() ? v->toInteger() : fallback;
}

// Unusable entries are skipped one by one, but the result is replaced as a whole when it would
// leave nothing enabled. An array with the ratios 0.5 and 12 gives the single level 0.5, enabled
// and in the default colour; if that 0.5 is marked disabled, the ten default levels come back
// instead.
QList<FibonacciLevel> readLevels(const JsonNode *levels)
{
    if (!levels || !levels->isArray())
        return defaultFibonacciLevels();
    QList<FibonacciLevel> read;
    bool anyEnabled = false;
    const auto &items = levels->items();
    const std::size_t count = std::min<std::size_t>(items.size(), kMaxLevelsRead);
    for (std::size_t i = 0; i < count; ++i) {
        const JsonNode &item = items[i];
        if (!item.isObject())
            continue;
        const JsonNode *ratio = item.member(u"ratio");
        // A ratio beyond the limit drops its level; clamping it would show a level at a ratio that
        // was not in the data. Exactly 10 and -10 are kept.
        if (!ratio || !ratio->isFiniteNumber() || std::fabs(ratio->toDouble()) > kMaxRatio)
            continue;
        const bool enabled = readBool(item, u"enabled", true);
        anyEnabled = anyEnabled || enabled;
        read.append(FibonacciLevel(ratio->toDouble(), enabled, readColor(item.member(u"color"), kDefaultFibLevelColor)));
    }
    return anyEnabled ? read : defaultFibonacciLevels();
}

// A missing list and an empty one differ: without an array all six letters are returned, but an
// empty array gives an empty string. The order of the array is kept, so "d", "m", "d", "x" reads
// as "dm".
QString readGroups(const JsonNode *groups)
{
    if (!groups || !groups->isArray())
        return fibonacciUnitLetters();
    QString read;
    for (const JsonNode &item : groups->items()) {
        // The length is checked before front(), which must not be called on an empty string.
        if (!item.isString() || item.toString().size() != 1)
            continue;
        const QChar letter = item.toString().front();
        if (fibonacciUnitLetters().contains(letter) && !read.contains(letter))
            read.append(letter);
    }
    return read;
}

} // namespace

// The words returned here are the ones readFibonacciSettings compares with. Solid leaves the
// switch and shares the last return, so a value outside the enum is named solid too.
QString fibLineStyleName(FibLineStyle style)
{
    switch (style) {
    case FibLineStyle::Dashed:
        return u"dashed"_s;
    case FibLineStyle::Dotted:
        return u"dotted"_s;
    case FibLineStyle::Solid:
        break;
    }
    return u"solid"_s;
}

FibonacciLevel::FibonacciLevel(double ratio, bool enabled, qint64 color)
    : m_ratio(ratio)
    , m_enabled(enabled)
    , m_color(color)
{
}

FibonacciLevel copyFibonacciLevel(const FibonacciLevel &level, const FibonacciLevelChanges &changes)
{
    return FibonacciLevel(pick(changes.ratio, level.ratio()), pick(changes.enabled, level.enabled()),
                          pick(changes.color, level.color()));
}

// Built on the first call and kept for the life of the program, so the reference stays valid and
// default settings can be made during static initialisation as well.
const QList<FibonacciLevel> &defaultFibonacciLevels()
{
    static const QList<FibonacciLevel> levels = {
        {0, true, 0xff6d23f1},     {0.236, true, 0xffad17e9}, {0.382, true, 0xffa61dea}, {0.5, true, 0xff3c86ee},
        {0.618, true, 0xffffc069}, {0.786, true, 0xffea41c4}, {1, true, 0xfff255cc},     {1.382, false, 0xff26c331},
        {1.618, false, 0xff4bd759}, {2.618, false, 0xfff59c12},
    };
    return levels;
}

const QString &fibonacciUnitLetters()
{
    static const QString letters = u"smhdwM"_s;
    return letters;
}

FibonacciSettings::FibonacciSettings(FibonacciSettingsFields fields)
    : m(std::move(fields))
{
}

FibonacciSettings newFibonacciSettings(FibonacciSettingsFields fields)
{
    return FibonacciSettings(std::move(fields));
}

FibonacciSettings copyFibonacciSettings(const FibonacciSettings &settings, const FibonacciSettingsChanges &c)
{
    // Every field has to be listed: one left out would still compile, and each copy would silently
    // go back to that field's default. The order must follow the declaration in
    // FibonacciSettingsFields, as designated initialisers require.
    const FibonacciSettingsFields &f = settings.fields();
    return FibonacciSettings(FibonacciSettingsFields{
        .extendLeft = pick(c.extendLeft, f.extendLeft),
        .extendRight = pick(c.extendRight, f.extendRight),
        .price = pick(c.price, f.price),
        .percent = pick(c.percent, f.percent),
        .decimal = pick(c.decimal, f.decimal),
        .right = pick(c.right, f.right),
        .trend = pick(c.trend, f.trend),
        .background = pick(c.background, f.background),
        .oneColor = pick(c.oneColor, f.oneColor),
        .shared = pick(c.shared, f.shared),
        .width = pick(c.width, f.width),
        .backgroundOpacity = pick(c.backgroundOpacity, f.backgroundOpacity),
        .opacity = pick(c.opacity, f.opacity),
        .style = pick(c.style, f.style),
        .backgroundColor = pick(c.backgroundColor, f.backgroundColor),
        .groups = pick(c.groups, f.groups),
        .levels = pick(c.levels, f.levels),
    });
}

void appendFibonacciLevelJson(QString &out, const FibonacciLevel &level)
{
    JsonObjectText o(out);
    appendJsonDouble(o.key(u"ratio"), level.ratio());
    appendJsonBool(o.key(u"enabled"), level.enabled());
    appendJsonInteger(o.key(u"color"), level.color());
    o.close();
}

void appendFibonacciSettingsJson(QString &out, const FibonacciSettings &s, std::optional<qint64> baseColor)
{
    JsonObjectText o(out);
    appendJsonBool(o.key(u"extendLeft"), s.extendLeft());
    appendJsonBool(o.key(u"extendRight"), s.extendRight());
    appendJsonDouble(o.key(u"width"), s.width());
    appendJsonString(o.key(u"style"), fibLineStyleName(s.style()));
    appendJsonBool(o.key(u"price"), s.price());
    appendJsonBool(o.key(u"percent"), s.percent());
    appendJsonBool(o.key(u"decimal"), s.decimal());
    appendJsonBool(o.key(u"right"), s.right());
    appendJsonBool(o.key(u"trend"), s.trend());
    appendJsonBool(o.key(u"background"), s.background());
    appendJsonInteger(o.key(u"backgroundColor"), s.backgroundColor());
    appendJsonDouble(o.key(u"backgroundOpacity"), s.backgroundOpacity());
    appendJsonBool(o.key(u"oneColor"), s.oneColor());
    appendJsonDouble(o.key(u"opacity"), s.opacity());
    appendJsonBool(o.key(u"shared"), s.shared());
    // key() gives back the string to append to, so the array is put together in place, brackets
    // and commas included.
    QString &groups = o.key(u"groups");
    groups.append(u'[');
    // The letters are written as an array of one-letter strings, "dm" becoming ["d","m"], because
    // readGroups ignores strings of any other length.
    for (qsizetype i = 0; i < s.groups().size(); ++i) {
        if (i > 0)
            groups.append(u',');
        appendJsonString(groups, QStringView(s.groups()).mid(i, 1));
    }
    groups.append(u']');
    QString &levels = o.key(u"levels");
    levels.append(u'[');
    for (qsizetype i = 0; i < s.levels().size(); ++i) {
        if (i > 0)
            levels.append(u',');
        appendFibonacciLevelJson(levels, s.levels()[i]);
    }
    levels.append(u']');
    // readFibonacciSettings does not look at this member; whoever needs the base colour has to
    // take it from the JSON object directly.
    if (baseColor)
        appendJsonInteger(o.key(u"baseColor"), *baseColor);
    o.close();
}

QString fibonacciSettingsToJson(const FibonacciSettings &settings)
{
    QString out;
    appendFibonacciSettingsJson(out, settings);
    return out;
}

FibonacciSettings readFibonacciSettings(const JsonNode &v)
{
    if (!v.isObject())
        return FibonacciSettings();
    // A default-made set of fields provides the fallbacks, so a default changed in the header
    // applies here without an edit.
    const FibonacciSettingsFields d;
    FibLineStyle style = FibLineStyle::Solid;
    // The comparison is exact and case-sensitive: "Dashed", an unknown word or a missing style all
    // read as solid.
    if (const JsonNode *s = v.member(u"style"); s && s->isString()) {
        if (s->toString() == u"dashed")
            style = FibLineStyle::Dashed;
        else if (s->toString() == u"dotted")
            style = FibLineStyle::Dotted;
    }
    return FibonacciSettings(FibonacciSettingsFields{
        .extendLeft = readBool(v, u"extendLeft", d.extendLeft),
        .extendRight = readBool(v, u"extendRight", d.extendRight),
        .price = readBool(v, u"price", d.price),
        .percent = readBool(v, u"percent", d.percent),
        .decimal = readBool(v, u"decimal", d.decimal),
        .right = readBool(v, u"right", d.right),
        .trend = readBool(v, u"trend", d.trend),
        .background = readBool(v, u"background", d.background),
        .oneColor = readBool(v, u"oneColor", d.oneColor),
        .shared = readBool(v, u"shared", d.shared),
        .width = readClamped(v, u"width", d.width, 1, 5),
        .backgroundOpacity = readClamped(v, u"backgroundOpacity", d.backgroundOpacity, 0, 1),
        .opacity = readClamped(v, u"opacity", d.opacity, 0.1, 1),
        .style = style,
        .backgroundColor = readColor(v.member(u"backgroundColor"), d.backgroundColor),
        .groups = readGroups(v.member(u"groups")),
        .levels = readLevels(v.member(u"levels")),
    });
}

std::optional<QChar> timeframeUnit(const QString &timeframe)
{
    if (timeframe.size() < 2)
        return std::nullopt;
    // Stops before the last character, which is the unit. For "15m" it checks "1" and "5" and
    // leaves "m"; "1mo" fails at its "m". The length check above makes sure there is at least one
    // digit.
    for (qsizetype i = 0; i + 1 < timeframe.size(); ++i) {
        if (timeframe[i] < u'0' || timeframe[i] > u'9')
            return std::nullopt;
    }
    const QChar unit = timeframe.back();
    if (!fibonacciUnitLetters().contains(unit))
        return std::nullopt;
    return unit;
}

} // namespace vantorel
