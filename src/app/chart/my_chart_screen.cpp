#include "chart/my_chart_screen.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QMenu>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "alerts/panel_visibility.h"
#include "chart/base/chart_busy_indicator.h"
#include "chart/base/chart_gestures.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/chart_pinch_area.h"
#include "chart/base/chart_zoom_config.h"
#include "chart/chart_drawings_follower.h"
#include "chart/drawings/chart_drawings_ui.h"
#include "chart/drawings/drawing_sync_service.h"
#include "alerts/price_alert_service.h"
#include "alerts/price_alert_sheet.h"
#include "chart/chart_card_header.h"
#include "chart/chart_share.h"
#include "chart/chart_texts.h"
#include "chart/chart_toolbar.h"
#include "chart/forecast/chart_forecast_strip.h"
#include "chart/indicators/indicator_panels_area.h"
#include "chart/indicators/indicator_selection.h"
#include "chart/indicators/indicator_shortcut_bar.h"
#include "chart/indicators/indicators_sheet.h"
#include "chart/indicators/smc/smc_chart_controller.h"
#include "chart/indicators/smc/smc_overlay_data.h"
#include "chart/indicators/smc/smc_price_layer.h"
#include "chart/indicators/smc/smc_settings_dialog.h"
#include "chart/candles/chart_timeframes.h"
#include "chart/market/agg_trade_feed_hub.h"
#include "chart/my_chart_screen_state.h"
#include "chart/price_overlay_inputs.h"
#include "chart/price_pane_rules.h"
#include "chart/price_readout_view.h"
#include "foundation/values/ease_out_cubic.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/quick_pick.h"
#include "dashboard/panel_kit/quick_pick_chip.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/enter_tool_button.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/rising_color_scope.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Enabled alerts of the symbol; 0 without one.
int enabledAlertCount(const QString &symbol)
{
    if (symbol.isEmpty())
        return 0;
    int count = 0;
    for (const PriceAlert &alert : PriceAlertService::instance().alertsForSymbol(symbol))
        count += alert.enabled() ? 1 : 0;
    return count;
}


// Do Vuvov's own green and red, picked by the rising-colour choice.
const QColor kChartGreen(0x4C, 0xAF, 0x50);
const QColor kChartRed(0xEF, 0x53, 0x50);

constexpr int kBackToTopOffset = 240;
constexpr int kBackToTopMs = 380;
constexpr double kCardHeaderHeight = 58;

