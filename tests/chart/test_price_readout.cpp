/*
 * Builds price readouts from one hand-made candle and compares their texts, colours, order and
 * line breaks with fixed expectations. candle() fills the inputs, a test switches on indicators or
 * overlays, and buildPriceReadout turns them into rows of pieces. Further tests take those rows on
 * to readoutLines and PriceReadoutView, while number alignment, wrapping and tool hints are
 * checked through their own free functions. Qt Test runs each slot once for every row of the
 * matching _data slot, so columns and QFETCH names must agree.
 */
#include <QScrollArea>
#include <QTest>

#include "chart/price_readout.h"
#include "chart/price_readout_view.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// The four colours differ from each other, so a colour comparison also proves which role a piece
// was given.
const QColor kRising(0x4C, 0xAF, 0x50);
const QColor kFalling(0xEF, 0x53, 0x50);
const QColor kBase(Qt::white);
const QColor kMuted(Qt::gray);

// A series of a single value, matching the count of 1 and index of 0 that candle() sets.
SeriesBuffer one(double v)
{
    return makeSeries(std::vector<double>{v});
}

// Inputs for a readout of one candle with no indicator enabled; tests add to the returned copy. On
// its own it yields just the candle row.
PriceReadoutInputs candle(double open, double high, double low, double close)
{
    PriceReadoutInputs in;
    in.open = one(open);
    in.high = one(high);
    in.low = one(low);
    in.close = one(close);
    in.count = 1;
    in.index = 0;
    // The readout shows this as "2026-03-04 05:06": the T becomes a space and the seconds are
    // dropped.
    in.timestampAt = [](int) { return u"2026-03-04T05:06:00"_s; };
    in.rising = kRising;
    in.falling = kFalling;
    in.base = kBase;
    in.muted = kMuted;
    return in;
}

// Joins the pieces with nothing in between, so the expected strings also pin the two trailing
// spaces each piece carries as its gap.
QString textOf(const QList<ReadoutPiece> &row)
{
    QString text;
    for (const ReadoutPiece &piece : row)
        text += piece.text;
    return text;
}

} // namespace

// The price readout's rows and the drawing-tool hints.
class TestPriceReadout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void candleRow_data();
    void candleRow();
    void rowsInOrderWithTheirValues();
    void zonesResistanceFirst();
    void linesByWidth_data();
    void linesByWidth();
    void alignedDecimals_data();
    void alignedDecimals();
    void candleRowDecimals();
    void wrapping_data();
    void wrapping();
    void viewFitsItsWidth_data();
    void viewFitsItsWidth();
    void hints_data();
    void hints();
};

void TestPriceReadout::candleRow_data()
{
    QTest::addColumn<QList<double>>("ohlc");
    QTest::addColumn<QString>("chg");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("ampl");
    // Both percentages are relative to the open: (105 - 100) / 100 is 5 %, and the amplitude is
    // (110 - 95) / 100, which is 15 %.
    QTest::newRow("rising") << QList<double>{100, 110, 95, 105} << u"Chg ▲5.00%(5.00)  "_s << kRising << u"Ampl 15.00%  "_s;
    // The arrow carries the direction, so the percentage has no sign, while the absolute change in
    // brackets keeps its minus.
    QTest::newRow("falling") << QList<double>{100, 101, 89, 90} << u"Chg ▼10.00%(-10.00)  "_s << kFalling
                             << u"Ampl 12.00%  "_s;
    QTest::newRow("unchanged is muted") << QList<double>{100, 100, 100, 100} << u"Chg 0.00%(0.00)  "_s << kMuted
                                        << u"Ampl 0.00%  "_s;
    // No division by zero: both percentages read 0.
    QTest::newRow("open of 0") << QList<double>{0, 2, 0, 1} << u"Chg 0.00%(1.00)  "_s << kRising << u"Ampl 0.00%  "_s;
}

void TestPriceReadout::candleRow()
{
    QFETCH(QList<double>, ohlc);
    QFETCH(QString, chg);
    QFETCH(QColor, colour);
    QFETCH(QString, ampl);
    const auto readout = buildPriceReadout(candle(ohlc[0], ohlc[1], ohlc[2], ohlc[3]));
    QVERIFY(readout);
    QCOMPARE(readout->rows.size(), 1);
    const QList<ReadoutPiece> &row = readout->rows.front();
    // Seven pieces: the time, O, H, L, C, the change and the amplitude. The indexes below depend
    // on this order.
    QCOMPARE(row.size(), 7);
    QCOMPARE(row[0].text, u"2026-03-04 05:06  "_s);
    QCOMPARE(row[0].colour, kMuted);
    QCOMPARE(row[5].text, chg);
    QCOMPARE(row[5].colour, colour);
    QVERIFY(row[5].bold);
    QCOMPARE(row[6].text, ampl);
}

