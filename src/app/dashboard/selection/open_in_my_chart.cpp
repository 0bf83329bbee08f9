/*
 * Closes the screens above the registered dashboard, then awaits its handler with the formatted
 * pair.
 */
#include "dashboard/selection/open_in_my_chart.h"

#include "dashboard/selection/open_in_chart_request.h"
#include "foundation/values/symbol_helpers.h"
#include "foundation/navigation/navigator.h"

namespace vantorel {

QCoro::Task<> openInMyChart(QString symbol, std::optional<QString> timeframe)
{
    OpenInChartRequest &request = OpenInChartRequest::instance();
    const QString pair = formatPairSymbol(symbol);
    if (!request.handler() || pair.isEmpty())
        co_return;
    if (Navigator *navigator = Navigator::current(); navigator && request.route()) {
        int index = -1;
        for (int i = 0; i < navigator->depth(); ++i) {
            if (static_cast<QObject *>(navigator->screenAt(i)) == request.route())
                index = i;
        }
        // An index of -1 means the route is not on the stack, and then nothing is popped. With the
        // route at index 1 and a depth of 4, two pops leave it on top.
        if (index >= 0) {
            while (navigator->depth() > index + 1)
                navigator->pop();
        }
    }
    // A timeframe of spaces alone counts as none, so the handler gets nullopt and not an empty
    // text.
    std::optional<QString> frame;
    if (timeframe && !timeframe->trimmed().isEmpty())
        frame = timeframe->trimmed();
    // A copy: the handler may be replaced while it runs.
    const OpenInChartRequest::Handler handler = request.handler();
    QCoro::Task<> opened = handler(pair, frame);
    co_await opened;
}

} // namespace vantorel
