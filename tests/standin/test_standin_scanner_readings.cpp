/*
 * Checks the scanner's reading rules in two ways. The first tests build candles by hand, flat or
 * sliding ones followed by a few chosen closes, pass them to scannerReadingsOf and compare the
 * last reading with values worked out on paper. The later tests ask a ScannerReadings model, with
 * seed 1, for ranges of the synthetic market and check counts, times, codes and that a candle
 * reads the same however it was asked for. No process or network is involved.
 */
#include <QTest>

#include <cmath>

#include "backend/scanner_readings.h"

using namespace Qt::StringLiterals;
using namespace vantorel::standin;

namespace {
// Deliberately usable as an uneven clock: it lies 112.345 seconds into a five-minute candle, and
// inside an hour and a day as well, so the newest candle of each tested timeframe is still open.
constexpr qint64 kNow = 1797400012345;
constexpr qint64 kStep = 300000;
constexpr qint64 kHour = 3600000;
constexpr double kBase = 100;

// Enough flat candles for a whole window: close 100, high 100.5, low 99.5, so that ATR14 is 1
// and the levels are 99.5 and 100.5.
std::vector<ScannerCandle> flatCandles()
{
    // Five candles more than one reading needs, so the candles that tests append have a full flat
    // window behind them.
    std::vector<ScannerCandle> candles;
    for (int i = 0; i < kReadingWindow + 5; ++i)
        candles.push_back(ScannerCandle{i * kStep, kBase, kBase + 0.5, kBase - 0.5, kBase});
    return candles;
}

// Candles after the last one, each opening at the close before and reaching `reach` past both.
void append(std::vector<ScannerCandle> &candles, const QList<double> &closes, double reach = 0.1)
{
    for (const double close : closes) {
        const double open = candles.back().close;
        candles.push_back(ScannerCandle{candles.back().openMs + kStep, open, std::max(open, close) + reach,
                                        std::min(open, close) - reach, close});
    }
}

ScannerReading lastReadingOf(const std::vector<ScannerCandle> &candles)
{
    // With no readings this gives a default one, so the caller's compares fail cleanly where
    // back() on an empty vector would be undefined behaviour.
    const std::vector<ScannerReading> readings = scannerReadingsOf(candles, kStep);
    return readings.empty() ? ScannerReading{} : readings.back();
}

// Twelve significant digits hide rounding noise in the last bits while still showing a real
// difference. The close time and the breakout reason are not part of the text, so a compare of
// these lines says nothing about them.
QString describe(const ScannerReading &r)
{
    return QString::number(r.openMs) + u' ' + QString::number(r.close, 'g', 12) + u' '
           + QString::number(r.ema20, 'g', 12) + u' ' + QString::number(r.ema50, 'g', 12) + u' '
           + QString::number(r.atr14, 'g', 12) + u' ' + r.direction + u' ' + QString::number(r.confidence, 'g', 12)
           + u' ' + r.status + u' ' + r.breakoutDirection + u' ' + QString::number(r.breakoutLevel, 'g', 12) + u' '
           + r.earlyWarningDirection + u' ' + r.emaTag + u' ' + r.macdTag + u' ' + r.rsiTag + u' ' + r.kdjTag + u' '
           + r.bbiTag;
}

// One line per reading, so callers can cut out a stretch with first or mid and compare it with
// another range.
QStringList describeAll(const std::vector<ScannerReading> &readings)
{
    QStringList lines;
    for (const ScannerReading &r : readings)
        lines.append(describe(r));
    return lines;
}
} // namespace

// The scanner's reading rules on small hand-made candles, and the readings model over the
// synthetic market.
class TestStandinScannerReadings final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trendAndConfidence_data();
    void trendAndConfidence();
    void earlyWarningAgainstTheTrend();
    void statuses_data();
    void statuses();
    void tooFewCandlesGiveNoReading();
    void oneReadingPerClosedCandle_data();
    void oneReadingPerClosedCandle();
    void aCandleReadsTheSameWhateverTheRange();
    void tagsAreCatalogueCodes();
    void unknownSymbolOrTimeframeHasNoReadings();
};

