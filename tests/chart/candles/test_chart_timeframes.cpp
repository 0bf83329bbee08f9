/*
 * Runs the timeframe functions against tables of input and expected output. Qt Test calls a slot
 * ending in _data first and then the slot of the same name once per row, so a column's name and
 * type must match the QFETCH that reads it. The slots share no state, so each pair can change
 * without touching the others.
 */
#include <QJsonArray>
#include <QTest>

#include "chart/candles/chart_timeframes.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;

// Timeframe texts: their durations, which ones the chart offers and which need the exchange.
class TestChartTimeframes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void duration_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("15m") << u"15m"_s << qint64(15);
        QTest::newRow("4h") << u"4h"_s << qint64(240);
        QTest::newRow("1d") << u"1d"_s << qint64(1440);
        QTest::newRow("blanks around") << u" 30m "_s << qint64(30);
        // 400 * 1440 is 576000 minutes: a large count is multiplied out, not capped.
        QTest::newRow("many days") << u"400d"_s << qint64(400 * 1440);
        // From this row on the text is no valid duration, and the answer is the 5-minute fallback,
        // not zero or an error. A caller therefore can't tell "1w" from a real "5m" by the
        // duration alone.
        QTest::newRow("week is not a unit") << u"1w"_s << qint64(5);
        QTest::newRow("unit alone") << u"m"_s << qint64(5);
        QTest::newRow("empty") << QString() << qint64(5);
        QTest::newRow("zero count") << u"0h"_s << qint64(5);
        QTest::newRow("negative count") << u"-2h"_s << qint64(5);
        QTest::newRow("fraction") << u"1.5h"_s << qint64(5);
        QTest::newRow("upper-case unit") << u"1H"_s << qint64(5);
        // Twenty nines don't fit in 64 bits, so the failed number conversion must also end in the
        // fallback and not in a wrapped count.
        QTest::newRow("count too large") << u"99999999999999999999m"_s << qint64(5);
    }

    void duration()
    {
        QFETCH(QString, text);
        QFETCH(qint64, minutes);
        QCOMPARE(parseTimeframeDuration(text).count(), minutes);
    }

    void offered_data()
    {
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QStringList>("offered");
        // 1m, 3m and 5m lead the result even when the backend lacks them. The rest comes back
        // ordered by length, whatever order it arrived in: 1d, 15m, 1h, 30m becomes 15m, 30m, 1h,
        // 1d.
        QTest::newRow("backend list without the short ones")
            << QStringList{u"1d"_s, u"15m"_s, u"1h"_s, u"30m"_s}
            << QStringList{u"1m"_s, u"3m"_s, u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"1d"_s};
        QTest::newRow("nothing known yet") << QStringList() << QStringList{u"1m"_s, u"3m"_s, u"5m"_s};
        QTest::newRow("backend already lists 5m, kept once")
            << QStringList{u"5m"_s, u"4h"_s, u"5m"_s} << QStringList{u"1m"_s, u"3m"_s, u"5m"_s, u"4h"_s};
        // 12h moves ahead of 1w because both have a known place, while 2w and 1M keep their
        // incoming order at the end. Case matters: "1M" is not merged with "1m".
        QTest::newRow("unknown texts after 1w, in their order")
            << QStringList{u"2w"_s, u"1w"_s, u"1M"_s, u"12h"_s}
            << QStringList{u"1m"_s, u"3m"_s, u"5m"_s, u"12h"_s, u"1w"_s, u"2w"_s, u"1M"_s};
    }

    void offered()
    {
        QFETCH(QStringList, available);
        QFETCH(QStringList, offered);
        QCOMPARE(timeframesOffered(available), offered);
    }

    void needsExchange_data()
    {
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<bool>("publicLive");
        QTest::addColumn<bool>("needs");
        const QStringList backend{u"15m"_s, u"1h"_s, u"4h"_s};
        QTest::newRow("1m not served") << u"1m"_s << backend << false << true;
        QTest::newRow("5m not served") << u"5m"_s << backend << false << true;
        QTest::newRow("5m served by the backend") << u"5m"_s << QStringList{u"5m"_s} << false << false;
        QTest::newRow("15m served") << u"15m"_s << backend << false << false;
        // Being absent from the backend list is not enough: 2h is missing here and still doesn't
        // need the exchange, unlike 1m and 5m above.
        QTest::newRow("2h missing but not a short one") << u"2h"_s << backend << false << false;
        QTest::newRow("public live, any timeframe") << u"1h"_s << backend << true << true;
    }

    void needsExchange()
    {
        QFETCH(QString, timeframe);
        QFETCH(QStringList, available);
        QFETCH(bool, publicLive);
        QFETCH(bool, needs);
        QCOMPARE(timeframeNeedsExchange(timeframe, available, publicLive), needs);
    }

    void textList_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("texts") << QJsonValue(QJsonArray{u"15m"_s, u"1h"_s}) << QStringList{u"15m"_s, u"1h"_s};
        QTest::newRow("empty texts and nulls dropped")
            << QJsonValue(QJsonArray{u""_s, u"4h"_s, QJsonValue()}) << QStringList{u"4h"_s};
        QTest::newRow("numbers become texts") << QJsonValue(QJsonArray{15, u"1d"_s}) << QStringList{u"15"_s, u"1d"_s};
        // Undefined is what QJsonObject gives for a missing key, so an absent field reads as an
        // empty list.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringList();
        QTest::newRow("not a list") << QJsonValue(u"15m"_s) << QStringList();
    }

    void textList()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QStringList, texts);
        QCOMPARE(readTextList(value), texts);
    }

    void publicLiveChoices_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<QString>("symbolUsed");
        QTest::addColumn<QString>("timeframeUsed");
        QTest::newRow("listed") << u"LTC/USDT"_s << u"1m"_s << u"LTC/USDT"_s << u"1m"_s;
        // Symbol and timeframe fall back separately, to BTC/USDT and 15m. In the next row only the
        // symbol is replaced and 1d stays.
        QTest::newRow("not listed") << u"NEAR/USDT"_s << u"1w"_s << u"BTC/USDT"_s << u"15m"_s;
        QTest::newRow("exchange form is not the display form") << u"ETHUSDT"_s << u"1d"_s << u"BTC/USDT"_s
                                                               << u"1d"_s;
    }

    void publicLiveChoices()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, timeframe);
        QFETCH(QString, symbolUsed);
        QFETCH(QString, timeframeUsed);
        QCOMPARE(publicLiveSymbol(symbol), symbolUsed);
        QCOMPARE(publicLiveTimeframe(timeframe), timeframeUsed);
        // These three checks don't depend on the row. They pin the number of symbols and both ends
        // of the timeframe list.
        QCOMPARE(publicLiveSymbols().size(), 12);
        QCOMPARE(publicLiveTimeframes().first(), u"1m"_s);
        QCOMPARE(publicLiveTimeframes().last(), u"1d"_s);
    }
};

QTEST_GUILESS_MAIN(TestChartTimeframes)
#include "test_chart_timeframes.moc"
