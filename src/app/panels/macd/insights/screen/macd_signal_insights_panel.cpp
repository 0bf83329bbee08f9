/*
 * Builds the panel's widget tree once and then keeps it in step with the controller's state. User
 * choices go through the choose methods, which write the state, save it and start a load; the
 * controller's changed signal leads back to render(), which reads the state and updates the
 * widgets. The controls, legend and summary chips each remember a text key of what they were built
 * from and are rebuilt only when it differs. The charts refer to the controller, so it must exist
 * before build() and outlive them.
 */
#include "panels/macd/insights/screen/macd_signal_insights_panel.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/view_switch.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/quick_pick.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/app_services.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/evidence/window_choices.h"
#include "panels/macd/insights/charts/insight_chart_frame.h"
#include "panels/macd/insights/charts/macd_price_chart.h"
#include "panels/macd/insights/charts/market_breadth_chart.h"
#include "panels/macd/insights/charts/signal_timeline_chart.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_legend.h"
#include "panels/macd/insights/screen/macd_signal_summary.h"
#include "panels/macd/insights/screen/macd_summary_chips.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Window lengths in hours. renderControls() writes out the same three values for the quick picks,
// so a change here has to be made there too.
constexpr int kWindows[] = {6, 24, 168};
const QString kGuideId = u"market-pulse"_s;

QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    // The language is looked up on each call, so a label that is built again after a language
    // switch comes out in the new language.
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}

QString viewLabel(SignalHistoryMode mode)
{
    switch (mode) {
    case SignalHistoryMode::Breadth:
        return pick(u"Market Breadth", u"Keluasan Pasaran", u"市场广度", u"市場廣度");
    case SignalHistoryMode::Signals:
        return pick(u"Signal Timeline", u"Garis Masa Isyarat", u"信号时间线", u"信號時間線");
    case SignalHistoryMode::Macd:
        break;
    }
    return pick(u"MACD Profiles", u"Profil MACD", u"MACD 配置", u"MACD 設定");
}