void TestStandinScannerReadings::trendAndConfidence_data()
{
    QTest::addColumn<double>("move"); // of the last close from the flat 100
    QTest::addColumn<QString>("direction");

    QTest::newRow("up") << 0.7 << u"BULLISH"_s;
    QTest::newRow("down") << -0.7 << u"BEARISH"_s;
    QTest::newRow("flat") << 0.0 << u"NEUTRAL"_s;
    // A move of 5 gives a distance of 4.804 and an ATR of 19 / 14 = 1.357, so the formula would
    // reach 110.8 and the cap applies.
    QTest::newRow("far up, capped at 100") << 5.0 << u"BULLISH"_s;
}

void TestStandinScannerReadings::trendAndConfidence()
{
    QFETCH(double, move);
    QFETCH(QString, direction);

    std::vector<ScannerCandle> candles = flatCandles();
    // The reach of 0.5 equals that of the flat candles, so the new candle spans its move plus 0.5
    // on both sides, the |move| + 1 used below.
    append(candles, {kBase + move}, 0.5);
    const ScannerReading r = lastReadingOf(candles);
    QCOMPARE(r.direction, direction);
    // Over flat candles EMA50 moves 2/51 of the step and ATR14 takes a true range of |move| + 1.
    const double distance = std::abs(move) * 49 / 51;
    // ATR14 keeps 13 parts of the old value, which is 1, and takes one part of the new range. For
    // a move of 0.7 that is 14.7 / 14 = 1.05; with the distance of 0.6725 the confidence becomes
    // 40 + 20 * 0.6405 = 52.81.
    const double atr = (13 + std::abs(move) + 1) / 14;
    QCOMPARE(r.ema50, kBase + move * 2 / 51);
    QCOMPARE(r.atr14, atr);
    // A close right on EMA50 gives the lowest value, 40, as in the flat row.
    QCOMPARE(r.confidence, std::min(100.0, 40 + 20 * distance / atr));
}

void TestStandinScannerReadings::earlyWarningAgainstTheTrend()
{
    // A slide, then one close back above EMA20 while EMA20 is still below EMA50.
    std::vector<ScannerCandle> candles;
    // Each candle opens at the close before and ends 0.1 lower. After a long slide like this EMA20
    // trails about 0.95 above the close and EMA50 about 2.45.
    for (int i = 0; i < kReadingWindow + 5; ++i) {
        const double close = kBase - 0.1 * i;
        candles.push_back(ScannerCandle{i * kStep, close + 0.1, close + 0.3, close - 0.2, close});
    }
    // A rise of 1.5 lands between the two averages: above EMA20, which gives the warning, but
    // below EMA50, which keeps the direction from turning bullish.
    append(candles, {candles.back().close + 1.5});
    const ScannerReading turn = lastReadingOf(candles);
    QCOMPARE(turn.earlyWarningDirection, u"LONG"_s);
    QCOMPARE(turn.direction, u"NEUTRAL"_s);
    QVERIFY(turn.ema20 < turn.ema50);

    // Taking the turn away leaves the bare slide, which shows that the warning came from that one
    // candle.
    candles.pop_back();
    const ScannerReading slide = lastReadingOf(candles);
    QCOMPARE(slide.direction, u"BEARISH"_s);
    QCOMPARE(slide.earlyWarningDirection, QString());
}

