#pragma once

#include <QCoroTask>
#include <QStringList>

class QDialog;
class QWidget;

namespace vantorel {

// The recovery codes of a new enrolment, shown once as selectable text. Only its button closes
// it: Escape and the window's close button do not dismiss codes the user has not saved.
QDialog *buildRecoveryCodesDialog(const QStringList &codes, QWidget *parent = nullptr);

// Shows the dialog through the navigator and completes when the user closed it.
QCoro::Task<> showRecoveryCodes(QStringList codes);

} // namespace vantorel
