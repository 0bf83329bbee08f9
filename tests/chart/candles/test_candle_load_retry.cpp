/*
 * Checks what the chart can still do after a full load fails: whether the payload on screen
 * matches the chosen symbol and timeframe, what can be offered from the last known lists, and how
 * long each retry waits. The first two are free functions fed from tables, each _data slot
 * supplying the slot of the same name. The retry object keeps state, so its test depends on call
 * order: failed() arms and lengthens the wait, cancel() disarms it, answered() clears the count.
 */
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "chart/candles/candle_load_retry.h"
#include "chart/candles/chart_timeframes.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;

// What a failed full load leaves: whether the shown payload is still the choice's, what the
// toolbar offers without a payload, and the spacing of the retries.
class TestCandleLoadRetry final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void payloadShowsChoice_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("timeframe"); // empty: left open
        QTest::addColumn<bool>("shows");
        QTest::newRow("the same") << u"BTC/USDT"_s << u"1h"_s << true;
        QTest::newRow("another timeframe") << u"BTC/USDT"_s << u"4h"_s << false;
        QTest::newRow("another symbol") << u"ETH/USDT"_s << u"1h"_s << false;
        QTest::newRow("symbol left open") << QString() << u"1h"_s << true;
        QTest::newRow("both left open") << QString() << QString() << true;
    }

    void payloadShowsChoice()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, timeframe);
        QFETCH(bool, shows);
        const QJsonObject payload{{u"symbol"_s, u"BTC/USDT"_s}, {u"timeframe"_s, u"1h"_s}};
        // An empty cell becomes nullopt, the open choice that matches whatever the payload holds.
        const CandleChoice choice{symbol.isEmpty() ? std::nullopt : std::optional(symbol),
                                  timeframe.isEmpty() ? std::nullopt : std::optional(timeframe)};
        // Qualified because the slot of the same name hides the free function inside this class.
        QCOMPARE(vantorel::payloadShowsChoice(payload, choice), shows);
    }

    void offeredWithoutAPayload_data()
    {
        QTest::addColumn<QStringList>("lastSymbols");
        QTest::addColumn<QString>("chosenSymbol");
        QTest::addColumn<QStringList>("symbols");
        QTest::newRow("the last payload's") << QStringList{u"BTC/USDT"_s, u"ETH/USDT"_s} << u"ETH/USDT"_s
                                           << QStringList{u"BTC/USDT"_s, u"ETH/USDT"_s};
        QTest::newRow("the chosen one first when missing")
            << QStringList{u"BTC/USDT"_s} << u"NOVA/USDT"_s << QStringList{u"NOVA/USDT"_s, u"BTC/USDT"_s};
        QTest::newRow("none yet: the fixed list") << QStringList() << u"BTC/USDT"_s << publicLiveSymbols();
    }

    void offeredWithoutAPayload()
    {
        QFETCH(QStringList, lastSymbols);
        QFETCH(QString, chosenSymbol);
        QFETCH(QStringList, symbols);
        QCOMPARE(offeredSymbolsWithout(lastSymbols, chosenSymbol), symbols);
    }

    void offeredTimeframes_data()
    {
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("the backend's with the short ones")
            << QStringList{u"15m"_s, u"1h"_s} << u"1h"_s << QStringList{u"1m"_s, u"3m"_s, u"5m"_s, u"15m"_s, u"1h"_s};
        // 4h lands between 15m and 1d, so a missing timeframe is placed by duration, unlike a
        // missing symbol, which goes to the front.
        QTest::newRow("a chosen one the list lacks, in its place")
            << QStringList{u"15m"_s, u"1d"_s} << u"4h"_s
            << QStringList{u"1m"_s, u"3m"_s, u"5m"_s, u"15m"_s, u"4h"_s, u"1d"_s};
        QTest::newRow("none yet: the fixed list") << QStringList() << u"1h"_s << publicLiveTimeframes();
    }

    void offeredTimeframes()
    {
        QFETCH(QStringList, available);
        QFETCH(QString, chosen);
        QFETCH(QStringList, offered);
        QCOMPARE(offeredTimeframesWithout(available, chosen), offered);
    }

    // 2 s doubling to 60 s in the chart; here 100 ms to 400 ms, jitter at its middle.
    void retriesBackOffUntilAnswered()
    {
        CandleLoadRetry retry(100ms, 400ms, [] { return 0.5; });
        QSignalSpy due(&retry, &CandleLoadRetry::due);
        QList<qint64> waits;
        for (int i = 0; i < 4; ++i)
            waits.append(retry.failed().count());
        // Doubling from 100 gives 200, 400 and then 800, which the cap holds at 400. The outer
        // parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(waits, (QList<qint64>{100, 200, 400, 400}));
        QVERIFY(retry.pending());
        // Only the last one armed stands.
        QVERIFY(due.wait(5000));
        // Four failures give a single signal: each failed() re-arms the same wait instead of
        // adding another.
        QCOMPARE(due.size(), 1);
        QVERIFY(!retry.pending());

        retry.failed();
        retry.cancel();
        QVERIFY(!retry.pending());
        // Without this reset the next failure would be the sixth in a row and wait the capped 400
        // ms.
        retry.answered();
        QCOMPARE(retry.attempts(), 0);
        QCOMPARE(retry.failed().count(), qint64(100));
    }

    void jitterStaysWithinAFifth_data()
    {
        QTest::addColumn<double>("random");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("longest");
        // The factor runs from 0.8 at random 0 towards 1.2 at random 1: 2000 × 0.8 = 1600, 60000 ×
        // 0.8 = 48000. The cap is applied before the jitter, so the longest wait can reach 72 s
        // with a 60 s limit.
        QTest::newRow("lowest") << 0.0 << qint64(1600) << qint64(48000);
        QTest::newRow("highest") << 0.9999999 << qint64(2400) << qint64(72000);
    }

    void jitterStaysWithinAFifth()
    {
        QFETCH(double, random);
        QFETCH(qint64, first);
        QFETCH(qint64, longest);
        CandleLoadRetry retry(2s, 60s, [random] { return random; });
        QCOMPARE(retry.failed().count(), first);
        for (int i = 0; i < 8; ++i)
            retry.failed();
        QCOMPARE(retry.failed().count(), longest);
        retry.cancel();
    }
};

// No GUI is needed, but the retry's timer and QSignalSpy::wait() need the event loop of a
// QCoreApplication.
QTEST_GUILESS_MAIN(TestCandleLoadRetry)
#include "test_candle_load_retry.moc"
