/*
 * Checks how appendDashes cuts straight lines and polylines into dash segments appended to a list.
 * Horizontal lines run through a table of hand-computed spans, with and without a clip; a diagonal
 * and an L-shaped polyline then cover direction and corners. Many cases turn on the phase: the
 * pattern counts either from the line's own start or from the point where the line enters the
 * clip.
 */
#include <QTest>

#include "chart/base/dash_pattern.h"

using namespace vantorel;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(DashPattern)

namespace {

// Dashes of a horizontal line as (start, end) x pairs, for readable tables.
QList<QPointF> spans(const QList<QLineF> &lines)
{
    QList<QPointF> out;
    for (const auto &l : lines)
        out.append(QPointF(l.x1(), l.x2()));
    return out;
}

} // namespace

class DashPatternTest : public QObject
{
    Q_OBJECT

private slots:
    void horizontal_data();
    void horizontal();
    void diagonalKeepsDashLength();
    void polylineCarriesThePatternOverCorners();
};

void DashPatternTest::horizontal_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<DashPattern>("pattern");
    QTest::addColumn<bool>("clipped");
    QTest::addColumn<QList<QPointF>>("expected");

    const DashPattern guide{2, 3, DashPattern::Phase::LineStart};
    const DashPattern styled{7, 12, DashPattern::Phase::ClippedStart};
    // The clip runs from x = 10 to x = 60.
    QTest::newRow("2/3 from the left edge, last dash cut") << 0.0 << 13.0 << guide << false
                                                          << QList<QPointF>{{0, 2}, {5, 7}, {10, 12}};
    QTest::newRow("2/3 cut inside a dash") << 0.0 << 11.0 << guide << false << QList<QPointF>{{0, 2}, {5, 7}, {10, 11}};
    QTest::newRow("2/3 keeps its phase under a clip") << 0.0 << 30.0 << guide << true
                                                      << QList<QPointF>{{10, 12}, {15, 17}, {20, 22}, {25, 27}};
    // Dashes start every 5 px from -4: -4, 1, 6, 11, 16. The clip edge at 10 falls in the gap
    // after 6..8, so the first visible dash is 11..13.
    QTest::newRow("2/3 from a line starting inside a gap") << -4.0 << 20.0 << guide << true
                                                           << QList<QPointF>{{11, 13}, {16, 18}};
    // Counting starts at the clip edge with a period of 19: 10, 29, 48. Counted from -25, the
    // first visible dash would start at 13.
    QTest::newRow("7/12 from the clipped start") << -25.0 << 60.0 << styled << true
                                                 << QList<QPointF>{{10, 17}, {29, 36}, {48, 55}};
    QTest::newRow("7/12 unclipped from the line start") << 0.0 << 45.0 << styled << false
                                                        << QList<QPointF>{{0, 7}, {19, 26}, {38, 45}};
    QTest::newRow("line outside the clip") << 70.0 << 90.0 << guide << true << QList<QPointF>{};
    // A gap of 0 yields one segment, not fifty dashes of 1 px laid end to end.
    QTest::newRow("solid is the visible part") << 0.0 << 90.0 << DashPattern{1, 0} << true << QList<QPointF>{{10, 60}};
    QTest::newRow("zero length") << 20.0 << 20.0 << guide << false << QList<QPointF>{};
}

void DashPatternTest::horizontal()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(DashPattern, pattern);
    QFETCH(bool, clipped);
    QFETCH(QList<QPointF>, expected);
    const QRectF clip(10, -5, 50, 10);
    QList<QLineF> lines;
    appendDashes(lines, QPointF(from, 0), QPointF(to, 0), pattern, clipped ? &clip : nullptr);
    const auto actual = spans(lines);
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        // qFuzzyCompare is relative and does not work against 0, where some expected dashes start,
        // hence the added 1.
        QVERIFY2(qFuzzyCompare(1 + actual[i].x(), 1 + expected[i].x()) && qFuzzyCompare(1 + actual[i].y(), 1 + expected[i].y()),
                 qPrintable(u"dash %1: %2..%3"_s.arg(i).arg(actual[i].x()).arg(actual[i].y())));
    }
}

void DashPatternTest::diagonalKeepsDashLength()
{
    // Dashes are measured along the line, whatever its direction.
    QList<QLineF> lines;
    appendDashes(lines, QPointF(0, 0), QPointF(30, 40), DashPattern{4, 6});
    QCOMPARE(lines.size(), 5);
    for (const auto &l : lines)
        QVERIFY(qFuzzyCompare(l.length(), 4.0));
    // The second dash starts 10 px along a 50 px line, so its x is 10 * 30 / 50 = 6.
    QVERIFY(qFuzzyCompare(lines[1].p1().x(), 6.0));
}

void DashPatternTest::polylineCarriesThePatternOverCorners()
{
    // 4 on 4 over two 6 px legs: the second dash starts 2 px after the corner, not at it.
    QList<QLineF> lines;
    appendDashes(lines, QPolygonF{QPointF(0, 0), QPointF(6, 0), QPointF(6, 6)}, DashPattern{4, 4});
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QLineF(0, 0, 4, 0));
    QCOMPARE(lines[1], QLineF(6, 2, 6, 6));

    // From the clipped start, the pattern begins where the polyline enters the clip.
    const QRectF clip(3, -1, 10, 10);
    lines.clear();
    appendDashes(lines, QPolygonF{QPointF(0, 0), QPointF(6, 0), QPointF(6, 6)}, DashPattern{4, 4, DashPattern::Phase::ClippedStart},
                 &clip);
    // A dash is split at a corner: the 4 px from x = 3 give 3 before it and 1 after. The next dash
    // starts at y = 5 and is cut at the polyline's end.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QLineF(3, 0, 6, 0));
    QCOMPARE(lines[1], QLineF(6, 0, 6, 1));
    QCOMPARE(lines[2], QLineF(6, 5, 6, 6));
}

QTEST_GUILESS_MAIN(DashPatternTest)
#include "test_dash_pattern.moc"