ChartTheme chartThemeOf(const QWidget *widget, quint64 generation)
{
    const MarketColors colours = marketColorsOf(widget);
    return ChartTheme::from(appliedTheme(), colours.risingColor(kChartGreen, kChartRed),
                            colours.fallingColor(kChartGreen, kChartRed), generation);
}

} // namespace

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
    stateInputs.liveRowsWork = [this] {
        LiveRowsWork work;
        work.run = m_livePreparation->begin(m_state->enabledIndicators());
        if (work.run)
            work.after = [this] { m_livePreparation->end(m_state->candlePayload()); };
        return work;
    };
    if (adjust)
        adjust(stateInputs);
    m_state = std::make_unique<MyChartScreenState>(std::move(stateInputs));

    m_model = std::make_unique<ChartModel>(m_state->viewTransform());
    m_pane = &m_model->addPane(u"price"_s);
    m_assembler = std::make_unique<PricePaneAssembler>(*m_model, *m_pane);
    m_overlays = std::make_unique<PriceOverlayInputs>();
    m_livePreparation = std::make_unique<LiveOverlayPreparation>(*m_overlays);

    IndicatorSelection::Inputs selectionInputs;
    selectionInputs.publicLive = m_inputs.publicLive;
    selectionInputs.store = &PreferencesStore::shared();
    selectionInputs.scope = m_scope;
    selectionInputs.token = [this] { return m_services.session.token().value_or(QString()); };
    selectionInputs.smcAvailable = [this] { return m_state->smc().smcAvailable(); };
    selectionInputs.showMessage = [](const QString &text) {
        if (Messenger *messenger = Messenger::current()) {
            messenger->hideCurrent();
            messenger->tell(text);
        }
    };
    selectionInputs.clearResults = [this] {
        m_livePreparation->invalidate();
        m_overlays->cache().clear();
        m_overlays->seedColumns();
    };
    m_selection = std::make_unique<IndicatorSelection>(std::move(selectionInputs));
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
    if (m_inputs.fullScreen) {
        outer->addWidget(m_pages);
    } else {
        // On the dashboard the chart draws its own card: a header over an elevated card.
        std::function<void()> openFullScreen;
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

    m_body = new QWidget(m_pages);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_pages->addWidget(m_body);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(u"price-action-panels-scroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyLayout->addWidget(m_scroll, 1);

    m_column = new QWidget();
    m_column->setObjectName(u"price-chart-column"_s);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(0);

    m_priceBox = new QWidget(m_column);
    m_priceBox->setObjectName(u"price-chart-pane"_s);
    auto *priceLayout = new QVBoxLayout(m_priceBox);
    priceLayout->setContentsMargins(8, 12, 14, 10);
    priceLayout->setSpacing(0);
    auto *readoutRow = new QHBoxLayout();
    readoutRow->setContentsMargins(0, 0, 0, 0);
    m_readoutToggle = new QToolButton(m_priceBox);
    m_readoutToggle->setObjectName(u"price-chart-readout-toggle"_s);
    m_readoutToggle->setFixedSize(48, 48);
    m_readoutToggle->setIconSize(QSize(24, 24));
    m_readoutToggle->setAutoRaise(true);
    m_readoutToggle->setFocusPolicy(Qt::StrongFocus);
    connect(m_readoutToggle, &QToolButton::clicked, this, &MyChartScreen::toggleReadout);
    readoutRow->addWidget(m_readoutToggle);
    m_readout = new PriceReadoutView(m_priceBox);
    m_readout->setObjectName(u"price-chart-readout"_s);
    readoutRow->addWidget(m_readout, 1);
    priceLayout->addLayout(readoutRow);
    priceLayout->addSpacing(4);
    m_paneWidget = new ChartPaneWidget(*m_pane, m_priceBox);
    m_paneWidget->setObjectName(u"price-chart-plot"_s);
    // Shown while an older page loads, in the pane's top right corner.
    m_olderSpinner = makeChartBusyIndicator(16, m_paneWidget);
    m_olderSpinner->setObjectName(u"price-older-history-loading"_s);
    m_olderSpinner->hide();
    buildDrawingTools(readoutRow, priceLayout);
    m_smcLayer = std::make_unique<SmcPriceLayer>(*m_pane, m_paneWidget, m_state->smc(), m_model->texts(), [this] {
        auto tap = onSmcBadgeTap();
        Q_UNUSED(tap);
    });
    m_columnEmpty = new QLabel(m_priceBox);
    m_columnEmpty->setObjectName(u"price-chart-no-rows"_s);
    m_columnEmpty->setAlignment(Qt::AlignCenter);
    priceLayout->addWidget(m_columnEmpty, 1);
    // The pinned indicators head the chart, above the price pane's own height.
    m_shortcutBar = new IndicatorShortcutBar(
        *m_selection,
        [this] {
            auto sheet = openIndicatorsDialog(*m_selection);
            Q_UNUSED(sheet);
        },
        m_column);
    m_shortcutBar->setContentsMargins(8, 4, 14, 0);
    m_columnLayout->addWidget(m_shortcutBar);
    m_columnLayout->addWidget(m_priceBox);

    m_editBar = new QWidget(m_column);
    m_editBar->setObjectName(u"price-edit-panels-bar"_s);
    auto *editLayout = new QHBoxLayout(m_editBar);
    editLayout->setContentsMargins(12, 2, 4, 2);
    auto *editText = new QLabel(m_editBar);
    editText->setObjectName(u"price-edit-panels-text"_s);
    editLayout->addWidget(editText, 1);
    auto *done = new QToolButton(m_editBar);
    done->setObjectName(u"price-edit-panels-done"_s);
    connect(done, &QToolButton::clicked, this, [this] {
        m_panelEditMode = false;
        render();
    });
    editLayout->addWidget(done);
    m_editBar->hide();
    m_columnLayout->addWidget(m_editBar);

    m_panels = new IndicatorPanelsArea(
        *m_model, *m_state, *m_selection, m_overlays->cache(),
        IndicatorPanelsArea::Host{
            .focusedPanel = [this] { return m_focusedPanel; },
            .setFocusedPanel =
                [this](std::optional<QString> id) {
                    m_focusedPanel = std::move(id);
                    render();
                },
            .editMode = [this] { return m_panelEditMode; },
            .wideBodies = [this] { return m_lastBuild.tdMarksDrawn; },
            .pricePaneWidth = [this] { return m_paneWidget->width() > 0 ? std::optional<double>(m_paneWidget->width()) : std::nullopt; },
            .shortcutScope = this,
        },
        m_column);
    m_slots = m_panels;
    m_columnLayout->addWidget(m_slots);
    m_columnLayout->addStretch(1);

    m_pinch = new ChartPinchArea(m_state->viewTransform(), m_paneWidget,
                                 ChartPinchArea::Options{
                                     .maxScale = m_state->maxZoom(),
                                     .onPinchStart = [this] { m_state->endChartPointerGesture(); },
                                     .onPinchEnd = [this] { m_state->endChartPinch(); },
                                     .isChildGestureActive = [this] { return m_state->drawingGestureActive(); },
                                 });
    m_pinch->setContent(m_column);
    m_scroll->setWidget(m_pinch);

    m_paneWidget->router().addListener([this](const ChartPointerEvent &event) { return onPricePointer(event); });

    m_backToTop = new QToolButton(m_scroll);
    m_backToTop->setObjectName(u"price-back-to-top"_s);
    m_backToTop->setFixedSize(40, 40);
    m_backToTop->setIconSize(QSize(22, 22));
    m_backToTop->setFocusPolicy(Qt::StrongFocus);
    m_backToTop->hide();
    connect(m_backToTop, &QToolButton::clicked, this, [this] {
        auto *animation = new QPropertyAnimation(m_scroll->verticalScrollBar(), "value", this);
        animation->setDuration(kBackToTopMs);
        animation->setEasingCurve(easeOutCubic());
        animation->setEndValue(0);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onPanelScroll(); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { onPanelScroll(); });

    connect(m_paneWidget, &ChartPaneWidget::measured, this, [this](QSizeF size) {
        m_state->setPricePaneWidth(size.width() > 0 ? std::optional<double>(size.width()) : std::nullopt);
        m_olderSpinner->move(static_cast<int>(size.width()) - 4 - m_olderSpinner->width(), 4);
        syncPricePane();
    });
    connect(m_state.get(), &MyChartScreenState::changed, this, &MyChartScreen::render);
    connect(m_state.get(), &MyChartScreenState::crosshairChanged, this, &MyChartScreen::syncCrosshair);
    // The bell's badge follows the alerts.
    connect(&PriceAlertService::instance(), &PriceAlertService::changed, this, &MyChartScreen::render);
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
    disconnect(m_state.get(), nullptr, this, nullptr);
    // The pane widget, the pinch area and the gestures refer to the model and the transform:
    // they go first, while both still exist.
    m_drawingSync.reset();
    m_drawingsUi.reset();
    m_windowWatch.reset();
    delete m_pages;
    m_pages = nullptr;
}

void MyChartScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started)
        start();
}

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

