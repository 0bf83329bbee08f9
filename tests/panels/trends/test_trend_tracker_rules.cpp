/*
 * Checks the tracker's rules as plain functions, feeding them small JSON rows and comparing the
 * exact English text, colour, order or number that comes back. Most tests are pairs: a _data
 * function fills a table with inputs and expected results, and the function of the same name runs
 * once per row and compares through QTEST, which looks up the expected column by name. The tables
 * concentrate on odd input, such as numbers stored as text, wrong letter case, missing fields and
 * values just at a limit. The request cache is the exception, since it needs a running event loop
 * and is followed through one sequence of calls.
 */
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"
#include "panels/trends/tracker/dialog_request_cache.h"
#include "panels/trends/tracker/lifecycle_timeline_lines.h"
#include "panels/trends/tracker/trend_row_texts.h"
#include "panels/trends/tracker/trend_sparkline_geometry.h"
#include "panels/trends/tracker/trend_top_coins.h"
#include "panels/trends/tracker/trend_tracker_controller.h"
#include "panels/trends/tracker/trend_tracker_rows.h"
#include "panels/trends/tracker/trend_vocabulary.h"
#include "trend_rows_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Expected texts are English whatever language is current, because the functions under test take
// the localizations as an argument.
const AppLocalizations &en = AppLocalizations::english();

// Keeps the order of the rows and the raw symbol, spaces included, so a comparison also proves
// ranking order and shows that " E " was not trimmed on the way.
QStringList symbolsOf(const QList<QJsonObject> &rows)
{
    QStringList symbols;
    for (const QJsonObject &row : rows)
        symbols.append(row.value(u"symbol"_s).toString());
    return symbols;
}
} // namespace

