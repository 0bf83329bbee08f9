#pragma once

#include <memory>

class QWidget;

namespace vantorel::app {

// App's entry point, called by the desktop shell once the application object exists. Returns the
// root view for the main window; start-up continues from the event loop, after the shell has
// registered its platform services.
std::unique_ptr<QWidget> main();

} // namespace vantorel::app
