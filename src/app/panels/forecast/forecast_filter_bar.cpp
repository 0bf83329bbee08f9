/*
 * Fills a layout with the filter selectors that suit the reader and the current tab. Each selector
 * starts from a value in the view state and, when changed, hands applyForecastFilterChange a small
 * function that writes that one field back. Coin and horizon are offered on every tab, the others
 * depend on the tab or on staff rights. The callbacks keep a plain pointer to the state, so it
 * must outlive the selectors.
 */
#include "panels/forecast/forecast_filter_bar.h"

#include <QLayout>
#include <QWidget>

#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/widgets/compact_dropdown.h"
#include "foundation/widgets/compact_selector.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_page.h"
#include "panels/forecast/forecast_texts.h"
#include "panels/forecast/market_forecast_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
using Choices = QList<std::pair<QString, QString>>; // value, label

// A filter: a compact selector with a dropdown of the choices; a value it has no choice for is
// added at the end, so the dropdown always shows what is stored.
QWidget *forecastFilterSelector(const QString &id, const QString &title, const QString &current, Choices choices,
                        std::function<void(const QString &)> store, double maxWidth = 230)
{
    // The callers here all put an empty value labelled "all" first, so an unset filter is found in
    // the list and adds no extra choice.
    bool known = false;
    for (const auto &choice : choices)
        known = known || choice.first == current;
    if (!known) {
        bool ok = false;
        const int minutes = current.toInt(&ok);
        // A horizon that is no longer offered still gets a proper label: a stored "60" is read as
        // a number and passed to forecastHorizonText. Text that is not a number, and unknown
        // values of other filters, appear as stored.
        choices.append({current, id == u"horizon" && ok ? forecastHorizonText(minutes) : current});
    }
    DropdownDefinition definition;
    for (const auto &[value, label] : choices)
        definition.options.append({.value = value, .label = label});
    definition.current = current;
    // The function is copied into the callback, since the parameter is gone by the time the user
    // picks something.
    definition.onChanged = [store](const QVariant &value) { store(value.toString()); };
    // An empty id leaves the selector without a key and, below, its dropdown without an object
    // name; the book filter is made this way.
    definition.key = id.isEmpty() ? QString() : u"forecast-filter-"_s + id;
    auto *selector = new CompactSelector(definition, 72, 190, title);
    if (CompactDropdown *dropdown = selector->dropdown()) {
        dropdown->setMaximumLabelWidth(int(maxWidth));
        dropdown->setTooltipText(title);
        if (!id.isEmpty())
            dropdown->setObjectName(u"forecast-filter-"_s + id);
    }
    return selector;
}

} // namespace

