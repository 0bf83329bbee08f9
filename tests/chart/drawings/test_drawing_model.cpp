/*
 * Checks that drawings and their Fibonacci settings survive JSON writing, reading and copying, and
 * that faulty input is dropped or replaced by defaults. Drawing texts go through two readers, one
 * working on a parsed JsonNode and one on a whole stored list, and the tests demand equal results
 * from both. Small helpers build the JSON, the _data slots list one case per row, and the slot of
 * the same name checks what came out. Other slots cover visibility by timeframe and the number
 * rules that reading and writing both rely on, where the written form of a number, whole or
 * fractional, matters.
 */
#include <QTest>

#include "chart/drawings/chart_drawing.h"
#include "chart/drawings/fibonacci_settings.h"
#include "chart/drawings/json_node.h"
#include "chart/drawings/json_text_writer.h"
#include "chart/drawings/stored_drawing_list.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Gives count points one minute apart, for example [[1700000000000,100.5],[1700000060000,100.5]]
// for 2. The price is the same in all of them, so the list does not suit tools that need different
// prices, such as fibonacci.
QString pointList(int count, double firstTime = 1.7e12)
{
    QString out = u"["_s;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += u',';
        // Format 'f' with no decimals keeps the time in plain digits; the default format would
        // write 1.7e+12.
        out += u'[' + QString::number(firstTime + i * 60000.0, 'f', 0) + u",100.5]";
    }
    return out + u']';
}

// extra is put straight after the points, so it must start with its own comma. Nothing is escaped
// here: callers pass text that is already valid inside JSON.
QString drawingJson(const QString &tool, const QString &points, const QString &extra = {})
{
    return u"{\"id\":\"a\",\"tool\":\""_s + tool + u"\",\"points\":"_s + points + extra + u'}';
}

std::optional<ChartDrawing> read(const QString &text)
{
    // Broken JSON and a refused drawing both end as an empty result, so a row that expects a drop
    // cannot tell them apart.
    const std::optional<JsonNode> node = parseJsonNode(text);
    if (!node)
        return std::nullopt;
    return readChartDrawing(*node);
}

// The same entry through the stored-list reader, which reads without nodes.
std::optional<ChartDrawing> readListed(const QString &text)
{
    // The version and the limit of 10 are well-formed surroundings for one entry, so the outcome
    // depends on the entry alone.
    const QString stored = u"{\"version\":2,\"drawings\":["_s + text + u"]}";
    const StoredDrawingList list = readStoredDrawingList(stored, 10);
    if (!list.parsed || !list.hasList || list.drawings.size() > 1)
        return std::nullopt;
    // A refused entry leaves an empty list rather than a failed one. It becomes an empty optional
    // here, to compare directly with read().
    return list.drawings.isEmpty() ? std::nullopt : std::optional(list.drawings.front());
}

FibonacciSettings readSettings(const QString &text)
{
    const std::optional<JsonNode> node = parseJsonNode(text);
    // Text that does not parse also gives the defaults, so a typing slip in a row's JSON would
    // look like a fallback.
    return node ? readFibonacciSettings(*node) : FibonacciSettings();
}

} // namespace

class DrawingModelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsOrDropsDrawings_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("kept");
        const QString p2 = u"[[1700000000000,100],[1700000060000,110]]"_s;
        QTest::newRow("two-point line") << drawingJson(u"measure"_s, p2) << true;
        QTest::newRow("three numbers in a point") << drawingJson(u"measure"_s, u"[[1700000000000,100,1],[1700000060000,110]]"_s) << false;
        // Time must be above 0 and at most 1e15. The row above the limit is 1e15 + 100, a
        // difference a double still holds at that size.
        QTest::newRow("time 0") << drawingJson(u"horizontal"_s, u"[[0,100]]"_s) << false;
        QTest::newRow("time 1e15") << drawingJson(u"horizontal"_s, u"[[1e15,100]]"_s) << true;
        QTest::newRow("time above 1e15") << drawingJson(u"horizontal"_s, u"[[1.0000000000001e15,100]]"_s) << false;
        QTest::newRow("price as a string") << drawingJson(u"horizontal"_s, u"[[1700000000000,\"100\"]]"_s) << false;
        // A pen drawing needs 2 to 1000 points. One point too many drops the whole drawing; it is
        // not cut down to the limit.
        QTest::newRow("pen of 1000 points") << drawingJson(u"pen"_s, pointList(1000)) << true;
        QTest::newRow("pen of 1001 points") << drawingJson(u"pen"_s, pointList(1001)) << false;
        QTest::newRow("pen of one point") << drawingJson(u"pen"_s, pointList(1)) << false;
        QTest::newRow("pen of two points") << drawingJson(u"pen"_s, pointList(2)) << true;
        // chopped(1) takes off the closing bracket so that one more point can follow. The bad
        // point is number 1002, behind the one that already breaks the limit, and both readers
        // must still agree.
        QTest::newRow("pen with a bad point past 1001") << drawingJson(u"pen"_s, pointList(1001).chopped(1) + u",[0,0]]") << false;
        QTest::newRow("text of 200") << drawingJson(u"text"_s, pointList(1), u",\"text\":\""_s + QString(200, u'x') + u'"') << true;
        QTest::newRow("text of 201") << drawingJson(u"text"_s, pointList(1), u",\"text\":\""_s + QString(201, u'x') + u'"') << false;
        // 100 characters outside the basic plane are 200 UTF-16 units.
        QString wide;
        // 101 characters make 202 units. The drop shows that the limit of 200 counts UTF-16 units,
        // because 101 counted as characters would pass.
        for (int i = 0; i < 101; ++i)
            wide += QString::fromUcs4(U"\U0001F600", 1);
        QTest::newRow("text of 202 units") << drawingJson(u"text"_s, pointList(1), u",\"text\":\""_s + wide + u'"') << false;
        // Not each tool name stands for a storable drawing: cross is refused. Names are also
        // case-sensitive, as the next row shows.
        QTest::newRow("tool cross") << drawingJson(u"cross"_s, pointList(2)) << false;
        QTest::newRow("tool Text") << drawingJson(u"Text"_s, pointList(1)) << false;
        // The first two times of a channel must be at least 1 ms apart, or its base line would
        // have no width to take a slope from.
        QTest::newRow("channel 0.5 ms apart") << drawingJson(u"channel"_s, u"[[1000,1],[1000.5,2],[2000,3]]"_s) << false;
        QTest::newRow("channel 1 ms apart") << drawingJson(u"channel"_s, u"[[1000,1],[1001,2],[2000,3]]"_s) << true;
        // Zero lies below the entry, as a long stop should, but it is still refused as a price.
        QTest::newRow("long stop at zero") << drawingJson(u"longPosition"_s, u"[[1000,100],[2000,110],[1000,0]]"_s) << false;
        // The prices are entry, target, stop. A long needs stop < entry < target, here 90 < 100 <
        // 110; a short needs the reverse, 90 < 100 < 110 with the target at 90.
        QTest::newRow("long 100 110 90") << drawingJson(u"longPosition"_s, u"[[1000,100],[2000,110],[1000,90]]"_s) << true;
        QTest::newRow("long stop above entry") << drawingJson(u"longPosition"_s, u"[[1000,100],[2000,110],[1000,105]]"_s) << false;
        QTest::newRow("short 100 90 110") << drawingJson(u"shortPosition"_s, u"[[1000,100],[2000,90],[1000,110]]"_s) << true;
        QTest::newRow("short target above entry") << drawingJson(u"shortPosition"_s, u"[[1000,100],[2000,105],[1000,110]]"_s) << false;
        // With equal prices every level would fall on the same price.
        QTest::newRow("fibonacci of one price") << drawingJson(u"fibonacci"_s, u"[[1000,5],[2000,5]]"_s) << false;
        QTest::newRow("triangle of two points") << drawingJson(u"triangle"_s, pointList(2)) << false;
        QTest::newRow("id as a number") << u"{\"id\":1,\"tool\":\"horizontal\",\"points\":[[1000,1]]}"_s << false;
        QTest::newRow("points not a list") << u"{\"id\":\"a\",\"tool\":\"horizontal\",\"points\":{}}"_s << false;
        QTest::newRow("not an object") << u"[1,2]"_s << false;
        // When a name repeats, the last value counts, whether it is the good one or the bad one.
        // The list reader must therefore be able to discard points it has already read.
        QTest::newRow("the last points count") << u"{\"id\":\"a\",\"tool\":\"horizontal\",\"points\":7,\"points\":[[1000,1]]}"_s << true;
        QTest::newRow("the last points count, bad") << u"{\"id\":\"a\",\"tool\":\"horizontal\",\"points\":[[1000,1]],\"points\":7}"_s << false;
        QTest::newRow("an escaped name") << u"{\"id\":\"a\",\"t\\u006fol\":\"horizontal\",\"points\":[[1000,1]]}"_s << true;
        // Unknown members are skipped whatever they hold. The escaped quote and the nested
        // brackets check that the skipping ends at the right place.
        QTest::newRow("unknown members of every kind")
            << drawingJson(u"horizontal"_s, u"[[1000,1]]"_s, u",\"x\":{\"a\":[1,-2.5e3,{\"b\":null}],\"c\":\"\\u00e9\\\"\"},\"y\":[true,false]"_s) << true;
        // The point has two elements, as it should, but they are lists and not numbers; counting
        // elements alone would let it through.
        QTest::newRow("a point of two lists") << drawingJson(u"measure"_s, u"[[[1],[2]],[1700000060000,110]]"_s) << false;
        QTest::newRow("a point of one number") << drawingJson(u"horizontal"_s, u"[[1000]]"_s) << false;
        QTest::newRow("a point as an object") << drawingJson(u"horizontal"_s, u"[{\"0\":1000,\"1\":1}]"_s) << false;
        // A 1 with 400 zeros is beyond the largest double, about 1.8e308.
        QTest::newRow("a time of 400 digits") << drawingJson(u"horizontal"_s, u"[[1"_s + QString(400, u'0') + u",1]]") << false;
        // The value is too small for a double and rounds to zero, which is no valid price.
        QTest::newRow("a tiny negative price") << drawingJson(u"horizontal"_s, u"[[1000,-1e-400]]"_s) << false;
        // Long digit strings are allowed, and both readers must round them to the same double.
        QTest::newRow("prices of many digits") << drawingJson(u"measure"_s, u"[[1000,0.000000000000000000000001234],[2000,12345678901234567890.5]]"_s) << true;
        QTest::newRow("a text with escapes") << drawingJson(u"text"_s, u"[[1000,1]]"_s, u",\"text\":\"a\\\"b\\n\\ud83d\\ude00\""_s) << true;
    }

    void readsOrDropsDrawings()
    {
        QFETCH(QString, json);
        QFETCH(bool, kept);
        QCOMPARE(read(json).has_value(), kept);
        // Compares whole drawings, not just whether one came out; two empty results are equal as
        // well.
        QVERIFY(readListed(json) == read(json));
    }

    // The list around the entries: its last "drawings" and "version" count, the entries past the
    // limit are only checked, and any fault in the JSON leaves nothing.
    void readsStoredLists_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<double>("version");
        QTest::addColumn<QStringList>("ids");
        // Makes the smallest entry that is kept, so the ids that come out show which entries were
        // read. The explicit return type yields a real QString even where operator+ gives a string
        // builder expression.
        const auto d = [](const QString &id) -> QString {
            return u"{\"id\":\""_s + id + u"\",\"tool\":\"horizontal\",\"points\":[[1000,1]]}"_s;
        };
        // Stands for a missing version and must match the value_or(-1) in the test.
        constexpr double none = -1;
        QTest::newRow("version after the list") << u"{\"drawings\":["_s + d(u"a"_s) + u"],\"version\":2}" << true << true << 2.0 << QStringList{u"a"_s};
        // The second list replaces the first instead of adding to it, so a and b are gone.
        QTest::newRow("the last list counts") << u"{\"version\":1,\"drawings\":["_s + d(u"a"_s) + u',' + d(u"b"_s) + u"],\"drawings\":[" + d(u"c"_s) + u"]}" << true << true << 1.0 << QStringList{u"c"_s};
        // The last member counts even when it is no list: a is dropped and hasList becomes false.
        QTest::newRow("a later list that is not one") << u"{\"version\":2,\"drawings\":["_s + d(u"a"_s) + u"],\"drawings\":{}}" << true << false << 2.0 << QStringList();
        // A version of the wrong type is read as missing and does not affect the list.
        QTest::newRow("version as a text") << u"{\"version\":\"2\",\"drawings\":[]}"_s << true << true << none << QStringList();
        // Unlike a colour, the version may be written with a fraction part.
        QTest::newRow("version 2.0 and no list") << u"{\"version\":2.0}"_s << true << false << 2.0 << QStringList();
        QTest::newRow("bad entries dropped, their neighbours kept")
            << u"{\"version\":2,\"drawings\":["_s + d(u"a"_s) + u",{\"id\":1}," + d(u"b"_s) + u"]}" << true << true << 2.0 << QStringList{u"a"_s, u"b"_s};
        // The limit of 3 counts entries as written, not drawings kept: a, 5 and b use it up, so c
        // is not read although only two drawings came out.
        QTest::newRow("only the first three read") << u"{\"version\":2,\"drawings\":["_s + d(u"a"_s) + u",5," + d(u"b"_s) + u',' + d(u"c"_s) + u"]}" << true << true << 2.0 << QStringList{u"a"_s, u"b"_s};
        // The first three entries are a, 1 and 2. The trailing comma sits in the fourth, which is
        // past the limit, yet it voids everything, including a.
        QTest::newRow("a fault past the limit") << u"{\"version\":2,\"drawings\":["_s + d(u"a"_s) + u",1,2,[1,]]}" << false << false << none << QStringList();
        QTest::newRow("a fault in a skipped member") << u"{\"version\":2,\"x\":{\"a\":tru},\"drawings\":["_s + d(u"a"_s) + u"]}" << false << false << none << QStringList();
        // The brackets are balanced, so the nesting depth alone makes this fail.
        QTest::newRow("too deep in a drawing") << u"{\"version\":2,\"drawings\":[{\"x\":"_s + QString(300, u'[') + QString(300, u']') + u"}]}" << false << false << none << QStringList();
        QTest::newRow("text after the value") << u"{\"version\":2,\"drawings\":[]} x"_s << false << false << none << QStringList();
        QTest::newRow("blanks around") << u" \n{ \"version\" : 2 , \"drawings\" : [ ] }\t"_s << true << true << 2.0 << QStringList();
        // This is valid JSON, so parsed is true, but there is no object that could hold a list.
        QTest::newRow("not an object") << u"["_s + d(u"a"_s) + u']' << true << false << none << QStringList();
        QTest::newRow("not JSON") << u"{\"version\":2,"_s << false << false << none << QStringList();
        QTest::newRow("empty") << QString() << false << false << none << QStringList();
    }

    void readsStoredLists()
    {
        QFETCH(QString, json);
        QFETCH(bool, parsed);
        QFETCH(bool, hasList);
        QFETCH(double, version);
        QFETCH(QStringList, ids);
        const StoredDrawingList list = readStoredDrawingList(json, 3);
        QCOMPARE(list.parsed, parsed);
        // Both parsers must accept exactly the same texts in these rows.
        QCOMPARE(list.parsed, parseJsonNode(json).has_value());
        QCOMPARE(list.hasList, hasList);
        QCOMPARE(list.version.value_or(-1), version);
        // This local name hides the helper read() for the rest of the slot.
        QStringList read;
        for (const ChartDrawing &d : list.drawings)
            read.append(d.id());
        QCOMPARE(read, ids);
    }

    void readsTheLooseFields_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("color");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("hasFib");
        QTest::addColumn<QString>("timeframe");
        const QString one = pointList(1);
        // The prices differ because a fibonacci drawing with one price would be dropped.
        const QString two = u"[[1000,5],[2000,6]]"_s;
        // The value is above 2147483647, the largest signed 32-bit number, so the column has to be
        // qint64.
        QTest::newRow("integer colour") << drawingJson(u"horizontal"_s, one, u",\"color\":4278255360"_s) << qint64(4278255360) << false << false << QString();
        // Only a number written as a whole one counts as a colour. 4278255360.0 has the same value
        // but falls back to the default, and so do the exponent and text forms below.
        QTest::newRow("floating colour") << drawingJson(u"horizontal"_s, one, u",\"color\":4278255360.0"_s) << kDefaultDrawingColor << false << false << QString();
        QTest::newRow("exponent colour") << drawingJson(u"horizontal"_s, one, u",\"color\":4e9"_s) << kDefaultDrawingColor << false << false << QString();
        QTest::newRow("text colour") << drawingJson(u"horizontal"_s, one, u",\"color\":\"4278255360\""_s) << kDefaultDrawingColor << false << false << QString();
        QTest::newRow("locked true") << drawingJson(u"horizontal"_s, one, u",\"locked\":true"_s) << kDefaultDrawingColor << true << false << QString();
        QTest::newRow("locked as a string") << drawingJson(u"horizontal"_s, one, u",\"locked\":\"true\""_s) << kDefaultDrawingColor << false << false << QString();
        // Settings on a tool other than fibonacci are ignored, while a fibonacci drawing without
        // them gets the defaults.
        QTest::newRow("fib on a horizontal") << drawingJson(u"horizontal"_s, one, u",\"fib\":{}"_s) << kDefaultDrawingColor << false << false << QString();
        QTest::newRow("fibonacci without fib") << drawingJson(u"fibonacci"_s, two) << kDefaultDrawingColor << false << true << QString();
        QTest::newRow("timeframe") << drawingJson(u"horizontal"_s, one, u",\"timeframe\":\"15m\""_s) << kDefaultDrawingColor << false << false << u"15m"_s;
        QTest::newRow("timeframe as a number") << drawingJson(u"horizontal"_s, one, u",\"timeframe\":15"_s) << kDefaultDrawingColor << false << false << QString();
    }

    void readsTheLooseFields()
    {
        QFETCH(QString, json);
        QFETCH(qint64, color);
        QFETCH(bool, locked);
        QFETCH(bool, hasFib);
        QFETCH(QString, timeframe);
        const std::optional<ChartDrawing> d = read(json);
        // A bad optional field must not cost the drawing: it falls back on its own, so a drawing
        // comes out in every row.
        QVERIFY(d);
        QVERIFY(readListed(json) == d);
        QCOMPARE(d->color(), color);
        QCOMPARE(d->locked(), locked);
        QCOMPARE(d->fib().has_value(), hasFib);
        if (hasFib)
            QCOMPARE(*d->fib(), FibonacciSettings());
        // A missing timeframe and an empty one look the same in this check.
        QCOMPARE(d->timeframe().value_or(QString()), timeframe);
    }

    void readsFibonacciSettings_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("backgroundOpacity");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<int>("levels");
        // Width is clamped to 1 to 5, so 7 becomes 5 and 0.5 becomes 1. A width of the wrong type
        // gives the default 2 instead.
        QTest::newRow("width 7") << u"{\"width\":7}"_s << 5.0 << 1.0 << 0.12 << u"smhdwM"_s << 10;
        QTest::newRow("width 0.5") << u"{\"width\":0.5}"_s << 1.0 << 1.0 << 0.12 << u"smhdwM"_s << 10;
        QTest::newRow("width as a string") << u"{\"width\":\"3\"}"_s << 2.0 << 1.0 << 0.12 << u"smhdwM"_s << 10;
        // The two opacities have different lower bounds: 0 is raised to 0.1 for the lines, while
        // the background may go down to 0.
        QTest::newRow("opacity 0, background -1") << u"{\"opacity\":0,\"backgroundOpacity\":-1}"_s << 2.0 << 0.1 << 0.0 << u"smhdwM"_s << 10;
        // Unknown letters and non-texts are left out and a repeated letter counts once, leaving m
        // and M, which are distinct.
        QTest::newRow("groups m x 5 M m") << u"{\"groups\":[\"m\",\"x\",5,\"M\",\"m\"]}"_s << 2.0 << 1.0 << 0.12 << u"mM"_s << 10;
        // An empty list is a valid choice of no groups and stays empty. A value that is not a
        // list, in the next row, gives the full default.
        QTest::newRow("groups empty") << u"{\"groups\":[]}"_s << 2.0 << 1.0 << 0.12 << QString() << 10;
        QTest::newRow("groups not a list") << u"{\"groups\":\"m\"}"_s << 2.0 << 1.0 << 0.12 << u"smhdwM"_s << 10;
        // The ratios run from 0 to 2.9, all acceptable, so only the limit of 24 levels shortens
        // the list.
        QString thirty = u"{\"levels\":["_s;
        for (int i = 0; i < 30; ++i)
            thirty += (i ? u","_s : QString()) + u"{\"ratio\":"_s + QString::number(i * 0.1) + u'}';
        QTest::newRow("30 levels") << thirty + u"]}" << 2.0 << 1.0 << 0.12 << u"smhdwM"_s << 24;
        QTest::newRow("ratio 12 skipped, -10 read")
            << u"{\"levels\":[{\"ratio\":12},{\"ratio\":-10},{\"ratio\":\"0.5\"},7]}"_s << 2.0 << 1.0 << 0.12 << u"smhdwM"_s << 1;
        // The one level given is valid but disabled, so the ten defaults replace it.
        QTest::newRow("all disabled") << u"{\"levels\":[{\"ratio\":0.5,\"enabled\":false}]}"_s << 2.0 << 1.0 << 0.12 << u"smhdwM"_s << 10;
        QTest::newRow("not an object") << u"[]"_s << 2.0 << 1.0 << 0.12 << u"smhdwM"_s << 10;
    }

    void readsFibonacciSettings()
    {
        QFETCH(QString, json);
        QFETCH(double, width);
        QFETCH(double, opacity);
        QFETCH(double, backgroundOpacity);
        QFETCH(QString, groups);
        QFETCH(int, levels);
        const FibonacciSettings s = readSettings(json);
        QCOMPARE(s.width(), width);
        QCOMPARE(s.opacity(), opacity);
        QCOMPARE(s.backgroundOpacity(), backgroundOpacity);
        QCOMPARE(s.groups(), groups);
        QCOMPARE(s.levels().size(), levels);
    }

    void replacesDisabledLevelsByTheDefaults()
    {
        const FibonacciSettings s = readSettings(u"{\"levels\":[{\"ratio\":0.5,\"enabled\":false}]}"_s);
        QCOMPARE(s.levels(), defaultFibonacciLevels());
        // Three of the ten default levels are disabled, so the count of enabled ones is checked
        // separately from the size.
        QCOMPARE(std::count_if(s.levels().begin(), s.levels().end(), [](const FibonacciLevel &l) { return l.enabled(); }), 7);
        // Faults inside a level fall back one by one: a missing enabled means true, and the colour
        // 1.5 is not whole and gives the default. The style name is case-sensitive, so "Dashed" is
        // not recognised and gives Solid.
        const FibonacciSettings plain = readSettings(u"{\"levels\":[{\"ratio\":-10,\"color\":1.5}],\"style\":\"Dashed\"}"_s);
        QCOMPARE(plain.levels(), QList<FibonacciLevel>{FibonacciLevel(-10, true, kDefaultFibLevelColor)});
        QCOMPARE(plain.style(), FibLineStyle::Solid);
    }

    void roundTripsDrawings_data()
    {
        QTest::addColumn<ChartDrawing>("drawing");
        // The values include a half millisecond and 0.0612, which has no exact binary form, so a
        // writer that rounds to few digits would fail the comparison.
        const QList<DrawingPoint> two = {{1700000000000.0, 64250.125}, {1700000123456.5, 0.0612}};
        QTest::newRow("plain") << newChartDrawing({.id = u"1"_s, .tool = DrawingTool::Measure, .points = two});
        // The quote, line break, backslash and control character all need escaping in JSON, and
        // the two Chinese characters must come through intact.
        QTest::newRow("with timeframe, text and lock")
            << newChartDrawing({.id = u"15m:7"_s, .tool = DrawingTool::Text, .points = {two[0]}, .color = 0x80ff0000,
                                .text = u"say \"hi\"\n\\ \u4f60\u597d \x01"_s, .timeframe = u"15m"_s, .locked = true});
        // At least one level has to stay enabled here. With all of them disabled, the reader would
        // put the defaults in their place and the round trip would fail.
        FibonacciSettings fib = copyFibonacciSettings(FibonacciSettings(), {.shared = true, .width = 1.5,
                                                                            .style = FibLineStyle::Dotted, .groups = u"hM"_s,
                                                                            .levels = QList<FibonacciLevel>{{0.236, true, 5}, {-2.5, false, 7}}});
        QTest::newRow("fibonacci") << newChartDrawing({.id = u"f"_s, .tool = DrawingTool::Fibonacci, .points = two, .fib = fib});
    }

    void roundTripsDrawings()
    {
        QFETCH(ChartDrawing, drawing);
        const QString text = chartDrawingToJson(drawing);
        const std::optional<ChartDrawing> back = read(text);
        QVERIFY(back);
        QCOMPARE(*back, drawing);
        QVERIFY(readListed(text) == back);
        // Writing the drawing again must give the same text, so repeated saving does not alter it.
        QCOMPARE(chartDrawingToJson(*back), text);
        // Missing optional members are left out rather than written as null. The closing quote in
        // the pattern keeps the tool name "fibonacci" from matching.
        QCOMPARE(text.contains(u"\"fib\""), drawing.fib().has_value());
        QCOMPARE(text.contains(u"\"timeframe\""), drawing.timeframe().has_value());
    }

    void writesKeysInOrderAndPointsAsFloatingPoint()
    {
        const ChartDrawing d = newChartDrawing({.id = u"9"_s, .tool = DrawingTool::Horizontal,
                                                .points = {{1700000000000.0, 65000}}, .timeframe = u"1h"_s});
        // Point values carry ".0" even when whole, but the colour must not: the reader would take
        // a colour with a fraction part as invalid and use the default.
        QCOMPARE(chartDrawingToJson(d),
                 u"{\"id\":\"9\",\"tool\":\"horizontal\",\"points\":[[1700000000000.0,65000.0]],\"text\":\"\","
                 "\"color\":4280723098,\"timeframe\":\"1h\",\"locked\":false}"_s);
        const QString fib = fibonacciSettingsToJson(FibonacciSettings());
        QVERIFY(fib.startsWith(u"{\"extendLeft\":true,\"extendRight\":true,\"width\":2.0,\"style\":\"solid\",\"price\":true"));
        QVERIFY(fib.contains(u"\"groups\":[\"s\",\"m\",\"h\",\"d\",\"w\",\"M\"],\"levels\":[{\"ratio\":0.0,\"enabled\":true,\"color\":4285342705}"));
    }

    void copiesKeepWhatIsNotGiven()
    {
        const ChartDrawing d = newChartDrawing({.id = u"1"_s, .tool = DrawingTool::Fibonacci, .points = {{1000, 1}, {2000, 2}},
                                                .fib = FibonacciSettings(), .timeframe = u"4h"_s});
        // Only the colour is given; the optional fields left out of the call must keep their
        // values and not be cleared.
        const ChartDrawing c = copyChartDrawing(d, {.color = 5});
        QCOMPARE(c.color(), 5);
        QCOMPARE(c.fib(), d.fib());
        QCOMPARE(c.timeframe(), d.timeframe());
        QCOMPARE(c.points(), d.points());
        QCOMPARE(copyChartDrawing(d, {}), d);
    }

    void decidesVisibility_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<QString>("chartTimeframe");
        QTest::addColumn<bool>("visible");
        // For shared settings, the unit of the chart's timeframe must be among the groups. The
        // drawing's own timeframe plays no part: with group h it shows on 1h and 4h but not on its
        // own 15m.
        QTest::newRow("shared h on 1h") << true << u"h"_s << u"15m"_s << u"1h"_s << true;
        QTest::newRow("shared h on 4h") << true << u"h"_s << u"15m"_s << u"4h"_s << true;
        QTest::newRow("shared h on 15m") << true << u"h"_s << u"15m"_s << u"15m"_s << false;
        QTest::newRow("shared empty groups") << true << QString() << u"15m"_s << u"15m"_s << false;
        // 1mo has no unit, so even the full set of groups does not show it.
        QTest::newRow("shared on a unitless timeframe") << true << u"smhdwM"_s << u"15m"_s << u"1mo"_s << false;
        // Without sharing, the groups are ignored and the timeframes must be equal. A drawing
        // without a timeframe shows on the chart's 1d as well.
        QTest::newRow("own timeframe") << false << u"h"_s << u"15m"_s << u"15m"_s << true;
        QTest::newRow("other timeframe") << false << u"h"_s << u"15m"_s << u"1h"_s << false;
        QTest::newRow("no timeframe") << false << u"h"_s << QString() << u"1d"_s << true;
    }

    void decidesVisibility()
    {
        QFETCH(bool, shared);
        QFETCH(QString, groups);
        QFETCH(QString, timeframe);
        QFETCH(QString, chartTimeframe);
        QFETCH(bool, visible);
        // An empty text in the table stands for no timeframe at all.
        const ChartDrawing d = newChartDrawing({.id = u"1"_s, .tool = DrawingTool::Fibonacci, .points = {{1000, 1}, {2000, 2}},
                                                .fib = copyFibonacciSettings(FibonacciSettings(), {.shared = shared, .groups = groups}),
                                                .timeframe = timeframe.isEmpty() ? std::nullopt : std::optional(timeframe)});
        QCOMPARE(isVisibleOnTimeframe(d, chartTimeframe), visible);
    }

    void findsTimeframeUnits_data()
    {
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<QString>("unit");
        QTest::newRow("15m") << u"15m"_s << u"m"_s;
        // Case matters: M and m are different units.
        QTest::newRow("1M") << u"1M"_s << u"M"_s;
        QTest::newRow("4h") << u"4h"_s << u"h"_s;
        // A unit is one letter after digits only. Two letters, no digits or a leading letter give
        // none.
        QTest::newRow("1mo") << u"1mo"_s << QString();
        QTest::newRow("m") << u"m"_s << QString();
        QTest::newRow("15min") << u"15min"_s << QString();
        QTest::newRow("x5m") << u"x5m"_s << QString();
    }

    void findsTimeframeUnits()
    {
        QFETCH(QString, timeframe);
        QFETCH(QString, unit);
        const std::optional<QChar> found = timeframeUnit(timeframe);
        // No unit becomes an empty text, so it can be compared with the table.
        QCOMPARE(found ? QString(*found) : QString(), unit);
    }

    void keepsTheWrittenNumberKind_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << u"42"_s << true << 42.0;
        QTest::newRow("negative whole") << u"-7"_s << true << -7.0;
        // The value equals that of 42, but the written form decides the kind; the colour rule
        // depends on this difference.
        QTest::newRow("fraction") << u"42.0"_s << false << 42.0;
        QTest::newRow("exponent") << u"4e1"_s << false << 40.0;
        // This is 2 to the power 64. It is written as a whole number but does not fit 64 bits, so
        // it is kept as a double and not as an integer.
        QTest::newRow("beyond 64 bits") << u"18446744073709551616"_s << false << 18446744073709551616.0;
    }

    void keepsTheWrittenNumberKind()
    {
        QFETCH(QString, json);
        QFETCH(bool, integer);
        QFETCH(double, value);
        const std::optional<JsonNode> node = parseJsonNode(json);
        QVERIFY(node && node->isNumber());
        QCOMPARE(node->isInteger(), integer);
        QCOMPARE(node->toDouble(), value);
    }

    void refusesMalformedJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("trailing comma") << u"[1,]"_s;
        QTest::newRow("leading zero") << u"01"_s;
        QTest::newRow("unclosed") << u"{\"a\":1"_s;
        QTest::newRow("two values") << u"1 2"_s;
        QTest::newRow("raw line break in text") << u"\"a\nb\""_s;
        // The grammar allows this text; it is refused for its depth, which bounds how far a parser
        // has to nest.
        QTest::newRow("deep nesting") << QString(300, u'[') + QString(300, u']');
        QTest::newRow("empty") << QString();
    }

    void refusesMalformedJson()
    {
        QFETCH(QString, json);
        QVERIFY(!parseJsonNode(json));
    }

    void writesShortestDoubles_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("65000") << 65000.0 << u"65000.0"_s;
        QTest::newRow("0.236") << 0.236 << u"0.236"_s;
        QTest::newRow("1.5") << 1.5 << u"1.5"_s;
        QTest::newRow("0.0612") << 0.0612 << u"0.0612"_s;
        QTest::newRow("0") << 0.0 << u"0.0"_s;
        // The sum is not the same double as 0.3, so all 17 digits are needed to read it back.
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << u"0.30000000000000004"_s;
        // Very small and very large values use an exponent of at least two digits. It marks them
        // as floating point, so no ".0" is added.
        QTest::newRow("tiny") << 1e-7 << u"1e-07"_s;
        QTest::newRow("huge") << 1e21 << u"1e+21"_s;
        QTest::newRow("negative zero") << -0.0 << u"-0.0"_s;
        QTest::newRow("a time in milliseconds") << 1.7e12 << u"1700000000000.0"_s;
        QTest::newRow("negative whole") << -42.0 << u"-42.0"_s;
        QTest::newRow("largest exact whole") << 9007199254740991.0 << u"9007199254740991.0"_s;
        QTest::newRow("2^53") << 9007199254740992.0 << u"9007199254740992.0"_s;
        // The nearest double is 123456789012345680. Whole numbers of this size are still written
        // in full, while 1e21 above already takes an exponent.
        QTest::newRow("whole past 2^53") << 123456789012345678.0 << u"123456789012345680.0"_s;
    }

    void writesShortestDoubles()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(shortestDoubleText(value), text);
        const std::optional<JsonNode> back = parseJsonNode(text);
        QVERIFY(back);
        // Negative and positive zero compare equal, so the sign of -0.0 is checked by the text
        // comparison only.
        QCOMPARE(back->toDouble(), value);
        // The written text must read back as floating point, even for whole values such as
        // 65000.0.
        QVERIFY(!back->isInteger());
    }
};

QTEST_GUILESS_MAIN(DrawingModelTest)
#include "test_drawing_model.moc"
