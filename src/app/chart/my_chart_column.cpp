// The chart body's widgets, made once; render() places and fills them.
#include "chart/my_chart_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/base/chart_busy_indicator.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/chart_pinch_area.h"
#include "chart/chart_load_failure_view.h"
#include "chart/chart_load_notice.h"
#include "chart/indicators/indicator_panels_area.h"
#include "chart/indicators/indicator_selection.h"
#include "chart/indicators/indicator_shortcut_bar.h"
#include "chart/indicators/indicators_sheet.h"
#include "chart/indicators/smc/smc_price_layer.h"
#include "chart/price_overlay_inputs.h"
#include "chart/price_readout_view.h"
#include "chart/base/chart_model.h"
#include "foundation/values/ease_out_cubic.h"
#include "foundation/widgets/busy_indicator.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// The duration is the same for any distance, so a longer way back scrolls faster.
constexpr int kBackToTopMs = 380;

} // namespace

// The body page: the scroll area over the column of the shortcut bar, the load notice, the
// price pane and the sub-panel slots, with the pinch area around it and "Back to top".
void MyChartScreen::buildBody()
{
    m_body = new QWidget(m_pages);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_pages->addWidget(m_body);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(u"price-action-panels-scroll"_s);
    // The scroll area sizes its widget to the viewport, so the column follows the window's width
    // and the content scrolls vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyLayout->addWidget(m_scroll, 1);

    // Made without a parent because it goes into the pinch area, which can only be built at the
    // end: that one needs m_paneWidget, which sits inside this column.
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
    // The toggle takes index 0 of the row and the readout is appended after it.
    // buildDrawingTools() relies on this when it inserts its compact button at index 1, between
    // the two.
    readoutRow->addWidget(m_readoutToggle);
    m_readout = new PriceReadoutView(m_priceBox);
    m_readout->setObjectName(u"price-chart-readout"_s);
    readoutRow->addWidget(m_readout, 1);
    priceLayout->addLayout(readoutRow);
    priceLayout->addSpacing(4);
    // The plot is not added to a layout here. buildDrawingTools() does that, either directly in
    // priceLayout or in a row beside the drawing strip, so skipping that call would leave the plot
    // without a place.
    m_paneWidget = new ChartPaneWidget(*m_pane, m_priceBox);
    m_paneWidget->setObjectName(u"price-chart-plot"_s);
    // Shown while an older page loads, in the pane's top right corner.
    m_olderSpinner = makeChartBusyIndicator(16, m_paneWidget);
    m_olderSpinner->setObjectName(u"price-older-history-loading"_s);
    m_olderSpinner->hide();
    // Called before the empty label and the failure view are added, which puts the plot above them
    // in priceLayout.
    buildDrawingTools(readoutRow, priceLayout);
    m_smcLayer = std::make_unique<SmcPriceLayer>(*m_pane, m_paneWidget, m_state->smc(), m_model->texts(), [this] {
        auto tap = onSmcBadgeTap();
        Q_UNUSED(tap);
    });
    // The plot, this label and the failure view all have stretch 1 in priceLayout. Hidden widgets
    // take no space, so one shown alone gets the whole remaining height, while several shown
    // together share it.
    m_columnEmpty = new QLabel(m_priceBox);
    m_columnEmpty->setObjectName(u"price-chart-no-rows"_s);
    m_columnEmpty->setAlignment(Qt::AlignCenter);
    priceLayout->addWidget(m_columnEmpty, 1);
    // The view's retry cancels the pending automatic retry before it loads, so the two do not both
    // start a load.
    m_loadFailed = new ChartLoadFailureView([this] { m_state->retryChartCandles(); }, m_priceBox);
    priceLayout->addWidget(m_loadFailed, 1);
    // The pinned indicators head the chart, above the price pane's own height.
    m_shortcutBar = new IndicatorShortcutBar(
        *m_selection,
        [this] {
            auto sheet = openIndicatorsDialog(*m_selection);
            Q_UNUSED(sheet);
        },
        m_column);
    // The left 8 and right 14 repeat the price box's margins, which lines the shortcuts and the
    // notice below up with the plot's row. Change them together.
    m_shortcutBar->setContentsMargins(8, 4, 14, 0);
    m_columnLayout->addWidget(m_shortcutBar);
    m_loadNotice = new ChartLoadNotice(m_column);
    m_loadNotice->setContentsMargins(8, 4, 14, 0);
    m_columnLayout->addWidget(m_loadNotice);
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
    // Leaving edit mode is a flag plus a render: the panels area reads m_panelEditMode through its
    // editMode callback, so nothing else has to be told.
    connect(done, &QToolButton::clicked, this, [this] {
        m_panelEditMode = false;
        render();
    });
    editLayout->addWidget(done);
    m_editBar->hide();
    m_columnLayout->addWidget(m_editBar);

    // The host hands over callbacks instead of values, so the area sees the current focus, edit
    // mode and pane width at the moment it asks. wideBodies reads m_lastBuild, which
    // syncPricePane() therefore assigns before it calls m_panels->sync(). A pane not laid out yet
    // has width 0 and is reported as no width; a pane 640 wide is reported as 640.0.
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
    // The same widget under a second pointer, so it goes into the column once.
    m_slots = m_panels;
    m_columnLayout->addWidget(m_slots);
    // Takes up the spare height when the viewport is taller than the content, which keeps the
    // widgets at the top.
    m_columnLayout->addStretch(1);

    // The start callback sets the state's pinch flag, which blocks the crosshair drag and the
    // hover until the end callback or the last lifted finger clears it. maxScale is a plain value
    // read once here, while the callbacks ask the state at the time of the gesture.
    m_pinch = new ChartPinchArea(m_state->viewTransform(), m_paneWidget,
                                 ChartPinchArea::Options{
                                     .maxScale = m_state->maxZoom(),
                                     .onPinchStart = [this] { m_state->endChartPointerGesture(); },
                                     .onPinchEnd = [this] { m_state->endChartPinch(); },
                                     .isChildGestureActive = [this] { return m_state->drawingGestureActive(); },
                                 });
    m_pinch->setContent(m_column);
    // setWidget() takes ownership of the pinch area, and with it the column scrolls.
    m_scroll->setWidget(m_pinch);

    // Registered after buildDrawingTools(), so the drawing layer gets a pointer event before the
    // chart's crosshair and drag handling does.
    m_paneWidget->router().addListener([this](const ChartPointerEvent &event) { return onPricePointer(event); });

    // A child of the scroll area, not of the column, so it floats over the chart and stays in
    // place while the content moves.
    m_backToTop = new QToolButton(m_scroll);
    m_backToTop->setObjectName(u"price-back-to-top"_s);
    m_backToTop->setFixedSize(40, 40);
    m_backToTop->setIconSize(QSize(22, 22));
    m_backToTop->setFocusPolicy(Qt::StrongFocus);
    m_backToTop->hide();
    connect(m_backToTop, &QToolButton::clicked, this, [this] {
        // No start value is set, so the animation begins at the bar's current position. It frees
        // itself when it stops.
        auto *animation = new QPropertyAnimation(m_scroll->verticalScrollBar(), "value", this);
        animation->setDuration(kBackToTopMs);
        animation->setEasingCurve(easeOutCubic());
        animation->setEndValue(0);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onPanelScroll(); });
    // The range changes when the column or the viewport changes height, which can happen without
    // the value moving, so onPanelScroll() has to run for both signals.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { onPanelScroll(); });
}

} // namespace vantorel
