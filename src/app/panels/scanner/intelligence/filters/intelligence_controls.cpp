/*
 * Turns the state of the Scanner Intelligence panel into a plain model and shows it as a strip of
 * view tabs above a collapsible filter bar. Control runs one way: a click calls one of the actions
 * handed in, and the widgets take their new state only when a later setModel brings it. The same
 * model feeds two forms of the filters, the inline row and the quick picks, so both offer the same
 * coins, timeframes and windows. The strip is built on the first setModel and again when the staff
 * flag changes; otherwise only its current tab moves.
 */
#include "panels/scanner/intelligence/filters/intelligence_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/view_switch.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/compact_panel_theme.h"
#include "foundation/widgets/compact_selector.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/window_choices.h"
#include "panels/scanner/intelligence/filters/intelligence_filters.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/intelligence/intelligence_view_tabs.h"
#include "panels/scanner/scanner_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Window lengths in hours, in the order the segments show them. quickPicks spells out the same
// three lengths, so a change here has to be made there too, or the inline row and the quick picks
// would offer different windows.
constexpr int kWindows[] = {6, 24, 168};
constexpr int kDot = 8;

// Builds one checkable button per window length. The choice is fixed at build time through
// current, so a new choice shows once the row is built again from a new model.
QWidget *windowSelector(int current, const std::function<void(int)> &choose)
{
    auto *box = new QWidget();
    box->setObjectName(u"scanner-intelligence-window"_s);
    box->setAccessibleName(intelligenceText::timeWindow());
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const int count = int(std::size(kWindows));
    for (int i = 0; i < count; ++i) {
        const int hours = kWindows[i];
        auto *segment = new QToolButton(box);
        segment->setObjectName(u"scanner-intelligence-window:"_s + QString::number(hours));
        segment->setText(windowLengthLabel(hours));
        segment->setCheckable(true);
        segment->setChecked(hours == current);
        segment->setProperty(kSegmentedProperty, true);
        // Tells the style sheet which corners a segment has: with three windows, index 0 is first,
        // 1 is middle and 2 is last. The test for first comes before the one for last, so a single
        // segment would count as first.
        segment->setProperty("segmentEdge", i == 0 ? u"first"_s : i == count - 1 ? u"last"_s : u"middle"_s);
        segment->setFocusPolicy(Qt::StrongFocus);
        segment->setCursor(Qt::PointingHandCursor);
        // A click has already toggled the checkable button when this runs, so the check is put
        // back first. With 24 current, a click on 6 unchecks 6 again and calls choose(6); a click
        // on 24 checks 24 again and calls nothing. The callback is captured by value because the
        // button outlives this function.
        QObject::connect(segment, &QToolButton::clicked, segment, [segment, hours, current, choose] {
            segment->setChecked(hours == current); // the state decides what stays selected
            if (hours != current && choose)
                choose(hours);
        });
        row->addWidget(segment);
    }
    box->setStyleSheet(segmentedButtonSheet(10, 30));
    return box;
}

QWidget *filterButton(bool marked, const std::function<void()> &open)
{
    auto *button = new PanelIconButton(u"scanner-intelligence-filter-button"_s, Glyph::Tune,
                                       &intelligenceText::filterAndSort);
    QObject::connect(button, &QToolButton::clicked, button, [open] {
        if (open)
            open();
    });
    // The dot is a child label placed once, from the button's width at this moment: 8 pixels of
    // dot and 3 of margin put its left edge 11 pixels in from the right. The 4 pixel radius is
    // half of kDot, which makes it round.
    if (marked) {
        auto *dot = new QLabel(button);
        dot->setObjectName(u"scanner-intelligence-filter-dot"_s);
        dot->setFixedSize(kDot, kDot);
        dot->setStyleSheet(u"background-color: %1; border-radius: 4px;"_s.arg(appliedTheme().primary.name()));
        dot->move(button->width() - kDot - 3, 3);
    }
    return button;
}
} // namespace

