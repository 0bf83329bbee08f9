/*
 * Turns text typed in the user's language into the values the state tables store, so that a search
 * on a translated column reaches the raw data. searchValuesForTableColumn normalizes the text,
 * tries to read it as a complete requirement sentence, then collects stored fragments by their
 * translation, and last walks the known codes of the column. Codes are matched through
 * localizeTableCell, so search and display use the same labels. The result is one list without
 * duplicates, in which whole codes and sentence fragments stand side by side.
 */
#include "l10n/state_table_search.h"

#include <QHash>
#include <QRegularExpression>

#include "l10n/macd_state_codes.h"
#include "l10n/common_words.h"
#include "l10n/signal_sentences.h"
#include "l10n/table_cell_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const QString kNullMarker = u"__SQL_NULL__"_s;
// Placeholders that matchTextTemplate turns into capture groups. It replaces each occurrence, so a
// translated sentence must not contain these strings itself; an extra group would shift the
// captured parts.
const QString kRequirements = u"__REQUIREMENTS__"_s;
const QString kTimeframe = u"__TIMEFRAME__"_s;
const QString kCount = u"__COUNT__"_s;

// Keyed by "table.column" in lower case and built on the first call. A code missing here cannot be
// found by its label, because the search only tries the values listed for the column.
const QHash<QString, QStringList> &knownCodes()
{
    static const QHash<QString, QStringList> codes = [] {
        QHash<QString, QStringList> out;
        const auto add = [&out](std::initializer_list<QString> keys, const QStringList &values) {
            for (const QString &key : keys)
                out.insert(key, values);
        };
        add({u"strategy_htf_states.details"_s},
            {u"HTF alignment: 4h bullish \u2713, 1d bullish \u2713"_s, u"HTF alignment: 1h bullish \u2713, 4h bullish \u2713"_s,
             u"HTF alignment: 1h bearish \u2713, 4h bearish \u2713"_s, u"HTF alignment: 4h bearish \u2713, 1d bearish \u2713"_s});
        add({u"strategy_states.status"_s, u"strategy_states.direction"_s},
            {u"LONG"_s, u"NONE"_s, u"STRONG_BUY"_s, u"SHORT"_s, u"STRONG_SELL"_s, u"BLOCKED_BEARISH_TREND_ALERT"_s,
             u"MOMENTUM_ALERT"_s, u"REVERSAL_STRONG_BUY"_s, u"BUY"_s, u"STRONG_SELL_TD13"_s, u"REVERSAL_BUY"_s,
             u"BLOCKED_RECOVERY_ALERT"_s, u"SELL"_s, u"REBOUND_RECOVERY_WATCH"_s, u"STRONG_SELL_TD9"_s,
             u"SELL_DIVERGENCE"_s, u"STRONG_BUY_TD9"_s, u"BUY_DIVERGENCE"_s, u"STRONG_BUY_TD13"_s, u"NEUTRAL"_s,
             u"REVERSAL_STRONG_SELL"_s, u"REVERSAL_SELL"_s});
        add({u"strategy_trades.exit_reason"_s}, {u"TP hit"_s, u"Trailing SL hit"_s, u"Protective SL hit"_s, u"SL hit"_s});
        add({u"market_collapse_states.status"_s},
            {u"FAST_COLLAPSE_WATCH"_s, u"ACTIVATED"_s, u"RECOVERY_WATCH"_s, u"ACTIVE"_s, u"FAST_RECOVERY_WATCH"_s,
             u"EARLY_REBOUND"_s, u"FAST_DROP_WATCH"_s, u"EARLY_DROP_WATCH"_s});
        add({u"market_collapse_states.action"_s}, {u"block LONG, protect open LONG, allow guarded SHORT only"_s});
        // Both spellings get the same label from localizeTableCell, so a search for that label
        // returns both and finds rows stored either way.
        add({u"reversal_states.type"_s}, {u"reveral"_s, u"reversal"_s});
        add({u"reversal_states.signal"_s},
            {u"REVERSAL_STRONG_BUY"_s, u"REVERSAL_BUY"_s, u"REVERSAL_STRONG_SELL"_s, u"REVERSAL_SELL"_s});
        // Each combination is a stored value of its own. In English, "second momentum" finds the
        // five lists that contain Second_Momentum: none equals the typed text, but
        // reversalItemsText writes that item as "Second Momentum", and the label only has to
        // contain the search.
        add({u"reversal_states.opp_items"_s},
            {u"Momentum, Second_Momentum"_s, u"Volume"_s, u"Momentum, Second_Momentum, Volume"_s,
             u"Trend, Trend_Strength"_s, u"Trend_Strength, Resistance"_s, u"Volume, Resistance"_s, u"Resistance"_s,
             u"Volume, Trend_Strength, Resistance"_s, u"Trend_Strength"_s, u"Trend, Volume, Resistance"_s,
             u"Momentum, Second_Momentum, Resistance"_s, u"Trend, Resistance"_s,
             u"Momentum, Second_Momentum, Volume, Resistance"_s, u"Volume, Support"_s, u"Second_Momentum"_s});
        add({u"macd_states.tag"_s}, macdStateCodes());
        add({u"macd_states.preset_key"_s},
            {u"balanced_intraday"_s, u"time_to_market"_s, u"volatility_controlled"_s, u"aggressive"_s,
             u"system_baseline"_s});
        add({u"macd_states.preset_name"_s},
            {u"Balanced Intraday"_s, u"Time-to-Market"_s, u"Volatility Controlled"_s, u"Aggressive"_s,
             u"System Baseline"_s});
        add({u"macd_states.action"_s},
            {u"CONFIRM_LONG"_s, u"CONFIRM_SHORT"_s, u"EXIT_LONG"_s, u"EXIT_SHORT"_s, u"NONE"_s, u"WATCH_LONG"_s,
             u"WATCH_SHORT"_s});
        // The word "NULL" is listed for direction, reason and setup, the columns where
        // localizeTableCell labels a missing value as not set. The null marker is added only after
        // this word has matched, so without it a search for that label would miss the empty cells.
        add({u"macd_states.direction"_s}, {u"LONG"_s, u"SHORT"_s, u"NULL"_s});
        add({u"macd_states.reason"_s},
            {u"no short-term MACD setup"_s, u"bullish crossover remains below zero; wait for zero/MA confirmation"_s,
             u"bullish crossover near zero while price holds the short MA"_s,
             u"bearish crossover remains above zero; wait for zero/MA confirmation"_s,
             u"DIF and DEA moved above zero with expanding bullish momentum"_s,
             u"price closed above the short MA while MACD strengthened"_s,
             u"DIF and DEA moved below zero with expanding bearish momentum"_s,
             u"bearish crossover near zero while price stays below the short MA"_s,
             u"price closed below the short MA while MACD weakened"_s, u"NULL"_s});
        add({u"macd_states.source"_s}, {u"closed_candle"_s, u"live_trade"_s});
        add({u"macd_states.setup"_s}, {u"NULL"_s, u"early_watch"_s, u"pullback"_s, u"exit_watch"_s, u"zero_break"_s});
        add({u"trend_states.trend"_s, u"trend_states.previous_trend"_s},
            {u"UP"_s, u"DOWN"_s, u"NEUTRAL"_s, u"BULLISH_DIVERGENCE"_s, u"BEARISH_DIVERGENCE"_s, u"STRONG UP"_s,
             u"STRONG DOWN"_s});
        add({u"trend_states.intraday_trend"_s},
            {u"INTRADAY_DOWN"_s, u"INTRADAY_UP"_s, u"NEUTRAL"_s, u"PULLBACK_DOWN"_s, u"REBOUND_UP"_s});
        add({u"trend_states.intraday_direction"_s}, {u"NEUTRAL"_s, u"SHORT"_s, u"LONG"_s});
        // Only fixed sentences can be listed. The requirement sentence has varying timeframes and
        // counts, so storedRequirementText and kRequirementPhrases handle it instead.
        add({u"trend_states.reason"_s},
            {u"Daily uptrend with positive 4h ADX/DI"_s, u"Daily downtrend with positive 4h ADX/DI"_s,
             u"Daily trend is down while 4h DI is bullish"_s, u"Daily trend is up while 4h DI is bearish"_s,
             u"Daily uptrend with strong 4h direction and 15m confirmation"_s,
             u"Daily uptrend with confirmed 4h recovery"_s, u"No directional pattern matched"_s,
             u"Low 4h ADX or ATR"_s});
        add({u"trend_macd_states.role"_s, u"profile_macd_states.role"_s, u"personal_macd_states.role"_s,
             u"macd_states.role"_s},
            {u"trend"_s, u"early"_s, u"setup"_s, u"confirm"_s});
        add({u"trend_statuses.status"_s, u"trend_statuses.notified_status"_s},
            {u"DOWN"_s, u"UP"_s, u"WAIT"_s, u"REBOUND/DIVERGENCE"_s, u"BEARISH DIVERGENCE"_s, u"STRONG UP"_s});
        add({u"trend_statuses.trend"_s, u"trend_statuses.notified_trend"_s},
            {u"DOWN"_s, u"UP"_s, u"NEUTRAL"_s, u"BULLISH_DIVERGENCE"_s, u"BEARISH_DIVERGENCE"_s, u"STRONG UP"_s});
        add({u"trend_statuses.intraday_status"_s, u"trend_statuses.intraday_trend"_s,
             u"trend_statuses.notified_intraday_status"_s, u"trend_statuses.notified_intraday_trend"_s},
            {u"INTRADAY_DOWN"_s, u"INTRADAY_UP"_s, u"REBOUND_UP"_s, u"NEUTRAL"_s, u"WAIT"_s, u"PULLBACK_DOWN"_s,
             u"PULLBACK_DOW"_s});
        add({u"trend_statuses.intraday_direction"_s, u"trend_statuses.notified_intraday_direction"_s},
            {u"NEUTRAL"_s, u"SHORT"_s, u"LONG"_s});
        return out;
    }();
    return codes;
}

