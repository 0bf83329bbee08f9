/*
 * Sends each log text to the sink when one is set, otherwise to standard error.
 */
#include "foundation/debug_log.h"

#include <cstdio>

#include <QString>

namespace vantorel {
namespace {
DebugLogSink &sink()
{
    static DebugLogSink value;
    return value;
}
} // namespace

void debugLog(const QString &text)
{
    if (sink()) {
        sink()(text);
        return;
    }
    // The line break is added only here; a sink gets the bare text.
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

void setDebugLogSink(DebugLogSink value)
{
    sink() = std::move(value);
}

} // namespace vantorel
