#include "account/telegram/telegram_samples_dialog.h"

#include <QCoroSignal>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/debug_log.h"
#include "foundation/widgets/dialog_title.h"
#include "foundation/navigation/navigator.h"
#include "l10n/app_localizations.h"
#include "account/telegram/telegram_sample_view.h"
#include "account/telegram/telegram_services.h"
#include "account/telegram/telegram_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

TelegramSamplesDialog::TelegramSamplesDialog(const QStringList &assetPaths, QWidget *parent)
    : QDialog(parent)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"telegram-trend-samples-dialog"_s);
    setWindowTitle(telegramText::samplesTitle(l10n));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(dialogTitleLabel(telegramText::samplesTitle(l10n), this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"telegram-samples-scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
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
        if (image.isNull())
            debugLog(u"Telegram sample image missing: "_s + path);
        auto *view = new TelegramSampleView(image, kMaxHeight, column);
        view->setObjectName(u"telegram-sample-"_s + path);
        layout->addWidget(view);
        contentHeight += view->heightForWidth(kMaxWidth) + kSpacing;
    }
    layout->addStretch(1);
    scroll->setWidget(column);
    scroll->setMinimumWidth(std::min(kMaxWidth, 360));
    scroll->setMinimumHeight(std::min(kMaxHeight, std::max(contentHeight, 200)));
    outer->addWidget(scroll, 1);

    auto *close = new QPushButton(telegramText::close(l10n), this);
    close->setObjectName(u"telegram-samples-close"_s);
    close->setProperty("role", u"text"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(close, 0, Qt::AlignRight);
    resize(kMaxWidth + 40, std::min(kMaxHeight, contentHeight) + 100);
}

QCoro::Task<> showTelegramSamples(QString serviceKey)
{
    auto *dialog = new TelegramSamplesDialog(telegramSampleAsset(serviceKey, AppLocalizations::current()));
    if (Navigator *navigator = Navigator::current()) {
        co_await navigator->showDialog(dialog);
        co_return;
    }
    QPointer<QDialog> guard(dialog);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
}

} // namespace vantorel
