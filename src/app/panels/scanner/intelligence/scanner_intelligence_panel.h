#pragma once

#include <memory>

#include <QCoroTask>
#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

class QVBoxLayout;

namespace vantorel {

struct AppServices;
class DataFreshnessLine;
class HistoryCoverageCaptionView;
class IntelligenceControls;
class IntelligenceHeader;
class IntelligenceViewBody;
class KeyedSlot;
class PanelStatusBar;

// The Scanner Intelligence panel of the scanner section and of its full-screen host: the
// header (unless the host shows its own), then the area an image export captures: the controls,
// the data freshness line, the legend and the current view.
class ScannerIntelligencePanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerIntelligencePanel)
public:
    ScannerIntelligencePanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    // Tests hand the state its services themselves.
    ScannerIntelligencePanel(ScannerIntelligenceState::Inputs stateInputs, const PanelHostInputs &inputs,
                             QWidget *parent = nullptr);
    ~ScannerIntelligencePanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    ScannerIntelligenceState &state() { return *m_state; }
    IntelligenceViewBody *body() const { return m_body; }
    IntelligenceControls *controls() const { return m_controls; }
    IntelligenceHeader *header() const { return m_header; }
    QWidget *captureArea() const { return m_capture; }
    HistoryCoverageCaptionView *exportCaption() const { return m_caption; }
    // The "Scanner filters" sheet over the panel; completes when it closes.
    QCoro::Task<> openScannerFilters();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void render();
    QString styleKey() const;

    PanelHostInputs m_inputs;
    std::unique_ptr<ScannerIntelligenceState> m_state;
    IntelligenceHeader *m_header = nullptr;
    QWidget *m_capture = nullptr;
    IntelligenceControls *m_controls = nullptr;
    HistoryCoverageCaptionView *m_caption = nullptr;
    QWidget *m_freshnessGap = nullptr;
    DataFreshnessLine *m_freshness = nullptr;
    PanelStatusBar *m_status = nullptr;
    QWidget *m_bodyGap = nullptr;
    IntelligenceViewBody *m_body = nullptr;
    QString m_legendKey;
    QString m_statusLegendKey;
    bool m_statusShowsLegend = false;
    QString m_styleKey;
    bool m_started = false;
};

} // namespace vantorel
