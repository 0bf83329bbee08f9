/*
 * Builds the panel's widgets once and afterwards only refreshes them from the state object it
 * owns. User actions go from the child widgets through callbacks into the state or its helper
 * functions; the state's changed signal then leads back to render, which pushes the fields into
 * the children. Loading waits for the first show event, so a panel that is built but not shown
 * does not start its state. Style, legend content and legend visibility are remembered as keys, so
 * costly updates happen only when one of them differs.
 */
#include "panels/scanner/intelligence/scanner_intelligence_panel.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "dashboard/panel_kit/panel_status_bar.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/session/session_store.h"
#include "panels/scanner/intelligence/alert_rules/scanner_alert_rules_dialog.h"
#include "panels/scanner/intelligence/export/history_coverage_caption.h"
#include "panels/scanner/intelligence/export/scanner_export_actions.h"
#include "panels/scanner/intelligence/filters/intelligence_controls.h"
#include "panels/scanner/intelligence/filters/scanner_filters_sheet.h"
#include "panels/scanner/intelligence/freshness/data_freshness_line.h"
#include "panels/scanner/intelligence/intelligence_actions.h"
#include "panels/scanner/intelligence/intelligence_header.h"
#include "panels/scanner/intelligence/intelligence_view_body.h"
#include "panels/scanner/intelligence/legend/intelligence_legend.h"
#include "panels/scanner/intelligence/legend/intelligence_legend_row.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kFullScreenInset = 12;
constexpr int kHeaderGap = 8;
constexpr int kFreshnessGap = 6;
constexpr int kLegendGap = 6;
constexpr int kBodyGap = 8;

// A widget instead of layout spacing, because render has to hide the gap together with the section
// it belongs to.
QWidget *gap(int height, QWidget *parent)
{
    auto *spacer = new QWidget(parent);
    spacer->setFixedHeight(height);
    return spacer;
}
} // namespace

// Hands the shared application services to the other constructor, which does all the work.
ScannerIntelligencePanel::ScannerIntelligencePanel(AppServices &services, const PanelHostInputs &inputs,
                                                   QWidget *parent)
    : ScannerIntelligencePanel(ScannerIntelligenceState::Inputs{.session = &services.session,
                                                                .preferences = &PreferencesStore::shared(),
                                                                .activity = &ActivityTracker::instance(),
                                                                .api = ApiClient(),
                                                                .services = &services},
                               inputs, parent)
{
}

