/*
 * Builds the filter controls for the confirmation rows: a view switch, chips with counts, and a
 * collapsible bar with symbol, minimum and sort pickers. confirmationControlsModel takes a
 * snapshot of the state; setModel compares it with the last one and rebuilds what depends on it.
 * Choices go the other way: the callbacks call MarketConfirmationState and leave the widgets
 * alone, which change when the next model arrives. The callbacks hold a raw pointer to the state,
 * so it has to outlive the controls.
 */
#include "panels/evidence/confirmation/confirmation_controls.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/view_switch.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/evidence/confirmation/confirmation_icons.h"
#include "panels/evidence/confirmation/confirmation_rows.h"
#include "panels/evidence/confirmation/confirmation_texts.h"
#include "panels/evidence/confirmation/market_confirmation_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The stored filter value for no restriction. It is compared with model values and handed back to
// the state as the symbol choice, so it is not a text to translate.
const QString kAll = u"ALL"_s;
const QList<int> kMinimums{0, 3, 4, 5, 6, 8};
const QList<MarketConfirmationSort> kSorts{MarketConfirmationSort::strongest, MarketConfirmationSort::newest,
                                           MarketConfirmationSort::symbol};
// The order counts twice: entry i is tallied in counts[4 + i], so CONFIRMED is counts[4] and STALE
// is counts[8], and the first entry is the one status chip kept in a narrow layout.
const QStringList kChipStatuses{u"CONFIRMED"_s, u"DEVELOPING"_s, u"WATCH"_s, u"CONFLICTED"_s, u"STALE"_s};

ConfirmationIcon statusIcon(const QString &status)
{
    if (status == u"CONFIRMED")
        return ConfirmationIcon::Verified;
    if (status == u"DEVELOPING")
        return ConfirmationIcon::Hourglass;
    if (status == u"WATCH")
        return ConfirmationIcon::Eye;
    if (status == u"CONFLICTED")
        return ConfirmationIcon::Warning;
    if (status == u"MIXED")
        return ConfirmationIcon::Shuffle;
    if (status == u"STALE")
        return ConfirmationIcon::Clock;
    return ConfirmationIcon::Filter;
}

QString symbolLabel(const QString &value)
{
    return value == kAll ? confirmationText::all() : displaySymbol(value);
}
} // namespace

QString confirmationSortLabel(MarketConfirmationSort sort)
{
    switch (sort) {
    case MarketConfirmationSort::strongest:
        return confirmationText::strongest();
    case MarketConfirmationSort::newest:
        return confirmationText::newest();
    case MarketConfirmationSort::symbol:
        break;
    }
    // Reached for symbol and for a value outside the enum. With no default branch, compilers that
    // check switches can report a newly added sort.
    return confirmationText::symbol();
}

ConfirmationControlsModel confirmationControlsModel(const MarketConfirmationState &state, bool wide,
                                                    const QString &styleKey)
{
    const MarketConfirmationFields &f = state.fields();
    ConfirmationControlsModel model;
    model.view = f.view;
    model.direction = f.directionFilter;
    model.status = f.statusFilter;
    model.listedSymbols = listedConfirmationSymbols(state.rows(), f.selectedSymbol);
    model.symbolValue = currentSymbolValue(model.listedSymbols, f.selectedSymbol);
    model.minConfirmations = f.minConfirmations;
    model.sort = f.sortOrder;
    model.wide = wide;
    model.followsLinkedCoin = state.sharedSymbol() != nullptr;
    model.styleKey = styleKey;
    // Only the symbol narrows the counted rows. Direction, status and minimum do not, so the
    // numbers on the chips stay the same while those filters are toggled.
    const QList<QJsonObject> counted = rowsForSelectedSymbol(state.rows(), f.selectedSymbol);
    model.counts[0] = int(counted.size());
    for (const QJsonObject &row : counted) {
        const QString direction = rowValueText(row.value(u"direction"_s));
        const QString status = rowValueText(row.value(u"status"_s));
        // Each comparison adds 0 or 1. Direction and status are tallied apart: a BULLISH row with
        // status CONFIRMED raises counts[1] and counts[4], and a row matching no chip is still
        // part of counts[0].
        model.counts[1] += direction == u"BULLISH";
        model.counts[2] += direction == u"BEARISH";
        model.counts[3] += direction == u"MIXED";
        for (int i = 0; i < kChipStatuses.size(); ++i)
            model.counts[4 + i] += status == kChipStatuses[i];
    }
    return model;
}

