#pragma once

#include <optional>

#include <QList>
#include <QStringList>

#include "dashboard/selection/quick_pick.h"

namespace vantorel {

class AppLocalizations;

// One enabled choice per window length: value the hours as text, label as windowLengthLabel
// ("6h", "24h", "7d").
QList<QuickPickOption> windowChoices(const QList<int> &windowHours);
// One choice per timeframe, enabled when it fits the window (or no window is given); otherwise
// disabled, labelled with the timeframe and "  needs 24h" for the smallest window that holds it,
// or the timeframe alone when none does.
QList<QuickPickOption> timeframeChoicesForWindow(const AppLocalizations &language, const QStringList &timeframes,
                                                 std::optional<int> windowHours);

} // namespace vantorel
