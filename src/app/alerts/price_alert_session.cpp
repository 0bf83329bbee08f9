#include "alerts/price_alert_session.h"

#include "foundation/observable.h"

namespace vantorel {

PriceAlertSession::PriceAlertSession()
    // Lives for the whole process, like the holder itself.
    : m_notifier(new Notifier())
{
}

PriceAlertSession &PriceAlertSession::instance()
{
    static PriceAlertSession value;
    return value;
}

void PriceAlertSession::adopt(const QString &token)
{
    m_token = token;
    Q_EMIT m_notifier->changed();
}

void PriceAlertSession::clear()
{
    m_token.reset();
    m_firedNotices.clear();
    Q_EMIT m_notifier->changed();
}

void PriceAlertSession::recordFiredNotice(const QString &alertId, int count)
{
    // A bounded memory: enough to tell a repeat from a new firing.
    constexpr qsizetype kKept = 50;
    m_firedNotices.append(alertId + u':' + QString::number(count));
    if (m_firedNotices.size() > kKept)
        m_firedNotices.removeFirst();
}

void updateAlertSession(const QString &token)
{
    PriceAlertSession::instance().adopt(token);
}

void clearPriceAlertSession()
{
    PriceAlertSession::instance().clear();
}

} // namespace vantorel
