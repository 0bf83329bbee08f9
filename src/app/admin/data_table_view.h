/*
 * Declares a widget that shows a generic table one page at a time and holds the paging, sort and
 * search state beside the child widgets that present it. Fetching operations return coroutine
 * tasks, while the plain void ones return to their caller directly. The getters expose the current
 * state without changing it, so a caller can drive an operation and then read the outcome.
 */
#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QJsonArray>
#include <QPointer>
#include <QWidget>

#include "dashboard/tables/table_views.h"
#include "foundation/net/api_client.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

struct AppServices;
class CompactSelector;
class KeyedSlot;
class TableRowsModel;

// The browser over one generic table: page by page, sorted by a header tap, searched in one
// column, every cell in the user's language. A page of its own, or embedded with its host's Back
// and Open full screen; embedded, a drill-down replaces the whole browser until its Back.
class DataTableView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataTableView)
public:
    static constexpr int kPageSize = 50;

    // The services are kept by reference in m_services, so they must outlive this widget.
    DataTableView(AppServices &services, DataTableRequest request, QWidget *parent = nullptr);
    ~DataTableView() override;

    // The operations of the screen, public for the tests that drive it.
    QCoro::Task<> loadTableData();
    QCoro::Task<> loadTableList();
    void changeTable(const QString &id);
    // The column is taken by value because a coroutine keeps its own copy of such a parameter; a
    // reference could dangle once the task suspends.
    QCoro::Task<> sortByColumn(QString column);
    void runTableSearch();
    void clearTableSearch();
    void previousPage();
    void nextPage();
    void setSearchColumn(const QString &column);
    QCoro::Task<> syncTrendSummary();
    void copyCellText(const QString &text);
    void showCellDetailsDialog(const QString &text);
    void openSymbolCell(int row);

    // These getters return references to live members, so copy the value first when comparing it
    // before and after a load.
    const QString &currentTable() const { return m_table; }
    const QString &currentTitle() const { return m_title; }
    int page() const { return m_page; }
    qint64 total() const { return m_total; }
    bool hasMore() const { return m_hasMore; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    const QString &sortColumn() const { return m_sortColumn; }
    const QString &sortDirection() const { return m_sortDirection; }
    const std::optional<QString> &searchColumn() const { return m_searchColumn; }
    const QJsonArray &rows() const { return m_rows; }
    QStringList visibleColumns() const;
    QTableView *grid() const { return m_grid; }
    // Null while no drill-down is open, and null again once that widget is destroyed, since
    // m_drillDown is a QPointer.
    QWidget *drillDown() const { return m_drillDown; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFrame();
    void render();
    void renderHeader();
    void renderSearchRow();
    void renderGrid();
    void renderFooter();
    void onCellClicked(const QModelIndex &index);
    void onCellDoubleClicked(const QModelIndex &index);
    // Takes factories rather than finished widgets, so the target can be built for the way it is
    // shown: the embedded one receives two callbacks, the page one none.
    void openDrillDown(std::function<QWidget *(std::function<void()>, std::function<void()>)> embedded,
                       std::function<QWidget *()> page);
    bool showsSync() const;
    void applyDefaultSort();

    AppServices &m_services;
    DataTableRequest m_request;
    ApiClient m_api;
    QJsonArray m_rows;
    QStringList m_columns;
    // Starts true, so a widget that has not loaded yet reads as loading rather than as an empty
    // table.
    bool m_loading = true;
    bool m_refreshing = false;
    int m_requestCounter = 0;
    QJsonArray m_tables;
    QString m_table;
    QString m_title;
    // Pages count from 1, not 0.
    int m_page = 1;
    qint64 m_total = 0;
    bool m_hasMore = false;
    bool m_totalExact = true;
    // Together with the direction below, this puts the highest id first until another sort is set.
    QString m_sortColumn = QStringLiteral("id");
    QString m_sortDirection = QStringLiteral("desc");
    // No value differs from an empty string here, so check the optional before reading it.
    std::optional<QString> m_searchColumn;
    std::optional<QString> m_status;
    std::optional<QString> m_date;

    QStackedWidget *m_stack = nullptr;
    QWidget *m_browser = nullptr;
    QPointer<QWidget> m_drillDown;
    KeyedSlot *m_header = nullptr;
    KeyedSlot *m_searchColumnSlot = nullptr;
    QWidget *m_searchRow = nullptr;
    QLineEdit *m_searchField = nullptr;
    QToolButton *m_searchButton = nullptr;
    QToolButton *m_clearButton = nullptr;
    QProgressBar *m_refreshBar = nullptr;
    QStackedWidget *m_gridStack = nullptr;
    QLabel *m_empty = nullptr;
    QTableView *m_grid = nullptr;
    TableRowsModel *m_model = nullptr;
    QLabel *m_totalLabel = nullptr;
    QLabel *m_pageLabel = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    bool m_narrowSearch = false;
};

} // namespace vantorel
