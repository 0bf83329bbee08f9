/*
 * Covers the way from a chart on screen to a saved picture: the scale it is rendered at, the
 * suggested file name with its time, and the write to the place the user picks. The scale and the
 * names come from plain functions checked by data rows. The save goes through PlatformChannel,
 * where a handler plays the file dialog, records what it was asked and answers with a path or with
 * nothing.
 */
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWidget>

#include "await.h"
#include "chart/chart_share.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// The chart picture: its pixel ratio, its file name, its background and the save.
class TestChartShare final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ratio_data();
    void ratio();
    void fileName_data();
    void fileName();
    void fileTime_data();
    void fileTime();
    void nothingBeforeTheLayout();
    void saveOrCancel_data();
    void saveOrCancel();
    // The handler set in saveOrCancel captures that function's locals by reference, so it must be
    // gone before a later call could reach it. Qt Test runs cleanup after each test function and
    // data row.
    void cleanup() { PlatformChannel::setHandler(platform::kFileSelector, {}); }
};

void TestChartShare::ratio_data()
{
    QTest::addColumn<double>("screen");
    QTest::addColumn<double>("used");
    QTest::newRow("ratio 4 renders at 3") << 4.0 << 3.0;
    QTest::newRow("ratio 0.5 renders at 1") << 0.5 << 1.0;
    QTest::newRow("ratio 2") << 2.0 << 2.0;
    // The ratio is held between 1 and 3. A NaN compares false with both ends, so a range check
    // alone may let it through; this row pins it to the lower end.
    QTest::newRow("not a number renders at 1") << std::numeric_limits<double>::quiet_NaN() << 1.0;
}

// The pictures themselves are tested on the chart (test_my_chart_screen).
void TestChartShare::ratio()
{
    QFETCH(double, screen);
    QFETCH(double, used);
    QCOMPARE(chartImageRatio(screen), used);
}

void TestChartShare::fileName_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("timeframe");
    QTest::addColumn<QString>("name");
    QTest::newRow("coin") << u"BTC/USDT"_s << u"1h"_s << u"Vantorel-BTCUSDT-1h-20261217-0905.png"_s;
    // An empty symbol leaves nothing between its two hyphens; no other word takes its place.
    QTest::newRow("no symbol") << QString() << u"15m"_s << u"Vantorel--15m-20261217-0905.png"_s;
}

void TestChartShare::fileName()
{
    QFETCH(QString, symbol);
    QFETCH(QString, timeframe);
    QFETCH(QString, name);
    // The 59 seconds are dropped, not rounded: 09:05:59 gives 0905. The slash of the symbol does
    // not reach the file name.
    QCOMPARE(chartImageFileName(symbol, timeframe, QDateTime(QDate(2026, 12, 17), QTime(9, 5, 59))), name);
}

void TestChartShare::fileTime_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("name");
    // 2026-12-17 23:30 UTC.
    QTest::newRow("UTC") << u"UTC"_s << u"Vantorel-BTCUSDT-1h-20261217-2330.png"_s;
    QTest::newRow("no zone is UTC") << QString() << u"Vantorel-BTCUSDT-1h-20261217-2330.png"_s;
    // Tokyo is nine hours ahead, so 23:30 becomes 08:30 on the 18th: the date in the name must
    // come from the converted time as well.
    QTest::newRow("Tokyo is the next day") << u"Asia/Tokyo"_s << u"Vantorel-BTCUSDT-1h-20261218-0830.png"_s;
    // New York is five hours behind UTC in December, which gives 18:30 on the same day.
    QTest::newRow("New York") << u"America/New_York"_s << u"Vantorel-BTCUSDT-1h-20261217-1830.png"_s;
}

// The name's time is the one the chart shows its candles in, not the machine's.
void TestChartShare::fileTime()
{
    QFETCH(QString, zone);
    QFETCH(QString, name);
    const QDateTime now(QDate(2026, 12, 17), QTime(23, 30), QTimeZone::utc());
    QCOMPARE(chartImageFileName(u"BTC/USDT"_s, u"1h"_s, chartImageTime(now, zone)), name);
}

void TestChartShare::nothingBeforeTheLayout()
{
    QWidget empty;
    empty.resize(0, 0);
    // A widget without area and a null widget both give an empty result, so a caller has to check
    // it before using the picture.
    QVERIFY(!captureBoundaryPng(&empty));
    QVERIFY(!captureBoundaryImage(nullptr, 1, std::nullopt));
}

void TestChartShare::saveOrCancel_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("saved") << false;
    QTest::newRow("cancelled writes nothing") << true;
}

void TestChartShare::saveOrCancel()
{
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    const QString target = dir.filePath(u"picked.png"_s);
    QString suggested;
    QString folder;
    PlatformChannel::setHandler(platform::kFileSelector,
                                [&](QString method, QVariantMap arguments) -> QCoro::Task<QVariant> {
                                    // Only the question for a save path is answered; another
                                    // method on this channel raises an error instead of passing
                                    // unnoticed.
                                    if (method != u"getSavePath")
                                        throw PlatformException(u"not_implemented"_s, method);
                                    suggested = arguments.value(u"suggestedName"_s).toString();
                                    folder = arguments.value(u"initialDirectory"_s).toString();
                                    // A null QVariant is the dialog's answer for a cancel, and the
                                    // save then has to return false.
                                    co_return cancel ? QVariant() : QVariant(target);
                                });
    const bool saved = test::runTask(
        shareFileBytes("PNG bytes", u"image/png"_s, u"Vantorel-BTCUSDT-1h-x.png"_s, u"/home/someone/Pictures"_s));
    QCOMPARE(saved, !cancel);
    QCOMPARE(suggested, u"Vantorel-BTCUSDT-1h-x.png"_s);
    QCOMPARE(folder, u"/home/someone/Pictures"_s);
    // The bytes go to the picked path; the suggested name and folder are mere proposals to the
    // dialog.
    QCOMPARE(QFile::exists(target), !cancel);
    if (!cancel) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("PNG bytes"));
    }
}

QTEST_MAIN(TestChartShare)
#include "test_chart_share.moc"
