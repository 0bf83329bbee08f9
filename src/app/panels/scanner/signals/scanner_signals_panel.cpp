/*
 * Builds the signals panel and keeps it in step with its controller. build() creates the fixed
 * widgets once; render() then runs on each change the controller signals and on size, style and
 * host changes, and brings them up to date from the fields and the display. Since it runs often,
 * the costly parts are guarded by a remembered key or generation and skipped when nothing they
 * show has changed. User actions go to the controller, whose changed() signal leads back to
 * render(). Loading starts with the first show event, not with construction.
 */
#include "panels/scanner/signals/scanner_signals_panel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/view_switch.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/app_services.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/rising_color_scope.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/scanner/signals/scanner_signals_bar_chart.h"
#include "panels/scanner/signals/scanner_signals_ranked_list.h"
#include "panels/scanner/signals/scanner_signals_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Serves both as the breakpoint of the collapsible controls and as the window width from which the
// inline row may hold the header actions; the two uses should change together.
constexpr int kCompactWidth = 600;
constexpr int kLegendSpacing = 10;
constexpr int kSwitchWidth = 96;
const QString kGuide = u"scanner-signals"_s;

// Makes a fresh row with the four counts written into its labels. Nothing in it updates later, so
// render() replaces the whole row when a total changes.
QWidget *legendRow(const ScannerSignalTotals &totals, const MarketColors &colours)
{
    auto *row = new QWidget();
    row->setObjectName(u"scanner-signals-legend"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kLegendSpacing);
    const auto entry = [&](const QString &trend, const QString &label, qint64 count) {
        QWidget *dot = legendDot(signalTrendColor(trend, colours), label + u' ' + QString::number(count), row);
        // The trend in lower case ends the object name, so BULLISH gives
        // "scanner-signals-legend:bullish".
        dot->setObjectName(u"scanner-signals-legend:"_s + trend.toLower());
        line->addWidget(dot);
    };
    entry(u"BULLISH"_s, scannerSignalsText::bullish(), totals.bullish);
    entry(u"BEARISH"_s, scannerSignalsText::bearish(), totals.bearish);
    entry(u"NEUTRAL"_s, scannerSignalsText::neutral(), totals.neutral);
    entry(u"MIXED"_s, signalTrendLabel(u"MIXED"_s, AppLocalizations::current()), totals.mixed);
    line->addStretch(1);
    return row;
}
} // namespace

// Leaves pickCoin and afterFrame empty, so the controller uses its process-wide defaults.
ScannerSignalsPanel::ScannerSignalsPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent)
    : ScannerSignalsPanel(ScannerSignalsController::Services{.session = &services.session,
                                                             .preferences = &PreferencesStore::shared(),
                                                             .api = ApiClient()},
                          inputs, parent)
{
}

