#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QIcon>
#include <QString>

class QDialog;
class QPushButton;
class QWidget;

namespace vantorel {

// A record form shown as a modal dialog: the form scrolls at a fixed width; Save runs submit,
// which gives the request body and closes the dialog, or none and keeps it open with all
// inputs; Cancel and a close give none.
struct FormDialogParts
{
    QString key;
    QString title;
    QWidget *form = nullptr; // taken over
    int width = 520;
    std::function<std::optional<QByteArray>()> submit;
};

QDialog *buildFormDialog(FormDialogParts parts, std::shared_ptr<std::optional<QByteArray>> result,
                         QWidget *parent = nullptr);
QCoro::Task<std::optional<QByteArray>> showFormDialog(FormDialogParts parts);

// The plus and save signs of the add and save buttons, in the colour given.
QIcon plusIcon(const QColor &color);
QIcon saveIcon(const QColor &color);
// A small spinning indicator in place of a busy button's icon.
void setButtonBusy(QPushButton *button, bool busy, const QIcon &idleIcon);

} // namespace vantorel
