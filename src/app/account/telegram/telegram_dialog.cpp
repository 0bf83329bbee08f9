/*
 * Builds the shared modal dialog with button names chosen by the caller, and shows a dialog
 * through the current navigator, passing its result code back.
 */
#include "account/telegram/telegram_dialog.h"

#include <QDialog>
#include <QPushButton>

#include "foundation/navigation/navigator.h"
#include "foundation/widgets/modal_dialog.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QDialog *buildTelegramDialog(const ModalDialog &parts, const QString &mainKey, const QString &dismissKey)
{
    QDialog *dialog = buildModalDialog(parts);
    // The buttons are found by names derived from the dialog's key; one that is not found is
    // skipped.
    if (auto *main = dialog->findChild<QPushButton *>(parts.key + u"_main"_s))
        main->setObjectName(mainKey);
    if (auto *dismiss = dialog->findChild<QPushButton *>(parts.key + u"_dismiss"_s))
        dismiss->setObjectName(dismissKey);
    return dialog;
}

QCoro::Task<int> showTelegramDialog(QDialog *dialog)
{
    Navigator *navigator = Navigator::current();
    if (!navigator) {
        // With no navigator to take the dialog, it is deleted here, so callers must not use the
        // pointer after this call.
        delete dialog;
        co_return QDialog::Rejected;
    }
    const int code = co_await navigator->showDialog(dialog);
    co_return code;
}

} // namespace vantorel
