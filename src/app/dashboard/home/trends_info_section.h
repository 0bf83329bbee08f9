#pragma once

#include <functional>

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QTableView;

namespace vantorel {

struct AppServices;
class DashboardPageState;
class KeyedSlot;
class TableRowsModel;
class WorkspaceTabs;

// The Zavuzo Vero section: the table selector card for everyone; for staff, tabs between it and
// the open simulated trades of their own coins.
class TrendsInfoSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendsInfoSection)
public:
    TrendsInfoSection(DashboardPageState &state, AppServices &services, QWidget *parent = nullptr);

    // Opens a table of the list in the content area, replacing any table or record shown there.
    void openTrendsInfoTable(const QString &id);
    void openTradeRecordDetails(const QJsonObject &row);

private:
    void render();
    QWidget *buildTrendsInfoCard();
    QWidget *buildOpenTradesCard();

    DashboardPageState &m_state;
    AppServices &m_services;
    QPointer<WorkspaceTabs> m_tabs;
    KeyedSlot *m_view = nullptr;
};

// The open trades' table: a progress indicator, "No open trades found", or the rows in a box
// sized by their count, following the page state's rows and loading flag.
class OpenTradesTable final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenTradesTable)
public:
    OpenTradesTable(DashboardPageState &state, std::function<void(const QJsonObject &)> openRecord,
                    QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    TableRowsModel *model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    DashboardPageState &m_state;
    std::function<void(const QJsonObject &)> m_openRecord;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_box = nullptr;
    QTableView *m_grid = nullptr;
    TableRowsModel *m_model = nullptr;
};

} // namespace vantorel
