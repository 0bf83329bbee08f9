/*
 * Moves one price subscription between coins: watch() gives up the old pair through release()
 * before taking the new one, and release() clears the pair, so calling it twice unwatches once.
 */
#include "alerts/brief/price_watch.h"

#include "alerts/price_alert_service.h"

namespace vantorel {

PriceWatch::~PriceWatch()
{
    release();
}

void PriceWatch::watch(PriceAlertService *service, const std::optional<QString> &symbol)
{
    if (service == m_service && symbol == m_symbol)
        return;
    release();
    m_service = service;
    m_symbol = symbol;
    if (m_service && m_symbol)
        m_service->watchSymbolPrice(*m_symbol);
}

void PriceWatch::release()
{
    // The QPointer is null once the service has been destroyed, and no unwatch is sent then.
    if (m_service && m_symbol)
        m_service->unwatchSymbolPrice(*m_symbol);
    m_service = nullptr;
    m_symbol.reset();
}

} // namespace vantorel
