#pragma once

#include <memory>

class QWidget;

namespace vantorel::app {

// App's entry point, called by the desktop shell once the application object exists. Checks the
// build's configuration (raising ConfigurationFailure when ".env" names a secret) and returns the
// root view for the main window; the rest of start-up runs from the event loop, after the shell
// has registered its platform services.
std::unique_ptr<QWidget> main();

} // namespace vantorel::app
