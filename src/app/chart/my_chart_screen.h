#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QSet>
#include <QString>
#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include "chart/my_chart_preferences.h"
#include "chart/my_chart_screen_state.h"
#include "chart/price_pane_assembler.h"
#include "dashboard/hosting/panel_host_inputs.h"

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;

namespace vantorel {

class ChartCardHeader;
class ChartDrawingSync;
class ChartDrawingsUi;
class ChartForecastStrip;
class ChartLoadFailureView;
class ChartLoadNotice;
class ChartToolbar;
class IndicatorPanelsArea;
class IndicatorSelection;
class IndicatorShortcutBar;
class PriceReadoutView;
class SmcPriceLayer;

class ChartModel;
class ChartPane;
class ChartPaneWidget;
class ChartPinchArea;
class LiveOverlayPreparation;
class PriceOverlayInputs;
class WindowSizeWatch;
struct AppServices;
struct ChartPointerEvent;

// The Do Vuvov chart: on the dashboard card and in the full-screen host, one state each. It
// lays out the toolbar, the price pane and the sub-panel slots from its state on every change
// and keeps the pane's views in step through the assembler.
class MyChartScreen final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyChartScreen)
public:
    // adjust may change the state's inputs before it is made (tests aim the exchange elsewhere).
    MyChartScreen(AppServices &services, PanelHostInputs inputs,
                  const std::function<void(MyChartScreenState::Inputs &)> &adjust = {}, QWidget *parent = nullptr);
    ~MyChartScreen() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    MyChartScreenState &state() { return *m_state; }
    IndicatorSelection &indicatorSelection() { return *m_selection; }
    SmcPriceLayer &smcLayer() { return *m_smcLayer; }
    ChartPaneWidget *pricePaneWidget() const { return m_paneWidget; }
    ChartToolbar *toolbar() const { return m_toolbar; }
    // Null in full screen.
    ChartCardHeader *cardHeader() const { return m_header; }
    ChartModel &chartModel() { return *m_model; }
    const PricePaneBuild &lastBuild() const { return m_lastBuild; }
    // The column's scroll area in the split layout, else the body's.
    QScrollArea *scrollArea() const;
    bool usesSplitLayout() const { return m_split; }
    // Null without a drawings store.
    ChartDrawingsUi *drawingsUi() const { return m_drawingsUi.get(); }
    ChartDrawingSync *drawingSync() const { return m_drawingSync.get(); }
    // The picture that Share and Copy make of the chart, over the card's colour.
    QColor chartImageBackground() const;
    std::optional<QImage> chartImage();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Lifecycle and layout (my_chart_screen.cpp; the body's widgets in my_chart_column.cpp).
    void start();
    void buildBody();
    void render();
    void renderBody();
    void applyLook();
    void placeBody(bool split);
    void placeSlots();
    void updateBackToTop();
    void onPanelScroll();
    void toggleReadout();
    bool wide() const;
    // The toolbar, its bell and More menu, and the picks it saves (my_chart_toolbar_menus.cpp).
    void buildToolbar();
    QWidget *buildAlertButton(const QString &symbol, QWidget *parent);
    QWidget *buildMoreButton(QWidget *parent);
    void openPriceAlerts(const QString &symbol);
    void pickSymbol(const QString &symbol);
    void pickTimeframe(const QString &timeframe);
    void savePreferences();
    // A failed or substituted candle load in words (my_chart_load_status.cpp).
    void syncLoadStatus();
    QCoro::Task<> shareChartImage();
    void copyChartImage();
    // The price pane's views, readout and crosshair from the state (my_chart_pane_sync.cpp).
    void syncPricePane();
    PricePaneFrame frameOf() const;
    void syncReadout(const PricePaneFrame &frame);
    void syncCrosshair();
    // The pane's pointer (my_chart_screen_pointer.cpp).
    bool onPricePointer(const ChartPointerEvent &event);
    void hoverAt(QPointF pos);
    bool onCandleTouch(const ChartPointerEvent &event);
    // SMC over the price pane (my_chart_smc.cpp).
    void syncSmc(const PricePaneFrame &frame);
    QCoro::Task<> onSmcBadgeTap();
    // The drawing tools (my_chart_drawings.cpp): built around the pane, synced with each build.
    void buildDrawingTools(QHBoxLayout *headerRow, QVBoxLayout *priceLayout);
    void syncDrawingTools(const PricePaneFrame &frame);
    void onDrawingsLoaded();

    AppServices &m_services;
    PanelHostInputs m_inputs;
    QString m_scope;
    std::unique_ptr<MyChartScreenState> m_state;
    std::unique_ptr<IndicatorSelection> m_selection;
    std::unique_ptr<ChartModel> m_model;
    ChartPane *m_pane = nullptr;
    std::unique_ptr<PricePaneAssembler> m_assembler;
    std::unique_ptr<PriceOverlayInputs> m_overlays;
    std::unique_ptr<LiveOverlayPreparation> m_livePreparation;
    std::unique_ptr<SmcPriceLayer> m_smcLayer;
    PricePaneBuild m_lastBuild;
    bool m_started = false;
    // A restyle's render waits for the restyle to end (see changeEvent).
    bool m_renderQueued = false;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QLabel *m_emptyPage = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    ChartCardHeader *m_header = nullptr;
    ChartToolbar *m_toolbar = nullptr;
    // Kept across toolbar rebuilds: it spaces its own reloads.
    ChartForecastStrip *m_forecast = nullptr;
    QString m_toolbarKey;
    QScrollArea *m_scroll = nullptr;
    ChartPinchArea *m_pinch = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    QWidget *m_priceBox = nullptr;
    IndicatorShortcutBar *m_shortcutBar = nullptr;
    QToolButton *m_readoutToggle = nullptr;
    PriceReadoutView *m_readout = nullptr;
    QLabel *m_columnEmpty = nullptr;
    ChartLoadFailureView *m_loadFailed = nullptr;
    ChartLoadNotice *m_loadNotice = nullptr;
    ChartPaneWidget *m_paneWidget = nullptr;
    QWidget *m_slots = nullptr;
    IndicatorPanelsArea *m_panels = nullptr;
    QWidget *m_editBar = nullptr;
    QToolButton *m_backToTop = nullptr;
    QWidget *m_olderSpinner = nullptr;
    std::unique_ptr<WindowSizeWatch> m_windowWatch;
    std::unique_ptr<ChartDrawingsUi> m_drawingsUi;
    std::unique_ptr<ChartDrawingSync> m_drawingSync;
    bool m_split = true;
    QList<PanelSlotLayout> m_panelLayout;
    QSet<QString> m_visiblePanelKeys;
    std::optional<QString> m_focusedPanel;
    bool m_panelEditMode = false;
    QString m_look;
};

} // namespace vantorel
