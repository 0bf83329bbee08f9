/*
 * A push button that can be switched to a busy state, in which it stops painting itself, swallows
 * user input and shows a centred child indicator instead. It stays visible and enabled throughout,
 * so it keeps its place in the layout and its focus.
 */
#include "foundation/widgets/submit_button.h"

#include <QEvent>

#include "foundation/widgets/busy_indicator.h"

using namespace Qt::StringLiterals;

namespace vantorel {

SubmitButton::SubmitButton(const QString &key, QWidget *parent)
    : QPushButton(parent)
    , m_indicator(new BusyIndicator(28, 3, this))
{
    setObjectName(key);
    setProperty("role", u"primary"_s);
    setMinimumHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    m_indicator->setObjectName(key + u"_busy"_s);
    m_indicator->hide();
}

void SubmitButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    // If the button is held down when the task starts, event() swallows the release; without this
    // it would still look pressed once the task ends.
    setDown(false);
    setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
    placeIndicator();
    m_indicator->setVisible(busy);
    update();
}

bool SubmitButton::event(QEvent *event)
{
    // Accepting the events also keeps them from passing on to the parent, where Enter could
    // trigger something else. A click() made by code is no event and is not held back here.
    if (m_busy) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QPushButton::event(event);
}

void SubmitButton::paintEvent(QPaintEvent *event)
{
    // While busy the button steps aside: the indicator alone stands in its place.
    if (!m_busy)
        QPushButton::paintEvent(event);
}

void SubmitButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    placeIndicator();
}

void SubmitButton::placeIndicator()
{
    // In a button of 200 by 40, an indicator of 28 by 28 lands at (86, 6).
    const QSize size = m_indicator->size();
    m_indicator->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

} // namespace vantorel
