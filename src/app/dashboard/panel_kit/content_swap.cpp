#include "dashboard/panel_kit/content_swap.h"

#include <QApplication>
#include <QBoxLayout>
#include <QWidget>

namespace vantorel {

void swapContent(QBoxLayout *layout, QPointer<QWidget> &current, QWidget *next)
{
    QString focusedKey;
    if (current) {
        QWidget *focused = QApplication::focusWidget();
        if (focused && current->isAncestorOf(focused))
            focusedKey = focused->objectName();
        layout->removeWidget(current);
        current->hide();
        // Out of the tree at once, so that a look-up by key finds only the new controls.
        current->setParent(nullptr);
        current->deleteLater();
    }
    current = next;
    if (!next)
        return;
    layout->addWidget(next);
    next->show();
    if (focusedKey.isEmpty())
        return;
    if (QWidget *same = next->findChild<QWidget *>(focusedKey))
        same->setFocus(Qt::OtherFocusReason);
}

} // namespace vantorel
