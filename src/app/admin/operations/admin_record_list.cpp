/*
 * Runs the two coroutines that record screens share: one reloads the list, the other sends a
 * write. Both take the token from the session, await a request supplied by the subclass or the
 * caller, and turn an exception into a message through fail(). A write leaves the stored records
 * alone, so a caller that wants them fresh has to run load() afterwards.
 */
#include "admin/operations/admin_record_list.h"

#include <QPointer>

#include "admin/operations/api_server_form_values.h"
#include "admin/operations/operations_texts.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "l10n/app_localizations.h"

namespace vantorel {

AdminRecordList::AdminRecordList(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

AdminRecordList::~AdminRecordList() = default;

QCoro::Task<> AdminRecordList::load()
{
    // The object can be destroyed while the request is awaited, so self is tested on both paths
    // after the await, before a member is used.
    QPointer self(this);
    const std::optional<QString> token = m_session.token();
    if (!token || token->isEmpty())
        co_return;
    m_loading = true;
    Q_EMIT changed();
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonArray> fetching = fetch(api, *token);
        const QJsonArray answer = co_await std::move(fetching);
        if (!self)
            co_return;
        QList<QJsonObject> records;
        for (const QJsonValue &value : answer) {
            if (value.isObject())
                records.append(value.toObject());
        }
        // Replaced only once the whole answer has been read, so a failed load keeps the earlier
        // records.
        m_records = std::move(records);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        fail(error);
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<std::optional<QString>> AdminRecordList::write(Send send)
{
    QPointer self(this);
    const std::optional<QString> token = m_session.token();
    if (!token || token->isEmpty())
        co_return std::nullopt;
    try {
        const ApiClient api = m_api;
        QCoro::Task<QJsonObject> sending = send(api, *token);
        co_await std::move(sending);
    } catch (const std::exception &error) {
        if (self)
            fail(error);
        co_return std::nullopt;
    }
    if (!self)
        co_return std::nullopt;
    // Hands back the copy taken before the await: follow-up calls use the token this write was
    // sent with, even if the session has changed since.
    co_return token;
}

qint64 AdminRecordList::idForWrite(const QJsonObject &record)
{
    const std::optional<qint64> id = recordId(record);
    if (!id)
        throw GeneralFailure(QStringLiteral("FormatException: the record has no numeric id"));
    return *id;
}

void AdminRecordList::fail(const std::exception &error) const
{
    if (m_failure)
        m_failure(opsText(AppLocalizations::current(), OpsText::Error), error);
}

void AdminRecordList::tell(const QString &text) const
{
    if (m_notice)
        m_notice(text);
}

} // namespace vantorel
