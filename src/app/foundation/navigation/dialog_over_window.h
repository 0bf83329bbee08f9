#pragma once

class QDialog;

namespace vantorel {

// Shows the dialog over its parent's window and keeps the user's input away from that window
// until the dialog is hidden, as a window-modal dialog would. Qt's own modality is not used: a
// window that Qt counts as blocked never receives the desktop's close request, and the program
// must close (and end its session) while a dialog is open. Result is reset as QDialog::open does.
void showDialogOverWindow(QDialog *dialog);

} // namespace vantorel
