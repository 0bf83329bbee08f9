#pragma once

#include <exception>
#include <functional>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The list side of an administrator's record screen: the records of the last answer (objects
// only, in the order received), a loading flag that is on at first, and the messages its
// operations leave. Loads may overlap; each answer replaces the list and the first to end clears
// the flag. Answers that arrive after the owner went are dropped.
class AdminRecordList : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdminRecordList)
public:
    using NoticeSink = std::function<void(const QString &text)>;
    using FailureSink = std::function<void(const QString &prefix, const std::exception &error)>;

    explicit AdminRecordList(SessionStore &session, QObject *parent = nullptr);
    ~AdminRecordList() override;

    const QList<QJsonObject> &records() const { return m_records; }
    bool isLoading() const { return m_loading; }
    SessionStore &session() const { return m_session; }

    void setNoticeSink(NoticeSink sink) { m_notice = std::move(sink); }
    void setFailureSink(FailureSink sink) { m_failure = std::move(sink); }

    // Without a session token nothing is asked and the flag keeps its value.
    QCoro::Task<> load();

Q_SIGNALS:
    void changed();

protected:
    using Send = std::function<QCoro::Task<QJsonObject>(const ApiClient &api, QString token)>;

    virtual QCoro::Task<QJsonArray> fetch(const ApiClient &api, QString token) const = 0;
    // Sends one write with the session's token: the token when it went through and the owner is
    // still there; none without a token, or after a failure, which is told.
    QCoro::Task<std::optional<QString>> write(Send send);
    // The record's id as the write paths take it; raises GeneralFailure when it is no number.
    static qint64 idForWrite(const QJsonObject &record);
    // "Error: " and the localised failure.
    void fail(const std::exception &error) const;
    void tell(const QString &text) const;

    ApiClient m_api;

private:
    SessionStore &m_session;
    QList<QJsonObject> m_records;
    bool m_loading = true;
    NoticeSink m_notice;
    FailureSink m_failure;
};

} // namespace vantorel