// The flat candles put the levels at 99.5 and 100.5. A reading without a status has an empty side
// and reason and a level of 0, so those rows check that nothing is left over.
void TestStandinScannerReadings::statuses_data()
{
    QTest::addColumn<QList<double>>("closes"); // after the flat candles; the last one is read
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("side");
    QTest::addColumn<double>("level");
    QTest::addColumn<QString>("reason");

    QTest::newRow("inside, far from both levels") << QList<double>{100.0} << QString() << QString() << 0.0 << QString();
    // The close is 0.15 from the level and counts as near; the row before is 0.5 away from both
    // levels and doesn't.
    QTest::newRow("near the resistance") << QList<double>{100.35} << u"WATCH"_s << u"LONG"_s << 100.5 << QString();
    QTest::newRow("near the support") << QList<double>{99.65} << u"WATCH"_s << u"SHORT"_s << 99.5 << QString();
    QTest::newRow("close above the resistance")
        << QList<double>{101.0} << u"BREAKOUT"_s << u"LONG"_s << 100.5 << u"PRICE_ABOVE_RESISTANCE"_s;
    QTest::newRow("close below the support")
        << QList<double>{99.0} << u"BREAKOUT"_s << u"SHORT"_s << 99.5 << u"PRICE_BELOW_SUPPORT"_s;
    // The close of 101.0 breaks out and 101.3 is still above 100.5, so the second candle confirms.
    // The level reported is that of the breakout, not one drawn anew from the later highs.
    QTest::newRow("next close holds")
        << QList<double>{101.0, 101.3} << u"CONFIRMED"_s << u"LONG"_s << 100.5 << u"PRICE_ABOVE_RESISTANCE"_s;
    QTest::newRow("next close holds below")
        << QList<double>{99.0, 98.7} << u"CONFIRMED"_s << u"SHORT"_s << 99.5 << u"PRICE_BELOW_SUPPORT"_s;
    QTest::newRow("next close back inside")
        << QList<double>{101.0, 100.2} << u"FAILED"_s << u"LONG"_s << 100.5 << u"RETURNED_BELOW_RESISTANCE"_s;
    QTest::newRow("next close back above the support")
        << QList<double>{99.0, 99.8} << u"FAILED"_s << u"SHORT"_s << 99.5 << u"RETURNED_ABOVE_SUPPORT"_s;
    // Counted from the breakout at 101.0, the close of 100.4 is the third candle after it. It is
    // measured against the old level of 100.5, although highs of up to 101.4 have come since.
    QTest::newRow("back inside on the third candle")
        << QList<double>{101.0, 101.3, 101.2, 100.4} << u"FAILED"_s << u"LONG"_s << 100.5
        << u"RETURNED_BELOW_RESISTANCE"_s;
    // One candle more beyond the level, and the same close of 100.4 no longer counts as a failure.
    QTest::newRow("back inside on the fourth candle is no failure")
        << QList<double>{101.0, 101.3, 101.2, 101.1, 100.4} << QString() << QString() << 0.0 << QString();
    // The close of 101.6 is even above the highest high so far, 101.4, yet it follows closes
    // already beyond the level and so stays without a status.
    QTest::newRow("a second close beyond is no new breakout")
        << QList<double>{101.0, 101.3, 101.6} << QString() << QString() << 0.0 << QString();
}

void TestStandinScannerReadings::statuses()
{
    QFETCH(QList<double>, closes);
    QFETCH(QString, status);
    QFETCH(QString, side);
    QFETCH(double, level);
    QFETCH(QString, reason);

    std::vector<ScannerCandle> candles = flatCandles();
    append(candles, closes);
    const ScannerReading r = lastReadingOf(candles);
    QCOMPARE(r.status, status);
    QCOMPARE(r.breakoutDirection, side);
    QCOMPARE(r.breakoutLevel, level);
    QCOMPARE(r.breakoutReason, reason);
}

void TestStandinScannerReadings::tooFewCandlesGiveNoReading()
{
    std::vector<ScannerCandle> candles = flatCandles();
    // One candle short of a window gives nothing; the candle appended next makes the window
    // exactly full and gives exactly one reading, that of the last candle.
    candles.resize(kReadingWindow - 1);
    QVERIFY(scannerReadingsOf(candles, kStep).empty());
    append(candles, {kBase});
    const std::vector<ScannerReading> readings = scannerReadingsOf(candles, kStep);
    QCOMPARE(readings.size(), std::size_t(1));
    QCOMPARE(readings.front().openMs, candles.back().openMs);
    QCOMPARE(readings.front().closeMs, candles.back().openMs + kStep);
}

