/*
 * Exercises the Market Confirmation functions on literal JSON, with neither a server nor a window.
 * The table-driven checks come in pairs: a _data slot fills named columns, and Qt Test runs the
 * slot of the same name once per row, which fetches its inputs with QFETCH and compares through
 * QTEST with the expected column. Row lists written as text go through json() and
 * confirmationRows() before a filter, sort or ranking sees them, so the dropping of odd items is
 * part of the path. The tests share one piece of state, the current language, which
 * labelsEvidence() changes and cleanup() puts back.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "l10n/app_localizations.h"
#include "panels/evidence/confirmation/confirmation_rows.h"
#include "panels/evidence/confirmation/confirmation_summary.h"
#include "panels/evidence/confirmation/confirmation_texts.h"
#include "panels/evidence/confirmation/evidence_detail_texts.h"
#include "panels/evidence/evidence_values.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// The macro has to stand outside any namespace, so both types are declared here, ahead of the
// helpers. They are column types in the tables of labelsEvidence_data() and
// filtersAndSortsCandidates_data().
Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(MarketConfirmationSort)

namespace {
// Text that does not parse, or whose top level is no object, comes back as an empty object. A
// typing error in a test literal therefore shows up as missing fields or rows, not as a parse
// error.
QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Wraps a bare JSON array as the "data" member of an answer, so the tables can list rows alone
// while the rows still enter through confirmationRows().
QList<QJsonObject> rowsOf(const QString &list)
{
    return confirmationRows(json(u"{\"data\":"_s + list + u'}'));
}

// Packs each entry into one string, so that order, strongest row, timeframes and opposing count
// are compared in a single QStringList. Two bullish rows on 4h and 1h against one bearish row read
// "BTC/USDT@1h/1h,4h/o1": 1h is the strongest, 1h and 4h are the side's timeframes, and one row
// opposes.
QStringList namesOf(const QList<ConfirmationSummaryEntry> &entries)
{
    QStringList names;
    // The order of the entries is kept, because the ranking itself is under test; sorting here
    // would hide a wrong order.
    for (const ConfirmationSummaryEntry &entry : entries)
        names.append(entry.symbol + u'@' + rowValueText(entry.strongest.value(u"timeframe"_s)) + u'/'
                     + entry.timeframes.join(u',') + u"/o"_s + QString::number(entry.opposing));
    return names;
}
} // namespace

// The Market Confirmation rules on the device: symbols, numbers, the Candidates filter and sorts,
// the Summary's ranking and the evidence labels.
class ConfirmationRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, so a row that ran in
    // Chinese or Malay cannot change the English labels the other tests expect.
    void cleanup() { AppLocalizations::setCurrent(AppLanguage::English); }

    // The key is for matching and the display form is for showing. The key is the upper-cased base
    // coin without its USDT ending, so "BTC/USDT", "btcusdt" and "btc" all meet at "BTC".
    void formsSymbols_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("display");
        QTest::newRow("pair") << u"BTC/USDT"_s << u"BTC"_s << u"BTC/USDT"_s;
        QTest::newRow("lower case exchange form") << u"btcusdt"_s << u"BTC"_s << u"BTC/USDT"_s;
        QTest::newRow("base alone") << u"btc"_s << u"BTC"_s << u"BTC/USDT"_s;
        // Taking the ending off here would leave an empty key, so a symbol that is nothing but
        // USDT keeps its name.
        QTest::newRow("USDT itself stays") << u"USDT"_s << u"USDT"_s << u"USDT/USDT"_s;
        // The two functions treat blanks differently. The key keeps them, and since the text then
        // ends in a blank, the USDT ending is not taken off either; the display form is trimmed
        // first and comes out as "ETH/USDT".
        QTest::newRow("padded") << u" ethusdt "_s << u" ETHUSDT "_s << u"ETH/USDT"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void formsSymbols()
    {
        QFETCH(QString, symbol);
        QTEST(symbolKey(symbol), "key");
        QTEST(displaySymbol(symbol), "display");
    }

    // The number of decimals follows the magnitude without the sign: below 1 there are six, from 1
    // upwards two. So -0.5 gives "-0.500000" while 1 gives "1.00".
    void formatsEvidenceNumbers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("small") << QJsonValue(0.000123) << u"0.000123"_s;
        QTest::newRow("large") << QJsonValue(25000) << u"25000.00"_s;
        QTest::newRow("one") << QJsonValue(1) << u"1.00"_s;
        QTest::newRow("negative small") << QJsonValue(-0.5) << u"-0.500000"_s;
        QTest::newRow("negative large") << QJsonValue(-12.345) << u"-12.35"_s;
        // Numbers may arrive as text and are formatted like real ones. Text that is no number, a
        // missing value and zero itself all give "-", so a reader cannot tell a zero from an
        // absent value.
        QTest::newRow("text") << QJsonValue(u"72.4"_s) << u"72.40"_s;
        QTest::newRow("zero") << QJsonValue(0) << u"-"_s;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << u"-"_s;
        QTest::newRow("letters") << QJsonValue(u"n/a"_s) << u"-"_s;
    }
    void formatsEvidenceNumbers()
    {
        QFETCH(QJsonValue, value);
        QTEST(formatEvidenceNumber(value), "text");
    }

    // The direction picks which of the two counts is used: BULLISH takes 3 out of 3/5 even though
    // the bearish count is larger. Without a clear side the larger one wins.
    void countsConfirmations_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<qint64>("count");
        QTest::newRow("bullish") << u"{\"direction\":\"BULLISH\",\"bullish_confirmations\":3,\"bearish_confirmations\":5}"_s
                                 << qint64(3);
        // The bearish count is a string here and still has to be read as the number 2.
        QTest::newRow("bearish text") << u"{\"direction\":\"BEARISH\",\"bullish_confirmations\":3,\"bearish_confirmations\":\"2\"}"_s
                                      << qint64(2);
        QTest::newRow("mixed 3/5 gives 5") << u"{\"direction\":\"MIXED\",\"bullish_confirmations\":3,\"bearish_confirmations\":5}"_s
                                           << qint64(5);
        // Neither a direction nor a bearish count is given, so the one count present, 4, is the
        // result.
        QTest::newRow("no direction") << u"{\"bullish_confirmations\":4}"_s << qint64(4);
    }
    void countsConfirmations()
    {
        QFETCH(QString, row);
        // QTEST needs the result to have exactly the column's type, hence the qint64 casts in the
        // table.
        QTEST(confirmationsCount(json(row)), "count");
    }

    // A missing or unknown status is drawn as MIXED, the filter compares the raw value.
    void drawsUnknownStatusesAsMixed()
    {
        QCOMPARE(drawnStatus(QJsonValue(u"UNDER_REVIEW"_s)), u"MIXED"_s);
        QCOMPARE(drawnStatus(QJsonValue(QJsonValue::Undefined)), u"MIXED"_s);
        QCOMPARE(drawnStatus(QJsonValue(u"STALE"_s)), u"STALE"_s);
        // An unknown code is first turned into MIXED by drawnStatus(), so the colour expected here
        // is the one for MIXED.
        QCOMPARE(marketConfirmationStatusColor(drawnStatus(QJsonValue(u"X"_s))), QColor(0x9C, 0x27, 0xB0));
        QCOMPARE(confirmationText::statusLabel(u"ALL"_s), u"All"_s);
        // Both rows would be drawn as MIXED, one by its unknown code and one by its missing
        // status. The MIXED filter must still return neither, because neither row carries that raw
        // value.
        const QList<QJsonObject> rows = rowsOf(uR"([{"symbol":"A","status":"UNDER_REVIEW"},{"symbol":"B"}])"_s);
        ConfirmationFilterValues mixed;
        mixed.status = u"MIXED"_s;
        QVERIFY(visibleConfirmationRows(rows, mixed).isEmpty());
    }

    // Of the five items only the two objects survive; the string, the number and the null are
    // dropped without failing the whole list. An absent answer, or a "data" that is an object in
    // place of an array, gives no rows at all.
    void dropsItemsThatAreNoMaps()
    {
        QCOMPARE(rowsOf(uR"([{"symbol":"A"}, "odd", 3, null, {"symbol":"B"}])"_s).size(), 2);
        QVERIFY(confirmationRows(std::nullopt).isEmpty());
        QVERIFY(confirmationRows(json(uR"({"data":{"symbol":"A"}})"_s)).isEmpty());
    }

    void filtersAndSortsCandidates_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<MarketConfirmationSort>("sort");
        QTest::addColumn<QStringList>("expected"); // symbol:timeframe
        const auto sym = MarketConfirmationSort::symbol;
        // The selected symbol is matched by its key, not by its spelling, so both BTC rows pass
        // although neither is written "BTC/USDT".
        QTest::newRow("BTC/USDT matches BTCUSDT and btc/usdt")
            << u"ALL"_s << u"ALL"_s << u"BTC/USDT"_s << sym << QStringList{u"BTCUSDT:1h"_s, u"btc/usdt:4h"_s};
        // The sort compares the raw symbols with upper case before lower case, which puts
        // "btc/usdt" behind "ETHUSDT" and away from "BTCUSDT".
        QTest::newRow("all, by symbol") << u"ALL"_s << u"ALL"_s << u"ALL"_s << sym
                                        << QStringList{u"ADAUSDT:15m"_s, u"BTCUSDT:1h"_s, u"ETHUSDT:1h"_s,
                                                       u"btc/usdt:4h"_s};
        // ETHUSDT has no score and ADAUSDT has -1. The expected order 80, 65.5, missing, -1 shows
        // that a missing score does not simply go last; it ranks above a negative one, as a 0
        // would.
        QTest::newRow("strongest: 80, 65.5 as text, missing")
            << u"ALL"_s << u"ALL"_s << u"ALL"_s << MarketConfirmationSort::strongest
            << QStringList{u"BTCUSDT:1h"_s, u"btc/usdt:4h"_s, u"ETHUSDT:1h"_s, u"ADAUSDT:15m"_s};
        // Sorted by source_latest_at from late to early: 13:00, 12:00, 11:00, 10:00. This is
        // nearly the reverse of the order in the answer, so an unsorted result would fail.
        QTest::newRow("newest first") << u"ALL"_s << u"ALL"_s << u"ALL"_s << MarketConfirmationSort::newest
                                      << QStringList{u"ETHUSDT:1h"_s, u"ADAUSDT:15m"_s, u"btc/usdt:4h"_s,
                                                     u"BTCUSDT:1h"_s};
        QTest::newRow("bullish only") << u"BULLISH"_s << u"ALL"_s << u"ALL"_s << sym
                                      << QStringList{u"BTCUSDT:1h"_s, u"ETHUSDT:1h"_s};
        // ADAUSDT has no direction. Unlike in the counting rule, a missing direction is not taken
        // as MIXED here, so the list stays empty.
        QTest::newRow("no direction matches no direction filter")
            << u"MIXED"_s << u"ALL"_s << u"ALL"_s << sym << QStringList();
        QTest::newRow("status and symbol") << u"ALL"_s << u"WATCH"_s << u"BTC/USDT"_s << sym
                                           << QStringList{u"btc/usdt:4h"_s};
    }
    void filtersAndSortsCandidates()
    {
        QFETCH(QString, direction);
        QFETCH(QString, status);
        QFETCH(QString, symbol);
        QFETCH(MarketConfirmationSort, sort);
        // Four rows serve every case of the table. They differ in spelling, direction, status,
        // score form and time, so a changed value here can shift the expected lists of several
        // cases at once.
        const QList<QJsonObject> rows = rowsOf(uR"([
            {"symbol":"BTCUSDT","timeframe":"1h","direction":"BULLISH","status":"CONFIRMED","confluence_score":80,
             "source_latest_at":"2025-03-07T10:00"},
            {"symbol":"btc/usdt","timeframe":"4h","direction":"BEARISH","status":"WATCH","confluence_score":"65.5",
             "source_latest_at":"2025-03-07T11:00"},
            {"symbol":"ETHUSDT","timeframe":"1h","direction":"BULLISH","status":"DEVELOPING",
             "source_latest_at":"2025-03-07T13:00"},
            {"symbol":"ADAUSDT","timeframe":"15m","status":"WATCH","confluence_score":-1,
             "source_latest_at":"2025-03-07T12:00"}])"_s);
        QStringList shown;
        // visibleConfirmationRows() returns positions in the list it was given, not rows, so they
        // must be looked up in that same list. The braces fill the filter by position: direction,
        // status, symbol, sort.
        for (const int i : visibleConfirmationRows(rows, {direction, status, symbol, sort}))
            shown.append(rows[i].value(u"symbol"_s).toString() + u':' + rows[i].value(u"timeframe"_s).toString());
        QTEST(shown, "expected");
    }

    void listsSymbolChoices()
    {
        const QList<QJsonObject> rows =
            rowsOf(uR"([{"symbol":"ethusdt"},{"symbol":"BTCUSDT"},{"symbol":"BTCUSDT"},{"timeframe":"1h"},{"symbol":"ADA/USDT"}])"_s);
        // Repeats collapse and the row without a symbol adds nothing. The spelling from the answer
        // is kept, so the choices are "ADA/USDT", "BTCUSDT" and "ethusdt", upper case first.
        QCOMPARE(confirmationSymbolChoices(rows), (QStringList{u"ADA/USDT"_s, u"BTCUSDT"_s, u"ethusdt"_s}));
        const QStringList listed = listedConfirmationSymbols(rows, u"SOL/USDT"_s);
        // A selected coin that the answer lacks is added at the end, not sorted in; by order of
        // characters "SOL/USDT" would stand before "ethusdt".
        QCOMPARE(listed.last(), u"SOL/USDT"_s);
        // BTC/USDT is already present as "BTCUSDT" under the same key, so the list stays at three
        // and gains no second BTC.
        QCOMPARE(listedConfirmationSymbols(rows, u"BTC/USDT"_s).size(), 3);
        // The selection is held in one spelling and the list may carry another. This finds the
        // list's own entry for the same coin, while ALL passes through unchanged.
        QCOMPARE(currentSymbolValue(listed, u"BTC/USDT"_s), u"BTCUSDT"_s);
        QCOMPARE(currentSymbolValue(listed, u"ALL"_s), u"ALL"_s);
        QCOMPARE(rowsForSelectedSymbol(rows, u"BTC/USDT"_s).size(), 2);
        // ALL keeps each of the five rows, even the one without a symbol, which no coin could
        // select.
        QCOMPARE(rowsForSelectedSymbol(rows, u"ALL"_s).size(), 5);
    }

    // A coin goes to the side with more eligible timeframes; on equal numbers the side with more
    // Confirmed rows takes it, and on a full tie it appears on both. Within a side the strongest
    // row is found by status, then by score, then by its place in the answer.
    void ranksTheSummary_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected"); // symbol@strongest timeframe/timeframes/o opposing
        // Two bullish rows against one bearish: the coin counts as bullish even though its only
        // Confirmed row is bearish. DEVELOPING outranks WATCH, so 1h is the strongest although 4h
        // comes first.
        QTest::newRow("more bullish timeframes: bullish only, opposing 1")
            << uR"([{"symbol":"BTCUSDT","timeframe":"4h","direction":"BULLISH","status":"WATCH"},
                    {"symbol":"BTCUSDT","timeframe":"1h","direction":"BULLISH","status":"DEVELOPING"},
                    {"symbol":"BTCUSDT","timeframe":"15m","direction":"BEARISH","status":"CONFIRMED"}])"_s
            << u"BULLISH"_s << 10 << QStringList{u"BTC/USDT@1h/1h,4h/o1"_s};
        QTest::newRow("the same, bearish side empty")
            << uR"([{"symbol":"BTCUSDT","timeframe":"4h","direction":"BULLISH","status":"WATCH"},
                    {"symbol":"BTCUSDT","timeframe":"1h","direction":"BULLISH","status":"DEVELOPING"},
                    {"symbol":"BTCUSDT","timeframe":"15m","direction":"BEARISH","status":"CONFIRMED"}])"_s
            << u"BEARISH"_s << 10 << QStringList();
        // One row on each side, but one Confirmed against none, so the bearish list must leave ETH
        // out.
        QTest::newRow("equal counts, more Confirmed bullish: not bearish")
            << uR"([{"symbol":"ETH","timeframe":"1h","direction":"BULLISH","status":"CONFIRMED"},
                    {"symbol":"ETH","timeframe":"4h","direction":"BEARISH","status":"WATCH"}])"_s
            << u"BEARISH"_s << 10 << QStringList();
        // One WATCH row on each side leaves nothing to decide by, so ETH is listed here with its
        // 4h row and in the next case with its 1h row, each time with one opposing.
        QTest::newRow("full tie: on both sides (bearish)")
            << uR"([{"symbol":"ETH","timeframe":"1h","direction":"BULLISH","status":"WATCH"},
                    {"symbol":"ETH","timeframe":"4h","direction":"BEARISH","status":"WATCH"}])"_s
            << u"BEARISH"_s << 10 << QStringList{u"ETH/USDT@4h/4h/o1"_s};
        QTest::newRow("full tie: on both sides (bullish)")
            << uR"([{"symbol":"ETH","timeframe":"1h","direction":"BULLISH","status":"WATCH"},
                    {"symbol":"ETH","timeframe":"4h","direction":"BEARISH","status":"WATCH"}])"_s
            << u"BULLISH"_s << 10 << QStringList{u"ETH/USDT@1h/1h/o1"_s};
        // The scores 70 and "70" are equal once read as numbers, so the earlier row, 4h, stays the
        // strongest. The timeframe list is ordered on its own and still begins with 1h.
        QTest::newRow("equal strength: the first in the answer")
            << uR"([{"symbol":"SOL","timeframe":"4h","direction":"BULLISH","status":"CONFIRMED","confluence_score":70},
                    {"symbol":"SOL","timeframe":"1h","direction":"BULLISH","status":"CONFIRMED","confluence_score":"70"}])"_s
            << u"BULLISH"_s << 10 << QStringList{u"SOL/USDT@4h/1h,4h/o0"_s};
        // CONFIRMED with a score of 10 beats DEVELOPING with 99, because the score only counts
        // between rows of equal status.
        QTest::newRow("rank before score")
            << uR"([{"symbol":"SOL","timeframe":"4h","direction":"BULLISH","status":"DEVELOPING","confluence_score":99},
                    {"symbol":"SOL","timeframe":"1h","direction":"BULLISH","status":"CONFIRMED","confluence_score":10}])"_s
            << u"BULLISH"_s << 10 << QStringList{u"SOL/USDT@1h/1h,4h/o0"_s};
        // XRP leads with two timeframes, although its second row has the lowest score of all. ADA
        // and BTC are equal in everything else, so the symbol decides and not the order of the
        // answer, where BTC came first.
        QTest::newRow("more timeframes first, then ADA before BTC")
            << uR"([{"symbol":"BTCUSDT","timeframe":"1h","direction":"BULLISH","status":"WATCH","confluence_score":50},
                    {"symbol":"ADAUSDT","timeframe":"1h","direction":"BULLISH","status":"WATCH","confluence_score":50},
                    {"symbol":"XRPUSDT","timeframe":"1h","direction":"BULLISH","status":"WATCH","confluence_score":50},
                    {"symbol":"XRPUSDT","timeframe":"4h","direction":"BULLISH","status":"WATCH","confluence_score":20}])"_s
            << u"BULLISH"_s << 10
            << QStringList{u"XRP/USDT@1h/1h,4h/o0"_s, u"ADA/USDT@1h/1h/o0"_s, u"BTC/USDT@1h/1h/o0"_s};
        // Both spellings share the key "BTC", so they form one entry with two timeframes; grouped
        // by the raw text they would be two entries.
        QTest::newRow("btcusdt and BTC/USDT merged")
            << uR"([{"symbol":"btcusdt","timeframe":"1h","direction":"BULLISH","status":"WATCH"},
                    {"symbol":"BTC/USDT","timeframe":"4h","direction":"BULLISH","status":"WATCH"}])"_s
            << u"BULLISH"_s << 10 << QStringList{u"BTC/USDT@1h/1h,4h/o0"_s};
        // Only the 2h row is left. The opposing count of 0 is the second half of the check: the
        // bearish rows with CONFLICTED and MIXED status must not count against the coin either.
        QTest::newRow("ineligible: stale, conflicted, mixed status or direction, no symbol")
            << uR"([{"symbol":"A","timeframe":"1h","direction":"BULLISH","status":"STALE"},
                    {"symbol":"A","timeframe":"4h","direction":"BEARISH","status":"CONFLICTED"},
                    {"symbol":"A","timeframe":"15m","direction":"BEARISH","status":"MIXED"},
                    {"symbol":"A","timeframe":"1d","direction":"MIXED","status":"WATCH"},
                    {"timeframe":"1h","direction":"BULLISH","status":"WATCH"},
                    {"symbol":"A","timeframe":"2h","direction":"BULLISH","status":"WATCH"}])"_s
            << u"BULLISH"_s << 10 << QStringList{u"A/USDT@2h/2h/o0"_s};
        // Three equal coins cut to two, in symbol order. The rows have no timeframe, which leaves
        // both timeframe places in the packed text empty.
        QTest::newRow("the limit") << uR"([{"symbol":"A","direction":"BULLISH","status":"WATCH"},
                                           {"symbol":"B","direction":"BULLISH","status":"WATCH"},
                                           {"symbol":"C","direction":"BULLISH","status":"WATCH"}])"_s
                                   << u"BULLISH"_s << 2 << QStringList{u"A/USDT@//o0"_s, u"B/USDT@//o0"_s};
    }
    void ranksTheSummary()
    {
        QFETCH(QString, rows);
        QFETCH(QString, side);
        QFETCH(int, limit);
        QTEST(namesOf(rankConfirmationSummary(rowsOf(rows), side, limit)), "expected");
    }

    // The limit as the answer gives it: missing, 0, negative and text give 10, 3 gives 3.
    void takesTheLimitFromTheAnswer_data()
    {
        QTest::addColumn<QJsonValue>("limit");
        QTest::addColumn<int>("rows");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 10;
        QTest::newRow("0") << QJsonValue(0) << 10;
        QTest::newRow("-3") << QJsonValue(-3) << 10;
        // A limit given as text is not read as a number, unlike scores and counts, so "5" falls
        // back to 10 just as a missing one does.
        QTest::newRow("text") << QJsonValue(u"5"_s) << 10;
        QTest::newRow("3") << QJsonValue(3) << 3;
    }
    void takesTheLimitFromTheAnswer()
    {
        QFETCH(QJsonValue, limit);
        QJsonArray data;
        // Twelve different coins, C0 to C11, because the default of 10 can only be seen when more
        // than ten entries compete.
        for (int i = 0; i < 12; ++i)
            data.append(QJsonObject{{u"symbol"_s, QString(u"C"_s + QString::number(i))}, {u"direction"_s, u"BULLISH"_s},
                                    {u"status"_s, u"WATCH"_s}});
        QJsonObject answer{{u"data"_s, data}};
        // For the "missing" row the key is left out of the answer altogether.
        if (!limit.isUndefined())
            answer.insert(u"summary_top_limit"_s, limit);
        // The size is cast because it is a qsizetype while the column holds an int, and QTEST does
        // not compare different types.
        QTEST(int(rankConfirmationSummary(confirmationRows(answer), u"BULLISH"_s, summaryTopLimit(answer)).size()), "rows");
    }

    // The text starts with the agreement label and goes on in one of two ways. If the evidence
    // holds a MACD profile, its Confirm and Trend directions follow; without one, the bullish,
    // bearish and neutral profile counts do.
    void labelsEvidence_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("agreement");
        // The directions differ in letter case on purpose: "bullish" and "BEARISH" must both find
        // their label.
        const QString both =
            uR"({"macd_agreement":"PARTIAL_BULLISH","evidence":[{"source":"macd_profile_confirm","direction":"bullish"},
                {"source":"macd_profile_trend","direction":"BEARISH"}]})"_s;
        const QString confirmOnly =
            uR"({"macd_agreement":"BEARISH","evidence":[{"source":"macd_profile_confirm","direction":"BEARISH"}]})"_s;
        // The bearish count is text and the neutral count is missing, which has to read as 1 and
        // 0.
        const QString counts =
            uR"({"macd_agreement":"BULLISH","macd_bullish_profiles":2,"macd_bearish_profiles":"1","evidence":[]})"_s;
        QTest::newRow("both profiles") << AppLanguage::English << both
                                       << u"Partial Bullish — Confirm: Bullish · Trend: Bearish"_s;
        QTest::newRow("confirm only: trend unavailable")
            << AppLanguage::English << confirmOnly << u"Aligned Bearish — Confirm: Bearish · Trend: Unavailable"_s;
        QTest::newRow("counts") << AppLanguage::English << counts << u"Aligned Bullish — 2 bullish · 1 bearish · 0 neutral"_s;
        QTest::newRow("counts, Simplified Chinese")
            << AppLanguage::SimplifiedChinese << counts << u"一致看涨 — 看涨 2 · 看跌 1 · 中性 0"_s;
        QTest::newRow("counts, Traditional Chinese")
            << AppLanguage::TraditionalChinese << counts << u"一致看漲 — 看漲 2 · 看跌 1 · 中性 0"_s;
        QTest::newRow("both, Simplified Chinese")
            << AppLanguage::SimplifiedChinese << both << u"部分看涨 — 确认：看涨 · 趋势：看跌"_s;
        QTest::newRow("both, Malay") << AppLanguage::Malay << both
                                     << u"Bullish Separa — Pengesahan: Menaik · Trend: Menurun"_s;
        // An empty row gives "-" for the agreement and three zeros, so nothing needs to be checked
        // before the call.
        QTest::newRow("no agreement") << AppLanguage::English << uR"({})"_s
                                      << u"- — 0 bullish · 0 bearish · 0 neutral"_s;
    }
    void labelsEvidence()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, row);
        // The language has to be set before the label is built, because the text is put together
        // in whichever language is current at the call.
        AppLocalizations::setCurrent(language);
        const QJsonObject map = json(row);
        QTEST(evidenceText::profileAgreementText(map, map.value(u"evidence"_s).toArray()), "agreement");
    }

    // Own labels first, then the catalogue, then the code as it came.
    void labelsSourcesAndContexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonValue>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("MACD confirm") << u"source"_s << QJsonValue(u"macd_profile_confirm"_s) << u"MACD Confirm"_s;
        // The blanks around the code must not keep it from finding its own label.
        QTest::newRow("MACD trend") << u"source"_s << QJsonValue(u" macd_profile_trend "_s) << u"MACD Trend"_s;
        QTest::newRow("catalogue source") << u"source"_s << QJsonValue(u"RSI"_s) << u"RSI"_s;
        QTest::newRow("unknown source: blanks for underscores")
            << u"source"_s << QJsonValue(u"ORDER_FLOW_X"_s) << u"ORDER FLOW X"_s;
        // Missing values are not treated alike: a TD context reads "None", MACD agreement and
        // breakout show "-", and an empty risk stays empty.
        QTest::newRow("TD missing reads NONE") << u"td"_s << QJsonValue(QJsonValue::Undefined) << u"None"_s;
        QTest::newRow("TD setup") << u"td"_s << QJsonValue(u"BUY_SETUP_5"_s) << u"Buy Setup 5"_s;
        // An unknown TD or risk code keeps its underscores, whereas an unknown source has them
        // replaced by blanks.
        QTest::newRow("TD unknown") << u"td"_s << QJsonValue(u"ODD_TD"_s) << u"ODD_TD"_s;
        QTest::newRow("risk empty") << u"risk"_s << QJsonValue(u""_s) << QString();
        QTest::newRow("risk unknown") << u"risk"_s << QJsonValue(u"ODD_RISK"_s) << u"ODD_RISK"_s;
        QTest::newRow("macd unknown goes to the column labels")
            << u"macd"_s << QJsonValue(u"neutral"_s) << u"Neutral"_s;
        QTest::newRow("macd missing") << u"macd"_s << QJsonValue(QJsonValue::Null) << u"-"_s;
        QTest::newRow("breakout missing") << u"breakout"_s << QJsonValue(QJsonValue::Undefined) << u"-"_s;
        QTest::newRow("price/OI action unknown: neutral") << u"action"_s << QJsonValue(u"X"_s) << u"Neutral"_s;
    }
    void labelsSourcesAndContexts()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonValue, code);
        QString label;
        // The kind column picks the function under test, so a single table covers all six. A kind
        // not named here ends in the price/OI branch, so a new one needs its own branch before the
        // last else.
        if (kind == u"source")
            label = evidenceText::evidenceSourceLabel(code);
        else if (kind == u"td")
            label = evidenceText::tdContextLabel(code);
        else if (kind == u"risk")
            label = evidenceText::riskContextLabel(code);
        else if (kind == u"macd")
            label = evidenceText::macdAgreementLabel(code);
        else if (kind == u"breakout")
            label = evidenceText::breakoutStatusText(code);
        else
            label = evidenceText::priceOiActionText(code);
        QTEST(label, "label");
    }
};

// A core application is enough, since no widget is created; the QColor compared above is a plain
// value. The .moc include below is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(ConfirmationRulesTest)
#include "test_confirmation_rules.moc"
