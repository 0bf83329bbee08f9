#pragma once

#include <QCoroTask>
#include <QString>

class QDialog;
class QWidget;

namespace vantorel {

// Asks before a service is left: Cancel answers no, the filled "Unsubscribe" answers yes
// (QDialog::Accepted); any other way of closing counts as no.
QDialog *buildTelegramUnsubscribeDialog(const QString &serviceTitle);

// True only when the user chose "Unsubscribe".
QCoro::Task<bool> confirmTelegramUnsubscribe(QString serviceTitle);

} // namespace vantorel
