#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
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
    void transparentPartsTakeTheCardColour();
    void saveOrCancel_data();
    void saveOrCancel();
    void cleanup() { PlatformChannel::setHandler(platform::kFileSelector, {}); }
};

void TestChartShare::ratio_data()
{
    QTest::addColumn<double>("screen");
    QTest::addColumn<double>("used");
    QTest::addColumn<QSize>("png");
    // A 100 x 50 area.
    QTest::newRow("ratio 4 renders at 3") << 4.0 << 3.0 << QSize(300, 150);
    QTest::newRow("ratio 0.5 renders at 1") << 0.5 << 1.0 << QSize(100, 50);
    QTest::newRow("ratio 2") << 2.0 << 2.0 << QSize(200, 100);
}

void TestChartShare::ratio()
{
    QFETCH(double, screen);
    QFETCH(double, used);
    QFETCH(QSize, png);
    QCOMPARE(chartImageRatio(screen), used);
    QWidget area;
    area.resize(100, 50);
    const auto bytes = captureBoundaryPng(&area, chartImageRatio(screen), QColor(Qt::white));
    QVERIFY(bytes);
    QCOMPARE(QImage::fromData(*bytes, "PNG").size(), png);
}

void TestChartShare::fileName_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("timeframe");
    QTest::addColumn<QString>("name");
    QTest::newRow("coin") << u"BTC/USDT"_s << u"1h"_s << u"Vantorel-BTCUSDT-1h-20261217-0905.png"_s;
    QTest::newRow("no symbol") << QString() << u"15m"_s << u"Vantorel--15m-20261217-0905.png"_s;
}

void TestChartShare::fileName()
{
    QFETCH(QString, symbol);
    QFETCH(QString, timeframe);
    QFETCH(QString, name);
    QCOMPARE(chartImageFileName(symbol, timeframe, QDateTime(QDate(2026, 12, 17), QTime(9, 5, 59))), name);
}

void TestChartShare::transparentPartsTakeTheCardColour()
{
    QWidget area;
    area.resize(40, 20);
    area.setAttribute(Qt::WA_TranslucentBackground);
    const QColor card(0x21, 0x1F, 0x26);
    const auto image = captureBoundaryImage(&area, 2, card);
    QVERIFY(image);
    const QImage flat = image->convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(flat.pixelColor(5, 5), card);
    QCOMPARE(flat.pixelColor(79, 39).alpha(), 255);
    // Not laid out: nothing.
    QWidget empty;
    empty.resize(0, 0);
    QVERIFY(!captureBoundaryPng(&empty));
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
    PlatformChannel::setHandler(platform::kFileSelector,
                                [&](QString method, QVariantMap arguments) -> QCoro::Task<QVariant> {
                                    if (method != u"getSavePath")
                                        throw PlatformException(u"not_implemented"_s, method);
                                    suggested = arguments.value(u"suggestedName"_s).toString();
                                    co_return cancel ? QVariant() : QVariant(target);
                                });
    const bool saved = test::runTask(shareFileBytes("PNG bytes", u"image/png"_s, u"Vantorel-BTCUSDT-1h-x.png"_s));
    QCOMPARE(saved, !cancel);
    QCOMPARE(suggested, u"Vantorel-BTCUSDT-1h-x.png"_s);
    QCOMPARE(QFile::exists(target), !cancel);
    if (!cancel) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("PNG bytes"));
    }
}

QTEST_MAIN(TestChartShare)
#include "test_chart_share.moc"
