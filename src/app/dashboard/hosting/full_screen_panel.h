#pragma once

#include <QCoroTask>
#include <QString>

#include "dashboard/hosting/panel_host_inputs.h"

class QWidget;

namespace vantorel {

class DashboardPageState;
class FullScreenPanelHost;

// The inputs of a panel in the full-screen host: the host's counter, the full-screen flag, the
// start state (a panel's own or its default) and hand-offs that close the host first.
PanelHostInputs fullScreenPanelInputs(DashboardPageState &state, const QString &panelSection, int reloadCounter,
                                      const PanelStartState &start, FullScreenPanelHost *host);
// The panel itself: the registered one, else its "coming" card. Null for an id that has none.
QWidget *buildFullScreenPanel(DashboardPageState &state, const QString &panelSection, int reloadCounter,
                              const PanelStartState &start, FullScreenPanelHost *host);
// Shows the panel alone in the full-screen host and completes when the host closes. Daily
// Report, Zavuzo Vero and open trades have no full-screen form.
QCoro::Task<> openPanelFullScreen(DashboardPageState &state, QString panelSection, PanelStartState start);

} // namespace vantorel
