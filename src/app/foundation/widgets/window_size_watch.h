#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QSizeF>

class QWidget;

namespace vantorel {

// Calls back whenever the window of a widget is resized or the widget lands in another window,
// for pieces that lay out by the window's size rather than their own.
class WindowSizeWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowSizeWatch)
public:
    WindowSizeWatch(QWidget *widget, std::function<void()> onChange);

    int windowWidth() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QWidget *m_widget;
    QPointer<QWidget> m_window;
    std::function<void()> m_onChange;
};

// The size the layout rules read: the window's, or the screen's while the widget has no window
// of its own yet.
QSizeF windowLayoutSize(const QWidget *widget);

} // namespace vantorel
