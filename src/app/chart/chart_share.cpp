/*
 * Turns a chart widget into a picture and saves it where the user chooses. The small helpers
 * settle the pixel ratio, file name, time and folder; captureBoundaryPng() encodes what
 * captureBoundaryImage() painted, and shareFileBytes() asks for a path and writes the bytes.
 */
#include "chart/chart_share.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QtMath>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariantMap>
#include <QWidget>

#include "chart/candles/candle_timestamp.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"

using namespace Qt::StringLiterals;

namespace vantorel {

double chartImageRatio(double screenRatio)
{
    // A screen ratio of 0.5 gives 1, 2 stays 2 and 4 gives 3. NaN and infinity count as 1, since
    // clamping NaN would return NaN.
    return std::clamp(std::isfinite(screenRatio) ? screenRatio : 1.0, 1.0, 3.0);
}

QString chartImageFileName(const QString &symbol, const QString &timeframe, const QDateTime &localTime)
{
    QString plain = symbol;
    // A slash would be read as a folder separator in the path, so BTC/USDT becomes BTCUSDT.
    plain.remove(u'/');
    return u"Vantorel-"_s + plain + u'-' + timeframe + u'-' + localTime.toString(u"yyyyMMdd-HHmm"_s) + u".png"_s;
}

QDateTime chartImageTime(const QDateTime &now, const QString &sessionZoneName)
{
    return now.toTimeZone(candleTimeZone(sessionZoneName));
}

QString chartImageFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

std::optional<QImage> captureBoundaryImage(QWidget *boundary, double ratio, std::optional<QColor> background)
{
    if (!boundary || boundary->width() <= 0 || boundary->height() <= 0)
        return std::nullopt;
    // Rounded up so that the last partly covered pixel is kept: 401 wide at 1.5 is 601.5, so 602.
    const QSize size(qCeil(boundary->width() * ratio), qCeil(boundary->height() * ratio));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Whatever the widgets leave uncovered is the card colour, never transparency.
    image.fill(background ? *background : QColor(Qt::transparent));
    {
        // The painter must end before the image is handed on, hence the inner scope. With the
        // ratio set on the image, it works in the widget's own coordinates.
        QPainter painter(&image);
        boundary->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return image;
}

std::optional<QByteArray> captureBoundaryPng(QWidget *boundary, double ratio, std::optional<QColor> background)
{
    const std::optional<QImage> image = captureBoundaryImage(boundary, ratio, background);
    if (!image)
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image->save(&buffer, "PNG") || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

QCoro::Task<bool> shareFileBytes(QByteArray bytes, QString mimeType, QString fileName, QString folder)
{
    const PlatformChannel channel(platform::kFileSelector);
    QVariantMap arguments{{u"suggestedName"_s, fileName}, {u"mimeType"_s, mimeType}};
    if (!folder.isEmpty())
        arguments.insert(u"initialDirectory"_s, folder);
    auto asking = channel.invokeMethod(u"getSavePath"_s, arguments);
    const QVariant answer = co_await asking;
    const QString path = answer.isNull() ? QString() : answer.toString();
    if (path.isEmpty())
        co_return false;
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves an existing file at that path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QString(u"could not write "_s + path + u": "_s + file.errorString()).toStdString());
    co_return true;
}

} // namespace vantorel
