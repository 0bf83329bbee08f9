/*
 * Turns the backend's response and the user's filter into the lists and counts a rebuild shows.
 * deriveStrategySignals drives it: it splits the response into three categories, has
 * readStrategySignal reduce each JSON object to a StrategySignal, settles which symbol is in
 * force, then counts, filters and sorts. The functions keep no state between calls, so the same
 * response and filter give the same result. Categories travel as indexes 0 to 2 cast to
 * StrategySignalCategory, so the enumerators' order and the arrays of three must change together.
 */
#include "panels/trends/strategic/strategy_signal_rules.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>

#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;

int clampStrength(double value)
{
    return int(std::clamp(std::round(value), 0.0, 100.0));
}

bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}
} // namespace

bool isSignalFlagSet(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (!present(value))
        return false;
    // Upper case is accepted here, so "TRUE" counts, but white space is kept, so " true" does not.
    // An array or object arrives as JSON text and matches neither word.
    const QString text = signalValueText(value).toLower();
    return text == u"true" || text == u"1";
}

std::optional<double> parseSignalNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    const std::optional<double> number = readDoubleText(value.toString());
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

QString signalValueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return value.toVariant().toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

int minConfirmationsOf(const QJsonObject &response)
{
    const std::optional<double> number = parseSignalNumber(response.value(u"min_confirmations"_s));
    return number ? int(std::round(*number)) : 2;
}

// A readable score settles the strength alone, and the flags then add nothing. Otherwise meeting
// the minimum is worth 70 points: 1 of 2 confirmations gives 35, trade_ready lifts it to 55 and
// early_signal to 65. 3 of 2 gives 105 before the bonuses, which the final clamp brings to 100. A
// minimum of 0 or less gives no share and avoids the division.
int signalStrength(const QJsonObject &signal, int minConfirmations)
{
    if (const std::optional<double> score = parseSignalNumber(signal.value(u"confidence_score"_s)))
        return clampStrength(*score);
    const double count = std::round(parseSignalNumber(signal.value(u"count"_s)).value_or(0));
    double total = minConfirmations > 0 ? std::round(count / minConfirmations * 70.0) : 0.0;
    if (isSignalFlagSet(signal.value(u"trade_ready"_s)))
        total += 20;
    if (isSignalFlagSet(signal.value(u"early_signal"_s)))
        total += 10;
    return clampStrength(total);
}

QString signalDirection(const QJsonObject &signal)
{
    QJsonValue value;
    // The first present field decides even when its text is unknown or empty: a "direction" of ""
    // gives NEUTRAL although "trend" says "LONG". With no field present, value ends up missing or
    // null, which reads as empty and so gives NEUTRAL too.
    for (const QString &field : {u"direction"_s, u"trend"_s, u"htf_direction"_s}) {
        value = signal.value(field);
        if (present(value))
            break;
    }
    const QString word = signalValueText(value).toUpper();
    if (word == u"LONG" || word == u"BULLISH")
        return u"BULLISH"_s;
    if (word == u"SHORT" || word == u"BEARISH")
        return u"BEARISH"_s;
    return u"NEUTRAL"_s;
}

QString signalBaseSymbol(const QJsonValue &value)
{
    const QString text = signalValueText(value);
    const qsizetype slash = text.indexOf(u'/');
    return slash < 0 ? text : text.left(slash);
}

// The cut comes before the trim, so "eth /usdt" loses the space left in front of the slash and
// gives "ETH".
QString normalisedSignalSymbol(const QJsonObject &signal)
{
    return signalBaseSymbol(signal.value(u"symbol"_s)).trimmed().toUpper();
}

QString displaySignalSymbol(const QString &value)
{
    const QString text = value.trimmed();
    if (!text.isEmpty() && !text.contains(u'/'))
        return text + u"/USDT"_s;
    return text;
}

std::optional<QString> signalTimestamp(const QJsonObject &signal)
{
    for (const QString &field : {u"scanner_timestamp"_s, u"htf_timestamp"_s}) {
        const QJsonValue value = signal.value(field);
        if (present(value))
            return signalValueText(value);
    }
    return std::nullopt;
}

