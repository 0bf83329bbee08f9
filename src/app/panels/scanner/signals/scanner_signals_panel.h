#pragma once

#include <memory>

#include <QString>
#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "dashboard/selection/quick_pick.h"
#include "panels/scanner/signals/scanner_signals_controller.h"

class QLabel;
class QStackedWidget;

namespace vantorel {

struct AppServices;
class BusyIndicator;
class CollapsibleControls;
class PanelStatusBar;
class ScannerSignalsBarChart;
class ScannerSignalsRankedList;
class ViewSwitch;

// Scanner Signals in its dashboard card and in full screen: the chart-type switch, the "Filter and
// sort" bar with the coin and the sort (and, without the card's legend, the guide and legend
// toggle), the status line with the legend totals, then the bar chart, the ranked list or "No
// data available".
class ScannerSignalsPanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerSignalsPanel)
public:
    ScannerSignalsPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    // Tests hand the controller its services themselves.
    ScannerSignalsPanel(ScannerSignalsController::Services services, const PanelHostInputs &inputs,
                        QWidget *parent = nullptr);
    ~ScannerSignalsPanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    ScannerSignalsController &controller() { return *m_controller; }
    ViewSwitch *chartTypeSwitch() const { return m_switch; }
    CollapsibleControls *filterBar() const { return m_filters; }
    PanelStatusBar *statusBar() const { return m_status; }
    ScannerSignalsBarChart *barChart() const { return m_barChart; }
    ScannerSignalsRankedList *rankedList() const { return m_rankedList; }
    QLabel *noData() const { return m_noData; }
    // The body shown now: the bar chart, the ranked list or the no-data text.
    QWidget *body() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void render();
    void renderFilters();
    QWidget *headerActions() const;
    QWidget *buildInline() const;
    QuickPickSpec symbolSpec() const;
    QString styleKey() const;

    std::unique_ptr<ScannerSignalsController> m_controller;
    BusyIndicator *m_spinner = nullptr;
    QWidget *m_content = nullptr;
    ViewSwitch *m_switch = nullptr;
    CollapsibleControls *m_filters = nullptr;
    PanelStatusBar *m_status = nullptr;
    QStackedWidget *m_bodies = nullptr;
    QLabel *m_noData = nullptr;
    ScannerSignalsBarChart *m_barChart = nullptr;
    ScannerSignalsRankedList *m_rankedList = nullptr;
    QString m_styleKey;
    QString m_filtersKey;
    QString m_legendKey;
    int m_barGeneration = -1;
    int m_listGeneration = -1;
    bool m_started = false;
    bool m_restylePending = false;
};

} // namespace vantorel