ScannerSignalsPanel::ScannerSignalsPanel(ScannerSignalsController::Services services, const PanelHostInputs &inputs,
                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(std::make_unique<ScannerSignalsController>(std::move(services), inputs))
{
    setObjectName(u"scanner-signals-panel"_s);
    // The widgets must exist before changed() is connected, because render() uses them without
    // null checks.
    build();
    connect(m_controller.get(), &ScannerSignalsController::changed, this, &ScannerSignalsPanel::render);
    new WindowSizeWatch(this, [this] {
        // Clearing the key makes renderFilters() rebuild the controls after a window size change
        // even if the width stays on the same side of the breakpoint.
        m_filtersKey.clear();
        render();
    });
    render();
}

ScannerSignalsPanel::~ScannerSignalsPanel()
{
    // Closing first stops the loads and the selection listener while the widgets still exist. The
    // controller member is destroyed before QWidget's destructor deletes the child widgets, which
    // is why the control callbacks below hold it through a QPointer.
    m_controller->close();
}

void ScannerSignalsPanel::build()
{
    auto *outer = new QVBoxLayout(this);
    // Full screen gets 12 on each side, a card none. The flag is read only here, so later host
    // inputs do not change the margins.
    outer->setContentsMargins(m_controller->hostInputs().fullScreen ? QMargins(12, 12, 12, 12) : QMargins());
    outer->setSpacing(0);
    m_spinner = new BusyIndicator(28, 3, this);
    m_spinner->setObjectName(u"scanner-signals-loading"_s);
    // The spinner and the content share this layout with equal stretch; render() shows one and
    // hides the other, so the visible one gets the room.
    outer->addWidget(m_spinner, 1, Qt::AlignCenter);

    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    ScannerSignalsController *controller = m_controller.get();
    m_switch = new ViewSwitch(
        u"scanner-signals-chart-type"_s,
        {{u"bar"_s, Glyph::BarChart, scannerSignalsText::barChartView()},
         {u"table"_s, Glyph::TableChartOutlined, scannerSignalsText::tableView()}},
        u"bar"_s,
        [controller](const QVariant &value) {
            controller->onScannerSignalsChartTypeChosen(value.toString() == u"table" ? ScannerSignalsChartType::Table
                                                                                      : ScannerSignalsChartType::Bar);
        },
        m_content);
    // Icons only: the switch never reaches the width at which it shows its labels.
    m_switch->setMaximumWidth(kSwitchWidth);
    column->addWidget(m_switch, 0, Qt::AlignLeft);
    m_filters = new CollapsibleControls(m_content);
    m_filters->setObjectName(u"scanner-signals-filter-bar"_s);
    m_filters->setBreakpoint(kCompactWidth);
    column->addWidget(m_filters);
    m_status = new PanelStatusBar(m_content);
    m_status->setObjectName(u"scanner-signals-status"_s);
    m_status->setRefreshing(false);
    m_status->setLegendScrolls(true);
    column->addWidget(m_status);
    auto *divider = new QFrame(m_content);
    divider->setObjectName(u"scanner-signals-divider"_s);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    column->addWidget(divider);
    // The three bodies stay alive for the panel's lifetime. Switching between them keeps the rows
    // they were last given.
    m_bodies = new QStackedWidget(m_content);
    m_noData = noDataText(AppLocalizations::current(), m_bodies);
    m_noData->setObjectName(u"scanner-signals-no-data"_s);
    m_bodies->addWidget(m_noData);
    m_barChart = new ScannerSignalsBarChart(m_bodies);
    m_bodies->addWidget(m_barChart);
    m_rankedList = new ScannerSignalsRankedList(m_bodies);
    m_bodies->addWidget(m_rankedList);
    column->addWidget(m_bodies, 1);
    outer->addWidget(m_content, 1);
}

QWidget *ScannerSignalsPanel::body() const
{
    return m_bodies->currentWidget();
}

QString ScannerSignalsPanel::styleKey() const
{
    // Joins the theme mode, the market colour choice and the language. A change in one of them
    // gives another key, which is how render() and changeEvent() notice that colours or texts are
    // out of date.
    return QString::number(int(appliedTheme().mode)) + u'-' + QString::number(int(marketColorsOf(this).choice()))
           + u'-' + appLanguageLocaleName(currentAppLanguage());
}

// Returns a new row without a parent, for the caller to place. The guide button takes the chart
// type and the legend button its state at construction, so the row has to be rebuilt when either
// changes; both are part of the key in renderFilters().
QWidget *ScannerSignalsPanel::headerActions() const
{
    auto *row = new QWidget();
    row->setObjectName(u"scanner-signals-header-actions"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    const ScannerSignalsFields &f = m_controller->fields();
    line->addWidget(new PanelGuideButton(kGuide, scannerSignalsText::title(), scannerSignalsChartTypeName(f.chartType),
                                         row));
    auto *legend = new LegendToggleButton(m_controller->legendVisible(), row);
    legend->setObjectName(u"scanner-signals-legend-toggle"_s);
    // The button may outlive the controller, so the callback checks before use.
    QPointer<ScannerSignalsController> controller(m_controller.get());
    legend->setOnPress([controller] {
        if (controller)
            controller->onScannerSignalsLegendToggled();
    });
    line->addWidget(legend);
    return row;
}

QuickPickSpec ScannerSignalsPanel::symbolSpec() const
{
    // The first choice is skipped because the text for all coins is passed separately.
    QList<QuickPickOption> options =
        buildQuickPickOptions(m_controller->display().symbolChoices.mid(1), scannerSignalsText::all());
    // Coins read in their pair form.
    for (qsizetype i = 1; i < options.size(); ++i)
        options[i].label = pairLabel(options[i].value);
    QPointer<ScannerSignalsController> controller(m_controller.get());
    return QuickPickSpec{.id = u"symbol"_s,
                         .value = m_controller->fields().symbol,
                         .options = std::move(options),
                         .onChanged = [controller](const QString &value) {
                             if (controller)
                                 controller->onScannerSignalsSymbolChosen(value);
                         },
                         .label = scannerSignalsText::symbol(),
                         .followsLinkedCoin = true};
}

// Builds the symbol selector and sort menu from the present fields, with the header actions at the
// right end if they belong here. The widgets are snapshots: a new choice reaches them by a
// rebuild, not by an update.
QWidget *ScannerSignalsPanel::buildInline() const
{
    const ScannerSignalsFields &f = m_controller->fields();
    QPointer<ScannerSignalsController> controller(m_controller.get());
    auto *row = new QWidget();
    row->setObjectName(u"scanner-signals-inline-controls"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *symbol = new QuickPickSelector(symbolSpec());
    symbol->setObjectName(u"scanner-signals-symbol-selector"_s);
    line->addWidget(symbol, 0, Qt::AlignVCenter);
    DropdownDefinition sorts;
    for (const QString &sort : scannerSignalSorts())
        sorts.options.append({.value = sort, .label = signalTrendLabel(sort, AppLocalizations::current()),
                              .key = u"scanner-signals-sort:"_s + sort});
    sorts.current = f.sort;
    // The current sort is part of the key, so ALL gives "scanner-signals-sort-menu:ALL".
    sorts.key = u"scanner-signals-sort-menu:"_s + f.sort;
    sorts.onChanged = [controller](const QVariant &value) {
        if (controller)
            controller->onScannerSignalsSortChosen(value.toString());
    };
    auto *sortMenu = new CompactSelector(sorts, 72, 142, scannerSignalsText::sortSignalsBy());
    sortMenu->setObjectName(u"scanner-signals-sort"_s);
    sortMenu->setToolTip(scannerSignalsText::sortSignalsBy());
    line->addWidget(sortMenu, 0, Qt::AlignVCenter);
    line->addStretch(1);
    // Both conditions must hold: the panel owns its legend flag, and the window is wide enough. A
    // width of 600 passes, 599 does not. With a host-owned flag the actions are left out at any
    // width.
    if (!m_controller->legendOverride() && windowLayoutSize(this).width() >= kCompactWidth)
        line->addWidget(headerActions(), 0, Qt::AlignVCenter);
    return row;
}

// Rebuilds the controls only when something they show has changed. Without the check, each loading
// signal would replace the selectors, even while one is in use.
void ScannerSignalsPanel::renderFilters()
{
    const ScannerSignalsFields &f = m_controller->fields();
    const ScannerSignalsDisplay &display = m_controller->display();
    const bool owned = !m_controller->legendOverride();
    // Holds what the built controls copied at construction: choices, chart type, legend state and
    // owner, style and width class. A new input to buildInline(), symbolSpec() or headerActions()
    // must be added here, or the controls keep showing its old value.
    const QString key = QStringList{f.symbol, f.sort, scannerSignalsChartTypeName(f.chartType),
                                    display.symbolChoices.join(u','), owned ? u"own"_s : u"card"_s,
                                    m_controller->legendVisible() ? u"legend"_s : u"none"_s, m_styleKey,
                                    windowLayoutSize(this).width() >= kCompactWidth ? u"wide"_s : u"narrow"_s}
                            .join(u'|');
    if (key == m_filtersKey)
        return;
    m_filtersKey = key;
    m_filters->setTitle(scannerSignalsText::filterAndSort());
    m_filters->setSummary(scannerSignalsFilterSummary(f.symbol, f.sort, AppLocalizations::current()));
    m_filters->setQuickPicks({symbolSpec()});
    // Null in a card, where the host brings its own legend toggle.
    m_filters->setTrailing(owned ? headerActions() : nullptr);
    // Passed as a function, so buildInline() reads the fields at the time it is called.
    m_filters->setContent([this] { return buildInline(); });
}

void ScannerSignalsPanel::render()
{
    const ScannerSignalsFields &f = m_controller->fields();
    const QString style = styleKey();
    const bool restyled = style != m_styleKey;
    // Stored before renderFilters() runs, since the filter key includes it.
    m_styleKey = style;
    // The spinner stands in for the content only until the preferences are read. Later loads leave
    // the content visible.
    const bool waiting = f.loading && !f.data && !f.preferencesLoaded;
    m_spinner->setVisible(waiting);
    m_content->setVisible(!waiting);
    const QString chartName = scannerSignalsChartTypeName(f.chartType);
    m_switch->setCurrent(chartName);
    if (restyled) {
        m_barChart->restyle();
        m_rankedList->restyle();
        m_noData->setText(noDataLabel(AppLocalizations::current()));
        m_switch->setToolTip(QString());
    }
    renderFilters();

    const ScannerSignalsDisplay &display = m_controller->display();
    const bool hasRows = !display.rows.isEmpty();
    const MarketColors colours = marketColorsOf(this);
    // With totals 5, 3, 2 and 1 and rows present the key starts "5|3|2|1|rows|" and ends with the
    // style. The style belongs to it because the row copies its colours and texts.
    const QString legendKey = QStringList{QString::number(display.totals.bullish), QString::number(display.totals.bearish),
                                          QString::number(display.totals.neutral), QString::number(display.totals.mixed),
                                          hasRows ? u"rows"_s : u"none"_s, style}
                                  .join(u'|');
    if (legendKey != m_legendKey) {
        m_legendKey = legendKey;
        m_status->setLegend(hasRows ? legendRow(display.totals, colours) : nullptr);
    }
    // Visibility is set on each render and so is not part of the legend key: toggling the legend
    // does not rebuild its row.
    m_status->setShowLegend(hasRows && m_controller->legendVisible());
    m_status->setLastRefreshed(display.lastUpdated.isEmpty() ? std::nullopt : std::optional(display.lastUpdated));

    const int generation = m_controller->displayGeneration();
    if (!hasRows) {
        m_bodies->setCurrentWidget(m_noData);
    } else if (f.chartType == ScannerSignalsChartType::Table) {
        // Each body remembers the generation it was last filled with, and only the one about to be
        // shown is filled. If a new sort raises the generation from 4 to 5 in table view, the list
        // is refilled at once, while the bar chart stays at 4 and gets its rows when it is next
        // chosen. Going back to the table then refills nothing.
        if (m_listGeneration != generation) {
            m_listGeneration = generation;
            m_rankedList->setRows(display.rows);
        }
        m_bodies->setCurrentWidget(m_rankedList);
    } else {
        if (m_barGeneration != generation) {
            m_barGeneration = generation;
            m_barChart->setRows(display.rows, f.sort);
        }
        m_bodies->setCurrentWidget(m_barChart);
    }

    // The card's guide reads the chart type after the frame.
    if (Observable<QString> *focus = m_controller->hostInputs().guideFocus; focus && focus->value() != chartName) {
        QPointer<ScannerSignalsPanel> self(this);
        runAfterFrame(this, [self, chartName] {
            // The focus is looked up again when the step runs, because the host inputs may have
            // been replaced since.
            if (self && self->m_controller->hostInputs().guideFocus)
                self->m_controller->hostInputs().guideFocus->set(chartName);
        });
    }
}

void ScannerSignalsPanel::setHostInputs(const PanelHostInputs &inputs)
{
    m_controller->setHostInputs(inputs);
    // The controller signals a change only for some of the inputs, so the panel renders here to
    // cover the others, such as a new guide focus.
    render();
}

void ScannerSignalsPanel::setReloadCounter(int counter)
{
    m_controller->setReloadCounter(counter);
}

void ScannerSignalsPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A panel can be shown many times, but the first rendering at the real width and the start of
    // loading belong to the first show only.
    if (m_started)
        return;
    m_started = true;
    // The window's width is known now: the inline controls may take the header actions.
    render();
    m_controller->start();
}

void ScannerSignalsPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Events that leave the style key unchanged are ignored. While a restyle is waiting, further
    // ones are too, so a burst of palette events posts a single call.
    if ((event->type() != QEvent::PaletteChange && event->type() != QEvent::LanguageChange)
        || m_styleKey == styleKey() || m_restylePending)
        return;
    // Later, not now: a new style sheet visits every widget there is, and rebuilding the
    // controls would delete some under its feet.
    m_restylePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before rendering, so a style event raised during render() can post a new
            // call.
            m_restylePending = false;
            // Compared again, because another render may have applied the new style while this
            // call was queued.
            if (m_styleKey != styleKey())
                render();
        },
        Qt::QueuedConnection);
}

} // namespace vantorel
