#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "alerts/price_alert.h"
#include "alerts/price_alert_tile.h"

class QVBoxLayout;

namespace vantorel {

// A column of alert rows that keeps each row while its alert stays listed, so a row's running
// request and its disabled controls survive the redraws that every service change brings.
class PriceAlertTileList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceAlertTileList)
public:
    PriceAlertTileList(PriceAlertService &service, bool showSymbol, PriceAlertTile::TapAction onTap = {},
                       QWidget *parent = nullptr);

    // Rows in the given order: kept by id, new ones made, the rest dropped.
    void setAlerts(const QList<PriceAlert> &alerts);
    QList<PriceAlertTile *> tiles() const { return m_order; }

private:
    PriceAlertService &m_service;
    bool m_showSymbol;
    PriceAlertTile::TapAction m_onTap;
    QVBoxLayout *m_layout = nullptr;
    QHash<qint64, PriceAlertTile *> m_tiles;
    QList<PriceAlertTile *> m_order;
};

} // namespace vantorel
