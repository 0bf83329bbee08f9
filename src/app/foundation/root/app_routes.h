#pragma once

namespace vantorel {

// Registers the base screens, the named screen routes and the shared widgets' catalogue texts;
// called by the root before any screen.
void installAppRoutes();

struct AppServices;
// Registers the analysis panels that the dashboard hosts by section.
void installAppPanels(AppServices &services);

} // namespace vantorel
