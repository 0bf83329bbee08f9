/*
 * Appends each debug log line to a list until destruction clears the sink.
 */
#include "log_capture.h"

#include "foundation/debug_log.h"

namespace vantorel::test {

LogCapture::LogCapture()
{
    setDebugLogSink([this](const QString &line) { lines.append(line); });
}

LogCapture::~LogCapture()
{
    setDebugLogSink({});
}

} // namespace vantorel::test
