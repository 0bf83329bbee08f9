/*
 * Declares a widget that doubles as a HostedPanelView, so its host hands it inputs and a reload
 * counter through the two overrides. The panel owns its controller, and its constructors differ in
 * where the controller's inputs come from: from AppServices, or from the caller directly. The
 * render steps for controls, status and chart each take the same MacdAnswerLists type, while the
 * child widgets are held as plain pointers that accessors expose for inspection.
 */
#pragma once

#include <memory>
#include <optional>

#include <QJsonObject>
#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/macd/insights/macd_signal_insights_controller.h"
#include "panels/macd/insights/screen/macd_screen_rules.h"

// Names alone are enough here because the header only holds or returns pointers to these types;
// calling their methods needs the full headers.
class QAbstractButton;
class QFrame;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

struct AppServices;
class CollapsibleControls;
class MacdPriceChart;
class MacdSummaryChips;
class MarketBreadthChart;
class PanelStatusBar;
class SignalTimelineChart;
class ViewSwitch;

// MACD Signal Insights in the Market Pulse card and in full screen: the view selector with the
// MACD overlay switches, the filter bar, the status line with its legend, the MACD summary chips
// and the chart of the chosen view.
class MacdSignalInsightsPanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdSignalInsightsPanel)
public:
    MacdSignalInsightsPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    // Tests hand the controller its inputs themselves.
    MacdSignalInsightsPanel(MacdSignalInsightsController::Inputs controllerInputs, const PanelHostInputs &inputs,
                            QWidget *parent = nullptr);
    ~MacdSignalInsightsPanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    // Dereferences the owning pointer without a check, so it needs a controller in place, and the
    // reference is good only as long as the panel lives.
    MacdSignalInsightsController &controller() const { return *m_controller; }
    bool usesScrollLayout() const { return m_scrollLayout; }
    bool landscapeFullScreen() const;
    // This and the accessors below return the member as it stands, without ownership. Each of
    // these pointers starts as null, so a caller must allow for a part that has not been built.
    CollapsibleControls *controls() const { return m_controls; }
    PanelStatusBar *status() const { return m_status; }
    MacdSummaryChips *chips() const { return m_chips; }
    MacdPriceChart *macdChart() const { return m_macd; }
    SignalTimelineChart *timelineChart() const { return m_timeline; }
    MarketBreadthChart *breadthChart() const { return m_breadth; }
    QWidget *chartArea() const { return m_chartArea; }

    // The choices of the screen, each saved and followed by a load where it says so.
    void chooseMode(SignalHistoryMode mode);
    void chooseSymbol(const QString &symbol);
    void chooseTimeframe(const QString &timeframe);
    void chooseWindow(int hours);
    void toggleLegend();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void render();
    // The lists come in by const reference, so the three steps read an answer and cannot alter it.
    void renderControls(const MacdAnswerLists &lists);
    void renderStatus(const MacdAnswerLists &lists);
    void renderChart(const MacdAnswerLists &lists);
    void applyLayout();
    QWidget *inlineControls(const MacdAnswerLists &lists) const;
    QWidget *headerButtons(QWidget *parent) const;
    QString styleKey() const;
    bool showsLegend() const;

    PanelHostInputs m_inputs;
    // Sole owner of the controller: it is destroyed with the panel's members, before the QWidget
    // base deletes the remaining child widgets.
    std::unique_ptr<MacdSignalInsightsController> m_controller;
    QStackedWidget *m_body = nullptr;
    QWidget *m_waiting = nullptr;
    QWidget *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_inner = nullptr;
    QVBoxLayout *m_column = nullptr;
    ViewSwitch *m_viewSwitch = nullptr;
    QList<QToolButton *> m_overlays;
    CollapsibleControls *m_controls = nullptr;
    PanelStatusBar *m_status = nullptr;
    MacdSummaryChips *m_chips = nullptr;
    QWidget *m_chartArea = nullptr;
    QStackedWidget *m_charts = nullptr;
    QWidget *m_noChart = nullptr;
    MacdPriceChart *m_macd = nullptr;
    SignalTimelineChart *m_timeline = nullptr;
    MarketBreadthChart *m_breadth = nullptr;
    // Reported by usesScrollLayout(), which therefore answers false until a layout pass sets it.
    bool m_scrollLayout = false;
    QString m_styleKey;
    QString m_controlsKey;
    QString m_statusKey;
    QString m_chipsKey;
    bool m_rendering = false;
};

} // namespace vantorel
