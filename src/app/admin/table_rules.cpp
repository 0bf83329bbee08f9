/*
 * Decides which columns of a data table a user may see, in what order they stand, and which stored
 * values a typed search text means. Visibility is settled by three sets of column names, checked
 * from the strictest to the loosest; the remaining columns then go through the ordering rules. The
 * search turns words shown to the user back into codes by comparing the text with each known code
 * and its localized label. The functions keep no state beyond constant tables built on first use,
 * and most names are normalized by key() before a lookup.
 */
#include "admin/table_rules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "dashboard/tables/table_cell_format.h"
#include "l10n/app_localizations.h"
#include "l10n/column_value_labels.h"
#include "l10n/common_words.h"
#include "l10n/state_table_search.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The name tables below are in lower case and compared exactly, so a name must pass through here
// first: " Strategy_Trades " becomes "strategy_trades".
QString key(const QString &text)
{
    return text.trimmed().toLower();
}

using ColumnSets = QHash<QString, QSet<QString>>;

// Table name to column names that even administrators do not see. New names must be written in
// lower case without outer blanks, or no lookup will match them.
const ColumnSets &hiddenFromEveryone()
{
    static const ColumnSets sets{
        {u"strategy_trades"_s, {u"strategy_version"_s, u"planned_risk"_s, u"directional_open_risk"_s}},
        {u"early_signal_candidates"_s,
         {u"candidate_key"_s, u"strategy_version"_s, u"qualified_price"_s, u"qualified_at"_s, u"last_observed_at"_s,
          u"telegram_notified_at"_s, u"blockers_json"_s, u"evidence_json"_s, u"created_at"_s, u"updated_at"_s}},
        {u"scanner_breakout_history"_s,
         {u"event_key"_s, u"source_candle_timestamp"_s, u"delivery_status"_s, u"delivered_at"_s, u"alignment"_s,
          u"macd_profiles_json"_s, u"details_json"_s}},
    };
    return sets;
}

// Columns for administrators and sub-administrators; isColumnVisible() hides them from everyone
// else.
const ColumnSets &staffOnly()
{
    static const ColumnSets sets{
        {u"early_signal_candidates"_s, {u"best_blockers_json"_s, u"best_evidence_json"_s}},
    };
    return sets;
}

// Columns that sub-administrators do not see either: for this set they count as ordinary users.
const ColumnSets &administratorsOnly()
{
    static const ColumnSets sets{
        {u"strategy_trades"_s, {u"entry_context_json"_s}},
        {u"tenant_strategy_trades"_s, {u"entry_context_json"_s}},
        {u"reversal_states"_s, {u"reason"_s, u"details"_s}},
        {u"trend_states"_s, {u"intraday_macd_json"_s}},
        {u"trend_statuses"_s,
         {u"macd_signature"_s, u"intraday_macd_signature"_s, u"intraday_notified_at"_s, u"notified_status"_s,
          u"notified_trend"_s, u"notified_intraday_status"_s, u"notified_intraday_trend"_s,
          u"notified_intraday_direction"_s, u"notified_intraday_score"_s, u"notified_at"_s}},
        {u"scanner_signals"_s, {u"macd_profiles_json"_s}},
    };
    return sets;
}

// Both names must already have passed through key(). A table without an entry restricts nothing,
// so the answer is false.
bool holds(const ColumnSets &sets, const QString &table, const QString &column)
{
    const auto it = sets.constFind(table);
    return it != sets.constEnd() && it->contains(column);
}

// Two ways to qualify: a listed name, or a pattern. "is_open" passes by its prefix and
// "alerts_enabled" by its suffix without being listed, while "fresh" needs its place in the list.
// Expects a name from key().
bool isBooleanColumn(const QString &c)
{
    static const QSet<QString> names{
        u"active"_s, u"atr_high"_s, u"atr_low"_s, u"atr_rising"_s, u"confirmed"_s, u"cvd_confirmed"_s,
        u"db_macd_confirmed"_s, u"enabled"_s, u"exit_signal"_s, u"fresh"_s, u"histogram_expanding"_s, u"is_active"_s,
        u"is_admin"_s, u"is_enabled"_s, u"is_vip"_s, u"obv_confirming"_s, u"obv_new_high"_s,
        u"pullback_hold_above"_s, u"pullback_hold_below"_s, u"pullback_reject"_s, u"pullback_test_recover"_s,
        u"trend_changed"_s, u"vwap_above"_s, u"watch"_s};
    return names.contains(c) || c.startsWith(u"is_"_s) || c.endsWith(u"_enabled"_s) || c.endsWith(u"_confirmed"_s);
}

