/*
 * Checks how timeframe texts such as 5m or 1d are sorted, matched against a window of hours and
 * labelled, and how JSON values are read into lists of texts or of objects. Qt Test calls a slot
 * ending in _data first, then runs the slot it is named after once per row; QFETCH brings in that
 * row's columns and QTEST compares a result with the named column. The tests share no state, so
 * each can run alone.
 */
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "panels/scanner/scanner_json_lists.h"
#include "panels/scanner/scanner_timeframes.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

using OptionalText = std::optional<QString>;
// Declares the optional to Qt's meta-type system, by which QTest identifies the type of a column;
// the macro has to stand at global scope.
Q_DECLARE_METATYPE(OptionalText)

// The timeframe rules and list readers that the scanner, trend, MACD and evidence panels share.
class ScannerTimeframesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsTimeframes_data()
    {
        QTest::addColumn<QJsonArray>("values");
        QTest::addColumn<QStringList>("expected");
        // Known timeframes come first, ordered by length; the unknown 2m and 3h follow in text
        // order, which is why 2m lands after 1h.
        QTest::newRow("repeats and empty text dropped, unknown last by text")
            << QJsonArray{u"1h"_s, u"5m"_s, u""_s, u"1h"_s, u"3h"_s, u"2m"_s}
            << QStringList{u"5m"_s, u"1h"_s, u"2m"_s, u"3h"_s};
        QTest::newRow("the whole known order")
            << QJsonArray{u"1d"_s, u"12h"_s, u"8h"_s, u"6h"_s, u"4h"_s, u"2h"_s, u"1h"_s, u"30m"_s, u"15m"_s, u"5m"_s}
            << QStringList{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s, u"4h"_s, u"6h"_s, u"8h"_s, u"12h"_s, u"1d"_s};
        // The number 15 becomes the text 15, which is not the known 15m and so sorts after it.
        QTest::newRow("null is empty, numbers by their text")
            << QJsonArray{QJsonValue::Null, 15, u"15m"_s} << QStringList{u"15m"_s, u"15"_s};
        // Both variants count as unknown, and a space sorts before the digit 1, so the padded text
        // precedes 1H.
        QTest::newRow("no trimming and no case folding")
            << QJsonArray{u" 1h"_s, u"1H"_s, u"1h"_s} << QStringList{u"1h"_s, u" 1h"_s, u"1H"_s};
        QTest::newRow("nothing") << QJsonArray() << QStringList();
    }
    void sortsTimeframes()
    {
        QFETCH(QJsonArray, values);
        QTEST(sortTimeframes(values), "expected");
    }

    void fitsTwelveCandlesInTheWindow_data()
    {
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("fits");
        // A timeframe fits when twelve of its candles take no longer than the window: 12 x 30
        // minutes is exactly 6 hours, while 12 x 1h needs 12.
        QTest::newRow("30m in 6h: exactly 12") << u"30m"_s << 6 << true;
        QTest::newRow("1h in 6h") << u"1h"_s << 6 << false;
        QTest::newRow("2h in 24h: exactly 12") << u"2h"_s << 24 << true;
        QTest::newRow("4h in 24h") << u"4h"_s << 24 << false;
        QTest::newRow("12h in 7d") << u"12h"_s << 168 << true;
        QTest::newRow("1d in 7d") << u"1d"_s << 168 << false;
        QTest::newRow("25m in 5h: exactly 12") << u"25m"_s << 5 << true;
        // Twelve 5m candles take exactly 1 hour, so a fallback longer than 5m would fail this row
        // and the next.
        QTest::newRow("unknown text counts as 5m") << u"weekly"_s << 1 << true;
        QTest::newRow("an unknown unit counts as 5m") << u"1w"_s << 1 << true;
    }
    void fitsTwelveCandlesInTheWindow()
    {
        QFETCH(QString, timeframe);
        QFETCH(int, window);
        QTEST(timeframeFitsWindow(timeframe, window), "fits");
    }

    void findsTheLargestFittingTimeframe_data()
    {
        QTest::addColumn<QStringList>("timeframes");
        QTest::addColumn<int>("window");
        QTest::addColumn<OptionalText>("expected");
        // Even 8h needs 96 hours, and the answer is then an empty optional, not the smallest
        // timeframe.
        QTest::newRow("none fits 6h") << QStringList{u"1d"_s, u"8h"_s} << 6 << OptionalText();
        QTest::newRow("24h of 5m, 1h, 4h, 1d") << QStringList{u"5m"_s, u"1h"_s, u"4h"_s, u"1d"_s} << 24
                                               << OptionalText(u"1h"_s);
        QTest::newRow("unsorted input") << QStringList{u"30m"_s, u"1h"_s, u"5m"_s, u"15m"_s} << 6
                                        << OptionalText(u"30m"_s);
        QTest::newRow("7d") << QStringList{u"1d"_s, u"12h"_s, u"4h"_s} << 168 << OptionalText(u"12h"_s);
        QTest::newRow("no timeframes") << QStringList() << 24 << OptionalText();
    }
    void findsTheLargestFittingTimeframe()
    {
        QFETCH(QStringList, timeframes);
        QFETCH(int, window);
        QTEST(largestFittingTimeframe(timeframes, window), "expected");
    }

    void labelsWindowLengths_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("expected");
        QTest::newRow("6") << 6 << u"6h"_s;
        // Days are used from 48 hours up and only for whole days: 60 / 24 is 2.5, so it stays in
        // hours, while 168 / 24 gives 7d.
        QTest::newRow("24 is under 48") << 24 << u"24h"_s;
        QTest::newRow("36") << 36 << u"36h"_s;
        QTest::newRow("48") << 48 << u"2d"_s;
        QTest::newRow("60 is no whole day") << 60 << u"60h"_s;
        QTest::newRow("168") << 168 << u"7d"_s;
    }
    void labelsWindowLengths()
    {
        QFETCH(int, hours);
        QTEST(windowLengthLabel(hours), "expected");
    }

    void readsTextLists_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no list") << QJsonValue(u"BTCUSDT"_s) << QStringList();
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QStringList();
        // Null differs here from sortTimeframes: it survives as the text null instead of being
        // dropped.
        QTest::newRow("text forms, empty dropped, null kept as text")
            << QJsonValue(QJsonArray{u"BTCUSDT"_s, u""_s, QJsonValue::Null, 5, 1.5, true})
            << QStringList{u"BTCUSDT"_s, u"null"_s, u"5"_s, u"1.5"_s, u"true"_s};
    }
    void readsTextLists()
    {
        QFETCH(QJsonValue, value);
        QTEST(textListOf(value), "expected");
    }

    void readsRowsOfLists()
    {
        const QJsonObject first{{u"symbol"_s, u"BTCUSDT"_s}};
        const QJsonObject second{{u"symbol"_s, u"ETHUSDT"_s}};
        // Entries that are not objects are skipped and the rest keep their order. The parentheses
        // round the expected list stop its comma from splitting the macro's arguments.
        QCOMPARE(rowsOf(QJsonArray{first, 3, u"row"_s, QJsonValue::Null, QJsonArray{}, second}),
                 (QList<QJsonObject>{first, second}));
        // An object on its own is not treated as a list of one row.
        QVERIFY(rowsOf(QJsonValue(first)).isEmpty());
        QVERIFY(rowsOf(QJsonValue(QJsonValue::Undefined)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ScannerTimeframesTest)
#include "test_scanner_timeframes.moc"