QString confirmationFilterSummary(const ConfirmationControlsModel &model)
{
    return QStringList{confirmationText::statusLabel(model.status), symbolLabel(model.symbolValue),
                       confirmationText::minimumLabel(model.minConfirmations), confirmationSortLabel(model.sort)}
        .join(u" · "_s);
}

QuickFilterChip::QuickFilterChip(const QIcon &icon, const QString &text, const QColor &color, bool selected, bool wide,
                                 QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_selected(selected)
    , m_padding(wide ? QSize(10, 7) : QSize(8, 5))
{
    setIcon(icon);
    setText(text);
    setIconSize(QSize(16, 16));
    // The button keeps no checked state of its own: m_selected is set at construction, and a click
    // goes to the state, whose next model brings new chips.
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    QFont font = this->font();
    // A scaled size of 12 gives a 9 point font. It is worked out once, when the chip is built.
    font.setPointSizeF(scaledFontSize(windowLayoutSize(parent), 12) * 0.75);
    setFont(font);
}

QSize QuickFilterChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Padding, a 16 px icon, a 5 px gap, the text and padding again: with the wide padding of 10
    // and a text of 60 that is 10 + 16 + 5 + 60 + 10 = 101. paintEvent places icon and text by the
    // same numbers, so change them together.
    return {m_padding.width() * 2 + 16 + 5 + metrics.horizontalAdvance(text()),
            m_padding.height() * 2 + std::max(16, metrics.height())};
}

