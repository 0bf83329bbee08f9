#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include "foundation/net/api_client.h"

namespace vantorel {

class SearchDelay;
class SessionStore;

// The audit log of all users, 50 entries a page, with a search that waits 300 ms after the last
// change and then loads page 1. Of overlapping loads only the latest one started is applied, and
// only it clears the loading flag.
class AuditTrailController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuditTrailController)
public:
    using FailureSink = std::function<void(const QString &prefix, const std::exception &error)>;

    explicit AuditTrailController(SessionStore &session, QObject *parent = nullptr);
    ~AuditTrailController() override;

    bool isLoading() const { return m_loading; }
    const QJsonArray &entries() const { return m_entries; }
    const QList<QStringList> &detailsKeyOrder() const { return m_detailsKeyOrder; }
    int page() const { return m_page; }
    qint64 total() const { return m_total; }
    const QString &searchText() const { return m_search; }
    SearchDelay &searchDelay() const { return *m_searchDelay; }

    void setFailureSink(FailureSink sink) { m_failureSink = std::move(sink); }

    // The given page, else the current one.
    QCoro::Task<> loadAuditLogs(std::optional<int> page = std::nullopt);
    QCoro::Task<> previousPage();
    QCoro::Task<> nextPage();
    // The search field changed: page 1 300 ms after the last change.
    void onSearchChanged(const QString &text);

Q_SIGNALS:
    void changed();

private:
    SessionStore &m_session;
    ApiClient m_api;
    SearchDelay *m_searchDelay = nullptr;
    QString m_search;
    bool m_loading = true;
    int m_loadCounter = 0;
    QJsonArray m_entries;
    QList<QStringList> m_detailsKeyOrder;
    int m_page = 1;
    qint64 m_total = 0;
    FailureSink m_failureSink;
};

} // namespace vantorel