bool MyChartScreen::wide() const
{
    return windowLayoutSize(this).width() >= 600;
}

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
        if (m_started && !m_renderQueued) {
            m_renderQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_renderQueued = false;
                    render();
                },
                Qt::QueuedConnection);
        }
    }
}

void MyChartScreen::render()
{
    if (!m_started)
        return;
    const MyChartScreenState &s = *m_state;
    const bool isWide = wide();
    if (!m_inputs.fullScreen) {
        setFixedHeight(static_cast<int>(cardChartHeight(m_inputs.panelHeight, isWide, s.enabledIndicators()) +
                                        kCardHeaderHeight));
        m_header->setLoading(s.candlesLoading());
    }
    // The first load shows a spinner rather than "No data available" while it runs.
    if (s.candlesLoading() && !s.candlePayload()) {
        m_pages->setCurrentWidget(m_spinnerPage);
        return;
    }
    if (!s.candlePayload()) {
        m_emptyPage->setText(chartText::noDataAvailable());
        m_pages->setCurrentWidget(m_emptyPage);
        return;
    }
    renderBody();
    m_pages->setCurrentWidget(m_body);
}

QWidget *MyChartScreen::buildAlertButton(const QString &symbol, QWidget *parent)
{
    if (m_inputs.publicLive || !m_state->isSignedIn())
        return nullptr;
    const int count = enabledAlertCount(symbol);
    const ThemeTokens &theme = appliedTheme();
    auto *bell = new EnterToolButton(parent);
    bell->setObjectName(u"price-chart-alerts"_s);
    bell->setAutoRaise(true);
    bell->setFixedSize(40, 40);
    bell->setIconSize(QSize(22, 22));
    bell->setFocusPolicy(Qt::StrongFocus);
    bell->setIcon(glyphIcon(count > 0 ? Glyph::NotificationsActive : Glyph::NotificationsNone,
                            count > 0 ? theme.primary : theme.onSurfaceVariant));
    bell->setToolTip(chartText::priceAlerts());
    bell->setAccessibleName(chartText::priceAlerts());
    auto *badge = new QLabel(QString::number(count), bell);
    badge->setObjectName(u"price-chart-alerts-badge"_s);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(u"background:%1;color:%2;border-radius:7px;font-size:10px;font-weight:600;padding:0 3px;"_s.arg(
        theme.error.name(), theme.onError.name()));
    badge->adjustSize();
    badge->setMinimumWidth(14);
    badge->move(40 - badge->width() - 2, 2);
    badge->setVisible(count > 0);
    QPointer self(this);
    connect(bell, &QToolButton::clicked, this, [self, symbol] {
        if (self && !symbol.isEmpty())
            self->openPriceAlerts(symbol);
    });
    return bell;
}

