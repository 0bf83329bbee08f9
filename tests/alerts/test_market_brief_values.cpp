/*
 * Checks the value functions behind the Market Brief by feeding them small inputs built in memory
 * and comparing what comes back. Most tests are a pair of slots: the one ending in _data declares
 * typed columns and fills rows, then Qt Test runs its partner once per row, and QFETCH takes the
 * cells out by column name. Candle answers come from the helpers below and panel rows from
 * test::briefRow. Column names and types must agree between the two slots of a pair, since QFETCH
 * looks them up while the test runs.
 */
#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

#include "alerts/brief/brief_breadth.h"
#include "alerts/brief/brief_ranking.h"
#include "alerts/brief/brief_since.h"
#include "alerts/brief/market_brief_controller.h"
#include "alerts/brief/market_brief_values.h"
#include "foundation/settings/app_language.h"
#include "../dashboard/market_brief_fixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;

namespace {
// Builds a candle answer in which the closes alone vary; high and low stay at 1. The closes are
// JSON values rather than doubles, so a row can slip in a text where a number belongs.
QJsonObject candles(const QString &symbol, const QJsonArray &closes)
{
    QJsonArray rows;
    for (const QJsonValue &close : closes)
        rows.append(QJsonObject{{u"close"_s, close}, {u"high"_s, 1}, {u"low"_s, 1}});
    return {{u"symbol"_s, symbol}, {u"data"_s, rows}};
}

// The closes run 101, 102 and so on up to 100 + count, so a close tells its own position: 106 is
// the sixth. A wrong offset in the look-back therefore shows up as a wrong number.
QJsonArray rising(int count)
{
    QJsonArray closes;
    for (int i = 1; i <= count; ++i)
        closes.append(100.0 + i);
    return closes;
}

} // namespace

// Lets these types be used as column types for addColumn and QFETCH. The macro specialises a
// template, so it has to stand at global scope, after the anonymous namespace is closed.
Q_DECLARE_METATYPE(std::optional<MarketBriefPrice>)
Q_DECLARE_METATYPE(BriefLean)
Q_DECLARE_METATYPE(BriefSentence)
Q_DECLARE_METATYPE(std::chrono::microseconds)

