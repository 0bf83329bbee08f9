/*
 * Checks the text that directionLabel, columnLabel and titleCaseFromSnake return in English, Malay
 * and both Chinese scripts. Each slot ending in _data fills a table, and Qt Test runs the slot of
 * the same name without that ending once per row, so the two must agree on column names and types.
 * Column labels are reached by two routes: a language code passed through the test helper, and a
 * locale string read by LocaleTag::parse. Rows share no state, so their order does not matter.
 */
#include <QTest>

#include "l10n/column_labels.h"
#include "l10n/direction_labels.h"
#include "l10n_test_language.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Stands for a fallback that was not passed. An empty string cannot play this part, because an
// empty fallback is a case of its own below.
const QString kNone = u"<none>"_s;
}

class DirectionColumnLabelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void directionLabels_data();
    void directionLabels();
    void columnLabelsByLanguage_data();
    void columnLabelsByLanguage();
    void columnLabelsByLocale_data();
    void columnLabelsByLocale();
    void titleCase_data();
    void titleCase();
};

void DirectionColumnLabelsTest::directionLabels_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");

    QTest::newRow("trimmed and any case") << u"en"_s << QVariant(u" bullish "_s) << kNone << u"Bullish"_s;
    QTest::newRow("bull") << u"en"_s << QVariant(u"Bull"_s) << kNone << u"Bullish"_s;
    QTest::newRow("long zh") << u"zh"_s << QVariant(u"LONG"_s) << kNone << u"做多"_s;
    QTest::newRow("short ms") << u"ms"_s << QVariant(u"short"_s) << kNone << u"Jual"_s;
    QTest::newRow("bullish zh_Hant") << u"zh_Hant"_s << QVariant(u"BULLISH"_s) << kNone << u"看漲"_s;
    QTest::newRow("bullish zh") << u"zh"_s << QVariant(u"BULLISH"_s) << kNone << u"看涨"_s;
    QTest::newRow("bear ms") << u"ms"_s << QVariant(u"bear"_s) << kNone << u"Menurun"_s;
    QTest::newRow("neutral zh_Hant") << u"zh_Hant"_s << QVariant(u"neutral"_s) << kNone << u"中性"_s;
    // The word is found inside a longer code, so the whole value need not be a known direction.
    QTest::newRow("compound bullish code") << u"en"_s << QVariant(u"MOSTLY_BULLISH"_s) << kNone << u"Bullish"_s;
    // Both words occur in this value, and the expected label fixes which one wins.
    QTest::newRow("bullish test comes first") << u"en"_s << QVariant(u"BEARISH_BULLISH"_s) << kNone << u"Bullish"_s;
    // The fallback covers missing values only. Unknown text is trimmed and keeps its case, so "
    // mixed " gives "mixed" and not "-".
    QTest::newRow("unknown keeps its case") << u"en"_s << QVariant(u" mixed "_s) << u"-"_s << u"mixed"_s;
    QTest::newRow("up is not a direction here") << u"zh"_s << QVariant(u"UP"_s) << kNone << u"UP"_s;
    QTest::newRow("none with fallback") << u"en"_s << QVariant() << u"-"_s << u"-"_s;
    // Blanks count as no value, and an empty fallback that was passed is returned as it is, not
    // replaced by the neutral label.
    QTest::newRow("blank with empty fallback") << u"zh"_s << QVariant(u"  "_s) << QString() << QString();
    QTest::newRow("none without fallback ms") << u"ms"_s << QVariant() << kNone << u"Neutral"_s;
    QTest::newRow("none without fallback zh") << u"zh"_s << QVariant() << kNone << u"中性"_s;
    QTest::newRow("number") << u"en"_s << QVariant(5) << kNone << u"5"_s;
}

void DirectionColumnLabelsTest::directionLabels()
{
    QFETCH(QString, language);
    QFETCH(QVariant, value);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    // Only the marker becomes std::nullopt; an empty string remains a fallback that was passed.
    const std::optional<QString> fallbackText = fallback == kNone ? std::nullopt : std::optional<QString>(fallback);
    QCOMPARE(directionLabel(test::language(language), value, fallbackText), expected);
}

