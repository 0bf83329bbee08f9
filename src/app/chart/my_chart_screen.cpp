/*
 * Draws a chart with its toolbar, price pane and sub-panels, either as a dashboard card or in full
 * screen. The constructor wires the state, the model, the indicator selection and the widgets, but
 * stored choices are applied at the first show, in start(). From then on, changes in the state,
 * selection, alerts, window size and theme meet in render(), which picks the spinner, empty or
 * body page. For the body, renderBody() measures the toolbar, chooses the split or single column,
 * works out the slots and syncs the price pane. The layout and visible keys it leaves behind are
 * what the scroll handler compares against.
 */
#include "chart/my_chart_screen.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "alerts/panel_visibility.h"
#include "chart/base/chart_gestures.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/chart_pinch_area.h"
#include "chart/base/chart_zoom_config.h"
#include "chart/drawings/chart_drawings_ui.h"
#include "chart/drawings/drawing_sync_service.h"
#include "alerts/price_alert_service.h"
#include "chart/chart_card_header.h"
#include "chart/chart_load_failure_view.h"
#include "chart/chart_load_notice.h"
#include "chart/chart_texts.h"
#include "chart/chart_toolbar.h"
#include "chart/forecast/chart_forecast_strip.h"
#include "chart/indicators/indicator_panels_area.h"
#include "chart/indicators/indicator_selection.h"
#include "chart/indicators/indicator_shortcut_bar.h"
#include "chart/indicators/smc/smc_chart_controller.h"
#include "chart/indicators/smc/smc_price_layer.h"
#include "chart/market/agg_trade_feed_hub.h"
#include "chart/my_chart_screen_state.h"
#include "chart/price_overlay_inputs.h"
#include "chart/price_pane_rules.h"
#include "chart/price_readout_view.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/rising_color_scope.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// The comparison is strict: at an offset of 240 the button is still hidden, at 241 it shows.
constexpr int kBackToTopOffset = 240;
// Covers the header widget and the gap under it: 58 - 8 = 50 for the widget, then a spacing of 8.
// render() adds the whole 58 to the chart's height, so the three numbers must change together.
constexpr double kCardHeaderHeight = 58;

} // namespace

