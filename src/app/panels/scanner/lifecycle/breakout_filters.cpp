/*
 * Builds the controls that filter the breakout feed, in two forms: a list of quick picks and a
 * widget with selectors and window segments. Both read the same BreakoutFilterChoices for the
 * offered and shown values and report a choice through the same BreakoutFilterActions. Nothing
 * here stores the filter; a control only passes the chosen value on. The wide widget takes its
 * coin control from the quick pick list, so the two forms offer the same coins.
 */
#include "panels/scanner/lifecycle/breakout_filters.h"

#include <QResizeEvent>
#include <QVariant>
#include <QWidget>

#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/view_switch.h"
#include "foundation/widgets/compact_selector.h"
#include "panels/evidence/window_choices.h"
#include "panels/scanner/lifecycle/breakout_feed_rules.h"
#include "panels/scanner/lifecycle/breakout_feed_state.h"
#include "panels/scanner/lifecycle/breakout_feed_texts.h"
#include "foundation/widgets/wrap_row_layout.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
using Labeller = std::function<QString(const QString &)>;

// The wrapped rows ask for their height: the bar that holds the area lays out by minimum sizes.
class FilterArea final : public QWidget
{
protected:
    // layout() is used without a null test, so the area needs its layout before the first resize;
    // breakoutFilterArea() creates it straight after the area.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // A narrower area wraps into more rows and needs more height. Setting the minimum only
        // when it differs lets the resize that this may cause settle instead of repeating.
        if (const int height = layout()->heightForWidth(width()); height != minimumHeight())
            setMinimumHeight(height);
    }
};

// Pairs each raw value with its label: the user sees labelOf(value), while choose receives the
// value itself. The selector is returned without a parent, for the caller to put into a layout.
QWidget *selector(const QString &key, const BreakoutChoice &choice, const Labeller &labelOf,
                  const std::function<void(const QString &)> &choose, double maximum, const QString &label)
{
    DropdownDefinition definition;
    for (const QString &value : choice.choices)
        definition.options.append({.value = value, .label = labelOf(value)});
    definition.current = choice.shown;
    definition.key = key;
    // choose is captured by copy because the reference parameter is gone by the time the user
    // picks something. An empty function makes the pick do nothing.
    definition.onChanged = [choose](const QVariant &value) {
        if (choose)
            choose(value.toString());
    };
    return new CompactSelector(definition, 72, maximum, label);
}
} // namespace

// The symbol pick must stay first, since breakoutFilterArea() takes its coin control with first().
QList<QuickPickSpec> breakoutQuickPicks(const BreakoutFilterChoices &choices, const BreakoutFilterActions &actions)
{
    using namespace breakoutFeedText;
    QList<QuickPickOption> timeframes;
    for (const QString &timeframe : choices.minTimeframe.choices)
        timeframes.append({timeframe, timeframe});
    // The first symbol choice is the unfiltered one and gives way to the all() label: from choices
    // A, B and C, mid(1) passes on B and C. An empty list stays empty. The window travels as text
    // here, so it reports through windowText and not through the integer action.
    return {{.id = u"symbol"_s,
             .value = choices.symbol.shown,
             .options = buildQuickPickOptions(choices.symbol.choices.mid(1), all()),
             .onChanged = actions.symbol,
             .label = symbol(),
             .followsLinkedCoin = true},
            {.id = u"timeframe"_s,
             .value = choices.minTimeframe.shown,
             .options = timeframes,
             .onChanged = actions.minTimeframe,
             .label = from()},
            {.id = u"window"_s,
             .value = QString::number(choices.shownWindow),
             .options = windowChoices(choices.windows),
             .onChanged = actions.windowText,
             .label = timeWindow()}};
}

QWidget *breakoutFilterArea(const BreakoutFeedFields &fields, const BreakoutFilterChoices &choices,
                            const BreakoutFilterActions &actions, bool compact)
{
    using namespace breakoutFeedText;
    // Created without a parent, so the caller must place or delete it; the controls made below
    // belong to it.
    auto *area = new FilterArea();
    area->setObjectName(u"breakout-feed-controls"_s);
    auto *row = new WrapRowLayout(area, 8, 8);
    if (!compact) {
        auto *coin = new QuickPickSelector(breakoutQuickPicks(choices, actions).first(), area);
        coin->setObjectName(u"breakout-symbol:"_s + fields.symbol);
        row->addWidget(coin);
    }
    const Labeller asItIs = [](const QString &value) { return value; };
    // The key carries the state's raw value from fields, while the selected entry comes from
    // choices.
    row->addWidget(selector(u"breakout-timeframe:"_s + fields.minTimeframe, choices.minTimeframe, asItIs,
                            actions.minTimeframe, 132, from()));
    row->addWidget(selector(u"breakout-direction:"_s + fields.direction, choices.direction,
                            &breakoutDirectionChoiceLabel, actions.direction, 132, direction()));
    row->addWidget(selector(u"breakout-lifecycle:"_s + fields.lifecycleStatus, choices.status,
                            &lifecycleStatusLabel, actions.status, 138, status()));
    QList<ViewSwitchOption> windows;
    // Value and label differ: 24 hours has the value "24" and shows "24h".
    for (const int hours : choices.windows)
        windows.append({QString::number(hours), Glyph::Schedule, QString::number(hours) + u'h'});
    // A copy, because the segments call it long after the actions reference has ended. The chosen
    // text is turned back into a number, "24" into 24.
    const auto choose = actions.window;
    auto *segments = new ViewSwitch(u"breakout-window"_s, windows, QString::number(choices.shownWindow),
                                    [choose](const QVariant &value) {
                                        if (choose)
                                            choose(value.toString().toInt());
                                    },
                                    area);
    segments->setAccessibleName(timeWindow());
    // Wide enough for the segments to show their hours.
    segments->setMinimumWidth(ViewSwitch::kLabelWidth);
    row->addWidget(segments);
    return area;
}

} // namespace vantorel
