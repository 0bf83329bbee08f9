/*
 * Checks the pure functions behind the heat map and the summary, without a panel or a window.
 * Small JSON responses are built by the helpers, turned into an index by buildPulseIndex where the
 * function needs one, and the results are compared with texts, lists and orders written out by
 * hand. Most tests are table-driven, with a _data function that lists named cases and a short body
 * that runs one of them. The expected values double as the description of the rules: precedence
 * between status and alignment, upper and lower case, sorting, rounding and what happens to
 * missing or malformed data.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/pulse/pulse_rules.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Expected texts are English, so the tests ask for that table directly and do not depend on the
// current language.
const AppLocalizations &en() { return AppLocalizations::english(); }

// A bare cell with the four keys used throughout. Status and alignment are stored as given, so the
// cases decide on upper or lower case.
QJsonObject cell(const QString &symbol, const QString &timeframe, const QString &status, const QString &alignment,
                 QJsonObject extra = {})
{
    QJsonObject out{{u"symbol"_s, symbol}, {u"timeframe"_s, timeframe}, {u"source_status"_s, status},
                    {u"alignment"_s, alignment}};
    // Later keys win: an entry in extra with one of the four names above would replace it.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Wraps cells as a whole response. By default it names three profiles and plans 1h and 4h; a test
// that depends on either list passes its own.
QJsonObject response(const QJsonArray &cells, const QStringList &profiles = {u"A"_s, u"B"_s, u"C"_s},
                     const QStringList &timeframes = {u"1h"_s, u"4h"_s})
{
    return {{u"combined_heatmap"_s, cells},
            {u"macd_profiles"_s, QJsonArray::fromStringList(profiles)},
            {u"timeframes"_s, QJsonArray::fromStringList(timeframes)}};
}

// A cell of the summary: its profile counts, scanner reading and strength.
QJsonObject sided(const QString &symbol, const QString &timeframe, int bullish, int bearish, const QString &alignment,
                  QJsonValue delta = 0.0, double score = 50)
{
    // The delta is a QJsonValue and not a double, so that a case can send it as text and check
    // that it is not counted.
    return cell(symbol, timeframe, u"COMPLETE"_s, alignment,
                {{u"bullish_profiles"_s, bullish}, {u"bearish_profiles"_s, bearish},
                 {u"macd_histogram_delta"_s, delta}, {u"alignment_score"_s, score}});
}
} // namespace

// The heat map's and summary's rules over small responses: styles, filter, timeframes, the
// tooltip and profile details, histogram numbers, and the summary's sides and order.
class PulseRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every row gives a cell and the label, colour and icon it must get. The none column stands
    // for a null pointer, which is a different input from an empty object.
    void cellStyles_data()
    {
        QTest::addColumn<QJsonObject>("given");
        QTest::addColumn<bool>("none");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("icon");
        const MarketColors colors;
        // The rising and falling colours are asked from MarketColors with the same green and red
        // base colours, so the rows for a trend do not hard-code which colour means up.
        const QColor rising = colors.risingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xF4, 0x43, 0x36));
        const QColor falling = colors.fallingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xF4, 0x43, 0x36));
        const auto c = [](const QString &status, const QString &alignment, QJsonObject extra = {}) {
            return cell(u"BTC/USDT"_s, u"1h"_s, status, alignment, extra);
        };
        QTest::newRow("no cell") << QJsonObject() << true << u"Missing"_s << QColor(0x60, 0x7D, 0x8B)
                                 << int(PulseIcon::CloudOff);
        // Status is judged before alignment: a cell without scanner data shows as Missing even
        // when its alignment says bullish.
        QTest::newRow("missing scanner beats bullish")
            << c(u"MISSING_SCANNER"_s, u"BULLISH_ALIGNED"_s) << false << u"Missing"_s << QColor(0x60, 0x7D, 0x8B)
            << int(PulseIcon::CloudOff);
        // The status is matched without regard to case, and a stale cell hides its bullish
        // alignment in the same way.
        QTest::newRow("stale") << c(u"stale"_s, u"BULLISH_ALIGNED"_s) << false << u"Stale"_s << QColor(0xFF, 0xA0, 0x00)
                               << int(PulseIcon::Clock);
        // SCANNER_ONLY and INCOMPLETE share one style, whatever the alignment is.
        QTest::newRow("scanner only") << c(u"SCANNER_ONLY"_s, u"BULLISH"_s) << false << u"Incomplete"_s
                                      << QColor(0xFF, 0x8F, 0x00) << int(PulseIcon::Hourglass);
        QTest::newRow("incomplete") << c(u"INCOMPLETE"_s, u""_s) << false << u"Incomplete"_s << QColor(0xFF, 0x8F, 0x00)
                                    << int(PulseIcon::Hourglass);
        QTest::newRow("bullish, lower-case complete") << c(u"complete"_s, u"bullish_aligned"_s) << false << u"Bullish"_s
                                                      << rising << int(PulseIcon::TrendUp);
        // The word contains both BEAR and DIVERGENCE. It must come out as Bearish and not as
        // Conflict, so the order of the tests inside the function matters.
        QTest::newRow("divergence tests BEAR first") << c(u"COMPLETE"_s, u"BEARISH_DIVERGENCE"_s) << false
                                                     << u"Bearish"_s << falling << int(PulseIcon::TrendDown);
        QTest::newRow("conflict") << c(u"COMPLETE"_s, u"CONFLICT"_s) << false << u"Conflict"_s
                                  << QColor(0xFF, 0x98, 0x00) << int(PulseIcon::Warning);
        // For MIXED the direction adds an arrow to the label but changes neither colour nor icon;
        // without a direction the label is plain "Mixed".
        QTest::newRow("mixed, bearish in lower case") << c(u"COMPLETE"_s, u"MIXED"_s, {{u"macd_direction"_s, u"bearish"_s}})
                                                      << false << u"Mixed ▼"_s << QColor(0x60, 0x7D, 0x8B)
                                                      << int(PulseIcon::Split);
        QTest::newRow("mixed, bullish") << c(u"COMPLETE"_s, u"MIXED"_s, {{u"macd_direction"_s, u"BULLISH"_s}}) << false
                                        << u"Mixed ▲"_s << QColor(0x60, 0x7D, 0x8B) << int(PulseIcon::Split);
        QTest::newRow("mixed, no direction") << c(u"COMPLETE"_s, u"MIXED"_s) << false << u"Mixed"_s
                                             << QColor(0x60, 0x7D, 0x8B) << int(PulseIcon::Split);
        // The style accepts NEUTRAL_LEAN as neutral, while the NEUTRAL filter below refuses it.
        // The two rules are separate.
        QTest::newRow("neutral lean") << c(u"COMPLETE"_s, u"NEUTRAL_LEAN"_s) << false << u"Neutral"_s
                                      << QColor(0x9E, 0x9E, 0x9E) << int(PulseIcon::MinusCircle);
        // An unknown status with an unknown alignment falls through to Neutral and is not treated
        // as missing or incomplete.
        QTest::newRow("unknown status") << c(u"UNDER_REVIEW"_s, u"SIDEWAYS"_s) << false << u"Neutral"_s
                                        << QColor(0x9E, 0x9E, 0x9E) << int(PulseIcon::MinusCircle);
    }
    void cellStyles()
    {
        QFETCH(QJsonObject, given);
        QFETCH(bool, none);
        // A null pointer is how callers say that there is no cell, so the none row passes one in
        // place of its empty object.
        const PulseCellStyle style = pulseCellStyle(en(), none ? nullptr : &given);
        // QTEST compares with the named column of the current row, so the string has to match the
        // name given to addColumn.
        QTEST(style.label, "label");
        QTEST(style.color, "color");
        QTEST(int(style.icon), "icon");
    }

    // Which cells a filter keeps. Other than ALL, the known filters first need a COMPLETE status,
    // in either case, and then look at the alignment.
    void alignmentFilter_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("passes");
        // ALL lets a cell through before its status is looked at.
        QTest::newRow("ALL keeps a stale cell") << u"STALE"_s << u"BULLISH"_s << u"ALL"_s << true;
        QTest::newRow("not complete fails") << u"STALE"_s << u"BULLISH_ALIGNED"_s << u"BULLISH"_s << false;
        QTest::newRow("lower-case complete counts") << u"complete"_s << u"BULLISH_ALIGNED"_s << u"BULLISH"_s << true;
        // The groups overlap: a bullish divergence passes BULLISH, and a divergence also counts
        // for CONFLICT, as the bearish one below shows.
        QTest::newRow("bullish divergence is bullish") << u"COMPLETE"_s << u"BULLISH_DIVERGENCE"_s << u"BULLISH"_s << true;
        QTest::newRow("bearish") << u"COMPLETE"_s << u"BEARISH_ALIGNED"_s << u"BEARISH"_s << true;
        QTest::newRow("CONFLICT keeps a divergence") << u"COMPLETE"_s << u"BEARISH_DIVERGENCE"_s << u"CONFLICT"_s << true;
        QTest::newRow("CONFLICT keeps a conflict") << u"COMPLETE"_s << u"CONFLICT"_s << u"CONFLICT"_s << true;
        // NEUTRAL compares the whole word, so NEUTRAL_LEAN fails, but lower case is accepted in
        // the next row.
        QTest::newRow("NEUTRAL needs the exact word") << u"COMPLETE"_s << u"NEUTRAL_LEAN"_s << u"NEUTRAL"_s << false;
        QTest::newRow("NEUTRAL") << u"COMPLETE"_s << u"neutral"_s << u"NEUTRAL"_s << true;
        QTest::newRow("MIXED") << u"COMPLETE"_s << u"MIXED"_s << u"MIXED"_s << true;
        // An unknown filter name keeps a complete cell, so a stray value does not empty the view.
        QTest::newRow("unknown filter passes") << u"COMPLETE"_s << u"MIXED"_s << u"SIDEWAYS"_s << true;
    }
    void alignmentFilter()
    {
        QFETCH(QString, status);
        QFETCH(QString, alignment);
        QFETCH(QString, filter);
        const QJsonObject given = cell(u"BTC/USDT"_s, u"1h"_s, status, alignment);
        QTEST(passesPulseAlignment(&given, filter), "passes");
    }
    // A missing cell is turned away by everything but ALL, even by the unknown filter name that
    // lets a complete cell pass.
    void missingCellPassesOnlyAll()
    {
        QVERIFY(passesPulseAlignment(nullptr, u"ALL"_s));
        QVERIFY(!passesPulseAlignment(nullptr, u"BULLISH"_s));
        QVERIFY(!passesPulseAlignment(nullptr, u"SIDEWAYS"_s));
    }

    // Covers what the index does with unsorted, duplicate, blank and malformed input in a single
    // response.
    void indexOfOneResponse()
    {
        // The cells come in no useful order, two of them share BTC and 15m, one has no symbol and
        // one has a symbol without a slash.
        const QJsonArray cells{cell(u"ETH/USDT"_s, u"3d"_s, u"COMPLETE"_s, u"NEUTRAL"_s),
                               cell(u"BTC/USDT"_s, u"1w"_s, u"COMPLETE"_s, u"NEUTRAL"_s),
                               cell(u"BTC/USDT"_s, u"15m"_s, u"COMPLETE"_s, u"BULLISH_ALIGNED"_s),
                               cell(u"BTC/EUR"_s, u"15m"_s, u"COMPLETE"_s, u"BEARISH_ALIGNED"_s), // the last wins
                               cell(QString(), u"2h"_s, u"COMPLETE"_s, u"NEUTRAL"_s),
                               cell(u"SOLUSDT"_s, u"1d"_s, u"COMPLETE"_s, u"NEUTRAL"_s)};
        // The planned list brings a repeated 1h and an empty name; both have to disappear when it
        // is merged with the timeframes found in the cells.
        const PulseIndex index = buildPulseIndex(response(cells, {}, {u"1d"_s, u"1h"_s, u"1h"_s, u""_s}));
        // The planned 1d and 1h join 3d, 1w, 15m and 2h from the cells. 2h comes from the cell
        // without a symbol, so its timeframe still counts. 3d stands after 1w, so the order is not
        // plain duration.
        QCOMPARE(index.timeframes, (QStringList{u"15m"_s, u"1h"_s, u"2h"_s, u"1d"_s, u"1w"_s, u"3d"_s}));
        // Coins are sorted and not kept in response order, where ETH came first. The blank symbol
        // gives no coin, and SOLUSDT stays whole for lack of a slash.
        QCOMPARE(index.coins, (QStringList{u"BTC"_s, u"ETH"_s, u"SOLUSDT"_s}));
        // The display name stays BTC/USDT although the later BTC/EUR cell takes over the 15m slot,
        // so names and cells settle duplicates differently.
        QCOMPARE(index.names.value(u"BTC"_s), u"BTC/USDT"_s);
        QCOMPARE(index.cell(u"BTC"_s, u"15m"_s)->value(u"symbol"_s).toString(), u"BTC/EUR"_s);
        // 1h is planned but has no cell, and the lookup answers with a null pointer that callers
        // have to test.
        QVERIFY(!index.cell(u"BTC"_s, u"1h"_s));
        QCOMPARE(index.cells.size(), 6); // the cell without a coin still counts
        // No response at all, or a heat map that is not an array, gives an empty index and not an
        // error.
        QVERIFY(buildPulseIndex(std::nullopt).cells.isEmpty());
        QVERIFY(buildPulseIndex(QJsonObject{{u"combined_heatmap"_s, u"cells"_s}}).cells.isEmpty());
    }

    // The filter works at two levels: which coins remain, and which timeframes remain for one
    // coin.
    void bullishFilterOnAllAndOneCoin()
    {
        const QJsonArray cells{cell(u"BTC/USDT"_s, u"1h"_s, u"COMPLETE"_s, u"BULLISH_ALIGNED"_s),
                               cell(u"BTC/USDT"_s, u"4h"_s, u"COMPLETE"_s, u"BEARISH_ALIGNED"_s),
                               cell(u"ETH/USDT"_s, u"1h"_s, u"STALE"_s, u"BULLISH_ALIGNED"_s)};
        const PulseIndex index = buildPulseIndex(response(cells));
        // BTC stays because of its 1h cell alone; a single passing timeframe is enough. ETH's
        // bullish cell is STALE, so ETH drops out.
        QCOMPARE(pulseShownCoins(index, u"BULLISH"_s), QStringList{u"BTC"_s});
        QCOMPARE(pulseShownCoins(index, u"ALL"_s), (QStringList{u"BTC"_s, u"ETH"_s}));
        QCOMPARE(pulseShownTimeframes(index, u"BTC"_s, u"BULLISH"_s), QStringList{u"1h"_s});
        QVERIFY(pulseShownTimeframes(index, u"ETH"_s, u"BULLISH"_s).isEmpty());
        // Under ALL, ETH also gets 4h, for which it has no cell: the planned timeframes are kept
        // so that an empty tile can be shown.
        QCOMPARE(pulseShownTimeframes(index, u"ETH"_s, u"ALL"_s), (QStringList{u"1h"_s, u"4h"_s}));
    }

    // The base is the part before the first slash. Nothing is trimmed or changed to upper case, so
    // " eth/usdt/x" keeps its leading space and becomes " eth", and an invalid value gives an
    // empty string.
    void baseSymbols_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("base");
        QTest::newRow("pair") << QVariant(u"BTC/USDT"_s) << u"BTC"_s;
        QTest::newRow("no slash") << QVariant(u"BTCUSDT"_s) << u"BTCUSDT"_s;
        QTest::newRow("kept as written") << QVariant(u" eth/usdt/x"_s) << u" eth"_s;
        QTest::newRow("none") << QVariant() << QString();
    }
    void baseSymbols()
    {
        QFETCH(QVariant, value);
        QTEST(pulseBaseSymbol(value), "base");
    }

    // Small values get more decimals so that they do not round away: 1.23456 becomes 1.235, while
    // 0.000123 keeps six places. Zero is written as a bare 0, and -0.5 still gets three places.
    void histogramNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << u"0"_s;
        QTest::newRow("above one") << 1.23456 << u"1.235"_s;
        QTest::newRow("small") << 0.000123 << u"0.000123"_s;
        QTest::newRow("negative small") << -0.5 << u"-0.500"_s;
        QTest::newRow("negative large") << -12.0 << u"-12.000"_s;
    }
    void histogramNumbers()
    {
        QFETCH(double, value);
        QTEST(pulseHistogramText(value), "text");
    }

    // The planned profiles come first, in plan order and not in response order, and the others
    // follow by name. A extra therefore stands before Z extra, although Z extra was sent first.
    void profileDetailsOrder()
    {
        // The text entry is not an object and has to be skipped, and B is left out so that it must
        // be filled in.
        const QJsonArray details{QJsonObject{{u"macd_profile"_s, u"Z extra"_s}, {u"source_status"_s, u"COMPLETE"_s}},
                                 QJsonObject{{u"macd_profile"_s, u"C"_s}, {u"source_status"_s, u"STALE"_s}},
                                 u"not a map"_s,
                                 QJsonObject{{u"macd_profile"_s, u"A extra"_s}},
                                 QJsonObject{{u"macd_profile"_s, u"A"_s}, {u"source_status"_s, u"COMPLETE"_s}}};
        const QJsonObject given{{u"profile_details"_s, details}};
        QStringList names;
        QStringList statuses;
        for (const QJsonObject &entry : pulseProfileDetails(given, {u"A"_s, u"B"_s, u"C"_s})) {
            names.append(entry.value(u"macd_profile"_s).toString());
            statuses.append(entry.value(u"source_status"_s).toString());
        }
        QCOMPARE(names, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"A extra"_s, u"Z extra"_s}));
        // The absent profile B is given the status MISSING, while A extra, which was sent without
        // a status, keeps an empty one.
        QCOMPARE(statuses, (QStringList{u"COMPLETE"_s, u"MISSING"_s, u"STALE"_s, QString(), u"COMPLETE"_s}));
    }

    // The profile details may arrive as a list or as JSON text holding that list, and both must
    // lead to the same lines.
    void tooltips_data()
    {
        QTest::addColumn<QJsonValue>("details");
        QTest::addColumn<QString>("profileLines");
        // Sent in the order B, A, C, so the expected A, B, C shows that the tooltip follows the
        // profile list it is given.
        const QJsonArray list{QJsonObject{{u"macd_profile"_s, u"B"_s},
                                          {u"source_status"_s, u"complete"_s},
                                          {u"direction"_s, u"bullish"_s},
                                          {u"histogram"_s, 1.23456},
                                          {u"histogram_delta"_s, -0.000123}},
                              QJsonObject{{u"macd_profile"_s, u"A"_s}, {u"source_status"_s, u"MISSING_SCANNER"_s}},
                              QJsonObject{{u"macd_profile"_s, u"C"_s}, {u"source_status"_s, u"WAITING"_s}}};
        // A complete profile shows its direction and both histogram numbers, 1.23456 as 1.235 and
        // -0.000123 with six places. A has no scanner data and reads Missing, and the unknown
        // status WAITING reads Incomplete, not Neutral as an unknown status does for a whole cell.
        const QString lines = u"A: Missing\nB: Bullish  H 1.235  Δ -0.000123\nC: Incomplete"_s;
        QTest::newRow("as a list") << QJsonValue(list) << lines;
        QTest::newRow("as text") << QJsonValue(QString::fromUtf8(QJsonDocument(list).toJson())) << lines;
        // The text breaks off in the middle, so it cannot be parsed. It counts as no details, and
        // each planned profile falls back to Missing.
        QTest::newRow("invalid text") << QJsonValue(u"[{\"macd_profile\": "_s)
                                      << u"A: Missing\nB: Missing\nC: Missing"_s;
    }
    void tooltips()
    {
        QFETCH(QJsonValue, details);
        QFETCH(QString, profileLines);
        // Values come as the wrong type or case on purpose: the scanner score is text and the
        // technical status is in lower case. The empty MACD timestamp must leave out its whole
        // line.
        const QJsonObject given = cell(u"BTC/USDT"_s, u"4h"_s, u"COMPLETE"_s, u"BULLISH_ALIGNED"_s,
                                       {{u"alignment_score"_s, 72.5},
                                        {u"confidence_score"_s, u"-3.5"_s},
                                        {u"technical_status"_s, u"watch"_s},
                                        {u"technical_direction"_s, u"BEARISH"_s},
                                        {u"kdj_tag"_s, u"KDJ_NEUTRAL"_s},
                                        {u"bbi_tag"_s, u"BBI_BULLISH_CROSS"_s},
                                        {u"scanner_signal_timestamp"_s, u"2025-01-31T08:15:00Z"_s},
                                        {u"scanner_age_minutes"_s, 45},
                                        {u"macd_signal_timestamp"_s, u""_s},
                                        {u"profile_details"_s, details}});
        // Halves round away from zero, so 72.5 becomes 73 and -3.5 becomes -4. BBI_BULLISH_CROSS
        // is shortened to its direction, and the time 2025-01-31T08:15:00Z loses its year and
        // seconds.
        const QString expected = u"BTC 4h\nSource status: Bullish\nAlignment score: 73\nScanner score: -4\n"
                                 u"KDJ/BBI: Watch Only (Bearish)\nKDJ Signal: KDJ Neutral\nBBI Signal: BBI Bullish\n"
                                 u"Scanner: 01-31T08:15 (45m)\n"_s
                                 + profileLines;
        QCOMPARE(pulseTileTooltip(en(), u"BTC"_s, u"4h"_s, &given, {u"A"_s, u"B"_s, u"C"_s}), expected);
    }
    // Without a cell the tooltip ends after the status line. The profile A is passed in the first
    // call but is not listed as missing.
    void tooltipWithoutCell()
    {
        QCOMPARE(pulseTileTooltip(en(), u"ETH"_s, u"1d"_s, nullptr, {u"A"_s}), u"ETH 1d\nSource status: Missing"_s);
        QCOMPARE(pulseTileTooltip(AppLocalizations::traditionalChinese(), u"ETH"_s, u"1d"_s, nullptr, {}),
                 u"ETH 1d\n資料來源狀態: 資料缺失"_s);
    }
    // English writes the age as 45m without a space; these languages use a space and their own
    // word for minutes.
    void minuteUnits_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("line");
        QTest::newRow("Malay") << int(AppLanguage::Malay) << u"MACD: 01-31T08:15 (5 min)"_s;
        QTest::newRow("Simplified") << int(AppLanguage::SimplifiedChinese) << u"MACD: 01-31T08:15 (5 分钟)"_s;
        QTest::newRow("Traditional") << int(AppLanguage::TraditionalChinese) << u"MACD: 01-31T08:15 (5 分鐘)"_s;
    }
    void minuteUnits()
    {
        QFETCH(int, language);
        const QJsonObject given = cell(u"BTC/USDT"_s, u"1h"_s, u"COMPLETE"_s, u"NEUTRAL"_s,
                                       {{u"macd_signal_timestamp"_s, u"2025-01-31T08:15:00Z"_s}, {u"macd_age_minutes"_s, 5}});
        QFETCH(QString, line);
        // The tooltip is split so that the line has to match in full, while the other lines, which
        // are translated too, are left unchecked.
        QVERIFY(pulseTileTooltip(AppLocalizations::of(AppLanguage(language)), u"BTC"_s, u"1h"_s, &given, {})
                    .split(u'\n')
                    .contains(line));
    }

    // The summary's edge cases, each a small response and the rows of both sides.
    void summarySides_data()
    {
        // A coin normally goes to one side: the one with more timeframes, then the one with more
        // of them confirmed by the scanner. Only when both are equal is it listed on both.
        QTest::addColumn<QJsonObject>("given");
        QTest::addColumn<QStringList>("bullish");
        QTest::addColumn<QStringList>("bearish");
        // The response names no profiles, so an aligned scanner alone does not earn a row on
        // either side.
        QTest::newRow("no profiles") << response({sided(u"BTC/USDT"_s, u"1h"_s, 0, 0, u"BULLISH_ALIGNED"_s)}, {})
                                     << QStringList() << QStringList();
        // With 3 and 3 the same timeframe would fit both sides. It is counted as bullish and not
        // as bearish as well.
        QTest::newRow("three and three counts bullish")
            << response({sided(u"BTC/USDT"_s, u"1h"_s, 3, 3, u"NEUTRAL"_s)}) << QStringList{u"BTC/USDT"_s} << QStringList();
        // Two bullish timeframes against one bearish: the coin is listed as bullish, and the 15m
        // cell does not give it a bearish row.
        QTest::newRow("more timeframes wins, opposing counted")
            << response({sided(u"BTC/USDT"_s, u"1h"_s, 3, 0, u"NEUTRAL"_s), sided(u"BTC/USDT"_s, u"4h"_s, 3, 0, u"NEUTRAL"_s),
                         sided(u"BTC/USDT"_s, u"15m"_s, 0, 3, u"NEUTRAL"_s)})
            << QStringList{u"BTC/USDT"_s} << QStringList();
        // One timeframe on each side, but just the bullish one has a scanner that agrees, so 1
        // confirmed beats 0.
        QTest::newRow("equal counts, more confirmed wins")
            << response({sided(u"BTC/USDT"_s, u"1h"_s, 3, 0, u"BULLISH_ALIGNED"_s), sided(u"BTC/USDT"_s, u"4h"_s, 0, 3, u"NEUTRAL"_s)})
            << QStringList{u"BTC/USDT"_s} << QStringList();
        // One timeframe and one confirmation on each side leave nothing to decide by.
        QTest::newRow("a full tie lists both")
            << response({sided(u"BTC/USDT"_s, u"1h"_s, 3, 0, u"BULLISH_ALIGNED"_s),
                         sided(u"BTC/USDT"_s, u"4h"_s, 0, 3, u"BEARISH_ALIGNED"_s)})
            << QStringList{u"BTC/USDT"_s} << QStringList{u"BTC/USDT"_s};
        // The summary groups by the symbol as written, not by its base, so BTC/USDT and BTCUSDT
        // stay apart. The cell without a symbol gives no row.
        QTest::newRow("pair and plain symbols are two rows")
            << response({sided(u"BTC/USDT"_s, u"1h"_s, 3, 0, u"NEUTRAL"_s), sided(u"BTCUSDT"_s, u"1h"_s, 3, 0, u"NEUTRAL"_s),
                         sided(QString(), u"1h"_s, 3, 0, u"NEUTRAL"_s)})
            << QStringList{u"BTC/USDT"_s, u"BTCUSDT"_s} << QStringList();
    }
    void summarySides()
    {
        QFETCH(QJsonObject, given);
        const PulseIndex index = buildPulseIndex(given);
        QStringList bullish;
        // The limit of 10 is above the number of rows in these cases, so it does not affect the
        // result.
        for (const PulseSummaryEntry &entry : rankPulseSide(index, u"BULLISH"_s, 10))
            bullish.append(entry.symbol);
        QStringList bearish;
        for (const PulseSummaryEntry &entry : rankPulseSide(index, u"BEARISH"_s, 10))
            bearish.append(entry.symbol);
        QTEST(bullish, "bullish");
        QTEST(bearish, "bearish");
    }

    // Follows one coin through all the fields of its entry. Three timeframes are bullish, two of
    // them are confirmed by the scanner, and 1d points the other way.
    void summaryEntryFields()
    {
        const PulseIndex index = buildPulseIndex(
            response({sided(u"BTC/USDT"_s, u"4h"_s, 3, 0, u"BULLISH_ALIGNED"_s, 0.5, 61),
                      sided(u"BTC/USDT"_s, u"1h"_s, 3, 0, u"bullish_aligned"_s, u"0.5"_s, 80),
                      sided(u"BTC/USDT"_s, u"15m"_s, 3, 0, u"NEUTRAL"_s, -0.2, 99),
                      sided(u"BTC/USDT"_s, u"1d"_s, 0, 3, u"BEARISH_ALIGNED"_s)},
                     {u"A"_s, u"B"_s, u"C"_s}));
        const QList<PulseSummaryEntry> rows = rankPulseSide(index, u"BULLISH"_s, 10);
        QCOMPARE(rows.size(), 1);
        const PulseSummaryEntry &entry = rows.first();
        // These are sorted by timeframe, although the response gave 4h first; the bearish 1d is
        // not among them.
        QCOMPARE(entry.timeframes, (QStringList{u"15m"_s, u"1h"_s, u"4h"_s}));
        QCOMPARE(entry.scannerTimeframes, (QStringList{u"4h"_s, u"1h"_s})); // response order
        // 0.5 on 4h counts, "0.5" on 1h is text and -0.2 on 15m is negative, which leaves 1.
        QCOMPARE(entry.strengthening, 1); // the delta given as text does not count
        QCOMPARE(entry.opposing, 1);
        // The highest score is 99 on 15m, but that alignment is NEUTRAL. The best score looks at
        // confirmed timeframes, so it is the 80 from 1h.
        QCOMPARE(entry.bestScore, 80.0);
    }

    // Each case ties on the earlier sort keys and differs on the one it is named after. The later
    // key must not give the expected order by accident.
    void summaryOrder_data()
    {
        QTest::addColumn<QJsonArray>("cells");
        QTest::addColumn<QStringList>("order");
        // AAA has two timeframes and BBB one, yet BBB leads with 1 confirmation against 0, so
        // confirmation outranks the count. AAA also comes first in the response and in the
        // alphabet.
        QTest::newRow("more scanner-confirmed first")
            << QJsonArray{sided(u"AAA"_s, u"1h"_s, 3, 0, u"NEUTRAL"_s), sided(u"AAA"_s, u"4h"_s, 3, 0, u"NEUTRAL"_s),
                          sided(u"BBB"_s, u"1h"_s, 3, 0, u"BULLISH_ALIGNED"_s)}
            << QStringList{u"BBB"_s, u"AAA"_s};
        QTest::newRow("then more timeframes")
            << QJsonArray{sided(u"AAA"_s, u"1h"_s, 3, 0, u"NEUTRAL"_s), sided(u"BBB"_s, u"1h"_s, 3, 0, u"NEUTRAL"_s),
                          sided(u"BBB"_s, u"4h"_s, 3, 0, u"NEUTRAL"_s)}
            << QStringList{u"BBB"_s, u"AAA"_s};
        // Same counts and no confirmations; the deltas of -1.0 and 1.0 decide for BBB.
        QTest::newRow("then more strengthening")
            << QJsonArray{sided(u"AAA"_s, u"1h"_s, 3, 0, u"NEUTRAL"_s, -1.0), sided(u"BBB"_s, u"1h"_s, 3, 0, u"NEUTRAL"_s, 1.0)}
            << QStringList{u"BBB"_s, u"AAA"_s};
        // By symbol BTC would come first, so ETH in front shows that the score of 70 against 60 is
        // compared before the symbol.
        QTest::newRow("then the best confirmed score")
            << QJsonArray{sided(u"ETH/USDT"_s, u"1h"_s, 3, 0, u"BULLISH_ALIGNED"_s, 0.0, 70),
                          sided(u"BTC/USDT"_s, u"1h"_s, 3, 0, u"BULLISH_ALIGNED"_s, 0.0, 60)}
            << QStringList{u"ETH/USDT"_s, u"BTC/USDT"_s};
        // All the other keys are equal here and ETH was sent first, so the order has to come from
        // the symbol.
        QTest::newRow("then the symbol")
            << QJsonArray{sided(u"ETH/USDT"_s, u"1h"_s, 3, 0, u"BULLISH_ALIGNED"_s, 0.0, 60),
                          sided(u"BTC/USDT"_s, u"1h"_s, 3, 0, u"BULLISH_ALIGNED"_s, 0.0, 60)}
            << QStringList{u"BTC/USDT"_s, u"ETH/USDT"_s};
    }
    void summaryOrder()
    {
        QFETCH(QJsonArray, cells);
        QStringList order;
        for (const PulseSummaryEntry &entry : rankPulseSide(buildPulseIndex(response(cells)), u"BULLISH"_s, 10))
            order.append(entry.symbol);
        QTEST(order, "order");
    }
    // Twelve coins that differ just in their symbol are ranked by it, and the limit of 5 keeps C00
    // to C04. The cut therefore comes after sorting.
    void summaryKeepsTheTopLimit()
    {
        QJsonArray cells;
        // The number is padded to two digits, because as text C2 would sort after C10 while C02
        // sorts before it.
        for (int i = 0; i < 12; ++i)
            cells.append(sided(u"C%1"_s.arg(i, 2, 10, QChar(u'0')), u"1h"_s, 3, 0, u"NEUTRAL"_s));
        const QList<PulseSummaryEntry> rows = rankPulseSide(buildPulseIndex(response(cells)), u"BULLISH"_s, 5);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.last().symbol, u"C04"_s);
    }
};

// The guiless main creates a QCoreApplication, which is enough here: the tests use colours and
// texts but no widgets.
QTEST_GUILESS_MAIN(PulseRulesTest)
#include "test_pulse_rules.moc"