StrategySignal readStrategySignal(const QJsonObject &signal, int minConfirmations)
{
    return StrategySignal{.raw = signal,
                          .strength = signalStrength(signal, minConfirmations),
                          .direction = signalDirection(signal),
                          .symbol = normalisedSignalSymbol(signal),
                          .baseSymbol = signalBaseSymbol(signal.value(u"symbol"_s)),
                          .timestamp = signalTimestamp(signal).value_or(QString()),
                          .tradeReady = isSignalFlagSet(signal.value(u"trade_ready"_s))};
}

// These are the response's keys. "super" differs from the "superSignal" of
// strategySignalCategoryName, so the two functions cannot stand in for each other.
QString strategyCategoryKey(StrategySignalCategory category)
{
    switch (category) {
    case StrategySignalCategory::mega:
        return u"mega"_s;
    case StrategySignalCategory::superSignal:
        return u"super"_s;
    case StrategySignalCategory::upcoming:
        break;
    }
    return u"upcoming"_s;
}

QList<QJsonObject> strategyCategorySignals(const QJsonObject &response, StrategySignalCategory category)
{
    QList<QJsonObject> list;
    const QJsonValue value = response.value(strategyCategoryKey(category));
    if (!value.isArray())
        return list;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isObject())
            list.append(item.toObject());
    }
    return list;
}

QStringList signalSymbolChoices(const QList<StrategySignal> &items)
{
    QStringList choices;
    for (const StrategySignal &signal : items) {
        if (!signal.symbol.isEmpty())
            choices.append(signal.symbol);
    }
    // std::unique drops only neighbouring repeats, so the sort has to come first.
    std::sort(choices.begin(), choices.end());
    choices.erase(std::unique(choices.begin(), choices.end()), choices.end());
    return choices;
}

// Nothing here alters the stored choice, so a symbol that is absent from one response can be in
// force again when a later one brings it back.
QString effectiveSignalSymbol(const QString &stored, const QStringList &choices)
{
    return stored != kAll && choices.contains(stored) ? stored : kAll;
}

namespace {
// The base test shared by the tabs, the summary and pickTradeReadyCategory. Direction and trade
// readiness are left to the callers, because the summary has to count across them.
bool passesSymbolAndStrength(const StrategySignal &signal, const QString &symbolInForce, int minimumStrength)
{
    return (symbolInForce == kAll || signal.symbol == symbolInForce) && signal.strength >= minimumStrength;
}
} // namespace

bool signalMatchesFilter(const StrategySignal &signal, const StrategySignalFilter &filter,
                         const QString &symbolInForce)
{
    if (!passesSymbolAndStrength(signal, symbolInForce, filter.minimumStrength))
        return false;
    // The filter says MIXED where a signal says NEUTRAL, so this choice cannot go through the
    // plain comparison below.
    if (filter.direction == u"MIXED") {
        if (signal.direction != u"NEUTRAL")
            return false;
    } else if (filter.direction != kAll && signal.direction != filter.direction) {
        return false;
    }
    return !filter.tradeReadyOnly || signal.tradeReady;
}

// The comparisons are strict, so equal signals give false both ways, as std::stable_sort requires;
// >= would break that.
bool compareSignals(const StrategySignal &a, const StrategySignal &b, StrategySignalSort sort)
{
    switch (sort) {
    case StrategySignalSort::newest:
        // Descending by character code puts the empty text, no time, last.
        return QString::compare(a.timestamp, b.timestamp, Qt::CaseSensitive) > 0;
    case StrategySignalSort::symbol:
        return QString::compare(a.baseSymbol, b.baseSymbol, Qt::CaseSensitive) < 0;
    case StrategySignalSort::strongest:
        break;
    }
    return a.strength > b.strength;
}