// Takes a snapshot of what the controls need, so they can be compared and redrawn without reading
// the state again. The symbol and timeframe lists are filled before the shown entries, which are
// picked from them.
IntelligenceControlsModel intelligenceControlsModel(const ScannerIntelligenceState &state)
{
    const ScannerIntelligenceFields &fields = state.fields();
    IntelligenceControlsModel model;
    model.view = fields.view;
    model.staff = state.canSeeInternalTools();
    model.marketWide = state.isMarketWideView();
    model.symbols = intelligenceSymbols(fields.data, fields.rotationSymbolFilter, fields.symbol);
    model.shownSymbol = shownSymbol(model.marketWide, model.symbols, fields.rotationSymbolFilter, fields.symbol);
    model.timeframes = intelligenceTimeframes(fields.data);
    model.shownTimeframe = shownTimeframe(model.timeframes, fields.timeframe);
    model.windowHours = fields.windowHours;
    model.summary = filterSummaryText(model.marketWide, fields.rotationSymbolFilter, fields.symbol, fields.timeframe,
                                      fields.windowHours);
    model.filtersMarked = scannerFiltersMarked(fields.direction, fields.event, fields.minimumConfidence);
    return model;
}

IntelligenceViewStrip::IntelligenceViewStrip(bool staff, IntelligenceView current,
                                             std::function<void(IntelligenceView)> choose, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The scroll area must leave the tabs' size alone, since fit() sets it by hand.
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QList<ViewSwitchOption> options;
    for (const IntelligenceViewTab &tab : intelligenceViewTabs(staff))
        options.append({intelligenceViewName(tab.view), tab.icon, tab.label});
    // The switch carries views as their names, so a choice is turned back into a view here. A name
    // that matches no view, or an empty callback, is ignored.
    m_tabs = new ViewSwitch(u"scanner-intelligence-view-tabs"_s, options, intelligenceViewName(current),
                            [choose = std::move(choose)](const QVariant &value) {
                                if (const std::optional<IntelligenceView> view = intelligenceViewNamed(value.toString());
                                    view && choose)
                                    choose(*view);
                            });
    setWidget(m_tabs);
    fit();
}

int IntelligenceViewStrip::labelledWidth() const
{
    // What the segments take with their labels beside the icons, however they show now.
    int width = 0;
    for (int i = 0; i < m_tabs->count(); ++i) {
        auto *segment = static_cast<QToolButton *>(m_tabs->segment(i));
        // Style sheet and font have to be applied before the hint is read. The label style is then
        // set only for the measurement and the shown one put back, so an icon-only segment still
        // counts at its full width.
        segment->ensurePolished();
        const Qt::ToolButtonStyle shown = segment->toolButtonStyle();
        segment->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        width += segment->sizeHint().width();
        segment->setToolButtonStyle(shown);
    }
    return width;
}

void IntelligenceViewStrip::fit()
{
    // The tabs fill a wide strip and keep their full width in a narrow one. With 420 pixels of
    // labelled segments, a viewport of 600 gives 600, and one of 300 gives 420, which scrolls.
    const int width = std::max(viewport()->width(), labelledWidth());
    m_tabs->resize(width, m_tabs->sizeHint().height());
}

QSize IntelligenceViewStrip::sizeHint() const
{
    const int labelled = labelledWidth();
    const int bar = horizontalScrollBar()->sizeHint().height();
    // Room for the horizontal scroll bar is added only when the labels do not fit, so the bar does
    // not cover the tabs.
    return {labelled, m_tabs->sizeHint().height() + (viewport()->width() < labelled ? bar : 0)};
}

QSize IntelligenceViewStrip::minimumSizeHint() const
{
    // A minimum width of 0 lets the panel become narrower than the tabs, which then scroll instead
    // of holding the panel open.
    return {0, sizeHint().height()};
}

void IntelligenceViewStrip::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fit();
    // The height hint depends on the viewport's width, so the layout has to ask for it again after
    // a resize.
    updateGeometry();
}

