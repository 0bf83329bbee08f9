#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QStringList>

namespace vantorel {

// "Telegram message samples": the service's sample images in a scrolling column at most 520 wide
// and 620 high, 16 apart, each zoomable; one Close button.
class TelegramSamplesDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelegramSamplesDialog)
public:
    static constexpr int kMaxWidth = 520;
    static constexpr int kMaxHeight = 620;
    static constexpr int kSpacing = 16;

    // The images are read from the resources of the asset paths given.
    explicit TelegramSamplesDialog(const QStringList &assetPaths, QWidget *parent = nullptr);
};

// Shows the samples of the service in the current language and resolves when the dialog closes.
QCoro::Task<> showTelegramSamples(QString serviceKey);

} // namespace vantorel
