#pragma once

#include "foundation/platform/platform_channel.h"

namespace vantorel::shell {

// The share sheet. The Linux desktop has no system share sheet, so "share" answers
// "unavailable" and the caller falls back to copying.
PlatformChannel::Handler shareHandler();

} // namespace vantorel::shell
