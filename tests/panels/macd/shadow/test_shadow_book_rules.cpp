/*
 * Pins down the texts and orderings of the shadow books without opening a window. JSON literals
 * stand in for backend rows. They go either straight into a label, cell or line function, or
 * through buildShadowRows and visibleShadowRows, which apply the filters, search and sort held in
 * a ShadowBooksViewState. Most cases concern untidy input: missing or null fields, numbers sent as
 * text, odd case, stray blanks and unknown codes. Expected texts are English unless a test passes
 * another language.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "l10n/app_localizations.h"
#include "panels/macd/shadow/shadow_book_label.h"
#include "panels/macd/shadow/shadow_codes.h"
#include "panels/macd/shadow/shadow_formats.h"
#include "panels/macd/shadow/shadow_rows.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Text that does not parse yields an empty object and no error, so a typo in a literal shows up as
// missing fields, not as a parse failure.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

const AppLocalizations &en()
{
    return AppLocalizations::english();
}

// Returns one field of the visible rows in display order, so a single comparison checks both what
// was kept and how it was sorted. visibleShadowRows hands back pointers, and the caller's list
// stays alive while they are read.
QStringList orderOf(const QList<ShadowRow> &rows, const ShadowBooksViewState &view, const QString &field)
{
    QStringList order;
    for (const ShadowRow *row : visibleShadowRows(rows, view))
        order.append(shadowValueText(row->data.value(field)));
    return order;
}
} // namespace

// The pure rules of the shadow books: labels from keys and fields, the device filter and order,
// the cell formats, the details' lines and the live-book texts.
class ShadowBookRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests. Some functions tested here, such as shadowBookCell, are
    // given no localizations, so the current language is fixed as well.
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    void labelFromKey_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("label");
        // A key reads as preset, trigger, then flags, split at colons. With no relaxed flag the
        // scanner is strict. A key lacking its preset or trigger falls back to book_label, or to
        // the key itself. An unknown preset takes its name from the part of book_label before the
        // dot, or else shows its raw key. Flags with a malformed number lose the number
        // (short_volabc gives "SHORT only") or vanish (pullbackabc, trailxyz). A plain trail wins
        // over trail1r beside it, and daystop1.0 is shown as -1R.
        const struct
        {
            const char *row, *label;
        } rows[] = {
            {R"({"book_key":"balanced_intraday:cross"})", "Balanced Intraday · Cross · Strict Scanner"},
            {R"({"book_key":"aggressive:slope_turn:relaxed:maxlate0.5:trail1.5atr:daystop2"})",
             "Aggressive · Slope Turn · Relaxed Scanner · Lateness ≤ 0.5 ATR · Trailing SL 1.5 ATR, no TP · Day stop -2R"},
            {R"({"book_key":"custom_x:cross:short_vol1.5","book_label":"My preset · cross"})",
             "My preset · Cross · Strict Scanner · SHORT only, volume > 1.5×"},
            {R"({"book_key":"smc_bos_ob:cross:relaxed"})", "SMC sweep + order block retest · 15m"},
            {R"({"book_key":":cross","book_label":"Backend name"})", "Backend name"},
            {R"({"book_key":"balanced_intraday:"})", "balanced_intraday:"},
            {R"({"book_key":"balanced_intraday"})", "balanced_intraday"},
            {R"({"book_key":"short:cross"})", "short · Cross · Strict Scanner"},
            {R"({"book_key":"x:relaxed"})", "x · relaxed · Relaxed Scanner"},
            {R"({"book_key":"time_to_market:breakout"})", "Time-to-Market · breakout · Strict Scanner"},
            {R"({"book_key":"x:cross:short_volabc:pullbackabc"})", "x · Cross · Strict Scanner · SHORT only"},
            {R"({"book_key":"x:cross:trail:trail1r"})", "x · Cross · Strict Scanner · Trailing SL (live rules)"},
            {R"({"book_key":"x:cross:trail2r"})", "x · Cross · Strict Scanner · Trailing SL from 2R"},
            {R"({"book_key":"x:cross:trail1.50atr"})", "x · Cross · Strict Scanner · Trailing SL 1.50 ATR, no TP"},
            {R"({"book_key":"x:cross:trailxyz"})", "x · Cross · Strict Scanner"},
            // Every flag, given out of order, comes in the fixed order.
            {R"({"book_key":"x:cross:daystop1.0:ctx:beardiv30m:btc_dir:btc_er0.35:pullback0.25:no_direction_check:no_neutral_guard"})",
             "x · Cross · Strict Scanner · No Neutral Guard · No Direction Check · Pullback 0.25 ATR · BTC 1h trend (ER ≥ "
             "0.35) · With BTC 1h direction · No LONG after 30m Bear div · LONG before trend confirms, SHORT confirmed · "
             "Day stop -1R"},
        };
        // The JSON text doubles as the row's name, so a failing case prints its own input. The
        // texts hold characters outside ASCII, such as "·" and "≤", and so are decoded as UTF-8.
        for (const auto &row : rows)
            QTest::newRow(row.row) << QString::fromUtf8(row.row) << QString::fromUtf8(row.label);
    }
    void labelFromKey()
    {
        QFETCH(QString, row);
        QFETCH(QString, label);
        QCOMPARE(shadowBookLabel(QJsonDocument::fromJson(row.toUtf8()).object(), en()), label);
    }

    void labelFromFields_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("label");
        // The same label, built from separate fields: no scanner_mode means strict, just as a
        // missing flag does in a key.
        QTest::newRow("strict") << uR"({"preset_key":"balanced_intraday","trigger":"cross"})"_s
                                << u"Balanced Intraday · Cross · Strict Scanner"_s;
        // A number sent as text is accepted, and "2.0" loses its zero to read -2R. preset_name is
        // preferred; the next row has none and shows the raw key "p".
        QTest::newRow("day stop as text") << uR"({"preset_key":"p","preset_name":"P","trigger":"cross","day_stop_r":"2.0"})"_s
                                          << u"P · Cross · Strict Scanner · Day stop -2R"_s;
        QTest::newRow("btc er") << uR"({"preset_key":"p","trigger":"cross","min_market_er":0.35})"_s
                                << u"p · Cross · Strict Scanner · BTC 1h trend (ER ≥ 0.35)"_s;
        // This preset has one fixed label, so its trigger and trailing fields are ignored.
        QTest::newRow("smc whatever else") << uR"({"preset_key":"smc_bos_ob","trigger":"cross","trailing":"live"})"_s
                                           << u"SMC sweep + order block retest · 15m"_s;
        // Here scanner_mode "not_opposed" is what a key writes as relaxed. The parts come out in
        // the label's fixed order, not in the order of the fields.
        QTest::newRow("short relaxed trailing")
            << uR"({"preset_key":"aggressive","trigger":"slope_turn","scanner_mode":"not_opposed","direction_filter":"SHORT","min_volume_ratio":1.5,"trailing":"1.5atr","max_lateness_atr":0.5})"_s
            << u"Aggressive · Slope Turn · Relaxed Scanner · SHORT only, volume > 1.5× · Lateness ≤ 0.5 ATR · Trailing SL 1.5 ATR, no TP"_s;
        QTest::newRow("null fields add nothing")
            << uR"({"preset_key":"p","trigger":"cross","day_stop_r":null,"pullback_atr":null})"_s
            << u"p · Cross · Strict Scanner"_s;
    }
    void labelFromFields()
    {
        QFETCH(QString, book);
        QFETCH(QString, label);
        QCOMPARE(shadowBookLabelFromFields(QJsonDocument::fromJson(book.toUtf8()).object(), en()), label);
    }

    void labelsInOtherLanguages()
    {
        // The number moves in front of the words in Chinese ("1.5 ATR" comes first), so the whole
        // phrase has to be translated with its placeholder, not pieced together from words.
        const QJsonObject row = json(R"({"book_key":"aggressive:cross:trail1.5atr"})");
        QCOMPARE(shadowBookLabel(row, AppLocalizations::simplifiedChinese()), u"激进 · 交叉 · 严格扫描器 · 1.5 ATR 移动止损，无止盈"_s);
        QCOMPARE(shadowBookLabel(row, AppLocalizations::traditionalChinese()), u"積極 · 交叉 · 嚴格掃描器 · 1.5 ATR 移動止損，無止盈"_s);
    }

    void bookFilterAndStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("active") << u"active"_s << QStringList{u"a"_s};
        // Only a true active flag counts as active, so null and absent fall on the inactive side
        // together with false.
        QTest::newRow("inactive keeps false, null and absent") << u"inactive"_s << QStringList{u"b"_s, u"c"_s, u"d"_s};
        // Live follows is_control, not active: row b is kept although its active flag is false.
        QTest::newRow("live") << u"live"_s << QStringList{u"b"_s};
        QTest::newRow("unknown tests nothing") << u"odd"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    }
    void bookFilterAndStatus()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, kept);
        // The flag after the list tells books (false) from trades (true). For trades the view's
        // viewFlag is set to true as well, as the trade tests do.
        const QList<ShadowRow> rows = buildShadowRows(
            {json(R"({"book_key":"a","active":true})"), json(R"({"book_key":"b","active":false,"is_control":true})"),
             json(R"({"book_key":"c","active":null})"), json(R"({"book_key":"d"})")},
            false, en());
        ShadowBooksViewState view;
        view.bookStatusFilter = status;
        QCOMPARE(orderOf(rows, view, u"book_key"_s), kept);
    }

    void deviceFiltersAndSearch()
    {
        const QList<ShadowRow> trades = buildShadowRows(
            {json(R"({"id":1,"book_key":"k","symbol":"BTCUSDT","direction":"LONG","status":"OPEN","timeframe":"1h"})"),
             json(R"({"id":2,"book_key":"k","symbol":"ETHUSDT","direction":"SHORT","status":" open","timeframe":"1h"})"),
             json(R"({"id":3,"book_key":"other","symbol":"BTCUSDT","direction":"LONG","status":"closed","timeframe":"4h"})")},
            true, en());
        ShadowBooksViewState view;
        view.viewFlag = true;
        // Case is ignored but blanks are not: "OPEN" matches, " open" does not, so only trade 1 is
        // left.
        view.tradeStatusFilter = u"open"_s;
        QCOMPARE(orderOf(trades, view, u"id"_s), QStringList{u"1"_s});
        view.tradeStatusFilter.clear();
        view.bookFilter = u"k"_s;
        // Filters combine: book k alone would keep trades 1 and 2, and SHORT leaves just 2.
        view.directionFilter = u"SHORT"_s;
        QCOMPARE(orderOf(trades, view, u"id"_s), QStringList{u"2"_s});
        // Resets every filter, which also clears viewFlag, so it has to be set again before trades
        // are listed.
        view = {};
        view.viewFlag = true;
        // Column 0 sorts by symbol. Trades 1 and 3 share BTCUSDT, so the tie is settled by book
        // key, "k" before "other".
        view.tradesSortColumn = 0;
        view.tradesSortAscending = true;
        // Stored lower-case, matches LONG anywhere.
        view.searchText = u"long"_s;
        QCOMPARE(orderOf(trades, view, u"id"_s), (QStringList{u"1"_s, u"3"_s}));
        view.searchText = u"eth"_s;
        QCOMPARE(orderOf(trades, view, u"id"_s), QStringList{u"2"_s});
        // The label is searched too: "other" has no preset label, "k" neither; the preset word is.
        const QList<ShadowRow> books = buildShadowRows(
            {json(R"({"book_key":"a","preset_key":"p","trigger":"cross","min_market_er":0.3})"),
             json(R"({"book_key":"b","preset_key":"p","trigger":"cross"})")},
            false, en());
        ShadowBooksViewState bookView;
        // Neither book has "btc" in its own fields. Book a matches through its label, where
        // min_market_er 0.3 adds the BTC 1h trend part.
        bookView.searchText = u"btc"_s;
        QCOMPARE(orderOf(books, bookView, u"book_key"_s), QStringList{u"a"_s});
        bookView.searchText.clear();
        // Neither book has a scanner_mode, and both still pass: a missing mode counts as "agree".
        bookView.scannerModeFilter = u"agree"_s;
        QCOMPARE(orderOf(books, bookView, u"book_key"_s).size(), 2);
    }

    void tradeOrder_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("ids");
        // Open trades have no result yet and go last both ways. Trade 1 carries an r_multiple of 5
        // and still does not lead the descending order; only 3 (2) and 4 (-1) swap places.
        QTest::newRow("result ascending, open last") << 8 << true << QStringList{u"4"_s, u"3"_s, u"1"_s, u"2"_s};
        QTest::newRow("result descending, open last") << 8 << false << QStringList{u"3"_s, u"4"_s, u"1"_s, u"2"_s};
        // Timeframes sort by duration: 5m, 15m, 4h, 1d. Sorted as text, 15m would come first and
        // 5m last.
        QTest::newRow("timeframe 5m < 4h < 1d") << 1 << true << QStringList{u"2"_s, u"3"_s, u"4"_s, u"1"_s};
        QTest::newRow("timeframe descending") << 1 << false << QStringList{u"1"_s, u"4"_s, u"3"_s, u"2"_s};
        // Equal symbols keep book key and id order both ways.
        QTest::newRow("ties ascending") << 0 << true << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
        // Descending must not simply reverse the list, or rows with equal symbols would change
        // places whenever the direction is switched.
        QTest::newRow("ties descending") << 0 << false << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
    }
    void tradeOrder()
    {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QStringList, ids);
        const QList<ShadowRow> trades = buildShadowRows(
            {json(R"({"id":1,"book_key":"a","symbol":"X","timeframe":"1d","status":"open","r_multiple":5})"),
             json(R"({"id":2,"book_key":"a","symbol":"X","timeframe":"5m","status":"Open"})"),
             json(R"({"id":3,"book_key":"b","symbol":"X","timeframe":"15m","status":"closed","r_multiple":2})"),
             json(R"({"id":4,"book_key":"b","symbol":"X","timeframe":"4h","status":"closed","r_multiple":-1})")},
            true, en());
        ShadowBooksViewState view;
        view.viewFlag = true;
        view.tradesSortColumn = column;
        view.tradesSortAscending = ascending;
        QCOMPARE(orderOf(trades, view, u"id"_s), ids);
    }

    void bookCells_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone"); // 0 none, 1 rise, -1 fall
        // Counts read numeric text and fall back to 0 when the value is missing or not a number.
        // Rates and averages show a dash instead, because 0 would look like a real result.
        QTest::newRow("trades as text") << uR"({"trades":"12"})"_s << 2 << u"12"_s << 0;
        QTest::newRow("trades not a number") << uR"({"trades":"abc"})"_s << 2 << u"0"_s << 0;
        QTest::newRow("open missing") << u"{}"_s << 3 << u"0"_s << 0;
        QTest::newRow("win rate missing") << u"{}"_s << 5 << u"—"_s << 0;
        QTest::newRow("win rate 0") << uR"({"win_rate_pct":0})"_s << 5 << u"0.0%"_s << 0;
        // Zero gets neither a sign nor a colour; positive values get a plus and the rise colour,
        // negative ones a minus and the fall colour.
        QTest::newRow("net r 0") << uR"({"net_r":0})"_s << 6 << u"0.00R"_s << 0;
        QTest::newRow("net r -0.5") << uR"({"net_r":-0.5})"_s << 6 << u"-0.50R"_s << -1;
        QTest::newRow("avg r +1.25") << uR"({"avg_r":1.25})"_s << 7 << u"+1.25R"_s << 1;
        QTest::newRow("avg r missing") << u"{}"_s << 7 << u"—"_s << 0;
        QTest::newRow("lateness without percent") << uR"({"median_lateness_atr":0.354})"_s << 9 << u"0.35 ATR"_s << 0;
        // The two lateness figures are independent: a missing ATR value leaves a dash in its place
        // and the percentage is still shown.
        QTest::newRow("lateness percent only") << uR"({"median_lateness_pct":0.1})"_s << 9 << u"— (0.10%)"_s << 0;
        QTest::newRow("profiles") << uR"({"trend_profile":"t"})"_s << 1 << u"— / t"_s << 0;
    }
    void bookCells()
    {
        QFETCH(QString, book);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, tone);
        const QJsonObject object = QJsonDocument::fromJson(book.toUtf8()).object();
        QCOMPARE(shadowBookCell(object, column), text);
        const std::optional<QColor> color = shadowBookColor(object, column);
        // Presence is checked first, so an unexpected or missing colour fails here and the
        // optional is read only when it holds a value.
        QCOMPARE(color.has_value(), tone != 0);
        if (color)
            QCOMPARE(*color, tone > 0 ? shadowRiseColor() : shadowFallColor());
    }

    void tradeCells_data()
    {
        QTest::addColumn<QString>("trade");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("OPEN is open") << uR"({"status":"OPEN"})"_s << 6 << u"Open"_s;
        // The status is compared without trimming, so a leading blank makes the trade closed, the
        // same reading as in the status filter.
        QTest::newRow("leading blank is closed") << uR"({"status":" open"})"_s << 6 << u"Closed"_s;
        // An open trade shows neither exit reason nor result even when the row carries them.
        QTest::newRow("open hides the reason") << uR"({"status":"open","exit_reason":"TP"})"_s << 7 << u"—"_s;
        QTest::newRow("open hides the result") << uR"({"status":"open","r_multiple":2})"_s << 8 << u"—"_s;
        // Unlike the status, the reason is trimmed and upper-cased before lookup: " tp_hit "
        // becomes TP_HIT and is found. A reason that is not known is shown in its upper-case form.
        QTest::newRow("reason trimmed and upper") << uR"({"status":"closed","exit_reason":" tp_hit "})"_s << 7
                                                  << u"Take profit"_s;
        QTest::newRow("unknown reason") << uR"({"exit_reason":"manual_close"})"_s << 7 << u"MANUAL_CLOSE"_s;
        QTest::newRow("no reason") << u"{}"_s << 7 << u"—"_s;
        QTest::newRow("closed without r") << u"{}"_s << 8 << u"—"_s;
        // A missing price is shown as a plain hyphen, whereas the other empty cells use a long
        // dash.
        QTest::newRow("missing price") << u"{}"_s << 5 << u"-"_s;
        QTest::newRow("price grouped") << uR"({"entry_price":64250.5})"_s << 5 << u"64,250.50"_s;
        QTest::newRow("missing entry time") << u"{}"_s << 4 << u"—"_s;
        QTest::newRow("long lower case") << uR"({"direction":"long"})"_s << 2 << u"Long"_s;
    }
    void tradeCells()
    {
        QFETCH(QString, trade);
        QFETCH(int, column);
        QFETCH(QString, text);
        QCOMPARE(shadowTradeCell(QJsonDocument::fromJson(trade.toUtf8()).object(), column, QString(), en()), text);
    }

    void directionColour()
    {
        // The colour needs the exact upper-case word, although the cell text above accepts "long"
        // and shows "Long".
        QVERIFY(!shadowTradeColor(json(R"({"direction":"long"})"), 2));
        // Comparing optionals, not their contents, makes a missing colour fail the test instead of
        // reading an empty optional.
        QCOMPARE(shadowTradeColor(json(R"({"direction":"LONG"})"), 2), std::optional(shadowRiseColor()));
        QCOMPARE(shadowTradeColor(json(R"({"direction":"SHORT"})"), 2), std::optional(shadowFallColor()));
    }

    void detailLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("funnel without blockers") << u"funnel"_s << uR"({"candidates":10,"opened":3})"_s
                                                 << u"3 of 10 triggers opened"_s;
        // Codes are cut at the colon or bracket before lookup, so "score_diff: 0.4" is still
        // recognised and NEW_GUARD(x) is named without its detail. The entry "skip" is not an
        // object and is passed over. The literal needs the j delimiter because the JSON itself
        // contains a bracket followed by a quote, which would end a plain raw string.
        QTest::newRow("funnel with odd codes")
            << u"funnel"_s
            << uR"j({"candidates":10,"opened":3,"blockers":[{"code":"score_diff: 0.4","count":5},{"code":"NEW_GUARD(x)","count":2},"skip"]})j"_s
            << u"3 of 10 triggers opened · Blocked by: Score difference below minimum 5 · Other entry condition (NEW_GUARD) 2"_s;
        // Missing numbers count as 0, both for candidates and for the blocker's own count.
        QTest::newRow("unknown and missing count") << u"funnel"_s << uR"({"opened":0,"blockers":[{"code":""}]})"_s
                                                   << u"0 of 0 triggers opened · Blocked by: Unknown entry condition 0"_s;
        QTest::newRow("no shared moves") << u"versus"_s << uR"({"pairs":0})"_s << u"no shared moves yet"_s;
        // The lead is rounded to whole minutes and keeps its sign: -2.4 becomes -2, and 12.6 in
        // the next row becomes +13.
        QTest::newRow("shared moves") << u"versus"_s << uR"({"pairs":8,"entered_first":5,"median_lead_minutes":-2.4})"_s
                                      << u"entered first 5 of 8 · median lead -2 min"_s;
        QTest::newRow("positive lead") << u"versus"_s << uR"({"pairs":1,"entered_first":1,"median_lead_minutes":12.6})"_s
                                       << u"entered first 1 of 1 · median lead +13 min"_s;
        // The side that is absent is still printed, with 0 trades and a dash for its average.
        QTest::newRow("guard one side") << u"guard"_s << uR"({"would_block":{"trades":4,"avg_r":-0.3}})"_s
                                        << u"Guard would block: 4 · Avg R -0.30R  |  Guard would allow: 0 · Avg R —"_s;
    }
    void detailLines()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, line);
        const QJsonValue object = QJsonDocument::fromJson(value.toUtf8()).object();
        // A kind other than funnel or versus ends up in the guard line, so a misspelt kind in the
        // table would test the wrong function.
        const QString shown = kind == u"funnel"   ? triggerFunnelLine(object, en())
                              : kind == u"versus" ? sharedMovesLine(object, en())
                                                  : guardSplitLine(object, en());
        QCOMPARE(shown, line);
    }

    void funnelInChinese()
    {
        // Chinese names the 10 triggers before the 3 opened, the reverse of the English line, so
        // the numbers must be bound to their places in each translation.
        QCOMPARE(triggerFunnelLine(json(R"({"candidates":10,"opened":3})"), AppLocalizations::simplifiedChinese()),
                 u"10 次触发中开仓 3 次"_s);
        QCOMPARE(blockerLabel(u"candle_progress(42%)"_s, AppLocalizations::traditionalChinese()), u"K線進度不足"_s);
        QCOMPARE(blockerLabel(u"NEW_GUARD"_s, AppLocalizations::traditionalChinese()), u"其他入場條件（NEW_GUARD）"_s);
    }

    void liveBookTexts()
    {
        QCOMPARE(liveBookTime(u"2024-05-01T12:34:56.789Z"_s), u"2024-05-01 12:34:56 UTC"_s);
        QCOMPARE(liveBookTime(u"2024-05-01T12:34:56Z"_s), u"2024-05-01 12:34:56Z UTC"_s);
        // The first choice's label "x" is not used, because its preset has a known name. The
        // second preset has none, so "Custom" is taken from its label and the trigger is written
        // anew as "Cross".
        const QJsonObject answer = json(
            R"({"choices":[{"book_key":"balanced_intraday:cross","label":"x","available":false},{"book_key":"custom:cross","label":"Custom · cross","available":true}]})");
        // An unavailable choice still names the live book.
        QCOMPARE(liveBookLabel(answer, u"balanced_intraday:cross"_s, en()), u"Balanced Intraday · Cross · Strict Scanner"_s);
        QCOMPARE(liveBookLabel(answer, u"custom:cross"_s, en()), u"Custom · Cross · Strict Scanner"_s);
        // No live book at all gives a dash, not an error.
        QCOMPARE(liveBookLabel(answer, std::nullopt, en()), u"—"_s);
        QCOMPARE(shadowWindowLabel(14, AppLocalizations::malay()), u"14 hari"_s);
        QCOMPARE(shadowWindowLabel(14, AppLocalizations::traditionalChinese()), u"14天"_s);
    }

    void pager_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // pageIndex starts at 0 while first and last count rows from 1. With pages of 10, index 1
        // covers 11 to 20, and index 2 stops at row 23.
        QTest::newRow("page 1 of 23") << 23 << 0 << 1 << 10 << false << true;
        QTest::newRow("page 2 of 23") << 23 << 1 << 11 << 20 << true << true;
        QTest::newRow("page 3 of 23") << 23 << 2 << 21 << 23 << true << false;
        // The list can shrink under an open page, for instance when a filter is set. Index 2 no
        // longer exists for 5 rows, so the result is rows 1 to 5 with no way back or forward.
        QTest::newRow("5 rows while on page 3") << 5 << 2 << 1 << 5 << false << false;
        // An empty list gives first = 0, not 1, so the range reads 0 to 0.
        QTest::newRow("no rows") << 0 << 0 << 0 << 0 << false << false;
    }
    void pager()
    {
        QFETCH(int, rows);
        QFETCH(int, pageIndex);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        const ShadowPage page = shadowPageOf(rows, pageIndex, 10);
        QCOMPARE(page.first, first);
        QCOMPARE(page.last, last);
        QCOMPARE(page.hasPrevious(), previous);
        QCOMPARE(page.hasNext(), next);
    }
};

// Creates only a QCoreApplication, which is enough because these tests open no window; QColor
// works without a GUI application.
QTEST_GUILESS_MAIN(ShadowBookRulesTest)
#include "test_shadow_book_rules.moc"
