#pragma once

#include <QString>

namespace vantorel::standin {

// One line to standard output, flushed at once (the ready line).
void printOutputLine(const QString &line);
// One line to standard error (the request log, start-up notes, failures).
void printErrorLine(const QString &line);

} // namespace vantorel::standin
