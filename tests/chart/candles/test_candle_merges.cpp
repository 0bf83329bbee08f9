/*
 * Tests the functions that change the chart's rows without a full load. Live klines go through
 * liveRefreshStep() for the spacing, mergeLiveKlines() for the rows and mergeLiveRows() for the
 * payload; an older page goes through prependOlderPage() for the rows and mergeOlderPage() for the
 * payload, zoom and selection. Both paths report a Kind, since a failed page, an ended history or
 * missed candles need other handling than a merge. The row helpers share one time grid, in steps
 * of kStep around kFirst.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "chart/candles/live_rows_merge.h"
#include "chart/candles/older_page_merge.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// addColumn() and QFETCH carry values by meta-type, so the project's own types and the optional
// are declared for it, outside any namespace as the macro requires.
Q_DECLARE_METATYPE(vantorel::ExchangeKline)
Q_DECLARE_METATYPE(vantorel::OlderPageOutcome::Kind)
Q_DECLARE_METATYPE(vantorel::LiveMergeOutcome::Kind)
Q_DECLARE_METATYPE(std::optional<QJsonObject>)
Q_DECLARE_METATYPE(vantorel::ChartZoomBook)

namespace {
constexpr qint64 kStep = 900000; // 15 minutes
constexpr qint64 kFirst = 1709251200000; // 2024-03-01 00:00:00 UTC

// Labels run eight hours ahead of open_time_ms: index 0 is 00:00 UTC but reads 08:00. They exist
// for indexes 0 to 3, so a later index needs its label passed in. isNull() tells a left-out
// argument from a given but empty timestamp.
QJsonObject row(int index, double close, const QString &timestamp = {})
{
    static const QStringList stamps{u"2024-03-01 08:00:00"_s, u"2024-03-01 08:15:00"_s, u"2024-03-01 08:30:00"_s,
                                    u"2024-03-01 08:45:00"_s};
    return QJsonObject{{u"open_time_ms"_s, kFirst + index * kStep},
                       {u"timestamp"_s, timestamp.isNull() ? stamps.value(index) : timestamp},
                       {u"open"_s, 10.0},
                       {u"high"_s, 12.0},
                       {u"low"_s, 9.0},
                       {u"close"_s, close},
                       {u"volume"_s, 5.0}};
}

// Shares open, high, low and volume with row(), so for the same index the close alone decides
// whether a kline differs from its row.
ExchangeKline kline(int index, double close)
{
    return ExchangeKline{.openTime = kFirst + index * kStep, .open = 10, .high = 12, .low = 9, .close = close,
                         .volume = 5};
}

// Three rows in a zone eight hours ahead of UTC.
QJsonArray heldRows()
{
    return QJsonArray{row(0, 11.0), row(1, 11.5), row(2, 10.5)};
}

// The page ends one step before kFirst and so joins heldRows() without gap or overlap: a count of
// 4 gives rows 4, 3, 2 and 1 steps before it. Rising closes make a wrong order show up.
QJsonArray olderRows(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{u"open_time_ms"_s, kFirst - (count - i) * kStep}, {u"close"_s, 1.0 + i}});
    return rows;
}
} // namespace

// What an older page and a live refresh do to the chart's rows.
class TestCandleMerges final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // MissedCandles comes with empty rows, so a caller must look at the kind before taking them;
    // Unchanged hands back the rows as they were.
    void liveMerge_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QList<ExchangeKline>>("klines");
        QTest::addColumn<LiveMergeOutcome::Kind>("kind");
        QTest::addColumn<QJsonArray>("merged");
        using Kind = LiveMergeOutcome::Kind;

        QTest::newRow("newest row replaced") << heldRows() << QList{kline(1, 11.5), kline(2, 10.75)} << Kind::Changed
                                             << QJsonArray{row(0, 11.0), row(1, 11.5), row(2, 10.75)};
        QTest::newRow("row before the newest replaced")
            << heldRows() << QList{kline(1, 11.25), kline(2, 10.5)} << Kind::Changed
            << QJsonArray{row(0, 11.0), row(1, 11.25), row(2, 10.5)};
        QTest::newRow("one step after appended, timestamp moved by a step")
            << heldRows() << QList{kline(2, 10.5), kline(3, 10.25)} << Kind::Changed
            << QJsonArray{row(0, 11.0), row(1, 11.5), row(2, 10.5), row(3, 10.25)};
        QTest::newRow("both klines equal the last rows") << heldRows() << QList{kline(1, 11.5), kline(2, 10.5)}
                                                         << Kind::Unchanged << heldRows();
        // Rows may hold numbers as texts. They are compared by value, so the text 10.5 equals the
        // number, and the row keeps its texts instead of being rewritten for no change.
        QJsonArray textRows = heldRows();
        QJsonObject textRow = row(2, 10.5);
        textRow.insert(u"close"_s, u"10.5"_s);
        textRow.insert(u"volume"_s, u"5"_s);
        textRows.replace(2, textRow);
        QTest::newRow("numeric texts equal to the kline") << textRows << QList{kline(2, 10.5)} << Kind::Unchanged
                                                          << textRows;
        // Each kline is measured against the rows as already extended: index 4 is two steps after
        // the held rows but one after the appended index 3, and its label moves on from 08:45 to
        // 09:00.
        QTest::newRow("next two candles both appended")
            << heldRows() << QList{kline(3, 10.0), kline(4, 10.25)} << Kind::Changed
            << QJsonArray{row(0, 11.0), row(1, 11.5), row(2, 10.5), row(3, 10.0),
                          row(4, 10.25, u"2024-03-01 09:00:00"_s)};
        QTest::newRow("two steps after: candles missed")
            << heldRows() << QList{kline(4, 10.0), kline(5, 10.25)} << Kind::MissedCandles << QJsonArray();
        // Index 2 could be replaced, yet index 4 leaves 3 unknown. The replacement is dropped as
        // well, so no half-merged rows reach the chart.
        QTest::newRow("missed after a replaced row still reloads")
            << heldRows() << QList{kline(2, 9.0), kline(4, 10.25)} << Kind::MissedCandles << QJsonArray();
        QTest::newRow("older than the rows ignored") << heldRows() << QList{kline(-3, 1.0)} << Kind::Unchanged
                                                     << heldRows();
        QJsonArray unstamped{row(0, 11.0), row(1, 11.5, u""_s)};
        QTest::newRow("no timestamp to move: kline skipped") << unstamped << QList{kline(2, 10.5)}
                                                             << Kind::Unchanged << unstamped;
    }

    void liveMerge()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(QList<ExchangeKline>, klines);
        QFETCH(LiveMergeOutcome::Kind, kind);
        QFETCH(QJsonArray, merged);
        const std::optional<qint64> step = liveRefreshStep(rows);
        // QCOMPARE leaves the slot on a mismatch, so a missing step, read as 0, ends the test
        // before the optional is dereferenced below.
        QCOMPARE(step.value_or(0), kStep);
        const LiveMergeOutcome outcome = mergeLiveKlines(rows, klines, *step);
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.rows, merged);
    }

    void liveStep_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<qint64>("step"); // 0: none
        QTest::newRow("15 minutes") << heldRows() << kStep;
        QTest::newRow("one row") << QJsonArray{row(0, 1)} << qint64(0);
        // A step has to be positive: equal open times would give 0 and the descending ones
        // -900000, and both count as no step.
        QTest::newRow("same open time") << QJsonArray{row(1, 1), row(1, 2)} << qint64(0);
        QTest::newRow("descending") << QJsonArray{row(2, 1), row(1, 2)} << qint64(0);
        QTest::newRow("open times as texts") << QJsonArray{QJsonObject{{u"open_time_ms"_s, u"1000"_s}},
                                                           QJsonObject{{u"open_time_ms"_s, u"61000"_s}}}
                                             << qint64(60000);
    }

    void liveStep()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(qint64, step);
        QCOMPARE(liveRefreshStep(rows).value_or(0), step);
    }

    void livePayloadStamp_data()
    {
        QTest::addColumn<QJsonArray>("merged");
        QTest::addColumn<QString>("lastUpdated");
        // The zone offset is read from a row: label 08:30 minus open time 00:30 UTC is 8 hours, so
        // 09:31:02 UTC becomes 17:31:02. Each held row gives the same offset.
        QTest::newRow("refresh time in the rows' zone") << heldRows() << u"2024-03-01 17:31:02"_s;
        // With an open time of 0, label minus open time would be decades and not a zone offset, so
        // the old stamp is kept.
        QTest::newRow("open time 0 keeps the old stamp")
            << QJsonArray{QJsonObject{{u"open_time_ms"_s, 0}, {u"timestamp"_s, u"2024-03-01 08:00:00"_s}}}
            << u"old"_s;
        QTest::newRow("no rows keeps the old stamp") << QJsonArray() << u"old"_s;
    }

    void livePayloadStamp()
    {
        QFETCH(QJsonArray, merged);
        QFETCH(QString, lastUpdated);
        const QJsonObject old{{u"symbol"_s, u"BTC/USDT"_s}, {u"data"_s, QJsonArray()}, {u"last_updated"_s, u"old"_s}};
        const QDateTime now = QDateTime::fromString(u"2024-03-01T09:31:02Z"_s, Qt::ISODate);
        const QJsonObject payload = mergeLiveRows(old, merged, now);
        QCOMPARE(payload.value(u"data"_s).toArray(), merged);
        QCOMPARE(payload.value(u"last_updated"_s).toString(), lastUpdated);
        QCOMPARE(payload.value(u"symbol"_s), old.value(u"symbol"_s));
    }

    void olderPage_data()
    {
        QTest::addColumn<std::optional<QJsonObject>>("page");
        QTest::addColumn<OlderPageOutcome::Kind>("kind");
        QTest::addColumn<int>("olderCount");
        QTest::addColumn<bool>("hasMore");
        using Kind = OlderPageOutcome::Kind;
        QTest::newRow("failed page is not the end")
            << std::optional<QJsonObject>() << Kind::Failed << 0 << true;
        // An answer with no rows overrules its own has_more_history flag, here true; otherwise the
        // chart could ask for the same empty page again and again.
        QTest::newRow("answered empty page ends history")
            << std::optional(QJsonObject{{u"data"_s, QJsonArray()}, {u"has_more_history"_s, true}})
            << Kind::HistoryEnded << 0 << false;
        QTest::newRow("page of only non-rows ends history")
            << std::optional(QJsonObject{{u"data"_s, QJsonArray{1, u"x"_s}}}) << Kind::HistoryEnded << 0 << false;
        QTest::newRow("page with more behind it")
            << std::optional(QJsonObject{{u"data"_s, olderRows(4)}, {u"has_more_history"_s, true}}) << Kind::Merged
            << 4 << true;
        QTest::newRow("last page of history")
            << std::optional(QJsonObject{{u"data"_s, olderRows(2)}, {u"has_more_history"_s, false}}) << Kind::Merged
            << 2 << false;
        QTest::newRow("flag missing counts as no more")
            << std::optional(QJsonObject{{u"data"_s, olderRows(1)}}) << Kind::Merged << 1 << false;
    }

    void olderPage()
    {
        QFETCH(std::optional<QJsonObject>, page);
        QFETCH(OlderPageOutcome::Kind, kind);
        QFETCH(int, olderCount);
        QFETCH(bool, hasMore);
        const OlderPageOutcome outcome = prependOlderPage(heldRows(), page);
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.olderCount, olderCount);
        QCOMPARE(outcome.hasMoreHistory, hasMore);
        if (kind == OlderPageOutcome::Kind::Merged) {
            QJsonArray expected = olderRows(olderCount);
            for (const QJsonValue &held : heldRows())
                expected.append(held);
            QCOMPARE(outcome.mergedRows, expected);
        } else {
            QVERIFY(outcome.mergedRows.isEmpty());
        }
    }

    void olderBookkeeping_data()
    {
        QTest::addColumn<int>("older");
        QTest::addColumn<double>("newZoom");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<ChartZoomBook>("book");
        QTest::addColumn<ChartZoomBook>("expected");
        // 117 older and 3 held rows make 120, and 120 / 12 gives the maxZoom of 10, above newZoom
        // 2.8. The default zoom scales by the ratio, 1.5 × 1.4 = 2.1, and the selected index moves
        // from 2 to 2 + 117 = 119 to stay on its candle.
        QTest::newRow("120 older rows, selected candle follows")
            << 117 << 2.8 << 1.4 << ChartZoomBook{8, 1.5, 2} << ChartZoomBook{10, 2.1, 119};
        // 24 rows allow 24 / 12 = 2, below the new zoom of 3, so maxZoom becomes 3. The earlier
        // limit of 8 isn't kept.
        QTest::newRow("new zoom above what the rows allow")
            << 21 << 3.0 << 1.5 << ChartZoomBook{8, 1, std::nullopt} << ChartZoomBook{3, 1.5, std::nullopt};
        QTest::newRow("default zoom stays within 256")
            << 3069 << 40.0 << 2.0 << ChartZoomBook{256, 200, std::nullopt} << ChartZoomBook{256, 256, std::nullopt};
        // 1.5 × 0.5 = 0.75 is raised to 1. A selection at index 0 is still a selection: it moves
        // to 9 instead of being taken for none.
        QTest::newRow("default zoom not below 1")
            << 9 << 1.0 << 0.5 << ChartZoomBook{8, 1.5, 0} << ChartZoomBook{1, 1, 9};
    }

    void olderBookkeeping()
    {
        QFETCH(int, older);
        QFETCH(double, newZoom);
        QFETCH(double, ratio);
        QFETCH(ChartZoomBook, book);
        QFETCH(ChartZoomBook, expected);
        const QJsonObject payload{{u"symbol"_s, u"ETH/USDT"_s}, {u"data"_s, heldRows()}, {u"has_more_history"_s, true}};
        const OlderPageOutcome page = prependOlderPage(
            heldRows(), QJsonObject{{u"data"_s, olderRows(older)}, {u"has_more_history"_s, true}});
        const OlderPageMerge merge = mergeOlderPage(payload, page, newZoom, ratio, book);
        // Compared field by field so that doubles get QCOMPARE's tolerance; 1.5 × 1.4 need not be
        // 2.1 to the last bit.
        QCOMPARE(merge.book.maxZoom, expected.maxZoom);
        QCOMPARE(merge.book.defaultZoom, expected.defaultZoom);
        QCOMPARE(merge.book.selectedCandle, expected.selectedCandle);
        QCOMPARE(merge.hasMoreHistory, true);
        QCOMPARE(merge.payload.value(u"data"_s).toArray().size(), older + 3);
        QCOMPARE(merge.payload.value(u"symbol"_s), payload.value(u"symbol"_s));
    }

    // Only a merged page moves anything.
    void unmergedPagesKeepTheState()
    {
        const QJsonObject payload{{u"data"_s, heldRows()}};
        const ChartZoomBook book{12, 2, 7};
        // Zoom 4 and ratio 2 are passed on purpose: if they were applied, the default zoom of 2
        // would become 4.
        const OlderPageMerge failed = mergeOlderPage(payload, prependOlderPage(heldRows(), std::nullopt), 4, 2, book);
        QCOMPARE(failed.payload, payload);
        QCOMPARE(failed.book, book);
        QVERIFY(failed.hasMoreHistory);
        const OlderPageMerge ended =
            mergeOlderPage(payload, prependOlderPage(heldRows(), QJsonObject{{u"data"_s, QJsonArray()}}), 4, 2, book);
        QCOMPARE(ended.book, book);
        QVERIFY(!ended.hasMoreHistory);
    }

    void zoomRatio_data()
    {
        QTest::addColumn<double>("newZoom");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("ratio");
        QTest::newRow("doubled") << 4.0 << 2.0 << 2.0;
        // Dividing by a current zoom of 0 or less would give an infinite or negative scale, so the
        // ratio falls back to 1, which leaves the default zoom as it is.
        QTest::newRow("current 0") << 4.0 << 0.0 << 1.0;
        QTest::newRow("current negative") << 4.0 << -1.0 << 1.0;
    }

    void zoomRatio()
    {
        QFETCH(double, newZoom);
        QFETCH(double, current);
        QFETCH(double, ratio);
        QCOMPARE(olderZoomRatio(newZoom, current), ratio);
    }

    void anchor_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<qint64>("anchor"); // -1: none
        QTest::newRow("number") << heldRows() << kFirst;
        QTest::newRow("whole-number text") << QJsonArray{QJsonObject{{u"open_time_ms"_s, u"1709251200000"_s}}}
                                           << kFirst;
        QTest::newRow("unreadable text") << QJsonArray{QJsonObject{{u"open_time_ms"_s, u"dawn"_s}}} << qint64(-1);
        QTest::newRow("missing") << QJsonArray{QJsonObject{{u"close"_s, 1}}} << qint64(-1);
        QTest::newRow("no rows") << QJsonArray() << qint64(-1);
    }

    void anchor()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(qint64, anchor);
        QCOMPARE(olderPageAnchor(rows).value_or(-1), anchor);
    }

    void exchangePage_data()
    {
        QTest::addColumn<int>("count"); // -1: no answer
        QTest::addColumn<OlderPageOutcome::Kind>("kind");
        QTest::addColumn<bool>("hasMore");
        using Kind = OlderPageOutcome::Kind;
        QTest::newRow("no answer retries later") << -1 << Kind::Failed << true;
        QTest::newRow("answered with nothing") << 0 << Kind::HistoryEnded << false;
        // The page's length decides the flag, as klines carry no has_more_history: 300 counts as a
        // full page with more behind it, 299 as the last one.
        QTest::newRow("300 klines") << 300 << Kind::Merged << true;
        QTest::newRow("299 klines") << 299 << Kind::Merged << false;
    }

    void exchangePage()
    {
        QFETCH(int, count);
        QFETCH(OlderPageOutcome::Kind, kind);
        QFETCH(bool, hasMore);
        // nullopt and an empty list are different answers: the first is a failed request that can
        // be tried again, the second the end of history.
        std::optional<QList<ExchangeKline>> klines;
        if (count >= 0) {
            klines.emplace();
            for (int i = 0; i < count; ++i)
                klines->append(kline(i - count, 1));
        }
        const OlderPageOutcome outcome = prependOlderPage(heldRows(), exchangeOlderPage(klines, QTimeZone::utc()));
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.hasMoreHistory, hasMore);
        QCOMPARE(outcome.olderCount, qMax(count, 0));
    }
};

QTEST_GUILESS_MAIN(TestCandleMerges)
#include "test_candle_merges.moc"
