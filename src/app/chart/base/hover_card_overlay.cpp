/*
 * Keeps a card widget near an anchor point inside another widget. showAt stores the anchor, then
 * sizes, places and shows the card; after that the event filter repeats the sizing or placing as
 * changes come in. The stored anchor links the two: while it is empty, place() does nothing.
 */
#include "chart/base/hover_card_overlay.h"

#include <QEvent>
#include <QWidget>

#include "chart/base/anchored_box_layout.h"

namespace vantorel {

HoverCardOverlay::HoverCardOverlay(QWidget *card, QWidget *over) : QObject(over), m_card(card), m_over(over)
{
    card->setParent(over);
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    card->hide();
    card->installEventFilter(this);
    over->installEventFilter(this);
}

void HoverCardOverlay::showAt(QPointF anchor)
{
    if (!m_card || !m_over)
        return;
    if (m_anchor == anchor && !m_card->isHidden())
        return;
    m_anchor = anchor;
    // A free child follows its content only when asked to.
    m_card->adjustSize();
    place();
    m_card->raise();
    m_card->show();
}

void HoverCardOverlay::hideCard()
{
    m_anchor.reset();
    if (m_card)
        m_card->hide();
}

bool HoverCardOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Only the size is set here; if it changes, the card's Resize event arrives and places it.
    if (watched == m_card && event->type() == QEvent::LayoutRequest && m_anchor)
        m_card->adjustSize();
    else if (event->type() == QEvent::Resize && (watched == m_card || watched == m_over))
        place();
    // The filter only listens, so both widgets still get their events.
    return false;
}

void HoverCardOverlay::place()
{
    if (!m_anchor || !m_card || !m_over)
        return;
    const QPointF at = anchoredBoxPosition(QSizeF(m_over->size()), QSizeF(m_card->size()), *m_anchor, kMargin);
    m_card->move(at.toPoint());
}

} // namespace vantorel