void QuickFilterChip::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(0.16);
    p.setPen(QPen(m_selected ? m_color : (hasFocus() ? theme.primary : theme.outline), 1));
    p.setBrush(m_selected ? QBrush(fill) : Qt::NoBrush);
    // A 1 px pen is centred on its path, so the half pixel inset keeps the whole outline inside
    // the widget. A chip 30 high gives a box of 29 and round ends of radius 14.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const int iconTop = (height() - 16) / 2;
    icon().paint(&p, QRect(m_padding.width(), iconTop, 16, 16));
    p.setPen(theme.onSurface);
    p.drawText(QRect(m_padding.width() + 21, 0, width() - m_padding.width() - 21, height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}

ConfirmationControls::ConfirmationControls(MarketConfirmationState &state, std::function<void()> openSheet,
                                           QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_openSheet(std::move(openSheet))
{
    setObjectName(u"market-confirmation-controls"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_chipScroll = new QScrollArea(this);
    m_chipScroll->setObjectName(u"market-confirmation-quick-filters"_s);
    m_chipScroll->setFrameShape(QFrame::NoFrame);
    // Lets the chip row grow to the viewport width, where its trailing stretch takes the spare
    // room. The height is set by fitChipScroll to suit the row, so the vertical bar is switched
    // off.
    m_chipScroll->setWidgetResizable(true);
    m_chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_chipScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_chipScroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_chipScroll);
    m_bar = new CollapsibleControls(this);
    m_bar->setKey(u"market-confirmation-mobile-filters"_s);
    m_bar->setBreakpoint(600);
    m_bar->setInlineOpenAction([this] {
        if (m_openSheet)
            m_openSheet();
    });
    column->addWidget(m_bar);
}

void ConfirmationControls::rebuildChips(const ConfirmationControlsModel &model)
{
    auto *row = new QWidget();
    row->setObjectName(u"market-confirmation-chip-row"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(7);
    const MarketColors colors;
    MarketConfirmationState *state = &m_state;
    const auto add = [&](const QString &id, ConfirmationIcon icon, const QString &label, int count, const QColor &color,
                         bool selected, const QString &tooltip, std::function<void()> tap) {
        auto *chip = new QuickFilterChip(confirmationIcon(icon, color, 16), label + u' ' + QString::number(count),
                                         color, selected, model.wide, row);
        chip->setObjectName(u"market-confirmation-chip:"_s + id);
        if (!tooltip.isEmpty())
            chip->setToolTip(tooltip);
        connect(chip, &QAbstractButton::clicked, chip, std::move(tap));
        line->addWidget(chip);
    };
    const QString directionPrefix = confirmationText::direction() + u": "_s;
    const QString statusPrefix = confirmationText::status() + u": "_s;
    // All is shown as chosen only while both direction and status are unrestricted; the symbol and
    // the minimum have no say in it.
    add(u"all"_s, ConfirmationIcon::Hub, confirmationText::all(), model.counts[0], appliedTheme().primary,
        model.direction == kAll && model.status == kAll, QString(), [state] { state->chooseAllFilter(); });
    add(u"bullish"_s, ConfirmationIcon::TrendUp, confirmationText::bullish(), model.counts[1],
        colors.risingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xFF, 0x52, 0x52)), model.direction == u"BULLISH",
        QString(), [state] { state->toggleDirectionFilter(u"BULLISH"_s); });
    add(u"bearish"_s, ConfirmationIcon::TrendDown, confirmationText::bearish(), model.counts[2],
        colors.fallingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xFF, 0x52, 0x52)), model.direction == u"BEARISH",
        QString(), [state] { state->toggleDirectionFilter(u"BEARISH"_s); });
    add(u"mixed"_s, ConfirmationIcon::Shuffle, confirmationText::mixed(), model.counts[3], QColor(0xFF, 0x8F, 0x00),
        model.direction == u"MIXED", directionPrefix + confirmationText::mixed(),
        [state] { state->toggleDirectionFilter(u"MIXED"_s); });
    // With the four chips above, a wide layout gets 4 + 5 = 9 chips and a narrow one 4 + 1 = 5.
    for (int i = 0; i < kChipStatuses.size(); ++i) {
        const QString &status = kChipStatuses[i];
        // Under 600 only Confirmed of the status chips.
        if (i > 0 && !model.wide)
            break;
        const QString label = confirmationText::statusLabel(status);
        add(status.toLower(), statusIcon(status), label, model.counts[4 + i], marketConfirmationStatusColor(status),
            model.status == status, statusPrefix + label, [state, status] { state->toggleStatusFilter(status); });
    }
    line->addStretch(1);
    m_chips = row;
    // The scroll area takes ownership of the row and deletes the one it held, so no pointer to an
    // old chip may be kept. The height is fitted afterwards, as it depends on the new chips.
    m_chipScroll->setWidget(row);
    fitChipScroll();
}

void ConfirmationControls::fitChipScroll()
{
    if (!m_chips)
        return;
    // The scrollbar takes room from the viewport; without it the chips would be clipped when they overflow.
    int height = m_chips->sizeHint().height() + 2;
    // With a row 30 high and a scrollbar of 14, the area is 32 high when the chips fit and 46 when
    // they do not.
    if (m_chips->minimumSizeHint().width() > m_chipScroll->width())
        height += m_chipScroll->horizontalScrollBar()->sizeHint().height();
    // Setting the height can cause another resize event and so another call; the comparison ends
    // that loop once the height is right.
    if (m_chipScroll->height() != height)
        m_chipScroll->setFixedHeight(height);
}

void ConfirmationControls::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitChipScroll();
}

