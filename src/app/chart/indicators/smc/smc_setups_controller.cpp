/*
 * Fetches setups over the network and holds them for a view, which rereads the state whenever
 * changed() fires. loadSmcSetups() clears the old rows, announces that loading has begun, awaits
 * the answer and then stores either rows or a failure. setWindowDays() starts such a load, while
 * setSide() and rowsOf() work on what is already held.
 */
#include "chart/indicators/smc/smc_setups_controller.h"

#include <QJsonArray>
#include <QPointer>

#include "chart/indicators/smc/smc_requests.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {

SmcSetupsController::SmcSetupsController(ApiClient api, const SessionStore &session, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_session(session)
{
}

QCoro::Task<> SmcSetupsController::loadSmcSetups()
{
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return;
    // If load 1 is still waiting when load 2 starts, m_loads is 2, so load 1 later counts as
    // settled but changes no rows.
    const quint64 load = ++m_loads;
    m_setups.reset();
    m_failed = false;
    Q_EMIT changed();
    QPointer self(this);
    // These copies live in the coroutine, so the request does not depend on this object surviving
    // the await.
    const ApiClient api = m_api;
    const QString zone = m_session.timezone();
    const int days = m_windowDays;
    try {
        const QJsonObject answer = co_await fetchSmcSetups(api, token, zone, days);
        // Missing or null data counts as an empty list; any other non-array is thrown into the
        // catch below and becomes a failure.
        const QJsonValue data = answer.value(u"data"_s);
        if (!data.isUndefined() && !data.isNull() && !data.isArray())
            throw GeneralFailure(u"FormatException: data is not a list"_s);
        if (!self)
            co_return;
        ++m_settled;
        if (load != m_loads)
            co_return;
        QList<QJsonObject> rows;
        for (const QJsonValue &entry : data.toArray()) {
            if (entry.isObject())
                rows.append(entry.toObject());
        }
        m_setups = rows;
    } catch (...) {
        // A superseded load's failure says nothing about the newest one.
        if (!self)
            co_return;
        ++m_settled;
        if (load != m_loads)
            co_return;
        m_failed = true;
    }
    Q_EMIT changed();
}

void SmcSetupsController::setWindowDays(int days)
{
    m_windowDays = days;
    auto load = loadSmcSetups();
    Q_UNUSED(load);
}

void SmcSetupsController::setSide(const QString &side)
{
    if (side == m_side)
        return;
    m_side = side;
    Q_EMIT changed();
}

QList<QJsonObject> SmcSetupsController::rowsOf(const QString &direction) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &row : m_setups.value_or(QList<QJsonObject>())) {
        if (row.value(u"direction"_s).toString() == direction)
            out.append(row);
    }
    return out;
}

} // namespace vantorel
