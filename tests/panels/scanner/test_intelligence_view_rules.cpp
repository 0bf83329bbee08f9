/*
 * Checks the plain functions that turn a backend answer into texts, lists and row descriptions,
 * without building the panel. Most tests come as a pair: the _data function fills a table, and the
 * slot of the same name runs once per row and compares with the expected columns. Answers are
 * written as JSON with wrong types, missing keys and odd letter case, because much of what is
 * fixed here is how such input is read. A null QString or an undefined JSON value in a table
 * stands for something absent.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "dashboard/panel_kit/status_label.h"
#include "foundation/settings/theme_apply.h"
#include "panels/scanner/intelligence/filters/intelligence_filters.h"
#include "panels/scanner/intelligence/freshness/data_freshness.h"
#include "panels/scanner/intelligence/legend/intelligence_legend.h"
#include "panels/scanner/intelligence/summary/leaderboard_summary.h"
#include "panels/scanner/intelligence/summary/leaderboard_view.h"
#include "panels/scanner/painters/marker_colors.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Makes the enum usable as a type of test data columns. The macro has to stand outside of a
// namespace, hence the full name.
Q_DECLARE_METATYPE(vantorel::IntelligenceView)

namespace {
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// An element that is not an object becomes an empty object instead of being dropped, so positions
// in the list match the JSON.
QList<QJsonObject> rows(const char *json)
{
    QList<QJsonObject> list;
    for (const QJsonValue &row : QJsonDocument::fromJson(json).array())
        list.append(row.toObject());
    return list;
}

QStringList symbolsOf(const QList<QJsonObject> &list)
{
    QStringList symbols;
    for (const QJsonObject &row : list)
        symbols.append(row.value(u"symbol").toString());
    return symbols;
}

// Table columns hold plain strings, so a null string stands for no value. The test is isNull(),
// not isEmpty(): an empty but non-null text would still count as a value.
std::optional<QString> optionalText(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional(text);
}

// The tone rowMetrics() expects for a count of direction changes above 0.
const QColor kOrange(0xFFFF9800);
} // namespace

// The rules under the panel's screen: the freshness line, the filter bar's texts, the Summary's
// rows, the Rotation Map's coins and the legend rows.
class IntelligenceViewRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Units are cut, not rounded: 599 s is 9m, and 7325 s is 2 hours and 125 s, shown as 2h 2m
    // with the last 5 s dropped. Data turns stale above 600 s, not at it, so 600 and 601 share the
    // text 10m but differ in the flag. Numbers sent as text count, while other text reads as 0.
    void ageTexts_data()
    {
        QTest::addColumn<QJsonValue>("age");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stale");
        QTest::newRow("59 s") << QJsonValue(59) << u"59s"_s << false;
        QTest::newRow("60 s") << QJsonValue(60) << u"1m"_s << false;
        QTest::newRow("599 s") << QJsonValue(599) << u"9m"_s << false;
        QTest::newRow("600 s, not stale") << QJsonValue(600) << u"10m"_s << false;
        QTest::newRow("601 s, stale") << QJsonValue(601) << u"10m"_s << true;
        QTest::newRow("3599 s") << QJsonValue(3599) << u"59m"_s << true;
        QTest::newRow("3600 s") << QJsonValue(3600) << u"1h 0m"_s << true;
        QTest::newRow("7325 s") << QJsonValue(7325) << u"2h 2m"_s << true;
        QTest::newRow("as text") << QJsonValue(u"601"_s) << u"10m"_s << true;
        QTest::newRow("a fraction is cut") << QJsonValue(59.9) << u"59s"_s << false;
        QTest::newRow("no number reads 0") << QJsonValue(u"soon"_s) << u"0s"_s << false;
        QTest::newRow("missing reads 0") << QJsonValue(QJsonValue::Undefined) << u"0s"_s << false;
    }
    void ageTexts()
    {
        QFETCH(QJsonValue, age);
        QJsonObject data;
        // An undefined age leaves the key out, which makes the row with a missing age a test of an
        // answer without that field.
        if (!age.isUndefined())
            data.insert(u"data_age_seconds"_s, age);
        const DataFreshness freshness = dataFreshnessOf(data, std::nullopt, false);
        QTEST(freshness.ageText, "text");
        QTEST(freshness.stale, "stale");
    }

    // The fraction is the percentage divided by 100 after limiting it to 0 to 100, so 99.5 gives
    // 0.995 and -20 gives 0. At 100 the bar disappears, and 150 is treated the same. No answer
    // means no bar, but an answer without the field means an empty one.
    void progressBar_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QJsonValue>("progress");
        QTest::addColumn<double>("fraction"); // below 0: no bar
        QTest::newRow("no answer") << false << QJsonValue(40) << -1.0;
        QTest::newRow("40") << true << QJsonValue(40) << 0.4;
        QTest::newRow("as text") << true << QJsonValue(u"99.5"_s) << 0.995;
        QTest::newRow("99.9") << true << QJsonValue(99.9) << 0.999;
        QTest::newRow("100: no bar") << true << QJsonValue(100) << -1.0;
        QTest::newRow("150 counts as 100") << true << QJsonValue(150) << -1.0;
        QTest::newRow("below 0 counts as 0") << true << QJsonValue(-20) << 0.0;
        QTest::newRow("missing reads 0: an empty bar") << true << QJsonValue(QJsonValue::Undefined) << 0.0;
    }
    void progressBar()
    {
        QFETCH(bool, answered);
        QFETCH(QJsonValue, progress);
        QFETCH(double, fraction);
        // An absent answer and an empty one are different cases here, so the optional stays unset
        // for the row without an answer and its progress of 40 goes unused.
        std::optional<QJsonObject> data;
        if (answered) {
            data = QJsonObject();
            if (!progress.isUndefined())
                data->insert(u"rollup_progress_pct"_s, progress);
        }
        const DataFreshness freshness = dataFreshnessOf(data, std::nullopt, false);
        // Presence is compared first, since reading an empty optional is undefined behaviour.
        QCOMPARE(freshness.progress.has_value(), fraction >= 0);
        if (fraction >= 0)
            QCOMPARE(*freshness.progress, fraction);
    }

    // The server's text is shown as it came. The local load time stands in when that text is null,
    // and with neither there is nothing to show.
    void lastRefreshed_data()
    {
        QTest::addColumn<QJsonValue>("synced");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("shown"); // null: none
        QTest::newRow("the server's time first") << QJsonValue(u"2026-03-01 10:00:00"_s) << true
                                                << u"2026-03-01 10:00:00"_s;
        QTest::newRow("else the local load time") << QJsonValue(QJsonValue::Null) << true << u"2026-03-02 07:08:09"_s;
        QTest::newRow("neither: no item") << QJsonValue(QJsonValue::Undefined) << false << QString();
    }
    void lastRefreshed()
    {
        QFETCH(QJsonValue, synced);
        QFETCH(bool, loaded);
        QFETCH(QString, shown);
        QJsonObject data;
        if (!synced.isUndefined())
            data.insert(u"last_successfully_synchronized"_s, synced);
        // The 450 milliseconds do not appear in the expected text, so the local time is written to
        // whole seconds.
        const std::optional<QDateTime> at =
            loaded ? std::optional(QDateTime(QDate(2026, 3, 2), QTime(7, 8, 9, 450))) : std::nullopt;
        QCOMPARE(dataFreshnessOf(data, at, true).lastRefreshed, optionalText(shown));
    }

    // The first part depends on the kind of view. A market-wide view prints the filter as stored,
    // so ALL stays in capitals; the other kind prints its coin, or All when it has none. A missing
    // timeframe becomes a dash, as in "ALL · — · 24h".
    void filterSummary_data()
    {
        QTest::addColumn<bool>("marketWide");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("summary");
        QTest::newRow("a fresh Summary") << true << u"ALL"_s << QString() << QString() << 24 << u"ALL · — · 24h"_s;
        QTest::newRow("Signal Replay without a coin") << false << u"ALL"_s << QString() << u"1h"_s << 24
                                                      << u"All · 1h · 24h"_s;
        QTest::newRow("Signal Replay of a coin") << false << u"ALL"_s << u"ETHUSDT"_s << u"15m"_s << 6
                                                 << u"ETHUSDT · 15m · 6h"_s;
        QTest::newRow("market-wide shows the filter, not the coin")
            << true << u"SOLUSDT"_s << u"ETHUSDT"_s << u"4h"_s << 168 << u"SOLUSDT · 4h · 168h"_s;
    }
    void filterSummary()
    {
        QFETCH(bool, marketWide);
        QFETCH(QString, filter);
        QFETCH(QString, symbol);
        QFETCH(QString, timeframe);
        QFETCH(int, window);
        QTEST(filterSummaryText(marketWide, filter, optionalText(symbol), optionalText(timeframe), window), "summary");
    }

    // One of the three values away from ALL or 0 is enough. Sort order and leaderboard size are
    // not passed to the function, so they cannot set the dot.
    void filterDot_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("event");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<bool>("dot");
        QTest::newRow("nothing set") << u"ALL"_s << u"ALL"_s << 0.0 << false;
        QTest::newRow("a direction") << u"BEARISH"_s << u"ALL"_s << 0.0 << true;
        QTest::newRow("an event") << u"ALL"_s << u"CONFIRMED"_s << 0.0 << true;
        QTest::newRow("the funnel's WATCH") << u"ALL"_s << u"WATCH"_s << 0.0 << true;
        QTest::newRow("a minimum confidence") << u"ALL"_s << u"ALL"_s << 5.0 << true;
    }
    void filterDot()
    {
        QFETCH(QString, direction);
        QFETCH(QString, event);
        QFETCH(double, confidence);
        QTEST(scannerFiltersMarked(direction, event, confidence), "dot");
    }

    // The list starts with the backend's coins, without the empty text but with JSON null turned
    // into the text "null". The stored filter and coin are added if absent: with SOLUSDT and
    // BTCUSDT stored, just SOLUSDT is appended, as BTCUSDT is already there. ALL is not added as a
    // coin. What is shown is the filter for a market-wide view, else the coin, else the first one
    // offered.
    void offeredSymbols_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<bool>("marketWide");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("symbols");
        QTest::addColumn<QString>("shown");
        const QJsonObject answer = object(R"({"available_symbols":["BTCUSDT","ETHUSDT","",null]})");
        QTest::newRow("market-wide, every coin") << answer << true << u"ALL"_s << QString()
                                                 << QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s, u"null"_s} << u"ALL"_s;
        QTest::newRow("the stored coins join once")
            << answer << true << u"SOLUSDT"_s << u"BTCUSDT"_s
            << QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s, u"null"_s, u"SOLUSDT"_s} << u"SOLUSDT"_s;
        QTest::newRow("replay shows its coin") << answer << false << u"ALL"_s << u"ETHUSDT"_s
                                               << QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s, u"null"_s} << u"ETHUSDT"_s;
        QTest::newRow("replay without a coin shows the first") << answer << false << u"ALL"_s << QString()
                                                               << QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s, u"null"_s}
                                                               << u"BTCUSDT"_s;
        QTest::newRow("no answer, no coin: nothing to show") << QJsonObject() << false << u"ALL"_s << QString()
                                                             << QStringList() << QString();
    }
    void offeredSymbols()
    {
        QFETCH(QJsonObject, data);
        QFETCH(bool, marketWide);
        QFETCH(QString, filter);
        QFETCH(QString, symbol);
        QFETCH(QStringList, symbols);
        QFETCH(QString, shown);
        // The table cannot hold an optional, so an empty object stands for no answer.
        const std::optional<QJsonObject> answer = data.isEmpty() ? std::nullopt : std::optional(data);
        const QStringList offered = intelligenceSymbols(answer, filter, optionalText(symbol));
        QCOMPARE(offered, symbols);
        QCOMPARE(shownSymbol(marketWide, offered, filter, optionalText(symbol)), optionalText(shown));
    }

    // The empty text is dropped and the number 4 becomes "4", in the order received. A stored
    // timeframe is shown if it is offered; 4h is not in the list, so the first entry, 1h, takes
    // its place. With an empty list there is nothing to fall back on.
    void shownTimeframes()
    {
        const QJsonObject answer = object(R"({"available_timeframes":["1h","5m","",4]})");
        const QStringList offered = intelligenceTimeframes(answer);
        QCOMPARE(offered, (QStringList{u"1h"_s, u"5m"_s, u"4"_s})); // the backend's order
        QCOMPARE(shownTimeframe(offered, u"5m"_s), std::optional(u"5m"_s));
        QCOMPARE(shownTimeframe(offered, u"4h"_s), std::optional(u"1h"_s));
        QCOMPARE(shownTimeframe(offered, std::nullopt), std::optional(u"1h"_s));
        QCOMPARE(shownTimeframe({}, u"4h"_s), std::nullopt);
    }

    // Just a JSON number is taken as the limit: 3.7 is cut to 3, while the text "3" is ignored and
    // gives the default of 10, unlike ages and counts, where text is read as a number. A limit of
    // 0 is valid and empties both sides.
    void summarySides_data()
    {
        QTest::addColumn<QJsonValue>("limit");
        QTest::addColumn<QStringList>("bullish");
        QTest::addColumn<QStringList>("bearish");
        const QStringList allBullish{u"A"_s, u"b"_s, u"C"_s, u"D"_s, u"E"_s};
        QTest::newRow("limit 3") << QJsonValue(3) << QStringList{u"A"_s, u"b"_s, u"C"_s} << QStringList{u"X"_s};
        QTest::newRow("limit 3.7 is 3") << QJsonValue(3.7) << QStringList{u"A"_s, u"b"_s, u"C"_s}
                                        << QStringList{u"X"_s};
        QTest::newRow("text \"3\" gives 10") << QJsonValue(u"3"_s) << allBullish << QStringList{u"X"_s};
        QTest::newRow("missing gives 10") << QJsonValue(QJsonValue::Undefined) << allBullish << QStringList{u"X"_s};
        QTest::newRow("limit 0") << QJsonValue(0) << QStringList() << QStringList();
    }
    void summarySides()
    {
        QFETCH(QJsonValue, limit);
        // "bullish" in lower case counts for Top Bullish; NEUTRAL for neither side.
        const QList<QJsonObject> leaders = rows(R"([
            {"symbol":"A","direction":"BULLISH"}, {"symbol":"b","direction":"bullish"},
            {"symbol":"N","direction":"NEUTRAL"}, {"symbol":"X","direction":"Bearish"},
            {"symbol":"C","direction":"BULLISH"}, {"symbol":"D","direction":"BULLISH"},
            {"symbol":"E","direction":"BULLISH"}])");
        QJsonObject data;
        if (!limit.isUndefined())
            data.insert(u"summary_top_limit"_s, limit);
        // The cap counts rows of the wanted side, not rows looked at. With 3, the bullish side
        // takes A and b, passes over N and X, and still gets C.
        const int cap = summaryTopLimit(data);
        QTEST(symbolsOf(leadersOfSide(leaders, u"BULLISH"_s, cap)), "bullish");
        QTEST(symbolsOf(leadersOfSide(leaders, u"BEARISH"_s, cap)), "bearish");
    }

    // The badge appears when the latest direction is the opposite of the row's own. A change to
    // neutral, the same side in other letter case, or no latest direction gives none.
    void nowBadge_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("badge"); // null: none
        QTest::newRow("bullish, now bearish") << u"BULLISH"_s << u"bearish"_s << u"Now: Bearish"_s;
        QTest::newRow("bearish, now bullish") << u"BEARISH"_s << u"BULLISH"_s << u"Now: Bullish"_s;
        QTest::newRow("bullish, now neutral") << u"BULLISH"_s << u"NEUTRAL"_s << QString();
        QTest::newRow("the same side") << u"bearish"_s << u"BEARISH"_s << QString();
        QTest::newRow("no latest direction") << u"BULLISH"_s << QString() << QString();
    }
    void nowBadge()
    {
        QFETCH(QString, direction);
        QFETCH(QString, latest);
        QFETCH(QString, badge);
        // The blanks around the time are trimmed: the badge reads "Latest observation: 10:05".
        QJsonObject row{{u"symbol"_s, u"SOLUSDT"_s}, {u"direction"_s, direction}, {u"last_observed_at"_s, u" 10:05 "_s}};
        if (!latest.isNull())
            row.insert(u"latest_direction"_s, latest);
        const RankedSummaryRow summary = leaderboardRow(row, std::nullopt, {});
        // The observation badge is last in the list and present in each of these rows; the Now
        // badge, if there is one, comes before it.
        QCOMPARE(summary.badges.size(), badge.isNull() ? 1 : 2);
        // The list holds functions that build a widget when called, not widgets. The caller owns
        // the result, which has no parent here, so a unique_ptr frees it.
        std::unique_ptr<QWidget> last(summary.badges.last()());
        auto *observation = qobject_cast<StatusLabel *>(last.get());
        QVERIFY(observation);
        QCOMPARE(observation->text(), u"Latest observation: 10:05"_s);
        QVERIFY(!observation->isEmphasised());
        if (badge.isNull())
            return;
        std::unique_ptr<QWidget> first(summary.badges.first()());
        auto *now = qobject_cast<StatusLabel *>(first.get());
        QVERIFY(now);
        QCOMPARE(now->objectName(), u"scanner-intelligence-now-SOLUSDT"_s);
        QCOMPARE(now->text(), badge);
        QVERIFY(now->isEmphasised());
        // The badge takes the colour of the latest direction, not that of the row.
        QCOMPARE(now->tone(), scannerDirectionColor(latest));
    }

    // The count of direction changes is muted at 0 and orange from 1 on, and a count sent as text
    // is read as a number.
    void rowMetrics_data()
    {
        QTest::addColumn<QJsonValue>("changes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("orange");
        QTest::newRow("0 is muted") << QJsonValue(0) << u"0"_s << false;
        QTest::newRow("1 is orange") << QJsonValue(1) << u"1"_s << true;
        QTest::newRow("text \"4\"") << QJsonValue(u"4"_s) << u"4"_s << true;
        QTest::newRow("missing counts 0") << QJsonValue(QJsonValue::Undefined) << u"0"_s << false;
    }
    void rowMetrics()
    {
        QFETCH(QJsonValue, changes);
        QFETCH(bool, orange);
        QJsonObject row = object(R"({"symbol":"BTCUSDT","direction":"BEARISH","confidence":"72.25","stability":0.05,
            "early_count":2,"breakout_count":"1","confirmed_count":0,"timeframe":"4h"})");
        if (!changes.isUndefined())
            row.insert(u"direction_changes"_s, changes);
        const RankedSummaryRow summary = leaderboardRow(row, u"1h"_s, {});
        QCOMPARE(summary.name, u"BTCUSDT"_s);
        // The row's own timeframe wins over the 1h passed in; rowTap() covers the fallback for a
        // row without one.
        QCOMPARE(summary.timeframe, std::optional(u"4h"_s));
        QVERIFY(summary.showChartButton);
        QCOMPARE(summary.metrics.size(), 3);
        // Values have one decimal with halves rounded up: 72.25 gives 72.3, and a stability of
        // 0.05 gives 0.1%. The stability is thus already a percentage and is not multiplied by
        // 100.
        QCOMPARE(summary.metrics[0].value, u"72.3"_s);
        QCOMPARE(summary.metrics[0].tone, scannerDirectionColor(u"BEARISH"_s));
        QCOMPARE(summary.metrics[1].value, u"0.1%"_s);
        QCOMPARE(summary.metrics[1].tone, appliedTheme().onSurface);
        QTEST(summary.metrics[2].value, "shown");
        QCOMPARE(summary.metrics[2].tone, orange ? kOrange : appliedTheme().onSurfaceVariant);
        QVERIFY(summary.highlight);
        QCOMPARE(summary.highlight->label, u"Scanner events"_s);
        // The row has no count of failed breakouts, which reads as 0, and its breakout count comes
        // as text.
        QCOMPARE(summary.highlight->value, u"Early warnings 2 · Breakouts 1 · Confirmed 0 · Failed 0"_s);
    }

    // A row can be tapped if it names a coin, and the tap passes that coin on. Without one onTap
    // stays empty, and calling an empty std::function would throw, so users of the row must test
    // it first.
    void rowTap()
    {
        QStringList opened;
        const auto open = [&opened](const QString &coin) { opened.append(coin); };
        const RankedSummaryRow withCoin = leaderboardRow(object(R"({"symbol":"ETHUSDT"})"), std::nullopt, open);
        QVERIFY(withCoin.onTap);
        withCoin.onTap();
        QCOMPARE(opened, QStringList{u"ETHUSDT"_s});
        // Listed with an empty name, and no tap at all.
        const RankedSummaryRow without = leaderboardRow(object(R"({"direction":"BULLISH"})"), u"1h"_s, open);
        QCOMPARE(without.name, QString());
        QCOMPARE(without.timeframe, std::optional(u"1h"_s));
        QVERIFY(!without.onTap);
        QCOMPARE(opened.size(), 1);
    }

    // The map takes coins from the first twelve leaders that have a symbol but keeps the order of
    // the rotation rows. Rotation runs from C20 down to C1, so the result is C12 to C1, not the
    // leaders' order. OTHER is dropped because it is no leader, and the plain text in the array
    // because it is no row.
    void rotationCoins()
    {
        // 20 leaders and a rotation row of each, in another order; one more coin is no leader.
        QJsonArray rotation;
        QList<QJsonObject> leaders;
        for (int i = 20; i >= 1; --i)
            rotation.append(QJsonObject{{u"symbol"_s, u"C%1"_s.arg(i)}, {u"timestamp"_s, i}});
        rotation.append(QJsonObject{{u"symbol"_s, u"OTHER"_s}});
        rotation.append(u"not a row"_s);
        for (int i = 1; i <= 20; ++i)
            leaders.append({{u"symbol"_s, u"C%1"_s.arg(i)}});
        const QJsonObject data{{u"rotation"_s, rotation}};
        QStringList twelve;
        for (int i = 12; i >= 1; --i)
            twelve.append(u"C%1"_s.arg(i));
        QCOMPARE(symbolsOf(rotationMapRows(leaders, data)), twelve);
        // A leader without "symbol" among the first twelve does not count: the 13th leader, C12,
        // is still in, and C13 still out.
        leaders.insert(4, QJsonObject{{u"direction"_s, u"BULLISH"_s}});
        // C12 has moved from index 11 to 12, so counting list entries instead of named coins would
        // lose it.
        QCOMPARE(leaders.at(12).value(u"symbol").toString(), u"C12"_s);
        QCOMPARE(symbolsOf(rotationMapRows(leaders, data)), twelve);
    }

    // ALL lets a row pass without looking at its coin. Otherwise the symbols must match exactly,
    // letter case included, while leadersOfSide() accepts directions in either case.
    void symbolFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("matches");
        QTest::newRow("ALL passes a row without a coin") << u"ALL"_s << QJsonObject() << true;
        QTest::newRow("the coin") << u"BTCUSDT"_s << object(R"({"symbol":"BTCUSDT"})") << true;
        QTest::newRow("another coin") << u"BTCUSDT"_s << object(R"({"symbol":"ETHUSDT"})") << false;
        QTest::newRow("case counts") << u"BTCUSDT"_s << object(R"({"symbol":"btcusdt"})") << false;
    }
    void symbolFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QJsonObject, row);
        QTEST(matchesSymbolFilter(filter, row), "matches");
    }

    // Signal Replay has nine fixed entries and gains a tenth, Trade entry, when trade_outcomes
    // holds at least one object; the text "not a map" does not count.
    void legends_data()
    {
        QTest::addColumn<IntelligenceView>("view");
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("toggle");
        const QStringList replay{u"Price"_s,
                                 u"Support"_s,
                                 u"Resistance"_s,
                                 u"replay-legend:early Early warning"_s,
                                 u"replay-legend:WATCH Breakout watch"_s,
                                 u"replay-legend:BREAKOUT Breakout / breakdown"_s,
                                 u"replay-legend:CONFIRMED Confirmed breakout"_s,
                                 u"replay-legend:FAILED Failed breakout"_s,
                                 u"replay-legend:confidence Confidence"_s};
        QTest::newRow("Summary") << IntelligenceView::Leaders << QJsonObject() << QStringList() << false;
        QTest::newRow("Outcomes") << IntelligenceView::Outcomes << QJsonObject() << QStringList() << false;
        // No entries are listed for this view, yet the toggle is offered. An empty list therefore
        // does not mean that a view has no legend, and the two functions have to be checked
        // separately.
        QTest::newRow("Breakout Lifecycle") << IntelligenceView::RecentBreakouts << QJsonObject() << QStringList()
                                            << true;
        QTest::newRow("Opportunity Funnel") << IntelligenceView::Funnel << QJsonObject()
                                            << QStringList{u"Bullish"_s, u"Bearish"_s} << true;
        QTest::newRow("Rotation Map") << IntelligenceView::Rotation << QJsonObject()
                                      << QStringList{u"Bullish"_s, u"Bearish"_s, u"Neutral"_s, u"Breakouts"_s} << true;
        QTest::newRow("Scanner Confluence") << IntelligenceView::Confluence << QJsonObject()
                                            << QStringList{u"Bullish"_s, u"Bearish"_s, u"Neutral"_s} << true;
        QTest::newRow("Signal Replay without trades")
            << IntelligenceView::Replay << object(R"({"trade_outcomes":["not a map"]})") << replay << true;
        QTest::newRow("Signal Replay with a trade")
            << IntelligenceView::Replay << object(R"({"trade_outcomes":[{"direction":"LONG"}]})")
            << (QStringList(replay) << u"replay-legend:trade Trade entry"_s) << true;
    }
    void legends()
    {
        QFETCH(IntelligenceView, view);
        QFETCH(QJsonObject, data);
        QStringList labels;
        // An entry with a key is written as key, blank and label, so a single text per entry
        // checks both; entries such as Price have no key and appear by label alone.
        for (const LegendEntry &entry : viewLegendEntries(view, data))
            labels.append(entry.key.isEmpty() ? entry.label : entry.key + u' ' + entry.label);
        QTEST(labels, "labels");
        QTEST(legendAvailable(view, data), "toggle");
    }
};

// nowBadge() builds real widgets, so the application object created by QTEST_MAIN is needed even
// without a panel.
QTEST_MAIN(IntelligenceViewRulesTest)
#include "test_intelligence_view_rules.moc"
