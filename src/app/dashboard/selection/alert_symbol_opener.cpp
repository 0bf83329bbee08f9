/*
 * Polls the shared chart request every 100 ms until a dashboard has registered, then hands the
 * coin to openInMyChart() without a timeframe, so the chart keeps its own.
 */
#include "dashboard/selection/alert_symbol_opener.h"

#include <chrono>

#include <QCoroTimer>
#include <QDeadlineTimer>

#include "dashboard/selection/open_in_chart_request.h"
#include "dashboard/selection/open_in_my_chart.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"

namespace vantorel {

QCoro::Task<> openAlertSymbolWhenReady(AppServices &services, QString symbol)
{
    using namespace std::chrono_literals;
    const QDeadlineTimer deadline(20s);
    while (!OpenInChartRequest::instance().available().value()) {
        if (deadline.hasExpired())
            co_return;
        co_await QCoro::sleepFor(100ms);
    }
    // Checked after the wait, because the navigator or the token can have gone during those
    // seconds.
    if (!Navigator::current() || !services.session.token())
        co_return;
    QCoro::Task<> opened = openInMyChart(symbol);
    co_await opened;
}

} // namespace vantorel