// The order matters: build needs m_state, and render uses the widgets without null checks, except
// for the header. The explicit render fills the widgets with the initial fields, as no change
// signal has been received yet.
ScannerIntelligencePanel::ScannerIntelligencePanel(ScannerIntelligenceState::Inputs stateInputs,
                                                   const PanelHostInputs &inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
    , m_state(std::make_unique<ScannerIntelligenceState>(std::move(stateInputs), inputs))
{
    setObjectName(u"scanner-intelligence-panel"_s);
    build();
    connect(m_state.get(), &ScannerIntelligenceState::changed, this, &ScannerIntelligencePanel::render);
    render();
}

// Closes the state while it and the child widgets still exist. After this body m_state is
// destroyed first and the children later by the QWidget base, so a child must not use the state in
// its destructor.
ScannerIntelligencePanel::~ScannerIntelligencePanel()
{
    m_state->close();
}

// Runs once, from the constructor. Callbacks that need only the state capture its raw pointer;
// those that need the panel itself capture a QPointer and check it before use.
void ScannerIntelligencePanel::build()
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    // Decided once: host inputs set later neither add nor remove the header. With a host header
    // m_header stays null and the content gets its own inset.
    const bool hostHeader = m_state->hostProvidesHeader();
    column->setContentsMargins(hostHeader ? QMargins(kFullScreenInset, kFullScreenInset, kFullScreenInset,
                                                     kFullScreenInset)
                                          : QMargins());
    ScannerIntelligenceState *state = m_state.get();
    QPointer<ScannerIntelligencePanel> self(this);
    if (!hostHeader) {
        m_header = new IntelligenceHeader(
            {.toggleLegend = [state] { toggleIntelligenceLegend(*state); },
             .openFullScreen = [state] {
                 // The handler is asked for at the click, not stored here, and may be empty.
                 if (state->onOpenFullScreen())
                     state->onOpenFullScreen()(PanelStartState{});
             },
             .refresh = [state] { refreshScannerIntelligence(*state); },
             .menuSelected = [state](const QString &value) { state->onIntelligenceMenuSelected(value); }},
            this);
        column->addWidget(m_header);
        column->addSpacing(kHeaderGap);
    }
    // The area the image export renders, on the surface colour so the picture carries it.
    m_capture = new QWidget(this);
    m_capture->setObjectName(m_state->captureBoundary());
    // Makes Qt fill the area with the palette's Window colour, which render sets to the theme's
    // surface colour.
    m_capture->setAutoFillBackground(true);
    auto *area = new QVBoxLayout(m_capture);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    m_controls = new IntelligenceControls(
        {.chooseView = [state](IntelligenceView view) { onIntelligenceViewChosen(*state, view); },
         .chooseSymbol = [state](const QString &symbol) { onIntelligenceSymbolChosen(*state, symbol); },
         .chooseTimeframe = [state](const QString &timeframe) { onIntelligenceTimeframeChosen(*state, timeframe); },
         .chooseWindow = [state](int hours) { onIntelligenceWindowChosen(*state, hours); },
         .openFilters = [self] {
             // A QCoro task starts at once and runs on after its handle is destroyed, so the local
             // variable only receives the result and nothing waits for it. The other tasks started
             // from callbacks here work the same way.
             if (self)
                 QCoro::Task<> sheet = self->openScannerFilters();
         }},
        m_capture);
    area->addWidget(m_controls);
    m_caption = new HistoryCoverageCaptionView(m_capture);
    // Hidden until render sees that an image is being captured.
    m_caption->hide();
    area->addWidget(m_caption);
    m_freshnessGap = gap(kFreshnessGap, m_capture);
    area->addWidget(m_freshnessGap);
    m_freshness = new DataFreshnessLine([state] { QCoro::Task<> load = state->requestScannerIntelligence(false); },
                                        m_capture);
    area->addWidget(m_freshness);
    m_status = new PanelStatusBar(m_capture);
    m_status->setObjectName(u"scanner-intelligence-status"_s);
    m_status->setOuterSpacing(QMargins(0, kLegendGap, 0, 0));
    // The bar serves for the legend here. Loading and refresh time are shown by the freshness line
    // above it, so these two values are set once and left alone.
    m_status->setRefreshing(false);
    m_status->setLastRefreshed(std::nullopt);
    area->addWidget(m_status);
    m_bodyGap = gap(kBodyGap, m_capture);
    area->addWidget(m_bodyGap);
    m_body = new IntelligenceViewBody(*m_state, m_inputs, m_capture);
    // The stretch gives the view all the height the fixed parts above it leave over.
    area->addWidget(m_body, 1);
    column->addWidget(m_capture, 1);
    // The menu entries need things only the panel has: the image export renders m_capture and the
    // rules dialog needs a parent widget. Both therefore check that the panel still exists.
    m_state->setMenuHooks({.exportCsv = [state] { QCoro::Task<> run = exportScannerCsv(*state); },
                           .exportImage = [self, state] {
                               if (self)
                                   QCoro::Task<> run = exportScannerImage(*state, self->m_capture);
                           },
                           .openAlertRules = [self, state] {
                               if (self)
                                   openScannerAlertRules(*state, self);
                           }});
}

// Joins everything that changes the look without changing the data: theme mode, market colour
// choice and language. Mode 1 with choice 0 gives a key that starts with "1-0-".
QString ScannerIntelligencePanel::styleKey() const
{
    return QString::number(int(appliedTheme().mode)) + u'-' + QString::number(int(MarketColors().choice())) + u'-'
           + appLanguageLocaleName(currentAppLanguage());
}

