/*
 * Asks the user to confirm leaving a service and turns the way the dialog closes into a yes or no.
 * The builder only assembles the dialog; the coroutine shows it, waits for its result code and
 * compares that code.
 */
#include "account/telegram/telegram_unsubscribe_dialog.h"

#include <QDialog>
#include <QLabel>

#include "account/telegram/telegram_dialog.h"
#include "account/telegram/telegram_texts.h"
#include "foundation/widgets/modal_dialog.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QDialog *buildTelegramUnsubscribeDialog(const QString &serviceTitle)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *question = new QLabel(telegramText::unsubscribeQuestion(l10n, serviceTitle));
    question->setObjectName(u"telegram-unsubscribe-question"_s);
    // Plain text keeps characters such as "<" or "&" in a service title visible as typed, where Qt
    // could otherwise read them as rich text.
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    QDialog *dialog = buildTelegramDialog(ModalDialog{.key = u"telegram-unsubscribe-dialog"_s,
                                                      .title = telegramText::unsubscribe(l10n),
                                                      .body = question,
                                                      .mainAction = telegramText::unsubscribe(l10n),
                                                      .dismissAction = telegramText::cancel(l10n)},
                                          u"telegram-unsubscribe-confirm"_s, u"telegram-unsubscribe-cancel"_s);
    dialog->setMaximumWidth(480);
    return dialog;
}

// The title is taken by value so that the coroutine frame owns it for the whole wait.
QCoro::Task<bool> confirmTelegramUnsubscribe(QString serviceTitle)
{
    const int code = co_await showTelegramDialog(buildTelegramUnsubscribeDialog(serviceTitle));
    co_return code == QDialog::Accepted;
}

} // namespace vantorel
