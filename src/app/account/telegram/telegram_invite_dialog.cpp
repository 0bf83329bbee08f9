#include "account/telegram/telegram_invite_dialog.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/widgets/dialog_title.h"
#include "foundation/navigation/navigator.h"
#include "l10n/app_localizations.h"
#include "account/telegram/telegram_services.h"
#include "account/telegram/telegram_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

TelegramInviteDialog::TelegramInviteDialog(const QList<TelegramInvite> &invites,
                                           std::function<void(const QString &link)> open, QWidget *parent)
    : QDialog(parent)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"telegram-trend-invites-dialog"_s);
    setWindowTitle(telegramText::inviteTitle(l10n));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(dialogTitleLabel(telegramText::inviteTitle(l10n), this));
    auto *text = new QLabel(telegramText::inviteText(l10n), this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMaximumWidth(kTextWidth);
    outer->addWidget(text);
    outer->addSpacing(8);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    const auto addOpen = [&](QStringView service, const QString &label, const QString &key) {
        for (const TelegramInvite &invite : invites) {
            if (invite.service != service)
                continue;
            auto *button = new QPushButton(label, this);
            button->setObjectName(key);
            button->setProperty("role", u"primary"_s);
            connect(button, &QPushButton::clicked, this, [open, link = invite.link] {
                if (open)
                    open(link);
            });
            row->addWidget(button);
            return;
        }
    };
    addOpen(kTrendSummariesKey, telegramText::openTrendSummaries(l10n), u"telegram-open-trend-summaries"_s);
    addOpen(kTrendStatusKey, telegramText::openTrendStatus(l10n), u"telegram-open-trend-status"_s);
    auto *close = new QPushButton(telegramText::close(l10n), this);
    close->setObjectName(u"telegram-invites-close"_s);
    close->setProperty("role", u"text"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    outer->addLayout(row);
}

QCoro::Task<> showTelegramInvites(QList<TelegramInvite> invites, QPointer<TelegramTrendInfoController> controller)
{
    auto *dialog = new TelegramInviteDialog(invites, [controller](const QString &link) {
        if (controller)
            controller->openInvite(link);
    });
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
