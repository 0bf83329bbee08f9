#pragma once

#include <functional>

#include <QString>

namespace vantorel {

// The device's own time-zone name, normalised to a selectable name; "UTC" (and one log line)
// when the platform cannot tell. Asked anew at every call.
QString deviceTimeZone();

// Test seam: where the zone identifier comes from (the system's zone unless set). A source may
// throw; an empty identifier counts as a failure.
using DeviceTimeZoneSource = std::function<QString()>;
void setDeviceTimeZoneSource(DeviceTimeZoneSource source);

} // namespace vantorel