// A phrase as the language shows it and the fragment the backend stores for it.
struct SearchPhrase
{
    LocalizedText shown;
    QStringView stored;
};

const SearchPhrase kRequirementPhrases[] = {
    {sentence_words::kInsufficientHistory, u"Insufficient pro-grade trend history"},
    {sentence_words::kCandles, u"candles"},
};

const SearchPhrase kMacdAlignmentPhrases[] = {
    {sentence_words::kNoFastAlignment, u"No fast MACD alignment"},
    {sentence_words::kNoPresetAlignment, u"No preset MACD alignment"},
    {sentence_words::kPresetMacd, u"Preset MACD"},
    {sentence_words::kConfirmations, u"confirmations="},
    {words::kBullish, u"bull="},
    {words::kBearish, u"bear="},
    {words::kLong, u"LONG"},
    {words::kShort, u"SHORT"},
};

// market_collapse_states.reason has no list in knownCodes, so these fragments are all that a
// search on that column can return.
const SearchPhrase kCollapseReasonPhrases[] = {
    {sentence_words::kDrop, u"drop="},
    {sentence_words::kFastBreadth, u"fast breadth="},
    {sentence_words::kBreadth, u"breadth="},
    {sentence_words::kAlertOnlyFastWatch, u"alert-only fast watch"},
    {sentence_words::kBelowActivation, u"below activation threshold"},
    {sentence_words::kMonitoringRecovery, u"monitoring recovery"},
};

