#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QTimer>

#include "foundation/net/api_client.h"
#include "settings/coin_requests.h"
#include "settings/my_coins_state.h"

namespace vantorel {

class SessionStore;

// The My Coins list: the page shown, the search, the selection and deletion, and the reload
// every 30 s while a shown coin's history is still filling. Writes its state only while it
// exists; of overlapping loads only the latest one started is applied.
class MyCoinsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyCoinsController)
public:
    static constexpr int kHistoryReloadMs = 30000;

    explicit MyCoinsController(SessionStore &session, QObject *parent = nullptr);
    ~MyCoinsController() override;

    const QList<CoinRow> &coins() const { return m_coins; }
    double total() const { return m_total; }
    double coinLimit() const { return m_coinLimit; }
    // True until the first listing is applied, so an early Add Coin offers the custom form.
    bool allowCustomCoin() const { return m_allowCustomCoin; }
    int page() const { return m_page; }
    bool isLoading() const { return m_loading; }
    bool hasPreviousPage() const { return m_page >= 2; }
    bool hasNextPage() const { return double(m_page) * kCoinPageSize < m_total; }
    // In the order they were selected.
    const QList<qint64> &selectedIds() const { return m_selected; }
    bool isSelected(qint64 id) const { return m_selected.contains(id); }
    QString searchText() const { return m_search; }
    bool isHistoryReloadPending() const { return m_historyReload.isActive(); }

    // The search field's text; typing alone does not search.
    void setSearchText(const QString &text) { m_search = text; }
    QCoro::Task<> loadCoins();
    // Back to page 1 with an empty selection, then a load.
    QCoro::Task<> runCoinSearch();
    QCoro::Task<> nextPage();
    QCoro::Task<> previousPage();
    // Page 1 again after an add; the selection is left to the reload's pruning.
    void returnToFirstPage() { m_page = 1; }
    void toggleSelectAllCoins();
    void setSelected(qint64 id, bool selected);
    // Deletes the coins; on success the selection is emptied and the page reloaded, on failure
    // the message names the error and the selection stays.
    QCoro::Task<> deleteSelectedCoins(QList<qint64> ids);

    // The 30 s timer's tick.
    void onHistoryReloadTimeout();

Q_SIGNALS:
    void changed();
    // A failure to show in a message bar, already in the current language.
    void messageRequested(const QString &text);

private:
    QCoro::Task<> turnPage(int step);
    void apply(CoinListing listing);

    SessionStore &m_session;
    ApiClient m_api;
    QList<CoinRow> m_coins;
    double m_total = 0;
    double m_coinLimit = 5;
    bool m_allowCustomCoin = true;
    int m_page = 1;
    bool m_loading = true;
    QList<qint64> m_selected;
    QString m_search;
    QTimer m_historyReload;
    int m_loadCounter = 0;
};

} // namespace vantorel
