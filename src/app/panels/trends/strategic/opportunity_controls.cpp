/*
 * Builds the controls above the opportunity cards: a row of count chips, a row of category buttons
 * and a collapsible filter bar. The constructor creates the widgets once and wires their clicks to
 * the controller; render() then copies the controller's filter and derived data into them, so real
 * counts appear only after its first run. User choices go to the controller and come back through
 * a later render(), which is how a chip or tab ends up showing as selected. The filter bar is
 * refilled only when a key of what it displays changes, and it gets its row of selectors through a
 * callback to buildInline().
 */
#include "panels/trends/strategic/opportunity_controls.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/view_switch.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/compact_panel_theme.h"
#include "foundation/widgets/compact_selector.h"
#include "panels/evidence/evidence_values.h"
#include "panels/trends/strategic/strategic_colors.h"
#include "panels/trends/strategic/strategic_opportunity_controller.h"
#include "panels/trends/strategic/strategic_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// 0 means no minimum and takes the plain label. The strength options and their selected labels are
// both built by walking this array, so their positions match.
constexpr int kStrengths[] = {0, 50, 70, 85};
const QString kGuideId = u"strategy-signals"_s;

// The value does two jobs: it ends the chip's object name, which chip() searches by, and it is the
// text passed to chooseSummary() on a click.
struct ChipSpec
{
    QString value;
    StrategicIcon icon;
};
// render() fills the chips by fixed index 0 to 4, so this order must match it. Moving an entry
// here alone would put a count and label under another chip's icon and click value.
const ChipSpec kChips[] = {{u"ALL"_s, StrategicIcon::Grid},
                           {u"BULLISH"_s, StrategicIcon::TrendUp},
                           {u"BEARISH"_s, StrategicIcon::TrendDown},
                           {u"MIXED"_s, StrategicIcon::OppositeArrows},
                           {u"TRADE_READY"_s, StrategicIcon::Verified}};

StrategicIcon categoryIcon(StrategySignalCategory category)
{
    switch (category) {
    case StrategySignalCategory::mega:
        return StrategicIcon::Rocket;
    case StrategySignalCategory::superSignal:
        return StrategicIcon::Bolt;
    case StrategySignalCategory::upcoming:
        // Leaves the switch for the last return, which also catches a value outside the enum, so
        // each path yields an icon.
        break;
    }
    return StrategicIcon::Clock;
}

// The chips' row, shaded from the primary colour to the surface.
class SummaryStrip final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, 0, width(), 0);
        shade.setColorAt(0, withAlpha(appliedTheme().primary, 0.32));
        shade.setColorAt(1, appliedTheme().surface);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// Lets a narrow panel scroll a row sideways instead of squeezing it. The scroll area takes
// ownership of the content. The height is measured once, here, so the content must already have
// its layout and children when it is passed in.
QScrollArea *sidewaysScroll(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() switches this on for the widget it takes, so it has to be cleared after that
    // call, not before.
    content->setAutoFillBackground(false);
    // The scroll bar's height is reserved even while the bar is hidden, so when it appears it
    // takes no room from the row and the controls below do not jump.
    scroll->setFixedHeight(content->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
    return scroll;
}
} // namespace

