/*
 * Turns a quick pick's options, the search text and the recent symbols into the flat list of rows
 * the picker shows. An empty search may put a recent section on top; a typed one filters the
 * options instead. Along the way it works out the value that submitting the search takes.
 */
#include "dashboard/panel_kit/coin_picker_list.h"

#include <QHash>

#include "foundation/values/symbol_helpers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kRecentSection = u"recent"_s;
const QString kAllSection = u"all"_s;

CoinPickerRow optionRow(const QString &section, const QuickPickOption &option, const QuickPickSpec &spec)
{
    return {CoinPickerRowKind::Option, section, option, spec.value && *spec.value == option.value};
}

QList<QuickPickOption> recentOptions(const QuickPickSpec &spec, const QStringList &recentSymbols)
{
    // By canonical coin; "ALL" has none and is never recent. A later option wins.
    QHash<QString, qsizetype> byCoin;
    for (qsizetype i = 0; i < spec.options.size(); ++i) {
        if (const std::optional<QString> coin = linkedSymbolOrNull(spec.options.at(i).value))
            byCoin.insert(*coin, i);
    }
    QList<QuickPickOption> found;
    // The order is that of the recent symbols, not of the options. Symbols without a coin or
    // without an option are passed over.
    for (const QString &symbol : recentSymbols) {
        const std::optional<QString> coin = linkedSymbolOrNull(symbol);
        if (!coin)
            continue;
        const auto at = byCoin.constFind(*coin);
        if (at != byCoin.cend())
            found.append(spec.options.at(*at));
    }
    return found;
}
} // namespace

QString CoinPickerRow::key() const
{
    if (kind != CoinPickerRowKind::Option)
        return {};
    // The section is part of the key because an option can stand under both headers at once.
    return u"coin-picker-"_s + section + u'-' + option.value;
}

QString coinPickerQuery(const QString &searchText)
{
    return searchText.trimmed().toUpper();
}

CoinPickerList coinPickerList(const QuickPickSpec &spec, const QString &searchText, const QStringList &recentSymbols)
{
    const QString query = coinPickerQuery(searchText);
    CoinPickerList list;
    const QList<QuickPickOption> recent = query.isEmpty() ? recentOptions(spec, recentSymbols) : QList<QuickPickOption>{};
    // Without recent options the list has no headers at all.
    if (!recent.isEmpty()) {
        list.rows.append({CoinPickerRowKind::RecentHeader, {}, {}, false});
        for (const QuickPickOption &option : recent)
            list.rows.append(optionRow(kRecentSection, option, spec));
        list.rows.append({CoinPickerRowKind::AllHeader, {}, {}, false});
    }
    int matches = 0;
    int enabledMatches = 0;
    for (const QuickPickOption &option : spec.options) {
        // The query is already upper case, so the label and the value are raised to match it.
        if (!query.isEmpty() && !option.label.toUpper().contains(query) && !option.value.toUpper().contains(query))
            continue;
        ++matches;
        list.rows.append(optionRow(kAllSection, option, spec));
        // Disabled options are listed but cannot be submitted: three matches with one enabled
        // still submit that one.
        if (option.enabled) {
            ++enabledMatches;
            list.submitValue = option.value;
        }
    }
    // The loop leaves the last enabled match here, which counts only when it was the sole one.
    if (enabledMatches != 1)
        list.submitValue.reset();
    if (matches == 0)
        list.rows.append({CoinPickerRowKind::NoMatch, {}, {}, false});
    return list;
}

} // namespace vantorel
