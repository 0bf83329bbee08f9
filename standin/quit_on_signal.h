#pragma once

namespace vantorel::standin {

// SIGTERM and SIGINT end the event loop, so the temporary data folder is removed on the way out.
void quitOnTerminationSignals();

} // namespace vantorel::standin
