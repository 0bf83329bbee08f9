/*
 * Turns stored filter codes and the backend's answer into what the filter controls display. The
 * choice lists pair a stored code or number with its label, so selections are compared by value
 * and not by translated text. Coins and timeframes take two steps: a list is gathered first, then
 * a pick is checked against that list, with a fallback when the stored pick is not in it. The
 * functions keep no state, so a change of language or answer shows up at the next call.
 */
#include "panels/scanner/intelligence/filters/intelligence_filters.h"

#include "l10n/app_localizations.h"
#include "l10n/column_value_labels.h"
#include "l10n/common_words.h"
#include "l10n/direction_labels.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The labels are fixed at the moment of the call, so a list kept across a language change would
// still show the old words.
QList<FilterChoice> directionChoices()
{
    const AppLocalizations &language = AppLocalizations::current();
    QList<FilterChoice> choices{{u"ALL"_s, intelligenceText::all()}};
    for (const QString &code : {u"BULLISH"_s, u"BEARISH"_s, u"NEUTRAL"_s})
        choices.append({code, directionLabel(language, code)});
    return choices;
}

QList<FilterChoice> eventChoices()
{
    const AppLocalizations &language = AppLocalizations::current();
    QList<FilterChoice> choices{{u"ALL"_s, intelligenceText::all()}};
    for (const QString &code : {u"EARLY"_s, u"BREAKOUT"_s, u"CONFIRMED"_s, u"FAILED"_s})
        choices.append({code, statusLabel(language, code)});
    return choices;
}

QList<FilterChoice> leaderSortChoices()
{
    // The confidence sort carries the sheet's minimum-confidence words.
    return {{u"opportunity"_s, intelligenceText::opportunity()},
            {u"confidence"_s, intelligenceText::minimumConfidence()},
            {u"stability"_s, intelligenceText::stability()},
            {u"breakout"_s, intelligenceText::breakouts()}};
}

// The values are integers because the sheet reads the pick back with toInt(); the last choice
// stores 9999 under the "all" label.
QList<FilterChoice> leaderLimitChoices()
{
    return {{12, intelligenceText::topCount(12)}, {25, intelligenceText::topCount(25)}, {9999, intelligenceText::all()}};
}

bool scannerFiltersMarked(const QString &direction, const QString &event, double minimumConfidence)
{
    return direction != u"ALL" || event != u"ALL" || minimumConfidence > 0;
}

QString filterSummaryText(bool marketWide, const QString &rotationSymbolFilter, const std::optional<QString> &symbol,
                          const std::optional<QString> &timeframe, int windowHours)
{
    // The market-wide coin is printed as its stored code, while a missing replay coin gets the
    // translated word.
    const QString coin = marketWide ? rotationSymbolFilter : symbol.value_or(intelligenceText::all());
    return QStringList{coin, timeframe.value_or(u"—"_s), QString::number(windowHours) + u'h'}.join(words::kMiddleDot);
}

QStringList intelligenceSymbols(const std::optional<QJsonObject> &data, const QString &rotationSymbolFilter,
                                const std::optional<QString> &symbol)
{
    QStringList symbols = data ? textListOf(data->value(u"available_symbols")) : QStringList();
    if (rotationSymbolFilter != u"ALL")
        symbols.append(rotationSymbolFilter);
    if (symbol)
        symbols.append(*symbol);
    // removeDuplicates keeps the first occurrence, so the answer's order holds: [BTC, ETH] with
    // filter ETH and replay coin SOL gives [BTC, ETH, SOL].
    symbols.removeDuplicates();
    return symbols;
}

std::optional<QString> shownSymbol(bool marketWide, const QStringList &symbols, const QString &rotationSymbolFilter,
                                   const std::optional<QString> &symbol)
{
    // A list from intelligenceSymbols already contains the filter, so the fall back to "ALL"
    // matters for a list gathered some other way.
    if (marketWide)
        return rotationSymbolFilter == u"ALL" || symbols.contains(rotationSymbolFilter) ? rotationSymbolFilter
                                                                                         : u"ALL"_s;
    if (symbol && symbols.contains(*symbol))
        return symbol;
    if (symbols.isEmpty())
        return std::nullopt;
    return symbols.first();
}

QStringList intelligenceTimeframes(const std::optional<QJsonObject> &data)
{
    return data ? textListOf(data->value(u"available_timeframes")) : QStringList();
}

std::optional<QString> shownTimeframe(const QStringList &timeframes, const std::optional<QString> &timeframe)
{
    // With [15m, 1h] on offer, a stored 4h gives 15m, and a stored 1h stays.
    if (timeframe && timeframes.contains(*timeframe))
        return timeframe;
    if (timeframes.isEmpty())
        return std::nullopt;
    return timeframes.first();
}

} // namespace vantorel
