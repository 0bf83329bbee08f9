/*
 * Builds the controls above the shadow tables and keeps them in step with the controller, which
 * holds the filter state. The constructor makes the two lasting parts, the view switch and the
 * collapsible bar; the filters inside the bar come from buildFilters(). render() refreshes the
 * switch, title, summary and window picks on each call, but gives the bar a new builder only when
 * a key made from the view state has changed. User choices go straight to the controller, so the
 * bar catches up with them at the next render().
 */
#include "panels/macd/shadow/shadow_filter_bar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/view_switch.h"
#include "dashboard/selection/quick_pick.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/dropdown_definition.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "l10n/direction_labels.h"
#include "panels/macd/book_labels.h"
#include "panels/macd/shadow/shadow_books_controller.h"
#include "panels/macd/shadow/shadow_formats.h"
#include "panels/macd/shadow/shadow_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kSearchWidth = 180;

// Uses each value as both key and label, for options whose raw text is what the user reads. Order
// and duplicates are kept.
QList<std::pair<QString, QString>> pairsOf(const QStringList &values)
{
    QList<std::pair<QString, QString>> options;
    for (const QString &value : values)
        options.append({value, value});
    return options;
}
} // namespace

ShadowFilterBar::ShadowFilterBar(ShadowBooksController &controller, bool fullScreen, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_fullScreen(fullScreen)
{
    setObjectName(u"macd-shadow-filters"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The callbacks below keep this raw pointer, so the controller must outlive the bar and its
    // filter widgets.
    ShadowBooksController *c = &m_controller;
    m_views = new ViewSwitch(u"macd-shadow-view"_s,
                             {{false, Glyph::TableChartOutlined, shadowText::bookPerformance()},
                              {true, Glyph::ListAlt, shadowText::recentTrades()}},
                             c->view().viewFlag, [c](const QVariant &value) {
                                 // Only a real change is passed on, so a report of the view
                                 // already shown causes no controller call.
                                 if (value.toBool() != c->view().viewFlag)
                                     c->setShadowView(value.toBool());
                             },
                             this);
    // Index 1 follows the order of the list above; swapping the two entries would put this tip on
    // the book view.
    if (QAbstractButton *trades = m_views->segment(1))
        trades->setToolTip(shadowText::recentTradesTip());
    column->addWidget(m_views);
    m_bar = new CollapsibleControls(this);
    m_bar->setObjectName(u"macd-shadow-filter-bar"_s);
    column->addWidget(m_bar);
}

// Makes one dropdown for a filter. The id serves twice: it is part of the option keys and it is
// the name handed to onShadowFilterChanged(), so renaming one changes both.
QWidget *ShadowFilterBar::selector(const QString &id, const QString &label, const QString &value,
                                   const QList<std::pair<QString, QString>> &options, double maximumWidth)
{
    ShadowBooksController *c = &m_controller;
    DropdownDefinition definition;
    // The empty string stands for no filter, matching an empty filter field in the view state.
    definition.options.append({.value = QString(), .label = shadowText::all(),
                               .key = u"macd-shadow-filter-"_s + id + u"-option-"_s});
    // An empty value counts as known from the start because the "all" entry already covers it.
    bool known = value.isEmpty();
    for (const auto &[key, text] : options) {
        definition.options.append({.value = key, .label = text, .key = u"macd-shadow-filter-"_s + id + u"-option-"_s + key});
        known = known || key == value;
    }
    // A chosen value can be absent from the options, so it gets an entry of its own and
    // definition.current still names something in the list. With "4h" chosen and options "1h" and
    // "1d", the list is all, 1h, 1d, 4h.
    if (!known)
        definition.options.append({.value = value, .label = value, .key = u"macd-shadow-filter-"_s + id + u"-option-"_s + value});
    definition.current = value;
    definition.key = u"macd-shadow-filter-"_s + id + u':' + value;
    // The id is captured by value because the callback outlives this call. An invalid variant is
    // dropped, while the empty string of the "all" entry is valid and goes through to lift the
    // filter.
    definition.onChanged = [c, id](const QVariant &chosen) {
        if (chosen.isValid())
            c->onShadowFilterChanged(id, chosen.toString());
    };
    return new CompactSelector(definition, 72, maximumWidth, label);
}

// Reads the controller at the moment it runs, not when render() handed over the builder. The area
// is returned without a parent, so the caller has to take it over.
QWidget *ShadowFilterBar::buildFilters()
{
    ShadowBooksController *c = &m_controller;
    const ShadowBooksViewState &v = c->view();
    const AppLocalizations &l = AppLocalizations::current();
    auto *area = new QWidget();
    area->setObjectName(u"macd-shadow-filter-area"_s);
    auto *flow = new CenteredFlowLayout(area, 8, 8);
    flow->addWidget(selector(u"book"_s, shadowText::book(), v.bookFilter, c->bookOptions(), 240));
    // The book filter above serves both views; the others belong to one view. A false flag means
    // books, a true one trades.
    if (!v.viewFlag) {
        flow->addWidget(selector(u"trigger"_s, shadowText::trigger(), v.triggerFilter,
                                 {{u"cross"_s, shadowTriggerLabel(u"cross"_s, l)},
                                  {u"slope_turn"_s, shadowTriggerLabel(u"slope_turn"_s, l)}},
                                 150));
        flow->addWidget(selector(u"scanner"_s, shadowText::scannerMode(), v.scannerModeFilter,
                                 {{u"agree"_s, shadowScannerLabel(false, l)},
                                  {u"not_opposed"_s, shadowScannerLabel(true, l)}},
                                 150));
        // Carries the same label as the trade status filter below, so the ids "activity" and
        // "status" are what keep the two apart.
        flow->addWidget(selector(u"activity"_s, shadowText::status(), v.bookStatusFilter,
                                 {{u"active"_s, shadowText::active()},
                                  {u"inactive"_s, shadowText::notRunning()},
                                  {u"live"_s, shadowText::live()}},
                                 150));
    } else {
        flow->addWidget(selector(u"symbol"_s, shadowText::symbol(), v.symbolFilter,
                                 pairsOf(c->tradeColumnOptions(u"symbol"_s)), 150));
        flow->addWidget(selector(u"timeframe"_s, shadowText::timeframe(), v.timeframeFilter,
                                 pairsOf(c->tradeColumnOptions(u"timeframe"_s)), 150));
        // The keys stay fixed codes and only the labels are translated, so a stored filter
        // survives a change of language.
        flow->addWidget(selector(u"direction"_s, shadowText::direction(), v.directionFilter,
                                 {{u"LONG"_s, directionLabel(l, u"LONG"_s)}, {u"SHORT"_s, directionLabel(l, u"SHORT"_s)}},
                                 150));
        flow->addWidget(selector(u"status"_s, shadowText::status(), v.tradeStatusFilter,
                                 {{u"open"_s, shadowText::open()}, {u"closed"_s, shadowText::closed()}}, 150));
    }

    auto *windows = new QWidget(area);
    windows->setObjectName(u"macd-shadow-books-window"_s);
    windows->setStyleSheet(segmentedButtonSheet(8, 32));
    auto *row = new QHBoxLayout(windows);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QList<int> choices = c->windowChoices();
    // If this matches none of the choices, no segment starts out checked.
    const int shown = c->shownWindowChoice();
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const int days = choices[i];
        auto *segment = new QToolButton(windows);
        segment->setObjectName(u"macd-shadow-books-window-"_s + QString::number(days));
        segment->setText(shadowWindowLabel(days, l));
        segment->setCheckable(true);
        segment->setChecked(days == shown);
        segment->setProperty("segmented", true);
        // Three choices give first, middle, last, and two give first, last. The size test has to
        // come first, since a lone segment also has i == 0.
        segment->setProperty("segmentEdge", choices.size() == 1 ? u"only"_s
                                            : i == 0             ? u"first"_s
                                            : i == choices.size() - 1 ? u"last"_s
                                                                      : u"middle"_s);
        connect(segment, &QToolButton::clicked, segment, [c, days] { c->setShadowWindow(days); });
        row->addWidget(segment);
    }
    flow->addWidget(windows);

    auto *search = new QLineEdit(area);
    search->setObjectName(u"macd-shadow-search"_s);
    search->setFixedWidth(kSearchWidth);
    search->setPlaceholderText(shadowText::searchHint());
    search->addAction(glyphIcon(Glyph::Search, appliedTheme().onSurfaceVariant), QLineEdit::LeadingPosition);
    // Filled before the connection below is made, so restoring the stored text does not call
    // setShadowSearch() during a build.
    search->setText(v.searchText);
    connect(search, &QLineEdit::textChanged, search, [c](const QString &text) { c->setShadowSearch(text); });
    flow->addWidget(search);

    auto *clear = new QToolButton(area);
    clear->setObjectName(u"macd-shadow-clear-filters"_s);
    clear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    clear->setIcon(glyphIcon(Glyph::FilterAltOff, appliedTheme().primary));
    clear->setText(shadowText::clearFilters());
    // The count is part of the key in render(). If only a search was set, nothing else in the key
    // need change, and the field would keep its old text; the raised count forces a rebuild. It is
    // raised before the controller call so that a render() set off by that call already sees it.
    connect(clear, &QToolButton::clicked, this, [this, c] {
        ++m_clears;
        c->clearShadowFilters();
    });
    flow->addWidget(clear);
    return area;
}

// Can be called as often as needed: the cheap parts are set each time, and the filter widgets are
// replaced only on a changed key.
void ShadowFilterBar::render()
{
    ShadowBooksController *c = &m_controller;
    const ShadowBooksViewState &v = c->view();
    const AppLocalizations &l = AppLocalizations::current();
    m_views->setCurrent(v.viewFlag);
    const QList<int> choices = c->windowChoices();
    const QString windowText = QString::number(c->shownWindowChoice());
    QList<QuickPickOption> options;
    for (int days : choices)
        options.append({.value = QString::number(days), .label = shadowWindowLabel(days, l), .enabled = true});
    m_bar->setTitle(shadowText::filterAndSort());
    // Joins the stored window with the number of rows left after filtering, such as "7d · 12". The
    // quick pick below marks shownWindowChoice() instead of windowDays.
    m_bar->setSummary(shadowWindowLabel(v.windowDays, l) + u" · "_s + QString::number(c->visibleRows().size()));
    // Quick picks carry text, so the days are written as strings here and turned back with toInt()
    // on a choice.
    m_bar->setQuickPicks({QuickPickSpec{.id = u"window"_s,
                                        .value = windowText,
                                        .options = options,
                                        .onChanged = [c](const QString &value) { c->setShadowWindow(value.toInt()); },
                                        .label = shadowText::timeWindow(),
                                        .followsLinkedCoin = false}});
    // In full screen a window 599 high never shows the controls inline, while one 600 high uses
    // the default breakpoint. This is set ahead of the early return because the height is not in
    // the key.
    const bool lowWindow = m_fullScreen && windowLayoutSize(this).height() < 600;
    m_bar->setBreakpoint(lowWindow ? CollapsibleControls::kNeverInline : CollapsibleControls::kDefaultBreakpoint);
    // The search text is left out: rebuilding under the typing would take the field's focus.
    QString key = QString::number(v.viewFlag) + u'|' + v.bookFilter + u'|' + v.triggerFilter + u'|'
                  + v.scannerModeFilter + u'|' + v.bookStatusFilter + u'|' + v.symbolFilter + u'|' + v.timeframeFilter
                  + u'|' + v.directionFilter + u'|' + v.tradeStatusFilter + u'|' + QString::number(v.windowDays)
                  + u'|' + QString::number(c->revision()) + u'|' + QString::number(m_clears) + u'|'
                  + QString::number(int(l.language())) + u'|' + QString::number(int(appliedTheme().mode));
    // The first call always passes, since the initial empty key cannot equal one that contains
    // separators.
    if (key == m_contentKey)
        return;
    // Stored before the content is set, so a render() reached during the build returns above
    // instead of starting another.
    m_contentKey = key;
    m_bar->setContent([this] { return buildFilters(); });
}

} // namespace vantorel