bool isIndicatorTagColumn(const QString &c)
{
    static const QSet<QString> names{u"ema"_s,  u"ema_tag"_s,   u"obv_tag"_s,    u"rsi_tag"_s, u"macd"_s,
                                     u"macd_tag"_s, u"macd_state"_s, u"kdj_tag"_s, u"bbi_tag"_s};
    return names.contains(c);
}

bool isDirectionLikeColumn(const QString &c)
{
    static const QSet<QString> names{u"direction"_s,        u"trend"_s,           u"alignment"_s,
                                     u"primary_direction"_s, u"signal_direction"_s, u"watch_direction"_s,
                                     u"intraday_direction"_s, u"setup_direction"_s, u"early_warning_direction"_s,
                                     u"macd_agreement"_s,    u"price_oi_direction"_s};
    return names.contains(c);
}

// The underscore is part of the suffix: "delivery_status" matches, "substatus" does not.
bool isStatusColumn(const QString &c)
{
    return c == u"status"_s || c.endsWith(u"_status"_s);
}

// Upper-case and mixed-case spellings are separate entries because a matching code is returned
// exactly as written here. Dropping one spelling would drop it from the search values too.
const QStringList &indicatorTagCodes()
{
    static const QStringList codes = [] {
        QStringList list;
        for (const QString &stem : {u"EMA_TRIPLE_UPTREND"_s, u"EMA_TRIPLE_DOWNTREND"_s, u"EMA_BULL_CROSS"_s,
                                    u"EMA_BULLISH_CROSS"_s, u"EMA_BEAR_CROSS"_s, u"EMA_BEARISH_CROSS"_s,
                                    u"OBV_STRONG_ACCUM"_s, u"OBV_STRONG_ACCUMULATION"_s, u"OBV_STRONG_DIST"_s,
                                    u"OBV_STRONG_DISTRIBUTION"_s, u"OBV_WEAK_ACCUM"_s, u"OBV_WEAK_ACCUMULATION"_s,
                                    u"OBV_WEAK_DIST"_s, u"OBV_WEAK_DISTRIBUTION"_s, u"RSI_EXTREME_BULL"_s,
                                    u"RSI_EXTREME_BULLISH"_s, u"RSI_OVERBOUGHT"_s, u"RSI_STRONG_BULL"_s,
                                    u"RSI_STRONG_BULLISH"_s, u"RSI_NEUTRAL"_s, u"RSI_WEAK_BULL"_s, u"RSI_WEAK_BULLISH"_s,
                                    u"RSI_WEAK_BEAR"_s, u"RSI_WEAK_BEARISH"_s, u"RSI_EXTREME_BEAR"_s,
                                    u"RSI_EXTREME_BEARISH"_s, u"RSI_OVERSOLD"_s, u"RSI_NEUTRAL_BULL"_s,
                                    u"RSI_NEUTRAL_BULLISH"_s, u"RSI_NEUTRAL_BEAR"_s, u"RSI_NEUTRAL_BEARISH"_s,
                                    u"MACD_STRONG_BULL"_s, u"MACD_STRONG_BULLISH"_s, u"MACD_WEAK_BULL"_s,
                                    u"MACD_WEAK_BULLISH"_s, u"MACD_STRONG_BEAR"_s, u"MACD_STRONG_BEARISH"_s,
                                    u"MACD_WEAK_BEAR"_s, u"MACD_WEAK_BEARISH"_s, u"MACD_BULL_CROSS"_s,
                                    u"MACD_BULLISH_CROSS"_s, u"MACD_BEAR_CROSS"_s, u"MACD_BEARISH_CROSS"_s,
                                    u"NEUTRAL"_s, u"EMA_Triple_Uptrend"_s, u"EMA_Triple_Downtrend"_s,
                                    u"EMA_Bullish_Cross"_s, u"EMA_Bearish_Cross"_s, u"OBV_Strong_Accum"_s,
                                    u"OBV_Strong_Dist"_s, u"OBV_Weak_Accum"_s, u"OBV_Weak_Dist"_s,
                                    u"RSI_Extreme_Bull"_s, u"RSI_Overbought"_s, u"RSI_Strong_Bull"_s, u"RSI_Neutral"_s,
                                    u"RSI_Weak_Bull"_s, u"RSI_Weak_Bear"_s, u"RSI_Extreme_Bear"_s, u"RSI_Oversold"_s,
                                    u"RSI_Neutral_Bull"_s, u"RSI_Neutral_Bear"_s, u"MACD_Strong_Bull"_s,
                                    u"MACD_Weak_Bull"_s, u"MACD_Strong_Bear"_s, u"MACD_Weak_Bear"_s,
                                    u"MACD_Bullish_Cross"_s, u"MACD_Bearish_Cross"_s, u"Neutral"_s})
            list.append(stem);
        return list;
    }();
    return codes;
}