// The Market Brief's values: lean and sentence, windows and ages, the benchmark, the ranking.
class MarketBriefValuesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before every test function and data row, so a language left set by one
    // row cannot change the texts another row expects.
    void init() { setCurrentAppLanguage(AppLanguage::English); }

    // The lean and the sentence are expected side by side because they weigh the counts
    // differently: neutral coins can decide the lean, but not which side the sentence names.
    void lean_data()
    {
        QTest::addColumn<int>("bullish");
        QTest::addColumn<int>("bearish");
        QTest::addColumn<int>("neutral");
        QTest::addColumn<BriefLean>("lean");
        QTest::addColumn<QString>("sentence");
        // Bullish leads by 6 - 3 = 3 out of 10 coins, enough for "mostly"; the next row has the
        // same total with a lead of 1.
        QTest::newRow("6/3/1: mostly bullish") << 6 << 3 << 1 << BriefLean::mostlyBullish
                                               << u"More coins are bullish than bearish on 1h: 6 bullish, 3 bearish, 1 neutral."_s;
        // The edge case: the lead is 5 - 4 = 1 and the total is 10, so ten times the lead equals
        // the total. A lead exactly on that edge is still leaning, not mixed.
        QTest::newRow("5/4/1: leaning bullish, 10 x 1 is not below 10")
            << 5 << 4 << 1 << BriefLean::leaningBullish
            << u"More coins are bullish than bearish on 1h: 5 bullish, 4 bearish, 1 neutral."_s;
        QTest::newRow("4/4/2: mixed, about even") << 4 << 4 << 2 << BriefLean::mixed
                                                  << u"Bullish and bearish coins are about even on 1h: 4 bullish, 4 bearish, 2 neutral."_s;
        // Neutral holds 7 of 10 coins and sets the lean, yet the sentence compares just 2 with 1
        // and calls bullish ahead.
        QTest::newRow("2/1/7: mostly neutral, the sentence weighs only the two sides")
            << 2 << 1 << 7 << BriefLean::mostlyNeutral
            << u"More coins are bullish than bearish on 1h: 2 bullish, 1 bearish, 7 neutral."_s;
        // The larger side is written first, so 5 bearish comes before 1 bullish although the
        // columns run bullish, bearish, neutral.
        QTest::newRow("1/5/0: bearish counts lead their sentence")
            << 1 << 5 << 0 << BriefLean::mostlyBearish
            << u"More coins are bearish than bullish on 1h: 5 bearish, 1 bullish, 0 neutral."_s;
        // A total of zero has its own lean and its own sentence, distinct from an even split such
        // as 4/4/2.
        QTest::newRow("0/0/0: no readings") << 0 << 0 << 0 << BriefLean::none << u"No 1h readings for your coins yet."_s;
    }
    void lean()
    {
        QFETCH(int, bullish);
        QFETCH(int, bearish);
        QFETCH(int, neutral);
        QFETCH(BriefLean, lean);
        QFETCH(QString, sentence);
        // The braces fill by position, so the order bullish, bearish, neutral matters; swapping
        // two would still compile.
        const HeatmapCounts counts{bullish, bearish, neutral};
        QCOMPARE(classifyBriefLean(counts), lean);
        // The sentence takes three steps: briefSentenceOf picks its kind from the counts,
        // briefSentenceTemplate words it for the language and timeframe with named gaps, and
        // fillPlaceholders puts the counts into the gaps.
        const QString shaped = briefSentenceTemplate(briefSentenceOf(counts), u"1h"_s, AppLanguage::English);
        QCOMPARE(fillPlaceholders(shaped, countValues(counts)), sentence);
    }

    void placeholders()
    {
        // A name sits between two NUL characters, so this reads: text a, name b, name x, text "!".
        // The two NULs side by side close b and open x.
        const QString shaped = u"a"_s + QChar(0) + u"b"_s + QChar(0) + QChar(0) + u"x"_s + QChar(0) + u"!"_s;
        const QList<TemplateSpan> spans = placeholderSpans(shaped);
        // A span carries either text or a name, with the other part empty. No empty text span is
        // expected between the adjacent names b and x.
        QCOMPARE(spans, (QList<TemplateSpan>{{u"a"_s, {}}, {{}, u"b"_s}, {{}, u"x"_s}, {u"!"_s, {}}}));
        // A name without a value gives nothing.
        QCOMPARE(fillPlaceholders(shaped, {{u"b"_s, u"7"_s}}), u"a7!"_s);
    }

    void heatmapCounts()
    {
        // For 1h the trend is matched in any case: "bullish" and "Bearish" give one each. The row
        // without a trend and the SIDEWAYS row both count as neutral, making 1, 1, 2. The 4h row
        // and the entry that is not an object are left out.
        QJsonArray rows{QJsonObject{{u"timeframe"_s, u"1h"_s}, {u"scanner_trend"_s, u"bullish"_s}},
                        QJsonObject{{u"timeframe"_s, u"1h"_s}, {u"scanner_trend"_s, u"Bearish"_s}},
                        QJsonObject{{u"timeframe"_s, u"1h"_s}},
                        QJsonObject{{u"timeframe"_s, u"1h"_s}, {u"scanner_trend"_s, u"SIDEWAYS"_s}},
                        QJsonObject{{u"timeframe"_s, u"4h"_s}, {u"scanner_trend"_s, u"BULLISH"_s}},
                        u"not a row"_s};
        const QJsonObject pulse{{u"combined_heatmap"_s, rows}};
        QCOMPARE(countHeatmapSides(pulse, u"1h"_s), (HeatmapCounts{1, 1, 2}));
        QCOMPARE(countHeatmapSides(std::nullopt, u"1h"_s), HeatmapCounts{});
    }

    // Elapsed time is cut to whole seconds, rounded up to minutes and held between 1 and 1440, so
    // 90 s gives 2 and a negative time gives 1.
    void sinceMinutes_data()
    {
        QTest::addColumn<std::chrono::microseconds>("elapsed");
        QTest::addColumn<int>("minutes");
        QTest::newRow("30 s asks for a minute") << std::chrono::microseconds(30s) << 1;
        QTest::newRow("60 s") << std::chrono::microseconds(60s) << 1;
        QTest::newRow("90 s rounds up") << std::chrono::microseconds(90s) << 2;
        // 60,999,999 microseconds become 60 s and then 1 minute. Rounding up straight from
        // microseconds would give 2.
        QTest::newRow("a fraction of a second is dropped first") << std::chrono::microseconds(60'999'999) << 1;
        QTest::newRow("24 h") << std::chrono::microseconds(24h) << 1440;
        // 72 h is 4320 minutes, which is cut to the 1440 minutes of one day.
        QTest::newRow("3 days are held at a day") << std::chrono::microseconds(72h) << 1440;
        QTest::newRow("a visit in the future") << std::chrono::microseconds(-5min) << 1;
    }
    void sinceMinutes()
    {
        QFETCH(std::chrono::microseconds, elapsed);
        QFETCH(int, minutes);
        QCOMPARE(announcementsSinceMinutes(elapsed), minutes);
    }

    // The expected price pairs the last close with the close 24 bars before it; the latter may be
    // missing while the price itself is still usable.
    void benchmark_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<std::optional<MarketBriefPrice>>("price");
        // Returns an optional rather than a bare price, so that the value streamed into the row
        // has exactly the column's type.
        const auto price = [](double last, std::optional<double> previous) {
            return std::optional(MarketBriefPrice{u"BTC/USDT"_s, last, previous});
        };
        // With 25 closes the last is at index 24, so 24 bars back is index 0, close 101. With 30
        // it is index 29 - 24 = 5, close 106.
        QTest::newRow("25 closes: the first is 24 bars back") << candles(u"BTC/USDT"_s, rising(25)) << price(125, 101);
        QTest::newRow("30 closes") << candles(u"BTC/USDT"_s, rising(30)) << price(130, 106);
        // The oldest of 24 closes is just 23 bars back, so there is a last price of 124 but
        // nothing to compare it with.
        QTest::newRow("24 closes: no previous") << candles(u"BTC/USDT"_s, rising(24)) << price(124, std::nullopt);
        // A last close of zero gives no price at all, even though the 24 closes before it are
        // good.
        QJsonArray zeroLast = rising(25);
        zeroLast.replace(24, 0);
        QTest::newRow("a last close of 0") << candles(u"BTC/USDT"_s, zeroLast) << std::optional<MarketBriefPrice>();
        // Skipping the text at index 10 leaves 24 usable closes. The last is still 125, but there
        // is no longer one 24 bars back, so the previous price is empty.
        QJsonArray textClose = rising(25);
        textClose.replace(10, u"110.5"_s);
        QTest::newRow("a text close is skipped") << candles(u"BTC/USDT"_s, textClose) << price(125, std::nullopt);
        // The symbol must match BTC/USDT as written; this spelling without the slash yields no
        // price.
        QTest::newRow("another spelling of the symbol") << candles(u"BTCUSDT"_s, rising(25))
                                                        << std::optional<MarketBriefPrice>();
        QTest::newRow("no candles") << candles(u"BTC/USDT"_s, {}) << std::optional<MarketBriefPrice>();
    }
    void benchmark()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(std::optional<MarketBriefPrice>, price);
        QCOMPARE(parseMarketBriefPrice(answer), price);
    }

    void livePrice()
    {
        // A live price replaces the last price and leaves the previous one at 90. A live price of
        // 0, or none, leaves the closed price untouched.
        const MarketBriefPrice closed{u"BTC/USDT"_s, 100, 90};
        QCOMPARE(withLivePrice(closed, 105), (MarketBriefPrice{u"BTC/USDT"_s, 105, 90}));
        QCOMPARE(withLivePrice(closed, 0), closed);
        QCOMPARE(withLivePrice(closed, std::nullopt), closed);
    }

    void relativeAge_data()
    {
        // The language travels as an int and relativeAge() casts it back to AppLanguage.
        QTest::addColumn<int>("language");
        QTest::addColumn<std::chrono::microseconds>("elapsed");
        QTest::addColumn<QString>("text");
        const int en = int(AppLanguage::English);
        // Anything under a minute, and a time in the future as well, reads as 1 minute, so "0
        // minutes" and negative ages do not appear.
        QTest::newRow("20 s: the singular minute") << en << std::chrono::microseconds(20s) << u"1 minute ago"_s;
        QTest::newRow("59 min") << en << std::chrono::microseconds(59min) << u"59 minutes ago"_s;
        QTest::newRow("60 min: an hour") << en << std::chrono::microseconds(60min) << u"1 hour ago"_s;
        // Hours run on past 24 and are rounded down, so this stays at 47; one minute later the
        // text changes to 2 days.
        QTest::newRow("47 h 59 min") << en << std::chrono::microseconds(47h + 59min) << u"47 hours ago"_s;
        QTest::newRow("48 h: days") << en << std::chrono::microseconds(48h) << u"2 days ago"_s;
        QTest::newRow("in the future") << en << std::chrono::microseconds(-3h) << u"1 minute ago"_s;
        QTest::newRow("Malay has one form") << int(AppLanguage::Malay) << std::chrono::microseconds(1min)
                                            << u"1 minit lalu"_s;
        QTest::newRow("Traditional Chinese days") << int(AppLanguage::TraditionalChinese)
                                                  << std::chrono::microseconds(72h) << u"3 天前"_s;
    }
    void relativeAge()
    {
        QFETCH(int, language);
        QFETCH(std::chrono::microseconds, elapsed);
        QFETCH(QString, text);
        QCOMPARE(relativeAgeText(AppLanguage(language), elapsed), text);
    }

    // Picks the smallest of the windows 30, 360 and 1440 minutes that covers the elapsed time.
    // Whatever is longer than a day gets 1440.
    void seeAllWindow_data()
    {
        QTest::addColumn<std::chrono::microseconds>("elapsed");
        QTest::addColumn<int>("window");
        QTest::newRow("10 min") << std::chrono::microseconds(10min) << 30;
        QTest::newRow("30 min exactly") << std::chrono::microseconds(30min) << 30;
        // Here seconds are dropped, so 30 min 59 s is 30 minutes and fits the first window.
        // announcementsSinceMinutes() rounds up instead, so the two must not share their rounding.
        QTest::newRow("30 min 59 s still counts as 30") << std::chrono::microseconds(30min + 59s) << 30;
        QTest::newRow("45 min") << std::chrono::microseconds(45min) << 360;
        QTest::newRow("6 h exactly") << std::chrono::microseconds(6h) << 360;
        QTest::newRow("3 days") << std::chrono::microseconds(72h) << 1440;
    }
    void seeAllWindow()
    {
        QFETCH(std::chrono::microseconds, elapsed);
        QFETCH(int, window);
        QCOMPARE(seeAllWindowMinutes(elapsed), window);
    }

    // The date is written in front of the time when the alert and now fall on different days in
    // the user's zone; on the same day the time stands alone.
    void alertTime_data()
    {
        QTest::addColumn<QDateTime>("fired");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("text");
        // 01:00 on 2 March in Kuala Lumpur is still 1 March in UTC.
        const QDateTime now(QDate(2026, 3, 1), QTime(17, 0), QTimeZone::utc());
        // Kuala Lumpur is 8 hours ahead: 15:50 UTC is 23:50 on 1 March, while now is 01:00 on 2
        // March. Comparing the UTC days would wrongly drop the date.
        QTest::newRow("yesterday 23:50 in the user's zone, the same UTC day")
            << QDateTime(QDate(2026, 3, 1), QTime(15, 50), QTimeZone::utc()) << now << u"Asia/Kuala_Lumpur"_s
            << u"03-01 23:50"_s;
        // 16:30 UTC is 00:30 on 2 March there, the same local day as now, so no date is shown.
        QTest::newRow("today 00:30 in the user's zone")
            << QDateTime(QDate(2026, 3, 1), QTime(16, 30), QTimeZone::utc()) << now << u"Asia/Kuala_Lumpur"_s
            << u"00:30"_s;
        // The same two instants as in the first row with just the zone changed: in UTC both lie on
        // 1 March, so the date goes away.
        QTest::newRow("in UTC the same firing is today")
            << QDateTime(QDate(2026, 3, 1), QTime(15, 50), QTimeZone::utc()) << now << u"Etc/UTC"_s << u"15:50"_s;
        QTest::newRow("an unknown zone reads as UTC")
            << QDateTime(QDate(2026, 2, 28), QTime(9, 5), QTimeZone::utc()) << now << u"Mars/Base"_s
            << u"02-28 09:05"_s;
    }
    void alertTime()
    {
        QFETCH(QDateTime, fired);
        QFETCH(QDateTime, now);
        QFETCH(QString, zone);
        QFETCH(QString, text);
        QCOMPARE(alertTimeText(fired, now, zone), text);
    }

    // In these rows a letter stands for one panel: L agrees with LONG, S with SHORT, while N and -
    // count for neither side.
    void ranking_data()
    {
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("ranked"); // symbol:agreeing:opposing
        // A coin needs more panels for the side than against it, so a tie such as 2 and 2 drops
        // it.
        QTest::newRow("2 for and 1 against ranks; 2 and 2 does not")
            << QList<QJsonObject>{test::briefRow(u"AAA/USDT"_s, u"LLS---"_s), test::briefRow(u"BBB/USDT"_s, u"LLSS--"_s)}
            << u"LONG"_s << 10 << QStringList{u"AAA/USDT:2:1"_s};
        QTest::newRow("one panel alone is not enough")
            << QList<QJsonObject>{test::briefRow(u"AAA/USDT"_s, u"L-----"_s)} << u"LONG"_s << 10 << QStringList{};
        // The rows go in unsorted. DDD leads with 6 agreeing; of those with 4, BBB has none
        // against and comes next; AAA and CCC tie at 4:1 and fall back to symbol order.
        QTest::newRow("equal agreement: fewer against first, then by symbol")
            << QList<QJsonObject>{test::briefRow(u"CCC/USDT"_s, u"LLLLS-"_s), test::briefRow(u"BBB/USDT"_s, u"LLLL--"_s),
                                  test::briefRow(u"AAA/USDT"_s, u"LLLLS-"_s), test::briefRow(u"DDD/USDT"_s, u"LLLLLL"_s)}
            << u"LONG"_s << 10
            << QStringList{u"DDD/USDT:6:0"_s, u"BBB/USDT:4:0"_s, u"AAA/USDT:4:1"_s, u"CCC/USDT:4:1"_s};
        // For SHORT the roles swap: AAA has two S for and one L against. BBB has no S, so it is
        // not ranked.
        QTest::newRow("the bearish side, neutral panels count for neither")
            << QList<QJsonObject>{test::briefRow(u"AAA/USDT"_s, u"SSNNL-"_s), test::briefRow(u"BBB/USDT"_s, u"LLL---"_s)}
            << u"SHORT"_s << 10 << QStringList{u"AAA/USDT:2:1"_s};
        // Twelve coins tie at 2:0, so the symbol decides. The two-digit padding makes text order
        // match number order: C00, C01, C02 come first.
        QList<QJsonObject> many;
        for (int i = 0; i < 12; ++i)
            many.append(test::briefRow(u"C%1/USDT"_s.arg(i, 2, 10, QChar(u'0')), u"LL----"_s));
        // With six panels agreeing this row would top the list, so it would show at once if rows
        // without a symbol were let in.
        many.append(test::briefRow(QString(), u"LLLLLL"_s));
        QTest::newRow("the limit cuts; a row without a symbol is left out")
            << many << u"LONG"_s << 3 << QStringList{u"C00/USDT:2:0"_s, u"C01/USDT:2:0"_s, u"C02/USDT:2:0"_s};
    }
    void ranking()
    {
        QFETCH(QList<QJsonObject>, rows);
        QFETCH(QString, side);
        QFETCH(int, limit);
        QFETCH(QStringList, ranked);
        // Each coin is flattened to one text, so a single comparison covers the order, the length
        // and both counts.
        QStringList got;
        for (const RankedCoin &coin : rankLookNextCoins(rows, side, limit))
            got.append(coin.symbol + u':' + QString::number(coin.agreeing) + u':' + QString::number(coin.opposing));
        QCOMPARE(got, ranked);
    }

    // The choice falls through three steps: the candidate if it has a row, then BTC/USDT if that
    // has one, then the first symbol in text order.
    void shownCoin_data()
    {
        QTest::addColumn<QStringList>("symbols");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the candidate with a row") << QStringList{u"ETH/USDT"_s, u"BTC/USDT"_s} << u"ETH/USDT"_s
                                                  << u"ETH/USDT"_s;
        QTest::newRow("no row for the candidate: BTC/USDT")
            << QStringList{u"SOL/USDT"_s, u"BTC/USDT"_s} << u"XRP/USDT"_s << u"BTC/USDT"_s;
        QTest::newRow("no BTC/USDT either: first in text order")
            << QStringList{u"SOL/USDT"_s, u"ADA/USDT"_s} << QString() << u"ADA/USDT"_s;
        QTest::newRow("no rows: no coin") << QStringList{} << u"BTC/USDT"_s << QString();
    }
    void shownCoin()
    {
        QFETCH(QStringList, symbols);
        QFETCH(QString, candidate);
        QFETCH(QString, shown);
        QList<QJsonObject> rows;
        for (const QString &symbol : symbols)
            rows.append(test::briefRow(symbol, u"------"_s));
        // An empty candidate cell stands for no candidate at all and is passed on as nullopt.
        const std::optional<QString> coin =
            currentBriefCoin(rowsBySymbol(rows), candidate.isEmpty() ? std::nullopt : std::optional(candidate));
        // No coin is compared as an empty text, which is what the row without symbols expects.
        QCOMPARE(coin.value_or(QString()), shown);
    }

    void otherCoins()
    {
        QList<QJsonObject> rows;
        // PEPE has no row here, while DOGE and LTC have rows but are in neither list below, so
        // having a row is not enough to be offered.
        for (const QString &base : {u"BTC"_s, u"ETH"_s, u"SOL"_s, u"XRP"_s, u"ADA"_s, u"BNB"_s, u"DOGE"_s, u"LTC"_s})
            rows.append(test::briefRow(base + u"/USDT"_s, u"------"_s));
        const BriefRowsBySymbol bySymbol = rowsBySymbol(rows);
        // Alerts first in their order, then recent coins; the shown coin, unknown coins and
        // repeats are passed over; five at most.
        const QStringList alerts{u"ethusdt"_s, u"btc"_s, u"PEPE"_s, u"sol/usdt "_s, u"ETH/USDT"_s};
        const QStringList recent{u"XRP/USDT"_s, u"SOL/USDT"_s, u"ADA/USDT"_s, u"BNB/USDT"_s};
        // From the alerts, "ethusdt" and "sol/usdt " become ETH/USDT and SOL/USDT; btc is the
        // shown coin, PEPE has no row and the second ETH is a repeat. From the recent coins, SOL
        // is a repeat and XRP, ADA and BNB follow.
        QCOMPARE(otherBriefCoins(alerts, recent, bySymbol, u"BTC/USDT"_s),
                 (QStringList{u"ETH/USDT"_s, u"SOL/USDT"_s, u"XRP/USDT"_s, u"ADA/USDT"_s, u"BNB/USDT"_s}));
    }

    void panelValues()
    {
        // 1d is not offered even when the backend lists it. Without a timeframes member the choice
        // is 15m, 1h and 4h.
        QCOMPARE(briefTimeframeOptions(QJsonObject{{u"timeframes"_s, QJsonArray{u"1h"_s, u"4h"_s, u"1d"_s}}}),
                 (QStringList{u"1h"_s, u"4h"_s}));
        QCOMPARE(briefTimeframeOptions(QJsonObject{{u"timeframes"_s, QJsonArray{u"1h"_s}}}), QStringList{u"1h"_s});
        QCOMPARE(briefTimeframeOptions(QJsonObject{}), (QStringList{u"15m"_s, u"1h"_s, u"4h"_s}));
        // A number written as text is accepted and a fraction is cut, 12.9 to 12. Zero and
        // unreadable text both give 10.
        for (const auto &[limit, expected] : {std::pair{QJsonValue(u"5"_s), 5}, std::pair{QJsonValue(0), 10},
                                              std::pair{QJsonValue(u"abc"_s), 10}, std::pair{QJsonValue(12.9), 12}})
            QCOMPARE(briefTopLimit(QJsonObject{{u"summary_top_limit"_s, limit}}), expected);
        // Stale takes a JSON true; the text "true" does not count.
        QVERIFY(!briefStale(QJsonObject{{u"stale"_s, u"true"_s}}));
        QVERIFY(briefStale(QJsonObject{{u"stale"_s, true}}));
        // An empty computed_at hides the chip rather than falling back.
        const QJsonObject pulse{{u"last_updated"_s, u"10:00"_s}};
        QCOMPARE(briefFreshnessText(QJsonObject{{u"computed_at"_s, u""_s}}, pulse), QString());
        QCOMPARE(briefFreshnessText(QJsonObject{}, pulse), u"10:00"_s);
        // The stamp is UTC with three digits of milliseconds, so 60 ms is written as .060 and not
        // .60.
        QCOMPARE(briefVisitStamp(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 60), QTimeZone::utc())),
                 u"2026-01-02T03:04:05.060Z"_s);
    }
};

// Runs on a QCoreApplication, so code tested here must not need a widget or a screen. The include
// after it is needed because a Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(MarketBriefValuesTest)
#include "test_market_brief_values.moc"