SummaryChip::SummaryChip(const QString &value, StrategicIcon icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setObjectName(u"strategy-filter-"_s + value);
    // The checked state is what paintEvent() draws as selected; setModel() sets it from the
    // filter.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void SummaryChip::setModel(const QString &label, int count, const QColor &color, bool selected)
{
    m_label = label;
    m_count = count;
    m_color = color;
    setChecked(selected);
    setText(label);
    // The count is only painted, so a screen reader would miss it; the name carries both, in the
    // form "label: 12".
    setAccessibleName(label + u": "_s + QString::number(count));
    // The label decides the width in sizeHint(), so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize SummaryChip::sizeHint() const
{
    QFont small = font();
    small.setPixelSize(11);
    // Room for the label on two lines, and for its longest word on one.
    const QFontMetrics metrics(small);
    int word = 0;
    for (const QString &part : m_label.split(u' ', Qt::SkipEmptyParts))
        word = std::max(word, metrics.horizontalAdvance(part));
    // Half the label's width, rounded up, can still be less than its longest word, and word wrap
    // does not split a word, so the larger of the two counts below.
    const int twoLines = (metrics.horizontalAdvance(m_label) + 1) / 2;
    // The text box in paintEvent() is 16 px narrower than the chip, so 26 leaves 10 px to spare
    // until the upper limit cuts in. With a longest word of 60 px and a label of 150 px, twoLines
    // is 75 and the chip 101 px wide.
    return {std::clamp(std::max(word, twoLines) + 26, 72, 132), 78};
}

// The vertical positions are fixed and add up to the 78 px of sizeHint(): icon from 8 to 26, count
// from 26 to 50, label from 50 to 76. A change to one of them has to move the others.
void SummaryChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const double border = selected ? 1.5 : 1.0;
    // A pen is centred on its path, so the box is drawn in by half the border; a selected chip's
    // 1.5 px line moves it 0.75 px on each side and is not clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(selected ? m_color : withAlpha(m_color, 0.28), hasFocus() ? 2.5 : border));
    painter.setBrush(withAlpha(m_color, selected ? 0.18 : 0.08));
    painter.drawRoundedRect(box, 12, 12);
    // The icon is asked for at the screen's pixel ratio, so it stays sharp on a scaled display.
    painter.drawPixmap(10, 8, strategicIconPixmap(m_icon, m_color, 18, devicePixelRatioF()));
    QFont big = font();
    big.setPixelSize(20);
    big.setBold(true);
    painter.setFont(big);
    painter.setPen(appliedTheme().onSurface);
    painter.drawText(QRect(10, 26, width() - 16, 24), Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_count));
    QFont small = font();
    small.setPixelSize(11);
    painter.setFont(small);
    painter.setPen(appliedTheme().onSurfaceVariant);
    const QRect labelBox(10, 50, width() - 16, height() - 52);
    // At most two lines; a third would run past the chip.
    const QFontMetrics metrics(small);
    // The wrapped label is measured first and cut only if it is taller than two lines. The cut is
    // at two box widths less one average character, as wrapping leaves some room unused: a 100 px
    // box and a 6 px average give 194 px.
    const QString shown = metrics.boundingRect(labelBox, Qt::TextWordWrap, m_label).height() > 2 * metrics.lineSpacing()
                              ? metrics.elidedText(m_label, Qt::ElideRight, labelBox.width() * 2 - metrics.averageCharWidth())
                              : m_label;
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
}