// Folds the list's side only, so the name must be given in lower case. Returns the first match, or
// -1.
int indexOfLower(const QStringList &list, const QString &name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).toLower() == name)
            return int(i);
    }
    return -1;
}

// Compares with case, so "CLOSED" and "closed" both stay, while a code that matches by itself and
// again by its label is added once.
void appendOnce(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.append(value);
}
} // namespace

// The table name is compared as it stands, without key(), so it must arrive in its exact
// lower-case form to get the trend order.
TableSort defaultTableSort(const QString &table)
{
    if (table == u"scanner_signals"_s)
        return {u"trend"_s, u"asc"_s};
    return {u"id"_s, u"desc"_s};
}

// The order of the checks is the rule: the set hidden from everyone comes before the
// administrator's pass, the other two after it. For a sub-administrator "best_blockers_json" of
// "early_signal_candidates" is visible and "intraday_macd_json" of "trend_states" is not; an
// ordinary user sees neither. A column in none of the sets is visible to all.
bool isColumnVisible(const QString &tableName, const QString &columnName, bool isAdmin, bool isSubadmin)
{
    const QString table = key(tableName);
    const QString column = key(columnName);
    if (holds(hiddenFromEveryone(), table, column))
        return false;
    if (isAdmin)
        return true;
    if (!isSubadmin && holds(staffOnly(), table, column))
        return false;
    if (administratorsOnly().contains(table))
        return !holds(administratorsOnly(), table, column);
    return true;
}

// Filters first and orders afterwards, so the ordering works on what this user sees and must cope
// with missing columns. The names keep their original spelling.
QStringList visibleTableColumns(const QStringList &columns, const QString &table, bool isAdmin, bool isSubadmin)
{
    QStringList visible;
    for (const QString &column : columns) {
        if (isColumnVisible(table, column, isAdmin, isSubadmin))
            visible.append(column);
    }
    return orderTableColumns(table, visible);
}

// Gathers the named columns behind the anchor in the order of names, not of the list; absent names
// are skipped. With anchor "reward" and names pnl, status, the list id, pnl, reward, status, tp
// becomes id, reward, pnl, status, tp. The anchor and names must be in lower case, and the anchor
// must not be among the names.
void moveColumnsAfter(QStringList &list, const QString &anchor, const QStringList &names)
{
    QStringList moved;
    for (const QString &name : names) {
        const int at = indexOfLower(list, name);
        if (at >= 0)
            moved.append(list.takeAt(at));
    }
    // Looked up after the removals, since taking out a column before the anchor shifts it: in the
    // example it moves from 2 to 1, and insertion starts at 2. Without an anchor the columns go to
    // the end.
    const int anchorAt = indexOfLower(list, anchor);
    const qsizetype insertAt = anchorAt >= 0 ? anchorAt + 1 : list.size();
    for (qsizetype i = 0; i < moved.size(); ++i)
        list.insert(insertAt + i, moved.at(i));
}

// Other tables keep the order they came in. The moves run on a copy, each on the result of the one
// before.
QStringList orderTableColumns(const QString &table, const QStringList &columns)
{
    QStringList list = columns;
    if (key(table) != u"strategy_trades"_s)
        return list;
    moveColumnsAfter(list, u"reward"_s,
                     {u"market_regime"_s, u"confidence_score"_s, u"exit_price"_s, u"exit_time"_s, u"exit_reason"_s,
                      u"pnl"_s, u"status"_s, u"bull_score"_s, u"bear_score"_s});
    moveColumnsAfter(list, u"tp"_s, {u"tp2"_s, u"tp3"_s});
    moveColumnsAfter(list, u"lowest_price"_s, {u"description"_s});
    return list;
}

