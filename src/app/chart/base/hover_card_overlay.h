#pragma once

#include <optional>

#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

namespace vantorel {

// Shows a card over a widget at an anchor: centred on the anchor's x, above it when it fits,
// else below, kept 8 px inside the widget. The card lets the pointer through, so hovering goes
// on underneath it. It is placed again when the anchor, its own size or the widget's size
// changes; the same anchor again leaves it where it is.
class HoverCardOverlay final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HoverCardOverlay)

public:
    static constexpr double kMargin = 8.0;

    // The card becomes a hidden child of `over`; the overlay lives as long as `over`.
    HoverCardOverlay(QWidget *card, QWidget *over);

    QWidget *card() const { return m_card; }
    // The anchor in `over`'s coordinates, while the card is shown.
    const std::optional<QPointF> &anchor() const { return m_anchor; }

    void showAt(QPointF anchor);
    void hideCard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_card;
    QPointer<QWidget> m_over;
    std::optional<QPointF> m_anchor;
};

} // namespace vantorel
