#pragma once

#include <QCoroTask>
#include <QStringList>

class QDialog;

namespace vantorel {

// "Telegram message samples": the service's sample images in a scrolling column at most 520 wide
// and 620 high, 16 apart, each zoomable; one Close button. The images are read from the resources
// of the asset paths given.
QDialog *buildTelegramSamplesDialog(const QStringList &assetPaths);

// Shows the samples of the service in the current language and resolves when the dialog closes.
QCoro::Task<> showTelegramSamples(QString serviceKey);

} // namespace vantorel
