/*
 * Checks the scanner's stored preferences, request key, leaderboard filtering and sorting, funnel
 * choice and removal of coin data with Qt Test. Slots ending in _data fill a table, and the slot
 * of the same name without that ending runs once per row, fetching columns by name. Stored fields
 * are flattened to one line of text and leaderboard rows to their symbols, so one comparison
 * covers a whole result. The leaderboard tests share one fixed board, so changing a row there
 * shifts several expected lists. Each test builds its own fields, filters or state, and nothing
 * carries over between rows.
 */
#include <cmath>
#include <limits>
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "panels/scanner/intelligence/scanner_intelligence_preferences.h"
#include "scanner_intelligence_fixture.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"
#include "panels/scanner/intelligence/scanner_leaders.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::MemoryStores;

namespace {
// The stored members of the fields on one line, so a table row can name what it expects.
QString storedMembers(const ScannerIntelligenceFields &f)
{
    // An unset symbol or timeframe shows as "-", which keeps every later member at its place in
    // the line.
    const auto text = [](const std::optional<QString> &value) { return value.value_or(u"-"_s); };
    // The order here is the order each expected text must follow. QString::number drops a zero
    // fraction, so a confidence of 75.0 shows as 75 while 120.5 stays 120.5.
    return QStringList{intelligenceViewName(f.view), text(f.symbol), f.rotationSymbolFilter, text(f.timeframe),
                       QString::number(f.windowHours), f.showLegend ? u"legend"_s : u"no legend"_s, f.direction,
                       f.event, QString::number(f.minimumConfidence), f.leaderSort, QString::number(f.leaderLimit)}
        .join(u' ');
}

// The line that a freshly constructed ScannerIntelligenceFields gives. Rows expecting it say that
// the record changed nothing, so a new start value in the struct must be repeated here and in the
// rows that spell the line out.
const QString kDefaults = u"leaders - ALL - 24 legend ALL ALL 0 opportunity 12"_s;

// The symbol goes in last and replaces one already among the members. A row without a symbol
// therefore has to be built as a plain QJsonObject.
QJsonObject leader(const QString &symbol, QJsonObject members = {})
{
    members.insert(u"symbol"_s, symbol);
    return members;
}

QStringList symbolsOf(const QList<QJsonObject> &rows)
{
    // Rows without a text symbol stay in the list as "(none)", so their position can be checked
    // too.
    QStringList symbols;
    for (const QJsonObject &row : rows)
        symbols.append(row.value(u"symbol"_s).toString(u"(none)"_s));
    return symbols;
}

// Six coins with counts, confidences and stabilities that differ per sort.
QJsonObject board()
{
    // Mixed forms are deliberate: numbers as text, "NaN" as a confidence, "x" as a count, a
    // lower-case direction, absent members and a row without a symbol. The seventh entry is plain
    // text and must be dropped, which leaves six rows.
    const QJsonArray rows{
        leader(u"ETHUSDT"_s, {{u"direction"_s, u"bullish"_s}, {u"confidence"_s, 80}, {u"stability"_s, 0.4},
                              {u"confirmed_count"_s, 2}, {u"breakout_count"_s, 1}, {u"watch_count"_s, 0}}),
        leader(u"BTCUSDT"_s, {{u"direction"_s, u"BULLISH"_s}, {u"confidence"_s, u"55.5"_s}, {u"stability"_s, 0.9},
                              {u"confirmed_count"_s, 2}, {u"breakout_count"_s, 3}, {u"watch_count"_s, u"1"_s}}),
        leader(u"SOLUSDT"_s, {{u"direction"_s, u"BEARISH"_s}, {u"confidence"_s, 90}, {u"stability"_s, 0.1},
                              {u"confirmed_count"_s, 0}, {u"early_count"_s, 4}, {u"failed_count"_s, 1}}),
        leader(u"XRPUSDT"_s, {{u"direction"_s, u"NEUTRAL"_s}, {u"confidence"_s, u"NaN"_s},
                              {u"confirmed_count"_s, 5}, {u"watch_count"_s, 2}}),
        leader(u"ADAUSDT"_s, {{u"direction"_s, u"BEARISH"_s}, {u"confidence"_s, 10}, {u"confirmed_count"_s, u"x"_s}}),
        QJsonObject{{u"direction"_s, u"BULLISH"_s}, {u"confidence"_s, 70}, {u"confirmed_count"_s, 1}},
        u"not a row"_s,
    };
    return QJsonObject{{u"leaderboard"_s, rows}};
}
} // namespace

