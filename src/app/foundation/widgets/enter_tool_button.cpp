/*
 * Lets a tool button take focus by Tab or click and turns Return and the keypad's Enter into a
 * click; other keys keep QToolButton's handling.
 */
#include "foundation/widgets/enter_tool_button.h"

#include <QKeyEvent>

namespace vantorel {

EnterToolButton::EnterToolButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setProperty("role", QStringLiteral("icon"));
}

void EnterToolButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QToolButton::keyPressEvent(event);
}

} // namespace vantorel
