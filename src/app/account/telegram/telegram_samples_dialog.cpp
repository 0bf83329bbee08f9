/*
 * Builds a scrolling column of zoomable sample images and shows it as a dialog. While the views
 * are added, their heights are summed at the full column width, and that sum sizes the scroll area
 * and the dialog. Showing first resolves the service key to image paths in the current language.
 */
#include "account/telegram/telegram_samples_dialog.h"

#include <QDialog>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/telegram/telegram_dialog.h"
#include "account/telegram/telegram_sample_view.h"
#include "account/telegram/telegram_services.h"
#include "account/telegram/telegram_texts.h"
#include "foundation/debug_log.h"
#include "foundation/widgets/modal_dialog.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kMaxWidth = 520;
constexpr int kMaxHeight = 620;
constexpr int kSpacing = 16;
} // namespace

QDialog *buildTelegramSamplesDialog(const QStringList &assetPaths)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"telegram-samples-scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the width of the viewport, so the images shrink with the dialog; sideways
    // scrolling is off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumSize(kMaxWidth, kMaxHeight);
    auto *column = new QWidget(scroll);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    int contentHeight = 0;
    for (const QString &path : assetPaths) {
        const QPixmap image(telegramSampleResource(path));
        // A missing image is logged but still gets a view, which draws a plain placeholder 120
        // high.
        if (image.isNull())
            debugLog(u"Telegram sample image missing: "_s + path);
        auto *view = new TelegramSampleView(image, kMaxHeight, column);
        view->setObjectName(u"telegram-sample-"_s + path);
        layout->addWidget(view);
        contentHeight += view->heightForWidth(kMaxWidth) + kSpacing;
    }
    // Takes up spare height, so that short content stays at the top.
    layout->addStretch(1);
    scroll->setWidget(column);
    scroll->setMinimumWidth(std::min(kMaxWidth, 360));
    // One image 300 high counts 300 + 16 = 316, which becomes the minimum height; less content
    // gives 200 and more gives at most 620.
    scroll->setMinimumHeight(std::min(kMaxHeight, std::max(contentHeight, 200)));

    QDialog *dialog = buildTelegramDialog(ModalDialog{.key = u"telegram-trend-samples-dialog"_s,
                                                      .title = telegramText::samplesTitle(l10n),
                                                      .body = scroll,
                                                      .mainAction = telegramText::close(l10n)},
                                          u"telegram-samples-close"_s);
    // The additions leave room around the scroll area: content of 316 asks for 560 x 416.
    dialog->resize(kMaxWidth + 40, std::min(kMaxHeight, contentHeight) + 100);
    return dialog;
}

QCoro::Task<> showTelegramSamples(QString serviceKey)
{
    co_await showTelegramDialog(buildTelegramSamplesDialog(telegramSampleAsset(serviceKey, AppLocalizations::current())));
}

} // namespace vantorel
