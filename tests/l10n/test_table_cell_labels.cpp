/*
 * Checks how a stored cell value becomes the text shown to the user, given language, table name,
 * column name and value. normalizeCodeKey is tested alone first, since spellings such as "strong
 * up", STRONG-UP and STRONG_UP have to reach the same label. The large table then goes through
 * localizeTableCell by table and column, because the same value can have a label in one column and
 * none in another. No result means that the function has no label for the cell, which the rows
 * write as kNone.
 */
#include <QTest>

#include "l10n/table_cell_labels.h"
#include "l10n_test_language.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Stands for an empty optional, so that a cell without a label can be written in a string column.
const QString kNone = u"<none>"_s;
}

class TableCellLabelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizesKeys_data();
    void normalizesKeys();
    void labelsCells_data();
    void labelsCells();
};

void TableCellLabelsTest::normalizesKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blank") << u"STRONG UP"_s << u"STRONG_UP"_s;
    QTest::newRow("dash") << u"strong-up"_s << u"STRONG_UP"_s;
    QTest::newRow("slash") << u"REBOUND/DIVERGENCE"_s << u"REBOUND_DIVERGENCE"_s;
    // The ends are trimmed, and the blank, tab and blank in the middle together become one
    // underscore.
    QTest::newRow("runs of white space") << u"  tp \t hit "_s << u"TP_HIT"_s;
}

void TableCellLabelsTest::normalizesKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(normalizeCodeKey(text), expected);
}