// Each call builds a fresh box without a parent, so the receiver has to take ownership. The
// pickers start from the values in model and report changes to the state, not to this widget.
QWidget *ConfirmationControls::buildInline(const ConfirmationControlsModel &model)
{
    auto *box = new QWidget();
    box->setObjectName(u"market-confirmation-inline-filters"_s);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(7);
    MarketConfirmationState *state = &m_state;
    QList<QuickPickOption> symbols{{kAll, confirmationText::all(), true}};
    for (const QString &symbol : model.listedSymbols)
        symbols.append({symbol, displaySymbol(symbol), true});
    auto *symbol = new QuickPickSelector({.id = u"symbol"_s,
                                          .value = model.symbolValue,
                                          .options = symbols,
                                          .onChanged = [state](const QString &value) {
                                              state->selectConfirmationSymbol(value);
                                          },
                                          .label = confirmationText::symbol(),
                                          .followsLinkedCoin = model.followsLinkedCoin},
                                         box);
    symbol->setObjectName(u"market-confirmation-symbol:"_s + model.symbolValue);
    line->addWidget(symbol, 0, Qt::AlignVCenter);

    DropdownDefinition minimum;
    minimum.key = u"market-confirmation-min"_s;
    for (const int value : kMinimums)
        minimum.options.append({value, confirmationText::minimumLabel(value), true,
                                u"market-confirmation-min:"_s + QString::number(value)});
    minimum.current = model.minConfirmations;
    minimum.onChanged = [state](const QVariant &value) {
        // An invalid value changes nothing here, while the sort picker below falls back to symbol.
        if (value.isValid())
            state->setMinConfirmations(value.toInt());
    };
    line->addWidget(new CompactSelector(minimum, 72, 150, confirmationText::minimumConfirmations(), box), 0,
                    Qt::AlignVCenter);

    DropdownDefinition sort;
    sort.key = u"market-confirmation-sort"_s;
    // Sorts travel as int in the option values and are cast back in onChanged; kSorts, not the
    // enum, sets the order shown.
    for (const MarketConfirmationSort value : kSorts)
        sort.options.append({int(value), confirmationSortLabel(value), true,
                             u"market-confirmation-sort:"_s + textForm(value)});
    sort.current = int(model.sort);
    sort.onChanged = [state](const QVariant &value) {
        state->setSortOrder(value.isValid() ? MarketConfirmationSort(value.toInt()) : MarketConfirmationSort::symbol);
    };
    line->addWidget(new CompactSelector(sort, 72, 142, confirmationText::sortSummary(), box), 0, Qt::AlignVCenter);
    line->addStretch(1);
    return box;
}

void ConfirmationControls::setModel(const ConfirmationControlsModel &model)
{
    if (m_model == model)
        return;
    const bool first = !m_model;
    m_model = model;
    // first is tested before m_switch is read, as the first call has no switch yet. Later a new
    // styleKey replaces the switch, and otherwise only its current value is set.
    if (first || m_switch->property("styleKey").toString() != model.styleKey) {
        delete m_switch;
        MarketConfirmationState *state = &m_state;
        m_switch = new ViewSwitch(
            u"market-confirmation-view-selector"_s,
            {{int(MarketConfirmationView::summary), Glyph::LeaderboardOutlined, confirmationText::summaryView()},
             {int(MarketConfirmationView::candidates), Glyph::SummarizeOutlined, confirmationText::candidatesView()}},
            int(model.view), [state](const QVariant &value) { state->setView(MarketConfirmationView(value.toInt())); },
            this);
        m_switch->setObjectName(u"market-confirmation-view-selector"_s);
        m_switch->setProperty("styleKey", model.styleKey);
        // The cast relies on the QVBoxLayout installed by the constructor. Index 0 keeps the
        // switch above the chips and the bar, also after it is replaced.
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_switch);
    } else {
        m_switch->setCurrent(int(model.view));
    }
    const bool candidates = model.view == MarketConfirmationView::candidates;
    m_chipScroll->setVisible(candidates);
    m_bar->setVisible(candidates);
    // The chips and the bar are hidden in the other view, so they are not refilled until a model
    // with the candidates view arrives.
    if (!candidates)
        return;
    rebuildChips(model);
    m_bar->setTitle(confirmationText::filterAndSort());
    m_bar->setSummary(confirmationFilterSummary(model));
    MarketConfirmationState *state = &m_state;
    QList<QuickPickOption> symbols{{kAll, confirmationText::all(), true}};
    for (const QString &symbol : model.listedSymbols)
        symbols.append({symbol, displaySymbol(symbol), true});
    m_bar->setQuickPicks({{.id = u"symbol"_s,
                           .value = model.symbolValue,
                           .options = symbols,
                           .onChanged = [state](const QString &value) { state->selectConfirmationSymbol(value); },
                           .label = confirmationText::symbol(),
                           .followsLinkedCoin = model.followsLinkedCoin}});
    // model is captured by value, because the bar may ask for its content after this call has
    // returned and the caller's object is gone.
    m_bar->setContent([this, model] { return buildInline(model); });
}

} // namespace vantorel
