/*
 * Checks the rules that turn a strategy signals answer into what the panel shows, with short JSON
 * texts in place of a server. Tables first cover the readers of single values: flags, numbers,
 * strength and direction. Later tests build on these: items read by signalOf() are filtered and
 * sorted, deriveStrategySignals() works out the counts and lists of a whole answer, and
 * applySummaryFilter() uses that result to choose the next filter. The class has no fields, so the
 * tests share only the language set at the start.
 */
#include <QTest>

#include "l10n/app_localizations.h"
#include "panels/trends/strategic/strategy_signal_rules.h"
#include "strategy_signal_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

Q_DECLARE_METATYPE(StrategySignalCategory)
Q_DECLARE_METATYPE(StrategySignalSort)

namespace {
// The default minimum matters only to items rated by their count. The tests that look at strength
// through this helper give each item a score, so there it has no effect.
StrategySignal signalOf(const char *json, int minConfirmations = 2)
{
    return readStrategySignal(jsonObject(json), minConfirmations);
}
} // namespace

// The readers, strength, direction, symbols, filter, order and derived lists of the strategy
// items.
class StrategySignalRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    // A flag is set by true, by a number other than zero, and by the text "1" or "true" in upper
    // or lower case. Text is neither trimmed nor read as a number, so " true" and "1.0" stay
    // unset.
    void readsFlags_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("set");
        QTest::newRow("true") << u"true"_s << true;
        QTest::newRow("1") << u"1"_s << true;
        QTest::newRow("2.5") << u"2.5"_s << true;
        QTest::newRow("text 1") << u"\"1\""_s << true;
        QTest::newRow("text TRUE") << u"\"TRUE\""_s << true;
        QTest::newRow("false") << u"false"_s << false;
        QTest::newRow("0") << u"0"_s << false;
        QTest::newRow("null") << u"null"_s << false;
        QTest::newRow("text 0") << u"\"0\""_s << false;
        QTest::newRow("text yes") << u"\"yes\""_s << false;
        QTest::newRow("text 1.0") << u"\"1.0\""_s << false;
        QTest::newRow("text with a leading space") << u"\" true\""_s << false;
    }
    void readsFlags()
    {
        QFETCH(QString, json);
        // Wraps the text as the value of a key, so the row "\"1\"" becomes {"v": "1"} and each
        // JSON type can be tried the same way.
        const QJsonObject holder = jsonObject(QString(u"{\"v\": "_s + json + u'}').toUtf8().constData());
        QTEST(isSignalFlagSet(holder.value(u"v"_s)), "set");
        // A key that is absent gives an undefined value, which must read as unset just as null
        // does.
        QVERIFY(!isSignalFlagSet(holder.value(u"missing"_s)));
    }

    // Text is trimmed before it is read, unlike in the flag reader. Booleans are not taken as 0 or
    // 1, and a value that is not finite counts as no number. The 0.0 in the failing rows only
    // fills the column and is not compared.
    void readsNumbers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("has");
        QTest::addColumn<double>("number");
        QTest::newRow("number") << u"87.5"_s << true << 87.5;
        QTest::newRow("text with spaces") << u"\" 87.5 \""_s << true << 87.5;
        QTest::newRow("word") << u"\"x\""_s << false << 0.0;
        QTest::newRow("null") << u"null"_s << false << 0.0;
        QTest::newRow("boolean") << u"true"_s << false << 0.0;
        QTest::newRow("not finite text") << u"\"NaN\""_s << false << 0.0;
    }
    void readsNumbers()
    {
        QFETCH(QString, json);
        QFETCH(bool, has);
        const QJsonObject holder = jsonObject(QString(u"{\"v\": "_s + json + u'}').toUtf8().constData());
        const std::optional<double> read = parseSignalNumber(holder.value(u"v"_s));
        QCOMPARE(read.has_value(), has);
        // Reading an empty optional is undefined, so the value is looked at only where one is
        // expected.
        if (has)
            QTEST(*read, "number");
    }

    // Without a usable score the strength is count / minimum x 70, plus 20 when trade ready and 10
    // for an early signal, rounded and held within 0 to 100. A usable score replaces all of that
    // and is only rounded and clamped.
    void ratesStrength_data()
    {
        QTest::addColumn<QString>("response"); // min_confirmations holder
        QTest::addColumn<QString>("signal");
        QTest::addColumn<int>("strength");
        const QString two = u"{\"min_confirmations\": 2}"_s;
        QTest::newRow("count 1 of 2") << two << u"{\"count\": 1}"_s << 35;
        QTest::newRow("2 of 2 and trade ready") << two << u"{\"count\": 2, \"trade_ready\": true}"_s << 90;
        // 70 + 20 + 10 gives exactly 100; the two flags are written in different forms on purpose
        // of the flag reader's rules.
        QTest::newRow("and early signal") << two << u"{\"count\": 2, \"trade_ready\": 1, \"early_signal\": \"TRUE\"}"_s
                                          << 100;
        // 3 / 2 x 70 is 105, so the count's share is not capped at 70 by itself; only the total is
        // held at 100.
        QTest::newRow("3 of 2 clamped") << two << u"{\"count\": 3}"_s << 100;
        // A half rounds up, and the count of 0 plays no part once there is a score.
        QTest::newRow("score 87.5") << two << u"{\"count\": 0, \"confidence_score\": 87.5}"_s << 88;
        QTest::newRow("score text 87.5") << two << u"{\"count\": 2, \"confidence_score\": \"87.5\"}"_s << 88;
        QTest::newRow("score 150") << two << u"{\"confidence_score\": 150}"_s << 100;
        // If the bonus were added to the score, -3 + 20 would give 17; the expected 0 shows that
        // it is not.
        QTest::newRow("score -3") << two << u"{\"confidence_score\": -3, \"trade_ready\": true}"_s << 0;
        QTest::newRow("score x falls back") << two << u"{\"confidence_score\": \"x\", \"count\": 1}"_s << 35;
        // A minimum of 0 cannot be divided by, so the count's share drops out and only the 20 for
        // trade ready is left.
        QTest::newRow("minimum 0: bonuses only")
            << u"{\"min_confirmations\": 0}"_s << u"{\"count\": 5, \"trade_ready\": true}"_s << 20;
        QTest::newRow("minimum x counts as 2") << u"{\"min_confirmations\": \"x\"}"_s << u"{\"count\": 1}"_s << 35;
        QTest::newRow("minimum missing") << u"{}"_s << u"{\"count\": 2}"_s << 70;
        // The minimum may come as text: "3" gives 70 / 3 = 23.3, rounded to 23, the same as the
        // number 3 in the next row.
        QTest::newRow("minimum as text") << u"{\"min_confirmations\": \"3\"}"_s << u"{\"count\": 1}"_s << 23;
        QTest::newRow("1 of 3") << u"{\"min_confirmations\": 3}"_s << u"{\"count\": 1}"_s << 23;
        QTest::newRow("nothing") << two << u"{}"_s << 0;
    }
    void ratesStrength()
    {
        QFETCH(QString, response);
        QFETCH(QString, signal);
        const int minimum = minConfirmationsOf(jsonObject(response.toUtf8().constData()));
        QTEST(signalStrength(jsonObject(signal.toUtf8().constData()), minimum), "strength");
    }

    // The value of "direction" decides if it is present and not null, otherwise "trend";
    // "htf_direction" serves when both are absent. LONG and BULLISH mean bullish, SHORT and
    // BEARISH mean bearish, without regard to case in the rows here, and other words give NEUTRAL.
    void readsDirection_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("direction");
        QTest::newRow("long in lower case") << u"{\"direction\": \"long\"}"_s << u"BULLISH"_s;
        QTest::newRow("trend SHORT") << u"{\"trend\": \"SHORT\"}"_s << u"BEARISH"_s;
        QTest::newRow("null direction passes on") << u"{\"direction\": null, \"trend\": \"bearish\"}"_s << u"BEARISH"_s;
        QTest::newRow("NEUTRAL over trend LONG") << u"{\"direction\": \"NEUTRAL\", \"trend\": \"LONG\"}"_s
                                                 << u"NEUTRAL"_s;
        // An empty text is present, so it ends the search: the result is NEUTRAL and not the
        // trend's BULLISH.
        QTest::newRow("empty over trend LONG") << u"{\"direction\": \"\", \"trend\": \"LONG\"}"_s << u"NEUTRAL"_s;
        QTest::newRow("htf direction last") << u"{\"htf_direction\": \"LONG\"}"_s << u"BULLISH"_s;
        QTest::newRow("other word") << u"{\"direction\": \"UP\"}"_s << u"NEUTRAL"_s;
        QTest::newRow("nothing") << u"{}"_s << u"NEUTRAL"_s;
    }
    void readsDirection()
    {
        QFETCH(QString, signal);
        QTEST(signalDirection(jsonObject(signal.toUtf8().constData())), "direction");
    }

    // Choices are trimmed, put in upper case and cut at the slash, then merged. Three spellings of
    // BTC give one entry, and empty or missing symbols give none.
    void normalisesSymbols()
    {
        const QList<StrategySignal> items{signalOf(R"({"symbol": "btc/usdt"})"), signalOf(R"({"symbol": "BTC"})"),
                                            signalOf(R"({"symbol": " BTC "})"), signalOf(R"({"symbol": " eth "})"),
                                            signalOf(R"({"symbol": ""})"), signalOf(R"({})")};
        QCOMPARE(signalSymbolChoices(items), (QStringList{u"BTC"_s, u"ETH"_s}));
        // The quote part is added only where there is none yet, and a blank symbol stays empty and
        // does not turn into a bare "/USDT".
        QCOMPARE(displaySignalSymbol(u"BTC"_s), u"BTC/USDT"_s);
        QCOMPARE(displaySignalSymbol(u"BTC/USDT"_s), u"BTC/USDT"_s);
        QCOMPARE(displaySignalSymbol(u"  "_s), QString());
        // A chosen symbol that is not among the choices gives way to "ALL", so a stale choice does
        // not hide every card.
        QCOMPARE(effectiveSignalSymbol(u"SOL"_s, {u"BTC"_s}), u"ALL"_s);
        QCOMPARE(effectiveSignalSymbol(u"BTC"_s, {u"BTC"_s}), u"BTC"_s);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("tradeReadyOnly");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QList<int>>("visible"); // indexes into the fixture
        QTest::newRow("everything") << u"ALL"_s << false << 0 << u"ALL"_s << QList<int>{0, 1, 2, 3};
        // The third item has neither direction nor trend, so it reads as NEUTRAL, which is what
        // MIXED selects.
        QTest::newRow("mixed is neutral only") << u"MIXED"_s << false << 0 << u"ALL"_s << QList<int>{2};
        QTest::newRow("bullish") << u"BULLISH"_s << false << 0 << u"ALL"_s << QList<int>{0, 3};
        QTest::newRow("bearish") << u"BEARISH"_s << false << 0 << u"ALL"_s << QList<int>{1};
        QTest::newRow("trade ready") << u"ALL"_s << true << 0 << u"ALL"_s << QList<int>{0};
        // The limit is inclusive: the score of 70 stays and the 69 goes.
        QTest::newRow("strength at least 70") << u"ALL"_s << false << 70 << u"ALL"_s << QList<int>{0, 1};
        // Both "ETH/USDT" and "eth" match, because the comparison uses the normalised base symbol.
        QTest::newRow("symbol") << u"ALL"_s << false << 0 << u"ETH"_s << QList<int>{1, 3};
    }
    void filters()
    {
        QFETCH(QString, direction);
        QFETCH(bool, tradeReadyOnly);
        QFETCH(int, minimum);
        QFETCH(QString, symbol);
        QFETCH(QList<int>, visible);
        const QList<StrategySignal> items{
            signalOf(R"({"symbol": "BTC", "direction": "LONG", "confidence_score": 90, "trade_ready": true})"),
            signalOf(R"({"symbol": "ETH/USDT", "direction": "SHORT", "confidence_score": 70})"),
            signalOf(R"({"symbol": "SOL", "confidence_score": 50})"),
            signalOf(R"({"symbol": "eth", "trend": "BULLISH", "confidence_score": 69})")};
        StrategySignalFilter filter;
        filter.direction = direction;
        filter.tradeReadyOnly = tradeReadyOnly;
        filter.minimumStrength = minimum;
        QList<int> shown;
        for (int i = 0; i < items.size(); ++i) {
            // The symbol is passed beside the filter, whose own symbol stays at its default here.
            // That lets a caller pass the symbol in force when it differs from the stored one.
            if (signalMatchesFilter(items[i], filter, symbol))
                shown.append(i);
        }
        QCOMPARE(shown, visible);
    }

    // The strengths are 80, 60, 40 and 10 from first to last in the first row. For newest, "ada"
    // has only an htf_timestamp, which is used in place of the scanner's, and "c" has no time and
    // goes to the end. By symbol the case is kept, so capitals come before small letters.
    void orders_data()
    {
        QTest::addColumn<StrategySignalSort>("sort");
        QTest::addColumn<QStringList>("symbols");
        QTest::newRow("strongest") << StrategySignalSort::strongest
                                   << QStringList{u"c"_s, u"BTC"_s, u"ada"_s, u"ETH"_s};
        QTest::newRow("newest, no time last") << StrategySignalSort::newest
                                              << QStringList{u"BTC"_s, u"ETH"_s, u"ada"_s, u"c"_s};
        QTest::newRow("symbol by raw base text") << StrategySignalSort::symbol
                                                 << QStringList{u"BTC"_s, u"ETH"_s, u"ada"_s, u"c"_s};
    }
    void orders()
    {
        QFETCH(StrategySignalSort, sort);
        QList<StrategySignal> items{
            signalOf(R"({"symbol": "ETH/USDT", "confidence_score": 10, "scanner_timestamp": "2025-02-28 23:59:00"})"),
            signalOf(R"({"symbol": "c", "confidence_score": 80})"),
            signalOf(R"({"symbol": "BTC", "confidence_score": 60, "scanner_timestamp": "2025-03-01 10:00:00"})"),
            signalOf(R"({"symbol": "ada", "confidence_score": 40, "htf_timestamp": "2025-01-01 00:00:00"})")};
        // compareSignals() must be a strict order, false for equal items, or the sort's behaviour
        // is undefined; a stable sort then keeps equal items as they came.
        std::stable_sort(items.begin(), items.end(),
                         [sort](const StrategySignal &a, const StrategySignal &b) { return compareSignals(a, b, sort); });
        QStringList symbols;
        for (const StrategySignal &signal : items)
            symbols.append(signal.baseSymbol);
        QTEST(symbols, "symbols");
    }

    // The category with the most trade ready signals wins, the earlier one wins a tie, and with
    // none the current tab stays.
    void picksTradeReadyCategory_data()
    {
        QTest::addColumn<QString>("response");
        QTest::addColumn<StrategySignalCategory>("picked");
        QTest::newRow("MEGA 1, Super 2: Super")
            << uR"({"mega": [{"trade_ready": true}], "super": [{"trade_ready": 1}, {"trade_ready": "true"}]})"_s
            << StrategySignalCategory::superSignal;
        // The flag set to false is not counted, so this is one against one and not one against
        // two.
        QTest::newRow("1 and 1: MEGA, the earlier")
            << uR"({"mega": [{"trade_ready": true}], "super": [{"trade_ready": 1}, {"trade_ready": false}]})"_s
            << StrategySignalCategory::mega;
        QTest::newRow("none: stays") << uR"({"mega": [{"count": 2}], "super": [{}]})"_s
                                     << StrategySignalCategory::upcoming;
        QTest::newRow("direction is not considered")
            << uR"({"mega": [{"trade_ready": true, "direction": "SHORT"}]})"_s << StrategySignalCategory::mega;
    }
    void picksTradeReadyCategory()
    {
        QFETCH(QString, response);
        StrategySignalFilter filter; // Up Coming
        // A direction is set beforehand to show that the trade ready choice puts it back to "ALL"
        // and that it does not affect the counting.
        filter.direction = u"BULLISH"_s;
        const StrategySignalsDerived derived = deriveStrategySignals(jsonObject(response.toUtf8().constData()), filter);
        const StrategySignalFilter next = applySummaryFilter(filter, u"TRADE_READY"_s, derived);
        QVERIFY(next.tradeReadyOnly);
        QCOMPARE(next.direction, u"ALL"_s);
        QTEST(next.category, "picked");
    }

    void directionChipLeavesTradeReady()
    {
        StrategySignalFilter filter;
        filter.tradeReadyOnly = true;
        filter.category = StrategySignalCategory::superSignal;
        // An empty derived record is enough here, since choosing a direction keeps the category
        // and needs no counts.
        const StrategySignalFilter next = applySummaryFilter(filter, u"BULLISH"_s, StrategySignalsDerived());
        QVERIFY(!next.tradeReadyOnly);
        QCOMPARE(next.direction, u"BULLISH"_s);
        QCOMPARE(next.category, StrategySignalCategory::superSignal);
    }

    void derivesCountsAndLists()
    {
        const QJsonObject response = jsonObject(R"({
            "mega": [{"symbol": "BTC", "direction": "LONG", "confidence_score": 90, "trade_ready": true},
                     {"symbol": "ETH", "direction": "SHORT", "confidence_score": 40}],
            "super": [{"symbol": "BTC/USDT", "confidence_score": 80}, 7, "x"],
            "upcoming": {"symbol": "SOL"},
            "last_updated": 1700000000})");
        StrategySignalFilter filter;
        filter.category = StrategySignalCategory::mega;
        StrategySignalsDerived derived = deriveStrategySignals(response, filter);
        // The 7 and the "x" are skipped, which leaves one Super signal, and the object under
        // "upcoming" counts as an empty list.
        QCOMPARE(derived.tabCounts, (std::array<int, 3>{2, 1, 0}));
        // Three signals in all: one bullish, one bearish, one neutral for want of a direction, and
        // one trade ready.
        QCOMPARE(derived.summary, (StrategySummaryCounts{3, 1, 1, 1, 1}));
        QCOMPARE(derived.visible.size(), 2);
        // A numeric time must come out as plain digits, with no exponent or decimals.
        QCOMPARE(derived.lastUpdated, u"1700000000"_s);

        // Chip counts ignore direction and tab, follow symbol and strength.
        filter.direction = u"BEARISH"_s;
        filter.category = StrategySignalCategory::superSignal;
        derived = deriveStrategySignals(response, filter);
        QCOMPARE(derived.summary, (StrategySummaryCounts{3, 1, 1, 1, 1}));
        // Unlike the chips, the tab counts do follow the direction: only the SHORT ETH under MEGA
        // is left.
        QCOMPARE(derived.tabCounts, (std::array<int, 3>{1, 0, 0}));
        QVERIFY(derived.visible.isEmpty());
        // selectedEmpty speaks of the category before filtering. The Super list has a signal, so
        // an empty view here comes from the filter and not from the data.
        QVERIFY(!derived.selectedEmpty);
        filter.symbol = u"BTC"_s;
        filter.minimumStrength = 85;
        derived = deriveStrategySignals(response, filter);
        // Both BTC items match the symbol, but only the score of 90 reaches 85; the 80 of
        // "BTC/USDT" does not.
        QCOMPARE(derived.summary, (StrategySummaryCounts{1, 1, 0, 0, 1}));

        // A category that is no array, and a stored symbol the response does not hold.
        filter = StrategySignalFilter();
        filter.symbol = u"SOL"_s;
        derived = deriveStrategySignals(response, filter);
        // The default category is upcoming, which holds an object here, so it counts as empty and
        // its SOL does not become a choice.
        QVERIFY(derived.selectedEmpty);
        QCOMPARE(derived.symbolInForce, u"ALL"_s);
        QCOMPARE(derived.symbolChoices, (QStringList{u"BTC"_s, u"ETH"_s}));
        // The filter itself still says SOL, so the choice comes back into force as soon as an
        // answer holds that symbol, in whatever case.
        derived = deriveStrategySignals(jsonObject(R"({"upcoming": [{"symbol": "sol"}]})"), filter);
        QCOMPARE(derived.symbolInForce, u"SOL"_s);
        derived = deriveStrategySignals(jsonObject("{}"), filter);
        QCOMPARE(derived.tabCounts, (std::array<int, 3>{0, 0, 0}));
        QVERIFY(!derived.hasLastUpdated);
    }

    void namesEnumerations()
    {
        QCOMPARE(strategySignalCategoryText(StrategySignalCategory::mega), u"StrategySignalCategory.mega"_s);
        QCOMPARE(strategySignalCategoryText(StrategySignalCategory::superSignal), u"StrategySignalCategory.superSignal"_s);
        QCOMPARE(strategySignalSortText(StrategySignalSort::newest), u"StrategySignalSort.newest"_s);
        const StrategySignalFilter defaults;
        // The values are matched by position, so this check depends on the order of the struct's
        // fields as well as on their defaults.
        QCOMPARE(defaults, (StrategySignalFilter{false, 0, u"ALL"_s, u"ALL"_s, StrategySignalCategory::upcoming,
                                                 StrategySignalSort::strongest}));
    }
};

QTEST_GUILESS_MAIN(StrategySignalRulesTest)
#include "test_strategy_signal_rules.moc"
