/*
 * Answers the share method with a fixed text at once and ignores its arguments; other method names
 * fail with "not_implemented".
 */
#include "share_service.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace vantorel::shell {

PlatformChannel::Handler shareHandler()
{
    return [](QString method, QVariantMap) -> QCoro::Task<QVariant> {
        if (method != u"share"_s)
            throw PlatformException(u"not_implemented"_s, u"The share service has no "_s + method);
        co_return u"unavailable"_s;
    };
}

} // namespace vantorel::shell
