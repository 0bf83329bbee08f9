#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QStringList>

namespace vantorel {

// The recovery codes of a new enrolment, shown once as selectable text. Only its button closes it.
class RecoveryCodesDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecoveryCodesDialog)
public:
    explicit RecoveryCodesDialog(const QStringList &codes, QWidget *parent = nullptr);

    void reject() override;
};

// Shows the dialog modally and completes when the user closed it.
QCoro::Task<> showRecoveryCodes(QStringList codes);

} // namespace vantorel