// The order of construction matters: the scope goes into the state's inputs, the state supplies
// the transform for the model, and the model and pane feed the assembler. Renders asked for in
// here return at once because m_started is still false.
MyChartScreen::MyChartScreen(AppServices &services, PanelHostInputs inputs,
                             const std::function<void(MyChartScreenState::Inputs &)> &adjust, QWidget *parent)
    : QWidget(parent), m_services(services), m_inputs(std::move(inputs))
{
    setObjectName(u"my-chart"_s);
    m_scope = chartPreferenceScope(m_services.session.email(), m_inputs.publicLive);

    MyChartScreenState::Inputs stateInputs;
    stateInputs.session = &m_services.session;
    stateInputs.activity = &ActivityTracker::instance();
    stateInputs.aggTradeHub = &AggTradeFeedHub::instance();
    stateInputs.publicLive = m_inputs.publicLive;
    // The host's callback is looked up in m_inputs at the time of the call, since setHostInputs
    // may have replaced it after construction.
    stateInputs.onRefreshingChanged = [this](bool loading) {
        if (m_inputs.onRefreshingChanged)
            m_inputs.onRefreshingChanged(loading);
    };
    stateInputs.onSymbolPicked = [](const QString &symbol) { LinkedCoinController::instance().pickCoin(symbol); };
    stateInputs.panelVisible = [this] { return panelVisibilityOf(this); };
    stateInputs.view = this;
    stateInputs.drawingsStore = &PreferencesStore::shared();
    stateInputs.drawingsScope = m_scope;
    stateInputs.deviceStore = &PreferencesStore::shared();
    stateInputs.syncDrawings = [this] { onDrawingsLoaded(); };
    // m_livePreparation is made after the state that holds this callback, so the callback must not
    // run while the state is being constructed. The end step is set only when begin() returned
    // work, and it reads the candle payload at the time it runs.
    stateInputs.liveRowsWork = [this] {
        LiveRowsWork work;
        work.run = m_livePreparation->begin(m_state->enabledIndicators());
        if (work.run)
            work.after = [this] { m_livePreparation->end(m_state->candlePayload()); };
        return work;
    };
    // Runs after the inputs above are filled in, so it can replace any of them, and before they
    // are moved into the state.
    if (adjust)
        adjust(stateInputs);
    m_state = std::make_unique<MyChartScreenState>(std::move(stateInputs));

    m_model = std::make_unique<ChartModel>(m_state->viewTransform());
    m_pane = &m_model->addPane(u"price"_s);
    m_assembler = std::make_unique<PricePaneAssembler>(*m_model, *m_pane);
    // The live preparation is built on these overlays, so they come first. The header declares the
    // two members in the same order, which destroys the preparation before the overlays.
    m_overlays = std::make_unique<PriceOverlayInputs>();
    m_livePreparation = std::make_unique<LiveOverlayPreparation>(*m_overlays);

    IndicatorSelection::Inputs selectionInputs;
    selectionInputs.publicLive = m_inputs.publicLive;
    selectionInputs.store = &PreferencesStore::shared();
    selectionInputs.scope = m_scope;
    // Asked for at each call rather than stored, so a later sign-in or sign-out is seen. Without a
    // token it gives an empty string.
    selectionInputs.token = [this] { return m_services.session.token().value_or(QString()); };
    selectionInputs.smcAvailable = [this] { return m_state->smc().smcAvailable(); };
    selectionInputs.showMessage = [](const QString &text) {
        // Without a current messenger the text is dropped. Hiding the current message first lets
        // the new one take its place instead of following it.
        if (Messenger *messenger = Messenger::current()) {
            messenger->hideCurrent();
            messenger->tell(text);
        }
    };
    // The preparation works on the same overlays, so it is invalidated before their cache is
    // emptied and the columns are seeded again.
    selectionInputs.clearResults = [this] {
        m_livePreparation->invalidate();
        m_overlays->cache().clear();
        m_overlays->seedColumns();
    };
    m_selection = std::make_unique<IndicatorSelection>(std::move(selectionInputs));
    // A different indicator set goes to the state. A change that leaves the set as it was gives
    // the state nothing to take over, so the screen is rendered directly.
    connect(m_selection.get(), &IndicatorSelection::changed, this, [this] {
        if (m_state->enabledIndicators() != m_selection->activeIndicators())
            m_state->setEnabledIndicators(m_selection->activeIndicators());
        else
            render();
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_pages = new QStackedWidget(this);
    // In full screen m_header stays null; render() tests this same flag before it touches the
    // header.
    if (m_inputs.fullScreen) {
        outer->addWidget(m_pages);
    } else {
        // On the dashboard the chart draws its own card: a header over an elevated card.
        std::function<void()> openFullScreen;
        // Whether the header gets an opening action is settled here, once. The inner test is still
        // needed because setHostInputs can later bring inputs without the callback.
        if (m_inputs.onOpenFullScreen) {
            openFullScreen = [this] {
                if (m_inputs.onOpenFullScreen)
                    m_inputs.onOpenFullScreen(PanelStartState{});
            };
        }
        m_header = new ChartCardHeader(std::move(openFullScreen), [this] {
            auto load = m_state->loadChartCandles();
            Q_UNUSED(load);
        }, this);
        m_header->setFixedHeight(static_cast<int>(kCardHeaderHeight) - 8);
        outer->addWidget(m_header);
        outer->addSpacing(8);
        auto *card = new ChartCardFrame(this);
        card->setContent(m_pages);
        outer->addWidget(card, 1);
    }

    m_spinnerPage = new QWidget(m_pages);
    auto *spinnerLayout = new QVBoxLayout(m_spinnerPage);
    auto *spinner = new BusyIndicator(28, 3, m_spinnerPage);
    spinner->setObjectName(u"my-chart-loading"_s);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_spinnerPage);

    m_emptyPage = new QLabel(m_pages);
    m_emptyPage->setObjectName(u"my-chart-no-data"_s);
    m_emptyPage->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_emptyPage);

    // Creates the pane widget and the spinner for older history, which are null until then, so the
    // connections below have to follow it.
    buildBody();

    // A width of zero is passed on as no width at all. The spinner is placed by hand, 4 from the
    // right edge: with a pane 800 wide and a spinner 20 wide, x is 800 - 4 - 20 = 776.
    connect(m_paneWidget, &ChartPaneWidget::measured, this, [this](QSizeF size) {
        m_state->setPricePaneWidth(size.width() > 0 ? std::optional<double>(size.width()) : std::nullopt);
        m_olderSpinner->move(static_cast<int>(size.width()) - 4 - m_olderSpinner->width(), 4);
        syncPricePane();
    });
    connect(m_state.get(), &MyChartScreenState::changed, this, &MyChartScreen::render);
    connect(m_state.get(), &MyChartScreenState::crosshairChanged, this, &MyChartScreen::syncCrosshair);
    // The bell's badge follows the alerts.
    connect(&PriceAlertService::instance(), &PriceAlertService::changed, this, &MyChartScreen::render);
    // The state gets the window's width and its shorter side: 1280 by 720 gives 1280 and 720,
    // while 400 by 900 gives 400 and 400.
    m_windowWatch = std::make_unique<WindowSizeWatch>(this, [this] {
        const QSizeF screen = windowLayoutSize(this);
        m_state->setScreenSize(screen.width(), std::min(screen.width(), screen.height()));
        render();
    });
    m_pages->setCurrentWidget(m_spinnerPage);
}

