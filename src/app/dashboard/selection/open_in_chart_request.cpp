/*
 * Holds one chart handler for the whole process; a new registration replaces the previous one, and
 * the available flag is set last, so whoever sees it true finds the handler in place.
 */
#include "dashboard/selection/open_in_chart_request.h"


namespace vantorel {

OpenInChartRequest &OpenInChartRequest::instance()
{
    static OpenInChartRequest request;
    return request;
}

void OpenInChartRequest::resetForTests()
{
    OpenInChartRequest &request = instance();
    request.m_owner = nullptr;
    request.m_handler = nullptr;
    request.m_route = nullptr;
    request.m_available.set(false);
}

void OpenInChartRequest::registerHandler(QObject *owner, Handler handler, QObject *route)
{
    m_owner = owner;
    m_handler = std::move(handler);
    m_route = route;
    m_available.set(true);
}

void OpenInChartRequest::clear(const QObject *owner)
{
    // A page that closes after another has registered must not remove the newer handler.
    if (!isRegisteredBy(owner))
        return;
    m_owner = nullptr;
    m_handler = nullptr;
    m_route = nullptr;
    m_available.set(false);
}

} // namespace vantorel
