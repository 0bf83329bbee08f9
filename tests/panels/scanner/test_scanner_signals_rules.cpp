/*
 * Checks the pure rules behind the signals panel by calling free functions with small hand-made
 * rows and JSON answers, with no network, store or window. Most tests come as a pair: the _data
 * slot fills a table of inputs and expected results, and the slot of the same name runs once per
 * table row, fetching the inputs with QFETCH and comparing through QTEST with the named column.
 * Rows are built by one helper, and order tests compare lists of symbols. The app language is
 * shared state, so it is set to English at the start and put back after each run.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/signals/scanner_signal_bars.h"
#include "panels/scanner/signals/scanner_signal_rows.h"
#include "panels/scanner/signals/scanner_signals_state.h"
#include "panels/scanner/signals/scanner_signals_texts.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the enums used as
// column types are declared here. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(vantorel::RisingColor)
Q_DECLARE_METATYPE(vantorel::ScannerSignalsChartType)
Q_DECLARE_METATYPE(vantorel::AppLanguage)

namespace {
// Builds a row from the fields the rules look at and leaves the rest at their defaults. A negative
// samples value means "use the sum of the three counts", so row(u"BTCUSDT"_s, 7, 3, 2) gets 12
// samples, while an explicit 0 stays 0.
ScannerSignalRow row(const QString &symbol, qint64 bullish, qint64 bearish, qint64 neutral = 0, double confidence = 0,
                     const QString &trend = QString(), qint64 samples = -1)
{
    return ScannerSignalRow{.symbol = symbol,
                            .trend = trend,
                            .bullish = bullish,
                            .bearish = bearish,
                            .neutral = neutral,
                            .samples = samples < 0 ? bullish + bearish + neutral : samples,
                            .confidence = confidence};
}

// Reduces rows to their symbols in order, so a failed order test prints short names rather than
// whole rows.
QStringList symbolsOf(const QList<ScannerSignalRow> &rows)
{
    QStringList symbols;
    for (const ScannerSignalRow &r : rows)
        symbols.append(r.symbol);
    return symbols;
}
} // namespace

// Scanner Signals' rules: stored choices, row reading and order, totals, texts, the bar scale,
// captions and tooltip, and the ranked list's order.
class ScannerSignalsRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }
    // QtTest calls this after each table row, also when a check has failed, so the Malay and
    // Chinese cases cannot leak their language into the next test.
    void cleanup() { AppLocalizations::setCurrent(AppLanguage::English); }

    // The first three columns are what the store holds, nullopt meaning nothing stored. The
    // read... columns are what the panel must use instead.
    void storedChoices_data()
    {
        QTest::addColumn<std::optional<QString>>("symbol");
        QTest::addColumn<std::optional<QString>>("sort");
        QTest::addColumn<std::optional<QString>>("chartType");
        QTest::addColumn<QString>("readSymbol");
        QTest::addColumn<QString>("readSort");
        QTest::addColumn<ScannerSignalsChartType>("readChartType");
        const std::optional<QString> none;
        const auto text = [](const char *t) { return std::optional(QString::fromUtf8(t)); };
        QTest::newRow("none stored") << none << none << none << u"ALL"_s << u"ALL"_s << ScannerSignalsChartType::Bar;
        // Symbol and sort are trimmed and upper-cased before use, so " btcusdt " reads as BTCUSDT.
        QTest::newRow("lower case with spaces") << text(" btcusdt ") << text("bullish") << text("table") << u"BTCUSDT"_s
                                                << u"BULLISH"_s << ScannerSignalsChartType::Table;
        // A text that is blank after trimming counts as no choice and falls back to ALL.
        QTest::newRow("empty texts") << text("  ") << text("") << text("") << u"ALL"_s << u"ALL"_s
                                     << ScannerSignalsChartType::Bar;
        // The sort is checked against the known ones, so LONG becomes ALL. The symbol is kept as
        // given.
        QTest::newRow("unknown sort, other type") << text("ETHUSDT") << text("LONG") << text("line") << u"ETHUSDT"_s
                                                  << u"ALL"_s << ScannerSignalsChartType::Bar;
        // Unlike the sort, the chart type is matched exactly: "table" gives the table, "TABLE"
        // falls back to bars.
        QTest::newRow("sort with spaces, type upper-cased") << text("ALL") << text(" mixed ") << text("TABLE")
                                                            << u"ALL"_s << u"MIXED"_s << ScannerSignalsChartType::Bar;
    }
    void storedChoices()
    {
        QFETCH(std::optional<QString>, symbol);
        QFETCH(std::optional<QString>, sort);
        QFETCH(std::optional<QString>, chartType);
        QTEST(storedSignalsSymbol(symbol), "readSymbol");
        QTEST(storedSignalsSort(sort), "readSort");
        QTEST(storedSignalsChartType(chartType), "readChartType");
    }

    void rowsAreReadLeniently()
    {
        // The first entry mixes numbers with numeric texts. "7" reads as 7, 2.9 is cut to 2 rather
        // than rounded to 3, the unreadable "x" becomes 0, and "61.5" keeps its fraction because
        // confidence is a double.
        const QJsonObject answer{
            {u"data"_s, QJsonArray{QJsonObject{{u"symbol"_s, u"BTCUSDT"_s},
                                               {u"trend"_s, u"bullish"_s},
                                               {u"bullish_count"_s, u"7"_s},
                                               {u"bearish_count"_s, 2.9},
                                               {u"neutral_count"_s, u"x"_s},
                                               {u"sample_count"_s, 12},
                                               {u"early_warning_long_count"_s, 3},
                                               {u"early_warning_short_count"_s, u"1"_s},
                                               {u"timeframe_count"_s, 4},
                                               {u"confidence_score"_s, u"61.5"_s},
                                               {u"price"_s, 65000.5}},
                                   5, u"text"_s, QJsonObject{}}},
            {u"available_symbols"_s, QJsonArray{u"BTCUSDT"_s, u""_s, u"ETHUSDT"_s}},
        };
        const QList<ScannerSignalRow> rows = scannerSignalRowsOf(answer);
        // Of the four entries, the number 5 and the text are dropped, which leaves the full map
        // and the empty one.
        QCOMPARE(rows.size(), 2); // entries that are not maps are skipped
        QCOMPARE(rows[0], (ScannerSignalRow{.symbol = u"BTCUSDT"_s,
                                            .trend = u"bullish"_s,
                                            .bullish = 7,
                                            .bearish = 2,
                                            .neutral = 0,
                                            .samples = 12,
                                            .earlyLong = 3,
                                            .earlyShort = 1,
                                            .timeframes = 4,
                                            .confidence = 61.5,
                                            .price = 65000.5}));
        // An empty map still makes a row, with every field at its default, so missing members
        // never drop an entry.
        QCOMPARE(rows[1], ScannerSignalRow{});
        // The empty name between the two coins is left out, and the remaining order is kept.
        QCOMPARE(scannerSignalAvailableSymbols(answer), (QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s}));
        // Members of the wrong type read as empty lists: a map where the rows belong, and a plain
        // text where the coin list belongs.
        const QJsonObject notLists{{u"data"_s, QJsonObject{{u"a"_s, 1}}}, {u"available_symbols"_s, u"BTCUSDT"_s}};
        QVERIFY(scannerSignalRowsOf(notLists).isEmpty());
        QVERIFY(scannerSignalAvailableSymbols(notLists).isEmpty());
        QVERIFY(scannerSignalRowsOf(std::nullopt).isEmpty());
    }

    // Several cases give the row that must come first the lower confidence, so an order that
    // looked at confidence too early would fail.
    void order_data()
    {
        QTest::addColumn<QList<ScannerSignalRow>>("rows");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("order");
        // MIXED ranks by the smaller of the two sides: min(5, 5) = 5 beats min(9, 4) = 4, although
        // 9/4 has more signals and a confidence of 90.
        QTest::newRow("MIXED: the larger smaller side first")
            << QList{row(u"9/4"_s, 9, 4, 0, 90), row(u"5/5"_s, 5, 5, 0, 10)} << u"MIXED"_s
            << QStringList{u"5/5"_s, u"9/4"_s};
        // Both smaller sides are 4, so the gap decides: 4 - 4 = 0 comes before 6 - 4 = 2.
        QTest::newRow("MIXED: equal smaller sides, the more even split first")
            << QList{row(u"6/4"_s, 6, 4, 0, 90), row(u"4/4"_s, 4, 4, 0, 10)} << u"MIXED"_s
            << QStringList{u"4/4"_s, u"6/4"_s};
        // V leads with 8 bullish despite its 9 bearish. Among the rows with 7, X goes last for its
        // 3 bearish, Y follows Z and W with confidence 10 against 80, and Z stays before W because
        // a full tie keeps the input order.
        QTest::newRow("BULLISH: fewer bearish, higher confidence, backend order")
            << QList{row(u"X"_s, 7, 3, 0, 50), row(u"Y"_s, 7, 2, 0, 10), row(u"Z"_s, 7, 2, 0, 80),
                     row(u"W"_s, 7, 2, 0, 80), row(u"V"_s, 8, 9, 0, 0)}
            << u"BULLISH"_s << QStringList{u"V"_s, u"Z"_s, u"W"_s, u"Y"_s, u"X"_s};
        // C has the most bearish signals with 5. A and B tie on 3, and B wins with 0 bullish
        // against 1.
        QTest::newRow("BEARISH: most bearish, then fewest bullish")
            << QList{row(u"A"_s, 1, 3), row(u"B"_s, 0, 3), row(u"C"_s, 9, 5)} << u"BEARISH"_s
            << QStringList{u"C"_s, u"B"_s, u"A"_s};
        // B leads with 4 neutral signals. C and A tie on 2, so confidence 30 goes before 10.
        QTest::newRow("NEUTRAL: most neutral, then confidence")
            << QList{row(u"A"_s, 0, 0, 2, 10), row(u"B"_s, 0, 0, 4, 0), row(u"C"_s, 0, 0, 2, 30)} << u"NEUTRAL"_s
            << QStringList{u"B"_s, u"C"_s, u"A"_s};
        // The confidences 10, 90 and 50 are out of order on purpose: ALL must not sort by them.
        QTest::newRow("ALL keeps the backend's order")
            << QList{row(u"B"_s, 1, 0, 0, 10), row(u"A"_s, 9, 0, 0, 90), row(u"C"_s, 0, 9, 0, 50)} << u"ALL"_s
            << QStringList{u"B"_s, u"A"_s, u"C"_s};
        // LONG is no known sort here, and this function does not treat it as ALL. A comes first
        // with 90, while B and C tie on 10 and keep their order.
        QTest::newRow("an unknown sort goes by confidence")
            << QList{row(u"B"_s, 1, 0, 0, 10), row(u"A"_s, 9, 0, 0, 90), row(u"C"_s, 0, 9, 0, 10)} << u"LONG"_s
            << QStringList{u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("no rows") << QList<ScannerSignalRow>{} << u"MIXED"_s << QStringList{};
    }
    void order()
    {
        QFETCH(QList<ScannerSignalRow>, rows);
        QFETCH(QString, sort);
        const QList<ScannerSignalRow> ordered = orderScannerSignals(rows, sort);
        QTEST(symbolsOf(ordered), "order");
        // An order, never a filter: every row stays, unchanged.
        for (const ScannerSignalRow &r : rows)
            QCOMPARE(ordered.count(r), rows.count(r));
    }

    // The three counts are sums over the rows, but mixed is the number of rows whose trend is
    // mixed.
    void legendTotals()
    {
        // Bullish adds up to 3 + 4 + 2 + 0 = 9, bearish to 1 + 4 + 3 + 0 = 8 and neutral to 2 + 0
        // + 1 + 5 = 8. B and C are the two mixed rows, the second in lower case, so the trend is
        // compared without regard to case.
        const QList<ScannerSignalRow> rows{row(u"A"_s, 3, 1, 2, 0, u"BULLISH"_s), row(u"B"_s, 4, 4, 0, 0, u"MIXED"_s),
                                           row(u"C"_s, 2, 3, 1, 0, u"mixed"_s), row(u"D"_s, 0, 0, 5, 0, u"NEUTRAL"_s)};
        QCOMPARE(scannerSignalTotals(rows), (ScannerSignalTotals{.bullish = 9, .bearish = 8, .neutral = 8, .mixed = 2}));
        QCOMPARE(scannerSignalTotals({}), ScannerSignalTotals{});
    }

    void summary_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("summary");
        // When both choices are ALL the word appears once, not as "All · All".
        QTest::newRow("all coins, all sorts") << AppLanguage::English << u"ALL"_s << u"ALL"_s << u"All"_s;
        QTest::newRow("a coin sorted by mixed") << AppLanguage::English << u"BTCUSDT"_s << u"MIXED"_s
                                                << u"BTC/USDT · Mixed"_s;
        // With a sort chosen the coin part is still written, so "all coins" shows as its own word
        // before the dot.
        QTest::newRow("all coins sorted, Malay") << AppLanguage::Malay << u"ALL"_s << u"BEARISH"_s
                                                 << u"Semua · Menurun"_s;
        QTest::newRow("traditional Chinese") << AppLanguage::TraditionalChinese << u"ETHUSDT"_s << u"BULLISH"_s
                                             << u"ETH/USDT · 看漲"_s;
    }
    void summary()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, symbol);
        QFETCH(QString, sort);
        // The language has to be set before AppLocalizations::current() is read below, since the
        // summary takes its words from it.
        AppLocalizations::setCurrent(language);
        QTEST(scannerSignalsFilterSummary(symbol, sort, AppLocalizations::current()), "summary");
    }

    // The user's choice of rising colour swaps green and red: with red for rising, a bullish trend
    // is red. Trends are matched in any case, and one that is not known gets grey.
    void trendColours_data()
    {
        QTest::addColumn<RisingColor>("choice");
        QTest::addColumn<QString>("trend");
        QTest::addColumn<QColor>("colour");
        const QColor green(0x4C, 0xAF, 0x50);
        const QColor red(0xF4, 0x43, 0x36);
        QTest::newRow("bullish, green up") << RisingColor::Green << u"BULLISH"_s << green;
        QTest::newRow("bearish lower case, green up") << RisingColor::Green << u"bearish"_s << red;
        QTest::newRow("bullish, red up") << RisingColor::Red << u"BULLISH"_s << red;
        QTest::newRow("mixed") << RisingColor::Red << u"Mixed"_s << QColor(0xFF, 0xA0, 0x00);
        QTest::newRow("anything else is grey") << RisingColor::Green << u"SIDEWAYS"_s << QColor(0x9E, 0x9E, 0x9E);
    }
    void trendColours()
    {
        QFETCH(RisingColor, choice);
        QFETCH(QString, trend);
        QTEST(signalTrendColor(trend, MarketColors(choice)), "colour");
    }

    // A symbol that already has a slash stays as it is. Otherwise a USDT ending is split off, and
    // a symbol without that ending gets /USDT added, so "abc" becomes ABC/USDT.
    void pairLabels_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("label");
        QTest::newRow("exchange form") << u"BTCUSDT"_s << u"BTC/USDT"_s;
        QTest::newRow("pair form unchanged") << u"ETH/USDT"_s << u"ETH/USDT"_s;
        QTest::newRow("short, lower case") << u"abc"_s << u"ABC/USDT"_s;
        QTest::newRow("lower exchange form") << u"solusdt"_s << u"SOL/USDT"_s;
    }
    void pairLabels()
    {
        QFETCH(QString, symbol);
        QTEST(pairLabel(symbol), "label");
    }

    // The size of the price sets the number of decimals, and trailing zeros are then dropped.
    // 0.000123 has eight decimals as 0.00012300 and shows as 0.000123, while 65000.00 shows as
    // 65000. Zero and negative prices count as no price.
    void prices_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole, large") << 65000.0 << u"65000"_s;
        QTest::newRow("two decimals from 1000") << 1234.5678 << u"1234.57"_s;
        QTest::newRow("one and a half") << 1.5 << u"1.5"_s;
        QTest::newRow("four decimals from 1") << 1.23456 << u"1.2346"_s;
        QTest::newRow("six decimals from 0.01") << 0.0123456789 << u"0.012346"_s;
        QTest::newRow("eight decimals below") << 0.000123 << u"0.000123"_s;
        QTest::newRow("zero") << 0.0 << u"-"_s;
        QTest::newRow("below zero") << -2.0 << u"-"_s;
    }
    void prices()
    {
        QFETCH(double, price);
        QTEST(formatSignalPrice(price), "text");
    }
    // Ties reading and formatting together: the price a row gets when the member is absent must be
    // one the formatter shows as a dash.
    void aMissingPriceIsADash() { QCOMPARE(formatSignalPrice(scannerSignalRowOf(QJsonObject{}).price), u"-"_s); }

    // The top is the largest sample count. The expected interval equals a fifth of it, rounded up:
    // 5 gives 1, 6 gives 2, and both 23 and 25 give 5.
    void barScale_data()
    {
        QTest::addColumn<QList<qint64>>("samples");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("interval");
        // With nothing to show, the top stays at 1 rather than 0, so the axis keeps a height to
        // scale by.
        QTest::newRow("no rows") << QList<qint64>{} << 1.0 << 1.0;
        QTest::newRow("every sample count 0") << QList<qint64>{0, 0} << 1.0 << 1.0;
        QTest::newRow("largest 5") << QList<qint64>{5, 2} << 5.0 << 1.0;
        QTest::newRow("largest 6") << QList<qint64>{6} << 6.0 << 2.0;
        QTest::newRow("largest 23") << QList<qint64>{4, 23, 11} << 23.0 << 5.0;
        QTest::newRow("largest 25") << QList<qint64>{25} << 25.0 << 5.0;
    }
    void barScale()
    {
        QFETCH(QList<qint64>, samples);
        QList<ScannerSignalRow> rows;
        // Only the sample count is set, with the other counts at 0, so the scale can come from
        // nothing else.
        for (const qint64 count : samples)
            rows.append(row(u"X"_s, 0, 0, 0, 0, QString(), count));
        const SignalBarScale scale = signalBarScale(rows);
        QTEST(scale.top, "top");
        QTEST(scale.interval, "interval");
    }

    // The top follows sample_count alone; a row whose counts add up to more reaches their sum,
    // and one of zero counts has no filled segment.
    void barsAndTheirStacks()
    {
        // A's counts add up to 18 with just 10 samples, B has 7 samples and no counts, and C's
        // counts add up to 3 of 5 samples.
        const QList<ScannerSignalRow> rows{row(u"A"_s, 8, 6, 4, 0, QString(), 10), row(u"B"_s, 0, 0, 0, 0, QString(), 7),
                                           row(u"C"_s, 2, 1, 0, 0, QString(), 5)};
        QCOMPARE(signalBarScale(rows).top, 10.0);
        // The height is the larger of the sum and the samples: max(18, 10) = 18 for A, max(0, 7) =
        // 7 for B. A therefore rises above the top of 10.
        QCOMPARE(rows[0].barHeight(), 18);
        QCOMPARE(rows[1].barHeight(), 7);
        // Each row gives four values: bullish, bearish, neutral and the rest up to the bar's
        // height. The rest is 18 - 18 = 0 for A, 7 for B and 5 - 3 = 2 for C. signalBarGroups
        // relies on this step of four to find the rows again.
        QCOMPARE(signalBarValues(rows), (std::vector<double>{8, 6, 4, 0, 0, 0, 0, 7, 2, 1, 0, 2}));
        const SignalBarColours colours{Qt::green, Qt::red, Qt::gray};
        const std::vector<StackedGroup> groups = signalBarGroups(signalBarValues(rows), colours);
        QCOMPARE(groups.size(), std::size_t(3));
        // B's one part with a value is the rest, and it has to be fully transparent: the bar takes
        // up its height without showing a colour.
        for (const StackedPart &part : groups[1].parts)
            QVERIFY(part.value == 0 || part.colour.alpha() == 0);
        QCOMPARE(groups[0].parts[0].colour, QColor(Qt::green));
        QCOMPARE(groups[0].parts[1].colour, QColor(Qt::red));
        QCOMPARE(groups[0].parts[2].colour, QColor(Qt::gray));
    }

    // Each row needs at least 72, and the chart is never narrower than the space it has. Ten rows
    // need 720 and outgrow 500, three need 216 and get the full 500, and seven need exactly 504.
    void chartWidth_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("width");
        QTest::newRow("ten rows in 500") << 500.0 << 10 << 720.0;
        QTest::newRow("three rows in 500") << 500.0 << 3 << 500.0;
        QTest::newRow("seven rows fill 504") << 504.0 << 7 << 504.0;
        QTest::newRow("none") << 300.0 << 0 << 300.0;
    }
    void chartWidth()
    {
        QFETCH(double, available);
        QFETCH(int, rows);
        QTEST(signalChartWidth(available, rows), "width");
    }

    // ALL has a band of 42 and the other sorts one of 56. NEUTRAL gets the taller band too,
    // although it has a single line.
    void captions_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<double>("band");
        QTest::addColumn<QStringList>("lines");
        // Without a sort the caption is the confidence as a whole number, so 61.5 shows as 62.
        QTest::newRow("ALL") << u"ALL"_s << 42.0 << QStringList{u"62"_s};
        QTest::newRow("BULLISH") << u"BULLISH"_s << 56.0 << QStringList{u"▲7"_s, u"▼3"_s};
        QTest::newRow("MIXED") << u"MIXED"_s << 56.0 << QStringList{u"▲7"_s, u"▼3"_s};
        // The side that is sorted by comes first, so BEARISH turns the two lines around.
        QTest::newRow("BEARISH") << u"BEARISH"_s << 56.0 << QStringList{u"▼3"_s, u"▲7"_s};
        QTest::newRow("NEUTRAL") << u"NEUTRAL"_s << 56.0 << QStringList{u"●2"_s};
    }
    void captions()
    {
        QFETCH(QString, sort);
        QTEST(signalBottomBand(sort), "band");
        QTEST(signalCaptionLines(row(u"BTCUSDT"_s, 7, 3, 2, 61.5), sort), "lines");
    }

    // The caption is the text after the last slash, upper-cased, so "a/eth/usdt" leaves USDT. An
    // empty symbol gives an empty caption.
    void coinCaptions_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("caption");
        QTest::newRow("exchange form") << u"btcusdt"_s << u"BTCUSDT"_s;
        QTest::newRow("after the last slash") << u"a/eth/usdt"_s << u"USDT"_s;
        QTest::newRow("none") << QString() << QString();
    }
    void coinCaptions()
    {
        QFETCH(QString, symbol);
        QTEST(signalCoinCaption(symbol), "caption");
    }

    void tooltipLines_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("English") << AppLanguage::English
                                 << QStringList{u"BTCUSDT"_s,
                                                u"Trend: Mixed"_s,
                                                u"Price: 0.000123"_s,
                                                u"Confidence Score: 61.3"_s,
                                                u"Bullish: 7  Bearish: 3"_s,
                                                u"Neutral: 2  Samples: 14"_s,
                                                u"Early Signal: ↑4  ↓1"_s,
                                                u"Timeframe: 6"_s};
        QTest::newRow("Simplified Chinese") << AppLanguage::SimplifiedChinese
                                            << QStringList{u"BTCUSDT"_s,
                                                           u"趋势: 混合"_s,
                                                           u"价格: 0.000123"_s,
                                                           u"置信度评分: 61.3"_s,
                                                           u"看涨: 7  看跌: 3"_s,
                                                           u"中性: 2  信号数: 14"_s,
                                                           u"早期信号: ↑4  ↓1"_s,
                                                           u"周期: 6"_s};
    }
    void tooltipLines()
    {
        QFETCH(AppLanguage, language);
        AppLocalizations::setCurrent(language);
        // The samples are 14 although the counts add up to 12, so the tooltip must show the stored
        // number and not a sum. The confidence 61.25 is shown with one decimal, as 61.3.
        ScannerSignalRow r = row(u"BTCUSDT"_s, 7, 3, 2, 61.25, u"mixed"_s, 14);
        r.price = 0.000123;
        r.earlyLong = 4;
        r.earlyShort = 1;
        r.timeframes = 6;
        QTEST(signalTooltipLines(r, AppLocalizations::current()), "lines");
    }

    // Net is bullish minus bearish, sorted from highest to lowest: A 5 - 2 = 3, C 4 - 1 = 3, D 2 -
    // 2 = 0, B 1 - 3 = -2.
    void rankedByNet()
    {
        // In the panel's order: A and C tie on +3 and keep it.
        const QList<ScannerSignalRow> ranked =
            rankScannerSignalsByNet({row(u"A"_s, 5, 2), row(u"B"_s, 1, 3), row(u"C"_s, 4, 1), row(u"D"_s, 2, 2)});
        QCOMPARE(symbolsOf(ranked), (QStringList{u"A"_s, u"C"_s, u"D"_s, u"B"_s}));
        QStringList nets;
        for (const ScannerSignalRow &r : ranked)
            nets.append(signalNetText(r.net()));
        // A positive net carries its plus sign, while zero has no sign.
        QCOMPARE(nets, (QStringList{u"+3"_s, u"+3"_s, u"0"_s, u"-2"_s}));
    }

    void symbolChoices()
    {
        // ALL comes first and just once, the repeated coin is dropped, and the chosen coin is
        // added at the end when the list lacks it, so the current choice can always be shown.
        QCOMPARE(scannerSignalSymbolChoices({u"BTCUSDT"_s, u"ETHUSDT"_s, u"BTCUSDT"_s, u"ALL"_s}, u"XRPUSDT"_s),
                 (QStringList{u"ALL"_s, u"BTCUSDT"_s, u"ETHUSDT"_s, u"XRPUSDT"_s}));
        QCOMPARE(scannerSignalSymbolChoices({}, u"ALL"_s), QStringList{u"ALL"_s});
    }

    // Clearing empties the rows and the update time but keeps the other members, so the coin
    // choices outlive a change of coin.
    void clearingKeepsTheRest()
    {
        const QJsonObject answer{{u"symbol"_s, u"BTCUSDT"_s},
                                 {u"data"_s, QJsonArray{QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}}}},
                                 {u"available_symbols"_s, QJsonArray{u"BTCUSDT"_s}},
                                 {u"last_updated"_s, u"2026-01-01 00:00:00"_s}};
        const std::optional<QJsonObject> cleared = clearScannerSignalsData(answer);
        QVERIFY(cleared);
        QCOMPARE(cleared->value(u"data"_s), QJsonValue(QJsonArray()));
        // The key must still be there with a null value: for an absent key, QJsonObject::value
        // gives an undefined value, and isNull() is false for that.
        QVERIFY(cleared->value(u"last_updated"_s).isNull());
        QCOMPARE(cleared->value(u"symbol"_s), answer.value(u"symbol"_s));
        QCOMPARE(cleared->value(u"available_symbols"_s), answer.value(u"available_symbols"_s));
        // With no answer there is nothing to clear, and no empty answer is made up.
        QVERIFY(!clearScannerSignalsData(std::nullopt));
    }
};

// Runs on a QCoreApplication, with no GUI application. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ScannerSignalsRulesTest)
#include "test_scanner_signals_rules.moc"
