/*
 * Builds the option list of a choice and finds the text that its chip shows.
 */
#include "dashboard/selection/quick_pick.h"

#include "foundation/values/symbol_helpers.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QList<QuickPickOption> buildQuickPickOptions(const QStringList &symbols, const std::optional<QString> &allLabel,
                                             const QString &allValue)
{
    QList<QuickPickOption> options;
    options.reserve(symbols.size() + 1);
    if (allLabel)
        options.append({allValue, *allLabel, true});
    for (const QString &symbol : symbols)
        options.append({symbol, symbol, true});
    return options;
}

QString quickPickLabel(const QuickPickSpec &spec)
{
    if (spec.value) {
        for (const QuickPickOption &option : spec.options) {
            // The comparison is exact, including case, and among duplicates the first option wins.
            if (option.value == *spec.value)
                return option.label;
        }
    }
    // Reached when the value matches no option, for instance while the list is still empty. "ALL"
    // is no single coin, so it falls through to the raw value.
    if (const std::optional<QString> linked = linkedSymbolOrNull(spec.value))
        return *linked;
    if (spec.value)
        return *spec.value;
    return u"—"_s;
}

} // namespace vantorel
