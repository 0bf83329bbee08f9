#pragma once

#include <memory>

#include <QJsonObject>
#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/evidence/price_oi/price_oi_controller.h"

class QFrame;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vantorel {

class AppLocalizations;
struct AppServices;
class BusyIndicator;
class CollapsibleControls;
class LegendToggleButton;
class LineClampLabel;
class PanelGuideButton;
class PanelIconButton;
class PanelStatusBar;
class PriceOiChart;
class PriceOiOutcomesView;
class PriceOiOverview;
class RankedSummary;
class ViewSwitch;

// Whether the recovery notice shows: a boolean show_notice decides, else a CATCHING_UP or
// INCOMPLETE status.
bool shouldShowRecoveryNotice(const QJsonObject &repair);
// The notice's text, counts read leniently and times shortened.
QString historyRecoveryNoticeText(const AppLocalizations &language, const QJsonObject &repair);
// The card's height on the dashboard: the offered height less 58, at least 570 on a compact and
// 500 on a wide screen (a compact one keeps 360 and more).
double priceOiCardHeight(std::optional<double> offered, bool compact);
// "BTCUSDT · 5m · 168h", or the timeframe alone in the Summary.
QString priceOiFilterSummary(const PriceOiFields &fields);

// Price / OI Insights: the header (unless the host draws its own), the view tabs, the coin,
// timeframe and window choices, the stale banner and recovery notice, the status bar with the
// chart legend, then the Summary, Overview, Line chart or Historical Outcomes.
class PriceOiPanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceOiPanel)
public:
    PriceOiPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    // Tests hand the state its services themselves.
    PriceOiPanel(PriceOiController::Inputs stateInputs, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    ~PriceOiPanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    PriceOiController &controller() { return *m_controller; }
    PriceOiChart *chart() const { return m_chart; }
    RankedSummary *summary() const { return m_summary; }
    PriceOiOverview *overview() const { return m_overview; }
    PriceOiOutcomesView *outcomes() const { return m_outcomes; }
    CollapsibleControls *controls() const { return m_controls; }
    QWidget *currentView() const;
    bool scrollingMode() const { return m_scrolling; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void render();
    void renderHeader();
    void renderControls();
    void renderNotices();
    void renderView();
    QWidget *inlineControls();
    QWidget *legend() const;
    QString styleKey() const;
    bool compact() const;

    PanelHostInputs m_inputs;
    std::unique_ptr<PriceOiController> m_controller;
    QWidget *m_header = nullptr;
    LineClampLabel *m_title = nullptr;
    PanelGuideButton *m_guide = nullptr;
    LegendToggleButton *m_legendToggle = nullptr;
    PanelIconButton *m_fullScreen = nullptr;
    PanelIconButton *m_refresh = nullptr;
    BusyIndicator *m_refreshRing = nullptr;
    QFrame *m_card = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_waiting = nullptr;
    QLabel *m_noData = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    ViewSwitch *m_tabs = nullptr;
    CollapsibleControls *m_controls = nullptr;
    QFrame *m_stale = nullptr;
    QLabel *m_staleText = nullptr;
    QWidget *m_staleChip = nullptr;
    QFrame *m_recovery = nullptr;
    QLabel *m_recoveryText = nullptr;
    PanelStatusBar *m_status = nullptr;
    QFrame *m_divider = nullptr;
    QStackedWidget *m_views = nullptr;
    RankedSummary *m_summary = nullptr;
    PriceOiOverview *m_overview = nullptr;
    PriceOiChart *m_chart = nullptr;
    PriceOiOutcomesView *m_outcomes = nullptr;
    QString m_styleKey;
    QString m_controlsKey;
    QString m_summaryKey;
    QString m_legendKey;
    int m_overviewSerial = -1;
    int m_outcomesSerial = -1;
    QString m_overviewStyle;
    QString m_outcomesStyle;
    bool m_scrolling = false;
    bool m_started = false;
};

} // namespace vantorel
