/*
 * Checks how raw table values become labels. localizeColumnValue picks its rule from the column
 * name, the value and an optional table, while statusLabel, indicatorTagLabel and
 * oiChangeTypeLabel are also tested directly with single values. A last test covers small helpers
 * for alerts. The functions differ in how they treat case, blanks, dashes and unknown values, so a
 * rule seen in one table should not be carried over to another.
 */
#include <QTest>

#include "l10n/column_value_labels.h"
#include "l10n_test_language.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Stands for "no fallback" and "no table", which must stay distinct from an empty fallback.
const QString kNone = u"<none>"_s;

std::optional<QString> optionalText(const QString &text)
{
    return text == kNone ? std::nullopt : std::optional<QString>(text);
}
} // namespace

class ColumnValueLabelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnValues_data();
    void columnValues();
    void statusLabels_data();
    void statusLabels();
    void indicatorTags_data();
    void indicatorTags();
    void oiChangeTypes_data();
    void oiChangeTypes();
    void alertHelpers();
};

void ColumnValueLabelsTest::columnValues_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expected");

    // The expected text comes before fallback and table so that those two can have default values.
    // The stream below puts the cells back into column order.
    const auto row = [](const char *name, const QString &language, const QString &column, const QVariant &value,
                        const QString &expected, const QString &fallback = kNone, const QString &table = kNone) {
        QTest::newRow(name) << language << column << value << fallback << table << expected;
    };
    // The column name is trimmed and compared without regard to case, and the value needs just to
    // contain "bullish".
    row("direction contains bullish", u"en"_s, u"Direction "_s, u"mostly_bullish"_s, u"Bullish"_s);
    row("direction bull", u"zh_Hant"_s, u"direction"_s, u"bull"_s, u"看漲"_s);
    // The value contains both words, so the order of the tests decides: bullish is looked for
    // first.
    row("bullish test first", u"en"_s, u"DIRECTION"_s, u"BEARISH_BULLISH"_s, u"Bullish"_s);
    row("direction up ms", u"ms"_s, u"price_oi_direction"_s, u"up"_s, u"Naik"_s);
    row("direction mixed zh", u"zh"_s, u"macd_agreement"_s, u"MIXED"_s, u"混合"_s);
    row("direction unknown", u"en"_s, u"signal_direction"_s, u"sideways"_s, u"sideways"_s);
    // The leading number is carried into the label. In an alignment column, other values such as
    // BULLISH are read as a direction.
    row("aligned timeframes", u"en"_s, u"alignment"_s, u"3_timeframe(s)"_s, u"3 timeframe(s)"_s);
    row("aligned timeframes zh", u"zh"_s, u"alignment"_s, u"3_TIMEFRAME(S)"_s, u"3 个周期"_s);
    row("alignment as direction", u"en"_s, u"alignment"_s, u"BULLISH"_s, u"Bullish"_s);
    row("yes from one", u"en"_s, u"is_vip"_s, 1, u"Yes"_s);
    row("no from zero", u"ms"_s, u"is_vip"_s, 0, u"Tidak"_s);
    // Of the numbers, 1 and 0 read as yes and no. A 2 is shown as it is, or replaced by the
    // fallback in the next row.
    row("two is no boolean", u"en"_s, u"is_vip"_s, 2, u"2"_s);
    row("two with a fallback", u"en"_s, u"is_vip"_s, 2, u"-"_s, u"-"_s);
    row("yes text", u"zh"_s, u"is_vip"_s, u"yes"_s, u"是"_s);
    row("boolean false", u"zh_Hant"_s, u"vwap_above"_s, false, u"否"_s);
    row("ending in _enabled", u"en"_s, u"alerts_enabled"_s, true, u"Yes"_s);
    // The text "1" is not a yes, unlike the number 1 and the text "yes".
    row("text one is no boolean", u"en"_s, u"fresh"_s, u"1"_s, u"1"_s);
    row("status ending", u"en"_s, u"scan_status"_s, u"inactive"_s, u"In-Active"_s);
    // "inactive" has a label but "in-active" does not, although the English label itself contains
    // a dash.
    row("status with a dash has no label", u"en"_s, u"scan_status"_s, u"in-active"_s, u"in-active"_s);
    row("status unknown", u"en"_s, u"status"_s, u"queued"_s, u"queued"_s);
    row("status zh", u"zh"_s, u"breakout_status"_s, u"confirmed"_s, u"已确认"_s);
    // Without a fallback a blank tag gives empty text here, whereas indicatorTagLabel called
    // directly gives a dash.
    row("indicator column blank with empty fallback", u"en"_s, u"ema_tag"_s, u"  "_s, QString());
    // An unknown tag is made readable by turning underscores into blanks.
    row("indicator column unknown tag", u"en"_s, u"ema_tag"_s, u"ema_golden_zone"_s, u"ema golden zone"_s);
    row("indicator column known tag", u"zh"_s, u"macd_tag"_s, u"macd-bull-cross"_s, u"MACD 看涨交叉"_s);
    row("regime", u"ms"_s, u"market_regime"_s, u"ranging"_s, u"Berjulat"_s);
    row("regime with blank", u"en"_s, u"regime"_s, u"high volatility"_s, u"High volatility"_s);
    row("entry type", u"zh_Hant"_s, u"entry_type"_s, u"live_mtf_conv"_s, u"多週期共振"_s);
    row("entry type td", u"ms"_s, u"entry_type"_s, u"td13"_s, u"TD13"_s);
    row("entry type scanner event", u"ms"_s, u"entry_type"_s, u"EARLY_WARNING"_s, u"Amaran awal"_s);
    row("breakout reason", u"ms"_s, u"breakout_reason"_s, u"PRICE_ABOVE_RESISTANCE"_s, u"Harga di atas rintangan"_s);
    row("expansion", u"zh"_s, u"expansion"_s, u"volume_and_atr"_s, u"成交量与 ATR"_s);
    row("preset name", u"en"_s, u"preset_name"_s, u"time-to-market"_s, u"Time-to-Market"_s);
    // A value that is not there reads "Not set", while a blank text two rows below reads as its
    // fallback. Other notes are shown trimmed.
    row("note none", u"en"_s, u"note"_s, QVariant(), u"Not set"_s);
    row("note none ms", u"ms"_s, u"note"_s, QVariant(), u"Belum ditetapkan"_s);
    row("note blank", u"en"_s, u"note"_s, u" "_s, u"-"_s, u"-"_s);
    row("note text", u"en"_s, u"note"_s, u" abc "_s, u"abc"_s);
    // The table's own label is tried before the general rules for the column.
    row("table label first", u"zh"_s, u"exit_reason"_s, u"TP hit"_s, u"触及止盈价"_s, kNone, u"strategy_trades"_s);
    // Naming a table does not change the treatment of a missing value.
    row("table none still Not set", u"zh_Hant"_s, u"direction"_s, QVariant(), u"未設定"_s, kNone, u"macd_states"_s);
}