void MyChartScreen::openPriceAlerts(const QString &symbol)
{
    // The editor opens at the last close when the newest row holds one.
    std::optional<double> price;
    const std::vector<double> &closes = m_state->candles().columns().close;
    // An unreadable close reads as 0, which is no price.
    if (!closes.empty() && std::isfinite(closes.back()) && closes.back() != 0)
        price = closes.back();
    if (Navigator *navigator = Navigator::current())
        navigator->push(new PriceAlertSheet(PriceAlertService::instance(), symbol, price));
}

QWidget *MyChartScreen::buildMoreButton(QWidget *parent)
{
    auto *more = new EnterToolButton(parent);
    more->setObjectName(u"price-chart-more"_s);
    more->setAutoRaise(true);
    more->setFixedSize(40, 40);
    more->setIconSize(QSize(22, 22));
    more->setFocusPolicy(Qt::StrongFocus);
    more->setIcon(glyphIcon(Glyph::MoreHoriz, appliedTheme().onSurfaceVariant));
    more->setToolTip(chartText::more());
    more->setAccessibleName(chartText::more());
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0; }"_s);
    auto *menu = new QMenu(more);
    menu->setObjectName(u"price-chart-more-menu"_s);
    // The entries are made as the menu opens: "Edit panels" only while a sub-panel shows.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        if (!m_panelLayout.isEmpty()) {
            QAction *edit = menu->addAction(chartText::editPanels());
            edit->setObjectName(u"price-chart-more:edit-panels"_s);
            connect(edit, &QAction::triggered, this, [this] {
                m_panelEditMode = true;
                m_focusedPanel.reset();
                render();
            });
        }
        QAction *shareAction = menu->addAction(chartText::share());
        shareAction->setObjectName(u"price-chart-more:share"_s);
        connect(shareAction, &QAction::triggered, this, [this] {
            auto sharing = shareChartImage();
            Q_UNUSED(sharing);
        });
        QAction *copy = menu->addAction(chartText::copyImage());
        copy->setObjectName(u"price-chart-more:copy-image"_s);
        connect(copy, &QAction::triggered, this, &MyChartScreen::copyChartImage);
    });
    more->setMenu(menu);
    return more;
}

QColor MyChartScreen::chartImageBackground() const
{
    const ThemeTokens &theme = appliedTheme();
    return theme.surfaceContainerLow.isValid() ? theme.surfaceContainerLow : theme.surface;
}

std::optional<QImage> MyChartScreen::chartImage()
{
    return captureBoundaryImage(m_body, chartImageRatio(devicePixelRatioF()), chartImageBackground());
}

QCoro::Task<> MyChartScreen::shareChartImage()
{
    QPointer self(this);
    const MyChartScreenState &s = *m_state;
    const CandlePayload payload = s.candlePayload();
    const QString symbol = payload && payload->value(u"symbol"_s).isString() ? payload->value(u"symbol"_s).toString()
                                                                              : s.chartSymbol().value_or(QString());
    const QString timeframe = payload && payload->value(u"timeframe"_s).isString()
                                  ? payload->value(u"timeframe"_s).toString()
                                  : s.chartTimeframe().value_or(QString());
    try {
        const std::optional<QByteArray> bytes =
            captureBoundaryPng(m_body, chartImageRatio(devicePixelRatioF()), chartImageBackground());
        if (!bytes)
            throw std::runtime_error("chart not laid out");
        if (!m_state->attached())
            co_return;
        auto saving = shareFileBytes(*bytes, u"image/png"_s, chartImageFileName(symbol, timeframe, QDateTime::currentDateTime()));
        co_await saving;
    } catch (const std::exception &error) {
        qWarning().noquote() << u"Do Vuvov share failed: "_s + QString::fromUtf8(error.what());
        if (self)
            Messenger::tellCurrent(chartText::couldNotShare());
    }
}