void TestStandinScannerReadings::oneReadingPerClosedCandle_data()
{
    QTest::addColumn<QString>("timeframe");
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<int>("hours");

    QTest::newRow("5m over a day") << u"5m"_s << qint64(300000) << 24;
    QTest::newRow("1h over two days") << u"1h"_s << qint64(3600000) << 48;
    QTest::newRow("1d over ten days") << u"1d"_s << qint64(86400000) << 240;
}

void TestStandinScannerReadings::oneReadingPerClosedCandle()
{
    QFETCH(QString, timeframe);
    QFETCH(qint64, stepMs);
    QFETCH(int, hours);

    ScannerReadings model(1);
    QCOMPARE(ScannerReadings::timeframeMs(timeframe), stepMs);
    // Readings belong to the range by their close, after from and up to kNow. The span is a whole
    // number of steps, so the counts are exact: 288 for 5m over a day, 48 for 1h over two days and
    // 10 for 1d over ten.
    const qint64 from = kNow - hours * kHour;
    const std::vector<ScannerReading> readings = model.readings(u"BTCUSDT"_s, timeframe, from, kNow);
    // Must come first: it ends the test when there are no readings, and front and back below need
    // at least one.
    QCOMPARE(qint64(readings.size()), hours * kHour / stepMs);
    QVERIFY(readings.front().closeMs > from);
    QVERIFY(readings.back().closeMs <= kNow);
    // The next candle would close after kNow, so no closed candle is left out at the end.
    QVERIFY(readings.back().closeMs + stepMs > kNow);
    for (std::size_t i = 1; i < readings.size(); ++i)
        QCOMPARE(readings[i].closeMs - readings[i - 1].closeMs, stepMs);
}

void TestStandinScannerReadings::aCandleReadsTheSameWhateverTheRange()
{
    // Each case has a model of its own, because a model keeps readings between calls and a shared
    // one could simply hand the same ones back.
    ScannerReadings wide(1);
    const QStringList day = describeAll(wide.readings(u"ETHUSDT"_s, u"5m"_s, kNow - 24 * kHour, kNow));

    // A narrower range, and a clock that moved on since the first readings were kept.
    ScannerReadings narrow(1);
    const QStringList sixHours = describeAll(narrow.readings(u"ETHUSDT"_s, u"5m"_s, kNow - 6 * kHour, kNow));
    ScannerReadings extended(1);
    // The first call stops five hours short of kNow, giving 19 hours or 228 readings. The second
    // has to carry on from what was kept, and the join must not show in any line.
    const QStringList earlier
        = describeAll(extended.readings(u"ETHUSDT"_s, u"5m"_s, kNow - 24 * kHour, kNow - 5 * kHour));
    const QStringList later = describeAll(extended.readings(u"ETHUSDT"_s, u"5m"_s, kNow - 24 * kHour, kNow));

    // Six hours are 72 readings, which must match the last 72 of the day's 288.
    QCOMPARE(sixHours, day.mid(day.size() - sixHours.size()));
    QCOMPARE(earlier, day.first(earlier.size()));
    QCOMPARE(later, day);

    // Ten days on, the readings kept from before have gone and the new ones read the same.
    ScannerReadings longRun(1);
    // The first range ends ten days before kNow, nine days before the second begins, so nothing
    // kept from it can serve the second call.
    QVERIFY(!longRun.readings(u"ETHUSDT"_s, u"5m"_s, kNow - 264 * kHour, kNow - 240 * kHour).empty());
    QCOMPARE(describeAll(longRun.readings(u"ETHUSDT"_s, u"5m"_s, kNow - 24 * kHour, kNow)), day);
}

