/*
 * Tests the forecast panel's rules as plain functions over JSON and view states. The data tables
 * hold JSON as text; json and jsonValue parse it, the function under test runs, and the result is
 * compared with the column beside it. Several groups meet in applyForecastResponse, which takes
 * the offered horizons from an answer, drops selections the answer no longer offers and tells the
 * caller whether to load again. The tables put boundary values, missing fields and wrong types
 * next to ordinary input, so a changed rule shows up as a named row.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "foundation/net/api_error.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/forecast_book_labels.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_query.h"
#include "panels/forecast/forecast_row_filter.h"
#include "panels/forecast/forecast_rows.h"
#include "forecast_views.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Lets std::optional<int> be a column type for positiveInt. It has to stand at global scope and
// before the first addColumn that uses it.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {
// Text that does not parse, or is not an object, gives an empty object and no error, so a typing
// slip in a table row looks like missing data.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A lone value is wrapped in brackets to make a document: 60 becomes [60], and at(0) takes it out
// again.
QJsonValue jsonValue(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// Keeps the order of the pairs and does no percent-encoding, so a comparison also fixes the order
// of the parameters and "b:cross" keeps its colon.
QString queryText(const ApiQuery &query)
{
    QStringList parts;
    for (const auto &[key, value] : query)
        parts.append(key + u'=' + value);
    return parts.join(u'&');
}

// A published row that UP leads with 0.7. It has no quality field, which the "quality missing" row
// in rowMatches_data depends on.
const char *kShadowUp = R"({"symbol":"BTCUSDT","horizon_minutes":60,"status":"SHADOW",
    "forecast_contract":"candle-forecast-v2","probabilities":{"UP":0.7,"DOWN":0.2,"SIDEWAYS":0.1}})";
} // namespace

// The forecast panel's rules that need no screen: reading answers and rows, the query, applying
// an answer, the start clamps, the row filter, book labels, status labels and value formats.
class ForecastRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offeredHorizons_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<int>>("offered");
        // The text "60" is read as a number, "x" and 0 are dropped, and 60.0 and the second 15 are
        // repeats, which leaves 15 and 60.
        QTest::newRow("mixed entries") << uR"({"horizons":[15,"60","x",0,60.0,15]})"_s << QList<int>{15, 60};
        QTest::newRow("neither horizons nor data") << u"{}"_s << QList<int>{30, 60, 240};
        QTest::newRow("an empty list falls back") << uR"({"horizons":[]})"_s << QList<int>{30, 60, 240};
        // The row without a horizon counts as 60, the text "30" is read as a number, the bare 5 is
        // not a row, and the result is sorted.
        QTest::newRow("from the rows, missing is 60")
            << uR"({"data":[{"horizon_minutes":240},{},{"horizon_minutes":"30"},5]})"_s << QList<int>{30, 60, 240};
        // One horizon found in the rows is enough; the three defaults are not added to it.
        QTest::newRow("rows of one horizon") << uR"({"data":[{"horizon_minutes":15}]})"_s << QList<int>{15};
        // The rows are not looked at when the answer has a usable list of its own.
        QTest::newRow("horizons win over rows")
            << uR"({"horizons":[60],"data":[{"horizon_minutes":15}]})"_s << QList<int>{60};
    }
    void offeredHorizons()
    {
        QFETCH(QString, answer);
        QFETCH(QList<int>, offered);
        QCOMPARE(offeredForecastHorizons(json(answer.toUtf8().constData())), offered);
    }

    void positiveInt_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("integer") << u"60"_s << std::optional<int>(60);
        QTest::newRow("whole real") << u"60.0"_s << std::optional<int>(60);
        // A fraction is refused, not rounded or cut.
        QTest::newRow("fraction") << u"60.5"_s << std::optional<int>();
        QTest::newRow("text trimmed") << u"\" 240 \""_s << std::optional<int>(240);
        // Stricter than for numbers: 60.0 passes as a JSON number but not as text.
        QTest::newRow("text of a real") << u"\"60.0\""_s << std::optional<int>();
        QTest::newRow("not a number") << u"\"abc\""_s << std::optional<int>();
        // Zero is the first value refused; one, below, is the smallest accepted.
        QTest::newRow("zero") << u"0"_s << std::optional<int>();
        QTest::newRow("negative") << u"-5"_s << std::optional<int>();
        QTest::newRow("one") << u"1"_s << std::optional<int>(1);
        // true is not taken as 1.
        QTest::newRow("boolean") << u"true"_s << std::optional<int>();
        QTest::newRow("null") << u"null"_s << std::optional<int>();
    }
    void positiveInt()
    {
        QFETCH(QString, value);
        QFETCH(std::optional<int>, expected);
        QCOMPARE(positiveIntOrNull(jsonValue(value.toUtf8().constData())), expected);
    }

    void filterQuery_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("query");
        // The minimum goes out as it was typed, ".6", without a leading zero.
        QTest::newRow("forecast, staff")
            << 0 << true
            << u"symbol=BTCUSDT&horizon=60&quality=PROMISING&readiness=ready&direction=UP&minimum_probability=.6"_s;
        // The view still holds a quality here; it is left out because of the audience.
        QTest::newRow("summary user never sends quality")
            << 0 << false << u"symbol=BTCUSDT&horizon=60&readiness=ready&direction=UP&minimum_probability=.6"_s;
        // The trade filters take the place of direction and minimum probability, and the readiness
        // set for this tab is not sent.
        QTest::newRow("trade risk never sends readiness")
            << 1 << true
            << u"symbol=BTCUSDT&horizon=60&quality=NO_EDGE&book=b:cross&trade_direction=LONG&trade_timeframe=1h&risk_availability=available"_s;
        // Quality and readiness come from the third slot of their arrays, the one that belongs to
        // tab 2.
        QTest::newRow("validation")
            << 2 << true << u"symbol=BTCUSDT&horizon=60&quality=INSUFFICIENT_EVIDENCE&readiness=unavailable&validation_metric=mae"_s;
    }
    void filterQuery()
    {
        QFETCH(int, tab);
        QFETCH(bool, staff);
        QFETCH(QString, query);
        // Every filter is filled in at once, so the query shows which ones a tab leaves out and
        // not merely which ones were set.
        ForecastViewState view = test::viewWith(tab);
        view.symbol = u"BTCUSDT"_s;
        view.horizon = u"60"_s;
        view.book = u"b:cross"_s;
        view.direction = u"UP"_s;
        view.minimumProbability = u".6"_s;
        view.tradeDirection = u"LONG"_s;
        view.tradeTimeframe = u"1h"_s;
        view.riskAvailability = u"available"_s;
        view.validationMetric = u"mae"_s;
        view.readiness = {u"ready"_s, u"ready"_s, u"unavailable"_s};
        view.quality = {u"PROMISING"_s, u"NO_EDGE"_s, u"INSUFFICIENT_EVIDENCE"_s};
        QCOMPARE(queryText(forecastFilterQuery(view, staff)), query);
        // A view with nothing chosen adds no parameter, whatever the tab or audience of the row.
        QCOMPARE(forecastFilterQuery(kDefaultForecastViewState, staff), ApiQuery());
    }

    // Each row starts from horizon 240, book b:x and timeframe 1h, and lists what is left of them
    // after the answer.
    void applyAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("horizon");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<bool>("reloadAfter");
        QTest::addColumn<int>("page");
        // 240 is not among 30 and 60, so it is cleared. The server had cut its page with that
        // filter in force, so the caller must load again; the page number 2 comes from the answer.
        QTest::newRow("240 not offered, server-paged")
            << uR"({"horizons":[30,60],"pagination":{"page":2,"total_symbols":30}})"_s << false << QString() << u"b:x"_s
            << u"1h"_s << true << 2;
        // The horizon is cleared as above, but without pagination no new load is asked for.
        QTest::newRow("240 not offered, not paged") << uR"({"horizons":[30,60]})"_s << false << QString() << u"b:x"_s
                                                     << u"1h"_s << false << 1;
        // With neither horizons nor data the defaults 30, 60 and 240 are offered, so 240 stays.
        QTest::newRow("240 offered stays") << uR"({"pagination":{"page":1}})"_s << false << u"240"_s << u"b:x"_s
                                           << u"1h"_s << false << 1;
        // Losing a book or a timeframe on a server-paged answer calls for a new load, just as
        // losing the horizon does.
        QTest::newRow("staff: book and timeframe gone from the facets")
            << uR"({"facets":{"books":[{"book_key":"b:y"}],"timeframes":["4h"]},"pagination":{"page":1}})"_s << true
            << u"240"_s << QString() << QString() << true << 1;
        QTest::newRow("staff: book and timeframe still offered")
            << uR"({"facets":{"books":[{"book_key":"b:x"}],"timeframes":["1h"]}})"_s << true << u"240"_s << u"b:x"_s
            << u"1h"_s << false << 1;
        // When there are no facets, the choices are gathered from the trades in the rows instead.
        QTest::newRow("staff without facets: from the rows' trade risks")
            << uR"({"data":[{"horizon_minutes":240,"trade_risks":[{"book_key":"b:x","timeframe":"1h"}]}]})"_s << true
            << u"240"_s << u"b:x"_s << u"1h"_s << false << 1;
        // 240 is offered and stays selected, so the trade in the 60-minute row does not count, and
        // both book and timeframe are cleared.
        QTest::newRow("staff without facets: rows at other horizons do not count")
            << uR"({"horizons":[240],"data":[{"horizon_minutes":60,"trade_risks":[{"book_key":"b:x","timeframe":"1h"}]}]})"_s
            << true << u"240"_s << QString() << QString() << false << 1;
        // The order of steps shows here. The only row is at 60 minutes, so 240 is cleared first;
        // with no horizon left the row counts, and its baseline with 2 trades keeps b:x. A
        // baseline offers no timeframe, so 1h goes.
        QTest::newRow("staff: the book of a shadow baseline counts")
            << uR"({"data":[{"horizon_minutes":60,"shadow_baseline":{"books":{"b:x":{"groups":{"all":{"trades":2}}}}}}]})"_s
            << true << QString() << u"b:x"_s << QString() << false << 1;
        // The empty facet lists would clear both selections for staff; for this audience they are
        // not applied.
        QTest::newRow("summary users keep book and timeframe")
            << uR"({"facets":{"books":[],"timeframes":[]}})"_s << false << u"240"_s << u"b:x"_s << u"1h"_s << false << 1;
    }
    void applyAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(bool, staff);
        QFETCH(QString, horizon);
        QFETCH(QString, book);
        QFETCH(QString, timeframe);
        QFETCH(bool, reloadAfter);
        QFETCH(int, page);
        ForecastViewState view;
        view.horizon = u"240"_s;
        view.book = u"b:x"_s;
        view.tradeTimeframe = u"1h"_s;
        QJsonObject facets;
        QList<int> offered;
        // The call changes all three objects in place and returns whether the caller has to load
        // again.
        const bool reload = applyForecastResponse(json(answer.toUtf8().constData()), staff,
                                                {.view = &view, .facets = &facets, .offeredHorizons = &offered});
        QCOMPARE(view.horizon, horizon);
        QCOMPARE(view.book, book);
        QCOMPARE(view.tradeTimeframe, timeframe);
        QCOMPARE(reload, reloadAfter);
        QCOMPARE(view.pages[0], page);
    }

    void applyAnswerRefusesBadLists_data()
    {
        QTest::addColumn<QString>("answer");
        // An object where a list is expected; the other two rows put a text and a number there.
        // Each answer also has a valid horizon list, so the test can see how far reading got.
        QTest::newRow("data") << uR"({"horizons":[15],"data":{}})"_s;
        QTest::newRow("books") << uR"({"horizons":[15],"facets":{"books":"x"}})"_s;
        QTest::newRow("timeframes") << uR"({"horizons":[15],"facets":{"timeframes":7}})"_s;
    }
    void applyAnswerRefusesBadLists()
    {
        QFETCH(QString, answer);
        ForecastViewState view;
        QJsonObject facets;
        QList<int> offered;
        // The horizons have already been written when the bad list is met, so a caller that
        // catches this must expect a partly applied answer.
        QVERIFY_THROWS_EXCEPTION(GeneralFailure, applyForecastResponse(json(answer.toUtf8().constData()), true,
                                                                     {&view, &facets, &offered}));
        // What came before the lists stays applied.
        QCOMPARE(offered, QList<int>{15});
        // Summary users do not read those lists.
        applyForecastResponse(json(answer.toUtf8().constData()), false, {&view, &facets, &offered});
    }

    // Columns run from what is asked for (tab, page size, page) to what must come out, in the same
    // order.
    void startClamps_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("expectedTab");
        QTest::addColumn<int>("expectedPageSize");
        QTest::addColumn<int>("expectedPage");
        // Only the tab falls back to 0; the page size and the page numbers are kept.
        QTest::newRow("non-staff on tab 2") << false << 2 << 25 << 3 << 0 << 25 << 3;
        QTest::newRow("staff on tab 2") << true << 2 << 50 << 3 << 2 << 50 << 3;
        // Staff are held to the highest tab: 7 becomes 2.
        QTest::newRow("staff above the tabs") << true << 7 << 10 << 1 << 2 << 10 << 1;
        // 20 is not one of the offered sizes and becomes 10, while 10, 25 and 50 pass through in
        // the other rows.
        QTest::newRow("page size 20") << true << 0 << 20 << 1 << 0 << 10 << 1;
        QTest::newRow("page 0") << true << 0 << 10 << 0 << 0 << 10 << 1;
        // Pages are kept between 1 and 1000000, so 2000000 comes down to the cap and 0, in the row
        // above, goes up to 1.
        QTest::newRow("page above the cap") << true << 0 << 10 << 2000000 << 0 << 10 << 1000000;
    }
    void startClamps()
    {
        QFETCH(bool, staff);
        QFETCH(int, tab);
        QFETCH(int, pageSize);
        QFETCH(int, page);
        ForecastViewState initial;
        initial.tab = tab;
        initial.pageSize = pageSize;
        // The same page goes into each slot and the last one is checked, so the limits must hold
        // for tabs other than the open one too.
        initial.pages = {page, page, page};
        // A filter that has no range to keep passes through unchanged.
        initial.symbol = u"ETHUSDT"_s;
        const ForecastViewState view = clampedStartView(initial, staff);
        QTEST(view.tab, "expectedTab");
        QTEST(view.pageSize, "expectedPageSize");
        QTEST(view.pages[2], "expectedPage");
        QCOMPARE(view.symbol, u"ETHUSDT"_s);
    }

    void bookLabels_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("label");
        // The key names no scanner, so "Strict Scanner" is put in as the third part. 0.30 keeps
        // its last zero because the number is copied as text, and the unknown maxlate0.5 stands as
        // it is.
        QTest::newRow("numbers as written, unknown segments as they stand")
            << uR"({"book_key":"time_to_market:cross:btc_er0.30:maxlate0.5"})"_s
            << u"Time-to-Market · Cross · Strict Scanner · BTC 1h trend (ER ≥ 0.30) · maxlate0.5"_s;
        // The relaxed code takes the place of the strict default instead of being added after it.
        QTest::newRow("relaxed and no neutral guard")
            << uR"({"book_key":"balanced_intraday:slope_turn:relaxed:no_neutral_guard"})"_s
            << u"Balanced Intraday · Slope Turn · Relaxed Scanner · No Neutral Guard"_s;
        // Both codes are shown, although the second label already includes the first.
        QTest::newRow("short twice, in key order") << uR"({"book_key":"aggressive:cross:short:short_vol2"})"_s
                                                   << u"Aggressive · Cross · Strict Scanner · SHORT only · SHORT only, volume > 2×"_s;
        // The number is lifted out of a code that fits the pattern; trailx has none and stays raw.
        QTest::newRow("trailing codes")
            << uR"({"book_key":"aggressive:cross:trail1.5atr:trail2r:trailx"})"_s
            << u"Aggressive · Cross · Strict Scanner · Trailing SL 1.5 ATR, no TP · Trailing SL from 2R · trailx"_s;
        QTest::newRow("secondary shadow") << uR"({"book_key":"system_baseline_shadow_v2:cross"})"_s
                                          << u"System Baseline Secondary Shadow · Cross · Strict Scanner"_s;
        // A key without a colon is not split, so it gets no scanner part.
        QTest::newRow("one segment") << uR"({"book_key":"custombook"})"_s << u"custombook"_s;
        // For such a key the given label wins over the key itself.
        QTest::newRow("one segment with a label") << uR"({"book_key":"custombook","book_label":"Custom"})"_s
                                                  << u"Custom"_s;
        // This preset has one fixed label, and the segments after it, even "relaxed", add nothing.
        QTest::newRow("SMC alone") << uR"({"book_key":"smc_bos_ob:cross:relaxed"})"_s
                                   << u"SMC sweep + order block retest · 15m"_s;
        // Only the preset name comes from the label, cut at its first separator. The second part
        // is still read from the key, which is why it says breakout and not cross.
        QTest::newRow("unknown preset takes the label's first part")
            << uR"({"book_key":"custom_x:breakout","book_label":"My preset · cross"})"_s
            << u"My preset · breakout · Strict Scanner"_s;
        // With no label to borrow from, the raw preset name stays.
        QTest::newRow("unknown preset without a label") << uR"({"book_key":"custom_x:cross:pullback0.5"})"_s
                                                        << u"custom_x · Cross · Strict Scanner · Pullback 0.5 ATR"_s;
        // A lone colon makes two empty segments. They are kept as empty parts, and the scanner
        // default still follows.
        QTest::newRow("empty segments decode") << uR"({"book_key":":"})"_s << u" ·  · Strict Scanner"_s;
        // Plain "trail" without a number has its own label, separate from the numbered forms
        // above; the unknown daystop2 is kept at the end.
        QTest::newRow("flags") << uR"({"book_key":"aggressive:cross:no_direction_check:trail:btc_dir:beardiv30m:ctx:daystop2"})"_s
                               << u"Aggressive · Cross · Strict Scanner · No Direction Check · Trailing SL (live rules) · "
                                  u"With BTC 1h direction · No LONG after 30m Bear div · "
                                  u"LONG before trend confirms, SHORT confirmed · daystop2"_s;
        // A missing key gives an empty text rather than a scanner label on its own.
        QTest::newRow("no key") << uR"({})"_s << QString();
    }
    void bookLabels()
    {
        QFETCH(QString, book);
        QFETCH(QString, label);
        QCOMPARE(decodeBookKey(json(book.toUtf8().constData()), AppLocalizations::english()), label);
    }

    void bookLabelsInChinese()
    {
        // The 1.5 stands first in this translation, so the number has to go through the translated
        // sentence and cannot be tacked on to its end.
        QCOMPARE(decodeBookKey(QJsonObject{{u"book_key"_s, u"aggressive:cross:trail1.5atr"_s}},
                               AppLocalizations::traditionalChinese()),
                 u"積極 · 交叉 · 嚴格掃描器 · 1.5 ATR 移動止損，無止盈"_s);
    }

    // A row of this table is one filter, given by name and value for viewWith, against one
    // forecast row. Filters that do not belong to the tab or audience must let the row through.
    void rowMatches_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("matches");
        const QString up = QString::fromUtf8(kShadowUp);
        QTest::newRow("no filter") << 0 << true << QString() << QString() << up << true;
        QTest::newRow("symbol equal") << 0 << true << u"symbol"_s << u"BTCUSDT"_s << up << true;
        QTest::newRow("symbol other") << 0 << true << u"symbol"_s << u"ETHUSDT"_s << up << false;
        // The row has no horizon and is matched as 60, the same default as in offeredHorizons.
        QTest::newRow("horizon missing counts as 60") << 0 << true << u"horizon"_s << u"60"_s
                                                      << uR"({"status":"SHADOW"})"_s << true;
        QTest::newRow("horizon other") << 0 << true << u"horizon"_s << u"30"_s << up << false;
        // A row that gives no quality is treated as the lowest grade rather than left out of the
        // filter.
        QTest::newRow("quality missing is insufficient")
            << 0 << true << u"quality"_s << u"INSUFFICIENT_EVIDENCE"_s << up << true;
        // The row has no such quality, yet it passes because this audience has no quality filter.
        QTest::newRow("quality ignored for summary users") << 0 << false << u"quality"_s << u"PROMISING"_s << up << true;
        QTest::newRow("ready keeps published") << 0 << true << u"readiness"_s << u"ready"_s << up << true;
        QTest::newRow("unavailable hides published") << 0 << true << u"readiness"_s << u"unavailable"_s << up << false;
        // Readiness is not sent to the server for this tab, but it still hides rows here when it
        // is set.
        QTest::newRow("ready on trade risk hides others")
            << 1 << true << u"readiness"_s << u"ready"_s << uR"({"status":"STALE_DATA"})"_s << false;
        QTest::newRow("direction UP") << 0 << true << u"direction"_s << u"UP"_s << up << true;
        // A row that is not published has no direction, so a direction filter hides it.
        QTest::newRow("direction UP hides unpublished")
            << 0 << true << u"direction"_s << u"UP"_s << uR"({"status":"STALE_DATA"})"_s << false;
        // UP leads this row, yet a DOWN filter does not hide it, because direction belongs to
        // another tab.
        QTest::newRow("direction ignored on validation") << 2 << true << u"direction"_s << u"DOWN"_s << up << true;
        // 0.7 against .7 passes, so the limit itself is included.
        QTest::newRow("minimum .7 met") << 0 << true << u"minimum"_s << u".7"_s << up << true;
        QTest::newRow("minimum on a tie fails")
            << 0 << true << u"minimum"_s << u".5"_s
            << uR"({"status":"SHADOW","probabilities":{"UP":0.35,"DOWN":0.35,"SIDEWAYS":0.3}})"_s << false;
        // A missing baseline is not taken as zero or as a pass; the row has nothing to be compared
        // with and is hidden.
        QTest::newRow("brier without baseline")
            << 2 << true << u"validation"_s << u"brier"_s << uR"({"status":"SHADOW","validation":{"brier":0.5}})"_s << false;
        // 0.5 is below 0.6, and a lower error than the baseline is what this filter asks for.
        QTest::newRow("brier below")
            << 2 << true << u"validation"_s << u"brier"_s
            << uR"({"status":"SHADOW","validation":{"brier":0.5,"baseline_brier":0.6}})"_s << true;
        // 0.6 against 0.6 fails, so the error must be strictly lower.
        QTest::newRow("mae not below")
            << 2 << true << u"validation"_s << u"mae"_s
            << uR"({"status":"SHADOW","validation":{"return_mae_pct":0.6,"no_change_mae_pct":0.6}})"_s << false;
        // 0.8 is the border and belongs to the high side, so a row can never match both coverage
        // filters.
        QTest::newRow("coverage 0.8 is high") << 2 << true << u"validation"_s << u"coverage_high"_s
                                              << uR"({"status":"SHADOW","validation":{"interval_coverage":0.8}})"_s << true;
        QTest::newRow("coverage 0.8 is not low") << 2 << true << u"validation"_s << u"coverage_low"_s
                                                 << uR"({"status":"SHADOW","validation":{"interval_coverage":0.8}})"_s << false;
        // A metric name the filter does not know hides the row rather than being ignored.
        QTest::newRow("unknown metric") << 2 << true << u"validation"_s << u"sharpe"_s
                                        << uR"({"status":"SHADOW","validation":{}})"_s << false;
        // A coverage of 0.9 would pass, but the row's status is not a published one.
        QTest::newRow("metric needs a published row")
            << 2 << true << u"validation"_s << u"coverage_high"_s
            << uR"({"status":"STALE_DATA","validation":{"interval_coverage":0.9}})"_s << false;
        // One matching trade is enough; the other trade in the row does not spoil it.
        QTest::newRow("a trade of the book") << 1 << true << u"book"_s << u"b:x"_s
                                             << uR"({"trade_risks":[{"book_key":"b:y"},{"book_key":"b:x"}]})"_s << true;
        // The row has no trades at all, but its baseline counts one trade for the book.
        QTest::newRow("book only through the shadow baseline")
            << 1 << true << u"book"_s << u"b:x"_s
            << uR"({"trade_risks":[],"shadow_baseline":{"books":{"b:x":{"groups":{"all":{"trades":1}}}}}})"_s << true;
        // The same baseline with 0 trades gives no match, so being listed is not enough.
        QTest::newRow("a baseline book without trades does not count")
            << 1 << true << u"book"_s << u"b:x"_s
            << uR"({"shadow_baseline":{"books":{"b:x":{"groups":{"all":{"trades":0}}}}}})"_s << false;
        // The book entry is empty and counts no trades; being named as the available live book is
        // what makes it match.
        QTest::newRow("the live book counts when available")
            << 1 << true << u"book"_s << u"b:x"_s
            << uR"({"shadow_baseline":{"live_book":{"available":true,"book_key":"b:x"},"books":{"b:x":{}}}})"_s << true;
        QTest::newRow("rates available") << 1 << true << u"rates"_s << u"available"_s
                                         << uR"({"trade_risks":[{"rates":{"stop_first":0.2,"target_first":0.3,"unresolved":0.5}}]})"_s
                                         << true;
        // A set of rates counts as available only when its three parts are there. Without
        // "unresolved" the trade falls under unavailable, in line with the dashes in the Trade
        // risk view.
        QTest::newRow("rates unavailable, one missing")
            << 1 << true << u"rates"_s << u"unavailable"_s
            << uR"({"trade_risks":[{"rates":{"stop_first":0.2,"target_first":0.3}}]})"_s << true;
        QTest::newRow("rates available, none") << 1 << true << u"rates"_s << u"available"_s
                                               << uR"({"trade_risks":[{"book_key":"b:x"}]})"_s << false;
        // A baseline can stand in for a trade when the book is the filter. It says nothing about
        // direction, so with a direction set a real trade has to match, and this one is SHORT.
        QTest::newRow("trade direction with baseline book is no book-only match")
            << 1 << true << u"trade_direction"_s << u"LONG"_s
            << uR"({"trade_risks":[{"direction":"SHORT"}],"shadow_baseline":{"books":{"b:x":{"groups":{"all":{"trades":1}}}}}})"_s
            << false;
    }
    void rowMatches()
    {
        QFETCH(int, tab);
        QFETCH(bool, staff);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, row);
        QFETCH(bool, matches);
        // viewWith turns the name from the table into the matching field, so a misspelt name would
        // mean no filter.
        const ForecastViewState view = test::viewWith(tab, field, value);
        QCOMPARE(forecastRowMatches(view, staff, json(row.toUtf8().constData())), matches);
    }

    void minimumProbability_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("meets");
        // An empty minimum means that no filter is set.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow(".6 is 0.6") << u".6"_s << true;
        // The comparison is "at least": 0.7 meets .7 and fails .71.
        QTest::newRow("exactly the top") << u".7"_s << true;
        QTest::newRow("above the top") << u".71"_s << false;
        // Text that is no number hides the row, unlike empty text, which lets it through.
        QTest::newRow("not a number") << u"x"_s << false;
    }
    void minimumProbability()
    {
        QFETCH(QString, minimum);
        QFETCH(bool, meets);
        QCOMPARE(meetsMinimumProbability(json(kShadowUp), minimum), meets);
    }

    // Shows when a SHADOW row is replaced by a pending one, depending on its contract.
    void normalizeRows_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("normalized");
        // The row is cut down to symbol, horizon and status, so its probabilities cannot be shown.
        // The missing horizon is written out as 60.
        QTest::newRow("older contract") << uR"({"symbol":"X","status":"SHADOW","forecast_contract":"candle-forecast-v1","probabilities":{"UP":1}})"_s
                                        << uR"({"horizon_minutes":60,"status":"V2_MODEL_PENDING","symbol":"X"})"_s;
        // A missing contract counts as an old one; the horizon the row does have is kept.
        QTest::newRow("no contract") << uR"({"symbol":"X","horizon_minutes":30,"status":"SHADOW"})"_s
                                     << uR"({"horizon_minutes":30,"status":"V2_MODEL_PENDING","symbol":"X"})"_s;
        // Unknown fields survive, and no horizon is filled in when the row is left alone.
        QTest::newRow("current contract unchanged")
            << uR"({"symbol":"X","status":"SHADOW","forecast_contract":"candle-forecast-v2","extra":1})"_s
            << uR"({"extra":1,"forecast_contract":"candle-forecast-v2","status":"SHADOW","symbol":"X"})"_s;
        // The contract matters for SHADOW rows only; here it is missing and nothing changes.
        QTest::newRow("other status unchanged") << uR"({"symbol":"X","status":"STALE_DATA"})"_s
                                                << uR"({"status":"STALE_DATA","symbol":"X"})"_s;
    }
    void normalizeRows()
    {
        QFETCH(QString, row);
        QFETCH(QString, normalized);
        // QJsonObject compares by key and value, so the order of fields in the text is of no
        // account.
        QCOMPARE(normalizeShadowRow(json(row.toUtf8().constData())), json(normalized.toUtf8().constData()));
    }

    void rowPipeline()
    {
        // Only A and E can pass. B, C and D have a horizon that is given but not a positive whole
        // number, which drops the row and does not fall back to 60 as a missing one does; the 7 is
        // not an object.
        const QJsonObject answer =
            json(R"({"data":[{"symbol":"A","horizon_minutes":"240","status":"STALE_DATA"},{"symbol":"B","horizon_minutes":0},
                 {"symbol":"C","horizon_minutes":-5},{"symbol":"D","horizon_minutes":"abc"},{"symbol":"E"},7]})");
        const QList<QJsonObject> rows = forecastRowsOf(answer, {60, 240});
        QCOMPARE(rows.size(), 2);
        // The text "240" comes back as a number, so code that reads the rows later need not parse
        // it again.
        QCOMPARE(rows[0].value(u"horizon_minutes"_s), QJsonValue(240));
        QCOMPARE(rows[1].value(u"symbol"_s), QJsonValue(u"E"_s));
        QCOMPARE(rows[1].value(u"horizon_minutes"_s), QJsonValue(60));
        // With 240 alone on offer, E at its default of 60 is left out.
        QCOMPARE(forecastRowsOf(answer, {240}).size(), 1);
    }

    void timeframesByLength()
    {
        // The order is by duration; as plain text "1d" would come before "30m". The empty text,
        // the number 5 and the second "4h" are dropped.
        QCOMPARE(sortedTradeTimeframes({u"1d"_s, u"4h"_s, u""_s, u"15m"_s, 5, u"30m"_s, u"4h"_s}),
                 (QStringList{u"15m"_s, u"30m"_s, u"4h"_s, u"1d"_s}));
        // Units are converted before comparing: 90 minutes are more than 60, and 60m equals 1h.
        QVERIFY(compareTimeframes(u"90m"_s, u"1h"_s) > 0);
        QCOMPARE(compareTimeframes(u"60m"_s, u"1h"_s), 0);
        // A timeframe with no readable number counts as length zero.
        QCOMPARE(compareTimeframes(u"xh"_s, u"0m"_s), 0);
    }

    void leadingDirection_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("direction");
        // UP and DOWN share the top at 0.4, so neither is picked.
        QTest::newRow("tie at the top") << uR"({"status":"SHADOW","probabilities":{"UP":0.4,"DOWN":0.4,"SIDEWAYS":0.2}})"_s
                                        << u"MIXED"_s;
        // The three values add up to 0.9 and are still accepted, so the sum is not checked.
        QTest::newRow("three-way tie") << uR"({"status":"SHADOW","probabilities":{"UP":0.3,"DOWN":0.3,"SIDEWAYS":0.3}})"_s
                                       << u"MIXED"_s;
        QTest::newRow("sideways leads") << uR"({"status":"SHADOW","probabilities":{"UP":0.2,"DOWN":0.3,"SIDEWAYS":0.5}})"_s
                                        << u"SIDEWAYS"_s;
        QTest::newRow("down leads") << uR"({"status":"SHADOW","probabilities":{"UP":0.2,"DOWN":0.5,"SIDEWAYS":0.3}})"_s
                                    << u"DOWN"_s;
        // All three probabilities are needed; UP is not named as leader when one is missing.
        QTest::newRow("sideways missing") << uR"({"status":"SHADOW","probabilities":{"UP":0.5,"DOWN":0.3}})"_s << QString();
        // A value outside 0 to 1 rejects the whole set, even though the other two are valid.
        QTest::newRow("above 1") << uR"({"status":"SHADOW","probabilities":{"UP":1.2,"DOWN":0.3,"SIDEWAYS":0}})"_s
                                 << QString();
        // The probabilities are complete and UP leads, but the status decides first.
        QTest::newRow("not published") << uR"({"status":"STALE_DATA","probabilities":{"UP":0.7,"DOWN":0.2,"SIDEWAYS":0.1}})"_s
                                       << QString();
        // A list in place of the map gives an empty text, the same result as missing values.
        QTest::newRow("probabilities not a map") << uR"({"status":"SHADOW","probabilities":[0.7]})"_s << QString();
    }
    void leadingDirection()
    {
        QFETCH(QString, row);
        QFETCH(QString, direction);
        QCOMPARE(leadingForecastDirection(json(row.toUtf8().constData())), direction);
    }

    // Each status is checked in two languages, so a label that is missing in one of them is
    // noticed.
    void statusLabels_data()
    {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("traditional");
        QTest::newRow("SHADOW") << QJsonValue(u"SHADOW"_s) << u"Shadow only"_s << u"僅影子觀察"_s;
        QTest::newRow("DISABLED") << QJsonValue(u"DISABLED"_s) << u"Disabled — deployment and model review required"_s
                                  << u"已停用 — 需要部署與模型審核"_s;
        QTest::newRow("STALE_DATA") << QJsonValue(u"STALE_DATA"_s) << u"Stale data — forecast withheld"_s
                                    << u"資料過期 — 已隱藏預測"_s;
        QTest::newRow("MODEL_MISSING") << QJsonValue(u"MODEL_MISSING"_s) << u"No trained model"_s << u"尚無已訓練模型"_s;
        QTest::newRow("V2_MODEL_PENDING") << QJsonValue(u"V2_MODEL_PENDING"_s) << u"V2 model training pending"_s
                                          << u"V2模型訓練待完成"_s;
        QTest::newRow("OUT_OF_DISTRIBUTION") << QJsonValue(u"OUT_OF_DISTRIBUTION"_s)
                                             << u"Unfamiliar conditions — forecast withheld"_s << u"陌生市場條件 — 已隱藏預測"_s;
        QTest::newRow("MODEL_EXPIRED") << QJsonValue(u"MODEL_EXPIRED"_s) << u"Model expired"_s << u"模型已過期"_s;
        QTest::newRow("UNCALIBRATED") << QJsonValue(u"UNCALIBRATED"_s) << u"Uncalibrated analogues"_s
                                      << u"未校準的相似樣本"_s;
        QTest::newRow("LEVEL_ALREADY_REACHED") << QJsonValue(u"LEVEL_ALREADY_REACHED"_s)
                                               << u"Reference price is outside the stop–target interval"_s
                                               << u"參考價已在止損–止盈區間之外"_s;
        QTest::newRow("INSUFFICIENT_ANALOGUES") << QJsonValue(u"INSUFFICIENT_ANALOGUES"_s)
                                                << u"Too few or dissimilar historical analogues"_s
                                                << u"歷史類比數量不足或相似度不足"_s;
        // This status and the next share one label.
        QTest::newRow("MODEL_INVALID") << QJsonValue(u"MODEL_INVALID"_s) << u"Invalid / incompatible model"_s
                                       << u"模型無效／不相容"_s;
        QTest::newRow("MODEL_INCOMPATIBLE") << QJsonValue(u"MODEL_INCOMPATIBLE"_s) << u"Invalid / incompatible model"_s
                                            << u"模型無效／不相容"_s;
        QTest::newRow("INSUFFICIENT_HISTORY") << QJsonValue(u"INSUFFICIENT_HISTORY"_s)
                                              << u"Insufficient contiguous candle history"_s << u"連續 K 線歷史不足"_s;
        // The match is exact; a lower-case status is treated like an unknown one.
        QTest::newRow("lower case falls back") << QJsonValue(u"shadow"_s) << u"Not ready / insufficient evidence"_s
                                               << u"尚未就緒 / 證據不足"_s;
        QTest::newRow("no value") << QJsonValue() << u"Not ready / insufficient evidence"_s << u"尚未就緒 / 證據不足"_s;
        // A number is not turned into text and looked up; it takes the fallback too.
        QTest::newRow("not text") << QJsonValue(3) << u"Not ready / insufficient evidence"_s << u"尚未就緒 / 證據不足"_s;
    }
    void statusLabels()
    {
        QFETCH(QJsonValue, status);
        // QTEST reads the expected value straight from the named column, so no QFETCH is needed
        // for the two languages.
        QTEST(forecastStatusLabel(status, AppLocalizations::english()), "english");
        QTEST(forecastStatusLabel(status, AppLocalizations::traditionalChinese()), "traditional");
    }

    void numbers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("number");
        // A percentage is the value times 100 with one decimal. The plain number keeps four
        // significant digits below one and three decimals from one upwards.
        QTest::newRow("fraction") << QJsonValue(0.1234) << u"12.3%"_s << u"0.1234"_s;
        QTest::newRow("one") << QJsonValue(1) << u"100.0%"_s << u"1.000"_s;
        QTest::newRow("half") << QJsonValue(0.5) << u"50.0%"_s << u"0.5000"_s;
        QTest::newRow("small") << QJsonValue(0.0123456) << u"1.2%"_s << u"0.01235"_s;
        // Very small values switch to exponent form, still with four digits; as a percentage they
        // round to 0.0%.
        QTest::newRow("tiny") << QJsonValue(1.234e-7) << u"0.0%"_s << u"1.234e-7"_s;
        // Rounding to four digits carries 0.99996 up to one, and the text must then look like the
        // one for 1, not have an extra zero.
        QTest::newRow("rounds up to one") << QJsonValue(0.99996) << u"100.0%"_s << u"1.000"_s;
        QTest::newRow("above one") << QJsonValue(12.3456) << u"1234.6%"_s << u"12.346"_s;
        // Zero takes three decimals, like numbers from one upwards.
        QTest::newRow("zero") << QJsonValue(0) << u"0.0%"_s << u"0.000"_s;
        QTest::newRow("minus two") << QJsonValue(-2) << u"-200.0%"_s << u"-2.000"_s;
        // The digits are counted from the first that is not zero, so -0.0049 is filled up to
        // -0.004900. The sign plays no part in choosing the format.
        QTest::newRow("small negative") << QJsonValue(-0.0049) << u"-0.5%"_s << u"-0.004900"_s;
        // Text is refused even when it reads as a number, unlike in positiveIntOrNull.
        QTest::newRow("text") << QJsonValue(u"0.5"_s) << u"—"_s << u"—"_s;
        QTest::newRow("none") << QJsonValue() << u"—"_s << u"—"_s;
    }
    void numbers()
    {
        QFETCH(QJsonValue, value);
        QTEST(formatForecastPercent(value), "percent");
        QTEST(formatForecastNumber(value), "number");
    }

    void timestamps_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        // Milliseconds since the Unix epoch. The rows with a zone all use this one instant, so
        // they differ only by the offset.
        const QJsonValue instant(1700000000000.0);
        QTest::newRow("UTC") << instant << QByteArray("UTC") << u"2023-11-14 22:13:20 +00:00"_s;
        QTest::newRow("+08:00") << instant << QByteArray("Asia/Kuala_Lumpur") << u"2023-11-15 06:13:20 +08:00"_s;
        QTest::newRow("-05:00") << instant << QByteArray("America/New_York") << u"2023-11-14 17:13:20 -05:00"_s;
        // An offset that is not a whole hour: 22:13:20 less 3 hours 30 minutes is 18:43:20, and
        // the minutes must appear in the suffix.
        QTest::newRow("-03:30") << instant << QByteArray("America/St_Johns") << u"2023-11-14 18:43:20 -03:30"_s;
        // Zero counts as no time at all and not as the start of the epoch.
        QTest::newRow("zero") << QJsonValue(0) << QByteArray("UTC") << u"—"_s;
        QTest::newRow("negative") << QJsonValue(-5) << QByteArray("UTC") << u"—"_s;
        QTest::newRow("numeric text") << QJsonValue(u"1700000000000"_s) << QByteArray("UTC") << u"—"_s;
        // Far beyond what a 64-bit count of milliseconds can hold, so it has to be caught before
        // the conversion.
        QTest::newRow("out of range") << QJsonValue(1e300) << QByteArray("UTC") << u"—"_s;
    }
    void timestamps()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QByteArray, zone);
        // The zone is passed in by name, so the result does not depend on the machine's own zone,
        // but the named zones must be known to the system.
        QTEST(formatForecastTimestamp(value, QTimeZone(zone)), "text");
    }
};

// These rules need no window, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(ForecastRulesTest)
#include "test_forecast_rules.moc"