// Can run at any time after build and as often as needed, since it derives every widget's state
// from the current fields. New widgets that depend on the fields should be updated here, not in
// the callbacks.
void ScannerIntelligencePanel::render()
{
    const ScannerIntelligenceFields &fields = m_state->fields();
    const QString style = styleKey();
    // True on the first render as well, because the stored key starts empty; that is how the
    // capture area gets its first colour.
    const bool restyled = style != m_styleKey;
    m_styleKey = style;
    // The Recent Breakouts view goes without the menu, freshness line, legend bar and their gaps,
    // so each of those is switched by this flag below.
    const bool lifecycle = fields.view == IntelligenceView::RecentBreakouts;
    const QString viewName = intelligenceViewName(fields.view);
    if (m_header)
        m_header->setModel({.currentTab = viewName,
                            .legendAvailable = legendAvailable(fields.view, fields.data),
                            .showLegend = fields.showLegend,
                            .loading = fields.loading,
                            .canOpenFullScreen = static_cast<bool>(m_state->onOpenFullScreen()),
                            .showMenu = !lifecycle});
    if (m_inputs.guideFocus)
        m_inputs.guideFocus->set(viewName);
    if (restyled) {
        QPalette palette = m_capture->palette();
        palette.setColor(QPalette::Window, appliedTheme().surface);
        m_capture->setPalette(palette);
    }
    m_controls->setModel(intelligenceControlsModel(*m_state));
    // While an image is captured its caption takes the controls' place.
    m_controls->setVisible(!fields.capturingImage);
    m_caption->setVisible(fields.capturingImage);
    // The caption text is worked out only while it is visible; without a session the timezone is
    // passed as an empty string.
    if (fields.capturingImage)
        m_caption->setCaption(historyCoverageLine(fields, m_state->session() ? m_state->session()->timezone() : QString()));

    m_freshnessGap->setVisible(!lifecycle);
    m_freshness->setVisible(!lifecycle);
    m_freshness->setModel(dataFreshnessOf(fields.data, fields.lastLoadedAt, fields.loadErrorText.has_value()),
                          fields.refreshing, fields.loading);

    const QList<LegendEntry> entries = lifecycle ? QList<LegendEntry>() : viewLegendEntries(fields.view, fields.data);
    QStringList labels;
    for (const LegendEntry &entry : entries)
        labels.append(entry.key + entry.label);
    // The style is part of the key because a legend row is built for one theme and language: a
    // change of either must rebuild it even when the labels stay the same. An entry that differs
    // in something other than key or label does not cause a rebuild.
    const QString legendKey = viewName + u'|' + style + u'|' + labels.join(u',');
    if (legendKey != m_legendKey) {
        m_legendKey = legendKey;
        // A view without entries clears the legend instead of showing an empty row.
        m_status->setLegend(entries.isEmpty() ? nullptr : new IntelligenceLegendRow(entries));
    }
    // The bar lays the panel out again whenever it is told: only a change reaches it.
    const bool showLegend = fields.showLegend && !entries.isEmpty();
    // The shown state is sent again after a legend swap too, not only when it flips. The
    // remembered key starts empty, so the first render always reaches the bar.
    if (restyled || legendKey != m_statusLegendKey || showLegend != m_statusShowsLegend) {
        m_statusLegendKey = legendKey;
        m_statusShowsLegend = showLegend;
        m_status->setShowLegend(showLegend);
    }
    m_status->setVisible(!lifecycle);
    m_bodyGap->setVisible(!lifecycle);

    m_body->setStyleKey(style);
    m_body->render();
}

void ScannerIntelligencePanel::setHostInputs(const PanelHostInputs &inputs)
{
    // The panel's copy is replaced before render, which reads guideFocus from it.
    m_inputs = inputs;
    m_state->setHostInputs(inputs);
    render();
}

void ScannerIntelligencePanel::setReloadCounter(int counter)
{
    // Both copies of the counter are updated so they stay equal; no render is requested from here.
    m_inputs.reloadCounter = counter;
    m_state->setReloadCounter(counter);
}

QCoro::Task<> ScannerIntelligencePanel::openScannerFilters()
{
    Navigator *navigator = Navigator::current();
    // Without a navigator there is nowhere to show the sheet, so the call completes at once.
    if (!navigator)
        co_return;
    ScannerIntelligenceState *state = m_state.get();
    QPointer<ScannerIntelligencePanel> self(this);
    QDialog *sheet = buildScannerFiltersSheet(scannerFiltersOf(state->fields()),
                                              [self, state](const ScannerFilterValues &values) {
                                                  // The sheet may outlive the panel. The state belongs
                                                  // to the panel, so it is used only after the panel
                                                  // is found to exist.
                                                  if (self)
                                                      applyScannerFilters(*state, values);
                                              });
    // Nothing after this wait touches the panel, so it may be gone by the time the sheet closes.
    co_await navigator->showSheet(sheet);
}

void ScannerIntelligencePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again each time the panel reappears, but the state must be started once
    // only.
    if (m_started)
        return;
    m_started = true;
    m_state->start();
}

void ScannerIntelligencePanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Palette events also arrive when nothing relevant has changed, so the key is compared first.
    // A language or market colour change that brings no palette event is picked up by the next
    // render.
    if (event->type() == QEvent::PaletteChange && m_styleKey != styleKey())
        render();
}

} // namespace vantorel