void ColumnValueLabelsTest::columnValues()
{
    QFETCH(QString, language);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, fallback);
    QFETCH(QString, table);
    QFETCH(QString, expected);
    QCOMPARE(localizeColumnValue(test::language(language), column, value, optionalText(fallback), optionalText(table)),
             expected);
}

void ColumnValueLabelsTest::statusLabels_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("inactive ms") << u"ms"_s << QVariant(u"INACTIVE"_s) << u"Tidak Aktif"_s;
    QTest::newRow("inactive zh_Hant") << u"zh_Hant"_s << QVariant(u"inactive"_s) << u"未啟用"_s;
    // STALE and expired share one word in Simplified Chinese, while Malay has a word of its own
    // for stale.
    QTest::newRow("stale shares expired in zh") << u"zh"_s << QVariant(u"STALE"_s) << u"已过期"_s;
    QTest::newRow("stale ms") << u"ms"_s << QVariant(u"stale"_s) << u"Lapuk"_s;
    QTest::newRow("unavailable ms") << u"ms"_s << QVariant(u"UNAVAILABLE"_s) << u"Tiada data"_s;
    QTest::newRow("missing scanner ms") << u"ms"_s << QVariant(u"missing scanner"_s) << u"Tiada data"_s;
    QTest::newRow("error is failed") << u"zh_Hant"_s << QVariant(u"error"_s) << u"失敗"_s;
    // The dash is accepted in this status, unlike the one in "in-active".
    QTest::newRow("scanner only with dash") << u"en"_s << QVariant(u"scanner-only"_s) << u"Scanner only"_s;
    QTest::newRow("early") << u"ms"_s << QVariant(u" early "_s) << u"Awal"_s;
    QTest::newRow("unknown") << u"zh"_s << QVariant(u"Queued"_s) << u"Queued"_s;
    // A missing status gives empty text and not a dash.
    QTest::newRow("empty") << u"zh"_s << QVariant() << QString();
}

void ColumnValueLabelsTest::statusLabels()
{
    QFETCH(QString, language);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(statusLabel(test::language(language), value), expected);
}