void DirectionColumnLabelsTest::columnLabelsByLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("id en") << u"en"_s << u"id"_s << u"ID"_s;
    QTest::newRow("id zh") << u"zh"_s << u"id"_s << u"编号"_s;
    QTest::newRow("symbol zh_Hant") << u"zh_Hant"_s << u"symbol"_s << u"交易對"_s;
    QTest::newRow("symbol ms") << u"ms"_s << u"symbol"_s << u"Simbol"_s;
    QTest::newRow("drop pct ms") << u"ms"_s << u"drop_pct"_s << u"Peratus Penurunan"_s;
    QTest::newRow("pnl zh_Hant") << u"zh_Hant"_s << u"pnl"_s << u"盈虧"_s;
    QTest::newRow("kdj tag zh") << u"zh"_s << u"kdj_tag"_s << u"KDJ 信号"_s;
    // Malay shortens day (hari) to H and hour (jam) to J, so 1H is right for a _1d key, just as 4J
    // is for _4h further down.
    QTest::newRow("ema200 ms") << u"ms"_s << u"ema200_1d"_s << u"EMA 200 (1H)"_s;
    QTest::newRow("ema200 zh_Hant") << u"zh_Hant"_s << u"ema200_1d"_s << u"EMA 200（日線）"_s;
    QTest::newRow("plus di zh") << u"zh"_s << u"plus_di_4h"_s << u"+DI（4小时）"_s;
    QTest::newRow("plus di ms") << u"ms"_s << u"plus_di_4h"_s << u"+DI (4J)"_s;
    QTest::newRow("mfe en") << u"en"_s << u"mfe_pct"_s << u"Max Favorable Excursion %"_s;
    QTest::newRow("mfe zh_Hant") << u"zh_Hant"_s << u"mfe_pct"_s << u"最大有利波動 %"_s;
    QTest::newRow("watch zh") << u"zh"_s << u"watch"_s << u"观察"_s;
    QTest::newRow("table id ms") << u"ms"_s << u"trend_updown_alerts"_s << u"Makluman Trend Naik/Turun"_s;
    QTest::newRow("table id en") << u"en"_s << u"ind_monitoring_signals"_s << u"Indicator Monitoring Signals"_s;
    QTest::newRow("title-cased english label") << u"en"_s << u"signal_candle_time"_s << u"Signal Candle Time"_s;
    QTest::newRow("third lookup") << u"ms"_s << u"Entry Price"_s << u"Harga Masuk"_s;
    QTest::newRow("second lookup after trimming") << u"zh"_s << u"  ENTRY_PRICE "_s << u"入场价"_s;
    // A key with no catalogue entry is title-cased from its own words, so the result is the same
    // English text in each language.
    QTest::newRow("outside the catalogue") << u"zh"_s << u"funding_rate"_s << u"Funding Rate"_s;
    QTest::newRow("outside the catalogue ms") << u"ms"_s << u"funding_rate"_s << u"Funding Rate"_s;
}

void DirectionColumnLabelsTest::columnLabelsByLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(columnLabel(test::language(language), key), expected);
}

void DirectionColumnLabelsTest::columnLabelsByLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("traditional script") << u"zh_Hant_TW"_s << u"交易對"_s;
    // The region does not select the script: zh_TW reads Simplified, and Traditional needs Hant in
    // the tag, as in the row above.
    QTest::newRow("region alone is simplified") << u"zh_TW"_s << u"交易对"_s;
    QTest::newRow("simplified script") << u"zh-Hans"_s << u"交易对"_s;
    QTest::newRow("malay") << u"ms_MY"_s << u"Simbol"_s;
    QTest::newRow("another language reads english") << u"fr"_s << u"Symbol"_s;
}

void DirectionColumnLabelsTest::columnLabelsByLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(columnLabel(LocaleTag::parse(locale), u"symbol"_s), expected);
}

void DirectionColumnLabelsTest::titleCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("snake") << u"entry_price"_s << u"Entry Price"_s;
    // Runs of underscores act as one separator and a trailing one adds no blank, so "a__b_" gives
    // "A B".
    QTest::newRow("doubled and trailing underscores") << u"a__b_"_s << u"A B"_s;
    // Only the first letter of a word is raised and the rest is left alone; lowering it would turn
    // PnL into Pnl.
    QTest::newRow("capitals stay") << u"PnL_value"_s << u"PnL Value"_s;
    QTest::newRow("blanks") << u"  open   interest "_s << u"Open Interest"_s;
    QTest::newRow("empty") << QString() << QString();
}

void DirectionColumnLabelsTest::titleCase()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(titleCaseFromSnake(text), expected);
}

// Runs on QCoreApplication, so no display is needed. The moc file is included after it because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(DirectionColumnLabelsTest)
#include "test_direction_column_labels.moc"
