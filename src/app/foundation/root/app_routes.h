#pragma once

namespace vantorel {

// Registers the base screens and the named screen routes; called by the root before any screen.
void installAppRoutes();

} // namespace vantorel