void TableCellLabelsTest::labelsCells_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    // Takes the value as a QVariant, so that a row can pass a missing value as well as text.
    const auto row = [](const char *name, const QString &language, const QString &table, const QString &column,
                        const QVariant &value, const QString &expected) {
        QTest::newRow(name) << language << table << column << value << expected;
    };
    const QString macd = u"macd_states"_s;
    // In this column a missing value has a label of its own, unlike in the last row of the table.
    row("macd direction none", u"en"_s, macd, u"direction"_s, QVariant(), u"Not set"_s);
    // Text made of blanks is treated like a missing value, and so is the word NULL in any case in
    // the next row.
    row("macd direction blank", u"ms"_s, macd, u"direction"_s, u"  "_s, u"Belum ditetapkan"_s);
    row("macd direction null text", u"zh"_s, macd, u"direction"_s, u"NuLL"_s, u"未设置"_s);
    row("macd direction long", u"zh_Hant"_s, macd, u"direction"_s, u"long"_s, u"做多"_s);
    // An unknown code gives no result; it is not returned as its own label.
    row("macd direction unknown", u"en"_s, macd, u"direction"_s, u"flat"_s, kNone);
    row("macd setup", u"en"_s, macd, u"setup"_s, u"early_watch"_s, u"Early Watch"_s);
    row("macd setup ms", u"ms"_s, macd, u"setup"_s, u"zero_break"_s, u"Tembusan Sifar"_s);
    row("macd setup null", u"zh_Hant"_s, macd, u"setup"_s, u"NULL"_s, u"未設定"_s);
    row("macd reason null", u"en"_s, macd, u"reason"_s, u"NULL"_s, u"Not set"_s);
    // Reasons are whole sentences, matched without regard to case: the stored one would begin with
    // a capital.
    row("macd reason sentence", u"zh"_s, macd, u"reason"_s, u"price closed below the short MA while MACD weakened"_s,
        u"价格收于短期均线下方，MACD 走弱"_s);
    row("macd reason sentence en", u"en"_s, macd, u"reason"_s, u"no short-term MACD setup"_s,
        u"No short-term MACD setup"_s);
    row("macd reason unknown", u"en"_s, macd, u"reason"_s, u"something else"_s, kNone);
    row("table name trimmed and any case", u"en"_s, u"MACD_STATES "_s, u"tag"_s, u"MACD_CONFIRM_BULL_PULLBACK"_s,
        u"Confirm: Bullish Pullback"_s);
    row("macd tag zh", u"zh"_s, macd, u"tag"_s, u"MACD_CONFIRM_BULL_PULLBACK"_s, u"确认: 看涨回调"_s);
    // Column names are matched in any case, like the codes.
    row("macd tag lower case", u"zh_Hant"_s, macd, u"Tag"_s, u"macd_early_bear_zero_break"_s, u"早期: 看跌零軸突破"_s);
    // These two words are the same in Malay and English, so the English-looking text is the
    // expected translation.
    row("macd tag trend stage ms", u"ms"_s, macd, u"tag"_s, u"MACD_TREND_NEUTRAL"_s, u"Trend: Neutral"_s);
    // This code has no stage, so the label is the state alone, without the "stage: " part of the
    // rows above.
    row("macd tag neutral", u"zh"_s, macd, u"tag"_s, u"MACD_NEUTRAL"_s, u"中性"_s);
    // The stage is known but the state is not, and no partial label is built.
    row("macd tag unknown state", u"en"_s, macd, u"tag"_s, u"MACD_TREND_SIDEWAYS"_s, kNone);
    // A valid state still needs the MACD_ prefix and a stage to count as a tag.
    row("macd tag without prefix", u"en"_s, macd, u"tag"_s, u"BULL_PULLBACK"_s, kNone);
    row("macd action", u"zh_Hant"_s, macd, u"action"_s, u"exit_long"_s, u"退出多倉"_s);
    row("macd source", u"ms"_s, macd, u"source"_s, u"closed_candle"_s, u"Lilin ditutup"_s);
    // The name column holds display names with dashes and the key column holds codes with
    // underscores; both lead to preset labels.
    row("preset name", u"zh"_s, macd, u"preset_name"_s, u"Time-to-Market"_s, u"快速入市"_s);
    row("preset key", u"ms"_s, macd, u"preset_key"_s, u"volatility_controlled"_s, u"Volatiliti Terkawal"_s);
    row("preset unknown", u"en"_s, macd, u"preset_key"_s, u"custom_1"_s, kNone);
    row("role", u"en"_s, macd, u"role"_s, u"confirm"_s, u"Confirm"_s);
    row("role of a personal table", u"ms"_s, u"personal_macd_states"_s, u"role"_s, u"trend"_s, u"Trend"_s);

    row("trend with blank", u"en"_s, u"trend_states"_s, u"trend"_s, u"strong up"_s, u"Strong Up"_s);
    row("trend with dash", u"zh"_s, u"trend_states"_s, u"previous_trend"_s, u"STRONG-DOWN"_s, u"强势下跌"_s);
    // A divergence label is put together from the direction and the divergence word with a middle
    // dot between them.
    row("trend divergence", u"zh_Hant"_s, u"trend_states"_s, u"trend"_s, u"BULLISH_DIVERGENCE"_s, u"看漲 · 背離"_s);
    row("trend unknown", u"en"_s, u"trend_states"_s, u"trend"_s, u"SIDEWAYS"_s, kNone);
    row("trend reason in capitals", u"en"_s, u"trend_states"_s, u"reason"_s, u"LOW 4H ADX OR ATR"_s,
        u"Low 4h ADX or ATR"_s);
    row("trend reason ms", u"ms"_s, u"trend_states"_s, u"reason"_s, u"No directional pattern matched"_s,
        u"Tiada corak arah yang sepadan"_s);
    row("trend requirement zh", u"zh"_s, u"trend_states"_s, u"reason"_s,
        u"Insufficient pro-grade trend history: 4h candles 120/200"_s, u"专业级趋势历史不足：4h K线 120/200"_s);
    row("intraday trend", u"ms"_s, u"trend_states"_s, u"intraday_trend"_s, u"REBOUND_UP"_s, u"Lantunan Naik"_s);
    row("intraday direction", u"zh"_s, u"trend_states"_s, u"intraday_direction"_s, u"SHORT"_s, u"做空"_s);

    const QString statuses = u"trend_statuses"_s;
    // PULLBACK_DOW is a code cut short by one letter, and it must read like the full one.
    row("cut pullback code", u"en"_s, statuses, u"intraday_status"_s, u"PULLBACK_DOW"_s, u"Pullback Down"_s);
    row("wait", u"ms"_s, statuses, u"notified_intraday_trend"_s, u"wait"_s, u"Tunggu"_s);
    // The slash is equal to an underscore for the lookup, but the label shows it again.
    row("status with slash", u"en"_s, statuses, u"status"_s, u"REBOUND/DIVERGENCE"_s, u"Rebound/Divergence"_s);
    // This is a trend code, not a status of its own, so the status column has to accept trend
    // values as well.
    row("status falls to trend", u"en"_s, statuses, u"notified_status"_s, u"BEARISH DIVERGENCE"_s,
        u"Bearish · Divergence"_s);
    row("status wait zh", u"zh"_s, statuses, u"status"_s, u"WAIT"_s, u"等待"_s);
    // The direction column can hold either a composed sentence or, as in the next row, a bare
    // code, so both forms need a label.
    row("intraday direction sentence", u"en"_s, statuses, u"intraday_direction"_s,
        u"Preset MACD long; confirmations=3; bull=2.5 bear=-1"_s,
        u"Preset MACD Long; Confirmations=3; Bullish=2.5 Bearish=-1"_s);
    row("intraday direction code", u"en"_s, statuses, u"intraday_direction"_s, u"LONG"_s, u"Long"_s);
    // The same LONG that has a label as a direction has none as a reason, because the column
    // decides which texts are recognised.
    row("intraday reason unknown", u"en"_s, statuses, u"intraday_reason"_s, u"LONG"_s, kNone);

    row("reversal type misspelt", u"en"_s, u"reversal_states"_s, u"type"_s, u"reveral"_s, u"Reversal"_s);
    row("reversal type zh", u"zh"_s, u"reversal_states"_s, u"type"_s, u"REVERSAL"_s, u"反转"_s);
    // The cell is a list: it is split at the commas and each item is labelled alone, so
    // Second_Momentum becomes "Second Momentum".
    row("reversal items", u"en"_s, u"reversal_states"_s, u"opp_items"_s, u"Momentum, Second_Momentum, Fibonacci"_s,
        u"Momentum, Second Momentum, Fibonacci"_s);
    // The missing blank after the second comma is added when the labels are joined.
    row("reversal items zh_Hant", u"zh_Hant"_s, u"reversal_states"_s, u"opp_items"_s, u"Trend, Trend_Strength,Support"_s,
        u"趨勢, 趨勢強度, 支撐"_s);
    row("reversal signal", u"ms"_s, u"reversal_states"_s, u"signal"_s, u"REVERSAL_BUY"_s, u"Pembalikan: Beli"_s);

    row("strategy signal", u"ms"_s, u"strategy_states"_s, u"status"_s, u"STRONG_BUY"_s, u"Beli Kukuh"_s);
    // REVERSAL_ is split off and becomes "Reversal: ", and the rest is labelled as a plain signal.
    row("strategy composite", u"en"_s, u"strategy_states"_s, u"direction"_s, u"REVERSAL_STRONG_SELL"_s,
        u"Reversal: Strong Sell"_s);
    // The TD9 ending is not translated; it follows the signal label after a middle dot.
    row("strategy td", u"zh"_s, u"strategy_states"_s, u"status"_s, u"STRONG_BUY_TD9"_s, u"强力买入 · TD9"_s);
    row("strategy divergence", u"en"_s, u"strategy_states"_s, u"status"_s, u"sell divergence"_s,
        u"Sell · Divergence"_s);
    row("exit reason as stored", u"en"_s, u"strategy_trades"_s, u"exit_reason"_s, u"Trailing SL hit"_s,
        u"Trailing SL hit"_s);
    row("exit reason zh", u"zh"_s, u"strategy_trades"_s, u"exit_reason"_s, u"Trailing SL hit"_s, u"触及移动止损价"_s);
    row("exit reason ms", u"ms"_s, u"strategy_trades"_s, u"exit_reason"_s, u"TP hit"_s, u"TP dicapai"_s);

    const QString collapse = u"market_collapse_states"_s;
    row("collapse status", u"zh_Hant"_s, collapse, u"status"_s, u"FAST_DROP_WATCH"_s, u"快速下跌觀察"_s);
    // The blanks are reduced and "long" is raised to LONG, so the label comes from the catalogue
    // and not from the cell.
    row("collapse action", u"en"_s, collapse, u"action"_s, u"block LONG,   protect open long, allow guarded SHORT only"_s,
        u"Block LONG, protect open LONG, allow guarded SHORT only"_s);
    row("collapse action unknown", u"en"_s, collapse, u"action"_s, u"block everything"_s, kNone);
    // Column text goes through the sentence translation here, which keeps the symbol, timeframe
    // and figures.
    row("collapse reason", u"ms"_s, collapse, u"reason"_s,
        u"BTCUSDT 1h drop=5%>=4%; fast breadth=30/50 (60%); alert-only fast watch"_s,
        u"BTCUSDT 1h penurunan=5%>=4%; keluasan pantas=30/50 (60%); pantauan pantas makluman sahaja"_s);

    row("htf details", u"zh"_s, u"strategy_htf_states"_s, u"details"_s, u"HTF alignment: 4h bullish ✓, 1d bullish ✓"_s,
        u"高周期一致: 4h 看涨 ✓, 1d 看涨 ✓"_s);

    const QString summary = u"market_confirmation_summary"_s;
    row("evidence key itself", u"zh"_s, summary, u"evidence_source"_s, u"vwap"_s, u"VWAP"_s);
    // The number is cut from the code and put into the label, so macd_profile_3 gives "MACD
    // Profile 3" with no entry for each number.
    row("evidence numbered", u"en"_s, summary, u"evidence_source"_s, u"macd_profile_3"_s, u"MACD Profile 3"_s);
    row("evidence numbered zh_Hant", u"zh_Hant"_s, summary, u"evidence_source"_s, u"HIGHER_TIMEFRAME_2"_s,
        u"更高週期 2"_s);
    // Only digits may stand at the end. The letter n marks the place of the number in the
    // catalogue key and must not match as a value.
    row("evidence template key is no code", u"en"_s, summary, u"evidence_source"_s, u"MACD_PROFILE_n"_s, kNone);
    row("evidence plain", u"ms"_s, summary, u"evidence_source"_s, u"PRICE_OI"_s, u"Harga/OI"_s);
    // Numbered like the evidence codes: the part before the last underscore selects the label and
    // 7 is inserted.
    row("td countdown", u"en"_s, summary, u"td_context"_s, u"BUY_COUNTDOWN_7"_s, u"Buy Countdown 7"_s);
    row("td setup ms", u"ms"_s, summary, u"td_context"_s, u"sell_setup_5"_s, u"Persediaan Jual 5"_s);
    // BOTH means that buy and sell apply together, so the label adds the word for a conflict after
    // the number.
    row("td conflicting", u"zh"_s, summary, u"td_context"_s, u"BOTH_13"_s, u"买入与卖出 13（冲突）"_s);
    row("td none", u"zh_Hant"_s, summary, u"td_context"_s, u"NONE"_s, u"無"_s);
    row("risk context", u"zh"_s, summary, u"risk_context"_s, u"POSSIBLE_BULLISH_EXHAUSTION"_s, u"可能出现看涨衰竭"_s);

    // A null table name is passed on as std::nullopt by the test, so this covers a cell whose
    // table is unknown.
    row("empty table", u"en"_s, QString(), u"status"_s, u"ACTIVE"_s, kNone);
    row("table without labels", u"en"_s, u"orders"_s, u"status"_s, u"ACTIVE"_s, kNone);
    // The table is known but this column has no labels, so knowing the table alone is not enough.
    row("column without labels", u"en"_s, u"strategy_trades"_s, u"status"_s, u"OPEN"_s, kNone);
    // The "Not set" label belongs to columns of macd_states; a missing value in this column gives
    // no result.
    row("none elsewhere", u"en"_s, u"trend_states"_s, u"trend"_s, QVariant(), kNone);
}

void TableCellLabelsTest::labelsCells()
{
    QFETCH(QString, language);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    // Tests for null, not for empty: an empty but non-null name would still be passed as a table
    // name.
    const std::optional<QString> tableName = table.isNull() ? std::nullopt : std::optional<QString>(table);
    // The marker replaces an empty optional, which lets one comparison serve rows with and without
    // a label.
    QCOMPARE(localizeTableCell(test::language(language), tableName, column, value).value_or(kNone), expected);
}

// Needs no display, as the labels are plain strings; the moc include that follows supplies the
// meta-object code of the class above.
QTEST_GUILESS_MAIN(TableCellLabelsTest)
#include "test_table_cell_labels.moc"
