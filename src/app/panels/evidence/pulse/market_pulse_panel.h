/*
 * Declares the widget for one Market Pulse panel. It owns a MarketPulseState and keeps plain
 * pointers to the child widgets, while the build and render steps stay private. The host hands in
 * new inputs or a new reload counter through the two HostedPanelView overrides. The selected coin,
 * the view and the loaded response live in the state, not in the widget.
 */
#pragma once

#include <memory>

#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/evidence/pulse/market_pulse_state.h"

class QAbstractButton;
class QFrame;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;

namespace vantorel {

struct AppServices;
class CollapsibleControls;
class EvidencePanelHeader;
class PanelStatusBar;
class PulseHeatmap;
class RankedSummary;
class ViewSwitch;

// Market Pulse: the header (outside full screen), then in its card the Summary / Heat map switch,
// the heat map's filters, the status line with the legend, and the view.
class MarketPulsePanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketPulsePanel)
public:
    MarketPulsePanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    // Takes the state's inputs directly, so a caller can supply its own fetch or coin callback
    // instead of the defaults.
    MarketPulsePanel(MarketPulseState::Inputs stateInputs, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    ~MarketPulsePanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    // Dereferences m_state without a check, so it may be called only while a state exists.
    MarketPulseState &state() { return *m_state; }
    // The pointers returned from here on carry no ownership. Their types are mostly just
    // forward-declared above, so a caller has to include the matching header to use them.
    EvidencePanelHeader *header() const { return m_header; }
    ViewSwitch *viewSwitch() const { return m_views; }
    CollapsibleControls *filters() const { return m_filters; }
    QScrollArea *compactChips() const { return m_chipArea; }
    PanelStatusBar *statusBar() const { return m_status; }
    RankedSummary *summary() const { return m_summary; }
    PulseHeatmap *heatmap() const { return m_heatmap; }
    QStackedWidget *content() const { return m_content; }
    QFrame *card() const { return m_card; }
    QWidget *placeholder() const { return m_placeholder; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void render();
    void renderFilters();
    void renderSummary();
    void renderHeatmap();
    QWidget *buildFilterArea();
    QWidget *buildChips(bool compact);
    QString styleKey() const;
    bool compact() const;
    void fitCard();

    PanelHostInputs m_inputs;
    std::unique_ptr<MarketPulseState> m_state;
    // Shared ownership keeps an index held here alive after the state has moved on to the one from
    // a newer response.
    std::shared_ptr<const PulseIndex> m_heldIndex;
    EvidencePanelHeader *m_header = nullptr;
    QWidget *m_placeholder = nullptr;
    QFrame *m_card = nullptr;
    ViewSwitch *m_views = nullptr;
    CollapsibleControls *m_filters = nullptr;
    QScrollArea *m_chipArea = nullptr;
    PanelStatusBar *m_status = nullptr;
    QStackedWidget *m_content = nullptr;
    RankedSummary *m_summary = nullptr;
    PulseHeatmap *m_heatmap = nullptr;
    QLabel *m_empty = nullptr;
    QString m_styleKey;
    QString m_summaryKey;
    QString m_heatmapKey;
    QString m_filtersKey;
    bool m_compact = false;
    bool m_started = false;
};

} // namespace vantorel
