#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "foundation/net/api_client.h"
#include "panels/macd/shadow/shadow_rows.h"
#include "panels/macd/shadow_books_view_state.h"

namespace vantorel {

class PreferencesStore;
class SessionStore;

// The MACD Shadow Books panel's state and loads. Only the newest load applies its answer; the
// revision counter rises after every applied load and live-book change, so that open dialogs
// redraw from the present state.
class ShadowBooksController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShadowBooksController)
public:
    struct Services
    {
        SessionStore *session = nullptr;
        PreferencesStore *preferences = nullptr; // none: nothing stored
        // none: the backend through ApiClient
        std::function<QCoro::Task<QJsonObject>(QString token, QString book, QString timeZone, int days)> fetchBooks;
        std::function<QCoro::Task<QJsonObject>(QString token)> fetchLive;
        std::function<QCoro::Task<QJsonObject>(QString token, std::optional<QString> key)> putLive;
    };

    explicit ShadowBooksController(Services services, QObject *parent = nullptr);
    ~ShadowBooksController() override;

    // Takes the view state (or the stored window) and loads once.
    void start(const std::optional<ShadowBooksViewState> &initial, int reloadCounter);
    // Nothing applies or loads afterwards.
    void dispose();
    void setReloadCounter(int counter);
    QCoro::Task<> loadMacdShadowBooks();

    static QString shadowBooksWindowKey(const SessionStore *session);

    // The view switch, the filter bar, the tables and the pager.
    void setShadowView(bool trades);
    void setShadowWindow(int days);
    void setShadowSearch(const QString &text);
    // id: "book", "trigger", "scanner", "activity", "symbol", "timeframe", "direction", "status".
    void onShadowFilterChanged(const QString &id, const QString &value);
    void clearShadowFilters();
    void sortShadowTable(int column, bool ascending);
    void setPageIndex(int page);
    void setRowsPerPage(int rows);
    void showBookTrades(const QString &bookKey);

    const ShadowBooksViewState &view() const { return m_view; }
    ShadowBooksViewState snapshot() const { return m_view; }
    const std::optional<QJsonObject> &books() const { return m_books; }
    const std::optional<QJsonObject> &liveBook() const { return m_liveBook; }
    // The last live-book answer that arrived, kept for an open dialog when a later one fails.
    const std::optional<QJsonObject> &lastLiveBook() const { return m_lastLiveBook; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    bool isAdmin() const;
    int revision() const { return m_revision; }
    int generation() const { return m_generation; }

    const QList<ShadowRow> &rowsOfView() const { return m_view.viewFlag ? m_tradeRows : m_bookRows; }
    QList<const ShadowRow *> visibleRows() const { return visibleShadowRows(rowsOfView(), m_view); }
    ShadowPage page(int visibleCount) const { return shadowPageOf(visibleCount, m_view.pageIndex, m_view.rowsPerPage); }
    // Labels and search texts again, after a language change.
    void rebuildRows();

    // The answer's window choices (7, 14 and 30 when none or empty), and the one to show chosen.
    QList<int> windowChoices() const;
    int shownWindowChoice() const;
    // Book keys to labels, books first, then trades.
    QList<std::pair<QString, QString>> bookOptions() const;
    QStringList tradeColumnOptions(const QString &field) const;

    // The live-book dialog's choice and switch.
    const std::optional<QString> &pendingLiveBookChoice() const { return m_pendingLive; }
    bool liveBookBusy() const { return m_liveBusy; }
    void choosePendingLiveBook(const QString &key);
    // Sends the confirmed choice (none: the default) and reloads; false when nothing was sent.
    QCoro::Task<bool> switchLiveBook(std::optional<QString> key);

Q_SIGNALS:
    void changed();
    void revisionChanged(int revision);
    // The table goes back to its left edge.
    void scrollToStart();
    // A 4 s message bar.
    void message(const QString &text);

private:
    void bumpShadowBooksRevision(const std::function<void()> &change);
    void update(const std::function<void(ShadowBooksViewState &)> &change);
    QCoro::Task<QJsonObject> sendBooks(QString token, QString book, QString timeZone, int days) const;
    QCoro::Task<QJsonObject> sendLive(QString token) const;

    Services m_services;
    ApiClient m_api;
    ShadowBooksViewState m_view;
    std::optional<QJsonObject> m_books;
    std::optional<QJsonObject> m_liveBook;
    std::optional<QJsonObject> m_lastLiveBook;
    QList<ShadowRow> m_bookRows;
    QList<ShadowRow> m_tradeRows;
    std::optional<QString> m_error;
    std::optional<QString> m_pendingLive;
    bool m_loading = false;
    bool m_liveBusy = false;
    bool m_started = false;
    bool m_disposed = false;
    int m_generation = 0;
    int m_revision = 0;
    int m_reloadCounter = 0;
};

} // namespace vantorel
