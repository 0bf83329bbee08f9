#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include "foundation/observable.h"

namespace vantorel {

// The process-wide way to open a coin in the dashboard's chart section from any screen. The
// dashboard registers itself while its chart section is visible.
class OpenInChartRequest final
{
public:
    // Opens the pair ("BTC/USDT") with a timeframe, or the chart's own one when none.
    using Handler = std::function<QCoro::Task<>(QString pair, std::optional<QString> timeframe)>;

    // Created on first use; never disposed.
    static OpenInChartRequest &instance();
    // Tests: no handler, unavailable.
    static void resetForTests();

    // `owner` names the registering page; `route` is its screen in the navigator.
    void registerHandler(QObject *owner, Handler handler, QObject *route);
    // Only the owner's own registration is cleared.
    void clear(const QObject *owner);

    bool isRegisteredBy(const QObject *owner) const { return m_owner && m_owner == owner; }
    const Handler &handler() const { return m_handler; }
    QObject *route() const { return m_route.data(); }
    Observable<bool> &available() { return m_available; }

private:
    OpenInChartRequest() = default;

    QPointer<QObject> m_owner;
    Handler m_handler;
    QPointer<QObject> m_route;
    Observable<bool> m_available{false};
};

} // namespace vantorel
