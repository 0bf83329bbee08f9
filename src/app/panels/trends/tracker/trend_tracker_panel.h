/*
 * Pairs a widget tree with the controller it owns: the host pushes inputs and reload counts in,
 * the controller's signals run the private render methods, and accessors expose the parts. Widgets
 * are plain pointers because Qt's parent ownership deletes them, while the controller has no such
 * parent and is held by unique_ptr.
 */
#pragma once

#include <memory>

#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/trends/tracker/trend_tracker_controller.h"

class QStackedWidget;
class QVBoxLayout;

namespace vantorel {

struct AppServices;
class BusyIndicator;
class PanelStatusBar;
class RankedSummary;
class TrendCoinsList;
class TrendSparkline;
class TrendTrackerControls;
class TrendTrackerHeader;
class ViewSwitch;

// The Trend Tracker of the dashboard section and of its full-screen host: the header (outside
// full screen), then a card with the view switch, the Coins controls, the status bar and the
// Summary or Coins view.
class TrendTrackerPanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendTrackerPanel)
public:
    // The order is also the page index in m_pages, so a new value needs its page added at the same
    // place in build().
    enum class Page { Loading, Retry, Summary, Coins };

    TrendTrackerPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    // Tests hand the controller its services themselves.
    TrendTrackerPanel(TrendTrackerController::Services services, const PanelHostInputs &inputs,
                      QWidget *parent = nullptr);
    ~TrendTrackerPanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    TrendTrackerController &controller() { return *m_controller; }
    // Null in full screen, where no header is made.
    TrendTrackerHeader *header() const { return m_header; }
    TrendCoinsList *coins() const { return m_coins; }
    RankedSummary *summary() const { return m_summary; }
    TrendTrackerControls *controls() const { return m_controls; }
    PanelStatusBar *statusBar() const { return m_status; }
    ViewSwitch *viewSwitch() const { return m_views; }
    Page page() const;
    bool compact() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void render();
    void renderHover();
    void renderLegend();
    void showSparklineHover(TrendSparkline *sparkline, QPoint local);
    void fitCard();
    QString styleKey() const;

    PanelHostInputs m_inputs;
    std::unique_ptr<TrendTrackerController> m_controller;
    // Borrowed, not owned, and tested for null before a dialog is opened with it.
    SessionStore *m_session = nullptr;
    TrendTrackerHeader *m_header = nullptr;
    QWidget *m_card = nullptr;
    ViewSwitch *m_views = nullptr;
    TrendTrackerControls *m_controls = nullptr;
    PanelStatusBar *m_status = nullptr;
    QStackedWidget *m_pages = nullptr;
    RankedSummary *m_summary = nullptr;
    TrendCoinsList *m_coins = nullptr;
    // These keys describe what was last drawn; an equal new key means the legend or the rows can
    // stay.
    QString m_legendKey;
    QString m_rowsKey;
    QString m_styleKey;
    // Set by the first show event and never cleared.
    bool m_started = false;
    // The layout last drawn, while compact() measures the present one; a difference calls for a
    // render.
    bool m_compact = false;
};

} // namespace vantorel
