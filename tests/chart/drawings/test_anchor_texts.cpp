/*
 * Checks how anchor times, zone names and numbers turn into text and back, and how long pen
 * strokes are thinned. The time tests resolve a zone name first and pass the zone to the parser or
 * formatter, while expected instants come from utcMs in UTC, so a wrong zone offset shows up as a
 * wrong time. Refused input is an empty optional, which the tables write as -1.
 */
#include <QTest>
#include <QTimeZone>

#include "chart/drawings/anchor_texts.h"
#include "chart/drawings/pen_stroke.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Returns a double because anchor times are doubles; millisecond counts of this size are held
// exactly. Month and day count from 1.
double utcMs(int y, int mo, int d, int h, int mi, int s = 0)
{
    return static_cast<double>(QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toMSecsSinceEpoch());
}

} // namespace

class AnchorTextsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAnchorTimes_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected"); // -1: refused
        const double minute = utcMs(2024, 3, 9, 14, 5);
        QTest::newRow("full") << u"UTC"_s << u"2024-03-09 14:05:00"_s << minute;
        QTest::newRow("with T, no seconds") << u"UTC"_s << u"2024-03-09T14:05"_s << minute;
        QTest::newRow("no seconds") << u"UTC"_s << u"2024-03-09 14:05"_s << minute;
        QTest::newRow("blanks around") << u"UTC"_s << u" \t2024-03-09 14:05:00\n"_s << minute;
        QTest::newRow("lower-case t") << u"UTC"_s << u"2024-03-09t14:05"_s << -1.0;
        QTest::newRow("one-digit month") << u"UTC"_s << u"2024-3-09 14:05"_s << -1.0;
        QTest::newRow("no minute") << u"UTC"_s << u"2024-03-09 14"_s << -1.0;
        // U+0664 is the Arabic-Indic digit four, which QChar::isDigit accepts. Only the digits 0
        // to 9 may pass here.
        QTest::newRow("non-ASCII digits") << u"UTC"_s << u"2024-03-09 1\u0664:05"_s << -1.0;
        QTest::newRow("2024-02-29") << u"UTC"_s << u"2024-02-29 12:00:00"_s << utcMs(2024, 2, 29, 12, 0);
        // 2023 is no leap year, and the date is refused instead of rolling over to 1 March. The
        // impossible months, days and clock values below follow the same rule.
        QTest::newRow("2023-02-29") << u"UTC"_s << u"2023-02-29 12:00:00"_s << -1.0;
        QTest::newRow("31 April") << u"UTC"_s << u"2024-04-31 00:00:00"_s << -1.0;
        QTest::newRow("month 0") << u"UTC"_s << u"2024-00-10 00:00:00"_s << -1.0;
        QTest::newRow("month 13") << u"UTC"_s << u"2024-13-10 00:00:00"_s << -1.0;
        QTest::newRow("day 0") << u"UTC"_s << u"2024-03-00 00:00:00"_s << -1.0;
        // 24:00:00 is not read as midnight of the next day.
        QTest::newRow("hour 24") << u"UTC"_s << u"2024-03-09 24:00:00"_s << -1.0;
        QTest::newRow("minute 60") << u"UTC"_s << u"2024-03-09 12:60:00"_s << -1.0;
        QTest::newRow("second 60") << u"UTC"_s << u"2024-03-09 12:00:60"_s << -1.0;
        // The next four rows fix the accepted years as 1971 to 2200, both included. An accepted
        // time is therefore positive and can't be confused with the -1 marker.
        QTest::newRow("1970-12-31") << u"UTC"_s << u"1970-12-31 23:59:59"_s << -1.0;
        QTest::newRow("1971-01-01") << u"UTC"_s << u"1971-01-01 00:00:00"_s << utcMs(1971, 1, 1, 0, 0);
        QTest::newRow("2200-12-31") << u"UTC"_s << u"2200-12-31 23:59:59"_s << utcMs(2200, 12, 31, 23, 59, 59);
        QTest::newRow("2201-01-01") << u"UTC"_s << u"2201-01-01 00:00:00"_s << -1.0;
        // Clocks jump from 02:00 to 03:00 that night, so 02:30 never happens and is refused, not
        // shifted. 03:30 is already summer time, four hours behind UTC, hence 07:30 in the next
        // row.
        QTest::newRow("New York spring gap") << u"America/New_York"_s << u"2024-03-10 02:30:00"_s << -1.0;
        QTest::newRow("New York after the gap") << u"America/New_York"_s << u"2024-03-10 03:30:00"_s
                                                << utcMs(2024, 3, 10, 7, 30);
        QTest::newRow("Singapore") << u"Asia/Singapore"_s << u"2024-03-09 22:05:00"_s << minute;
    }

    void readsAnchorTimes()
    {
        QFETCH(QString, zone);
        QFETCH(QString, text);
        QFETCH(double, expected);
        const std::optional<double> read = parseAnchorTime(resolveAnchorZone(zone), text);
        // QCOMPARE on doubles allows a relative difference of one part in 10^12, about 1.7 ms for
        // these times. That is far below the one-second step of the texts.
        QCOMPARE(read.value_or(-1.0), expected);
    }

    void writesAnchorTimes_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<double>("time");
        QTest::addColumn<QString>("text");
        const double minute = utcMs(2024, 3, 9, 14, 5);
        QTest::newRow("0.4 ms after the minute") << u"UTC"_s << minute + 0.4 << u"2024-03-09 14:05:00"_s;
        QTest::newRow("Singapore") << u"Asia/Singapore"_s << minute << u"2024-03-09 22:05:00"_s;
        QTest::newRow("New York in summer") << u"America/New_York"_s << utcMs(2024, 7, 1, 12, 0) << u"2024-07-01 08:00:00"_s;
        // 999.5 ms past the minute shows as second 01, so the fraction is not simply cut off,
        // while 0.4 ms in the first row leaves the second unchanged.
        QTest::newRow("half a millisecond before the next second") << u"UTC"_s << minute + 999.5 << u"2024-03-09 14:05:01"_s;
    }

    void writesAnchorTimes()
    {
        QFETCH(QString, zone);
        QFETCH(double, time);
        QFETCH(QString, text);
        const QTimeZone z = resolveAnchorZone(zone);
        QCOMPARE(formatAnchorTime(z, time), text);
        const std::optional<double> back = parseAnchorTime(z, text);
        QVERIFY(back);
        // The round trip compares texts, not times, because the text has no milliseconds: the 0.4
        // ms of the first row can't come back.
        QCOMPARE(formatAnchorTime(z, *back), text);
    }

    void resolvesZones_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("empty") << QString() << QByteArray("UTC");
        QTest::newRow("GMT") << u"GMT"_s << QByteArray("UTC");
        QTest::newRow("Etc/UTC") << u"Etc/UTC"_s << QByteArray("UTC");
        // An unknown name falls back to UTC, as an empty one does, so callers get a valid zone
        // either way.
        QTest::newRow("Mars/Olympus") << u"Mars/Olympus"_s << QByteArray("UTC");
        QTest::newRow("Asia/Singapore") << u"Asia/Singapore"_s << QByteArray("Asia/Singapore");
    }

    void resolvesZones()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, zone);
        const QTimeZone resolved = resolveAnchorZone(name);
        QVERIFY(resolved.isValid());
        // Zones equal to UTC may carry different ids, such as GMT or Etc/UTC, so these rows
        // compare the offset instead of the name.
        if (zone == "UTC")
            QCOMPARE(resolved.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc())), 0);
        else
            QCOMPARE(resolved.id(), zone);
    }

    void writesNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // A whole number keeps one decimal place, so 65000 becomes "65000.0".
        QTest::newRow("65000") << 65000.0 << u"65000.0"_s;
        QTest::newRow("0.236") << 0.236 << u"0.236"_s;
        QTest::newRow("1.5") << 1.5 << u"1.5"_s;
        QTest::newRow("1") << 1.0 << u"1.0"_s;
        QTest::newRow("0.0612") << 0.0612 << u"0.0612"_s;
        QTest::newRow("negative") << -2.618 << u"-2.618"_s;
    }

    void writesNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(anchorNumberText(value), text);
        // Reading the text back must give the value again, so writing may not round digits away.
        QCOMPARE(text.toDouble(), value);
    }

    void thinsPenStrokes_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("kept");
        QTest::newRow("short stroke") << 10 << 10;
        QTest::newRow("999 points") << 999 << 999;
        // Beyond 999 points the result has exactly 999, even if only a single point must go.
        QTest::newRow("1000 points") << 1000 << 999;
        QTest::newRow("5000 points") << 5000 << 999;
        QTest::newRow("100003 points") << 100003 << 999;
    }

    void thinsPenStrokes()
    {
        QFETCH(int, points);
        QFETCH(int, kept);
        // Time rises by 1 ms per point, so a time gap in the thinned stroke equals the number of
        // original steps it covers.
        QList<DrawingPoint> stroke;
        for (int i = 0; i < points; ++i)
            stroke.append({1.7e12 + i, 100.0 + i});
        const QList<DrawingPoint> thinned = thinPenStroke(stroke);
        QCOMPARE(thinned.size(), qsizetype(kept));
        QCOMPARE(thinned.front(), stroke.front());
        QCOMPARE(thinned.back(), stroke.back());
        double largestGap = 0;
        double smallestGap = points;
        for (qsizetype i = 1; i < thinned.size(); ++i) {
            const double gap = thinned[i].time - thinned[i - 1].time;
            // A positive gap proves that the order is kept and no point is taken twice.
            QVERIFY(gap > 0);
            largestGap = std::max(largestGap, gap);
            smallestGap = std::min(smallestGap, gap);
        }
        // Evenly spaced: the gaps differ by at most one original point.
        QVERIFY(largestGap - smallestGap <= 1);
        QVERIFY(isValidDrawing(DrawingTool::Pen, thinned));
    }
};

QTEST_GUILESS_MAIN(AnchorTextsTest)
#include "test_anchor_texts.moc"