// Keeps the order of first insertion. A code can qualify twice, by its own spelling and by its
// label, as "aggressive" does for macd_states.preset_name in English, and must still appear once.
void addOnce(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.append(value);
}

void addPhrases(QStringList &list, const AppLocalizations &language, std::span<const SearchPhrase> phrases,
                const QString &search)
{
    // The translation must contain the typed text, not the other way round: a few letters are
    // enough, while text longer than the phrase finds nothing. One short search can add several
    // fragments.
    for (const SearchPhrase &phrase : phrases)
        if (normalizeCodeText(phrase.shown.in(language)).contains(search))
            addOnce(list, phrase.stored.toString());
}

} // namespace

// Applied to both sides of the comparisons in the search. Underscores stay, so "strong buy" does
// not equal the code STRONG_BUY and has to find it through its label.
QString normalizeCodeText(const QString &text)
{
    static const QRegularExpression whiteSpace(u"\\s+"_s);
    QString out = text.trimmed().toLower();
    out.replace(whiteSpace, u" "_s);
    return out;
}

QStringList knownTableColumnCodes(const QString &table, const QString &column)
{
    return knownCodes().value(table + u'.' + column);
}

// The template becomes a regular expression in which each placeholder is a lazy group, with ^ and
// $ around it. Captures follow the order of the placeholders in the pattern, not in the list. A
// group needs at least one character, so an empty part means no match.
std::optional<QStringList> matchTextTemplate(const QString &pattern, const QString &text, const QStringList &placeholders)
{
    // A handful of templates exist (one per language and shape); each is compiled once per thread.
    thread_local QHash<QString, QRegularExpression> compiled;
    const QString cacheKey = pattern + QChar(0x1f) + placeholders.join(QChar(0x1f));
    auto it = compiled.find(cacheKey);
    if (it == compiled.end()) {
        // The pattern is escaped before the groups go in; escaping afterwards would turn their
        // brackets into literal text. The placeholder is escaped too, so that it still matches its
        // form in the escaped pattern.
        QString source = QRegularExpression::escape(pattern);
        for (const QString &placeholder : placeholders)
            source.replace(QRegularExpression::escape(placeholder), u"(.+?)"_s);
        it = compiled.insert(cacheKey, QRegularExpression(u'^' + source + u'$',
                                                          QRegularExpression::CaseInsensitiveOption));
    }
    const QRegularExpressionMatch match = it->match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QStringList captured;
    for (int i = 1; i <= match.lastCapturedIndex(); ++i)
        captured.append(match.captured(i));
    return captured;
}