void MyChartScreen::copyChartImage()
{
    const std::optional<QImage> image = chartImage();
    if (!image) {
        Messenger::tellCurrent(chartText::couldNotShare());
        return;
    }
    QApplication::clipboard()->setImage(*image);
    Messenger::tellCurrent(chartText::chartImageCopied());
}

void MyChartScreen::buildToolbar()
{
    const MyChartScreenState &s = *m_state;
    const CandlePayload &payload = s.candlePayload();
    const QString symbol = payload->value(u"symbol"_s).isString() ? payload->value(u"symbol"_s).toString()
                                                                  : s.chartSymbol().value_or(QString());
    const QStringList symbols = readTextList(payload->value(u"available_symbols"_s));
    const QStringList timeframes = readTextList(payload->value(u"available_timeframes"_s));
    const QJsonValue stamp = payload->value(u"last_updated"_s);
    const std::optional<QString> lastUpdated =
        stamp.isString() && !stamp.toString().isEmpty() ? std::optional(stamp.toString()) : std::nullopt;
    if (!m_toolbar) {
        m_forecast = new ChartForecastStrip(
            ForecastStripController::Inputs{.session = &m_services.session, .publicLive = m_inputs.publicLive}, m_body);
        // Later, never from inside the build that set the symbol.
        connect(
            m_forecast, &ChartForecastStrip::presenceChanged, this,
            [this] {
                m_toolbarKey.clear();
                render();
            },
            Qt::QueuedConnection);
        m_toolbar = new ChartToolbar(m_forecast, m_body);
    }
    // Every build: the strip decides itself whether its coin is due again.
    m_forecast->setSymbol(symbol.isEmpty() ? std::nullopt : std::optional<QString>(symbol));
    // Signing out takes the tour away with the bell.
    const bool tour = s.tourVisible() && s.isSignedIn() && !m_inputs.publicLive;
    const QString key = symbol + u'|' + s.chartTimeframe().value_or(QString()) + u'|' + symbols.join(u',') + u'|' +
                        timeframes.join(u',') + u'|' + QString::number(static_cast<int>(currentAppLanguage())) + u'|' +
                        appliedTheme().primary.name() + u'|' + QString::number(enabledAlertCount(symbol)) +
                        (s.isSignedIn() ? u"|s"_s : u"|-"_s) + (tour ? u"|t"_s : u"|-"_s);
    if (key == m_toolbarKey) {
        m_toolbar->setLastRefreshed(lastUpdated);
        return;
    }
    m_toolbarKey = key;
    QPointer self(this);
    ChartToolbarModel model;
    model.symbol = symbol;
    model.symbols = symbols;
    model.timeframes = timeframes;
    model.timeframe = s.chartTimeframe();
    model.lastUpdated = lastUpdated;
    model.tourVisible = tour;
    model.onSymbol = [self](const QString &value) {
        if (self)
            self->pickSymbol(value);
    };
    model.onTimeframe = [self](const QString &value) {
        if (self)
            self->pickTimeframe(value);
    };
    model.onDismissTour = [self] {
        if (self)
            self->m_state->dismissTour();
    };
    model.makeAlertButton = [self, symbol](QWidget *parent) -> QWidget * {
        return self ? self->buildAlertButton(symbol, parent) : nullptr;
    };
    model.makeMoreButton = [self](QWidget *parent) -> QWidget * {
        return self ? self->buildMoreButton(parent) : nullptr;
    };
    m_toolbar->setModel(std::move(model));
    m_toolbar->show();
    // The toolbar is made after the column: Tab reaches its chips before the readout toggle.
    QWidget *last = nullptr;
    for (QWidget *child : m_toolbar->findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus)
            last = child;
    }
    if (last)
        QWidget::setTabOrder(last, m_readoutToggle);
}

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
    const bool split = bodyHeight >= minimum;
    const int count = s.candleCount();
    m_shortcutBar->setVisible(count > 0 && !m_focusedPanel);
    if (count > 0)
        m_shortcutBar->rebuild(!isWide, scaledFontSize(windowLayoutSize(this), isWide ? 11 : 10));
    const double barHeight = m_shortcutBar->isVisibleTo(this) ? m_shortcutBar->height() : 0;
    const double toolbarHeight = m_toolbar->sizeHint().height() + barHeight;
    const double area = std::max(0.0, bodyHeight - toolbarHeight);
    const double pricePane = split && isWide ? std::max(base, area) : base;
    placeBody(split);

    m_columnEmpty->setVisible(count == 0);
    m_paneWidget->setVisible(count > 0);
    m_readoutToggle->setVisible(count > 0);
    m_readout->setVisible(count > 0 && m_selection->preferences().showReadout);

    // The enabled sub-panels in the user's order, sign-in-only ones left out when signed out.
    const QStringList panels = count > 0 ? m_selection->visibleIndicatorPanels() : QStringList();
    if (panels.isEmpty())
        m_panelEditMode = false;
    if (m_focusedPanel && !panels.contains(*m_focusedPanel))
        m_focusedPanel.reset();
    const double focusedHeight = split ? area
                                       : pricePane + (m_focusedPanel ? indicatorPanelHeight(*m_focusedPanel, isWide) : 0);
    m_panelLayout = panelLayout(panels, pricePane, isWide, m_focusedPanel, focusedHeight);
    const bool showPrice = !m_focusedPanel;
    m_priceBox->setVisible(showPrice);
    m_priceBox->setFixedHeight(static_cast<int>(count > 0 ? pricePane : base));
    m_editBar->setVisible(m_panelEditMode && showPrice);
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
    if (auto *text = m_editBar->findChild<QLabel *>(u"price-edit-panels-text"_s))
        text->setText(chartText::moveOrRemovePanels());
    if (auto *doneButton = m_editBar->findChild<QToolButton *>(u"price-edit-panels-done"_s))
        doneButton->setText(chartText::done());
    m_editBar->setStyleSheet(u"#price-edit-panels-bar { background-color: %1; }"_s.arg(theme.secondaryContainer.name()));
    m_emptyPage->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
    m_columnEmpty->setText(chartText::noDataAvailable());
    placeSlots();
}

