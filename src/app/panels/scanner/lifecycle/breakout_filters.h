#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "dashboard/selection/quick_pick.h"

class QWidget;

namespace vantorel {

struct BreakoutFeedFields;
struct BreakoutFilterChoices;

// What the filter controls do; each takes the chosen value as the control reports it.
struct BreakoutFilterActions
{
    std::function<void(const QString &)> symbol;
    std::function<void(const QString &)> minTimeframe;
    std::function<void(const QString &)> direction;
    std::function<void(const QString &)> status;
    std::function<void(int)> window;
    std::function<void(const QString &)> windowText; // the quick pick's text
};

// The compact bar's picks: the coin (following the linked coin), "From" and the window.
QList<QuickPickSpec> breakoutQuickPicks(const BreakoutFilterChoices &choices, const BreakoutFilterActions &actions);

// The filter area "breakout-feed-controls": the coin chip (not in the compact layout), the From,
// Direction and Status selectors and the window segments. Keys carry the state's own values.
QWidget *breakoutFilterArea(const BreakoutFeedFields &fields, const BreakoutFilterChoices &choices,
                            const BreakoutFilterActions &actions, bool compact);

} // namespace vantorel