// The controller is kept by reference and used by render() and the click handlers, so it must
// outlive this widget.
OpportunityControls::OpportunityControls(StrategicOpportunityController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(u"strategy-controls"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Has no parent yet; sidewaysScroll() hands it to the scroll area once the chips are in. The
    // tab row below is treated the same way.
    auto *strip = new SummaryStrip();
    auto *chips = new QHBoxLayout(strip);
    chips->setContentsMargins(8, 8, 8, 8);
    chips->setSpacing(8);
    for (const ChipSpec &spec : kChips) {
        auto *chip = new SummaryChip(spec.value, spec.icon, strip);
        const QString value = spec.value;
        // clicked is not emitted by setChecked(), so render() can set the chips without calling
        // the controller back in a loop.
        connect(chip, &QAbstractButton::clicked, this, [this, value] { m_controller.chooseSummary(value); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    // Gives each chip a label and a valid colour in case it is painted before the first render().
    for (SummaryChip *chip : m_chips)
        chip->setModel(strategicText::opportunities(), 0, appliedTheme().primary, false);
    column->addWidget(sidewaysScroll(strip, this));

    m_tabRow = new QWidget();
    m_tabLayout = new QHBoxLayout(m_tabRow);
    m_tabLayout->setContentsMargins(0, 0, 0, 0);
    m_tabLayout->setSpacing(0);
    // The index is cast to the category, so the enum's values must run from 0 to 2. render() reads
    // m_tabs and tabCounts by the same index.
    for (int index = 0; index < 3; ++index) {
        const auto category = StrategySignalCategory(index);
        auto *segment = new QToolButton(m_tabRow);
        segment->setObjectName(u"strategy-tab:"_s + strategySignalCategoryName(category));
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        segment->setProperty(kSegmentedProperty, true);
        // Set before the style sheet is applied below, because Qt does not restyle a widget by
        // itself when a dynamic property changes later.
        segment->setProperty("segmentEdge", index == 0 ? u"first"_s : index == 2 ? u"last"_s : u"middle"_s);
        segment->setFocusPolicy(Qt::StrongFocus);
        segment->setCursor(Qt::PointingHandCursor);
        connect(segment, &QToolButton::clicked, this, [this, category] {
            // The filter decides what stays selected.
            render();
            // A checkable button toggles itself before clicked arrives, so render() has just put
            // the old category back. A click on the current tab therefore ends here, still
            // checked; another category shows once the controller has taken it and render() runs
            // again.
            if (m_controller.filter().category != category)
                m_controller.chooseCategory(category);
        });
        m_tabLayout->addWidget(segment);
        m_tabs.append(segment);
    }
    // When the host shows these buttons itself, m_guide and m_legend stay null, so render() and
    // callers of the getters must test them.
    if (!m_controller.hostGivesLegend()) {
        m_tabLayout->addSpacing(8);
        m_guide = new PanelGuideButton(kGuideId, strategicText::panelTitle(), std::nullopt, m_tabRow);
        m_tabLayout->addWidget(m_guide);
        m_legend = new LegendToggleButton(m_controller.legendVisible(), m_tabRow);
        m_legend->setOnPress([this] { m_controller.toggleLegend(); });
        m_tabLayout->addWidget(m_legend);
    }
    m_tabLayout->addStretch(1);
    m_tabRow->setStyleSheet(segmentedButtonSheet(10, 32));
    column->addWidget(sidewaysScroll(m_tabRow, this));

    m_filters = new CollapsibleControls(this);
    m_filters->setObjectName(u"strategy-filter-bar"_s);
    m_filters->setBreakpoint(600);
    column->addWidget(m_filters);
}

// Compares with the object name that the SummaryChip constructor made from the same value. The
// match is case-sensitive, and a value not in kChips gives null.
SummaryChip *OpportunityControls::chip(const QString &value) const
{
    for (SummaryChip *chip : m_chips) {
        if (chip->objectName() == u"strategy-filter-"_s + value)
            return chip;
    }
    return nullptr;
}

QToolButton *OpportunityControls::tab(int index) const
{
    // QList::value() returns null for an index out of range, where operator[] would assert or read
    // past the end.
    return m_tabs.value(index);
}

// Uses symbolInForce, as the symbol picks do, so the line and the picks name the same symbol. A
// minimum of 70 reads as atLeast(70); 0 falls back to the plain strength label.
QString OpportunityControls::summaryLine() const
{
    const StrategySignalFilter &filter = m_controller.filter();
    const QString symbol = m_controller.derived().symbolInForce;
    return QStringList{symbol == u"ALL" ? strategicText::all() : displaySignalSymbol(symbol),
                       strategicText::sortLabel(filter.sort),
                       filter.minimumStrength > 0 ? strategicText::atLeast(filter.minimumStrength)
                                                  : strategicText::minimumStrength()}
        .join(u" · "_s);
}

// Reads everything afresh from the controller, so it can be called at any time. Chips and tabs are
// updated at each call, the filter bar only when it gets past the key test.
void OpportunityControls::render()
{
    const StrategySignalFilter &filter = m_controller.filter();
    const StrategySignalsDerived &derived = m_controller.derived();
    const StrategySummaryCounts &counts = derived.summary;
    // The trade-ready chip excludes the other four. With tradeReadyOnly set and the direction
    // still "BULLISH", only the last chip is selected.
    const bool plain = !filter.tradeReadyOnly;
    const QColor primary = appliedTheme().primary;
    m_chips[0]->setModel(strategicText::opportunities(), counts.all, primary, plain && filter.direction == u"ALL");
    m_chips[1]->setModel(strategicText::bullish(), counts.bullish, sideColor(u"BULLISH"_s),
                         plain && filter.direction == u"BULLISH");
    m_chips[2]->setModel(strategicText::bearish(), counts.bearish, sideColor(u"BEARISH"_s),
                         plain && filter.direction == u"BEARISH");
    m_chips[3]->setModel(strategicText::mixed(), counts.mixed, sideColor(u"MIXED"_s),
                         plain && filter.direction == u"MIXED");
    m_chips[4]->setModel(strategicText::confirmedSetup(), counts.tradeReady, confirmedSetupColor(),
                         filter.tradeReadyOnly);

    for (int index = 0; index < 3; ++index) {
        const auto category = StrategySignalCategory(index);
        QToolButton *segment = m_tabs[index];
        segment->setText(strategicText::categoryLabel(category) + u" ("_s + QString::number(derived.tabCounts[index])
                         + u')');
        // Made again at each call because a category's colour can follow the rising-colour
        // setting.
        segment->setIcon(strategicIcon(categoryIcon(category), strategicCategoryColor(category)));
        segment->setChecked(filter.category == category);
    }
    if (m_guide) {
        m_guide->setPanelTitle(strategicText::panelTitle());
        m_guide->setCurrentTab(strategySignalCategoryName(filter.category));
    }
    if (m_legend)
        m_legend->setShowLegend(m_controller.legendVisible());

    // The bar rebuilds its controls only when what they show changed.
    const QString key = derived.symbolInForce + u'|' + derived.symbolChoices.join(u',') + u'|'
                        + strategySignalSortName(filter.sort) + u'|' + QString::number(filter.minimumStrength) + u'|'
                        + strategicText::all();
    // m_filterKey starts empty while a key holds at least four separators, so the first render()
    // never returns here. Later calls that change only counts or the tab do.
    if (key == m_filterKey)
        return;
    // A control added to the bar must add its value to the key too, or the bar will go on showing
    // the old one.
    m_filterKey = key;
    m_filters->setTitle(strategicText::filterAndSort());
    m_filters->setSummary(summaryLine());
    QList<QuickPickOption> options{{u"ALL"_s, strategicText::all(), true}};
    for (const QString &symbol : derived.symbolChoices)
        options.append({symbol, displaySignalSymbol(symbol), true});
    // The handler captures the controller rather than this widget, so it depends only on the
    // controller's lifetime.
    StrategicOpportunityController *controller = &m_controller;
    QuickPickSpec symbolPick{.id = u"symbol"_s,
                             .value = derived.symbolInForce,
                             .options = options,
                             .onChanged = [controller](const QString &value) { controller->chooseSymbol(value); },
                             .label = strategicText::symbol(),
                             .followsLinkedCoin = true};
    m_filters->setQuickPicks({symbolPick});
    // Passed as a callback, so a row is built from the controller's state at the moment it is
    // asked for.
    m_filters->setContent([this] { return buildInline(); });
}

// Returns a new row without a parent, so the caller has to take it over. Its selectors get their
// values once, when built, and do not follow the filter afterwards; render() sets the content
// again when one of those values changes.
QWidget *OpportunityControls::buildInline() const
{
    StrategicOpportunityController *controller = &m_controller;
    const StrategySignalFilter &filter = m_controller.filter();
    const StrategySignalsDerived &derived = m_controller.derived();
    auto *row = new QWidget();
    row->setObjectName(u"strategy-inline-controls"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);

    // The same list as in render(); change both together, or the two symbol picks will offer
    // different choices.
    QList<QuickPickOption> options{{u"ALL"_s, strategicText::all(), true}};
    for (const QString &symbol : derived.symbolChoices)
        options.append({symbol, displaySignalSymbol(symbol), true});
    auto *symbol = new QuickPickSelector(
        QuickPickSpec{.id = u"symbol"_s,
                      .value = derived.symbolInForce,
                      .options = options,
                      .onChanged = [controller](const QString &value) { controller->chooseSymbol(value); },
                      .label = strategicText::symbol(),
                      .followsLinkedCoin = true});
    symbol->setObjectName(u"strategy-symbol-filter"_s);
    line->addWidget(symbol, 0, Qt::AlignVCenter);

    DropdownDefinition sort;
    // Each option carries its enum value as an int, and onChanged casts it back, so the order here
    // affects only the display.
    for (StrategySignalSort value : {StrategySignalSort::strongest, StrategySignalSort::newest, StrategySignalSort::symbol})
        sort.options.append({.value = int(value), .label = strategicText::sortLabel(value)});
    sort.current = int(filter.sort);
    sort.key = u"strategy-sort-filter"_s;
    sort.onChanged = [controller](const QVariant &value) {
        // An invalid value would read as 0 through toInt() and pass for a real sort choice.
        if (value.isValid())
            controller->chooseSort(StrategySignalSort(value.toInt()));
    };
    line->addWidget(new CompactSelector(sort, 72, 190, strategicText::sortBy()), 0, Qt::AlignVCenter);

    DropdownDefinition strength;
    for (int value : kStrengths)
        strength.options.append({.value = value,
                                 .label = value == 0 ? strategicText::minimumStrength()
                                                     : strategicText::minimumStrengthAtLeast(value)});
    strength.current = filter.minimumStrength;
    strength.key = u"strategy-strength-filter"_s;
    // One label for each option, in the same order: 70 is third in both lists. The options use
    // minimumStrengthAtLeast(70), these labels atLeast(70).
    strength.selectedLabels = [](const QVariant &) {
        QStringList labels;
        for (int value : kStrengths)
            labels.append(value == 0 ? strategicText::minimumStrength() : strategicText::atLeast(value));
        return labels;
    };
    strength.onChanged = [controller](const QVariant &value) {
        // Without this test an invalid value would become 0 and clear the chosen minimum.
        if (value.isValid())
            controller->chooseMinimumStrength(value.toInt());
    };
    line->addWidget(new CompactSelector(strength, 72, 190, strategicText::minimumStrength()), 0, Qt::AlignVCenter);
    line->addStretch(1);
    return row;
}

} // namespace vantorel
