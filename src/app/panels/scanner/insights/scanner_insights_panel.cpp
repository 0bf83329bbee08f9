/*
 * Shows scanner signal insights with filter controls, latest-reading chips and either tiles or
 * trend lanes. build creates the lasting widgets once; render then copies the state's fields into
 * them and runs again on a state change, new host inputs, a resize, or a language or palette
 * change. User choices go to the state, whose changed signal leads back to render. As render runs
 * often, the chips, legend, controls and tiles are redone only when the answer, the style key or
 * the values they show have changed. The state must exist before build and outlive the views.
 */
#include "panels/scanner/insights/scanner_insights_panel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/view_switch.h"
#include "dashboard/selection/quick_pick.h"
#include "foundation/app_services.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/scanner/insights/insights_legend.h"
#include "panels/scanner/insights/scanner_insights_rules.h"
#include "panels/scanner/insights/scanner_insights_texts.h"
#include "panels/scanner/insights/tile_grid_view.h"
#include "panels/scanner/insights/trend_lanes_view.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 18;
constexpr int kRingSize = 18;
constexpr int kOlderRingSize = 16;
constexpr int kWindows[] = {1, 4, 12, 24};
const QString kGuideId = u"scanner-signal-analysis"_s;

QString hoursLabel(int hours)
{
    return QString::number(hours) + u'h';
}
} // namespace

// Gathers the app's session, the shared preferences and an API client, then delegates to the
// constructor that takes its services ready-made.
ScannerSignalInsightsPanel::ScannerSignalInsightsPanel(AppServices &services, const PanelHostInputs &inputs,
                                                       QWidget *parent)
    : ScannerSignalInsightsPanel(ScannerSignalInsightsState::Services{.session = &services.session,
                                                                       .preferences = &PreferencesStore::shared(),
                                                                       .api = ApiClient()},
                                 inputs, parent)
{
}