QString priceOverlayText()
{
    return pick(u"Show price overlay", u"Tunjukkan lapisan harga", u"显示价格叠加层", u"顯示價格疊加層");
}
QString signalEventsText()
{
    return pick(u"Show signal events and divergences", u"Tunjukkan peristiwa isyarat dan perbezaan",
                u"显示信号事件和背离", u"顯示訊號事件和背離");
}
QString tradeOutcomesText()
{
    return pick(u"Show tenant trade outcomes", u"Tunjukkan hasil dagangan tenant", u"显示租户交易结果",
                u"顯示租戶交易結果");
}
QString filterTitle() { return pick(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序"); }
QString symbolText() { return pick(u"Symbol", u"Simbol", u"交易标的", u"交易標的"); }
QString timeframeText() { return pick(u"Select timeframe", u"Pilih tempoh masa", u"选择周期", u"選擇週期"); }
QString windowText() { return pick(u"Time window", u"Tempoh masa", u"时间窗口", u"時間窗口"); }
QString guideTitle() { return pick(u"MACD Signal Insights", u"Wawasan Isyarat MACD", u"MACD 信号洞察", u"MACD 訊號洞察"); }

QString windowSegmentLabel(int hours)
{
    // 168 hours are 7 days and read "7d"; 6 gives "6h". The collapsed summary from
    // macdFilterSummary() keeps plain hours and reads "168h".
    return hours == 168 ? u"7d"_s : QString::number(hours) + u'h';
}
} // namespace

// Takes the collaborators from the running application and leaves chartWidth unset, so the
// constructor below supplies it. The session is passed by address and has to outlive the panel.
MacdSignalInsightsPanel::MacdSignalInsightsPanel(AppServices &services, const PanelHostInputs &inputs,
                                                 QWidget *parent)
    : MacdSignalInsightsPanel(MacdSignalInsightsController::Inputs{.session = &services.session,
                                                                   .preferences = &PreferencesStore::shared(),
                                                                   .activity = &ActivityTracker::instance()},
                              inputs, parent)
{
}

MacdSignalInsightsPanel::MacdSignalInsightsPanel(MacdSignalInsightsController::Inputs controllerInputs,
                                                 const PanelHostInputs &inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
{
    setObjectName(u"signal_history"_s);
    // A caller may bring its own width lookup; otherwise the width is read from the chart's frame.
    // A chart that is missing, has no frame or is not visible reports 0. The function is stored
    // with the controller, so it holds the panel through a QPointer and also answers 0 once the
    // panel is gone.
    if (!controllerInputs.chartWidth) {
        controllerInputs.chartWidth = [self = QPointer<MacdSignalInsightsPanel>(this)](MacdInsightsChart chart) {
            if (!self)
                return 0.0;
            const InsightChartFrame *frame = chart == MacdInsightsChart::macd       ? (self->m_macd ? self->m_macd->frame() : nullptr)
                                             : chart == MacdInsightsChart::timeline ? (self->m_timeline ? self->m_timeline->frame() : nullptr)
                                                                                    : (self->m_breadth ? self->m_breadth->frame() : nullptr);
            return frame && frame->isVisible() ? double(frame->width()) : 0.0;
        };
    }
    // The order matters from here on. build() reads the controller's state and hands the
    // controller to the charts, so the controller comes first. The signal is connected only when
    // the widgets exist, because render() uses them, and before start(), so no change made by
    // start() is missed. The last render() shows the initial state even if no signal came.
    m_controller = std::make_unique<MacdSignalInsightsController>(std::move(controllerInputs), inputs);
    build();
    connect(m_controller.get(), &MacdSignalInsightsController::changed, this, &MacdSignalInsightsPanel::render);
    m_controller->start();
    render();
}

// Members are destroyed before QWidget deletes its children, so without the explicit delete the
// controller would be gone while the charts still existed. Deleting the body here reverses that.
MacdSignalInsightsPanel::~MacdSignalInsightsPanel()
{
    m_controller->dispose();
    // The charts hold the controller's transforms; they go first.
    delete m_body;
    m_body = nullptr;
}

void MacdSignalInsightsPanel::setHostInputs(const PanelHostInputs &inputs)
{
    // The new inputs are stored first, so a render set off by the controller already sees them.
    // The call to render() is still needed, since full screen, panel height and legend visibility
    // are read from the inputs and not from the controller's state.
    m_inputs = inputs;
    m_controller->setHostInputs(inputs);
    render();
}

void MacdSignalInsightsPanel::setReloadCounter(int counter)
{
    // Nothing is drawn from the counter, so it is only stored and passed on, without a render.
    m_inputs.reloadCounter = counter;
    m_controller->setReloadCounter(counter);
}

bool MacdSignalInsightsPanel::landscapeFullScreen() const
{
    // Measures the window, not the panel. A square window counts as portrait, because the width
    // must be strictly larger.
    const QSizeF screen = windowLayoutSize(this);
    return m_inputs.fullScreen && screen.width() > screen.height();
}

bool MacdSignalInsightsPanel::showsLegend() const
{
    // The legend switch has one owner at a time: the controller's state or the host's inputs.
    // Drawing code asks here, so that both cases look the same to it.
    return m_controller->ownsLegend() ? m_controller->state().showLegend : m_inputs.showLegend;
}

// Runs once, from the constructor. The body is a stack of three pages (waiting, no data, content)
// and the chart area is a second stack with a no-data page and one page per view. The controls and
// the status bar get their contents later from render().
void MacdSignalInsightsPanel::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(this);
    outer->addWidget(m_body);

    m_waiting = new QWidget(m_body);
    auto *waitingLayout = new QVBoxLayout(m_waiting);
    auto *ring = new BusyIndicator(28, 3, m_waiting);
    ring->setObjectName(u"signal-history-progress"_s);
    waitingLayout->addWidget(ring, 0, Qt::AlignCenter);
    m_body->addWidget(m_waiting);
    m_empty = noDataText(AppLocalizations::current(), m_body);
    m_empty->setObjectName(u"signal-history-no-data"_s);
    m_body->addWidget(m_empty);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(u"signal-history-scroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which is why the horizontal bar can stay off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_inner = new QWidget(m_scroll);
    m_column = new QVBoxLayout(m_inner);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto *firstRow = new QWidget(m_inner);
    auto *row = new QHBoxLayout(firstRow);
    row->setContentsMargins(12, 6, 12, 0);
    row->setSpacing(8);
    // The switch identifies each view by its mode name. The callback turns the name back into a
    // mode, and render() sets the current entry by the same name.
    m_viewSwitch = new ViewSwitch(u"macd-signal-view-selector"_s,
                                  {{signalHistoryModeName(SignalHistoryMode::Breadth), Glyph::BarChart,
                                    viewLabel(SignalHistoryMode::Breadth)},
                                   {signalHistoryModeName(SignalHistoryMode::Signals), Glyph::StackedLineChart,
                                    viewLabel(SignalHistoryMode::Signals)},
                                   {signalHistoryModeName(SignalHistoryMode::Macd), Glyph::MultilineChart,
                                    viewLabel(SignalHistoryMode::Macd)}},
                                  signalHistoryModeName(m_controller->state().mode),
                                  [this](const QVariant &value) { chooseMode(signalHistoryModeNamed(value.toString())); },
                                  firstRow);
    // Icons only: the switch shows its labels from its label width on.
    m_viewSwitch->setMaximumWidth(std::min(m_viewSwitch->minimumSizeHint().width(), ViewSwitch::kLabelWidth - 1));
    row->addWidget(m_viewSwitch, 0, Qt::AlignVCenter);
    // Each row pairs a button with the state flag it flips, through a pointer to member, so one
    // loop can wire them all. The order is fixed: render() finds the flags by index, with price at
    // 0, events at 1 and trades at 2.
    const struct
    {
        const char16_t *key;
        Glyph glyph;
        QString (*text)();
        bool MacdSignalInsightsState::*flag;
    } switches[] = {
        {u"macd-overlay-price", Glyph::CandlestickChart, &priceOverlayText, &MacdSignalInsightsState::showPriceOverlay},
        {u"macd-overlay-events", Glyph::NotificationsActive, &signalEventsText, &MacdSignalInsightsState::showSignalEvents},
        {u"macd-overlay-trades", Glyph::CompareArrows, &tradeOutcomesText, &MacdSignalInsightsState::showTradeOutcomes},
    };
    for (const auto &s : switches) {
        auto *button = new QToolButton(firstRow);
        button->setObjectName(QString::fromUtf16(s.key));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(QSize(18, 18));
        button->setIcon(glyphIcon(s.glyph, appliedTheme().onSurfaceVariant));
        button->setToolTip(s.text());
        button->setAccessibleName(s.text());
        // Copied out because the table is local to build() while the click handler lives as long
        // as the button.
        const auto flag = s.flag;
        // Listens to clicked and not to toggled, since setChecked() in render() emits only the
        // latter and must not flip the flag again. The handler flips the state, and render() then
        // sets the button from it.
        connect(button, &QToolButton::clicked, this, [this, flag] {
            m_controller->update([flag](MacdSignalInsightsState &state) { state.*flag = !(state.*flag); });
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_overlays.append(button);
    }
    row->addStretch(1);
    m_column->addWidget(firstRow);

    m_controls = new CollapsibleControls(m_inner);
    m_controls->setObjectName(u"signal-history-filter-bar"_s);
    m_controls->setBreakpoint(600);
    m_controls->setOuterSpacing(QMargins(12, 6, 12, 8));
    m_column->addWidget(m_controls);
    m_status = new PanelStatusBar(m_inner);
    m_status->setObjectName(u"signal-history-status"_s);
    m_status->setRefreshing(false);
    m_status->setOuterSpacing(QMargins(12, 0, 12, 8));
    m_column->addWidget(m_status);
    auto *divider = new QFrame(m_inner);
    divider->setObjectName(u"signal-history-divider"_s);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    m_column->addWidget(divider);

    m_chartArea = new QWidget(m_inner);
    m_chartArea->setObjectName(u"signal-history-chart"_s);
    auto *areaLayout = new QVBoxLayout(m_chartArea);
    areaLayout->setContentsMargins(8, 12, 14, 10);
    m_charts = new QStackedWidget(m_chartArea);
    areaLayout->addWidget(m_charts);
    // The first page added to a stack becomes its current one, so the no-data text stands here
    // until renderChart() picks a page.
    m_noChart = noDataText(AppLocalizations::current(), m_charts);
    m_noChart->setObjectName(u"signal-history-chart-no-data"_s);
    m_charts->addWidget(m_noChart);
    m_macd = new MacdPriceChart(*m_controller, m_charts);
    m_charts->addWidget(m_macd);
    m_timeline = new SignalTimelineChart(*m_controller, m_charts);
    m_charts->addWidget(m_timeline);
    m_breadth = new MarketBreadthChart(*m_controller, m_charts);
    m_charts->addWidget(m_breadth);
    // The only stretch in the column: the chart takes the height that the rows above leave over,
    // unless applyLayout() fixes its height.
    m_column->addWidget(m_chartArea, 1);

    m_scroll->setWidget(m_inner);
    m_body->addWidget(m_scroll);
}

// Joins theme mode, market colour choice and language into one text. It is part of the keys for
// the controls, legend and chips and is passed to the charts, so a change in any of the three
// reaches them all on the next render.
QString MacdSignalInsightsPanel::styleKey() const
{
    return QString::number(int(appliedTheme().mode)) + u'-' + QString::number(int(MarketColors().choice())) + u'-'
           + appLanguageLocaleName(currentAppLanguage());
}

void MacdSignalInsightsPanel::chooseMode(SignalHistoryMode mode)
{
    // Picking the current view again neither saves nor loads.
    if (mode == m_controller->state().mode)
        return;
    // The state is written first, because the save and the load take no arguments and have to find
    // the new mode there. The load is started and not awaited; its outcome is shown when the
    // controller signals a change.
    m_controller->update([mode](MacdSignalInsightsState &state) { state.mode = mode; });
    m_controller->saveMacdSignalInsightsPreferences();
    QCoro::Task<> load = m_controller->loadMacdSignalInsights();
}

void MacdSignalInsightsPanel::chooseSymbol(const QString &symbol)
{
    // Also stops an echo: the state already holds the new symbol when it is announced below, so a
    // listener that calls back with the same one ends here.
    if (symbol.isEmpty() || symbol == m_controller->state().symbol)
        return;
    m_controller->update([symbol](MacdSignalInsightsState &state) { state.symbol = symbol; });
    // The shared selection is optional and depends on the host, while the linked coin is told in
    // either case.
    if (m_inputs.symbolSelection)
        m_inputs.symbolSelection->selectSharedSymbol(symbol);
    LinkedCoinController::instance().pickCoin(symbol);
    m_controller->saveMacdSignalInsightsPreferences();
    QCoro::Task<> load = m_controller->loadMacdSignalInsights();
}

void MacdSignalInsightsPanel::chooseTimeframe(const QString &timeframe)
{
    // An empty text is what a QVariant without a value turns into, so it is ignored here and does
    // not overwrite the timeframe.
    if (timeframe.isEmpty() || timeframe == m_controller->state().timeframe)
        return;
    m_controller->update([timeframe](MacdSignalInsightsState &state) { state.timeframe = timeframe; });
    m_controller->saveMacdSignalInsightsPreferences();
    QCoro::Task<> load = m_controller->loadMacdSignalInsights();
}

void MacdSignalInsightsPanel::chooseWindow(int hours)
{
    if (hours == m_controller->state().windowHours)
        return;
    // The timeframes are copied out before the update, as the state they come from is about to
    // change. Before the first answer the list is empty.
    const MacdSignalInsightsState &current = m_controller->state();
    const QStringList timeframes =
        current.response ? macdTextListOf(current.response->value(u"available_timeframes"_s)) : QStringList();
    // Window and timeframe change in one update, so no listener sees the new window next to a
    // timeframe that has not yet been fitted to it.
    m_controller->update([hours, timeframes](MacdSignalInsightsState &state) {
        state.windowHours = hours;
        fitMacdTimeframeToWindow(state, timeframes);
    });
    m_controller->saveMacdSignalInsightsPreferences();
    QCoro::Task<> load = m_controller->loadMacdSignalInsights();
}

void MacdSignalInsightsPanel::toggleLegend()
{
    // If the host owns the legend, it is only asked to toggle and nothing is stored or saved here.
    // The new value arrives with the next host inputs, where showsLegend() reads it.
    if (m_inputs.onToggleLegend && !m_controller->ownsLegend()) {
        m_inputs.onToggleLegend();
        return;
    }
    m_controller->update([](MacdSignalInsightsState &state) { state.showLegend = !state.showLegend; });
    m_controller->saveMacdSignalInsightsPreferences();
}

// Makes a new pair of buttons on each call, as a snapshot of the current mode and legend state.
// Both values are in the key of renderControls(), which therefore replaces the buttons when either
// changes. With a null parent the caller has to take ownership.
QWidget *MacdSignalInsightsPanel::headerButtons(QWidget *parent) const
{
    auto *box = new QWidget(parent);
    box->setObjectName(u"signal-history-header-buttons"_s);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *guide = new PanelGuideButton(kGuideId, guideTitle(), signalHistoryModeName(m_controller->state().mode), box);
    guide->setObjectName(u"signal-history-guide"_s);
    row->addWidget(guide);
    auto *legend = new LegendToggleButton(showsLegend(), box);
    legend->setObjectName(u"signal-history-legend-toggle"_s);
    // The method is const but the button must call a non-const one, hence the cast. The QPointer
    // covers a press that arrives after the panel is gone.
    QPointer<MacdSignalInsightsPanel> self(const_cast<MacdSignalInsightsPanel *>(this));
    legend->setOnPress([self] {
        if (self)
            self->toggleLegend();
    });
    row->addWidget(legend);
    return box;
}

// Builds the expanded row of controls from the state at the time of the call and the lists of the
// render that registered it. The result has no parent, so whoever asks for it takes it over. In
// landscape full screen it is the scroll area around the row, otherwise the row itself.
QWidget *MacdSignalInsightsPanel::inlineControls(const MacdAnswerLists &lists) const
{
    const MacdSignalInsightsState &state = m_controller->state();
    QPointer<MacdSignalInsightsPanel> self(const_cast<MacdSignalInsightsPanel *>(this));
    auto *box = new QWidget();
    box->setObjectName(u"signal-history-inline-controls"_s);
    QBoxLayout *line = nullptr;
    WrapRowLayout *wrap = nullptr;
    // Exactly one of the two layouts is created: a single line in landscape full screen, or a row
    // that wraps. The add helper below relies on the other pointer being null.
    if (landscapeFullScreen()) {
        line = new QHBoxLayout(box);
        line->setSpacing(8);
        line->setContentsMargins(12, 10, 12, 8);
    } else {
        wrap = new WrapRowLayout(box, 8, 8);
        wrap->setContentsMargins(12, 10, 12, 8);
    }
    const auto add = [&](QWidget *widget) {
        if (line)
            line->addWidget(widget, 0, Qt::AlignVCenter);
        else
            wrap->addWidget(widget);
    };
    auto *symbol = new QuickPickSelector({.id = u"symbol"_s,
                                          .value = state.symbol.isEmpty() ? std::nullopt : std::optional(state.symbol),
                                          .options = buildQuickPickOptions(lists.symbols),
                                          .onChanged = [self](const QString &value) {
                                              if (self)
                                                  self->chooseSymbol(value);
                                          },
                                          .label = symbolText(),
                                          .followsLinkedCoin = true});
    symbol->setObjectName(u"signal-history-symbol-selector"_s);
    add(symbol);
    DropdownDefinition timeframes;
    timeframes.options = macdTimeframeMenu(AppLocalizations::current(), lists.timeframes, state.windowHours);
    // A timeframe that the answer does not offer leaves the selector without a current value,
    // although the state keeps it.
    const std::optional<QString> shown = macdShownTimeframe(state.timeframe, lists.timeframes);
    timeframes.current = shown ? QVariant(*shown) : QVariant();
    timeframes.key = u"signal-history-timeframe-selector"_s;
    // With no timeframes there is nothing to choose, so no handler is set.
    if (!lists.timeframes.isEmpty())
        timeframes.onChanged = [self](const QVariant &value) {
            if (self)
                self->chooseTimeframe(value.toString());
        };
    auto *timeframe = new CompactSelector(timeframes, 72, 86, timeframeText());
    timeframe->setObjectName(u"signal-history-timeframe-selector"_s);
    timeframe->setToolTip(timeframeText());
    add(timeframe);
    add(new OpenInMyChartButton(state.symbol, state.timeframe, 18));
    auto *windows = new QWidget();
    windows->setObjectName(u"signal-history-window-selector"_s);
    auto *segments = new QHBoxLayout(windows);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // Exclusive, so clicking the checked segment leaves it checked. That click still arrives, and
    // chooseWindow() drops it because the hours are unchanged.
    auto *group = new QButtonGroup(windows);
    group->setExclusive(true);
    const int count = int(std::size(kWindows));
    for (int i = 0; i < count; ++i) {
        const int hours = kWindows[i];
        auto *segment = new QToolButton(windows);
        segment->setObjectName(u"signal-history-window:"_s + QString::number(hours));
        segment->setText(windowSegmentLabel(hours));
        segment->setCheckable(true);
        // A stored window that is not one of the three leaves all segments unchecked.
        segment->setChecked(hours == state.windowHours);
        segment->setProperty("segmented", true);
        // Tells the style sheet which corners a segment has: with three windows, 6h is first, 24h
        // is middle and 7d is last.
        segment->setProperty("segmentEdge", i == 0 ? u"first"_s : i == count - 1 ? u"last"_s : u"middle"_s);
        group->addButton(segment);
        // The row is the context object, so the connection ends with it when the controls are
        // rebuilt; self covers the panel.
        QObject::connect(segment, &QToolButton::clicked, windows, [self, hours] {
            if (self)
                self->chooseWindow(hours);
        });
        segments->addWidget(segment);
    }
    windows->setStyleSheet(segmentedButtonSheet(8, 28));
    add(windows);
    // Only for a legend that the controller owns, and only from a window width of 600 on. The
    // width test is repeated in the key of renderControls(), so crossing 600 rebuilds the row.
    if (m_controller->ownsLegend() && windowLayoutSize(this).width() >= 600)
        add(headerButtons(box));
    if (line)
        line->addStretch(1);
    if (!landscapeFullScreen())
        return box;
    // One row that scrolls sideways.
    auto *scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->setWidget(box);
    // The vertical bar is off, so the height must suffice by itself. The extra 12 leaves room for
    // the horizontal bar: a row 46 high gets 58.
    scroll->setFixedHeight(box->sizeHint().height() + 12);
    return scroll;
}

void MacdSignalInsightsPanel::renderControls(const MacdAnswerLists &lists)
{
    const MacdSignalInsightsState &state = m_controller->state();
    // Everything the controls are built from goes into this key. render() also runs on every
    // resize, and rebuilding each time would replace widgets that may be in use. A new input to
    // the code below has to be added here, or the controls will go on showing its old value.
    const QString key = QStringList{state.symbol, state.timeframe, QString::number(state.windowHours),
                                    lists.symbols.join(u','), lists.timeframes.join(u','), m_styleKey,
                                    QString::number(landscapeFullScreen()), QString::number(showsLegend()),
                                    QString::number(windowLayoutSize(this).width() >= 600),
                                    signalHistoryModeName(state.mode)}
                            .join(u'|');
    if (key == m_controlsKey)
        return;
    m_controlsKey = key;
    QPointer<MacdSignalInsightsPanel> self(this);
    m_controls->setTitle(filterTitle());
    m_controls->setSummary(macdFilterSummary(state.symbol, state.timeframe, state.windowHours));
    m_controls->setTrailing(m_controller->ownsLegend() ? headerButtons(nullptr) : nullptr);
    // The quick picks offer the same three choices as the inline controls and end in the same
    // choose methods. Their values are texts, so the window travels as a number in text form.
    m_controls->setQuickPicks(
        {{.id = u"symbol"_s,
          .value = state.symbol.isEmpty() ? std::nullopt : std::optional(state.symbol),
          .options = buildQuickPickOptions(lists.symbols),
          .onChanged = [self](const QString &value) {
              if (self)
                  self->chooseSymbol(value);
          },
          .label = symbolText(),
          .followsLinkedCoin = true},
         {.id = u"timeframe"_s,
          .value = state.timeframe,
          .options = timeframeChoicesForWindow(AppLocalizations::current(), lists.timeframes, state.windowHours),
          .onChanged = [self](const QString &value) {
              if (self)
                  self->chooseTimeframe(value);
          },
          .label = timeframeText()},
         {.id = u"window"_s,
          .value = QString::number(state.windowHours),
          .options = windowChoices({6, 24, 168}),
          .onChanged = [self](const QString &value) {
              // Only a text that is a whole number is accepted: "24" selects 24 hours, while "24h"
              // fails to convert and is ignored, not taken as 0.
              bool whole = false;
              const int hours = value.toInt(&whole);
              if (self && whole)
                  self->chooseWindow(hours);
          },
          .label = windowText()}});
    // The lists are copied into the function because it can run long after this render. It returns
    // an empty widget if the panel is gone, so the receiver never gets null.
    m_controls->setContent([self, lists]() -> QWidget * { return self ? self->inlineControls(lists) : new QWidget(); });
}

void MacdSignalInsightsPanel::renderStatus(const MacdAnswerLists &lists)
{
    const MacdSignalInsightsState &state = m_controller->state();
    const bool oneRow = landscapeFullScreen();
    const QString key = QStringList{signalHistoryModeName(state.mode), lists.profiles.join(u','), m_styleKey,
                                    QString::number(oneRow)}
                            .join(u'|');
    // Only the legend is tied to the key. The refresh time and the visibility are not part of it
    // and are set on every call below.
    if (key != m_statusKey) {
        m_statusKey = key;
        const AppLocalizations &l = AppLocalizations::current();
        // The one-row legend scrolls by itself.
        m_status->setLegendScrolls(false);
        m_status->setLegend(state.mode == SignalHistoryMode::Macd ? macdEventLegend(lists.profiles, l, oneRow)
                                                                  : macdDirectionLegend(l));
    }
    m_status->setLastRefreshed(lists.lastUpdated);
    m_status->setShowLegend(showsLegend());
}

void MacdSignalInsightsPanel::renderChart(const MacdAnswerLists &lists)
{
    const MacdSignalInsightsState &state = m_controller->state();
    const bool macd = state.mode == SignalHistoryMode::Macd;
    // Samples are needed in each view, and the MACD view needs at least one profile as well.
    const bool hasChart = !lists.samples.isEmpty() && (!macd || !lists.profiles.isEmpty());
    // The chips: in the MACD view with samples and profiles, not in landscape full screen.
    const bool chips = macd && hasChart && !landscapeFullScreen();
    // The serial stands for the answer, so new data gives a new key even when the profiles stay
    // the same. Without chips the key is empty, which differs from the last one and so removes the
    // old chips when the view changes.
    const QString chipsKey = chips ? QString::number(state.responseSerial) + u'|' + lists.profiles.join(u',') + u'|'
                                         + m_styleKey
                                   : QString();
    if (chipsKey != m_chipsKey) {
        m_chipsKey = chipsKey;
        // Deleting the widget also takes it out of the column layout, and deleting null does
        // nothing.
        delete m_chips;
        m_chips = nullptr;
        if (chips) {
            const MacdProfileInsights &insights = m_controller->profileInsights();
            // There may be no summary for this data. The key is already stored, so the next
            // attempt is made only when the key changes.
            if (const std::optional<MacdSignalSummary> summary =
                    macdSignalSummary(lists.samples, lists.profiles, insights.stability, insights.latestChanges)) {
                m_chips = new MacdSummaryChips(*summary, m_inner);
                // The place is found from the status bar: with first row, controls and status at
                // 0, 1 and 2, the chips go in at 3, above the divider.
                m_column->insertWidget(m_column->indexOf(m_status) + 1, m_chips);
            }
        }
    }
    if (!hasChart) {
        m_charts->setCurrentWidget(m_noChart);
        return;
    }
    // Only the chart in view is rendered; the others catch up when their mode is chosen, as that
    // comes through here again. The page is made current first, because the width lookup set up in
    // the constructor gives 0 for a frame that is not visible.
    switch (state.mode) {
    case SignalHistoryMode::Macd:
        m_charts->setCurrentWidget(m_macd);
        m_macd->render(lists.profiles, m_styleKey);
        break;
    case SignalHistoryMode::Signals:
        m_charts->setCurrentWidget(m_timeline);
        m_timeline->render(m_styleKey);
        break;
    case SignalHistoryMode::Breadth:
        m_charts->setCurrentWidget(m_breadth);
        m_breadth->render(m_styleKey);
        break;
    }
}

void MacdSignalInsightsPanel::applyLayout()
{
    // A height given by the host wins over the panel's own. Before the first layout the own height
    // can be 0, which counts as unknown and therefore does not choose scrolling.
    const std::optional<double> own = height() > 0 ? std::optional(double(height())) : std::nullopt;
    m_scrollLayout = macdUsesScrollLayout(m_inputs.panelHeight ? m_inputs.panelHeight : own, m_inputs.fullScreen,
                                          windowLayoutSize(this).width());
    if (m_scrollLayout) {
        m_chartArea->setFixedHeight(kMacdScrollChartHeight);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        // setFixedHeight() sets both the minimum and the maximum, so both have to be reset here.
        // Otherwise the chart would stay at 380 after leaving the scroll layout.
        m_chartArea->setMinimumHeight(160);
        m_chartArea->setMaximumHeight(QWIDGETSIZE_MAX);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void MacdSignalInsightsPanel::render()
{
    // Changing pages, visibility or heights can bring events back into render(). Such nested calls
    // are dropped, not queued, and each way out below has to clear the flag or the panel would
    // stop updating.
    if (m_rendering)
        return;
    m_rendering = true;
    const MacdSignalInsightsState &state = m_controller->state();
    m_styleKey = styleKey();
    const QString modeName = signalHistoryModeName(state.mode);
    if (m_inputs.guideFocus && m_inputs.guideFocus->value() != modeName) {
        QPointer<MacdSignalInsightsPanel> self(this);
        Observable<QString> *focus = m_inputs.guideFocus;
        // Setting the focus can notify others, so it waits until this render is over. By then the
        // host may have passed different inputs, so the pointer is compared with the current one
        // before it is used.
        runAfterFrame(this, [self, focus, modeName] {
            if (self && self->m_inputs.guideFocus == focus)
                focus->set(modeName);
        });
    }
    // The waiting and no-data pages appear only while there is no answer at all. During a reload
    // the last answer stays on screen for as long as the state keeps it.
    if (!state.response) {
        m_body->setCurrentWidget(state.loading ? m_waiting : m_empty);
        m_rendering = false;
        return;
    }
    m_body->setCurrentWidget(m_scroll);
    const MacdAnswerLists lists = macdAnswerListsOf(*state.response);
    m_viewSwitch->setCurrent(modeName);
    for (int i = 0; i < m_overlays.size(); ++i) {
        m_overlays[i]->setVisible(state.mode == SignalHistoryMode::Macd);
        // The index follows the order of the table in build(). The flags keep their values while
        // the buttons are hidden in the other views.
        const bool on = i == 0 ? state.showPriceOverlay : i == 1 ? state.showSignalEvents : state.showTradeOutcomes;
        m_overlays[i]->setChecked(on);
    }
    applyLayout();
    renderControls(lists);
    renderStatus(lists);
    renderChart(lists);
    m_rendering = false;
}

void MacdSignalInsightsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Both the scroll rule and the landscape test depend on size, so a full render is needed; the
    // keys keep it from rebuilding parts that did not change.
    render();
}

void MacdSignalInsightsPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // render() works out the style key anew, and a different key makes the styled parts rebuild in
    // the new language or colours.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        render();
}

} // namespace vantorel
