#pragma once

#include <QCoroTask>
#include <QDialog>

namespace vantorel {

// Asks before a service is left: Cancel answers no, the filled "Unsubscribe" answers yes
// (QDialog::Accepted); any other way of closing counts as no.
class TelegramUnsubscribeDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelegramUnsubscribeDialog)
public:
    explicit TelegramUnsubscribeDialog(const QString &serviceTitle, QWidget *parent = nullptr);
};

// True only when the user chose "Unsubscribe".
QCoro::Task<bool> confirmTelegramUnsubscribe(QString serviceTitle);

} // namespace vantorel