ScannerSignalInsightsPanel::ScannerSignalInsightsPanel(ScannerSignalInsightsState::Services services,
                                                       const PanelHostInputs &inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
    , m_state(std::make_unique<ScannerSignalInsightsState>(std::move(services), stateInputs(inputs)))
{
    setObjectName(u"scanner-signal-analysis-panel"_s);
    // The order matters: render touches widgets, so build precedes the connection, and the
    // connection precedes start so that a change reported during start is not missed. The closing
    // render draws the panel even when start reports nothing.
    build();
    connect(m_state.get(), &ScannerSignalInsightsState::changed, this, &ScannerSignalInsightsPanel::render);
    m_state->start();
    render();
}

ScannerSignalInsightsPanel::~ScannerSignalInsightsPanel()
{
    // m_state is a member and would be destroyed before QWidget deletes its children, so the card
    // with the views is deleted by hand here, after the state is closed.
    m_state->close();
    // The views hold the state; they go first.
    delete m_card;
    m_card = nullptr;
}

ScannerInsightsInputs ScannerSignalInsightsPanel::stateInputs(const PanelHostInputs &inputs)
{
    return ScannerInsightsInputs{.reloadCounter = inputs.reloadCounter,
                                 .symbolSelection = inputs.scannerSelection,
                                 .focusSymbol = inputs.focusSymbol,
                                 .showLanesOnFocus = inputs.hasFocusSymbol,
                                 .onRefreshingChanged = inputs.onRefreshingChanged};
}

void ScannerSignalInsightsPanel::setHostInputs(const PanelHostInputs &inputs)
{
    m_inputs = inputs;
    m_state->setInputs(stateInputs(inputs));
    // Some inputs, such as panelHeight, onOpenFullScreen and guideFocus, are read by render itself
    // and not passed to the state, so the panel redraws without waiting for a changed signal.
    render();
}

void ScannerSignalInsightsPanel::setReloadCounter(int counter)
{
    // The counter matters only to the state, so there is no render here; a redraw follows when the
    // state reports a change.
    m_inputs.reloadCounter = counter;
    m_state->setInputs(stateInputs(m_inputs));
}

void ScannerSignalInsightsPanel::build()
{
    namespace t = scannerInsightsText;
    ScannerSignalInsightsState *state = m_state.get();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Decided once: in full screen no header is made, and render tests m_header for that. Changing
    // fullScreen later through setHostInputs neither adds nor removes the header.
    if (!m_inputs.fullScreen) {
        m_header = new QWidget(this);
        m_header->setObjectName(u"scanner-signal-analysis-header"_s);
        auto *row = new QHBoxLayout(m_header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        m_title = new QLabel(m_header);
        m_title->setObjectName(u"scanner-signal-analysis-title"_s);
        m_title->setWordWrap(true);
        m_title->setMaximumHeight(m_title->fontMetrics().lineSpacing() * 3);
        QFont bold = m_title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.15);
        m_title->setFont(bold);
        row->addWidget(m_title, 1, Qt::AlignVCenter);
        m_guide = new PanelGuideButton(kGuideId, t::title(), std::nullopt, m_header);
        row->addWidget(m_guide, 0, Qt::AlignVCenter);
        m_legendToggle = new LegendToggleButton(true, m_header);
        m_legendToggle->setObjectName(u"scanner-signal-analysis-legend-toggle"_s);
        m_legendToggle->setOnPress([state] { state->toggleLegend(); });
        row->addWidget(m_legendToggle, 0, Qt::AlignVCenter);
        m_fullScreen = new PanelIconButton(u"scanner-signal-analysis-fullscreen"_s, Glyph::Fullscreen,
                                           &t::openFullScreen, m_header, kIconSize);
        connect(m_fullScreen, &QToolButton::clicked, this, [this] {
            if (m_inputs.onOpenFullScreen)
                m_inputs.onOpenFullScreen(PanelStartState{});
        });
        row->addWidget(m_fullScreen, 0, Qt::AlignVCenter);
        m_refresh = new PanelIconButton(u"scanner-signal-analysis-refresh"_s, Glyph::Refresh, &t::refresh, m_header,
                                        kIconSize);
        connect(m_refresh, &QToolButton::clicked, this, [state] {
            // A click during a load is dropped. QCoro tasks start at once and run on without their
            // handle, so letting load go out of scope does not cancel it.
            if (!state->fields().loading)
                QCoro::Task<> load = state->loadScannerSignalInsights();
        });
        row->addWidget(m_refresh, 0, Qt::AlignVCenter);
        m_refreshRing = new BusyIndicator(kRingSize, 2, m_header);
        m_refreshRing->setObjectName(u"scanner-signal-analysis-refresh-ring"_s);
        row->addWidget(m_refreshRing, 0, Qt::AlignVCenter);
        column->addWidget(m_header);
    }

    m_card = new QFrame(this);
    m_card->setObjectName(u"scanner-signal-analysis-card"_s);
    auto *cardColumn = new QVBoxLayout(m_card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(m_card);
    cardColumn->addWidget(m_body);
    column->addWidget(m_card, 1);

    m_waiting = new QWidget(m_body);
    auto *waitingRow = new QVBoxLayout(m_waiting);
    auto *ring = new BusyIndicator(28, 3, m_waiting);
    ring->setObjectName(u"scanner-signal-analysis-progress"_s);
    waitingRow->addWidget(ring, 0, Qt::AlignCenter);
    m_body->addWidget(m_waiting);
    m_empty = noDataText(AppLocalizations::current(), m_body);
    m_empty->setObjectName(u"scanner-signal-analysis-no-data"_s);
    m_body->addWidget(m_empty);

    m_content = new QWidget(m_body);
    m_contentColumn = new QVBoxLayout(m_content);
    m_contentColumn->setContentsMargins(0, 0, 0, 0);
    m_contentColumn->setSpacing(6);
    m_viewSwitch = new ViewSwitch(
        u"scanner-analysis-view"_s,
        {{scannerAnalysisViewName(ScannerAnalysisView::Tiles), Glyph::TableChartOutlined, t::tileView()},
         {scannerAnalysisViewName(ScannerAnalysisView::Line), Glyph::StackedLineChart, t::trendLanes()}},
        scannerAnalysisViewName(ScannerAnalysisView::Tiles), [state](const QVariant &value) {
            // Only the name "line" selects the lanes and any other value falls back to tiles, so
            // the name given to the switch for that view has to stay "line".
            state->chooseView(value.toString() == u"line"_s ? ScannerAnalysisView::Line : ScannerAnalysisView::Tiles);
        },
        m_content);
    m_contentColumn->addWidget(m_viewSwitch, 0, Qt::AlignLeft);
    m_controls = new CollapsibleControls(m_content);
    m_controls->setObjectName(u"scanner-analysis-filter-bar"_s);
    m_controls->setBreakpoint(600);
    m_contentColumn->addWidget(m_controls);
    m_status = new PanelStatusBar(m_content);
    m_status->setObjectName(u"scanner-analysis-status"_s);
    m_status->setRefreshing(false);
    m_contentColumn->addWidget(m_status);
    auto *divider = new QFrame(m_content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    m_contentColumn->addWidget(divider);

    // area wraps the stacked views so that the older-page ring can float over them: the ring is a
    // child of area but in no layout, and render places it.
    auto *area = new QWidget(m_content);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_views = new QStackedWidget(area);
    areaLayout->addWidget(m_views);
    m_noReadings = noDataText(AppLocalizations::current(), m_views);
    m_noReadings->setObjectName(u"scanner-analysis-no-readings"_s);
    m_views->addWidget(m_noReadings);
    m_tiles = new TileGridView(*m_state, m_views);
    m_views->addWidget(m_tiles);
    m_lanes = new TrendLanesView(*m_state, m_views);
    m_views->addWidget(m_lanes);
    // The small ring of an older page, over the view's top right corner.
    m_olderRing = new BusyIndicator(kOlderRingSize, 2, area);
    m_olderRing->setObjectName(u"scanner-analysis-older-ring"_s);
    m_olderRing->hide();
    m_contentColumn->addWidget(area, 1);
    m_body->addWidget(m_content);
}

QString ScannerSignalInsightsPanel::styleKey() const
{
    // Joins theme mode, market colour choice and language, so mode 1 with choice 0 starts "1-0-".
    // A change in any one gives a new key, which makes render rebuild parts that have colours or
    // words built in.
    return QString::number(int(appliedTheme().mode)) + u'-' + QString::number(int(MarketColors().choice())) + u'-'
           + appLanguageLocaleName(currentAppLanguage());
}

QWidget *ScannerSignalInsightsPanel::inlineControls() const
{
    namespace t = scannerInsightsText;
    const ScannerInsightsFields &f = m_state->fields();
    ScannerSignalInsightsState *state = m_state.get();
    // Made without a parent, so the caller has to take ownership. renderControls passes this
    // method on as a factory, and each call reads the fields as they are then.
    auto *row = new QWidget();
    row->setObjectName(u"scanner-analysis-inline-controls"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const QStringList coins =
        insightsCoinOptions(f.analysis ? f.analysis->value(u"available_symbols"_s) : QJsonValue(), f.symbol);
    auto *coin = new QuickPickSelector({.id = u"symbol"_s,
                                        .value = f.symbol.isEmpty() ? std::nullopt : std::optional(f.symbol),
                                        .options = buildQuickPickOptions(coins),
                                        .onChanged = [state](const QString &value) { state->chooseCoin(value); },
                                        .label = t::coinSymbol(),
                                        .followsLinkedCoin = true});
    coin->setObjectName(u"scanner-insights-symbol-selector"_s);
    line->addWidget(coin, 0, Qt::AlignVCenter);
    DropdownDefinition window;
    for (const int hours : kWindows)
        window.options.append({.value = hours, .label = hoursLabel(hours)});
    window.current = f.windowHours;
    window.key = u"scanner-analysis-window:"_s + QString::number(f.windowHours);
    window.onChanged = [state](const QVariant &value) { state->chooseWindow(value.toInt()); };
    auto *selector = new CompactSelector(window, 72, 132, t::lookback());
    selector->setToolTip(t::lookback());
    line->addWidget(selector, 0, Qt::AlignVCenter);
    line->addStretch(1);
    return row;
}

void ScannerSignalInsightsPanel::renderControls()
{
    namespace t = scannerInsightsText;
    const ScannerInsightsFields &f = m_state->fields();
    // The key joins what the controls depend on: symbol, window, style and the list of coins.
    // While it is unchanged the controls are left alone, since render also runs on each resize and
    // a rebuild then could disturb a selector in use. m_styleKey has to be current, which is why
    // render sets it before calling here.
    const QString key = f.symbol + u'|' + QString::number(f.windowHours) + u'|' + m_styleKey + u'|'
                        + QString::fromUtf8(f.analysis ? QJsonDocument(f.analysis->value(u"available_symbols"_s).toArray())
                                                                             .toJson(QJsonDocument::Compact)
                                                                       : QByteArray());
    if (key == m_controlsKey)
        return;
    m_controlsKey = key;
    ScannerSignalInsightsState *state = m_state.get();
    QList<QuickPickOption> windows;
    for (const int hours : kWindows)
        windows.append({.value = QString::number(hours), .label = hoursLabel(hours)});
    const QStringList coins =
        insightsCoinOptions(f.analysis ? f.analysis->value(u"available_symbols"_s) : QJsonValue(), f.symbol);
    m_controls->setTitle(t::filterAndSort());
    m_controls->setSummary(f.symbol + u" · "_s + hoursLabel(f.windowHours));
    m_controls->setQuickPicks(
        {{.id = u"symbol"_s,
          .value = f.symbol.isEmpty() ? std::nullopt : std::optional(f.symbol),
          .options = buildQuickPickOptions(coins),
          .onChanged = [state](const QString &value) { state->chooseCoin(value); },
          .label = t::coinSymbol(),
          .followsLinkedCoin = true},
         {.id = u"window"_s,
          .value = QString::number(f.windowHours),
          .options = windows,
          .onChanged = [state](const QString &value) {
              // Quick picks carry text, so the hours are parsed back: "24" gives 24, and text that
              // is not a whole number is ignored rather than passed on as 0.
              bool whole = false;
              const int hours = value.toInt(&whole);
              if (whole)
                  state->chooseWindow(hours);
          },
          .label = t::lookback()}});
    m_controls->setContent([this] { return inlineControls(); });
}

void ScannerSignalInsightsPanel::render()
{
    namespace t = scannerInsightsText;
    const ScannerInsightsFields &f = m_state->fields();
    const QString style = styleKey();
    // Compared with the previous key before that is overwritten, so restyled is true for just one
    // render per style change.
    const bool restyled = style != m_styleKey;
    m_styleKey = style;
    const QString viewName = scannerAnalysisViewName(f.view);
    if (m_inputs.guideFocus)
        m_inputs.guideFocus->set(viewName);
    if (m_header) {
        m_title->setText(t::title());
        m_guide->setPanelTitle(t::title());
        m_guide->setCurrentTab(viewName);
        m_legendToggle->setShowLegend(f.showLegend);
        m_fullScreen->setVisible(static_cast<bool>(m_inputs.onOpenFullScreen));
        m_refresh->setVisible(!f.loading);
        m_refreshRing->setVisible(f.loading);
    }
    // The card's height follows the offered one; full screen takes what it is given.
    if (!m_inputs.fullScreen)
        m_card->setFixedHeight(int(insightsCardHeight(isCompactLayout(windowLayoutSize(this)), m_inputs.panelHeight)));
    if (!f.analysis) {
        // The waiting ring is limited to a load that runs before the preferences are in. After
        // that a missing answer shows the no-data text, even during a load. The header is up to
        // date by now, so the early return skips only the content.
        m_body->setCurrentWidget(f.loading && !f.preferencesLoaded ? m_waiting : m_empty);
        return;
    }
    m_body->setCurrentWidget(m_content);
    m_viewSwitch->setCurrent(viewName);
    renderControls();
    // Answers are told apart by pointer, not by content, so a changed answer must arrive as a new
    // object. m_chipsOf does not keep the old one alive: once that is gone lock gives null, which
    // differs from the answer here, and the chips are rebuilt.
    if (restyled || m_chipsOf.lock() != f.analysis) {
        m_chipsOf = f.analysis;
        delete m_chips;
        m_chips = latestReadingChips(*f.analysis, m_content);
        // Index 2 puts the chips after the view switch (0) and the controls (1) and above the
        // status bar.
        if (m_chips)
            m_contentColumn->insertWidget(2, m_chips);
        // The legend's colours and words are fixed when it is made, hence a new one after a style
        // change.
        m_status->setLegend(insightsLegend());
        m_status->setLastRefreshed(f.analysis->value(u"last_updated"_s).isString()
                                       ? std::optional(f.analysis->value(u"last_updated"_s).toString())
                                       : std::nullopt);
    }
    m_status->setShowLegend(f.showLegend);
    // The readings are read out of the answer once per answer or page, not per redraw.
    const bool newReadings = m_readingsOf.lock() != f.analysis;
    if (newReadings) {
        m_readingsOf = f.analysis;
        m_readings = readingMaps(f.analysis->value(u"data"_s));
    }
    if (m_readings.isEmpty()) {
        m_views->setCurrentWidget(m_noReadings);
    } else if (f.view == ScannerAnalysisView::Tiles) {
        // The tiles keep a marker of their own. If an answer arrives while the lanes show,
        // newReadings is true only in that render; m_tilesOf still refers to the older answer, so
        // the tiles catch up when the user switches back.
        if (newReadings || restyled || m_tilesOf.lock() != f.analysis) {
            m_tilesOf = f.analysis;
            m_tiles->setReadings(m_readings);
        }
        m_views->setCurrentWidget(m_tiles);
    } else {
        // Unlike the tiles, the lanes are handed the readings on each render that shows them, and
        // syncHover comes after so that it works on the lanes just set.
        m_lanes->setReadings(f.analysis, m_readings);
        m_views->setCurrentWidget(m_lanes);
        m_lanes->syncHover();
    }
    m_olderRing->setVisible(f.loadingOlder);
    if (f.loadingOlder) {
        QWidget *area = m_olderRing->parentWidget();
        // In an area 400 px wide the 16 px ring lands at x = 400 - 16 - 4 = 380. raise puts it
        // above the stacked views.
        m_olderRing->move(area->width() - kOlderRingSize - 4, 4);
        m_olderRing->raise();
    }
}

void ScannerSignalInsightsPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Both events can go with a new style key, which render compares to decide what to rebuild.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        render();
}

void ScannerSignalInsightsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The card height depends on the window size and the ring's place on the area's width, so both
    // are worked out again.
    render();
}

} // namespace vantorel