// The Trend Tracker's pure rules: stored values, vocabularies, row texts, filters, ranking,
// sparkline geometry and the timeline lines.
class TrendTrackerRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Stored values go in on the left and the fields in use come out on the right. Windows of 12
    // and 3 hours are moved to 24 and 6, the view "radar" opens coins, an unknown view opens the
    // summary, and a changed-within value of 30 is turned off while 15 and 60 are kept.
    void readsStoredPreferences_data()
    {
        QTest::addColumn<QVariant>("window"); // invalid: absent
        QTest::addColumn<QString>("view");    // empty: absent
        QTest::addColumn<QVariant>("changed");
        QTest::addColumn<int>("windowHours");
        QTest::addColumn<QString>("viewShown");
        QTest::addColumn<int>("changedWithin");
        QTest::newRow("nothing stored") << QVariant() << QString() << QVariant() << 6 << u"summary"_s << 0;
        QTest::newRow("12 becomes 24") << QVariant(12) << QString() << QVariant() << 24 << u"summary"_s << 0;
        QTest::newRow("3 becomes 6") << QVariant(3) << QString() << QVariant() << 6 << u"summary"_s << 0;
        QTest::newRow("1 stays") << QVariant(1) << QString() << QVariant() << 1 << u"summary"_s << 0;
        QTest::newRow("radar opens coins") << QVariant(24) << u"radar"_s << QVariant() << 24 << u"coins"_s << 0;
        QTest::newRow("coins") << QVariant(6) << u"coins"_s << QVariant(15) << 6 << u"coins"_s << 15;
        QTest::newRow("x opens summary") << QVariant(6) << u"x"_s << QVariant(60) << 6 << u"summary"_s << 60;
        QTest::newRow("changed within 30 is off") << QVariant(6) << QString() << QVariant(30) << 6 << u"summary"_s
                                                   << 0;
    }
    void readsStoredPreferences()
    {
        QFETCH(QVariant, window);
        QFETCH(QString, view);
        QFETCH(QVariant, changed);
        TrendTrackerStored stored;
        // An absent value leaves its member of the stored struct untouched, which is how a first
        // start with nothing saved is played. QVariant can be invalid, so the table can tell
        // "absent" from a stored number.
        if (window.isValid())
            stored.window = window.toLongLong();
        if (!view.isEmpty())
            stored.view = view;
        if (changed.isValid())
            stored.changedWithin = changed.toLongLong();
        TrendTrackerFields fields;
        applyTrendTrackerReadingRules(stored, fields);
        QTEST(fields.windowHours, "windowHours");
        QTEST(fields.view, "viewShown");
        QTEST(fields.changedWithin, "changedWithin");
        // Sort and legend are never stored by this test, so every row must end with the same
        // defaults, whatever the other three values are.
        QCOMPARE(fields.sort, u"time_to_market"_s);
        QCOMPARE(fields.showLegend, true);
    }

    // Codes are matched with their letter case, so "FLIPPED" is treated like an unknown word or an
    // empty code: it reads Quiet, with the muted colour and the Pause icon.
    void presentsStatuses_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color"); // "muted": the theme's
        QTest::addColumn<int>("icon");
        QTest::newRow("flipped") << u"flipped"_s << u"Flipped"_s << u"#ff5722"_s << int(TrendIcon::SwapVert);
        QTest::newRow("building") << u"building"_s << u"Strengthening"_s << u"#03a9f4"_s << int(TrendIcon::Bolt);
        QTest::newRow("steady") << u"steady"_s << u"Steady"_s << u"muted"_s << int(TrendIcon::Rule);
        QTest::newRow("quiet") << u"quiet"_s << u"Quiet"_s << u"muted"_s << int(TrendIcon::Pause);
        QTest::newRow("FLIPPED in capitals") << u"FLIPPED"_s << u"Quiet"_s << u"muted"_s << int(TrendIcon::Pause);
        QTest::newRow("empty") << QString() << u"Quiet"_s << u"muted"_s << int(TrendIcon::Pause);
        QTest::newRow("other word") << u"x"_s << u"Quiet"_s << u"muted"_s << int(TrendIcon::Pause);
    }
    void presentsStatuses()
    {
        QFETCH(QString, code);
        QFETCH(QString, color);
        // The muted colour is one that no status in the table uses, so getting it back proves that
        // it came from the tone and not from a fixed colour.
        const TrendTone tone{.muted = QColor(u"#123456"_s), .market = MarketColors(RisingColor::Green)};
        QTEST(trendStatusLabel(code, en), "label");
        // QColor::name() returns lower-case #rrggbb, so the colours in the table must be written
        // in lower case too.
        QCOMPARE(trendStatusColor(code, tone).name(), color == u"muted" ? u"#123456"_s : color);
        QTEST(int(trendStatusIcon(code)), "icon");
        // Runs for the rows whose code is not a known status. They must share one help text as
        // well as the label, colour and icon.
        if (!trendStatusCodes().contains(code))
            QCOMPARE(trendStatusHelp(code, en), u"No clear intraday direction."_s);
    }

    // Confirmed and failed are tested under both market colour settings because their colours
    // depend on it: failed is #ff5252 when rising is green and #4caf50 when rising is red.
    // Dormant, which also stands in for unknown and empty codes, takes the muted colour under
    // either setting.
    void presentsLifecycles_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("rising");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::newRow("confirmed, rising green") << u"confirmed"_s << int(RisingColor::Green) << u"Confirmed"_s
                                                 << u"#009688"_s;
        QTest::newRow("failed, rising green") << u"failed"_s << int(RisingColor::Green) << u"Failed"_s << u"#ff5252"_s;
        QTest::newRow("confirmed, rising red") << u"confirmed"_s << int(RisingColor::Red) << u"Confirmed"_s
                                               << u"#f44336"_s;
        QTest::newRow("failed, rising red") << u"failed"_s << int(RisingColor::Red) << u"Failed"_s << u"#4caf50"_s;
        QTest::newRow("unknown reads dormant") << u"sleeping"_s << int(RisingColor::Green) << u"Dormant"_s
                                               << u"#123456"_s;
        QTest::newRow("empty reads dormant") << QString() << int(RisingColor::Red) << u"Dormant"_s << u"#123456"_s;
    }
    void presentsLifecycles()
    {
        QFETCH(QString, code);
        QFETCH(int, rising);
        const TrendTone tone{.muted = QColor(u"#123456"_s), .market = MarketColors(RisingColor(rising))};
        QTEST(trendLifecycleLabel(code, en), "label");
        QTEST(trendLifecycleColor(code, tone).name(), "color");
        // For an unknown code the help is compared with the dormant help instead of a literal, so
        // rewording the dormant text does not break this check.
        if (!trendLifecycleCodes().contains(code)) {
            QCOMPARE(trendLifecycleIcon(code), TrendIcon::Rule);
            QCOMPARE(trendLifecycleHelp(code, en), trendLifecycleHelp(u"dormant"_s, en));
        }
    }

    // Only the exact words LONG and SHORT give a side. Lower-case "long" reads Neutral here,
    // although the direction filter tested in filtersRows ignores case.
    void labelsSides_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("label");
        QTest::newRow("LONG") << u"LONG"_s << u"Long"_s;
        QTest::newRow("SHORT") << u"SHORT"_s << u"Short"_s;
        QTest::newRow("long in lower case") << u"long"_s << u"Neutral"_s;
        QTest::newRow("NEUTRAL") << u"NEUTRAL"_s << u"Neutral"_s;
        QTest::newRow("empty") << QString() << u"Neutral"_s;
    }
    void labelsSides()
    {
        QFETCH(QString, side);
        QTEST(trendDirectionLabel(side, en), "label");
    }

    void labelsSorts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("time_to_market") << u"time_to_market"_s << u"Time-to-market"_s;
        QTest::newRow("symbol") << u"symbol"_s << u"Symbol"_s;
        // An unknown sort code still gets a readable label instead of an empty one or the raw
        // code.
        QTest::newRow("unknown") << u"loudest"_s << u"Needs attention first"_s;
    }
    void labelsSorts()
    {
        QFETCH(QString, code);
        QTEST(trendSortLabel(code, en), "label");
    }

    // Covers the steps from minutes to hours to days. 1439 minutes is 23 * 60 + 59, so the age
    // reads "23h 59m" while the hold drops the minutes and reads "23h"; one minute more gives "1d"
    // for both.
    void writesAges_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("hold");
        QTest::newRow("60 minutes") << QByteArray(R"({"trend_age_minutes": 60, "hold_minutes": 60})") << u"1h 0m"_s
                                    << u"1h"_s;
        QTest::newRow("1439 minutes") << QByteArray(R"({"trend_age_minutes": 1439, "hold_minutes": 1439})")
                                      << u"23h 59m"_s << u"23h"_s;
        QTest::newRow("1440 minutes") << QByteArray(R"({"trend_age_minutes": 1440, "hold_minutes": 1440})") << u"1d"_s
                                      << u"1d"_s;
        QTest::newRow("under an hour, as text") << QByteArray(R"({"trend_age_minutes": "45", "hold_minutes": 59})")
                                                << u"45m"_s << u"59m"_s;
        // With the lower-bound flag the 90 minutes are ignored and the age reads "6h+". This row
        // has no hold_minutes, and a missing hold also reads "6h+", as the next row shows, while a
        // missing age there reads "-".
        QTest::newRow("lower bound wins") << QByteArray(R"({"trend_age_minutes": 90, "trend_age_lower_bound": true})")
                                          << u"6h+"_s << u"6h+"_s;
        QTest::newRow("absent") << QByteArray("{}") << u"-"_s << u"6h+"_s;
    }
    void writesAges()
    {
        QFETCH(QByteArray, row);
        const QJsonObject r = jsonObject(row.constData());
        // The 6 is the number that appears in "6h+"; changing it here means changing those
        // expected texts.
        QTEST(trendAgeText(r, 6), "age");
        QTEST(macroHoldText(r, 6), "hold");
    }

    // The numbers in the row names follow the hint texts. A row may satisfy more than one
    // condition, so the order in which the conditions are tested matters as much as the conditions
    // themselves.
    void hintsByRule_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("hint");
        // The status is flipped here too, yet the live text is expected: a live reversal must be
        // tested before the status. Its side comes from lifecycle_direction, as the row has no
        // "side" field.
        QTest::newRow("1 live reversal") << QByteArray(R"({"live_reversal": true, "lifecycle_direction": "SHORT",
            "status": "flipped"})")
            << u"The live reading turned Short in the last few minutes; the 30-minute reading has not caught up yet. "
               u"Provisional until it does."_s;
        QTest::newRow("2 flipped") << QByteArray(R"({"status": "flipped", "side": "LONG"})")
                                   << u"Switched to Long in the last hour. Let it hold for a few updates before "
                                      u"trusting it."_s;
        // A missing side and NEUTRAL must give the same sentence, because the other fading text
        // names a side and would otherwise speak of a "Neutral side".
        QTest::newRow("3 fading without a side") << QByteArray(R"({"status": "fading"})")
                                                 << u"Lost its intraday direction in the last hour. Treat earlier "
                                                    u"readings as weaker."_s;
        QTest::newRow("3 fading NEUTRAL") << QByteArray(R"({"status": "fading", "side": "NEUTRAL"})")
                                          << u"Lost its intraday direction in the last hour. Treat earlier readings "
                                             u"as weaker."_s;
        QTest::newRow("4 fading LONG") << QByteArray(R"({"status": "fading", "side": "LONG"})")
                                       << u"The Long side lost strength in the last hour. If you follow it, watch for "
                                          u"a turn."_s;
        QTest::newRow("5 counter trend") << QByteArray(R"({"status": "counter_trend", "side": "SHORT",
            "trend": "STRONG_UP"})")
            << u"Intraday Short runs against the Strong Up macro trend, often a pullback. Wait until it rejoins or "
               u"breaks the macro trend."_s;
        // A known macro code is shown by its label, so STRONG_UP becomes "Strong Up". An unknown
        // one keeps its capitals and has its underscore replaced by a space.
        QTest::newRow("5 unknown macro code") << QByteArray(R"({"status": "counter_trend", "side": "SHORT",
            "trend": "SLOW_RISE"})")
            << u"Intraday Short runs against the SLOW RISE macro trend, often a pullback. Wait until it rejoins or "
               u"breaks the macro trend."_s;
        QTest::newRow("6 building aligned") << QByteArray(R"({"status": "building", "side": "LONG", "aligned": true})")
                                            << u"The Long side gained strength in the last hour and agrees with the "
                                               u"macro trend: the clearest case to study."_s;
        // The flag must be a JSON true. The text "true" does not count as aligned, so the row
        // falls back to the shorter sentence that does not mention the macro trend.
        QTest::newRow("7 building, aligned as text") << QByteArray(R"({"status": "building", "side": "LONG",
            "aligned": "true"})") << u"The Long side gained strength in the last hour."_s;
        // Unlike the aligned flag, this count may arrive as text: "4" is read as the number 4.
        QTest::newRow("8 choppy") << QByteArray(R"({"status": "choppy", "side_changes": "4"})")
                                  << u"Switched side 4 times in this window. No clear direction, usually best to "
                                     u"wait."_s;
        QTest::newRow("9 strong") << QByteArray(R"({"status": "strong", "side": "SHORT"})")
                                  << u"Strong and stable on the Short side."_s;
        QTest::newRow("10 steady") << QByteArray(R"({"status": "steady", "side": "LONG"})")
                                   << u"Holding the Long side with little change."_s;
        // "Strong" with a capital is not the status "strong", so it ends in the general text for
        // anything unmatched.
        QTest::newRow("11 other status") << QByteArray(R"({"status": "Strong"})")
                                         << u"No clear intraday direction. Nothing to act on yet."_s;
    }
    void hintsByRule()
    {
        QFETCH(QByteArray, row);
        QTEST(trendRowHint(jsonObject(row.constData()), en), "hint");
    }

    // Each row aims at one figure and leaves the fields of the others out, which is why "Intraday
    // Neutral 0" is expected so often: it is the score text of a row without value and side.
    void writesRowFigures_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("live");     // empty: hidden
        QTest::addColumn<QString>("higher");   // empty: hidden
        QTest::addColumn<bool>("firstSeen");
        QTest::addColumn<QString>("changed");  // empty: hidden
        // The sign is dropped because the side already tells the direction: -72.4 with SHORT gives
        // 72. The next row holds its value as text and sits on a half, so 72.5 must go up to 73.
        QTest::newRow("-72.4 short") << QByteArray(R"({"value": -72.4, "side": "SHORT"})") << u"Intraday Short 72"_s
                                     << QString() << QString() << false << QString();
        QTest::newRow("72.5 rounds away") << QByteArray(R"({"value": "72.5", "side": "LONG"})")
                                          << u"Intraday Long 73"_s << QString() << QString() << false << QString();
        // The velocity 3.2 is rounded to +3/h, and the negative acceleration supplies the ▼. The
        // two rows after it show that both a velocity and a fresh reading are needed, or the text
        // is hidden.
        QTest::newRow("live slowing") << QByteArray(R"({"live_fresh": true, "live_velocity": 3.2,
            "live_acceleration": -0.5})") << u"Intraday Neutral 0"_s << u"+3/h ▼"_s << QString() << false << QString();
        QTest::newRow("live without velocity") << QByteArray(R"({"live_fresh": true, "live_acceleration": 1})")
                                               << u"Intraday Neutral 0"_s << QString() << QString() << false
                                               << QString();
        QTest::newRow("live not fresh") << QByteArray(R"({"live_fresh": false, "live_velocity": 9})")
                                        << u"Intraday Neutral 0"_s << QString() << QString() << false << QString();
        // A side that is present but not recognised reads Mixed, whereas rows without the field
        // hide the text altogether.
        QTest::newRow("agree in lower case is mixed") << QByteArray(R"({"higher_timeframe_side": "agree"})")
                                                      << u"Intraday Neutral 0"_s << QString() << u"Mixed"_s << false
                                                      << QString();
        QTest::newRow("OPPOSE") << QByteArray(R"({"higher_timeframe_side": "OPPOSE"})") << u"Intraday Neutral 0"_s
                                << QString() << u"Against"_s << false << QString();
        // Spaces are trimmed before comparing, so " 5m " equals "5m" and the first-seen mark,
        // which needs two different timeframes, stays hidden.
        QTest::newRow("5m with spaces hides first seen") << QByteArray(R"({"detected_timeframe": " 5m ",
            "strongest_timeframe": "5m"})") << u"Intraday Neutral 0"_s << QString() << QString() << false << QString();
        QTest::newRow("first seen faster") << QByteArray(R"({"detected_timeframe": "5m", "strongest_timeframe": "15m"})")
                                           << u"Intraday Neutral 0"_s << QString() << QString() << true << QString();
        // A missing lifecycle reads as Dormant, so this row counts as a change. In the next row
        // both stages are emerging, and nothing is shown although an age is present.
        QTest::newRow("changed from emerging to absent") << QByteArray(R"({"previous_lifecycle": "emerging",
            "lifecycle_age_minutes": 12})") << u"Intraday Neutral 0"_s << QString() << QString() << false
            << u"Emerging → Dormant · 12m"_s;
        QTest::newRow("same stage hides changed") << QByteArray(R"({"previous_lifecycle": "emerging",
            "lifecycle": "emerging", "lifecycle_age_minutes": 12})") << u"Intraday Neutral 0"_s << QString()
            << QString() << false << QString();
    }
    void writesRowFigures()
    {
        QFETCH(QByteArray, row);
        const QJsonObject r = jsonObject(row.constData());
        // A failing QTEST returns at once, so the figures after it are not compared for that row.
        QTEST(intradayScoreText(r, en), "score");
        // A missing optional becomes an empty string here, which is what the table writes for a
        // hidden text.
        QTEST(liveVelocityText(r).value_or(QString()), "live");
        QTEST(higherTimeframeText(r, en).value_or(QString()), "higher");
        QTEST(showsFirstSeen(r), "firstSeen");
        QTEST(changedText(r, en).value_or(QString()), "changed");
    }

    // "ALL" and 0 switch a filter off, so each row tests one filter alone against the six rows
    // listed in the test function.
    void filtersRows_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("changedWithin");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("LONG in any case") << u"LONG"_s << 0 << u"ALL"_s
                                          << QStringList{u"A"_s, u"B"_s, u"C"_s, u" E "_s};
        // The limit is inclusive: A and B are 15 minutes old and stay, B with its age as text,
        // while C at 16 drops out and returns at 60. D has a blank previous stage, E has no age
        // and F has no previous stage, so none of them counts as changed within either limit.
        QTest::newRow("within 15m") << u"ALL"_s << 15 << u"ALL"_s << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("within 60m") << u"ALL"_s << 60 << u"ALL"_s << QStringList{u"A"_s, u"B"_s, u"C"_s};
        // The chosen symbol "E" does not match the stored " E ", since neither is trimmed for the
        // comparison.
        QTest::newRow("symbol untrimmed") << u"ALL"_s << 0 << u"E"_s << QStringList();
        QTest::newRow("symbol") << u"ALL"_s << 0 << u"F"_s << QStringList{u"F"_s};
    }
    void filtersRows()
    {
        QFETCH(QString, direction);
        QFETCH(int, changedWithin);
        QFETCH(QString, symbol);
        const QList<QJsonObject> rows = jsonRows(R"([
            {"symbol": "A", "intraday_direction": "LONG", "previous_lifecycle": "emerging", "lifecycle_age_minutes": 15},
            {"symbol": "B", "intraday_direction": "long", "previous_lifecycle": "emerging", "lifecycle_age_minutes": "15"},
            {"symbol": "C", "intraday_direction": "Long", "previous_lifecycle": "emerging", "lifecycle_age_minutes": 16},
            {"symbol": "D", "previous_lifecycle": " ", "lifecycle_age_minutes": 1},
            {"symbol": " E ", "intraday_direction": "LONG", "previous_lifecycle": "emerging"},
            {"symbol": "F", "intraday_direction": "SHORT", "lifecycle_age_minutes": 2}])");
        // Status and lifecycle are left at their defaults, so they must not remove a row here.
        const TrendRowFilters filters{.symbol = symbol, .direction = direction, .changedWithin = changedWithin};
        QTEST(symbolsOf(visibleTrendRows(rows, filters)), "kept");
    }

    void countsChips()
    {
        const QList<QJsonObject> rows = jsonRows(R"([
            {"symbol": "A", "status": "strong", "lifecycle": "confirmed", "intraday_direction": "LONG"},
            {"symbol": "B", "status": "choppy", "lifecycle": "failed", "intraday_direction": "SHORT"},
            {"symbol": "C", "status": "strong", "lifecycle": "emerging", "intraday_direction": "LONG"},
            {"symbol": "D", "status": "", "lifecycle": "confirmed", "intraday_direction": "LONG"}])");
        // Long rows only, status filter on choppy: no row is listed, yet the chips keep counting.
        const TrendRowFilters filters{.direction = u"LONG"_s, .status = u"choppy"_s};
        QVERIFY(visibleTrendRows(rows, filters).isEmpty());
        // The last two arguments say whether the status and the lifecycle filter apply. Counting
        // statuses leaves the status filter out, so A and C give strong 2 although choppy is
        // chosen. B is SHORT and is dropped by the direction, and D's empty status is not counted.
        const QHash<QString, int> statuses = countTrendRowsByField(rows, u"status"_s, filters, false, true);
        QCOMPARE(statuses, (QHash<QString, int>{{u"strong"_s, 2}}));
        // Here the status filter does apply. B is the one choppy row, but it is SHORT, so no
        // lifecycle is left to count.
        const QHash<QString, int> lifecycles = countTrendRowsByField(rows, u"lifecycle"_s, filters, true, false);
        QVERIFY(lifecycles.isEmpty());
        // The lifecycle filter keeps A and D; D has no status, which leaves strong 1.
        const TrendRowFilters confirmed{.lifecycle = u"confirmed"_s};
        QCOMPARE(countTrendRowsByField(rows, u"status"_s, confirmed, false, true),
                 (QHash<QString, int>{{u"strong"_s, 1}}));
    }

    // Follows one payload through the choices it offers and the rows it carries. Lists are taken
    // as sent when they hold something; a text in place of a list, an empty list or no payload at
    // all leads to built-in choices.
    void takesChoices()
    {
        const std::optional<QJsonObject> payload = jsonObject(R"({"window_choices": ["2", 12, "x"],
            "sort_choices": ["newest_change", "attention"], "status_choices": "strong", "lifecycle_choices": [],
            "data": [{"symbol": "ETHUSDT "}, 5, {"symbol": "BTCUSDT"}, {"symbol": "ETHUSDT"}, {"symbol": ""}]})");
        // Text numbers are read, so "2" becomes 2, and the unreadable "x" becomes 0 instead of
        // being dropped. The 12 also stays: the change from 12 to 24 belongs to stored
        // preferences, not to offered choices.
        QCOMPARE(trendWindowChoices(payload), (QList<int>{2, 12, 0}));
        QCOMPARE(trendSortChoices(payload), (QStringList{u"newest_change"_s, u"attention"_s}));
        QCOMPARE(trendStatusChoices(payload), trendStatusCodes());
        QCOMPARE(trendLifecycleChoices(payload), trendLifecycleCodes());
        const QList<QJsonObject> rows = trendTrackerRows(payload);
        QCOMPARE(rows.size(), 4); // the number among the maps is left out
        // Symbols are trimmed, blanks and repeats are removed and the rest is sorted. "ETHUSDT "
        // and "ETHUSDT" therefore become one choice, and the row with an empty symbol gives none.
        QCOMPARE(trendSymbolChoices(rows), (QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s}));
        // A chosen symbol that the rows no longer offer falls back to ALL, so the list is not
        // filtered down to nothing.
        QCOMPARE(effectiveTrendSymbol(u"SOLUSDT"_s, trendSymbolChoices(rows)), u"ALL"_s);
        QCOMPARE(effectiveTrendSymbol(u"BTCUSDT"_s, trendSymbolChoices(rows)), u"BTCUSDT"_s);
        QCOMPARE(trendWindowChoices(std::nullopt), (QList<int>{1, 6, 24}));
    }

    // The sort keys in order are aligned, strength without its sign, strength change, then symbol.
    void ranksTopCoins_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("ranked");
        // C has the largest value, 95, but is not aligned and comes last. Between the two aligned
        // rows A with 80 goes before B with 70.
        QTest::newRow("aligned first, then strength") << QByteArray(R"([
            {"symbol": "C", "side": "SHORT", "status": "strong", "value": -95},
            {"symbol": "B", "side": "SHORT", "status": "steady", "value": -70, "aligned": true},
            {"symbol": "A", "side": "SHORT", "status": "building", "value": -80, "aligned": true}])")
            << u"SHORT"_s << QStringList{u"A"_s, u"B"_s, u"C"_s};
        // All three values are 50, so the change decides and XRPUSDT at -10 goes last. ADAUSDT and
        // BTCUSDT are equal at +5 and fall back to the alphabet, the reverse of their input order.
        QTest::newRow("rise before fall, then symbol") << QByteArray(R"([
            {"symbol": "BTCUSDT", "side": "LONG", "status": "strong", "value": 50, "strength_change": 5},
            {"symbol": "XRPUSDT", "side": "LONG", "status": "strong", "value": 50, "strength_change": -10},
            {"symbol": "ADAUSDT", "side": "LONG", "status": "steady", "value": 50, "strength_change": 5}])")
            << u"LONG"_s << QStringList{u"ADAUSDT"_s, u"BTCUSDT"_s, u"XRPUSDT"_s};
        // Six rows with a value of 90 are left out for their status or side, and G is kept with
        // just 10, so strength cannot make up for the wrong status. Side E is "long" in lower case
        // and does not match.
        QTest::newRow("only holding sides") << QByteArray(R"([
            {"symbol": "A", "side": "LONG", "status": "fading", "value": 90},
            {"symbol": "B", "side": "LONG", "status": "flipped", "value": 90},
            {"symbol": "C", "side": "LONG", "status": "choppy", "value": 90},
            {"symbol": "D", "side": "LONG", "status": "quiet", "value": 90},
            {"symbol": "E", "side": "long", "status": "strong", "value": 90},
            {"symbol": "F", "side": "NEUTRAL", "status": "strong", "value": 90},
            {"symbol": "G", "side": "LONG", "status": "counter_trend", "value": 10}])")
            << u"LONG"_s << QStringList{u"G"_s};
    }
    void ranksTopCoins()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, side);
        // The limit of 10 is above the number of rows in every table entry, so a missing symbol
        // was filtered out and not cut off.
        QTEST(symbolsOf(rankTopTrendCoins(jsonRows(rows.constData()), side, 10)), "ranked");
    }

    // Zero, negative, text and absent limits all give 10, and a fraction is cut, not rounded: 7.9
    // lists 7. Text is refused here although other numbers in the payload may arrive as text.
    void limitsTopLists_data()
    {
        QTest::addColumn<QJsonValue>("limit");
        QTest::addColumn<int>("listed");
        QTest::newRow("3") << QJsonValue(3) << 3;
        QTest::newRow("0") << QJsonValue(0) << 10;
        QTest::newRow("-1") << QJsonValue(-1) << 10;
        QTest::newRow("text 5") << QJsonValue(u"5"_s) << 10;
        QTest::newRow("7.9") << QJsonValue(7.9) << 7;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 10;
    }
    void limitsTopLists()
    {
        QFETCH(QJsonValue, limit);
        QJsonObject payload;
        // The key is left out for the absent case, so the payload really lacks it.
        if (!limit.isUndefined())
            payload.insert(u"summary_top_limit"_s, limit);
        // Twelve equally suitable rows are more than the fallback of 10, so the size of the result
        // shows the limit and nothing else.
        QList<QJsonObject> rows;
        for (int i = 0; i < 12; ++i)
            rows.append(QJsonObject{{u"symbol"_s, u"C%1"_s.arg(i)}, {u"side"_s, u"LONG"_s},
                                    {u"status"_s, u"strong"_s}, {u"value"_s, 50 + i}});
        QTEST(int(rankTopTrendCoins(rows, u"LONG"_s, summaryTopLimit(payload)).size()), "listed");
    }

    // Covers the way from pointer position to point index, from value to height, and from
    // neighbouring values to coloured segments.
    void placesSparkline()
    {
        const QList<double> five{0, 10, 20, 30, 40};
        // Five points over 200 units lie 50 apart. Position 130 is 2.6 steps in, so the nearest
        // point is 3, at 150.
        QCOMPARE(sparklineIndexAt(130, 200, five.size()), std::optional<int>(3));
        QCOMPARE(double(3) * sparklineStep(five.size(), 200), 150.0);
        // A pointer left of the line takes the first point. With one point or no width there is no
        // step to measure by, and the result is nullopt, not an index.
        QCOMPARE(sparklineIndexAt(-20, 200, five.size()), std::optional<int>(0));
        QCOMPARE(sparklineIndexAt(100, 200, 1), std::nullopt);
        QCOMPARE(sparklineIndexAt(100, 0, 5), std::nullopt);
        QVERIFY(sparklineSegments({42}, QSizeF(200, 32)).isEmpty());
        // Clamped heights: 100 touches one unit below the top, -100 one above the bottom.
        QCOMPARE(sparklineY(150, 32), 1.0);
        QCOMPARE(sparklineY(-150, 32), 31.0);
        // Zero lies in the middle at 16, and 100 is 15 units away from it, so -40 would lie at 16
        // + 6 = 22.
        QCOMPARE(sparklineY(0, 32), 16.0);
        const QList<SparklineSegment> pair = sparklineSegments({150, -40}, QSizeF(100, 32));
        QCOMPARE(pair.size(), 1);
        // The line falls from 150 to -40 and is still "up", because the sign of the average
        // decides and not the slope. The last check is the opposite case: -30 to 10 rises, but its
        // average is -10.
        QVERIFY(pair.first().up); // the unclamped average is 55
        QCOMPARE(pair.first().to, QPointF(100, sparklineY(-40, 32)));
        QVERIFY(!sparklineSegments({-30, 10}, QSizeF(100, 32)).first().up);
    }

    // Walks one cache through a first answer, a refused request, a refresh and its own
    // destruction. The steps build on each other because both counters run on to the end.
    void cachesOneRequestPerKey()
    {
        int asked = 0;
        int changes = 0;
        const auto fetch = [&asked](const int &hours) -> QCoro::Task<QJsonObject> {
            // Counted before the first suspension, so the number is right as soon as request()
            // returns, without waiting for the answer.
            ++asked;
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            if (hours == 720)
                throw std::runtime_error("refused");
            co_return QJsonObject{{u"hours"_s, hours}};
        };
        // Held by pointer so that the test can destroy the cache while requests are still asleep.
        // The callback raises the change counter.
        auto cache = std::make_unique<DialogRequestCache<int>>(fetch, [&changes] { ++changes; });
        QVERIFY(!cache->request(168).finished);
        cache->request(168); // pending: no second request
        QCOMPARE(asked, 1);
        // QTRY_VERIFY calls request(168) again and again while it waits. That must not start
        // further requests, which the count of 2 below confirms.
        QTRY_VERIFY(cache->request(168).finished);
        QCOMPARE(cache->request(168).answer->value(u"hours"_s).toInt(), 168);
        cache->request(720);
        QTRY_VERIFY(cache->request(720).finished);
        // A thrown error finishes the request without an answer, and asking for that key again
        // does not retry on its own.
        QVERIFY(!cache->request(720).answer);
        QCOMPARE(asked, 2);
        // Refresh forgets the refused result, so together with the next request it costs exactly
        // one fetch, and asked goes from 2 to 3.
        cache->refresh(720);
        cache->request(720);
        QCOMPARE(asked, 3);
        // One change for 168 and two for 720: a refused request is reported like an answered one.
        QTRY_COMPARE(changes, 3);
        // A refreshed key's old request finishes into nothing, and so does one outliving the cache.
        cache->request(24);
        cache->refresh(24);
        cache->request(24);
        QCOMPARE(asked, 5);
        cache.reset();
        // 60 ms is three times the sleep in fetch, so both requests for 24 have had time to end.
        // The counter staying at 3 shows that neither reported back.
        QTest::qWait(60);
        QCOMPARE(changes, 3);
    }

    // The first row gives every field a value, and the other two leave fields out to show the
    // fallbacks: Dormant for a missing previous stage, "-" for a missing time, Neutral for a
    // missing direction and 0 for missing numbers.
    void writesTimelineLines_data()
    {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        // Halves round up: score 64.5 gives 65 and confidence 70.5 gives 71%. The empty outcome
        // for 24 is listed as "-", while the one for 4, a number instead of an object, is skipped.
        QTest::newRow("rising velocity, one outcome") << QByteArray(R"({"previous_lifecycle": "emerging",
            "lifecycle": "confirmed", "direction": "LONG", "score": 64.5, "velocity": 2.6, "confirmation_count": 3,
            "confidence": 70.5, "changed_at": "2026-01-01 10:00", "outcomes": {"1": {"directional_return_pct": 0.42},
            "24": {}, "4": 5}})")
            << u"Emerging → Confirmed"_s << u"2026-01-01 10:00 · Long · Intraday 65 · Velocity +3/h"_s
            << u"Confirmations 3 · Confidence 71% · 1h ▲0.42% · 24h -"_s;
        QTest::newRow("falling velocity, no previous") << QByteArray(R"({"lifecycle": "failed", "velocity": -1.2,
            "outcomes": {}})")
            << u"Dormant → Failed"_s << u"- · Neutral · Intraday 0 · Velocity -1/h"_s
            << u"Confirmations 0 · Confidence 0%"_s;
        // A velocity of zero gets no sign, unlike +3 and -1 above, and null outcomes are treated
        // like an empty object: line two ends after the confidence.
        QTest::newRow("no velocity") << QByteArray(R"({"lifecycle": "emerging", "direction": "SHORT", "velocity": 0,
            "outcomes": null})")
            << u"Dormant → Emerging"_s << u"- · Short · Intraday 0 · Velocity 0/h"_s
            << u"Confirmations 0 · Confidence 0%"_s;
    }
    void writesTimelineLines()
    {
        QFETCH(QByteArray, event);
        const QJsonObject e = jsonObject(event.constData());
        QTEST(timelineHeading(e, en), "heading");
        QTEST(timelineDetailLine1(e, en), "line1");
        QTEST(timelineDetailLine2(e, en), "line2");
    }
};

// No widget or window is created, so a core application is enough; its event loop runs the
// sleeping fetches of the cache test.
QTEST_GUILESS_MAIN(TrendTrackerRulesTest)
#include "test_trend_tracker_rules.moc"
