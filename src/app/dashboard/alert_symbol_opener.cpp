/*
 * Holds the process-wide dashboard flag and a coroutine that polls it every 100 ms before handing
 * a symbol to the page.
 */
#include "dashboard/alert_symbol_opener.h"

#include <chrono>

#include <QCoroTimer>
#include <QDeadlineTimer>

#include "dashboard/dashboard_page.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"
#include "foundation/observable.h"
#include "foundation/session/session_store.h"

namespace vantorel {

Observable<bool> &dashboardReady()
{
    static Observable<bool> ready(false);
    return ready;
}

QCoro::Task<> openAlertSymbolWhenReady(AppServices &services, QString symbol)
{
    using namespace std::chrono_literals;
    const QDeadlineTimer deadline(20s);
    while (!dashboardReady().value()) {
        if (deadline.hasExpired())
            co_return;
        co_await QCoro::sleepFor(100ms);
    }
    // Looked up only after the wait, because the session and the screens can change while the
    // coroutine sleeps.
    Navigator *navigator = Navigator::current();
    if (!navigator || !services.session.token() || navigator->depth() == 0)
        co_return;
    QWidget *first = navigator->screenAt(0);
    // The bottom screen is either the dashboard itself or a widget that contains it.
    auto *dashboard = qobject_cast<DashboardPage *>(first);
    if (!dashboard)
        dashboard = first->findChild<DashboardPage *>();
    if (dashboard)
        dashboard->openInMyChart(symbol);
}

} // namespace vantorel
