#pragma once

#include "storage/session_table.h"

namespace vantorel::standin {

struct HttpRequest;

// The device a sign-in request comes from: its body's `device_context` (device_model, os_name,
// browser_name) and the peer address. Anything missing stays empty.
SessionDevice sessionDeviceOf(const HttpRequest &request);

} // namespace vantorel::standin