StrategySignalCategory pickTradeReadyCategory(const std::array<QList<StrategySignal>, 3> &categories,
                                              const QString &symbolInForce, int minimumStrength,
                                              StrategySignalCategory current)
{
    // Only a larger count replaces best: counts of 2, 3 and 3 choose index 1, and three zeros
    // leave current in place.
    int best = 0;
    StrategySignalCategory chosen = current;
    for (int index = 0; index < 3; ++index) {
        const int count = int(std::count_if(categories[index].cbegin(), categories[index].cend(),
                                            [&](const StrategySignal &signal) {
                                                return signal.tradeReady
                                                       && passesSymbolAndStrength(signal, symbolInForce,
                                                                                  minimumStrength);
                                            }));
        if (count > best) {
            best = count;
            chosen = StrategySignalCategory(index);
        }
    }
    return chosen;
}

StrategySignalsDerived deriveStrategySignals(const std::optional<QJsonObject> &response,
                                             const StrategySignalFilter &filter)
{
    StrategySignalsDerived derived;
    // Without a response the defaults stand: "ALL" in force, zero counts and selectedEmpty true.
    if (!response)
        return derived;
    const int minConfirmations = minConfirmationsOf(*response);
    QList<StrategySignal> all;
    for (int index = 0; index < 3; ++index) {
        for (const QJsonObject &signal : strategyCategorySignals(*response, StrategySignalCategory(index)))
            derived.categories[index].append(readStrategySignal(signal, minConfirmations));
        all.append(derived.categories[index]);
    }
    // The choices come from the unfiltered signals, and the symbol in force must be settled before
    // the loops below, which test against it.
    derived.symbolChoices = signalSymbolChoices(all);
    derived.symbolInForce = effectiveSignalSymbol(filter.symbol, derived.symbolChoices);
    for (int index = 0; index < 3; ++index) {
        int count = 0;
        for (const StrategySignal &signal : derived.categories[index]) {
            if (!signalMatchesFilter(signal, filter, derived.symbolInForce))
                continue;
            // Each tab is counted under the full filter, but only the chosen category's matches
            // become visible, so its tab count equals the size of visible.
            ++count;
            if (StrategySignalCategory(index) == filter.category)
                derived.visible.append(signal);
        }
        derived.tabCounts[index] = count;
    }
    // Looks at the category before filtering, which tells an empty category from one whose signals
    // the filter hides.
    derived.selectedEmpty = derived.categories[int(filter.category)].isEmpty();
    // A stable sort keeps signals that tie in the order the response gave them.
    std::stable_sort(derived.visible.begin(), derived.visible.end(),
                     [sort = filter.sort](const StrategySignal &a, const StrategySignal &b) {
                         return compareSignals(a, b, sort);
                     });
    // The summary leaves out category, direction and tradeReadyOnly, so the chips keep their
    // numbers while the user switches between them. A signal listed in two categories counts
    // twice.
    for (const StrategySignal &signal : all) {
        if (!passesSymbolAndStrength(signal, derived.symbolInForce, filter.minimumStrength))
            continue;
        StrategySummaryCounts &s = derived.summary;
        ++s.all;
        s.bullish += signal.direction == u"BULLISH" ? 1 : 0;
        s.bearish += signal.direction == u"BEARISH" ? 1 : 0;
        s.mixed += signal.direction == u"NEUTRAL" ? 1 : 0;
        s.tradeReady += signal.tradeReady ? 1 : 0;
    }
    const QJsonValue updated = response->value(u"last_updated"_s);
    // An empty text counts as present, so this can be true while lastUpdated is empty.
    derived.hasLastUpdated = !updated.isUndefined() && !updated.isNull();
    derived.lastUpdated = signalValueText(updated);
    return derived;
}

// Choosing one chip drops the others: TRADE_READY puts direction back to "ALL", and a direction
// chip clears tradeReadyOnly. An unknown value acts as "ALL". Only TRADE_READY can move the
// category.
StrategySignalFilter applySummaryFilter(StrategySignalFilter filter, const QString &value,
                                        const StrategySignalsDerived &derived)
{
    filter.tradeReadyOnly = value == u"TRADE_READY";
    filter.direction = value == u"BULLISH" || value == u"BEARISH" || value == u"MIXED" ? value : kAll;
    if (filter.tradeReadyOnly)
        filter.category = pickTradeReadyCategory(derived.categories, derived.symbolInForce, filter.minimumStrength,
                                                 filter.category);
    return filter;
}

} // namespace vantorel
