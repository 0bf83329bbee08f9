/*
 * Turns window lengths and timeframes into quick-pick options, keeping a timeframe that does not
 * fit the window in the list, disabled, with a hint at the window it needs.
 */
#include "panels/evidence/window_choices.h"

#include "l10n/app_localizations.h"
#include "panels/macd/smallest_fitting_window.h"
#include "panels/scanner/scanner_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QList<QuickPickOption> windowChoices(const QList<int> &windowHours)
{
    QList<QuickPickOption> choices;
    choices.reserve(windowHours.size());
    for (const int hours : windowHours)
        choices.append({QString::number(hours), windowLengthLabel(hours), true});
    return choices;
}

QList<QuickPickOption> timeframeChoicesForWindow(const AppLocalizations &language, const QStringList &timeframes,
                                                 std::optional<int> windowHours)
{
    QList<QuickPickOption> choices;
    choices.reserve(timeframes.size());
    for (const QString &timeframe : timeframes) {
        // An absent window is tested first, so the value is read only when there is one.
        if (!windowHours || timeframeFitsWindow(timeframe, *windowHours)) {
            choices.append({timeframe, timeframe, true});
            continue;
        }
        const std::optional<int> fitting = smallestFittingWindow(timeframe);
        QString label = timeframe;
        if (fitting)
            label += u"  "_s + language.pick(u"needs ", u"perlu ", u"需 ", u"需 ") + windowLengthLabel(*fitting);
        // The value stays the bare timeframe; only the label gains the hint, so matching by value
        // is unaffected.
        choices.append({timeframe, label.trimmed(), false});
    }
    return choices;
}

} // namespace vantorel
