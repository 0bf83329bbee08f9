/*
 * Answers one method with three fixed texts, the version and build number coming from the
 * generated build constants.
 */
#include "package_info_service.h"

#include <QVariantMap>

#include "build_config.h"

using namespace Qt::StringLiterals;

namespace vantorel::shell {

PlatformChannel::Handler packageInfoHandler()
{
    return [](QString method, QVariantMap) -> QCoro::Task<QVariant> {
        // Thrown inside a coroutine, so the failure is kept in the returned task and reaches
        // whoever awaits it.
        if (method != u"getAll"_s)
            throw PlatformException(u"not_implemented"_s, u"The package info service has no "_s + method);
        co_return QVariantMap{{u"appName"_s, u"Vantorel"_s},
                              {u"version"_s, QString::fromUtf16(build::kVersion)},
                              {u"buildNumber"_s, QString::fromUtf16(build::kBuildNumber)}};
    };
}

} // namespace vantorel::shell
