/*
 * Keeps a column of alert rows in step with the list it is given, reusing rows by alert id. Each
 * setAlerts() call moves the surviving rows from m_tiles to a new map, and what stays behind in
 * m_tiles is dropped. The layout is rebuilt only when the sequence of rows differs from m_order.
 */
#include "alerts/price_alert_tile_list.h"

#include <QVBoxLayout>

namespace vantorel {

PriceAlertTileList::PriceAlertTileList(PriceAlertService &service, bool showSymbol, PriceAlertTile::TapAction onTap,
                                       QWidget *parent)
    : QWidget(parent)
    , m_service(service)
    , m_showSymbol(showSymbol)
    , m_onTap(std::move(onTap))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
}

void PriceAlertTileList::setAlerts(const QList<PriceAlert> &alerts)
{
    QHash<qint64, PriceAlertTile *> kept;
    QList<PriceAlertTile *> order;
    for (const PriceAlert &alert : alerts) {
        // take() removes the row it finds, so ids must be unique within the list. With rows 1, 2,
        // 3 and new ids 3, 1, 4, rows 3 and 1 are reused, 4 is made and 2 stays in m_tiles to be
        // dropped.
        PriceAlertTile *tile = m_tiles.take(alert.id());
        if (tile)
            tile->setAlert(alert);
        else
            tile = new PriceAlertTile(alert, m_service, m_showSymbol, m_onTap, this);
        kept.insert(alert.id(), tile);
        order.append(tile);
    }
    // Later, not now: the row may be the one whose request announced the change.
    for (PriceAlertTile *gone : std::as_const(m_tiles)) {
        // Taken out and hidden at once, so the row leaves no gap while its deletion waits for the
        // event loop.
        m_layout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_tiles = std::move(kept);
    if (order == m_order)
        return;
    m_order = std::move(order);
    // Deletes the layout items only; the row widgets belong to this widget and are added again
    // below.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    for (PriceAlertTile *tile : std::as_const(m_order)) {
        m_layout->addWidget(tile);
        tile->show();
    }
}

} // namespace vantorel
