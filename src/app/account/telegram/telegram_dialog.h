#pragma once

#include <QCoroTask>
#include <QString>

class QDialog;

namespace vantorel {

struct ModalDialog;

// A modal dialog of the Telegram screen whose buttons keep the screen's own keys.
QDialog *buildTelegramDialog(const ModalDialog &parts, const QString &mainKey, const QString &dismissKey = {});

// Shows the dialog through the navigator; QDialog::Rejected, and nothing shown, without one.
QCoro::Task<int> showTelegramDialog(QDialog *dialog);

} // namespace vantorel
