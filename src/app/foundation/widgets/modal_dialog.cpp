/*
 * Builds a modal dialog out of a title, an optional body and one or two buttons, and runs it as a
 * coroutine. buildModalDialog() assembles the widgets and ties the button box to accept() and
 * reject(); showModalDialog() hands the result to the current navigator and returns the code it
 * ends with.
 */
#include "foundation/widgets/modal_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/navigation/navigator.h"
#include "foundation/widgets/dialog_title.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QDialog *buildModalDialog(const ModalDialog &parts, QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(parts.key);
    dialog->setWindowTitle(parts.title);
    dialog->setModal(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(16);
    QLabel *title = dialogTitleLabel(parts.title, dialog);
    title->setObjectName(parts.key + u"_title"_s);
    title->setWordWrap(true);
    layout->addWidget(title);
    if (parts.body) {
        parts.body->setParent(dialog);
        layout->addWidget(parts.body, 1);
    }
    // The box orders its buttons by role as the platform does and takes the style's spacing.
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, dialog);
    buttons->setObjectName(parts.key + u"_buttons"_s);
    // Without this button the dialog can still be rejected, with Escape or by closing its window.
    if (!parts.dismissAction.isEmpty()) {
        auto *dismiss = new QPushButton(parts.dismissAction);
        dismiss->setObjectName(parts.key + u"_dismiss"_s);
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // take Enter. Turned off, Enter stays with the main button.
        dismiss->setAutoDefault(false);
        buttons->addButton(dismiss, QDialogButtonBox::RejectRole);
    }
    // The role is set before the box polishes the button, so the style sheet sees it.
    auto *main = new QPushButton(parts.mainAction);
    main->setObjectName(parts.key + u"_main"_s);
    main->setProperty("role", u"primary"_s);
    buttons->addButton(main, QDialogButtonBox::AcceptRole);
    main->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}

// The body is no longer the caller's after this call, whatever the result: the dialog becomes its
// parent, or, with no navigator, it is already deleted when Rejected comes back.
QCoro::Task<int> showModalDialog(ModalDialog parts)
{
    Navigator *navigator = Navigator::current();
    if (!navigator) {
        delete parts.body;
        co_return QDialog::Rejected;
    }
    const int code = co_await navigator->showDialog(buildModalDialog(parts));
    co_return code;
}

} // namespace vantorel