// Works in two passes: the outer template isolates the list, then each comma-separated item is
// matched by itself. Items captured as "4h" with "80/120" and "1d" with "30/60" give "Insufficient
// pro-grade trend history: 4h candles 80/120, 1d candles 30/60". One item that does not fit
// rejects the whole text, so no half-converted sentence is returned.
std::optional<QString> storedRequirementText(const AppLocalizations &language, const QString &text)
{
    const QString sentence = sentence_words::kInsufficientHistory.in(language) + kRequirements;
    const std::optional<QStringList> list = matchTextTemplate(sentence, text, {kRequirements});
    if (!list || list->size() != 1)
        return std::nullopt;
    const QString item = kTimeframe + sentence_words::kCandles.in(language) + kCount;
    QStringList pieces;
    for (const QString &piece : list->first().split(u',')) {
        const std::optional<QStringList> parts = matchTextTemplate(item, piece.trimmed(), {kTimeframe, kCount});
        if (!parts || parts->size() != 2)
            return std::nullopt;
        pieces.append(parts->at(0) + u" candles "_s + parts->at(1));
    }
    return u"Insufficient pro-grade trend history: "_s + pieces.join(u", "_s);
}

QStringList searchValuesForTableColumn(const AppLocalizations &language, const QString &tableName,
                                       const QString &columnName, const QString &searchText)
{
    const QString search = normalizeCodeText(searchText);
    if (search.isEmpty())
        return {};
    const QString table = tableName.trimmed().toLower();
    const QString column = columnName.trimmed().toLower();
    const bool trendReason = table == u"trend_states"_s && column == u"reason"_s;

    if (trendReason) {
        // Passes the trimmed text rather than the lowered one, because the captured parts are
        // copied into the result with their letter case. A hit ends the search: the rebuilt
        // sentence is the only value returned.
        if (std::optional<QString> stored = storedRequirementText(language, searchText.trimmed()))
            return {*stored};
    }
    QStringList values;
    if (trendReason)
        addPhrases(values, language, kRequirementPhrases, search);
    if ((table == u"trend_statuses"_s || table == u"trend_states"_s)
        && (column == u"intraday_direction"_s || column == u"intraday_reason"_s))
        addPhrases(values, language, kMacdAlignmentPhrases, search);
    if (table == u"market_collapse_states"_s && column == u"reason"_s)
        addPhrases(values, language, kCollapseReasonPhrases, search);

    // A code is taken if it equals the typed text or if its label contains it. For
    // macd_states.action in Malay, "beli" finds CONFIRM_LONG, EXIT_LONG and WATCH_LONG through
    // "Sahkan Posisi Beli", "Keluar Posisi Beli" and "Pantau Posisi Beli". A code without a label
    // is found only by its full spelling.
    for (const QString &code : knownTableColumnCodes(table, column)) {
        if (normalizeCodeText(code) == search)
            addOnce(values, code);
        const std::optional<QString> label = localizeTableCell(language, table, column, code);
        if (label && normalizeCodeText(*label).contains(search))
            addOnce(values, code);
    }
    // The stored word NULL and a missing value can carry the same label in this table, so a match
    // on the word has to cover both. This runs after the loop because it looks at the collected
    // values.
    if (table == u"macd_states"_s && values.contains(u"NULL"_s))
        addOnce(values, kNullMarker);
    return values;
}

QStringList describeStateCell(const AppLocalizations &language, const QString &table, const QString &column,
                              const QString &typedText)
{
    return searchValuesForTableColumn(language, table, column, typedText);
}

} // namespace vantorel
