#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace vantorel::test {

// Every text a user can read on the window: labels, buttons with their tool tips, and the
// placeholders of inputs, each as "name: text", sorted so that two windows built in another order
// compare equal.
inline QStringList visibleTexts(QWidget *window)
{
    QStringList texts;
    const auto add = [&texts](const QWidget *widget, const QString &what, const QString &text) {
        if (!text.trimmed().isEmpty())
            texts.append(widget->objectName() + u' ' + what + QStringLiteral(": ") + text);
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            add(widget, QStringLiteral("label"), label->text());
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            add(widget, QStringLiteral("button"), button->text());
            add(widget, QStringLiteral("tip"), button->toolTip());
        } else if (const auto *input = qobject_cast<const QLineEdit *>(widget)) {
            add(widget, QStringLiteral("placeholder"), input->placeholderText());
        }
    }
    texts.sort();
    return texts;
}

} // namespace vantorel::test
