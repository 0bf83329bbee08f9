/*
 * Draws the Trend Tracker filter bar and the two rows of filter chips from the controller's
 * fields, and sends each choice back to the controller. render() has to be called after a state
 * change and once at the start, since the constructor only makes empty containers. It joins what
 * the bar shows into one text key and what the chips show into another, and rebuilds a part only
 * when its key differs from the last one. The controller is held by reference and captured as a
 * pointer in the handlers, so it must outlive this widget.
 */
#include "panels/trends/tracker/trend_tracker_controls.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/view_switch.h"
#include "dashboard/selection/quick_pick.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/compact_panel_theme.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/dropdown_definition.h"
#include "l10n/app_localizations.h"
#include "l10n/direction_labels.h"
#include "panels/evidence/window_choices.h"
#include "panels/trends/tracker/trend_code_icons.h"
#include "panels/trends/tracker/trend_tracker_controller.h"
#include "panels/trends/tracker/trend_tracker_texts.h"
#include "panels/trends/tracker/trend_tracker_tones.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;

QString directionText(const QString &direction)
{
    if (direction == kAll)
        return trendText::allDirections();
    return directionLabel(AppLocalizations::current(), direction);
}

// Zero, and any number other than 5, 15 or 60, falls to the default and reads as no limit: 15
// gives ≤15m, 30 gives the text for all.
QString changedLabel(int minutes)
{
    switch (minutes) {
    case 5:
        return u"≤5m"_s;
    case 15:
        return u"≤15m"_s;
    case 60:
        return u"≤1h"_s;
    default:
        return trendText::all();
    }
}

// Builds one chip for either row. The All chip passes no icon and shows text alone; the selected
// state is set both as a tint and as a readable property.
AppChip *filterChip(const QString &key, const QString &text, const QColor &tone, std::optional<TrendIcon> icon,
                    bool selected, std::function<void()> tap, QWidget *parent)
{
    auto *chip = new AppChip(text, tone, parent);
    chip->setObjectName(key);
    chip->setChipSize(AppChipSize::Small);
    chip->setTinted(selected);
    chip->setProperty("selected", selected);
    if (icon)
        chip->setLeadingIcon(trendCodeIcon(*icon, tone));
    chip->setOnTap(std::move(tap));
    // The row scrolls sideways; a chip never shrinks its text away.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}
} // namespace