MyChartScreen::~MyChartScreen()
{
    // The state's timers and feeds go before the widgets its callbacks reach.
    m_selection->detach();
    m_state->disposeMyChartState();
    // From here a late signal of the state can no longer call render() or syncCrosshair() on a
    // screen that is being taken apart.
    disconnect(m_state.get(), nullptr, this, nullptr);
    // The pane widget, the pinch area and the gestures refer to the model and the transform:
    // they go first, while both still exist.
    m_drawingSync.reset();
    m_drawingsUi.reset();
    m_windowWatch.reset();
    // Deleted by hand because QWidget's own destructor removes children only after this class's
    // members are gone, and by then the model and the transform would no longer exist.
    delete m_pages;
    m_pages = nullptr;
}

// Later shows, for example after the dashboard hid the card, do not start the chart again.
void MyChartScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started)
        start();
}

// The flag is set first so that a change signal raised by the steps below can already render. The
// screen size is handed over before the state is initialised.
void MyChartScreen::start()
{
    m_started = true;
    const QSizeF screen = windowLayoutSize(this);
    m_state->setScreenSize(screen.width(), std::min(screen.width(), screen.height()));
    m_state->initMyChartState();
    // The stored choices are read at once; the first candle load follows them.
    m_selection->loadMyChartPreferences();
    const MyChartPreferences &stored = m_selection->preferences();
    m_state->preferencesApplied(stored.symbol, stored.timeframe, stored.enabledIndicators);
    render();
}

// The old counter and height are read before m_inputs is overwritten, as both are compared with
// the new ones. Going from no height to a height, or back, also counts as a change and renders.
void MyChartScreen::setHostInputs(const PanelHostInputs &inputs)
{
    const int previous = m_inputs.reloadCounter;
    const std::optional<double> previousHeight = m_inputs.panelHeight;
    m_inputs = inputs;
    m_state->reloadOnCounterChange(previous, inputs.reloadCounter);
    if (previousHeight != inputs.panelHeight)
        render();
}

void MyChartScreen::setReloadCounter(int counter)
{
    const int previous = m_inputs.reloadCounter;
    m_inputs.reloadCounter = counter;
    m_state->reloadOnCounterChange(previous, counter);
}

QScrollArea *MyChartScreen::scrollArea() const
{
    return m_scroll;
}

// Measures the window, not this widget, so a slim card in a large window still gets the wide
// layout. A window of 599 is narrow, one of 600 is wide.
bool MyChartScreen::wide() const
{
    return windowLayoutSize(this).width() >= 600;
}

// Full screen takes its body height from the widget, so a resize needs a new layout. A card's
// height is set by render() itself from the panel height. The back-to-top button is placed by hand
// and has to be moved in both cases.
void MyChartScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_inputs.fullScreen)
        render();
    updateBackToTop();
}

void MyChartScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Theme, rising colour and language reach the chart as style and language changes.
    // Qt restyles a copy of the application's widget list, so children rebuilt from inside the
    // restyle would leave dangling entries in it: render once after it instead.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::PaletteChange) {
        // One theme switch can send several of these events; the flag folds them into a single
        // render. Before the first show nothing is queued, since start() renders anyway.
        if (m_started && !m_renderQueued) {
            m_renderQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before the render, so that a change arriving during it can queue
                    // another.
                    m_renderQueued = false;
                    render();
                },
                Qt::QueuedConnection);
        }
    }
}

// Once a payload exists the body stays up during reloads, and a failure also leads to the body.
// The spinner and the empty page are for the case with neither payload nor failure.
void MyChartScreen::render()
{
    if (!m_started)
        return;
    const MyChartScreenState &s = *m_state;
    const bool isWide = wide();
    if (!m_inputs.fullScreen) {
        // The height given by cardChartHeight excludes the header: a chart of 400 makes the card
        // 458 high.
        setFixedHeight(static_cast<int>(cardChartHeight(m_inputs.panelHeight, isWide, s.enabledIndicators()) +
                                        kCardHeaderHeight));
        m_header->setLoading(s.candlesLoading());
    }
    // The first load shows a spinner rather than "No data available" while it runs. After a
    // failure the body stays, with its toolbar, and says what failed.
    if (s.candlesLoading() && !s.candlePayload() && !s.loadFailure()) {
        m_pages->setCurrentWidget(m_spinnerPage);
        return;
    }
    if (!s.candlePayload() && !s.loadFailure()) {
        m_emptyPage->setText(chartText::noDataAvailable());
        m_pages->setCurrentWidget(m_emptyPage);
        return;
    }
    renderBody();
    m_pages->setCurrentWidget(m_body);
}

