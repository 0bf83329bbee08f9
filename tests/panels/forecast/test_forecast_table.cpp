/*
 * Checks the forecast table in three layers: the arithmetic that splits a width between the label
 * column and the value columns, a real widget that must obey it, and the cache that measures
 * wrapped text. The widget tests build their tables from the same two helpers, size them through
 * heightForWidth and show them before reading geometry. A scroll offset outlives its table and is
 * found again by the table's id, so a new test that scrolls needs an id of its own.
 */
#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "panels/forecast/forecast_table.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Labels count from 0, so the first body row is "Metric 0", the name the accessibility test
// expects to hear. Pass the same column count here and to titles(), so that every cell has a
// title.
QList<ForecastTableRow> bodyRows(int rows, int columns, const QString &text = u"12.3%"_s)
{
    QList<ForecastTableRow> body;
    for (int r = 0; r < rows; ++r) {
        ForecastTableRow row{.label = u"Metric %1"_s.arg(r), .cells = {}, .emphasised = false};
        for (int c = 0; c < columns; ++c)
            row.cells.append({.text = text});
        body.append(row);
    }
    return body;
}

// Titles go up in steps of 30: c = 0 gives "30m", c = 3 gives "120m".
QStringList titles(int columns)
{
    QStringList list;
    for (int c = 0; c < columns; ++c)
        list.append(u"%1m"_s.arg((c + 1) * 30));
    return list;
}
} // namespace