// Widgets are added in the order of the blocks below, so moving a block moves its filter on
// screen. The choices are computed once per call, from the state and page as they are at that
// moment.
void fillForecastFilters(QLayout &flow, MarketForecastState &state, const ForecastPage &page, QWidget *parent)
{
    const ForecastViewState &view = state.view();
    const bool staff = state.staff();
    // Readers who are not staff are held to tab 0 whatever the view has stored. The clamp keeps
    // the number within 0 to 2, as it also indexes the quality and readiness values kept per tab.
    const int tab = staff ? std::clamp(view.tab, 0, 2) : 0;
    MarketForecastState *self = &state;
    // Wraps a setter for one field into a callback taking the chosen text. Picking "UP" for the
    // direction calls applyForecastFilterChange with a function that sets v.direction to "UP".
    // Both setter and value are captured by copy, so neither depends on this call's local
    // variables.
    const auto storing = [self](std::function<void(ForecastViewState &, const QString &)> set) {
        return [self, set](const QString &value) {
            self->applyForecastFilterChange([set, value](ForecastViewState &v) { set(v, value); });
        };
    };
    const QString all = forecastText::all();

    // The coin: the dashboard's quick pick, following the linked coin.
    QuickPickSpec symbol{.id = u"symbol"_s,
                         .value = view.symbol,
                         .options = buildQuickPickOptions(page.symbolChoices, all, QString()),
                         .onChanged =
                             [self](const QString &value) {
                                 // The choice is stored in this view's own filter first and then
                                 // passed to the linked coin controller, so a pick here also sets
                                 // the dashboard's coin.
                                 self->applyForecastFilterChange([value](ForecastViewState &v) { v.symbol = value; });
                                 LinkedCoinController::instance().pickCoin(value);
                             },
                         .label = forecastText::symbolFilter(),
                         .followsLinkedCoin = true};
    auto *pick = new QuickPickSelector(symbol, parent);
    pick->setObjectName(u"forecast-filter-symbol"_s);
    flow.addWidget(pick);

    Choices horizons{{QString(), all}};
    // The horizon is stored as the number's text, so 60 becomes "60"; this form must match
    // view.horizon for the current choice to be found.
    for (int h : state.offeredHorizons())
        horizons.append({QString::number(h), forecastHorizonText(h)});
    flow.addWidget(forecastFilterSelector(u"horizon"_s, forecastText::horizonFilter(), view.horizon, horizons,
                                   storing([](ForecastViewState &v, const QString &s) { v.horizon = s; })));
    if (staff) {
        // Quality is kept per tab. The tab is captured by value, so a change goes to the slot the
        // selector was built from.
        flow.addWidget(forecastFilterSelector(u"quality"_s, forecastText::qualityFilter(), view.quality[tab],
                                       {{QString(), all},
                                        {u"PROMISING"_s, forecastText::promising()},
                                        {u"NO_EDGE"_s, forecastText::noEdge()},
                                        {u"INSUFFICIENT_EVIDENCE"_s, forecastText::insufficientEvidence()}},
                                       storing([tab](ForecastViewState &v, const QString &s) { v.quality[tab] = s; })));
    }
    if (staff && tab == 1) {
        Choices bookChoices{{QString(), all}};
        bool known = false;
        for (const auto &[bookKey, label] : page.bookLabels) {
            bookChoices.append({bookKey, label});
            known = known || bookKey == view.book;
        }
        // A stored book that the page has no label for is passed as empty, which selects "all"
        // instead of adding its raw key as a choice. The wider limit of 280 leaves room for the
        // joined book labels.
        flow.addWidget(forecastFilterSelector(QString(), forecastText::bookFilter(), known ? view.book : QString(),
                                       bookChoices,
                                       storing([](ForecastViewState &v, const QString &s) { v.book = s; }), 280));
    }
    if (tab == 0) {
        flow.addWidget(forecastFilterSelector(u"direction"_s, forecastText::directionFilter(), view.direction,
                                       {{QString(), all},
                                        {u"UP"_s, forecastText::bullish()},
                                        {u"DOWN"_s, forecastText::bearish()},
                                        {u"SIDEWAYS"_s, forecastText::neutral()},
                                        {u"MIXED"_s, forecastText::mixed()}},
                                       storing([](ForecastViewState &v, const QString &s) { v.direction = s; })));
        // The values are compared as texts, not numbers: a stored ".5" finds its choice, while
        // "0.5" would not match and would be added as a choice of its own.
        flow.addWidget(forecastFilterSelector(
            u"probability"_s, forecastText::probabilityFilter(), view.minimumProbability,
            {{QString(), all}, {u".5"_s, u"≥ 50%"_s}, {u".6"_s, u"≥ 60%"_s}, {u".7"_s, u"≥ 70%"_s}},
            storing([](ForecastViewState &v, const QString &s) { v.minimumProbability = s; })));
    }
    if (staff && tab == 1) {
        flow.addWidget(forecastFilterSelector(u"trade-direction"_s, forecastText::tradeDirectionFilter(), view.tradeDirection,
                                       {{QString(), all},
                                        {u"LONG"_s, forecastText::longTrade()},
                                        {u"SHORT"_s, forecastText::shortTrade()}},
                                       storing([](ForecastViewState &v, const QString &s) { v.tradeDirection = s; })));
        // Timeframes come from the page and serve as both value and label.
        Choices timeframes{{QString(), all}};
        for (const QString &timeframe : page.timeframeChoices)
            timeframes.append({timeframe, timeframe});
        flow.addWidget(forecastFilterSelector(u"timeframe"_s, forecastText::timeframeFilter(), view.tradeTimeframe, timeframes,
                                       storing([](ForecastViewState &v, const QString &s) { v.tradeTimeframe = s; })));
        flow.addWidget(forecastFilterSelector(u"rates"_s, forecastText::ratesFilter(), view.riskAvailability,
                                       {{QString(), all},
                                        {u"available"_s, forecastText::ratesAvailable()},
                                        {u"unavailable"_s, forecastText::unavailable()}},
                                       storing([](ForecastViewState &v, const QString &s) { v.riskAvailability = s; })));
    }
    // Tabs 0 and 2 each keep their own readiness value, so setting it on one leaves the other as
    // it was. Tab 1 has the rates filter above in its place.
    if (tab != 1) {
        flow.addWidget(forecastFilterSelector(u"readiness"_s, forecastText::readinessFilter(), view.readiness[tab],
                                       {{QString(), all},
                                        {u"ready"_s, forecastText::shadowOnly()},
                                        {u"unavailable"_s, forecastText::unavailable()}},
                                       storing([tab](ForecastViewState &v, const QString &s) { v.readiness[tab] = s; })));
    }
    // Tab 2 is reached by staff alone, as the tab is forced to 0 for others. The stored words are
    // plain identifiers and the labels are translated separately, so renaming a value here would
    // leave an older stored one unmatched and shown as raw text.
    if (staff && tab == 2) {
        flow.addWidget(forecastFilterSelector(u"validation"_s, forecastText::validationFilter(), view.validationMetric,
                                       {{QString(), all},
                                        {u"brier"_s, forecastText::brierBelow()},
                                        {u"mae"_s, forecastText::maeBelow()},
                                        {u"coverage_high"_s, forecastText::coverageHigh()},
                                        {u"coverage_low"_s, forecastText::coverageLow()}},
                                       storing([](ForecastViewState &v, const QString &s) { v.validationMetric = s; })));
    }
}

} // namespace vantorel
