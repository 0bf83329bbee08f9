/*
 * Shows one coin data set as a ranked summary or as a heatmap, with coin and alignment filters.
 * User input goes to MarketPulseState, whose changed signal leads back to render(), which reads
 * the fields and updates the widgets that build() made once. The costly parts, which are the
 * filters, the summary and the heatmap model, each remember a key of the inputs they were drawn
 * from and are skipped while it is unchanged. Loading starts with the first show event and not in
 * the constructor.
 */
#include "panels/evidence/evidence_widgets.h"
#include "panels/evidence/pulse/market_pulse_panel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/hosting/panel_height.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "dashboard/panel_kit/view_switch.h"
#include "foundation/app_services.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/pulse/evidence_panel_header.h"
#include "panels/evidence/pulse/pulse_heatmap.h"
#include "panels/evidence/pulse/pulse_icons.h"
#include "panels/evidence/pulse/pulse_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The "no filter" value for both the coin and the alignment, so it is compared with either field.
const QString kAll = u"ALL"_s;
constexpr int kInset = 12;
constexpr int kReserve = 58;

// Looked up on each call, so callbacks that run long after they were created still use the
// language current at that time.
const AppLocalizations &language() { return AppLocalizations::current(); }

// The value is both what a click passes to setPulseAlignment and what is compared with the state's
// alignment to find the selected chip.
struct ChipSpec
{
    QString value;
    QColor color;
    PulseIcon icon;
};

// Built afresh for each chip row, so the theme's primary colour and the user's rising and falling
// colours are current. The list order is the order on screen.
QList<ChipSpec> alignmentChips()
{
    const MarketColors colors;
    const QColor green(0x4C, 0xAF, 0x50);
    const QColor red(0xF4, 0x43, 0x36);
    return {{kAll, appliedTheme().primary, PulseIcon::Infinity},
            {u"BULLISH"_s, colors.risingColor(green, red), PulseIcon::TrendUp},
            {u"BEARISH"_s, colors.fallingColor(green, red), PulseIcon::TrendDown},
            {u"NEUTRAL"_s, QColor(0x9E, 0x9E, 0x9E), PulseIcon::MinusCircle},
            {u"MIXED"_s, QColor(0x60, 0x7D, 0x8B), PulseIcon::Split},
            {u"CONFLICT"_s, QColor(0xFF, 0x98, 0x00), PulseIcon::Warning}};
}

// Mixed and conflict take texts of their own here; the other values, "ALL" included, go through
// pulseAlignmentName.
QString chipLabel(const QString &value)
{
    const AppLocalizations &l = language();
    if (value == u"MIXED")
        return pulseText::mixed(l);
    if (value == u"CONFLICT")
        return pulseText::conflict(l);
    return pulseAlignmentName(l, value);
}

QString rgba(const QColor &color, double alpha)
{
    return u"rgba(%1,%2,%3,%4)"_s.arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

// Feeds sample cells to pulseCellStyle and shows the icon, colour and label it returns, so the
// legend needs no table of its own to keep in step. There are eight entries: five alignments of a
// complete cell, a stale one, a scanner-only one and a missing one. Labels and colours are fixed
// at build time, hence render() makes a new legend when the style key changes.
QWidget *pulseLegend()
{
    const AppLocalizations &l = language();
    auto *legend = new QWidget();
    legend->setObjectName(u"market-pulse-legend"_s);
    auto *row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const QJsonObject complete{{u"source_status"_s, u"COMPLETE"_s}};
    QList<std::optional<QJsonObject>> cells;
    for (const QString &alignment : {u"BULLISH_ALIGNED"_s, u"BEARISH_ALIGNED"_s, u"NEUTRAL"_s, u"MIXED"_s, u"CONFLICT"_s}) {
        QJsonObject cell = complete;
        cell.insert(u"alignment"_s, alignment);
        cells.append(cell);
    }
    cells.append(QJsonObject{{u"source_status"_s, u"STALE"_s}});
    cells.append(QJsonObject{{u"source_status"_s, u"SCANNER_ONLY"_s}});
    // Stands for a coin and timeframe without any cell; the loop below turns it into a null
    // pointer for pulseCellStyle.
    cells.append(std::nullopt);
    for (const std::optional<QJsonObject> &cell : cells) {
        const PulseCellStyle style = pulseCellStyle(l, cell ? &*cell : nullptr);
        auto *entry = new QWidget(legend);
        auto *line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto *icon = new QLabel(entry);
        icon->setPixmap(pulseIcon(style.icon, style.color, 14).pixmap(14, 14));
        line->addWidget(icon);
        auto *text = new QLabel(style.label, entry);
        text->setProperty("role", u"small"_s);
        line->addWidget(text);
        row->addWidget(entry);
    }
    row->addStretch(1);
    return legend;
}
} // namespace

