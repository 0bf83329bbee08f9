#pragma once

#include <QCoroTask>
#include <QString>

class QDialog;
class QWidget;

namespace vantorel {

// The parts of a modal dialog. The dialog takes over the body.
struct ModalDialog
{
    QString key;            // the dialog's objectName; its buttons are key + "_main" and key + "_dismiss"
    QString title;
    QWidget *body = nullptr;
    QString mainAction;     // accepts the dialog
    QString dismissAction;  // rejects it; no such button when empty
};

// A modal dialog: the bold title, the body and a button box in the platform's order and
// spacing, the main action its default, primary button.
QDialog *buildModalDialog(const ModalDialog &parts, QWidget *parent = nullptr);

// Shows the dialog over the window through the navigator: QDialog::Accepted for the main action,
// Rejected for the dismissal, a close, or when there is no navigator.
QCoro::Task<int> showModalDialog(ModalDialog parts);

} // namespace vantorel