// The steps depend on each other: the toolbar, shortcut bar and load notice are settled before
// they are measured, the measured area decides the pane's height, and the slot layout needs that
// height. The price pane is synced after its box has its size.
void MyChartScreen::renderBody()
{
    MyChartScreenState &s = *m_state;
    s.followLiquidationFeed();
    // Turning "largeTrades" on, or signing in, attaches the feed without waiting for new candles.
    s.attachAggTradeFeed();
    buildToolbar();

    const bool isWide = wide();
    const QSet<QString> &enabled = s.enabledIndicators();
    const double minimum = pricePaneHeight(isWide, enabled);
    const double base = pricePaneBaseHeight(isWide, enabled);
    const double bodyHeight = m_inputs.fullScreen ? height()
                                                  : cardChartHeight(m_inputs.panelHeight, isWide, enabled);
    // Split needs at least the minimum height: with a minimum of 420, a body of 420 splits and one
    // of 419 becomes a single scrolling column.
    const bool split = bodyHeight >= minimum;
    const int count = s.candleCount();
    m_shortcutBar->setVisible(count > 0 && !m_focusedPanel);
    if (count > 0)
        m_shortcutBar->rebuild(!isWide, scaledFontSize(windowLayoutSize(this), isWide ? 11 : 10));
    // May change whether the notice shows, so it has to run before the notice's height is read
    // below.
    syncLoadStatus();
    const double barHeight = m_shortcutBar->isVisibleTo(this) ? m_shortcutBar->height() : 0;
    const double noticeHeight = m_loadNotice->isVisibleTo(this) ? m_loadNotice->sizeHint().height() : 0;
    const double toolbarHeight = m_toolbar->sizeHint().height() + barHeight + noticeHeight;
    const double area = std::max(0.0, bodyHeight - toolbarHeight);
    // In a wide split the pane grows to fill the area but does not shrink below its base: with a
    // base of 300, an area of 520 gives 520 and an area of 250 gives 300. Narrow or single-column
    // layouts keep the base.
    const double pricePane = split && isWide ? std::max(base, area) : base;
    placeBody(split);

    // No payload here means a failed load: its view stands in the pane's place.
    m_columnEmpty->setVisible(count == 0 && s.candlePayload());
    m_loadFailed->setVisible(!s.candlePayload());
    // Nothing to draw on either: the next payload's sync shows the drawing tools again.
    if (m_drawingsUi && !s.candlePayload()) {
        m_drawingsUi->strip()->hide();
        m_drawingsUi->compactButton()->hide();
    }
    m_paneWidget->setVisible(count > 0);
    m_readoutToggle->setVisible(count > 0);
    m_readout->setVisible(count > 0 && m_selection->preferences().showReadout);

    // The enabled sub-panels in the user's order, sign-in-only ones left out when signed out.
    const QStringList panels = count > 0 ? m_selection->visibleIndicatorPanels() : QStringList();
    // Edit mode ends with the last panel. Likewise a focused panel that is no longer shown loses
    // the focus, which brings the price pane back.
    if (panels.isEmpty())
        m_panelEditMode = false;
    if (m_focusedPanel && !panels.contains(*m_focusedPanel))
        m_focusedPanel.reset();
    // A focused panel replaces the price pane. In the split it takes the whole area; in a single
    // column it takes the pane's height plus its own, so 300 and 120 give 420.
    const double focusedHeight = split ? area
                                       : pricePane + (m_focusedPanel ? indicatorPanelHeight(*m_focusedPanel, isWide) : 0);
    m_panelLayout = panelLayout(panels, pricePane, isWide, m_focusedPanel, focusedHeight);
    const bool showPrice = !m_focusedPanel;
    m_priceBox->setVisible(showPrice);
    // Without candles the box keeps the base height, even where a wide split would have stretched
    // it.
    m_priceBox->setFixedHeight(static_cast<int>(count > 0 ? pricePane : base));
    m_editBar->setVisible(m_panelEditMode && showPrice);
    // The scroll position and viewport height are passed only in the split layout, and the height
    // only once the viewport has one.
    m_visiblePanelKeys = visiblePanelSet(m_panelLayout, split ? std::optional<double>(m_scroll->verticalScrollBar()->value())
                                                              : std::nullopt,
                                         split && m_scroll->viewport()->height() > 0
                                             ? std::optional<double>(m_scroll->viewport()->height())
                                             : std::nullopt);
    placeSlots();

    applyLook();

    m_olderSpinner->move(m_paneWidget->width() - 4 - m_olderSpinner->width(), 4);
    m_olderSpinner->setVisible(s.olderHistoryLoading() && count > 0);
    m_pinch->setMaxScale(s.maxZoom());
    // Nothing is inset on the left; on the right the price axis and the side padding are kept out
    // of the pinch area.
    m_pinch->setInsets(0, s.layoutConstants().priceAxisWidth + s.layoutConstants().chartSidePadding);
    // The gestures are set once: making them anew would drop a drag in progress.
    const ChartZoomConfig zoom{.minScale = 1, .maxScale = s.maxZoom()};
    if (!m_paneWidget->gestures())
        m_paneWidget->setGestures(s.viewTransform(), zoom);
    else if (m_paneWidget->gestures()->config().maxScale != zoom.maxScale)
        m_paneWidget->gestures()->setConfig(zoom);
    syncPricePane();
    updateBackToTop();
}

void MyChartScreen::applyLook()
{
    // Icons, texts and style sheets follow the theme, the language and the readout switch only:
    // redoing them on every redraw would restyle widgets on each step of a pan.
    const ThemeTokens &theme = appliedTheme();
    const bool readout = m_selection->preferences().showReadout;
    const QString look = theme.surface.name() + theme.primary.name() + theme.secondaryContainer.name() +
                         QString::number(static_cast<int>(currentAppLanguage())) + (readout ? u'1' : u'0');
    // m_look starts empty while a built key has colour names in it, so the first call gets past
    // this test.
    if (look == m_look)
        return;
    m_look = look;
    m_readoutToggle->setIcon(glyphIcon(readout ? Glyph::KeyboardArrowUp : Glyph::KeyboardArrowDown, theme.onSurfaceVariant));
    const QString tip = readout ? chartText::hideValues() : chartText::showValues();
    m_readoutToggle->setToolTip(tip);
    m_readoutToggle->setAccessibleName(tip);
    m_backToTop->setIcon(glyphIcon(Glyph::VerticalAlignTop, theme.onSecondaryContainer));
    m_backToTop->setToolTip(chartText::backToTop());
    m_backToTop->setAccessibleName(chartText::backToTop());
    m_backToTop->setStyleSheet(u"QToolButton { background-color: %1; border: none; border-radius: 20px; }"_s
                                   .arg(theme.secondaryContainer.name()));
    // The text and the button are found by object name, so these names must match the ones given
    // where the bar is built. A missing one is skipped.
    if (auto *text = m_editBar->findChild<QLabel *>(u"price-edit-panels-text"_s))
        text->setText(chartText::moveOrRemovePanels());
    if (auto *doneButton = m_editBar->findChild<QToolButton *>(u"price-edit-panels-done"_s))
        doneButton->setText(chartText::done());
    // The rule is tied to the bar's object name so that the background is not inherited by the
    // label and button inside it.
    m_editBar->setStyleSheet(u"#price-edit-panels-bar { background-color: %1; }"_s.arg(theme.secondaryContainer.name()));
    m_emptyPage->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
    m_columnEmpty->setText(chartText::noDataAvailable());
    placeSlots();
}