// Takes the session from the app services and the shared preferences, then delegates; the other
// constructor accepts these inputs directly.
MarketPulsePanel::MarketPulsePanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent)
    : MarketPulsePanel(MarketPulseState::Inputs{.session = &services.session, .preferences = &PreferencesStore::shared()},
                       inputs, parent)
{
}

// The order matters: build() reads m_state, and render() expects the widgets that build() creates,
// so the signal is connected only after both exist.
MarketPulsePanel::MarketPulsePanel(MarketPulseState::Inputs stateInputs, const PanelHostInputs &inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
    , m_state(std::make_unique<MarketPulseState>(std::move(stateInputs), inputs))
{
    setObjectName(u"market-pulse-panel"_s);
    build();
    connect(m_state.get(), &MarketPulseState::changed, this, &MarketPulsePanel::render);
    // The layout depends on the size of the window, which can change without this panel being
    // resized. A full render is needed only when the compact limit is crossed, while the card
    // height is refitted every time.
    new WindowSizeWatch(this, [this] {
        if (compact() != m_compact)
            render();
        fitCard();
    });
    render();
}

// Closes the state while the whole panel still exists. After this body the members go, m_state
// among them, and the child widgets follow later in the QWidget destructor.
MarketPulsePanel::~MarketPulsePanel()
{
    m_state->close();
}

// Measures the window and not the panel: 599 is compact, 600 is not.
bool MarketPulsePanel::compact() const
{
    return windowLayoutSize(this).width() < 600;
}

// Part of every redraw key below, so a change in it makes the filters, the summary and the heatmap
// draw again.
QString MarketPulsePanel::styleKey() const
{
    return evidencePanelStyleKey(compact());
}

// Creates the fixed widgets once; their changing content is left to render(). In full screen the
// header and the placeholder are not made, which is why render() tests both pointers.
void MarketPulsePanel::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    MarketPulseState *state = m_state.get();
    if (!m_inputs.fullScreen) {
        // Texts are passed as functions so that the header can ask again after a language change.
        // No description is given, so the title stands alone. The task returned by loadMarketPulse
        // is dropped when the refresh lambda ends; a QCoro coroutine starts at once and runs on
        // without its task object.
        EvidencePanelHeaderSpec spec{.key = u"market-pulse"_s,
                                     .guideId = u"market-pulse"_s,
                                     .title = [] { return pulseText::title(language()); },
                                     .fullScreenTip = [] { return pulseText::openFullScreen(language()); },
                                     .refreshTip = [] { return pulseText::refresh(language()); },
                                     .toggleLegend = [state] { state->toggleShowLegend(); },
                                     .refresh = [state] { QCoro::Task<> load = state->loadMarketPulse(); }};
        // Whether there is a button is decided here, but the press looks up the handler in the
        // state's inputs, because setHostInputs can replace it in the meantime. That is also why
        // it is tested again.
        if (m_inputs.onOpenFullScreen)
            spec.openFullScreen = [state] {
                if (const auto &open = state->hostInputs().onOpenFullScreen)
                    open(PanelStartState());
            };
        m_header = new EvidencePanelHeader(std::move(spec), this);
        outer->addWidget(m_header);
        outer->addSpacing(8);
        // Has no parent yet; adding it to the placeholder's layout below gives it one.
        auto *spinner = new BusyIndicator(28, 3);
        m_placeholder = new QWidget(this);
        m_placeholder->setObjectName(u"market-pulse-placeholder"_s);
        m_placeholder->setFixedHeight(180);
        auto *box = new QVBoxLayout(m_placeholder);
        box->addWidget(spinner, 0, Qt::AlignCenter);
        outer->addWidget(m_placeholder);
    }
    m_card = new QFrame(this);
    m_card->setObjectName(u"market-pulse-card"_s);
    m_card->setProperty("role", u"card"_s);
    auto *body = new QVBoxLayout(m_card);
    body->setContentsMargins(kInset, kInset, kInset, kInset);
    body->setSpacing(8);
    const AppLocalizations &l = language();
    // The ids are the values stored in the state's view field. render() compares with "heatmap"
    // and treats anything else as the summary. The labels are fixed here, so changeEvent has to
    // replace them.
    m_views = new ViewSwitch(u"market-pulse-view-selector"_s,
                             {{u"summary"_s, Glyph::LeaderboardOutlined, pulseText::viewSummary(l)},
                              {u"heatmap"_s, Glyph::TableChartOutlined, pulseText::viewHeatmap(l)}},
                             m_state->fields().view, [state](const QVariant &value) { state->setView(value.toString()); },
                             m_card);
    body->addWidget(m_views);
    m_filters = new CollapsibleControls(m_card);
    m_filters->setObjectName(u"market-pulse-filter-bar"_s);
    // The same limit as in compact(); keep the two equal, or the bar and the chips would switch
    // form at different widths.
    m_filters->setBreakpoint(600);
    body->addWidget(m_filters);
    // Holds the labelled chips in compact windows only; in wide ones the chips sit in the filter
    // row. Scrolling lets the row be wider than the card.
    m_chipArea = new QScrollArea(m_card);
    m_chipArea->setObjectName(u"market-pulse-direction-filters"_s);
    m_chipArea->setFrameShape(QFrame::NoFrame);
    m_chipArea->setWidgetResizable(true);
    m_chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_chipArea->setFixedHeight(40);
    // The selector covers the scroll area, its viewport and the content widget, so the card's
    // background shows through all three.
    m_chipArea->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    body->addWidget(m_chipArea);
    m_status = new PanelStatusBar(m_card);
    m_status->setObjectName(u"market-pulse-status"_s);
    m_status->setLegendScrolls(true);
    body->addWidget(m_status);
    // Holds three pages: summary, heatmap and a notice for no data. The render functions choose
    // the page.
    m_content = new QStackedWidget(m_card);
    m_content->setObjectName(u"market-pulse-content"_s);
    m_summary = new RankedSummary({.id = u"market-pulse"_s});
    m_content->addWidget(m_summary);
    m_heatmap = new PulseHeatmap();
    m_content->addWidget(m_heatmap);
    m_empty = new QLabel();
    m_empty->setObjectName(u"market-pulse-empty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setProperty("role", u"muted"_s);
    m_content->addWidget(m_empty);
    body->addWidget(m_content, 1);
    // In full screen the card takes the remaining height. Otherwise its height is set by
    // fitCard(), and the stretch below it absorbs what is left over.
    outer->addWidget(m_card, m_inputs.fullScreen ? 1 : 0);
    if (!m_inputs.fullScreen)
        outer->addStretch(1);
}

// Does nothing in full screen, where the layout sets the height; a fixed height would stop the
// card from filling the window.
void MarketPulsePanel::fitCard()
{
    if (m_inputs.fullScreen)
        return;
    const std::optional<int> available = m_inputs.panelHeight ? std::optional(int(*m_inputs.panelHeight)) : std::nullopt;
    // The view of all coins asks for a larger minimum, 420 against 340 for one coin, so the height
    // has to be refitted when the coin changes.
    const int minimum = m_state->fields().symbol == kAll ? 420 : 340;
    m_card->setFixedHeight(fitPanelHeight(minimum, available, kReserve, int(windowLayoutSize(this).width())));
}

// Makes a new row from the current state; the selection is never updated in place. The compact
// form has text on every chip and is 36 high. The wide form is 30 high and has text only on "ALL",
// so there the tooltip and the accessible name carry the meaning of the other chips.
QWidget *MarketPulsePanel::buildChips(bool compactForm)
{
    auto *row = new QWidget();
    row->setObjectName(compactForm ? u"market-pulse-chips-compact"_s : u"market-pulse-chips"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    MarketPulseState *state = m_state.get();
    const ThemeTokens &theme = appliedTheme();
    for (const ChipSpec &chip : alignmentChips()) {
        const bool selected = chip.value == m_state->fields().alignment;
        const bool withText = compactForm || chip.value == kAll;
        auto *button = new QToolButton(row);
        button->setObjectName(u"market-pulse-alignment:"_s + chip.value);
        button->setToolTip(chipLabel(chip.value));
        button->setAccessibleName(chipLabel(chip.value));
        button->setCheckable(true);
        button->setChecked(selected);
        button->setIcon(pulseIcon(chip.icon, selected ? chip.color : theme.onSurfaceVariant, 16));
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        if (withText)
            button->setText(chipLabel(chip.value));
        button->setFixedHeight(compactForm ? 36 : 30);
        button->setMinimumWidth(withText ? 46 : 30);
        button->setCursor(Qt::PointingHandCursor);
        // The selected chip uses its own colour for border and text and an 18 percent tint of it
        // as fill; the others use neutral theme colours.
        const QColor border = selected ? chip.color : theme.outline;
        const QString fill = selected ? rgba(chip.color, 0.18) : rgba(theme.surface, 0.55);
        const QColor text = selected ? chip.color : theme.onSurfaceVariant;
        // All four values go into one arg() call, which replaces the markers in a single pass. For
        // a selected "CONFLICT" chip they are rgba(255,152,0,0.18), #ff9800, #ff9800 and 600.
        button->setStyleSheet(u"QToolButton { background: %1; border: 1px solid %2; border-radius: 15px; color: %3; "
                              u"padding: 0 8px; font-weight: %4; }"_s
                                  .arg(fill, border.name(), text.name(), selected ? u"600"_s : u"400"_s));
        // Copied for the lambda, because the chip belongs to a list that is gone once the loop
        // ends.
        const QString value = chip.value;
        connect(button, &QToolButton::clicked, this, [state, value] { state->setPulseAlignment(value); });
        line->addWidget(button);
    }
    line->addStretch(1);
    return row;
}

// Runs as the content builder given to m_filters, and reads the state at the time of the call. It
// returns a new widget without a parent.
QWidget *MarketPulsePanel::buildFilterArea()
{
    const MarketPulseFields &f = m_state->fields();
    const PulseIndex &index = m_state->index();
    const AppLocalizations &l = language();
    auto *area = new QScrollArea();
    area->setObjectName(u"market-pulse-filter-area"_s);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(compact() ? 32 : 40);
    area->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    auto *row = new QWidget();
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    MarketPulseState *state = m_state.get();
    // A coin that the index does not hold is shown as "ALL" in the picker; the state's own field
    // is left as it is.
    const QString value = f.symbol == kAll || index.hasCoin(f.symbol) ? f.symbol : kAll;
    QList<QuickPickOption> options{{kAll, pulseText::all(l), true}};
    for (const QString &coin : index.coins)
        options.append({coin, index.names.value(coin), true});
    auto *pick = new QuickPickSelector({.id = u"symbol"_s,
                                        .value = value,
                                        .options = options,
                                        .onChanged = [state](const QString &chosen) { state->selectPulseSymbol(chosen); },
                                        .label = pulseText::symbolLabel(l),
                                        .followsLinkedCoin = true},
                                       row);
    pick->setObjectName(u"market-pulse-symbol:"_s + value);
    line->addWidget(pick, 0, Qt::AlignVCenter);
    // In compact windows the chips are in m_chipArea instead, so adding them here would show them
    // twice.
    if (!compact()) {
        line->addSpacing(4);
        line->addWidget(buildChips(false), 0, Qt::AlignVCenter);
    }
    line->addStretch(1);
    area->setWidget(row);
    return area;
}

// Filters belong to the heatmap alone. In the summary view they are hidden and the key is left as
// it was, so going back with nothing changed reuses the existing widgets.
void MarketPulsePanel::renderFilters()
{
    const MarketPulseFields &f = m_state->fields();
    const bool heatmap = f.view == u"heatmap";
    m_filters->setVisible(heatmap);
    m_chipArea->setVisible(heatmap && m_compact);
    if (!heatmap)
        return;
    const PulseIndex &index = m_state->index();
    // Whatever is drawn below must be covered by this key, or it will go stale. With coin "BTC",
    // alignment "BULLISH" and generation 7 it ends in "|BTC|BULLISH|7".
    const QString key = m_styleKey + u'|' + f.symbol + u'|' + f.alignment + u'|'
                        + QString::number(m_state->dataGeneration());
    if (key == m_filtersKey)
        return;
    m_filtersKey = key;
    const AppLocalizations &l = language();
    const QString value = f.symbol == kAll || index.hasCoin(f.symbol) ? f.symbol : kAll;
    const QString coin = value == kAll ? pulseText::all(l) : value;
    m_filters->setTitle(pulseText::filterTitle(l));
    // The collapsed line names just the coin in compact form, as the chips stay visible beneath
    // it. In wide form it adds the alignment, such as "BTC · " and the alignment's name.
    m_filters->setSummary(m_compact ? coin : coin + u" · "_s + pulseAlignmentName(l, f.alignment));
    MarketPulseState *state = m_state.get();
    QList<QuickPickOption> options{{kAll, pulseText::all(l), true}};
    for (const QString &base : index.coins)
        options.append({base, index.names.value(base), true});
    m_filters->setQuickPicks({QuickPickSpec{.id = u"symbol"_s,
                                            .value = value,
                                            .options = options,
                                            .onChanged = [state](const QString &chosen) { state->selectPulseSymbol(chosen); },
                                            .label = pulseText::symbolLabel(l),
                                            .followsLinkedCoin = true}});
    m_filters->setContent([this] { return buildFilterArea(); });
    if (m_compact) {
        // The old row is taken out first because setWidget would delete it on the spot. This
        // render may have been started by a click on one of its chips, and that button must live
        // until its signal has returned.
        QWidget *old = m_chipArea->takeWidget();
        if (old)
            old->deleteLater();
        m_chipArea->setWidget(buildChips(true));
    }
}

void MarketPulsePanel::renderSummary()
{
    const MarketPulseFields &f = m_state->fields();
    // The coin and alignment filters are left out on purpose: the summary does not use them, so
    // changing them need not rebuild it.
    const QString key = QString::number(m_state->dataGeneration()) + u'|' + f.summarySide + u'|' + m_styleKey;
    if (key == m_summaryKey)
        return;
    m_summaryKey = key;
    MarketPulseState *state = m_state.get();
    const AppLocalizations &l = language();
    const ThemeTokens &theme = appliedTheme();
    RankedSummarySpec spec{.id = u"market-pulse"_s, .side = f.summarySide};
    spec.onSideChanged = [state](const QString &side) { state->setSummarySide(side); };
    for (const QString &side : {u"BULLISH"_s, u"BEARISH"_s}) {
        const QColor tone = sideColor(side);
        QList<RankedSummaryRow> &rows = side == u"BULLISH" ? spec.bullish : spec.bearish;
        for (const PulseSummaryEntry &entry : m_state->ranked(side)) {
            // The denominator for this row. With three timeframes, two of them in the scanner
            // list, the first metric reads "2/3".
            const qsizetype t = entry.timeframes.size();
            RankedSummaryRow row;
            row.name = entry.symbol;
            const qsizetype agrees = entry.scannerTimeframes.size();
            // The first two metrics are shares of the entry's timeframes, the third is a plain
            // count. Each is coloured from one upwards and muted at zero.
            row.metrics = {
                {pulseText::scannerAgrees(l), QString::number(agrees) + u'/' + QString::number(t),
                 agrees >= 1 ? tone : theme.onSurfaceVariant},
                {pulseText::strengthening(l), QString::number(entry.strengthening) + u'/' + QString::number(t),
                 entry.strengthening >= 1 ? tone : theme.onSurfaceVariant},
                {pulseText::opposing(l), QString::number(entry.opposing),
                 entry.opposing >= 1 ? QColor(0xFF, 0x98, 0x00) : theme.onSurfaceVariant}};
            QStringList marked;
            // Keeps the entry's order and ticks those the scanner list holds too: 5m, 1h and 4h
            // with 1h in the scanner list give "5m · 1h ✓ · 4h".
            for (const QString &timeframe : entry.timeframes)
                marked.append(entry.scannerTimeframes.contains(timeframe) ? timeframe + u" ✓"_s : timeframe);
            row.highlight = RankedSummaryMetric{pulseText::timeframes(l), marked.join(u" · "_s), theme.onSurface};
            row.showChartButton = true;
            // Prefers the first scanner timeframe, then the entry's first one, and stays unset if
            // both lists are empty. In the example above the result is 1h, not 5m.
            row.timeframe = !entry.scannerTimeframes.isEmpty() ? entry.scannerTimeframes.first()
                            : !entry.timeframes.isEmpty()      ? std::optional(entry.timeframes.first())
                                                               : std::nullopt;
            // The row keeps this callback, so it holds a guarded pointer that turns null with the
            // state, and its own copy of the entry.
            QPointer<MarketPulseState> guard(state);
            row.onTap = [guard, entry] {
                if (guard)
                    guard->openPulseHeatmapAt(entry);
            };
            rows.append(std::move(row));
        }
    }
    spec.bullishLabel = [](int count) { return language().topBullishTitle(count); };
    spec.bearishLabel = [](int count) { return language().topBearishTitle(count); };
    spec.description = pulseText::summaryAbout(l);
    spec.emptyText = pulseText::summaryEmpty(l);
    m_summary->setSpec(std::move(spec));
}

void MarketPulsePanel::renderHeatmap()
{
    const MarketPulseFields &f = m_state->fields();
    const PulseIndex &index = m_state->index();
    // With "ALL" the alignment filter picks the coins. A single coin is taken if the index has it;
    // otherwise the list is empty, which leads to the notice below.
    const QStringList coins = f.symbol == kAll ? pulseShownCoins(index, f.alignment)
                              : index.hasCoin(f.symbol) ? QStringList{f.symbol}
                                                        : QStringList();
    const bool one = f.symbol != kAll;
    // A single coin can be in the index and still have no timeframe left under the chosen
    // alignment, so that case is tested separately.
    const bool empty = index.cells.isEmpty() || coins.isEmpty()
                       || (one && pulseShownTimeframes(index, f.symbol, f.alignment).isEmpty());
    // Returns without touching m_heatmapKey, so the heatmap keeps its last model and can be shown
    // again at once if the same inputs come back.
    if (empty) {
        m_empty->setText(pulseText::noRecentData(language()));
        m_content->setCurrentWidget(m_empty);
        return;
    }
    // Unlike the summary's key, this one holds the coin and the alignment, since both decide what
    // the model shows.
    const QString key = QString::number(m_state->dataGeneration()) + u'|' + f.symbol + u'|' + f.alignment + u'|' + m_styleKey;
    if (key != m_heatmapKey) {
        m_heatmapKey = key;
        MarketPulseState *state = m_state.get();
        QPointer<MarketPulseState> guard(state);
        m_heatmap->setBackdrop(appliedTheme().surfaceContainerLow);
        m_heatmap->setModel(m_state->sharedIndex(), coins, f.symbol, f.alignment,
                            {.selectCoin =
                                 [guard](const QString &base) {
                                     if (guard)
                                         guard->selectPulseSymbol(base);
                                 },
                             .openTimeframe =
                                 [guard](const QString &symbol, const QString &timeframe) {
                                     if (guard)
                                         guard->openTimeframe(symbol, timeframe);
                                 }});
    }
    m_content->setCurrentWidget(m_heatmap);
}

// Runs on each state change and whenever the style key or the compact form changes, so it must
// stay cheap when little has changed. m_styleKey and m_compact are set before anything else is
// drawn, because the functions called further down read them.
void MarketPulsePanel::render()
{
    const MarketPulseFields &f = m_state->fields();
    const QString style = styleKey();
    const bool restyled = style != m_styleKey;
    m_styleKey = style;
    m_compact = compact();
    if (m_header)
        m_header->setState(f.showLegend, f.loading);
    if (restyled)
        m_status->setLegend(pulseLegend());
    m_status->setShowLegend(f.showLegend);
    // No data, a missing or non-text value and an empty text all end as "not set", so no timestamp
    // is formatted from them.
    const QJsonValue updated = f.data ? f.data->value(u"last_updated"_s) : QJsonValue();
    const QString updatedText = updated.isString() ? updated.toString() : QString();
    m_status->setLastRefreshed(updatedText.isEmpty() ? std::nullopt : std::optional(shortTimestampLabel(updatedText)));
    m_views->setCurrent(f.view);

    // True only while loading with nothing to show yet. A later reload keeps the card with its old
    // data, and just the header's spinner tells of it. Full screen has no placeholder, so its card
    // is always shown.
    const bool waiting = f.loading && !f.data && !m_inputs.fullScreen;
    if (m_placeholder)
        m_placeholder->setVisible(waiting);
    m_card->setVisible(!waiting);
    fitCard();
    renderFilters();
    if (f.view == u"heatmap")
        renderHeatmap();
    else {
        renderSummary();
        m_content->setCurrentWidget(m_summary);
    }
}

// Both copies have to change together: fitCard() reads m_inputs, while the full-screen button
// reads the inputs held by the state. The height is refitted because panelHeight may differ.
void MarketPulsePanel::setHostInputs(const PanelHostInputs &inputs)
{
    m_inputs = inputs;
    m_state->setHostInputs(inputs);
    fitCard();
}

void MarketPulsePanel::setReloadCounter(int counter)
{
    m_inputs.reloadCounter = counter;
    m_state->setReloadCounter(counter);
}

// The state is started at the first show only; hiding the panel and showing it again does not
// start it a second time.
void MarketPulsePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_state->start();
}

void MarketPulsePanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // render() sets only the current view on the switch and not its labels, so they are replaced
    // here.
    if (event->type() == QEvent::LanguageChange && m_views) {
        const AppLocalizations &l = language();
        m_views->setLabels({pulseText::viewSummary(l), pulseText::viewHeatmap(l)});
    }
    // Renders only if the style key really differs from the one last drawn, so events that leave
    // it the same cost nothing.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) && m_styleKey != styleKey())
        render();
}

// Most resizes need no new content; a render follows only when the compact limit has been crossed
// since the last one.
void MarketPulsePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (compact() != m_compact)
        render();
}

} // namespace vantorel
