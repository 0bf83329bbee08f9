#pragma once

#include <functional>

class QString;

namespace vantorel {

// Writes one plain line to standard error. Never pass a token, password, secret or one-time code.
void debugLog(const QString &text);

// Tests capture the log through a sink; an empty sink restores standard error.
using DebugLogSink = std::function<void(const QString &)>;
void setDebugLogSink(DebugLogSink sink);

} // namespace vantorel