void TestPriceReadout::rowsInOrderWithTheirValues()
{
    PriceReadoutInputs in = candle(100, 110, 95, 105);
    // The ids are deliberately not in display order: td is named first here, yet its row comes
    // fourth among the indicators.
    in.enabled = {u"td"_s, u"ma"_s, u"sar"_s, u"sr"_s, u"swing"_s, u"ichimoku"_s};
    // An empty series and a NaN value both read as a dash, and neither removes its label from the
    // row.
    in.overlays.ma = {one(101), SeriesBuffer(), one(std::numeric_limits<double>::quiet_NaN())};
    in.overlays.sar = one(96);
    // A value of 0 marks the trend as falling, which the colour check on the SAR row relies on.
    in.overlays.sarRising = one(0);
    in.overlays.tdDown = std::make_shared<const std::vector<int>>(std::vector<int>{0});
    in.overlays.tdUp = std::make_shared<const std::vector<int>>(std::vector<int>{0});
    // Only a swing low is given, so the Swing row has an L entry and no entry for a high.
    in.swingLow = SwingPoint{0, 95};
    const auto readout = buildPriceReadout(in);
    QVERIFY(readout);
    QStringList rows;
    // Row 0 is the candle row, which has its own test; the indicator rows start at 1.
    for (qsizetype i = 1; i < readout->rows.size(); ++i)
        rows.append(textOf(readout->rows[i]));
    QCOMPARE(rows, (QStringList{
                       u"MA  MA7: 101.00  MA25: —  MA99: —  "_s,
                       u"SAR(0.02,0.2): 96.00  "_s,
                       u"ICHIMOKU(9,26,52)  Tenkan: —  Kijun: —  SpanA: —  SpanB: —  "_s,
                       u"TD  —  "_s,
                       u"S/R  No zones with 2+ touches  "_s,
                       u"Swing  Swing L 95.00  "_s,
                   }));
    // A falling trend colours SAR; TD with both counts 0 is muted.
    QCOMPARE(readout->rows[2][0].colour, kFalling);
    // Row 4 is TD. Its piece 0 is the name, so the count or dash is piece 1.
    QCOMPARE(readout->rows[4][1].colour, kMuted);

    // A count above 0 replaces the dash. The down count is shown bold in the falling colour, and
    // its word follows the chosen language while the name TD stays.
    in.overlays.tdDown = std::make_shared<const std::vector<int>>(std::vector<int>{7});
    in.language = AppLanguage::TraditionalChinese;
    const auto chinese = buildPriceReadout(in);
    QCOMPARE(textOf(chinese->rows[4]), u"TD  下跌 7  "_s);
    QVERIFY(chinese->rows[4][1].bold);
    QCOMPARE(chinese->rows[4][1].colour, kFalling);
}

void TestPriceReadout::zonesResistanceFirst()
{
    PriceReadoutInputs in = candle(100, 110, 95, 105);
    in.enabled = {u"sr"_s};
    // The support zone comes first in the input but last in the row. The fourth field makes a zone
    // a resistance (R) or a support (S), and each kind is numbered from 1.
    in.zones = {SupportResistanceZone{90, 92, 3, false, 1}, SupportResistanceZone{120, 121, 2, true, 1},
                SupportResistanceZone{130, 131.5, 4, true, 2}};
    const auto readout = buildPriceReadout(in);
    QCOMPARE(textOf(readout->rows[1]),
             u"S/R  R1 120.00–121.00 (2 touches)  R2 130.00–131.50 (4 touches)  S1 90.00–92.00 (3 touches)  "_s);
    // Resistance takes the falling colour and support the rising one. Piece 0 is the row name, so
    // R1 is piece 1 and S1 is piece 3.
    QCOMPARE(readout->rows[1][1].colour, kFalling);
    QCOMPARE(readout->rows[1][3].colour, kRising);
}

void TestPriceReadout::linesByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<int>("lines");
    // Below 540 px each row has its own line: candle, MA and BOLL make 3. From 540 px on, the
    // indicator rows share one line, which leaves 2.
    QTest::newRow("539 px, MA and BOLL") << 539 << u"ma,boll"_s << 3;
    QTest::newRow("540 px, MA and BOLL") << 540 << u"ma,boll"_s << 2;
    QTest::newRow("wide without indicators") << 900 << QString() << 1;
}

