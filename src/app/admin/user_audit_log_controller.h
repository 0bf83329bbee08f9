#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>

#include "foundation/net/api_client.h"

namespace vantorel {

class AppLocalizations;
class SessionStore;

// One audit entry as its row shows it: the action's label over the lines of its subtitle.
struct AuditEntryView
{
    QString title;
    QStringList lines;
    bool hasDetails = false; // the row is laid out for three lines
};

AuditEntryView auditEntryView(const AppLocalizations &language, const QJsonObject &entry,
                              const QStringList &detailsKeyOrder = {});
// The same for the audit trail of all users: the entry's user first ("-" when it has none).
AuditEntryView auditTrailEntryView(const AppLocalizations &language, const QJsonObject &entry,
                                   const QStringList &detailsKeyOrder = {});

// A page answer's integer member; the fallback when it is absent or null. Anything else fails
// the load.
qint64 auditAnswerInteger(const QJsonObject &answer, QStringView key, qint64 fallback);
// A page answer's "data"; empty when absent or null. Anything but a list fails the load.
QJsonArray auditAnswerEntries(const QJsonObject &answer);

// One user's audit log, 50 entries a page. Of overlapping loads only the latest one started is
// applied, and only it clears the loading flag.
class UserAuditLogController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserAuditLogController)
public:
    using FailureSink = std::function<void(const QString &prefix, const std::exception &error)>;

    UserAuditLogController(SessionStore &session, qint64 userId, QObject *parent = nullptr);
    ~UserAuditLogController() override;

    bool isLoading() const { return m_loading; }
    const QJsonArray &entries() const { return m_entries; }
    // The member order of each entry's details, as the answer wrote them.
    const QList<QStringList> &detailsKeyOrder() const { return m_detailsKeyOrder; }
    int page() const { return m_page; }
    qint64 total() const { return m_total; }

    void setFailureSink(FailureSink sink) { m_failureSink = std::move(sink); }

    // The given page, else the current one.
    QCoro::Task<> loadUserAuditLogs(std::optional<int> page = std::nullopt);
    QCoro::Task<> previousPage();
    QCoro::Task<> nextPage();

Q_SIGNALS:
    void changed();

private:
    SessionStore &m_session;
    qint64 m_userId;
    ApiClient m_api;
    bool m_loading = true;
    int m_loadCounter = 0;
    QJsonArray m_entries;
    QList<QStringList> m_detailsKeyOrder;
    int m_page = 1;
    qint64 m_total = 0;
    FailureSink m_failureSink;
};

} // namespace vantorel
