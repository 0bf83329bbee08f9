/*
 * Declares the panel widget that a dashboard section or a full-screen host embeds. The host passes
 * its inputs at construction and later through setHostInputs() and setReloadCounter(). The panel
 * owns the controller with the view state, and the accessors give outside code the inner widgets
 * without handing over ownership.
 */
#pragma once

#include <memory>

#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/macd/shadow/shadow_books_controller.h"

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QTableView;

namespace vantorel {

struct AppServices;
class BusyIndicator;
class CompactSelector;
class DashboardSectionFrame;
class LineClampLabel;
class PanelIconButton;
class PanelStatusBar;
class ShadowFilterBar;
class ShadowTableModel;

// The MACD Shadow Books of the staff section and of its full-screen host: header (card only),
// view switch and filters, status line, one table page over a model with painted Book and Details
// cells, and the pager.
class MacdShadowBooksPanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdShadowBooksPanel)
public:
    // The values of Loading and Retry are also indexes into m_pages, so their order must not
    // change. Table and Empty share the third stack page.
    enum class Page { Loading, Retry, Table, Empty };

    MacdShadowBooksPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    // Tests hand the controller its services themselves.
    MacdShadowBooksPanel(ShadowBooksController::Services services, const PanelHostInputs &inputs,
                         QWidget *parent = nullptr);
    ~MacdShadowBooksPanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    // The reference is valid only as long as the panel lives.
    ShadowBooksController &controller() { return *m_controller; }
    QTableView *table() const { return m_table; }
    ShadowTableModel *model() const { return m_model; }
    ShadowFilterBar *filters() const { return m_filters; }
    QLabel *rangeLabel() const { return m_range; }
    QAbstractButton *previousPage() const;
    QAbstractButton *nextPage() const;
    QAbstractButton *liveBookButton() const;
    Page page() const;
    QString emptyText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    QWidget *buildHeader();
    QWidget *buildPager();
    void render();
    void renderTable(const QList<const ShadowRow *> &visible);
    void openFullScreen();
    void onHeaderClicked(int column);
    bool compact() const;

    // Copy of the host's inputs; after construction only the height and the full-screen callback
    // are replaced.
    PanelHostInputs m_inputs;
    std::unique_ptr<ShadowBooksController> m_controller;
    DashboardSectionFrame *m_frame = nullptr;
    QWidget *m_card = nullptr;
    // Null in full screen, and also when the host gave no callback at construction.
    PanelIconButton *m_fullScreen = nullptr;
    PanelIconButton *m_refresh = nullptr;
    BusyIndicator *m_headerBusy = nullptr;
    ShadowFilterBar *m_filters = nullptr;
    PanelStatusBar *m_status = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_liveBook = nullptr;
    QWidget *m_smallRetry = nullptr;
    QTableView *m_table = nullptr;
    ShadowTableModel *m_model = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_pager = nullptr;
    // Null until render() first reaches the body, and a new object after each change of the page
    // size.
    CompactSelector *m_rowsPerPage = nullptr;
    QLabel *m_rowsLabel = nullptr;
    QLabel *m_range = nullptr;
    PanelIconButton *m_previous = nullptr;
    PanelIconButton *m_next = nullptr;
    QString m_tableKey;
    // Page size the selector was built for; -1 matches no offered size and forces the first build.
    int m_shownRowsPerPage = -1;
};

} // namespace vantorel