void TestPriceReadout::linesByWidth()
{
    QFETCH(int, width);
    QFETCH(QString, enabled);
    QFETCH(int, lines);
    PriceReadoutInputs in = candle(100, 110, 95, 105);
    // Skipping empty parts matters for the case without indicators, where splitting would
    // otherwise insert one empty id.
    for (const QString &id : enabled.split(u',', Qt::SkipEmptyParts))
        in.enabled.insert(id);
    const auto readout = buildPriceReadout(in);
    QCOMPARE(readoutLines(*readout, width).size(), lines);
    // The block shows as many lines at that width, each on one line.
    PriceReadoutView view;
    view.resize(width, 80);
    // Qt holds back resize events for a hidden widget, so the view has to be shown before the
    // later resize can take effect at once.
    view.show();
    view.setReadout(readout, Qt::black, 10);
    QCOMPARE(view.lineTexts().size(), lines);
    // Moves to the other side of the 540 px limit without setting the readout again, so the view
    // must lay out its lines anew from the resize alone.
    view.resize(width == 539 ? 540 : 539, 80);
    QCOMPARE(view.lineTexts().size(), enabled.isEmpty() ? 1 : (width == 539 ? 2 : 3));
    // On a shared line a row closes with a gap of four spaces instead of two, even when it is the
    // last row.
    if (lines == 2)
        QVERIFY(readoutLines(*readout, width)[1].last().text.endsWith(u"    "_s));
}

void TestPriceReadout::alignedDecimals_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QStringList>("texts");
    // NaN stands for a missing value in these lists.
    const double gap = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("above 100: two decimals") << QList<double>{65000, 65012.5} << QStringList{u"65000.00"_s, u"65012.50"_s};
    QTest::newRow("the most precise sets them") << QList<double>{1.2345, 1.25, 1.3}
                                                << QStringList{u"1.2345"_s, u"1.2500"_s, u"1.3000"_s};
    // 0.99876 needs five decimals, so 1.0012 is padded to five as well.
    QTest::newRow("across 1") << QList<double>{0.99876, 1.0012} << QStringList{u"0.99876"_s, u"1.00120"_s};
    // The gap keeps its place in the list and has no say in the decimals of its neighbours.
    QTest::newRow("a gap stays a dash") << QList<double>{101.5, gap, 99} << QStringList{u"101.50"_s, u"—"_s, u"99.00"_s};
    QTest::newRow("zero with the others") << QList<double>{0, 2.5} << QStringList{u"0.00"_s, u"2.50"_s};
    QTest::newRow("only gaps") << QList<double>{gap, gap} << QStringList{u"—"_s, u"—"_s};
}

void TestPriceReadout::alignedDecimals()
{
    QFETCH(QList<double>, values);
    QFETCH(QStringList, texts);
    QCOMPARE(alignedPrices(values), texts);
}

// One candle's values, its change included, read with the same decimals.
void TestPriceReadout::candleRowDecimals()
{
    const auto readout = buildPriceReadout(candle(1.2345, 1.25, 1.2, 1.24));
    QVERIFY(readout);
    const QList<ReadoutPiece> &row = readout->rows.front();
    QCOMPARE(row[1].text, u"O 1.2345  "_s);
    QCOMPARE(row[2].text, u"H 1.2500  "_s);
    QCOMPARE(row[3].text, u"L 1.2000  "_s);
    QCOMPARE(row[4].text, u"C 1.2400  "_s);
    // 1.24 - 1.2345 is -0.0055, which two decimals would round to 0.01. Only the end is compared,
    // and the minus sign falls outside it.
    QVERIFY2(row[5].text.endsWith(u"(0.0055)  "_s), qPrintable(row[5].text));
}

void TestPriceReadout::wrapping_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("groupName");
    QTest::addColumn<QList<int>>("sizes");
    // Four pieces of "abcd  " (6 units each, 4 without the gap).
    QTest::newRow("all fit") << 24.0 << -1 << QList<int>{4};
    // Three full pieces and one without its gap: 3 * 6 + 4 = 22.
    QTest::newRow("the last gap may hang over") << 22.0 << -1 << QList<int>{4};
    // The fourth piece would end at 22, one more than 21, so it moves to a line of its own.
    QTest::newRow("one unit short") << 21.0 << -1 << QList<int>{3, 1};
    QTest::newRow("two a line") << 15.0 << -1 << QList<int>{2, 2};
    // A piece is not split: one that is too wide still gets a line, so wrapping moves on even at
    // this width.
    QTest::newRow("narrower than a piece") << 3.0 << -1 << QList<int>{1, 1, 1, 1};
    // Pieces 0 and 1 would fit in 15, but that would strand the name at the end of the line. It
    // moves down to join piece 2, and piece 3 is left over.
    QTest::newRow("a group's name goes along with its value") << 15.0 << 1 << QList<int>{1, 2, 1};
    // The name is already first on its line, so moving it down would gain nothing and its value
    // follows on the next line.
    QTest::newRow("a group's name alone on a line stays") << 3.0 << 0 << QList<int>{1, 1, 1, 1};
}

