#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

// Layout checks of rendered screens: what a user would see as broken.
namespace vantorel::test {

using namespace Qt::StringLiterals;

inline QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u" "_s + widget->objectName() + u" \""_s
        + (qobject_cast<const QAbstractButton *>(widget) ? qobject_cast<const QAbstractButton *>(widget)->text()
           : qobject_cast<const QLabel *>(widget)       ? qobject_cast<const QLabel *>(widget)->text()
                                                         : QString())
        + u"\""_s;
}

// The controls a user reads or touches.
inline bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLabel *>(widget)
        || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget);
}

// The message bar floats over the page on purpose, whatever lies under it.
inline bool isInFloatingBar(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (at->objectName() == u"app_message_bar")
            return true;
    }
    return false;
}

// The part of a widget inside all its parents, in the window's coordinates.
inline QRect shownPart(const QWidget *widget, const QWidget *window)
{
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *at = widget->parentWidget(); at && at != window; at = at->parentWidget())
        shown &= QRect(at->mapTo(window, QPoint(0, 0)), at->size());
    return shown;
}

// Every visible control has a size, shows its whole text, stays inside the page's width and
// overlaps no other control.
inline QStringList layoutProblems(QWidget *window)
{
    QStringList problems;
    QList<std::pair<QWidget *, QRect>> placed;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || !isControl(widget))
            continue;
        // A dialog over the window is a window of its own, checked on its own.
        if (widget->window() != window)
            continue;
        // Parts of composite controls (the line edit inside a combo box, an action's button).
        if (qobject_cast<QComboBox *>(widget->parentWidget()) || qobject_cast<QLineEdit *>(widget->parentWidget()))
            continue;
        const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (box.width() <= 0 || box.height() <= 0) {
            problems.append(u"zero-sized: "_s + describe(widget));
            continue;
        }
        if (box.right() >= window->width() || box.left() < 0)
            problems.append(u"outside the width: "_s + describe(widget));
        const auto *label = qobject_cast<const QLabel *>(widget);
        const bool wraps = label && label->wordWrap();
        if (!wraps && (widget->width() < widget->minimumSizeHint().width()
                       || (qobject_cast<QAbstractButton *>(widget) && widget->width() < widget->sizeHint().width()))) {
            problems.append(u"clipped: "_s + describe(widget) + u" width "_s + QString::number(widget->width())
                            + u" < "_s + QString::number(widget->sizeHint().width()));
        }
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
            button && button->text().remove(u"&&"_s).contains(u'&'))
            problems.append(u"shortcut mark in a text: "_s + describe(widget));
        // What shows of it: a row scrolled out of a list's view lies under nothing.
        const QRect shown = shownPart(widget, window);
        if (shown.isEmpty())
            continue;
        const bool floating = isInFloatingBar(widget);
        for (const auto &[other, otherBox] : placed) {
            if (floating != isInFloatingBar(other))
                continue;
            if (shown.intersects(otherBox) && !other->isAncestorOf(widget) && !widget->isAncestorOf(other))
                problems.append(u"overlap: "_s + describe(widget) + u" and "_s + describe(other));
        }
        placed.append({widget, shown});
    }
    return problems;
}

} // namespace vantorel::test