TrendTrackerControls::TrendTrackerControls(TrendTrackerController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(u"trend-tracker-controls"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_bar = new CollapsibleControls(this);
    m_bar->setObjectName(u"trend-tracker-filter-bar"_s);
    column->addWidget(m_bar);
    // The loop works on the addresses of the members, so both areas get the same set-up, and its
    // order puts lifecycle above status. They stay empty until render() fills them.
    for (QScrollArea **area : {&m_lifecycleArea, &m_statusArea}) {
        *area = new QScrollArea(this);
        (*area)->setFrameShape(QFrame::NoFrame);
        (*area)->setWidgetResizable(true);
        (*area)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        (*area)->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        (*area)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        (*area)->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
        column->addWidget(*area);
    }
    m_lifecycleArea->setObjectName(u"trend-tracker-lifecycle-chips"_s);
    m_statusArea->setObjectName(u"trend-tracker-status-chips"_s);
}

// BTC, LONG and 24 give BTC, the label for LONG, then 24h. effectiveTrendSymbol() comes first, so
// the line names the same coin as the pickers.
QString TrendTrackerControls::summaryLine() const
{
    const TrendTrackerFields &f = m_controller.fields();
    const QString symbol = effectiveTrendSymbol(f.symbol, m_controller.symbolChoices());
    return (symbol == kAll ? trendText::all() : symbol) + u" · "_s + directionText(f.direction) + u" · "_s
           + QString::number(f.windowHours) + u'h';
}

// Reads the fields as they are when it runs, not as they were when render() handed the builder to
// the bar. The row has no parent here, so the caller has to take it over.
QWidget *TrendTrackerControls::buildInline() const
{
    TrendTrackerController *c = &m_controller;
    const TrendTrackerFields &f = c->fields();
    const AppLocalizations &l = AppLocalizations::current();
    const QString symbol = effectiveTrendSymbol(f.symbol, c->symbolChoices());
    const QList<int> windows = trendWindowChoices(f.payload);
    const QStringList sorts = trendSortChoices(f.payload);

    auto *row = new QWidget();
    row->setObjectName(u"trend-tracker-inline-controls"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *symbolPick = new QuickPickSelector({.id = u"symbol"_s,
                                              .value = symbol,
                                              .options = buildQuickPickOptions(c->symbolChoices(), trendText::all()),
                                              .onChanged = [c](const QString &value) { c->chooseSymbol(value); },
                                              .label = trendText::symbol(),
                                              .followsLinkedCoin = true});
    symbolPick->setObjectName(u"trend-tracker-symbol:"_s + symbol);
    line->addWidget(symbolPick, 0, Qt::AlignVCenter);

    DropdownDefinition direction;
    for (const QString &code : {kAll, u"LONG"_s, u"SHORT"_s})
        direction.options.append({.value = code, .label = directionText(code)});
    const bool knownDirection = f.direction == kAll || f.direction == u"LONG" || f.direction == u"SHORT";
    direction.current = knownDirection ? f.direction : kAll;
    direction.key = u"trend-tracker-direction:"_s + f.direction;
    direction.onChanged = [c](const QVariant &value) { c->chooseDirection(value.toString()); };
    line->addWidget(new CompactSelector(direction, 72, 125, trendText::direction()), 0, Qt::AlignVCenter);

    DropdownDefinition sort;
    for (const QString &code : sorts)
        sort.options.append({.value = code, .label = trendSortLabel(code, l)});
    // The stored sort is kept when it is listed or when the list is empty, otherwise the first
    // entry is shown: with A and B on offer, a stored C shows A. The empty test also keeps first()
    // from being called on an empty list.
    sort.current = sorts.contains(f.sort) || sorts.isEmpty() ? f.sort : sorts.first();
    sort.key = u"trend-tracker-sort:"_s + f.sort;
    sort.onChanged = [c](const QVariant &value) { c->chooseSort(value.toString()); };
    line->addWidget(new CompactSelector(sort, 72, 150, trendText::sortSummary()), 0, Qt::AlignVCenter);

    DropdownDefinition changed;
    for (const int minutes : {0, 5, 15, 60})
        changed.options.append({.value = minutes, .label = changedLabel(minutes)});
    changed.current = f.changedWithin;
    changed.key = u"trend-tracker-changed:"_s + QString::number(f.changedWithin);
    changed.onChanged = [c](const QVariant &value) { c->chooseChangedWithin(value.toInt()); };
    line->addWidget(new CompactSelector(changed, 72, 140, trendText::recentChanges()), 0, Qt::AlignVCenter);

    auto *segments = new QWidget(row);
    segments->setObjectName(u"trend-tracker-window"_s);
    segments->setAccessibleName(trendText::window());
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    // Same fallback as for the sort: with windows 24 and 72 and a stored 48, the 24h segment is
    // checked, but the field is not changed. With no windows the loop below adds no buttons.
    const int selected = windows.contains(f.windowHours) || windows.isEmpty() ? f.windowHours : windows.first();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const int hours = windows[i];
        auto *segment = new QToolButton(segments);
        segment->setObjectName(u"trend-tracker-window:"_s + QString::number(hours));
        segment->setText(QString::number(hours) + u'h');
        segment->setCheckable(true);
        segment->setChecked(hours == selected);
        segment->setProperty(kSegmentedProperty, true);
        // The single-segment test has to come first, or a lone button would be marked as first.
        // Two windows give first and last, three give first, middle and last.
        segment->setProperty("segmentEdge", windows.size() == 1 ? u"only"_s
                                            : i == 0            ? u"first"_s
                                            : i == windows.size() - 1 ? u"last"_s
                                                                      : u"middle"_s);
        segment->setFocusPolicy(Qt::StrongFocus);
        segment->setCursor(Qt::PointingHandCursor);
        // Qt has already flipped the checked state when clicked arrives, and the segments are in
        // no exclusive group, so without the reset two could look selected. The captured selection
        // is the one at build time; windowHours is part of the bar key, so a change makes render()
        // hand over new content.
        QObject::connect(segment, &QToolButton::clicked, segment, [segment, hours, selected, c] {
            segment->setChecked(hours == selected); // the state decides what stays selected
            c->chooseWindow(hours);
        });
        segmentRow->addWidget(segment);
    }
    // Set after the buttons have their properties, because a style sheet that matches on dynamic
    // properties does not follow a later change by itself.
    segments->setStyleSheet(segmentedButtonSheet(10, 30));
    line->addWidget(segments, 0, Qt::AlignVCenter);
    line->addStretch(1);
    return row;
}

void TrendTrackerControls::fillLifecycleChips(const QHash<QString, int> &counts, int all)
{
    TrendTrackerController *c = &m_controller;
    const TrendTrackerFields &f = c->fields();
    const AppLocalizations &l = AppLocalizations::current();
    auto *row = new QWidget();
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(filterChip(u"trend-tracker-lifecycle:ALL"_s, trendText::all() + u' ' + QString::number(all),
                               trendMutedColor(), std::nullopt, f.lifecycle == kAll,
                               [c] { c->tapLifecycleChip(kAll); }, row));
    const TrendTone tone = trendTone();
    for (const QString &code : trendLifecycleChoices(f.payload)) {
        // A code missing from the hash counts as 0. Chips with 0 rows are left out, except the
        // selected one, so an active filter stays in sight: with A=3 and B=0, B is shown only
        // while it is the filter.
        const int count = counts.value(code);
        if (count == 0 && f.lifecycle != code)
            continue;
        line->addWidget(filterChip(u"trend-tracker-lifecycle:"_s + code,
                                   trendLifecycleLabel(code, l) + u' ' + QString::number(count),
                                   trendLifecycleColor(code, tone), trendLifecycleIcon(code), f.lifecycle == code,
                                   [c, code] { c->tapLifecycleChip(code); }, row));
    }
    line->addStretch(1);
    // setWidget() deletes the row that was there before, so the member has to be pointed at the
    // new one along with it. The layout is filled first because the area expects it to be in
    // place.
    m_lifecycle = row;
    m_lifecycleArea->setWidget(row);
}

// Works like the lifecycle row but has no All chip, and each chip carries the help text of its
// status as a tooltip.
void TrendTrackerControls::fillStatusChips(const QHash<QString, int> &counts)
{
    TrendTrackerController *c = &m_controller;
    const TrendTrackerFields &f = c->fields();
    const AppLocalizations &l = AppLocalizations::current();
    auto *row = new QWidget();
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const TrendTone tone = trendTone();
    for (const QString &code : trendStatusChoices(f.payload)) {
        const int count = counts.value(code);
        if (count == 0 && f.status != code)
            continue;
        AppChip *chip = filterChip(u"trend-tracker-status:"_s + code,
                                   trendStatusLabel(code, l) + u' ' + QString::number(count),
                                   trendStatusColor(code, tone), trendStatusIcon(code), f.status == code,
                                   [c, code] { c->tapStatusChip(code); }, row);
        chip->setToolTip(trendStatusHelp(code, l));
        line->addWidget(chip);
    }
    line->addStretch(1);
    m_status = row;
    m_statusArea->setWidget(row);
}

void TrendTrackerControls::render()
{
    TrendTrackerController *c = &m_controller;
    const TrendTrackerFields &f = c->fields();
    const QList<int> windows = trendWindowChoices(f.payload);
    const QStringList sorts = trendSortChoices(f.payload);
    const QString symbol = effectiveTrendSymbol(f.symbol, c->symbolChoices());
    // Locale and muted colour are in both keys, so a change of either rebuilds the texts and icons
    // even when the data is the same.
    const QString style = AppLocalizations::current().localeName() + u'|' + trendMutedColor().name();
    QStringList windowTexts;
    for (const int hours : windows)
        windowTexts.append(QString::number(hours));
    // The bar is made again only when something it shows changed; a new payload with the same
    // coins and choices leaves it as it is.
    const QString barKey = QStringList{style, f.symbol, f.direction, f.sort, QString::number(f.changedWithin),
                                       QString::number(f.windowHours), windowTexts.join(u','), sorts.join(u','),
                                       c->symbolChoices().join(u',')}
                               .join(u'|');
    // m_barKey starts empty while a built key has separators in it, so the first call gets in.
    // Anything new that the bar shows must also join the key, or a change to it would not be
    // drawn.
    if (barKey != m_barKey) {
        m_barKey = barKey;
        m_bar->setTitle(trendText::filterAndSort());
        m_bar->setSummary(summaryLine());
        const int shownWindow = windows.contains(f.windowHours) || windows.isEmpty() ? f.windowHours : windows.first();
        m_bar->setQuickPicks(
            {QuickPickSpec{.id = u"symbol"_s,
                           .value = symbol,
                           .options = buildQuickPickOptions(c->symbolChoices(), trendText::all()),
                           .onChanged = [c](const QString &value) { c->chooseSymbol(value); },
                           .label = trendText::symbol(),
                           .followsLinkedCoin = true},
             QuickPickSpec{.id = u"window"_s,
                           .value = QString::number(shownWindow),
                           .options = windowChoices(windows),
                           .onChanged = [c](const QString &value) {
                               // Quick pick values travel as text. Without the ok check, text that
                               // is no number would be read as 0 and chosen as a window.
                               bool ok = false;
                               const int hours = value.toInt(&ok);
                               if (ok)
                                   c->chooseWindow(hours);
                           },
                           .label = trendText::window()}});
        m_bar->setContent([this] { return buildInline(); });
    }
    const bool hasPayload = f.payload.has_value();
    // Without a payload the rows are hidden but not cleared, and the chip key stays, so the same
    // counts coming back show the old rows again without a rebuild.
    m_lifecycleArea->setVisible(hasPayload);
    m_statusArea->setVisible(hasPayload);
    if (!hasPayload)
        return;
    // The chip rows likewise: by what they show, counts included, not by the payload.
    const TrendRowFilters filters = c->filters();
    // One counting pass per chip row; the lifecycle pass also counts the "All" chip.
    QHash<QString, int> lifecycles;
    int all = 0;
    for (const QJsonObject &row : c->rows()) {
        if (!trendRowFilter(row, filters, true, false))
            continue;
        // Rows without a lifecycle code count here but for no chip, so the total can exceed the
        // sum of the chips: codes A, A, B and one empty give all = 4, A = 2, B = 1.
        ++all;
        if (const QString code = row.value(u"lifecycle"_s).toVariant().toString(); !code.isEmpty())
            ++lifecycles[code];
    }
    const QHash<QString, int> statuses = countTrendRowsByField(c->rows(), u"status"_s, filters, false, true);
    QStringList counted{style, QString::number(all), f.status, f.lifecycle, trendLifecycleChoices(f.payload).join(u','),
                        trendStatusChoices(f.payload).join(u',')};
    // The order of a QHash is not fixed, so the pieces are sorted to give equal counts equal text:
    // B=1 and A=2 in either order become A=2,B=1.
    const auto countsText = [](const QHash<QString, int> &counts) {
        QStringList pieces;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            pieces.append(it.key() + u'=' + QString::number(it.value()));
        pieces.sort();
        return pieces.join(u',');
    };
    counted << countsText(lifecycles) << countsText(statuses);
    const QString chipKey = counted.join(u'|');
    if (chipKey == m_chipKey)
        return;
    m_chipKey = chipKey;
    fillLifecycleChips(lifecycles, all);
    fillStatusChips(statuses);
    // Measured after the fill, since it needs the new row's size hint. Room for the horizontal
    // scroll bar is added whether or not it shows: a 24 px row and a 12 px bar give 24 + 12 + 4 =
    // 40.
    const int height = m_lifecycle->sizeHint().height() + m_lifecycleArea->horizontalScrollBar()->sizeHint().height() + 4;
    m_lifecycleArea->setFixedHeight(height);
    m_statusArea->setFixedHeight(m_status->sizeHint().height()
                                 + m_statusArea->horizontalScrollBar()->sizeHint().height() + 4);
}

} // namespace vantorel