void TestPriceReadout::wrapping()
{
    QFETCH(double, width);
    QFETCH(int, groupName);
    QFETCH(QList<int>, sizes);
    QList<ReadoutPiece> line(4, ReadoutPiece{u"abcd  "_s, kBase, false});
    if (groupName >= 0)
        line[groupName].leadsGroup = true;
    // Measuring by character count instead of a font keeps the expected breaks the same on every
    // machine.
    const auto lines = wrapReadoutLine(line, width, [](const ReadoutPiece &p) { return double(p.text.size()); });
    QList<int> got;
    for (const auto &l : lines)
        got.append(int(l.size()));
    QCOMPARE(got, sizes);
}

void TestPriceReadout::viewFitsItsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("fontSize");
    QTest::newRow("320 px") << 320 << 10.0;
    QTest::newRow("320 px, large text") << 320 << 14.0;
    QTest::newRow("539 px, large text") << 539 << 14.0;
    QTest::newRow("700 px, large text") << 700 << 14.0;
}

// No line of the block is wider than the block, and every value is still shown.
void TestPriceReadout::viewFitsItsWidth()
{
    QFETCH(int, width);
    QFETCH(double, fontSize);
    // Five-digit prices make the pieces long, so that the narrow widths and the large text really
    // put pressure on the layout.
    PriceReadoutInputs in = candle(65000.5, 65100.25, 64900.75, 65050);
    in.enabled = {u"ma"_s, u"ema"_s, u"boll"_s, u"sr"_s, u"swing"_s};
    in.zones = {SupportResistanceZone{64000, 64100, 3, false, 1}, SupportResistanceZone{66000, 66200, 2, true, 1}};
    const auto readout = buildPriceReadout(in);
    PriceReadoutView view;
    view.resize(width, 200);
    view.show();
    view.setReadout(readout, Qt::black, fontSize);
    QString all;
    // The added space keeps the end of one line from running into the start of the next. Pieces
    // are searched for trimmed, as the gaps around them may differ.
    for (const QString &line : view.lineTexts())
        all += line + u' ';
    for (const QList<ReadoutPiece> &row : readout->rows) {
        for (const ReadoutPiece &piece : row)
            QVERIFY2(all.contains(piece.text.trimmed()), qPrintable(piece.text));
    }
    const auto lines = view.findChildren<QScrollArea *>();
    // Without this check the loop below would pass on a view that has no scroll areas at all.
    QVERIFY(!lines.isEmpty());
    // Each line sits in a scroll area. Content no wider than the viewport means that nothing has
    // to be scrolled sideways to be read.
    for (const QScrollArea *line : lines) {
        if (line->isHidden())
            continue;
        QVERIFY2(line->widget()->width() <= line->viewport()->width(),
                 qPrintable(QString::number(line->widget()->width()) + u" > "_s + QString::number(line->viewport()->width())));
    }
}

void TestPriceReadout::hints_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("hint");
    // The cross and the cursor place nothing on the chart, so their hint is empty in whatever
    // language is listed here.
    QTest::newRow("cross") << AppLanguage::English << u"cross"_s << QString();
    QTest::newRow("cursor") << AppLanguage::Malay << u"cursor"_s << QString();
    QTest::newRow("fibonacci") << AppLanguage::English << u"fibonacci"_s << u"Tap the start and end points on the chart."_s;
    QTest::newRow("fibonacci, Malay") << AppLanguage::Malay << u"fibonacci"_s
                                      << u"Ketik titik permulaan dan penghujung pada carta."_s;
    // The text and horizontal tools share the single-tap hint, here in the two Chinese scripts.
    QTest::newRow("text, Simplified") << AppLanguage::SimplifiedChinese << u"text"_s << u"在图表上点按一次即可放置。"_s;
    QTest::newRow("horizontal, Traditional") << AppLanguage::TraditionalChinese << u"horizontal"_s
                                             << u"在圖表上點按一次即可放置。"_s;
    QTest::newRow("triangle") << AppLanguage::English << u"triangle"_s << u"Tap three corners to draw a triangle."_s;
}

void TestPriceReadout::hints()
{
    QFETCH(AppLanguage, language);
    QFETCH(QString, tool);
    QFETCH(QString, hint);
    QCOMPARE(drawingToolHint(language, tool), hint);
}

// The view is a widget, so this test needs the full application object that QTEST_MAIN creates.
QTEST_MAIN(TestPriceReadout)
#include "test_price_readout.moc"
