#pragma once

#include <QString>

namespace vantorel::shell {

// Measurement seam for the start-up benchmark. When VANTOREL_STARTUP_PROBE names a file, the
// first paint of the widget called `widgetName` writes the wall-clock time of that paint (microseconds since the epoch) and the
// process's peak resident memory to the file, then quits the application. Without the variable
// nothing is installed.
void installStartupProbe(const QString &widgetName);

} // namespace vantorel::shell
