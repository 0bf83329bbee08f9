/*
 * Tests the way from exchange klines to the payload the chart reads. candleRowsFromKlines() turns
 * klines into JSON rows with labels in a chosen time zone, and exchangeCandlePayload() and
 * withExchangeRows() deliver such rows with a last_updated stamp and a history flag. The row
 * readers also have to take numbers as texts and unreadable values, for which they fall back to 0
 * instead of failing. Labels carry no zone of their own, so refreshedLastUpdated() works the
 * offset out from a label and its open time.
 */
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "chart/candles/candle_payload.h"
#include "chart/candles/candle_row.h"
#include "chart/candles/candle_timestamp.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
constexpr qint64 kMarch1At0005 = 1709251500000; // 2024-03-01 00:05:00 UTC
constexpr qint64 kMinuteMs = 60000;

// Rising closes from firstOpen, one every stepMs.
QList<ExchangeKline> klines(int count, qint64 firstOpen = kMarch1At0005, qint64 stepMs = 15 * kMinuteMs)
{
    QList<ExchangeKline> out;
    for (int i = 0; i < count; ++i) {
        // The first kline is open 100, high 102.5, low 98.75, close 101 and volume 10, the values
        // rowsFromKlines() expects. The fractions are exact in binary, so no rounding creeps in.
        const double base = 100.0 + i;
        out.append(ExchangeKline{.openTime = firstOpen + i * stepMs,
                                 .open = base,
                                 .high = base + 2.5,
                                 .low = base - 1.25,
                                 .close = base + 1,
                                 .volume = 10.0 * (i + 1)});
    }
    return out;
}

// A missing value becomes a visible text, so a table can expect it and it isn't mistaken for an
// empty string.
QString text(const std::optional<QString> &value)
{
    return value.value_or(u"<none>"_s);
}
} // namespace