void MyChartScreen::placeBody(bool split)
{
    m_split = split;
    m_scroll->setVerticalScrollBarPolicy(split ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    // Split: the toolbar stays on top; single column: it scrolls away with the chart.
    if (split) {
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
    m_toolbar->show();
}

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
    const int right = static_cast<int>(layout.priceAxisWidth + layout.chartSidePadding + 22);
    m_backToTop->move(m_scroll->width() - right - m_backToTop->width(), m_scroll->height() - 12 - m_backToTop->height());
    m_backToTop->setVisible(shown);
    if (shown)
        m_backToTop->raise();
}

PricePaneFrame MyChartScreen::frameOf() const
{
    const MyChartScreenState &s = *m_state;
    PricePaneFrame frame;
    const std::shared_ptr<const ChartCandles> rows = s.sharedCandles();
    m_overlays->bind(s.candlePayload(), rows);
    const CandleInputs &candles = m_overlays->candles();
    frame.open = candles.open;
    frame.high = candles.high;
    frame.low = candles.low;
    frame.close = candles.close;
    frame.count = static_cast<int>(rows->size());
    frame.timestampAt = [rows](int index) { return rows->timestamp(index); };
    frame.enabled = s.enabledIndicators();
    frame.overlays = m_overlays->overlays(frame.enabled);
    if (frame.enabled.contains(u"sr"_s))
        frame.zones = *m_overlays->zones();
    if (frame.enabled.contains(u"swing"_s)) {
        const auto swings = m_overlays->swings();
        frame.swingHigh = swings->first;
        frame.swingLow = swings->second;
    }
    frame.anySubPanel = !m_panelLayout.isEmpty();
    const QSizeF screen = windowLayoutSize(this);
    frame.screen = screen;
    frame.wide = screen.width() >= 600;
    frame.compactLayout = isCompactLayout(screen);
    frame.windowWidth = screen.width();
    frame.layout = s.layoutConstants();
    frame.paneHeight = m_priceBox->height() > 0 ? m_priceBox->height() : m_priceBox->minimumHeight();
    frame.stackWidth = m_paneWidget->width() > 0 ? std::optional<double>(m_paneWidget->width()) : std::nullopt;
    frame.transform = s.viewTransform().value();
    frame.visibleStart = s.visibleStart();
    frame.visibleEnd = s.visibleEnd();
    frame.committedZoom = s.committedZoom();
    frame.defaultZoom = s.defaultZoom();
    frame.publicLive = m_inputs.publicLive;
    frame.heldMin = s.heldPriceMin();
    frame.heldMax = s.heldPriceMax();
    frame.theme = m_model->theme();
    return frame;
}

void MyChartScreen::syncPricePane()
{
    if (!m_state->candlePayload())
        return;
    // The drawings follow the payload's symbol and timeframe; a change loads the symbol's set.
    if (ChartDrawingsFollower *drawings = m_state->drawingsFollower())
        drawings->followChartDrawings(m_state->candlePayload().get(), m_state->chartSymbol(), m_state->chartTimeframe());
    const ChartTheme theme = chartThemeOf(this, m_model->theme().generation);
    const ChartTheme &current = m_model->theme();
    if (theme.rising != current.rising || theme.falling != current.falling || theme.primary != current.primary ||
        theme.surface != current.surface || theme.onSurfaceVariant != current.onSurfaceVariant) {
        ChartTheme next = theme;
        next.generation = current.generation + 1;
        m_model->setTheme(next);
    }
    // A new payload clears the state's selection; the guide follows it.
    const std::optional<qsizetype> selected = m_state->selectedCandle();
    m_model->crosshair().setSelectedIndex(selected ? std::optional<int>(static_cast<int>(*selected)) : std::nullopt);
    // Results that a load replaced are computed again from its new data.
    for (const QString &key : m_state->droppedIndicatorResults())
        m_overlays->cache().remove(key);
    m_state->clearDroppedIndicatorResults();
    const PricePaneFrame frame = frameOf();
    m_lastBuild = m_assembler->sync(frame);
    syncDrawingTools(frame);
    syncSmc(frame);
    syncReadout(frame);
    if (m_priceBox->isVisible() && m_paneWidget->width() > 0) {
        const int left = m_paneWidget->mapTo(m_column, QPoint(0, 0)).x();
        m_panels->setChartSpan(left, m_column->width() - left - m_paneWidget->width());
    }
    m_panels->sync();
    if (m_lastBuild.range)
        m_state->setLastPriceRange(m_lastBuild.range->bottom, m_lastBuild.range->top);
    else
        m_state->setLastPriceRange(std::nullopt, std::nullopt);
}

void MyChartScreen::syncSmc(const PricePaneFrame &frame)
{
    const CandlePayload &payload = m_state->candlePayload();
    SmcPriceFrame smc;
    smc.symbol = payload->value(u"symbol"_s).toString();
    smc.timeframe = payload->value(u"timeframe"_s).toString();
    const CandleColumns &rows = m_state->candles().columns();
    smc.openTimes = m_overlays->cache().cachedIndicator<std::vector<qint64>>(u"smc-times"_s, [&rows] {
        return smcCandleTimes(rows);
    });
    smc.rising = frame.theme.rising;
    smc.falling = frame.theme.falling;
    smc.surface = frame.theme.surface;
    smc.onSurfaceVariant = frame.theme.onSurfaceVariant;
    smc.captionFontSize = captionFontSize(frame.compactLayout, frame.textScale);
    smc.lineWidth = chartStrokeScale(frame.wide) * 0.75;
    smc.badgeFontSize = scaledFontSize(frame.screen, 10);
    m_assembler->setSmcObstacles(m_smcLayer->sync(smc));
}

QCoro::Task<> MyChartScreen::onSmcBadgeTap()
{
    QPointer self(this);
    const std::optional<bool> saved = co_await showSmcSettingsDialog(this, m_state->smc().api(), m_services.session);
    if (!self || saved != true || !m_state->attached() || !m_state->candlePayload())
        co_return;
    const CandlePayload &payload = m_state->candlePayload();
    const std::vector<qint64> times = smcCandleTimes(m_state->candles().columns());
    if (times.empty())
        co_return;
    m_state->smc().scheduleSmcOverlayLoad(payload->value(u"symbol"_s).toString(), payload->value(u"timeframe"_s).toString(),
                                          times, true);
}

void MyChartScreen::syncReadout(const PricePaneFrame &frame)
{
    if (!m_selection->preferences().showReadout || frame.count == 0) {
        m_readout->setReadout(std::nullopt, QColor(), 10);
        return;
    }
    const ThemeTokens &theme = appliedTheme();
    const MyChartScreenState &s = *m_state;
    PriceReadoutInputs in;
    in.open = frame.open;
    in.high = frame.high;
    in.low = frame.low;
    in.close = frame.close;
    in.count = frame.count;
    in.timestampAt = frame.timestampAt;
    in.index = readoutCandleIndex(frame.count, s.selectedCandle(), s.visibleStart(), s.visibleEnd());
    in.enabled = frame.enabled;
    in.overlays = frame.overlays;
    in.zones = frame.zones.value_or(QList<SupportResistanceZone>());
    in.swingHigh = frame.swingHigh;
    in.swingLow = frame.swingLow;
    in.rising = m_model->theme().rising;
    in.falling = m_model->theme().falling;
    in.base = theme.onSurface;
    in.muted = theme.onSurfaceVariant;
    in.language = currentAppLanguage();
    m_readout->setReadout(buildPriceReadout(in), theme.surface, scaledFontSize(windowLayoutSize(this), 10));
}

void MyChartScreen::syncCrosshair()
{
    CrosshairModel &crosshair = m_model->crosshair();
    const auto &position = m_state->crosshairPosition();
    const auto &line = m_state->crosshairLine();
    // Without a price-pane pointer the sub-panel under the pointer keeps its own.
    crosshair.setPointer(position ? std::optional(CrosshairPointer{u"price"_s, position->price, position->y})
                                  : m_panels->panelReadout());
    crosshair.setTimeTag(line ? std::optional(CrosshairTimeTag{line->text, line->x}) : std::nullopt);
}

bool MyChartScreen::onPricePointer(const ChartPointerEvent &event)
{
    MyChartScreenState &s = *m_state;
    const bool touch = event.kind == PointerKind::Touch;
    switch (event.phase) {
    case PointerPhase::Down:
        if (touch)
            s.onChartTouchDown(event);
        s.onPricePanePointerDown(event);
        break;
    case PointerPhase::Move:
    case PointerPhase::LongPressStart:
    case PointerPhase::LongPressMove:
        s.onPricePanePointerMove(event);
        break;
    case PointerPhase::TapUp:
    case PointerPhase::PanEnd:
    case PointerPhase::LongPressEnd:
    case PointerPhase::Cancel:
        s.onPricePanePointerUp(event);
        if (touch)
            s.onChartTouchUp(event);
        break;
    case PointerPhase::Exit:
        if (!touch)
            s.onPricePaneExit();
        break;
    case PointerPhase::Hover:
        break;
    }
    if (event.kind == PointerKind::Mouse) {
        if (event.phase == PointerPhase::Hover)
            hoverAt(event.pos);
        return false;
    }
    return onCandleTouch(event);
}

void MyChartScreen::hoverAt(QPointF pos)
{
    MyChartScreenState &s = *m_state;
    const int count = s.candleCount();
    const TimeScale time = m_model->timeScale(s.plotWidth().value_or(0));
    if (count == 0 || !time.isValid())
        return;
    const QRectF plotRect = m_pane->geometry().plotRect();
    const double price = m_pane->valueScale().toValue(PixelY(pos.y() - plotRect.top())).value;
    s.onChartHover(timeAtIndex(s.candles().columns().openTime, time.toIndex(PixelX(pos.x())).value), price, pos);
}

bool MyChartScreen::onCandleTouch(const ChartPointerEvent &event)
{
    MyChartScreenState &s = *m_state;
    const QString &tool = s.activeDrawingTool();
    if (s.pinchActive() || (tool != u"cross"_s && tool != u"cursor"_s))
        return false;
    const int count = s.candleCount();
    const std::optional<double> plot = s.plotWidth();
    const TimeScale time = m_model->timeScale(plot.value_or(0));
    const double chartX = time.isValid() ? time.toIndex(PixelX(event.pos.x())).value
                                         : std::numeric_limits<double>::quiet_NaN();
    if (continuesInteraction(event.phase) && std::isfinite(chartX) && count > 0) {
        const QRectF plotRect = m_pane->geometry().plotRect();
        const double price = m_pane->valueScale().toValue(PixelY(event.pos.y() - plotRect.top())).value;
        const int index = std::clamp(static_cast<int>(std::lround(chartX)), 0, count - 1);
        const QString time = s.candles().timestamp(index);
        s.setCrosshair(std::isfinite(price) ? std::optional(CrosshairPosition{price, event.pos.y()}) : std::nullopt,
                       CrosshairLine{shortCandleTime(time, true), event.pos.x()});
        if (s.selectedCandle() != index && isVisible())
            s.setSelectedCandle(index);
        return false;
    }
    s.setCrosshair(std::nullopt, std::nullopt);
    if (s.selectedCandle() && isVisible())
        s.setSelectedCandle(std::nullopt);
    return false;
}

void MyChartScreen::pickSymbol(const QString &symbol)
{
    m_state->selectChartSymbol(symbol);
    savePreferences();
}

void MyChartScreen::pickTimeframe(const QString &timeframe)
{
    m_state->selectChartTimeframe(timeframe);
    savePreferences();
}

void MyChartScreen::savePreferences()
{
    m_selection->setSymbol(m_state->chartSymbol());
    m_selection->setTimeframe(m_state->chartTimeframe());
    m_selection->saveMyChartPreferences();
}

void MyChartScreen::toggleReadout()
{
    m_selection->setShowReadout(!m_selection->preferences().showReadout);
}

} // namespace vantorel
