#pragma once

#include <functional>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace vantorel {

class SessionStore;

using FetchStrategyTrades =
    std::function<QCoro::Task<QList<QJsonObject>>(QString token, QString symbol, QString status)>;

// The Trade Listing's state: the coin text and status filters and the first 50 trades. A newer
// load makes an older one's answer stale: only the newest is shown.
class TradeListingController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TradeListingController)
public:
    TradeListingController(SessionStore &session, FetchStrategyTrades fetch, QObject *parent = nullptr);

    QCoro::Task<> loadStrategyTrades();
    void setSymbolFilter(const QString &text) { m_symbol = text; }
    // Sets the status ("all", "open" or "closed") and loads.
    void setStatusFilter(const QString &status);

    const QString &symbolFilter() const { return m_symbol; }
    const QString &statusFilter() const { return m_status; }
    const QList<QJsonObject> &trades() const { return m_trades; }
    bool loading() const { return m_loading; }

signals:
    void changed();
    void messageRequested(const QString &text);

private:
    SessionStore &m_session;
    FetchStrategyTrades m_fetch;
    QString m_symbol;
    QString m_status = QStringLiteral("all");
    QList<QJsonObject> m_trades;
    bool m_loading = true;
    int m_generation = 0;
};

} // namespace vantorel