// Exchange klines as candle rows, the timestamp texts, and the payloads built from them.
class TestCandleRows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsFromKlines_data()
    {
        QTest::addColumn<QString>("zoneName");
        QTest::addColumn<qint64>("openTime");
        QTest::addColumn<QString>("timestamp");
        QTest::newRow("UTC") << u"UTC"_s << kMarch1At0005 << u"2024-03-01 00:05:00"_s;
        QTest::newRow("eight hours ahead") << u"Asia/Kuala_Lumpur"_s << kMarch1At0005 << u"2024-03-01 08:05:00"_s;
        // Five hours behind UTC, 00:05 on 1 March is 19:05 the evening before, which in 2024 is 29
        // February.
        QTest::newRow("behind UTC, the day before")
            << u"America/New_York"_s << kMarch1At0005 << u"2024-02-29 19:05:00"_s;
        // The open time is 12:00 UTC in July, when London is an hour ahead; a fixed offset of 0
        // would give 12:00.
        QTest::newRow("summer time") << u"Europe/London"_s << qint64(1719835200000) << u"2024-07-01 13:00:00"_s;
        QTest::newRow("empty zone is UTC") << QString() << kMarch1At0005 << u"2024-03-01 00:05:00"_s;
        QTest::newRow("unknown zone is UTC") << u"Mars/Olympus"_s << kMarch1At0005 << u"2024-03-01 00:05:00"_s;
        // 7999 ms is cut to 7 s, not rounded to 8.
        QTest::newRow("seconds kept") << u"UTC"_s << qint64(kMarch1At0005 + 7999) << u"2024-03-01 00:05:07"_s;
    }

    void rowsFromKlines()
    {
        QFETCH(QString, zoneName);
        QFETCH(qint64, openTime);
        QFETCH(QString, timestamp);
        const QJsonArray rows = candleRowsFromKlines(klines(2, openTime), candleTimeZone(zoneName));
        QCOMPARE(rows.size(), 2);
        const QJsonObject first = rows.at(0).toObject();
        QCOMPARE(first.value(u"open_time_ms"_s).toInteger(), openTime);
        QCOMPARE(first.value(u"timestamp"_s).toString(), timestamp);
        QCOMPARE(first.value(u"open"_s).toDouble(), 100.0);
        QCOMPARE(first.value(u"high"_s).toDouble(), 102.5);
        QCOMPARE(first.value(u"low"_s).toDouble(), 98.75);
        QCOMPARE(first.value(u"close"_s).toDouble(), 101.0);
        QCOMPARE(first.value(u"volume"_s).toDouble(), 10.0);
        QCOMPARE(rows.at(1).toObject().value(u"open_time_ms"_s).toInteger(), openTime + 15 * kMinuteMs);
        // QJsonObject::keys() comes back sorted, while candleRowKeys() has its own order.
        // Comparing whole lists also catches a field too many or too few.
        QStringList keys = candleRowKeys();
        keys.sort();
        QCOMPARE(first.keys(), keys);
    }

    void rowKeysInOrder()
    {
        QCOMPARE(candleRowKeys(), QStringList({u"open_time_ms"_s, u"timestamp"_s, u"open"_s, u"high"_s, u"low"_s,
                                               u"close"_s, u"volume"_s}));
    }

    void lenientRows_data()
    {
        QTest::addColumn<QJsonValue>("openTime");
        QTest::addColumn<QJsonValue>("close");
        QTest::addColumn<qint64>("openTimeRead");
        QTest::addColumn<double>("closeRead");
        QTest::newRow("numbers") << QJsonValue(kMarch1At0005) << QJsonValue(65000.5) << kMarch1At0005 << 65000.5;
        QTest::newRow("numeric texts") << QJsonValue(u"1709251500000"_s) << QJsonValue(u"65000.5"_s)
                                       << kMarch1At0005 << 65000.5;
        QTest::newRow("unreadable texts") << QJsonValue(u"soon"_s) << QJsonValue(u"high"_s) << qint64(0) << 0.0;
        // true isn't read as 1: a value that is neither a number nor a numeric text counts as 0.
        QTest::newRow("null and bool") << QJsonValue() << QJsonValue(true) << qint64(0) << 0.0;
        QTest::newRow("fractional open time truncated") << QJsonValue(1709251500000.75) << QJsonValue(1)
                                                        << kMarch1At0005 << 1.0;
    }

    void lenientRows()
    {
        QFETCH(QJsonValue, openTime);
        QFETCH(QJsonValue, close);
        QFETCH(qint64, openTimeRead);
        QFETCH(double, closeRead);
        const QJsonObject row{{u"open_time_ms"_s, openTime}, {u"close"_s, close}};
        // Entries that aren't objects are dropped: the number, text, null and array go, and the
        // two rows stay. Index 1 is the row after the junk, so reading it shows that the filter
        // goes on past bad entries.
        const QJsonArray rows = candleMapRows(QJsonArray{row, 5, u"row"_s, QJsonValue(), QJsonArray{}, row});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rowOpenTimeMs(rows.at(1).toObject()), openTimeRead);
        QCOMPARE(rowNumber(rows.at(1).toObject(), u"close"_s), closeRead);
        // A missing field reads as 0.0, the same as an unreadable one.
        QCOMPARE(rowNumber(row, u"volume"_s), 0.0);
    }

    void formatTimestamp_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<qint64>("shiftMs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one step of 15m") << u"2024-03-01 08:05:00"_s << 15 * kMinuteMs << u"2024-03-01 08:20:00"_s;
        QTest::newRow("into the next year") << u"2023-12-31 23:45:00"_s << 15 * kMinuteMs
                                            << u"2024-01-01 00:00:00"_s;
        // 1440 minutes are one day; 2024 is a leap year, so the day after 28 February isn't 1
        // March.
        QTest::newRow("onto the leap day") << u"2024-02-28 23:00:00"_s << 1440 * kMinuteMs
                                           << u"2024-02-29 23:00:00"_s;
        QTest::newRow("backwards") << u"2024-03-01 00:05:00"_s << -10 * kMinuteMs << u"2024-02-29 23:55:00"_s;
        // The Z is accepted but changes nothing: the clock reading stays 08:05 and no zone
        // conversion takes place.
        QTest::newRow("ISO form with Z") << u"2024-03-01T08:05:00Z"_s << qint64(0) << u"2024-03-01 08:05:00"_s;
        QTest::newRow("blanks around") << u"  2024-03-01 08:05:00 "_s << qint64(1000) << u"2024-03-01 08:05:01"_s;
        QTest::newRow("empty") << QString() << qint64(0) << u"<none>"_s;
        QTest::newRow("not a time") << u"yesterday"_s << qint64(0) << u"<none>"_s;
        // A day that doesn't exist is refused, not rolled over to 1 March.
        QTest::newRow("no such day") << u"2024-02-30 00:00:00"_s << qint64(0) << u"<none>"_s;
    }

    void formatTimestamp()
    {
        QFETCH(QString, input);
        QFETCH(qint64, shiftMs);
        QFETCH(QString, expected);
        QCOMPARE(text(formatCandleTimestamp(input, shiftMs)), expected);
    }

    void lastUpdatedStamp_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("expected");
        // Label 08:05 minus open time 00:05 UTC gives an offset of 8 hours. Added to the test's
        // fixed now, 09:30:12.456 UTC, that is 17:30:12, with the milliseconds cut.
        QTest::newRow("eight hours ahead")
            << QJsonObject{{u"open_time_ms"_s, kMarch1At0005}, {u"timestamp"_s, u"2024-03-01 08:05:00"_s}}
            << u"2024-03-01 17:30:12"_s;
        QTest::newRow("UTC rows, open time as text")
            << QJsonObject{{u"open_time_ms"_s, u"1709251500000"_s}, {u"timestamp"_s, u"2024-03-01 00:05:00"_s}}
            << u"2024-03-01 09:30:12"_s;
        // 0 is also what rowOpenTimeMs() returns for an unreadable open time, so it can't serve as
        // a base for the offset and there is no stamp.
        QTest::newRow("open time 0") << QJsonObject{{u"open_time_ms"_s, 0}, {u"timestamp"_s, u"2024-03-01 00:05:00"_s}}
                                     << u"<none>"_s;
        QTest::newRow("no timestamp") << QJsonObject{{u"open_time_ms"_s, kMarch1At0005}} << u"<none>"_s;
        QTest::newRow("no row") << QJsonObject() << u"<none>"_s;
    }

    void lastUpdatedStamp()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, expected);
        const QDateTime now = QDateTime::fromString(u"2024-03-01T09:30:12.456Z"_s, Qt::ISODateWithMs);
        QCOMPARE(text(refreshedLastUpdated(row, now)), expected);
    }

    void exchangePayload_data()
    {
        QTest::addColumn<int>("count"); // -1: no answer
        QTest::addColumn<bool>("hasMore");
        // 300 klines count as a full page with more behind it; one fewer means that the start of
        // history was reached. A missing answer also gives false here, unlike a failed older page,
        // which leaves the flag true.
        QTest::newRow("300 klines, more history") << 300 << true;
        QTest::newRow("299 klines, the start") << 299 << false;
        QTest::newRow("no answer") << -1 << false;
        QTest::newRow("empty answer") << 0 << false;
    }

    void exchangePayload()
    {
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        const std::optional<QList<ExchangeKline>> answer =
            count < 0 ? std::nullopt : std::optional(klines(count, kMarch1At0005, kMinuteMs));
        const QJsonObject payload = exchangeCandlePayload(u"SOL/USDT"_s, u"1m"_s, answer, QTimeZone::utc());
        QCOMPARE(payload.value(u"symbol"_s).toString(), u"SOL/USDT"_s);
        QCOMPARE(payload.value(u"timeframe"_s).toString(), u"1m"_s);
        // Both lists are filled even without an answer, so a symbol and a timeframe can still be
        // offered when there are no candles.
        QCOMPARE(payload.value(u"available_symbols"_s).toArray().size(), 12);
        QCOMPARE(payload.value(u"available_timeframes"_s).toArray().size(), 12);
        QCOMPARE(payload.value(u"_source"_s).toString(), u"binance"_s);
        QCOMPARE(payload.value(u"has_more_history"_s).toBool(), hasMore);
        const QJsonArray rows = payload.value(u"data"_s).toArray();
        QCOMPARE(rows.size(), qMax(count, 0));
        // QJsonValue::isNull() is false for a missing key, which reads as undefined, so an empty
        // payload must hold last_updated and have it set to null.
        if (rows.isEmpty())
            QVERIFY(payload.value(u"last_updated"_s).isNull());
        else
            QCOMPARE(payload.value(u"last_updated"_s), rows.last().toObject().value(u"timestamp"_s));
    }

    // The backend's lists stay; its rows, timeframe and history flag are the exchange's.
    void backendAnswerWithExchangeRows()
    {
        const QJsonObject answer{{u"symbol"_s, u"ETH/USDT"_s},
                                 {u"timeframe"_s, u"15m"_s},
                                 {u"available_symbols"_s, QJsonArray{u"BTC/USDT"_s, u"ETH/USDT"_s}},
                                 {u"available_timeframes"_s, QJsonArray{u"15m"_s, u"1h"_s}},
                                 {u"data"_s, QJsonArray{QJsonObject{{u"open_time_ms"_s, 1}}}},
                                 {u"last_updated"_s, u"2024-01-01 00:00:00"_s},
                                 {u"has_more_history"_s, true}};
        // The answer starts as a 15m payload with one row; passing 1m along with the new rows
        // keeps the timeframe field in step with the candles.
        const QJsonObject payload = withExchangeRows(answer, u"1m"_s, klines(300, kMarch1At0005, kMinuteMs),
                                                     candleTimeZone(u"Asia/Kuala_Lumpur"_s));
        QCOMPARE(payload.value(u"timeframe"_s).toString(), u"1m"_s);
        QCOMPARE(payload.value(u"symbol"_s), answer.value(u"symbol"_s));
        QCOMPARE(payload.value(u"available_symbols"_s), answer.value(u"available_symbols"_s));
        QCOMPARE(payload.value(u"available_timeframes"_s), answer.value(u"available_timeframes"_s));
        QCOMPARE(payload.value(u"data"_s).toArray().size(), 300);
        // The last of 300 one-minute klines opens 299 minutes after 00:05, at 05:04 UTC, which is
        // 13:04 eight hours ahead.
        QCOMPARE(payload.value(u"last_updated"_s).toString(), u"2024-03-01 13:04:00"_s);
        QCOMPARE(payload.value(u"has_more_history"_s).toBool(), true);
        QCOMPARE(payload.value(u"_source"_s).toString(), u"binance"_s);

        // This call adds 1m, 3m and 5m to the list and leaves the data alone. No _source appears,
        // as the rows are still the backend's.
        const QJsonObject offered = withOfferedTimeframes(answer);
        QCOMPARE(offered.value(u"available_timeframes"_s).toArray(),
                 QJsonArray({u"1m"_s, u"3m"_s, u"5m"_s, u"15m"_s, u"1h"_s}));
        QCOMPARE(offered.value(u"data"_s), answer.value(u"data"_s));
        QVERIFY(!offered.contains(u"_source"_s));
    }

    void visibleCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("visible"); // -1: none
        // The count is divided by the zoom, 300 / 2 = 150.
        QTest::newRow("300 at zoom 2") << 300 << 2.0 << 150.0;
        QTest::newRow("zoom 1") << 60 << 1.0 << 60.0;
        QTest::newRow("no candles") << 0 << 2.0 << -1.0;
        QTest::newRow("zoom 0") << 300 << 0.0 << -1.0;
        QTest::newRow("negative zoom") << 300 << -2.0 << -1.0;
        // NaN compares false with any number, so a check for a zoom at or below 0 would let it
        // through; it has to be refused as well.
        QTest::newRow("zoom not a number") << 300 << qQNaN() << -1.0;
    }

    void visibleCount()
    {
        QFETCH(int, count);
        QFETCH(double, zoom);
        QFETCH(double, visible);
        QCOMPARE(visibleCandleCount(count, zoom).value_or(-1.0), visible);
    }
};

QTEST_GUILESS_MAIN(TestCandleRows)
#include "test_candle_rows.moc"