void TestStandinScannerReadings::tagsAreCatalogueCodes()
{
    // These lists are the codes a reading may carry. A code outside them fails, while one that
    // doesn't turn up in this week goes unnoticed.
    const QStringList ema{u"EMA_BULL_CROSS"_s, u"EMA_BEAR_CROSS"_s, u"EMA_TRIPLE_UPTREND"_s, u"EMA_TRIPLE_DOWNTREND"_s,
                          u"NEUTRAL"_s};
    const QStringList macd{u"MACD_BULL_CROSS"_s, u"MACD_BEAR_CROSS"_s, u"MACD_STRONG_BULL"_s, u"MACD_WEAK_BULL"_s,
                           u"MACD_STRONG_BEAR"_s, u"MACD_WEAK_BEAR"_s};
    const QStringList rsi{u"RSI_OVERBOUGHT"_s, u"RSI_STRONG_BULL"_s, u"RSI_NEUTRAL_BULL"_s, u"RSI_NEUTRAL"_s,
                          u"RSI_NEUTRAL_BEAR"_s, u"RSI_WEAK_BEAR"_s, u"RSI_OVERSOLD"_s};
    const QStringList kdj{u"KDJ_BULLISH_CROSS_OVERSOLD"_s, u"KDJ_BULLISH_ALIGNMENT"_s, u"KDJ_BEARISH_CROSS_OVERBOUGHT"_s,
                          u"KDJ_BEARISH_ALIGNMENT"_s, u"KDJ_OVERBOUGHT"_s, u"KDJ_OVERSOLD"_s, u"KDJ_NEUTRAL"_s};
    const QStringList bbi{u"BBI_BULLISH_CROSS"_s, u"BBI_BULLISH_ALIGNMENT"_s, u"BBI_BEARISH_CROSS"_s,
                          u"BBI_BEARISH_ALIGNMENT"_s, u"BBI_NEUTRAL"_s};
    const QStringList reasons{u"PRICE_ABOVE_RESISTANCE"_s, u"PRICE_BELOW_SUPPORT"_s, u"RETURNED_BELOW_RESISTANCE"_s,
                              u"RETURNED_ABOVE_SUPPORT"_s};
    ScannerReadings model(1);
    QSet<QString> statuses;
    // A week of 15m candles is 672 readings. With the fixed seed and clock they are the same on
    // each run, so the compare of statuses at the end doesn't depend on luck.
    for (const ScannerReading &r : model.readings(u"SOLUSDT"_s, u"15m"_s, kNow - 168 * kHour, kNow)) {
        QVERIFY2(ema.contains(r.emaTag), qPrintable(r.emaTag));
        QVERIFY2(macd.contains(r.macdTag), qPrintable(r.macdTag));
        QVERIFY2(rsi.contains(r.rsiTag), qPrintable(r.rsiTag));
        QVERIFY2(kdj.contains(r.kdjTag), qPrintable(r.kdjTag));
        QVERIFY2(bbi.contains(r.bbiTag), qPrintable(r.bbiTag));
        // The reason is empty for readings without a breakout, so an empty text is accepted here
        // but not for the tags above.
        QVERIFY2(r.breakoutReason.isEmpty() || reasons.contains(r.breakoutReason), qPrintable(r.breakoutReason));
        QVERIFY(r.confidence >= 40 && r.confidence <= 100);
        statuses.insert(r.status);
    }
    // A week of the market shows every status.
    QCOMPARE(statuses, (QSet<QString>{QString(), u"WATCH"_s, u"BREAKOUT"_s, u"CONFIRMED"_s, u"FAILED"_s}));
}

void TestStandinScannerReadings::unknownSymbolOrTimeframeHasNoReadings()
{
    ScannerReadings model(1);
    // Each call has one unknown name beside a known one, so both lookups are tested apart. Either
    // gives an empty list and no error.
    QVERIFY(model.readings(u"NOPEUSDT"_s, u"5m"_s, kNow - kHour, kNow).empty());
    QVERIFY(model.readings(u"BTCUSDT"_s, u"3m"_s, kNow - kHour, kNow).empty());
    // An unknown timeframe has a length of 0, so a caller has to rule that out before dividing by
    // it.
    QCOMPARE(ScannerReadings::timeframeMs(u"1w"_s), 0);
}

// No display is needed here either, since this main sets up a QCoreApplication.
QTEST_GUILESS_MAIN(TestStandinScannerReadings)
#include "test_standin_scanner_readings.moc"
