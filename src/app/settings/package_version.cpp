/*
 * Fetches the installed version over a platform channel and keeps the first successful answer in a
 * static shared by the whole process. A failure is logged and returned as none, leaving the cache
 * empty.
 */
#include "settings/package_version.h"

#include <QVariantMap>

#include "foundation/debug_log.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Created on first use; empty means that no answer has been stored yet.
std::optional<PackageVersion> &cached()
{
    static std::optional<PackageVersion> version;
    return version;
}

// A key missing from the answer yields an invalid QVariant and so an empty string, not a failure.
QString textOf(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString().trimmed() : QString();
}
} // namespace

QCoro::Task<std::optional<PackageVersion>> installedPackageVersion()
{
    // Answers go out as copies: GCC 12 moves from a returned reference in co_return.
    if (const std::optional<PackageVersion> known = cached())
        co_return known;
    try {
        const PlatformChannel channel(platform::kPackageInfo);
        QCoro::Task<QVariant> asking = channel.invokeMethod(u"getAll"_s);
        const QVariantMap answer = (co_await asking).toMap();
        cached() = PackageVersion{.version = textOf(answer.value(u"version"_s)),
                                  .buildNumber = textOf(answer.value(u"buildNumber"_s))};
    } catch (const std::exception &error) {
        debugLog(u"Package info unavailable: "_s + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
    const std::optional<PackageVersion> answered = cached();
    co_return answered;
}

// A copy already handed out is not affected; the next request goes to the channel again.
void forgetInstalledPackageVersion()
{
    cached().reset();
}

// Version "1.4.2" with build "87" gives "1.4.2 (87)"; with an empty build it gives "1.4.2".
QString installedVersionText(const PackageVersion &version)
{
    if (version.buildNumber.isEmpty())
        return version.version;
    return version.version + u" ("_s + version.buildNumber + u")"_s;
}

} // namespace vantorel
