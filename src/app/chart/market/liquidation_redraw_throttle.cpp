#include "chart/market/liquidation_redraw_throttle.h"

namespace vantorel {

LiquidationRedrawThrottle::LiquidationRedrawThrottle(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelay);
    connect(&m_timer, &QTimer::timeout, this, &LiquidationRedrawThrottle::onRedrawDue);
}

void LiquidationRedrawThrottle::request()
{
    // Re-arming a pending timer would push the redraw back for as long as events keep coming.
    if (!m_timer.isActive())
        m_timer.start();
}

void LiquidationRedrawThrottle::cancel()
{
    m_timer.stop();
}

void LiquidationRedrawThrottle::onRedrawDue()
{
    m_timer.stop();
    Q_EMIT redrawDue();
}

} // namespace vantorel
