/*
 * Asks the replaceable source, or the system if none is set, for a zone and turns each failure
 * into "UTC", so callers need no error handling.
 */
#include "account/sign_in/device_time_zone.h"

#include <exception>

#include <QTimeZone>

#include "foundation/debug_log.h"
#include "foundation/values/time_zone_names.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
DeviceTimeZoneSource &source()
{
    static DeviceTimeZoneSource value;
    return value;
}

QString systemZoneId()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}
} // namespace

void setDeviceTimeZoneSource(DeviceTimeZoneSource value)
{
    source() = std::move(value);
}

QString deviceTimeZone()
{
    QString reason;
    try {
        // An empty std::function converts to false, which selects the system's zone.
        const QString id = source() ? source()() : systemZoneId();
        // A blank identifier such as "  " falls through to the log line and "UTC".
        if (!id.trimmed().isEmpty())
            return normalizeTimeZoneName(id);
        reason = u"the platform reported no time zone"_s;
    } catch (const std::exception &error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
        reason = u"unknown failure"_s;
    }
    debugLog(u"Unable to detect device timezone: "_s + reason);
    return u"UTC"_s;
}

} // namespace vantorel