// The codes a column may hold, spelled as they are to be searched for. The name tests do not
// overlap, so a column gets one group at most; any other column gets an empty list, and its search
// falls back on the typed text.
QStringList knownColumnCodes(const QString &columnName)
{
    const QString c = key(columnName);
    QStringList codes;
    if (isDirectionLikeColumn(c))
        codes << u"BULLISH"_s << u"BEARISH"_s << u"NEUTRAL"_s << u"MIXED"_s << u"CONFLICT"_s << u"LONG"_s
              << u"SHORT"_s << u"UP"_s << u"DOWN"_s << u"NONE"_s;
    if (isStatusColumn(c))
        codes << u"ACTIVE"_s << u"INACTIVE"_s << u"OPEN"_s << u"CLOSED"_s << u"closed"_s << u"PENDING"_s
              << u"EXPIRED"_s << u"ENABLED"_s << u"DISABLED"_s << u"SENT"_s << u"FAILED"_s << u"ERROR"_s
              << u"BLOCKED"_s << u"SKIPPED"_s << u"COMPLETED"_s << u"ALIGNED"_s << u"WATCH"_s << u"EARLY"_s
              << u"COMPLETE"_s << u"SCANNER_ONLY"_s << u"STALE"_s << u"MISSING"_s << u"MISSING_SCANNER"_s
              << u"INCOMPLETE"_s << u"ARMED"_s << u"QUALIFIED"_s << u"INVALIDATED"_s << u"CLAIMED"_s
              << u"OBSERVED"_s << u"BREAKOUT"_s << u"CONFIRMED"_s;
    if (c == u"breakout_reason"_s)
        codes << u"PRICE_ABOVE_RESISTANCE"_s << u"PRICE_BELOW_SUPPORT"_s << u"RETURNED_BELOW_RESISTANCE"_s
              << u"RETURNED_ABOVE_SUPPORT"_s << u"KDJ_BBI_NEAR_RESISTANCE"_s << u"KDJ_BBI_NEAR_SUPPORT"_s
              << u"MULTI_TIMEFRAME_EXPANSION_CONFIRMED"_s;
    if (c == u"expansion"_s)
        codes << u"VOLUME_AND_ATR"_s << u"VOLUME"_s << u"ATR"_s;
    if (c == u"market_regime"_s || c == u"regime"_s)
        codes << u"TRENDING"_s << u"RANGING"_s << u"HIGH_VOLATILITY"_s;
    if (c == u"entry_type"_s)
        codes << u"multi"_s << u"div"_s << u"divergence"_s << u"reversal"_s << u"td9"_s << u"td13"_s
              << u"live_reversal"_s << u"live_volume_surge"_s << u"live_pre_breakout"_s << u"live_signal"_s
              << u"live_live_signal"_s << u"live_macd_early"_s << u"manual"_s << u"live_mtf_conv"_s
              << u"multi_timeframe_macd"_s;
    if (isIndicatorTagColumn(c))
        codes << indicatorTagCodes();
    return codes;
}

// Returns the stored values to search for, trying the most specific reading first: a state
// description, then "not set", yes or no, known codes, and last the text itself. Blank text gives
// an empty list; any other text gives at least one value.
QStringList searchValuesForColumn(const AppLocalizations &language, const QString &table, const QString &column,
                                  const QString &typedText)
{
    const QString t = typedText.trimmed();
    if (t.isEmpty())
        return {};
    if (QStringList described = describeStateCell(language, table, column, t); !described.isEmpty())
        return described;
    const QString n = normalizeCodeText(t);
    const QString c = key(column);
    // Holds the null marker when the text means "not set". Both lists below start from it, so the
    // marker comes first and further matches join it instead of replacing it.
    QStringList values;
    if (n == normalizeCodeText(notSetText(language)))
        values.append(u"__SQL_NULL__"_s);
    // Boolean cells are searched as "1" and "0". Text that is none of yes, no and "not set" falls
    // through to the steps below and ends as plain text if no code matches.
    if (isBooleanColumn(c)) {
        QStringList flags = values;
        if (n == normalizeCodeText(yesText(language)))
            flags.append(u"1"_s);
        if (n == normalizeCodeText(noText(language)))
            flags.append(u"0"_s);
        if (!flags.isEmpty())
            return flags;
    }
    QStringList codes = values;
    // A text can match several codes, through shared labels or spellings that normalize alike, and
    // all of them are kept so that the search covers each stored form.
    for (const QString &code : knownColumnCodes(c)) {
        if (n == normalizeCodeText(code))
            appendOnce(codes, code);
        if (n == normalizeCodeText(localizeColumnValue(language, c, code, code, table)))
            appendOnce(codes, code);
    }
    // Tag codes are written with underscores, so a text with blanks is also tried in that form:
    // "my  tag" gives "my  tag" and "my_tag", a run of blanks becoming one underscore. The text is
    // already trimmed, so no underscore appears at either end.
    if (codes.isEmpty() && isIndicatorTagColumn(c)) {
        static const QRegularExpression blanks(u"\\s+"_s);
        QString joined = t;
        joined.replace(blanks, u"_"_s);
        if (joined != t)
            return {t, joined};
    }
    return codes.isEmpty() ? QStringList{t} : codes;
}

} // namespace vantorel
