/*
 * Joins id and count with colons: alert 12's third firing becomes "price-alert:12:3".
 */
#include "alerts/fired_alert_notice.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString alertFiringKey(qint64 id, qint64 triggerCount)
{
    return u"price-alert:"_s + QString::number(id) + u':' + QString::number(triggerCount);
}

} // namespace vantorel
