/*
 * Gives the channels their handlers in two passes: a placeholder for each name in the fixed order,
 * then the real handlers for the three services that have one.
 */
#include "platform_registration.h"

#include "file_selector_service.h"
#include "package_info_service.h"
#include "share_service.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"

using namespace Qt::StringLiterals;

namespace vantorel::shell {
namespace {
// A service without its desktop implementation yet answers every call with a clear failure.
PlatformChannel::Handler notImplemented(const QString &channel)
{
    // The name is captured by value, as the handler is called long after the registering loop has
    // moved on.
    return [channel](QString method, QVariantMap) -> QCoro::Task<QVariant> {
        throw PlatformException(u"not_implemented"_s,
                                u"The desktop service "_s + channel + u" does not implement "_s + method + u" yet"_s);
        // Never reached, but it makes the lambda a coroutine, so the exception travels in the
        // task.
        co_return {};
    };
}
} // namespace

QStringList platformServiceOrder()
{
    using namespace vantorel::platform;
    return {kAudioPlayer, kDeviceInfo, kFileSelector, kLocalNotifications, kSecureStorage, kTimezone, kWebAuth,
            kPackageInfo, kScreen, kShare, kSharedPreferences, kUrlLauncher, kWindowManager, kWindowToFront};
}

void registerPlatformServices()
{
    // Has to run before the three calls below, or the placeholders would take the real handlers'
    // channels.
    for (const QString &channel : platformServiceOrder())
        PlatformChannel::setHandler(channel, notImplemented(channel));
    PlatformChannel::setHandler(platform::kFileSelector, fileSelectorHandler());
    PlatformChannel::setHandler(platform::kPackageInfo, packageInfoHandler());
    PlatformChannel::setHandler(platform::kShare, shareHandler());
}

} // namespace vantorel::shell
