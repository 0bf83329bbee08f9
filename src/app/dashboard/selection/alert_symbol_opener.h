#pragma once

#include <QCoroTask>
#include <QString>

namespace vantorel {

struct AppServices;

// A tapped alert's coin: waits up to 20 s for a dashboard that can open its chart (a time-out
// ends it silently), then, while a navigator and a token exist, opens the coin there.
QCoro::Task<> openAlertSymbolWhenReady(AppServices &services, QString symbol);

} // namespace vantorel