// The stored record, the request key, the leaderboard rules and the coin data an answer drops.
class ScannerIntelligenceRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheStoredRecord_data()
    {
        // The values streamed into each row below must follow this column order and these types.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing stored") << QString() << kDefaults;
        QTest::newRow("no JSON") << u"{view: replay"_s << kDefaults;
        QTest::newRow("a list, not an object") << u"[\"replay\"]"_s << kDefaults;
        // Every value differs from its start value, so a member that is not read shows up in the
        // comparison.
        QTest::newRow("every member")
            << uR"({"view":"replay","symbol":"ETHUSDT","rotation_symbol_filter":"SOLUSDT","timeframe":"1h",
                   "window_hours":168,"show_legend":false,"direction":"BEARISH","event":"WATCH",
                   "minimum_confidence":75.0,"leader_sort":"stability","leader_limit":25})"_s
            << u"replay ETHUSDT SOLUSDT 1h 168 no legend BEARISH WATCH 75 stability 25"_s;
        QTest::newRow("window 12 reads as 24") << uR"({"window_hours":12})"_s << kDefaults;
        QTest::newRow("window as text") << uR"({"window_hours":"6"})"_s
                                        << u"leaders - ALL - 6 legend ALL ALL 0 opportunity 12"_s;
        // The fraction is cut before the window is accepted: 168.9 becomes 168, where rounding
        // would give 169.
        QTest::newRow("window with a fraction truncated") << uR"({"window_hours":168.9})"_s
                                                          << u"leaders - ALL - 168 legend ALL ALL 0 opportunity 12"_s;
        // The limit is not a free number. 50 falls back to 12, while 25 and 9999 are kept in other
        // rows.
        QTest::newRow("limit 50 reads as 12") << uR"({"leader_limit":50})"_s << kDefaults;
        QTest::newRow("limit 9999") << uR"({"leader_limit":9999})"_s
                                    << u"leaders - ALL - 24 legend ALL ALL 0 opportunity 9999"_s;
        QTest::newRow("view summary reads as leaders") << uR"({"view":"summary"})"_s << kDefaults;
        QTest::newRow("view names are exact") << uR"({"view":"Funnel"})"_s << kDefaults;
        // The text "false" is not the JSON value false, so the legend stays on.
        QTest::newRow("legend off only for false") << uR"({"show_legend":"false"})"_s << kDefaults;
        QTest::newRow("null texts give the start values")
            << uR"({"symbol":null,"rotation_symbol_filter":null,"timeframe":null,"direction":null,"event":null,
                   "leader_sort":null,"minimum_confidence":null})"_s
            << kDefaults;
        // The number 5 becomes the symbol "5", and 120.5 is kept although it exceeds 100.
        QTest::newRow("texts read in their text form, confidence from text, not bounded")
            << uR"({"symbol":5,"minimum_confidence":"120.5"})"_s
            << u"leaders 5 ALL - 24 legend ALL ALL 120.5 opportunity 12"_s;
        // Reading ends at the object standing where a text belongs. View and symbol are already
        // applied and stay, while 1h and 168 are never reached and keep their start values.
        QTest::newRow("a damaged member keeps the members before it")
            << uR"({"view":"funnel","symbol":"ETHUSDT","rotation_symbol_filter":{"coin":"SOLUSDT"},
                   "timeframe":"1h","window_hours":168})"_s
            << u"funnel ETHUSDT ALL - 24 legend ALL ALL 0 opportunity 12"_s;
        // The list ends the reading here as well: outcomes is kept, but the limit of 25 after it
        // is not applied and stays 12.
        QTest::newRow("a list where a number belongs")
            << uR"({"view":"outcomes","window_hours":[6],"leader_limit":25})"_s
            << u"outcomes - ALL - 24 legend ALL ALL 0 opportunity 12"_s;
    }
    void readsTheStoredRecord()
    {
        QFETCH(QString, record);
        // The record is applied onto fields that already hold their start values, which is why
        // skipped members show those values.
        ScannerIntelligenceFields fields;
        applyScannerIntelligencePreferences(record, fields);
        QTEST(storedMembers(fields), "expected");
    }

    void writesEveryMemberInOrder()
    {
        // The whole text is compared, so member order, null for unset texts and the 0.0 all count.
        // QJsonObject keeps its keys sorted, so text produced from one would start with
        // "direction" and fail.
        ScannerIntelligenceFields fields;
        QCOMPARE(scannerIntelligencePreferencesText(fields),
                 uR"({"view":"leaders","symbol":null,"rotation_symbol_filter":"ALL","timeframe":null,"window_hours":24,)"
                 uR"("show_legend":true,"direction":"ALL","event":"ALL","minimum_confidence":0.0,)"
                 uR"("leader_sort":"opportunity","leader_limit":12})"_s);
    }

    void writesTheConfidenceWithAFraction_data()
    {
        QTest::addColumn<double>("confidence");
        QTest::addColumn<QString>("written");
        QTest::newRow("whole") << 75.0 << u"75.0"_s;
        // Adding ".0" here would give 1e+21.0, which is not valid JSON.
        QTest::newRow("exponent form is JSON as it is") << 1e21 << u"1e+21"_s;
        QTest::newRow("fraction as it is") << 72.5 << u"72.5"_s;
        QTest::newRow("shortest form") << 0.1 << u"0.1"_s;
        // JSON has no literal for not-a-number. Writing null keeps the rest of the record
        // readable.
        QTest::newRow("not a number has no JSON form") << std::numeric_limits<double>::quiet_NaN() << u"null"_s;
    }
    void writesTheConfidenceWithAFraction()
    {
        QFETCH(double, confidence);
        QFETCH(QString, written);
        ScannerIntelligenceFields fields;
        fields.minimumConfidence = confidence;
        const QString text = scannerIntelligencePreferencesText(fields);
        // The comma closes the match, so 0.1 cannot pass for 0.10000000000000001. It also means
        // the confidence must not become the last member.
        QVERIFY2(text.contains(u"\"minimum_confidence\":"_s + written + u','), qPrintable(text));
        QVERIFY(QJsonDocument::fromJson(text.toUtf8()).isObject());
    }

    void readsBackWhatItWrites()
    {
        ScannerIntelligenceFields written;
        // Every member is moved off its start value, so one lost in writing or reading is noticed.
        // Window and limit have to be values the reader accepts, since others would come back as
        // 24 or 12. The quote inside the coin name checks that texts are escaped.
        written.view = IntelligenceView::RecentBreakouts;
        written.symbol = u"ETH\"USDT"_s;
        written.rotationSymbolFilter = u"ETH\"USDT"_s;
        written.timeframe = u"15m"_s;
        written.windowHours = 6;
        written.showLegend = false;
        written.direction = u"NEUTRAL"_s;
        written.event = u"FAILED"_s;
        written.minimumConfidence = 35;
        written.leaderSort = u"breakout"_s;
        written.leaderLimit = 9999;
        ScannerIntelligenceFields read;
        applyScannerIntelligencePreferences(scannerIntelligencePreferencesText(written), read);
        QCOMPARE(storedMembers(read), storedMembers(written));
    }

    void namesViewsInDeclaredOrder()
    {
        QStringList names;
        for (const IntelligenceView view : intelligenceViews()) {
            names.append(intelligenceViewName(view));
            // Each name must lead back to its own view, because the stored record holds the name.
            QCOMPARE(intelligenceViewNamed(names.last()), std::optional(view));
        }
        QCOMPARE(names, (QStringList{u"rotation"_s, u"funnel"_s, u"replay"_s, u"leaders"_s, u"confluence"_s,
                                     u"outcomes"_s, u"recentBreakouts"_s}));
        QCOMPARE(intelligenceViewNamed(u"summary"_s), std::nullopt);
        QStringList marketWide;
        for (const IntelligenceView view : intelligenceViews()) {
            if (isMarketWideView(view))
                marketWide.append(intelligenceViewName(view));
        }
        // Replay and recentBreakouts are the two views that are not market-wide.
        QCOMPARE(marketWide, (QStringList{u"rotation"_s, u"funnel"_s, u"leaders"_s, u"confluence"_s, u"outcomes"_s}));
    }

    void keysTheRequest_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<int>("window");
        QTest::addColumn<IntelligenceView>("view");
        QTest::addColumn<QString>("key");
        QTest::newRow("coin and timeframe") << u"BTCUSDT"_s << u"1h"_s << 24 << IntelligenceView::Replay
                                            << u"BTCUSDT|1h|24|replay"_s;
        // Unset parts stay empty but keep their separators, so a timeframe cannot slip into the
        // symbol's place.
        QTest::newRow("neither") << QString() << QString() << 24 << IntelligenceView::Leaders << u"||24|leaders"_s;
        QTest::newRow("a week of outcomes") << u"SOLUSDT"_s << QString() << 168 << IntelligenceView::Outcomes
                                            << u"SOLUSDT||168|outcomes"_s;
    }
    void keysTheRequest()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, timeframe);
        QFETCH(int, window);
        QFETCH(IntelligenceView, view);
        // Declared before the state so that it is destroyed after it.
        MemoryStores stores;
        ScannerIntelligenceState state(stores.inputs(), {});
        state.update([&](ScannerIntelligenceFields &f) {
            // A null QString in the table stands for an unset value. An empty but non-null text
            // would be stored as a set one.
            f.symbol = symbol.isNull() ? std::nullopt : std::optional(symbol);
            f.timeframe = timeframe.isNull() ? std::nullopt : std::optional(timeframe);
            f.windowHours = window;
            f.view = view;
        });
        QTEST(state.requestKey(), "key");
    }

    void filtersAndSortsLeaders_data()
    {
        QTest::addColumn<QString>("coin");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("event");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("expected");
        // Every object row, most confirmed first; equal counts by symbol, a missing one as "null";
        // an unreadable count is 0.
        QTest::newRow("all ALL passes every row")
            << u"ALL"_s << u"ALL"_s << u"ALL"_s << 0.0 << u"opportunity"_s
            << QStringList{u"XRPUSDT"_s, u"BTCUSDT"_s, u"ETHUSDT"_s, u"(none)"_s, u"ADAUSDT"_s, u"SOLUSDT"_s};
        QTest::newRow("one coin") << u"BTCUSDT"_s << u"ALL"_s << u"ALL"_s << 0.0 << u"opportunity"_s
                                  << QStringList{u"BTCUSDT"_s};
        // ETHUSDT stores "bullish" in lower case and still matches, so the row's direction is
        // compared in upper case.
        QTest::newRow("direction in upper case") << u"ALL"_s << u"BULLISH"_s << u"ALL"_s << 0.0 << u"opportunity"_s
                                                 << QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s, u"(none)"_s};
        // XRPUSDT has 2 and BTCUSDT the text "1". ETHUSDT with 0 and the rows without a watch
        // count drop out.
        QTest::newRow("WATCH keeps rows that watched")
            << u"ALL"_s << u"ALL"_s << u"WATCH"_s << 0.0 << u"opportunity"_s
            << QStringList{u"XRPUSDT"_s, u"BTCUSDT"_s};
        QTest::newRow("EARLY") << u"ALL"_s << u"ALL"_s << u"EARLY"_s << 0.0 << u"opportunity"_s
                               << QStringList{u"SOLUSDT"_s};
        QTest::newRow("FAILED") << u"ALL"_s << u"ALL"_s << u"FAILED"_s << 0.0 << u"opportunity"_s
                                << QStringList{u"SOLUSDT"_s};
        // With no event rule applied, both bearish rows remain. Their confirmed counts are "x"
        // read as 0 and a real 0, so the symbol decides.
        QTest::newRow("an unknown event passes") << u"ALL"_s << u"BEARISH"_s << u"LATE"_s << 0.0 << u"opportunity"_s
                                                 << QStringList{u"ADAUSDT"_s, u"SOLUSDT"_s};
        // The bound is inclusive: the row with exactly 70 stays, while 55.5 and 10 go. The "NaN"
        // row passes the minimum and is expected ahead of 90.
        QTest::newRow("at least the confidence; not-a-number passes")
            << u"ALL"_s << u"ALL"_s << u"ALL"_s << 70.0 << u"confidence"_s
            << QStringList{u"XRPUSDT"_s, u"SOLUSDT"_s, u"ETHUSDT"_s, u"(none)"_s};
        // ADAUSDT, XRPUSDT and the nameless row tie at 0. The last one compares as "null", and a
        // lower-case n sorts after every capital.
        QTest::newRow("by stability, missing as 0, a missing symbol as null after the capitals")
            << u"ALL"_s << u"ALL"_s << u"ALL"_s << 0.0 << u"stability"_s
            << QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s, u"SOLUSDT"_s, u"ADAUSDT"_s, u"XRPUSDT"_s, u"(none)"_s};
        QTest::newRow("by breakouts") << u"ALL"_s << u"BULLISH"_s << u"ALL"_s << 0.0 << u"breakout"_s
                                      << QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s, u"(none)"_s};
    }
    void filtersAndSortsLeaders()
    {
        QFETCH(QString, coin);
        QFETCH(QString, direction);
        QFETCH(QString, event);
        QFETCH(double, minimum);
        QFETCH(QString, sort);
        // The limit is far above the six rows, so cutting cannot hide a filtering or sorting
        // mistake. Designated initializers must keep the order in which the struct declares its
        // members.
        const LeaderFilters filters{.rotationSymbolFilter = coin, .direction = direction, .event = event,
                                    .minimumConfidence = minimum, .leaderSort = sort, .leaderLimit = 9999};
        QTEST(symbolsOf(filteredLeaders(filters, board())), "expected");
    }

    void cutsToTheLimitOnlyWhenAsked()
    {
        LeaderFilters filters;
        filters.leaderLimit = 3;
        QCOMPARE(symbolsOf(filteredLeaders(filters, board())),
                 (QStringList{u"XRPUSDT"_s, u"BTCUSDT"_s, u"ETHUSDT"_s}));
        // Passing false skips the cut and returns all six rows despite the limit of 3.
        QCOMPARE(filteredLeaders(filters, board(), false).size(), 6);
        QVERIFY(filteredLeaders(filters, std::nullopt).isEmpty());
        // A leaderboard that is not a list gives no rows, just like an absent answer.
        QVERIFY(filteredLeaders(filters, QJsonObject{{u"leaderboard"_s, u"none"_s}}).isEmpty());
    }

    void comparesTiesBySymbol()
    {
        const LeaderFilters filters;
        const QJsonObject a = leader(u"AAAUSDT"_s, {{u"confirmed_count"_s, 2}});
        // The text "2" equals the number 2, so the counts tie and the symbol decides. Swapping the
        // arguments must flip the sign, or sorting with this comparison would be inconsistent.
        const QJsonObject b = leader(u"BBBUSDT"_s, {{u"confirmed_count"_s, u"2"_s}});
        QVERIFY(compareLeaders(filters, a, b) < 0);
        QVERIFY(compareLeaders(filters, b, a) > 0);
        QCOMPARE(compareLeaders(filters, a, a), 0);
    }

    void picksTheFunnelOfTheCoinFilter_data()
    {
        QTest::addColumn<QString>("coin");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject all{{u"watch"_s, 4}};
        const QJsonObject btc{{u"watch"_s, 1}};
        // ETHUSDT deliberately holds a number where a funnel object belongs.
        const QJsonObject answer{{u"funnel"_s, all}, {u"funnel_by_symbol"_s, QJsonObject{{u"BTCUSDT"_s, btc},
                                                                                           {u"ETHUSDT"_s, 3}}}};
        QTest::newRow("every coin") << u"ALL"_s << answer << all;
        QTest::newRow("one coin") << u"BTCUSDT"_s << answer << btc;
        // There is no fallback to the market-wide funnel: SOLUSDT gives an empty object, not the 4
        // of all coins.
        QTest::newRow("a coin without an entry") << u"SOLUSDT"_s << answer << QJsonObject();
        QTest::newRow("an entry that is no object") << u"ETHUSDT"_s << answer << QJsonObject();
        QTest::newRow("no funnel") << u"ALL"_s << QJsonObject() << QJsonObject();
        QTest::newRow("a funnel that is no object")
            << u"ALL"_s << QJsonObject{{u"funnel"_s, QJsonArray{1}}} << QJsonObject();
    }
    void picksTheFunnelOfTheCoinFilter()
    {
        QFETCH(QString, coin);
        QFETCH(QJsonObject, answer);
        LeaderFilters filters;
        filters.rotationSymbolFilter = coin;
        QTEST(funnelForFilter(filters, answer), "expected");
    }

    void emptiesTheCoinData()
    {
        const QJsonObject answer{{u"replay"_s, QJsonArray{QJsonObject{{u"price"_s, 1}}}},
                                 {u"trade_outcomes"_s, QJsonArray{1}},
                                 {u"follow_through_episodes"_s, QJsonObject{{u"7"_s, 1}}},
                                 {u"follow_through_summary"_s, QJsonObject{{u"n"_s, 1}}},
                                 {u"last_updated"_s, u"2026-01-01"_s},
                                 {u"leaderboard"_s, QJsonArray{leader(u"BTCUSDT"_s)}}};
        // Emptied members keep their keys: lists and episodes become empty containers, summary and
        // update time become null. A missing key would compare as different from a null one. The
        // leaderboard is not data of the chosen coin and passes through unchanged.
        const QJsonObject emptied{{u"replay"_s, QJsonArray()},
                                  {u"trade_outcomes"_s, QJsonArray()},
                                  {u"follow_through_episodes"_s, QJsonObject()},
                                  {u"follow_through_summary"_s, QJsonValue::Null},
                                  {u"last_updated"_s, QJsonValue::Null},
                                  {u"leaderboard"_s, QJsonArray{leader(u"BTCUSDT"_s)}}};
        QCOMPARE(ScannerIntelligenceState::withoutSymbolData(answer), std::optional(emptied));
        // An absent answer stays absent instead of turning into an object of empty members.
        QCOMPARE(ScannerIntelligenceState::withoutSymbolData(std::nullopt), std::nullopt);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The generated moc file is
// included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(ScannerIntelligenceRulesTest)
#include "test_scanner_intelligence_rules.moc"