// The forecast table: its column rule, when its values scroll, its row heights, what a reader
// hears and the cache of measured heights.
class ForecastTableTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a _data slot first, then calls the slot it is named after once for each row.
    void firstColumn_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("column");
        QTest::addColumn<bool>("scrolls");
        // 300: 28 % is 84, raised to 110; 1000: 280, cut to 250; 2000: 560, cut to 250.
        QTest::newRow("300") << 300.0 << 1.0 << 3 << 110.0 << 170.0 << true;
        QTest::newRow("1000") << 1000.0 << 1.0 << 3 << 250.0 << 250.0 << false;
        QTest::newRow("2000") << 2000.0 << 1.0 << 3 << 250.0 << 1750.0 / 3 << false;
        // The first column leaves 210, which split by four is 52.5, so the columns are held at 170
        // and their 680 has to scroll.
        QTest::newRow("narrow card") << 320.0 << 1.0 << 4 << 110.0 << 170.0 << true;
        // 28 % of 200 is 56, raised to 110, but 48 % is 96 and that cap beats the lower bound. A
        // single column takes the remaining 104, though several columns would each be held at 170.
        QTest::newRow("never above 48 %") << 200.0 << 1.0 << 1 << 96.0 << 104.0 << false;
        QTest::newRow("one column takes it all") << 320.0 << 1.0 << 1 << 110.0 << 210.0 << false;
        // At scale 1 the 280 would be cut to 250; at 1.5 it stands. The other 720 is split into
        // two columns of 360.
        QTest::newRow("text scale raises the bounds") << 1000.0 << 1.5 << 2 << 280.0 << 360.0 << false;
        // 930 less 250 leaves 680, exactly 4 × 170. At 929.6 the room is 0.4 short and still
        // counts as fitting; at 929.4 it is 0.6 short and the values scroll.
        QTest::newRow("just fits") << 930.0 << 1.0 << 4 << 250.0 << 170.0 << false;
        QTest::newRow("within half a pixel") << 929.6 << 1.0 << 4 << 250.0 << 170.0 << false;
        QTest::newRow("more than half a pixel over") << 929.4 << 1.0 << 4 << 250.0 << 170.0 << true;
    }
    void firstColumn()
    {
        QFETCH(double, width);
        QFETCH(double, scale);
        QFETCH(int, columns);
        const ForecastColumns layout = forecastColumns(width, scale, columns);
        QTEST(layout.first, "first");
        QTEST(layout.column, "column");
        QTEST(layout.scrolls, "scrolls");
        // The values keep their full width even when the room is smaller: 3 × 170 = 510 in the 190
        // left of 300.
        QCOMPARE(layout.valuesWidth, columns * layout.column);
    }

    void theWidgetFollowsTheRule_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("300") << 300;
        QTest::newRow("1000") << 1000;
        QTest::newRow("2000") << 2000;
    }
    void theWidgetFollowsTheRule()
    {
        QFETCH(int, width);
        ForecastTable table(u"BTCUSDT:readiness"_s, u"Metric"_s, titles(3), bodyRows(2, 3));
        table.resize(width, table.heightForWidth(width));
        table.show();
        const ForecastColumns expected = forecastColumns(width, table.textScale(), 3);
        QCOMPARE(table.metricsPart()->width(), qRound(expected.first));
        // The values must start at the pixel where the labels end, with the same rounding, or a
        // gap or overlap would show between the parts.
        QCOMPARE(table.valuesPart()->mapTo(&table, QPoint()).x(), qRound(expected.first));
        QCOMPARE(table.objectName(), u"forecast-table:BTCUSDT:readiness"_s);
        QVERIFY(table.findChild<QWidget *>(u"forecast-table:BTCUSDT:readiness:metrics"_s));
        QVERIFY(table.findChild<QWidget *>(u"forecast-table:BTCUSDT:readiness:values"_s));
    }

    void theBarShowsOnlyWhenTheValuesAreWider_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("bar");
        QTest::newRow("four columns on a narrow card") << 320 << 4 << true;
        QTest::newRow("four columns on a wide one") << 1400 << 4 << false;
        QTest::newRow("one column never scrolls") << 320 << 1 << false;
    }
    void theBarShowsOnlyWhenTheValuesAreWider()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(bool, bar);
        ForecastTable table(u"t"_s, u"Metric"_s, titles(columns), bodyRows(3, columns));
        table.resize(width, table.heightForWidth(width));
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // A table that never needed to scroll has no bar at all.
        QScrollBar *shown = table.horizontalBar();
        QCOMPARE(shown && shown->isVisible(), bar);
        if (bar)
            QCOMPARE(shown->objectName(), u"forecast-table:t:horizontal-scroll"_s);
        // Row heights are fractional, so they are summed first and rounded up once. Rounding each
        // row would add up to a pixel per row.
        double rows = 0;
        for (double h : table.rowHeights())
            rows += h;
        // The bar's 12 pixels of room sit below the rows only when it shows.
        QCOMPARE(table.heightForWidth(width), int(std::ceil(rows)) + (bar ? 12 : 0));
        if (bar)
            QVERIFY(table.horizontalBar()->maximum() > 0);
    }

    void aRebuiltTableComesBackAtItsOffset()
    {
        auto first = std::make_unique<ForecastTable>(u"offset"_s, u"Metric"_s, titles(4), bodyRows(2, 4));
        first->resize(320, first->heightForWidth(320));
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.get()));
        QTRY_VERIFY(first->horizontalBar()->maximum() > 100);
        first->horizontalBar()->setValue(100);
        // The first table has to be gone before the second is built, so that the offset can only
        // come from what outlives the widget.
        first.reset();
        ForecastTable again(u"offset"_s, u"Metric"_s, titles(4), bodyRows(2, 4));
        again.resize(320, again.heightForWidth(320));
        again.show();
        QTRY_COMPARE(again.horizontalBar()->value(), 100);
        ForecastTable other(u"other"_s, u"Metric"_s, titles(4), bodyRows(2, 4));
        other.resize(320, other.heightForWidth(320));
        other.show();
        // Gives a late restore the chance to run; without this the check for 0 could pass too
        // early.
        QCoreApplication::processEvents();
        QCOMPARE(other.horizontalBar()->value(), 0);
    }

    void aLongLabelMakesTheWholeRowTaller()
    {
        QList<ForecastTableRow> rows = bodyRows(2, 2);
        rows[1].label = u"A long metric label that cannot fit in the first column of a narrow card at all"_s;
        ForecastTable table(u"t"_s, u"Metric"_s, titles(2), rows);
        table.resize(400, table.heightForWidth(400));
        table.show();
        // Index 0 is the title row, so two body rows give three heights and the long label sits at
        // index 2.
        const QList<double> &heights = table.rowHeights();
        QCOMPARE(heights.size(), 3);
        QVERIFY(heights[2] > heights[1]);
        // Both parts share the row heights, so their rows stay aligned.
        QCOMPARE(table.metricsPart()->cellRect(2, 0).top(), table.valuesPart()->cellRect(2, 1).top());
        QCOMPARE(table.metricsPart()->height(), table.valuesPart()->height());
    }

    void cellsAreReadAsLabelAndText()
    {
        QList<ForecastTableRow> rows = bodyRows(1, 2);
        rows[0].cells[1].semanticsLabel = u"Up probability 12 percent"_s;
        ForecastTable table(u"t"_s, u"Metric"_s, titles(2), rows);
        table.resize(800, table.heightForWidth(800));
        table.show();
        const ForecastTablePart *values = table.valuesPart();
        QCOMPARE(values->cellAccessibleText(0, 0), u"30m"_s);
        QCOMPARE(values->cellAccessibleText(1, 0), u"Metric 0: 12.3%"_s);
        QCOMPARE(values->cellAccessibleText(1, 1), u"Up probability 12 percent"_s);
        QVERIFY(values->cellIsHeader(0));
        QVERIFY(!values->cellIsHeader(1));
        QAccessibleInterface *part = QAccessible::queryAccessibleInterface(table.valuesPart());
        QVERIFY(part);
        // Two rows, titles included, by two columns. Children are numbered row by row, so child 2
        // is row 1, column 0.
        QCOMPARE(part->childCount(), 4);
        QCOMPARE(part->child(2)->text(QAccessible::Name), u"Metric 0: 12.3%"_s);
        QCOMPARE(part->child(0)->role(), QAccessible::ColumnHeader);
        const auto [row, column] = values->cellAt(values->cellRect(1, 1).center());
        QCOMPARE(row, 1);
        QCOMPARE(column, 1);
    }

    void heightsAreMeasuredOncePerTextWidthAndFont()
    {
        ForecastTextHeights heights;
        QFont font;
        font.setPixelSize(13);
        const QString longText = u"a text long enough to wrap over several lines at a narrow width"_s;
        const double narrow = heights.height(longText, 60, font);
        // Later counts are compared with this one, so the test does not fix how many measurements
        // the first call takes.
        const int measured = heights.measurements();
        QCOMPARE(heights.height(longText, 60, font), narrow);
        QCOMPARE(heights.measurements(), measured);
        // Another width measures the wrap again; a text on one line needs none.
        QVERIFY(heights.height(longText, 120, font) < narrow);
        QCOMPARE(heights.measurements(), measured + 1);
        const double line = heights.height(u"ok"_s, 60, font);
        const int afterShort = heights.measurements();
        QCOMPARE(heights.height(u"ok"_s, 300, font), line);
        QCOMPARE(heights.measurements(), afterShort);
        // Text and width repeat the call above, so a cache that left the font out of its key would
        // return the old height.
        QFont bigger = font;
        bigger.setPixelSize(20);
        QVERIFY(heights.height(u"ok"_s, 300, bigger) > line);
    }
};

// Widgets need a QApplication, which this macro creates. The moc include below is needed because
// the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(ForecastTableTest)
#include "test_forecast_table.moc"
