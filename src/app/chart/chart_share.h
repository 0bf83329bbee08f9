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
// The instant as the chart shows its times: in the session's time zone (UTC without one).
QDateTime chartImageTime(const QDateTime &now, const QString &sessionZoneName);
// Where the save panel opens: the user's Pictures folder, or nothing when the system has none.
QString chartImageFolder();

// The widget as painted, at that ratio, over the background when one is given (so that no
// transparency is left); none when it is not laid out.
std::optional<QImage> captureBoundaryImage(QWidget *boundary, double ratio, std::optional<QColor> background);
std::optional<QByteArray> captureBoundaryPng(QWidget *boundary, double ratio = 2,
                                             std::optional<QColor> background = std::nullopt);

// Asks the shell's save panel for a place with the suggested name, opening in the folder when one
// is given, and writes the bytes there. False when the user cancels; throws when the panel or the
// write fails.
QCoro::Task<bool> shareFileBytes(QByteArray bytes, QString mimeType, QString fileName, QString folder = {});

} // namespace vantorel
