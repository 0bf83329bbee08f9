#include "account/telegram/telegram_unsubscribe_dialog.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/widgets/dialog_title.h"
#include "foundation/navigation/navigator.h"
#include "l10n/app_localizations.h"
#include "account/telegram/telegram_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

TelegramUnsubscribeDialog::TelegramUnsubscribeDialog(const QString &serviceTitle, QWidget *parent)
    : QDialog(parent)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    setObjectName(u"telegram-unsubscribe-dialog"_s);
    setWindowTitle(telegramText::unsubscribe(l10n));
    setModal(true);
    setMaximumWidth(480);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(dialogTitleLabel(telegramText::unsubscribe(l10n), this));
    auto *question = new QLabel(telegramText::unsubscribeQuestion(l10n, serviceTitle), this);
    question->setObjectName(u"telegram-unsubscribe-question"_s);
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    outer->addWidget(question);
    outer->addSpacing(8);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = new QPushButton(telegramText::cancel(l10n), this);
    cancel->setObjectName(u"telegram-unsubscribe-cancel"_s);
    cancel->setProperty("role", u"text"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *confirm = new QPushButton(telegramText::unsubscribe(l10n), this);
    confirm->setObjectName(u"telegram-unsubscribe-confirm"_s);
    confirm->setProperty("role", u"primary"_s);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(cancel);
    row->addWidget(confirm);
    outer->addLayout(row);
}

QCoro::Task<bool> confirmTelegramUnsubscribe(QString serviceTitle)
{
    auto *dialog = new TelegramUnsubscribeDialog(serviceTitle);
    int code = QDialog::Rejected;
    if (Navigator *navigator = Navigator::current()) {
        code = co_await navigator->showDialog(dialog);
    } else {
        QPointer<QDialog> guard(dialog);
        dialog->open();
        code = co_await qCoro(dialog, &QDialog::finished);
        if (guard)
            guard->deleteLater();
    }
    co_return code == QDialog::Accepted;
}

} // namespace vantorel