void ColumnValueLabelsTest::indicatorTags_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");

    QTest::newRow("rsi neutral ms") << u"ms"_s << QVariant(u"RSI_NEUTRAL"_s) << kNone << u"RSI Neutral"_s;
    QTest::newRow("rsi neutral zh") << u"zh"_s << QVariant(u"rsi-neutral"_s) << kNone << u"RSI 中性"_s;
    // The short ACCUM and, in the next row, the long ACCUMULATION lead to the same label.
    QTest::newRow("short and long code") << u"en"_s << QVariant(u"OBV_STRONG_ACCUM"_s) << kNone
                                         << u"OBV Strong Accumulation"_s;
    QTest::newRow("long form of the code") << u"zh_Hant"_s << QVariant(u"OBV_STRONG_ACCUMULATION"_s) << kNone
                                           << u"OBV 強勢吸籌"_s;
    QTest::newRow("mixed case form") << u"en"_s << QVariant(u"MACD_Bullish_Cross"_s) << kNone << u"MACD Bullish Cross"_s;
    // The KDJ label is worked out from words in the tag. With RECOVERY behind OVERSOLD it reads
    // bullish, while OVERSOLD alone is neutral two rows below.
    QTest::newRow("kdj prefix with word") << u"zh_Hant"_s << QVariant(u"KDJ_J_OVERSOLD_RECOVERY"_s) << kNone
                                          << u"KDJ 看漲"_s;
    QTest::newRow("kdj oversold is neutral") << u"ms"_s << QVariant(u"KDJ_OVERSOLD"_s) << kNone << u"KDJ Neutral"_s;
    QTest::newRow("bbi bearish") << u"zh"_s << QVariant(u"bbi_bearish_alignment"_s) << kNone << u"BBI 看跌"_s;
    // Dashes can stand in for underscores, blanks cannot. "RSI NEUTRAL" is therefore unknown and
    // keeps its capitals, where the known tag would read "RSI Neutral".
    QTest::newRow("blank stays in the key") << u"en"_s << QVariant(u"RSI NEUTRAL"_s) << kNone << u"RSI NEUTRAL"_s;
    QTest::newRow("unknown keeps its case") << u"en"_s << QVariant(u"Ema_Golden_Zone"_s) << kNone
                                            << u"Ema Golden Zone"_s;
    // No fallback is passed for this row, so the dash is the function's own default.
    QTest::newRow("empty gives dash") << u"en"_s << QVariant() << kNone << u"-"_s;
    QTest::newRow("empty gives the fallback") << u"en"_s << QVariant(u" "_s) << u"—"_s << u"—"_s;
}

void ColumnValueLabelsTest::indicatorTags()
{
    QFETCH(QString, language);
    QFETCH(QVariant, value);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    const AppLocalizations &lang = test::language(language);
    // The call is made without the argument when there is no fallback, so that the function's
    // default is tested and the marker is not shown as text.
    QCOMPARE(fallback == kNone ? indicatorTagLabel(lang, value) : indicatorTagLabel(lang, value, fallback), expected);
}

void ColumnValueLabelsTest::oiChangeTypes_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("short covering ms") << u"ms"_s << QVariant(u"SHORT_COVERING"_s) << u"Penutupan Short"_s;
    QTest::newRow("lower case") << u"en"_s << QVariant(u"short_covering"_s) << u"Short Covering"_s;
    // Case is ignored but blanks are not trimmed, so the value is unknown. Unknown and missing
    // values both read as neutral.
    QTest::newRow("leading blank is not trimmed") << u"en"_s << QVariant(u" short_covering"_s) << u"Neutral"_s;
    QTest::newRow("new longs zh_Hant") << u"zh_Hant"_s << QVariant(u"NEW_LONGS"_s) << u"新增多頭"_s;
    QTest::newRow("none") << u"zh"_s << QVariant() << u"中性"_s;
}

void ColumnValueLabelsTest::oiChangeTypes()
{
    QFETCH(QString, language);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(oiChangeTypeLabel(test::language(language), value), expected);
}

void ColumnValueLabelsTest::alertHelpers()
{
    QCOMPARE(trendLifecycleStageLabel(AppLocalizations::malay(), u"accelerating"_s), std::optional<QString>(u"Memecut"_s));
    // Stage names must match exactly: a capital letter here and a trailing blank in the next line
    // both give no label.
    QCOMPARE(trendLifecycleStageLabel(AppLocalizations::english(), u"Accelerating"_s), std::nullopt);
    QCOMPARE(trendLifecycleStageLabel(AppLocalizations::english(), u"dormant "_s), std::nullopt);

    // Symbol and timeframe are matched without regard to case, and the blanks after them are
    // removed too.
    QCOMPARE(stripSymbolTimeframePrefix(u"btcusdt 1H   drop=5%"_s, u"BTCUSDT"_s, u"1h"_s), u"drop=5%"_s);
    // The timeframe fits but the symbol does not, so the text stays whole.
    QCOMPARE(stripSymbolTimeframePrefix(u"ETHUSDT 1h drop=5%"_s, u"BTCUSDT"_s, u"1h"_s), u"ETHUSDT 1h drop=5%"_s);

    QCOMPARE(paramIntOrZero(u"12"_s), qint64(12));
    // Halves are rounded away from zero, 2.5 to 3 and -2.5 to -3. readIntParam truncates instead,
    // so the two cannot be exchanged.
    QCOMPARE(paramIntOrZero(2.5), qint64(3));
    QCOMPARE(paramIntOrZero(-2.5), qint64(-3));
    // Text that is no number gives 0, and so does a missing value.
    QCOMPARE(paramIntOrZero(u"twelve"_s), qint64(0));
    QCOMPARE(paramIntOrZero(QVariant()), qint64(0));
}

QTEST_GUILESS_MAIN(ColumnValueLabelsTest)
#include "test_column_value_labels.moc"