void MyChartScreen::placeBody(bool split)
{
    m_split = split;
    // A permanent scroll bar keeps the column's width the same whether or not its content
    // overflows.
    m_scroll->setVerticalScrollBarPolicy(split ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    // Split: the toolbar stays on top; single column: it scrolls away with the chart.
    if (split) {
        // The toolbar is moved only when it is not already first in the right layout. One that is
        // in neither layout has index -1 and is inserted too.
        if (m_toolbar->parentWidget() != m_body || m_bodyLayout->indexOf(m_toolbar) != 0) {
            m_columnLayout->removeWidget(m_toolbar);
            m_toolbar->setParent(m_body);
            m_bodyLayout->insertWidget(0, m_toolbar);
        }
    } else if (m_columnLayout->indexOf(m_toolbar) != 0) {
        m_bodyLayout->removeWidget(m_toolbar);
        m_toolbar->setParent(m_column);
        m_columnLayout->insertWidget(0, m_toolbar);
    }
    // Qt hides a widget when setParent is called on it, so without this the toolbar would vanish
    // on a switch between the layouts.
    m_toolbar->show();
}

// Hands over the members as they stand, so m_panelLayout and m_visiblePanelKeys must both be up to
// date before the call.
void MyChartScreen::placeSlots()
{
    m_panels->layoutSlots(m_panelLayout, m_visiblePanelKeys);
}

void MyChartScreen::onPanelScroll()
{
    updateBackToTop();
    if (!m_split)
        return;
    const QSet<QString> visible = visiblePanelSet(m_panelLayout, m_scroll->verticalScrollBar()->value(),
                                                  m_scroll->viewport()->height() > 0
                                                      ? std::optional<double>(m_scroll->viewport()->height())
                                                      : std::nullopt);
    // Scrolling costs a render only when a panel enters or leaves the visible set. The new set is
    // stored first, so a scroll signal raised by that render with the same set stops here.
    if (visible != m_visiblePanelKeys && m_state->attached()) {
        m_visiblePanelKeys = visible;
        render();
    }
}

void MyChartScreen::updateBackToTop()
{
    const int offset = m_scroll->verticalScrollBar()->value();
    const bool shown = offset > kBackToTopOffset && !m_focusedPanel;
    const ChartLayoutConstants &layout = m_state->layoutConstants();
    // The button floats over the scroll area, clear of the price axis. With an axis of 60 and
    // padding of 8 the right margin is 90, so in an area 800 wide a button of 40 sits at x = 670.
    const int right = static_cast<int>(layout.priceAxisWidth + layout.chartSidePadding + 22);
    m_backToTop->move(m_scroll->width() - right - m_backToTop->width(), m_scroll->height() - 12 - m_backToTop->height());
    m_backToTop->setVisible(shown);
    // It is not part of a layout, so it has to be lifted above siblings that would otherwise cover
    // it.
    if (shown)
        m_backToTop->raise();
}

// Flips the stored value through the selection and does not render here; the redraw is left to the
// selection's changed signal.
void MyChartScreen::toggleReadout()
{
    m_selection->setShowReadout(!m_selection->preferences().showReadout);
}

} // namespace vantorel
