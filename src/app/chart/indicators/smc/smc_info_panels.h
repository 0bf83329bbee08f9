#pragma once

#include <functional>

class QWidget;

namespace vantorel {

class SmcSettingsController;

// The read-only pieces of the settings view, built from the controller's present state.
// The "How to read" guide, collapsed unless expanded; toggling reports the new state.
QWidget *smcReadingGuide(bool expanded, std::function<void(bool)> onToggled, QWidget *parent);
// "Tested" or "Not tested" with the backtest or the caution, and "Use tested settings".
QWidget *smcTestedResult(SmcSettingsController &controller, QWidget *parent);
// The server check line; an empty box while alerts were off at load.
QWidget *smcCheckStatus(const SmcSettingsController &controller, QWidget *parent);
// "Recent SMC alerts" and the first 20 of them.
QWidget *smcRecentAlerts(const SmcSettingsController &controller, QWidget *parent);

} // namespace vantorel
