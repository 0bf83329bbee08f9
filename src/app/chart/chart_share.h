#pragma once

#include <optional>

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QString>

class QImage;
class QWidget;

namespace vantorel {

// The pixel ratio a chart picture is rendered at: the screen's, kept within 1 .. 3.
double chartImageRatio(double screenRatio);

// "Vantorel-" + symbol without "/" + "-" + timeframe + "-" + local yyyyMMdd-HHmm + ".png".
QString chartImageFileName(const QString &symbol, const QString &timeframe, const QDateTime &localTime);

// The widget as painted, at that ratio, over the background when one is given (so that no
// transparency is left); none when it is not laid out.
std::optional<QImage> captureBoundaryImage(QWidget *boundary, double ratio, std::optional<QColor> background);
std::optional<QByteArray> captureBoundaryPng(QWidget *boundary, double ratio = 2,
                                             std::optional<QColor> background = std::nullopt);

// Asks the shell's save panel for a place with the suggested name and writes the bytes there.
// False when the user cancels; throws when the panel or the write fails.
QCoro::Task<bool> shareFileBytes(QByteArray bytes, QString mimeType, QString fileName);

} // namespace vantorel
