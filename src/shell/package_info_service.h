#pragma once

#include "foundation/platform/platform_channel.h"

namespace vantorel::shell {

// The package-info service: "getAll" answers {"appName", "version", "buildNumber"} of this
// build, as set at configure time.
PlatformChannel::Handler packageInfoHandler();

} // namespace vantorel::shell
