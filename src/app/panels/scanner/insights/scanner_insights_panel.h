/*
 * Declares the widget that joins the dashboard host to the scanner insights data. Host inputs
 * arrive through setHostInputs and setReloadCounter, and stateInputs turns them into the form the
 * state takes. The state holds the data, while the panel holds the widgets that display it. The
 * panel owns the state, and the public accessors expose it together with the main views.
 */
#pragma once

#include <memory>

#include <QJsonObject>
#include <QList>

#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/scanner/insights/scanner_insights_state.h"

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace vantorel {

struct AppServices;
class BusyIndicator;
class CollapsibleControls;
class LegendToggleButton;
class PanelGuideButton;
class PanelIconButton;
class PanelStatusBar;
class TileGridView;
class TrendLanesView;
class ViewSwitch;

// Scanner Signal Insights on its dashboard tab and in full screen: the header (unless the host
// draws its own frame), then a card holding the filter bar, the latest-reading chips, the legend
// and refresh time, and the tile view or trend lanes.
class ScannerSignalInsightsPanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerSignalInsightsPanel)
public:
    ScannerSignalInsightsPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    // Tests hand the state its services themselves.
    ScannerSignalInsightsPanel(ScannerSignalInsightsState::Services services, const PanelHostInputs &inputs,
                               QWidget *parent = nullptr);
    ~ScannerSignalInsightsPanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    ScannerSignalInsightsState &state() { return *m_state; }
    TileGridView *tiles() const { return m_tiles; }
    TrendLanesView *lanes() const { return m_lanes; }
    CollapsibleControls *controls() const { return m_controls; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Static, so it depends on no member and can be called before m_state exists, for example
    // while a constructor is still preparing the state's inputs.
    static ScannerInsightsInputs stateInputs(const PanelHostInputs &inputs);
    void build();
    void render();
    void renderControls();
    QWidget *inlineControls() const;
    QString styleKey() const;

    PanelHostInputs m_inputs;
    // Owned here and destroyed with the members, before the QWidget base deletes its remaining
    // children. A child widget that lives that long must not reach for the state in its
    // destructor.
    std::unique_ptr<ScannerSignalInsightsState> m_state;
    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    PanelGuideButton *m_guide = nullptr;
    LegendToggleButton *m_legendToggle = nullptr;
    PanelIconButton *m_fullScreen = nullptr;
    PanelIconButton *m_refresh = nullptr;
    BusyIndicator *m_refreshRing = nullptr;
    QWidget *m_card = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_waiting = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentColumn = nullptr;
    ViewSwitch *m_viewSwitch = nullptr;
    CollapsibleControls *m_controls = nullptr;
    QWidget *m_chips = nullptr;
    PanelStatusBar *m_status = nullptr;
    QStackedWidget *m_views = nullptr;
    QWidget *m_noReadings = nullptr;
    TileGridView *m_tiles = nullptr;
    TrendLanesView *m_lanes = nullptr;
    BusyIndicator *m_olderRing = nullptr;
    // Weak, so remembering an answer does not keep it alive. The state puts a new object in place
    // of the old one whenever the analysis changes, so comparing pointers is enough to notice new
    // data without comparing JSON.
    std::weak_ptr<const QJsonObject> m_chipsOf;
    std::weak_ptr<const QJsonObject> m_readingsOf;
    std::weak_ptr<const QJsonObject> m_tilesOf;
    QList<QJsonObject> m_readings;
    QString m_styleKey;
    QString m_controlsKey;
};

} // namespace vantorel
