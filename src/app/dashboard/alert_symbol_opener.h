#pragma once

#include <QCoroTask>
#include <QString>

namespace vantorel {

struct AppServices;
template <typename T>
class Observable;

// Whether a dashboard page is built and shown; set by the page itself.
Observable<bool> &dashboardReady();

// Waits up to 20 s for the dashboard to be ready (a time-out ends it silently), then, when a
// navigator and a token exist, opens the coin in the dashboard's chart.
QCoro::Task<> openAlertSymbolWhenReady(AppServices &services, QString symbol);

} // namespace vantorel