IntelligenceControls::IntelligenceControls(IntelligenceControlsActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(u"scanner-intelligence-controls"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_filters = new CollapsibleControls(this);
    m_filters->setObjectName(u"scanner-intelligence-filter-bar"_s);
    m_filters->setBreakpoint(CollapsibleControls::kDefaultBreakpoint);
    column->addWidget(m_filters);
}

QWidget *IntelligenceControls::buildInline(const IntelligenceControlsModel &model) const
{
    auto *row = new QWidget();
    row->setObjectName(u"scanner-intelligence-inline-controls"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The symbol pick is taken with first() below. That holds because quickPicks appends it before
    // the others, under the same test for a non-empty symbol list.
    const QList<QuickPickSpec> picks = quickPicks(model);
    if (!model.symbols.isEmpty()) {
        auto *symbol = new QuickPickSelector(picks.first());
        symbol->setObjectName(u"scanner-intelligence-symbol-selector"_s);
        line->addWidget(symbol, 0, Qt::AlignVCenter);
    }
    if (!model.timeframes.isEmpty()) {
        DropdownDefinition definition;
        // Greyed, with the smallest window that holds them, where 12 candles do not fit.
        for (const QuickPickOption &choice :
             timeframeChoicesForWindow(AppLocalizations::current(), model.timeframes, model.windowHours))
            definition.options.append({.value = choice.value, .label = choice.label, .enabled = choice.enabled});
        definition.current = model.shownTimeframe.value_or(QString());
        definition.key = u"scanner-intelligence-timeframe"_s;
        // The callback is copied so that the lambda does not depend on this object.
        const auto choose = m_actions.chooseTimeframe;
        definition.onChanged = [choose](const QVariant &value) {
            if (choose)
                choose(value.toString());
        };
        line->addWidget(new CompactSelector(definition, 72, 110, intelligenceText::timeframe()), 0, Qt::AlignVCenter);
    }
    line->addWidget(windowSelector(model.windowHours, m_actions.chooseWindow), 0, Qt::AlignVCenter);
    if (model.view == IntelligenceView::Leaders || model.view == IntelligenceView::Rotation)
        line->addWidget(filterButton(model.filtersMarked, m_actions.openFilters), 0, Qt::AlignVCenter);
    line->addStretch(1);
    return row;
}

// The order matters: symbol, timeframe, window. Symbol and timeframe are left out when their lists
// are empty, while the window is always there, so the list is never empty.
QList<QuickPickSpec> IntelligenceControls::quickPicks(const IntelligenceControlsModel &model) const
{
    QList<QuickPickSpec> picks;
    if (!model.symbols.isEmpty()) {
        const auto choose = m_actions.chooseSymbol;
        // A market-wide view gets an extra entry for all coins; the other views have to name one.
        picks.append({.id = u"symbol"_s,
                      .value = model.shownSymbol,
                      .options = buildQuickPickOptions(model.symbols, model.marketWide
                                                                          ? std::optional(intelligenceText::all())
                                                                          : std::nullopt),
                      .onChanged = [choose](const QString &value) {
                          if (choose)
                              choose(value);
                      },
                      .label = intelligenceText::symbol(),
                      .followsLinkedCoin = true});
    }
    if (!model.timeframes.isEmpty()) {
        const auto choose = m_actions.chooseTimeframe;
        picks.append({.id = u"timeframe"_s,
                      .value = model.shownTimeframe,
                      .options = timeframeChoicesForWindow(AppLocalizations::current(), model.timeframes, model.windowHours),
                      .onChanged = [choose](const QString &value) {
                          if (choose)
                              choose(value);
                      },
                      .label = intelligenceText::timeframe()});
    }
    const auto choose = m_actions.chooseWindow;
    picks.append({.id = u"window"_s,
                  .value = QString::number(model.windowHours),
                  .options = windowChoices({6, 24, 168}),
                  .onChanged = [choose](const QString &value) {
                      bool ok = false;
                      // Values travel as text here, so "24" becomes 24, and text that is no whole
                      // number is dropped.
                      const int hours = value.toInt(&ok);
                      if (ok && choose)
                          choose(hours);
                  },
                  .label = intelligenceText::timeWindow()});
    return picks;
}

void IntelligenceControls::setModel(const IntelligenceControlsModel &model)
{
    // An equal model changes nothing, which spares the inline row a rebuild. Before the first call
    // no model is held, so that call always goes through.
    if (m_model == model)
        return;
    // Has to be worked out before m_model is overwritten, or the old staff flag would be lost. It
    // is true on the first call, so m_strip exists whenever the other branch uses it.
    const bool tabsChanged = !m_model || m_model->staff != model.staff;
    m_model = model;
    if (tabsChanged) {
        // A tab's own click may have led here: the old strip goes once the click is done.
        if (m_strip) {
            m_strip->hide();
            m_strip->deleteLater();
        }
        m_strip = new IntelligenceViewStrip(model.staff, model.view, m_actions.chooseView, this);
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_strip);
    } else {
        m_strip->tabs()->setCurrent(intelligenceViewName(model.view));
    }
    const bool lifecycle = model.view == IntelligenceView::RecentBreakouts;
    m_filters->setVisible(!lifecycle);
    // The filters keep their old contents while hidden; the next model for another view fills them
    // in.
    if (lifecycle)
        return;
    m_filters->setTitle(intelligenceText::filterAndSort());
    m_filters->setSummary(model.summary);
    m_filters->setQuickPicks(quickPicks(model));
    // The model is captured by value because the builder may run after the caller's reference has
    // ended.
    m_filters->setContent([this, model] { return buildInline(model); });
}

} // namespace vantorel
