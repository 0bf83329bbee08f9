/*
 * Holds the last thresholds answer and runs the two requests that can replace it, the load and the
 * save. Each sets its flag, emits changed(), waits, and on success stores the answer and emits
 * answerApplied() before the flag is cleared and changed() is emitted again. Listeners therefore
 * rebuild from the new answer first and unlock or switch pages afterwards. The free functions at
 * the end read the rows of such an answer.
 */
#include "admin/registry/price_oi_thresholds_controller.h"

#include <QPointer>

#include "admin/registry/registry_requests.h"
#include "foundation/session/session_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {

PriceOiThresholdsController::PriceOiThresholdsController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

PriceOiThresholdsController::~PriceOiThresholdsController() = default;

bool PriceOiThresholdsController::canEdit() const
{
    // The comparison is with the JSON value true itself, so the text "true", the number 1 or a
    // missing answer all leave editing off.
    return m_answer && m_answer->value(u"can_edit"_s) == QJsonValue(true);
}

QCoro::Task<> PriceOiThresholdsController::loadPriceOiThresholds()
{
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return;
    m_loading = true;
    Q_EMIT changed();
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> fetching = fetchPriceOiThresholds(api, token, m_session.timezone());
        QJsonObject answer = co_await std::move(fetching);
        // The controller may be destroyed during the wait, and then no member may be touched.
        if (!self)
            co_return;
        m_answer = std::move(answer);
        Q_EMIT answerApplied();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        if (m_failureSink)
            m_failureSink(error);
    }
    // Reached after a failure too, so the waiting state ends while an earlier answer, if there is
    // one, remains.
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> PriceOiThresholdsController::savePriceOiThresholds(QJsonArray thresholds)
{
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return;
    m_saving = true;
    Q_EMIT changed();
    const ApiClient api = m_api;
    try {
        // The namespace is spelled out because the member of the same name hides the free function
        // inside this class.
        QCoro::Task<QJsonObject> saving = vantorel::savePriceOiThresholds(api, token, std::move(thresholds), m_session.timezone());
        QJsonObject answer = co_await std::move(saving);
        if (!self)
            co_return;
        m_answer = std::move(answer);
        // The saving flag is still set here, so fields refilled by this signal stay locked until
        // the final changed().
        Q_EMIT answerApplied();
        if (m_savedSink)
            m_savedSink();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        if (m_failureSink)
            m_failureSink(error);
    }
    m_saving = false;
    Q_EMIT changed();
}

QList<QJsonObject> thresholdRowsOf(const QJsonObject &answer)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &row : answer.value(u"timeframes"_s).toArray()) {
        if (row.isObject())
            rows.append(row.toObject());
    }
    return rows;
}

QJsonArray defaultThresholds(const QJsonObject &answer)
{
    QJsonArray list;
    // The default_ members are written under the names a save uses, so a row whose
    // default_price_threshold_pct is 0.5 gives price_threshold_pct 0.5.
    for (const QJsonObject &row : thresholdRowsOf(answer))
        list.append(QJsonObject{{u"timeframe"_s, row.value(u"timeframe"_s)},
                                {u"price_threshold_pct"_s, row.value(u"default_price_threshold_pct"_s)},
                                {u"oi_threshold_pct"_s, row.value(u"default_oi_threshold_pct"_s)}});
    return list;
}

} // namespace vantorel
