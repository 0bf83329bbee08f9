/*
 * Feeds JSON values and feed fields to the breakout panel's formatting and selection functions and
 * compares the texts, colours and lists that come back. Tables drive much of it: a _data slot adds
 * named rows, and the slot of the same name runs once per row, reading inputs with QFETCH and the
 * expected column with QTEST. The single formatters come first, then the episode card that joins
 * such texts, then the filter choices and summary worked out from BreakoutFeedFields. The language
 * is state shared by the whole class: it starts as English, and the tests that switch it set
 * English again at their end.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/lifecycle/breakout_episode_view.h"
#include "panels/scanner/lifecycle/breakout_feed_rules.h"
#include "panels/scanner/lifecycle/breakout_feed_state.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// QTest::addColumn accepts only types known to Qt's meta-type system, and colours_data has a
// RisingColor column.
Q_DECLARE_METATYPE(vantorel::RisingColor)

// The Breakout Lifecycle view's number texts, labels, colours and filter choices.
class BreakoutFeedRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected texts such as "Breakout level" and "Detected at" are English, so the language is
    // fixed before the first test instead of being left to the machine's locale.
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    // At most two units are shown, and a zero second unit is dropped: 1440 is "1d", 1500 is 1440 +
    // 60 and so "1d 1h", and 3180 is 2880 + 300 and so "2d 5h".
    void episodeAge_data()
    {
        QTest::addColumn<QJsonValue>("minutes");
        QTest::addColumn<QString>("text");
        // The rows sit on both sides of the unit changes: 59 still counts in minutes, 60 is the
        // first whole hour, 61 the first with a remainder.
        const QList<std::pair<int, const char *>> rows{{45, "45m"},   {59, "59m"},   {60, "1h"},  {61, "1h 1m"},
                                                      {65, "1h 5m"}, {240, "4h"},   {1440, "1d"}, {1500, "1d 1h"},
                                                      {2880, "2d"},  {3180, "2d 5h"}, {4320, "3d"}};
        for (const auto &[minutes, text] : rows)
            QTest::addRow("%d", minutes) << QJsonValue(minutes) << QString::fromLatin1(text);
        // Minutes sent as text are parsed like a number: "90" is 60 + 30. A null value counts as
        // zero minutes and does not leave the text empty.
        QTest::newRow("a text") << QJsonValue(u"90"_s) << u"1h 30m"_s;
        QTest::newRow("missing") << QJsonValue() << u"0m"_s;
    }
    void episodeAge()
    {
        QFETCH(QJsonValue, minutes);
        QTEST(formatEpisodeAge(minutes), "text");
    }

    // Two decimals are always written in these rows, so 1.234 is cut to "+1.23%" and -0.4 is
    // padded to "-0.40%".
    void plusPercent_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.25") << QJsonValue(1.25) << u"+1.25%"_s;
        QTest::newRow("-0.4") << QJsonValue(-0.4) << u"-0.40%"_s;
        // Zero takes no sign; the plus belongs to values above zero.
        QTest::newRow("0") << QJsonValue(0) << u"0.00%"_s;
        QTest::newRow("1.234") << QJsonValue(1.234) << u"+1.23%"_s;
        QTest::newRow("-0.5") << QJsonValue(-0.5) << u"-0.50%"_s;
    }
    void plusPercent()
    {
        QFETCH(QJsonValue, value);
        QTEST(formatPlusPercent(value), "text");
    }

    // The caller picks the number of decimals. A value that is undefined or null gives an em dash,
    // so a figure that was not sent cannot be taken for 0.
    void decimalOrDash_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("a ratio") << QJsonValue(1.456) << 2 << u"1.46"_s;
        QTest::newRow("a missing ratio") << QJsonValue(QJsonValue::Undefined) << 2 << u"—"_s;
        QTest::newRow("null") << QJsonValue() << 1 << u"—"_s;
        // 72.25 is exact in binary, so this is a true tie at one decimal, and it must round up to
        // 72.3. The card's confidence text relies on the same rounding.
        QTest::newRow("confidence") << QJsonValue(72.25) << 1 << u"72.3"_s;
        // Text holding a number is accepted and still padded to the requested decimals.
        QTest::newRow("a text") << QJsonValue(u"3"_s) << 2 << u"3.00"_s;
    }
    void decimalOrDash()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, decimals);
        QTEST(formatDecimalOrDash(value, decimals), "text");
    }

    // Labels are looked up by exact upper-case code, and a code that is not recognised gets the
    // label of ALL. Callers with mixed-case input must raise the case first, as the card's
    // "holding" row shows the view doing.
    void lifecycleLabels_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("holding") << u"HOLDING"_s << AppLanguage::English << u"Holding"_s;
        QTest::newRow("lower case is another code") << u"holding"_s << AppLanguage::English << u"All states"_s;
        QTest::newRow("ALL") << u"ALL"_s << AppLanguage::English << u"All states"_s;
        QTest::newRow("unknown") << u"x"_s << AppLanguage::English << u"All states"_s;
        QTest::newRow("pending, Malay") << u"PENDING"_s << AppLanguage::Malay << u"Menunggu"_s;
        QTest::newRow("reversed, Simplified") << u"REVERSED"_s << AppLanguage::SimplifiedChinese << u"已反转"_s;
        QTest::newRow("all, Traditional") << u"ALL"_s << AppLanguage::TraditionalChinese << u"全部狀態"_s;
    }
    void lifecycleLabels()
    {
        QFETCH(QString, code);
        QFETCH(AppLanguage, language);
        AppLocalizations::setCurrent(language);
        QTEST(lifecycleStatusLabel(code), "label");
        // Later tests compare English texts, so the language must not stay on this row's value.
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // One table serves two functions. A name starting with "dir:" goes to breakoutDirectionColor,
    // the others go to lifecycleStatusColor.
    void colours_data()
    {
        QTest::addColumn<RisingColor>("rising");
        QTest::addColumn<QString>("thing");
        QTest::addColumn<QColor>("colour");
        // Each row holds the name, the colour when green means rising, and the colour when red
        // does. LONG and FAILED swap their pair with the setting, while FRESH, RETESTING,
        // REVERSED, EXPIRED, PENDING and ALL keep one colour. HOLDING and EXTENDED also change,
        // but to reds of their own. "dir:" is an empty direction and takes the same colours as
        // SHORT.
        const QList<std::tuple<const char *, QRgb, QRgb>> rows{
            {"dir:LONG", 0xFF4CAF50, 0xFFFF5252},  {"dir:SHORT", 0xFFFF5252, 0xFF4CAF50},
            {"dir:", 0xFFFF5252, 0xFF4CAF50},      {"FRESH", 0xFF03A9F4, 0xFF03A9F4},
            {"HOLDING", 0xFF4CAF50, 0xFFF44336},   {"RETESTING", 0xFFFF8F00, 0xFFFF8F00},
            {"EXTENDED", 0xFF009688, 0xFFE57373},  {"FAILED", 0xFFFF5252, 0xFF4CAF50},
            {"REVERSED", 0xFFFF5722, 0xFFFF5722},  {"EXPIRED", 0xFF9E9E9E, 0xFF9E9E9E},
            {"PENDING", 0xFF607D8B, 0xFF607D8B},   {"ALL", 0xFF607D8B, 0xFF607D8B}};
        for (const auto &[thing, green, red] : rows) {
            QTest::addRow("%s, green", thing) << RisingColor::Green << QString::fromLatin1(thing) << QColor::fromRgba(green);
            QTest::addRow("%s, red", thing) << RisingColor::Red << QString::fromLatin1(thing) << QColor::fromRgba(red);
        }
    }
    void colours()
    {
        QFETCH(RisingColor, rising);
        QFETCH(QString, thing);
        const MarketColors colors(rising);
        // mid(4) removes the four characters of "dir:", so "dir:LONG" passes "LONG" and "dir:"
        // passes an empty string.
        const QColor colour = thing.startsWith(u"dir:"_s) ? breakoutDirectionColor(thing.mid(4), colors)
                                                          : lifecycleStatusColor(thing, colors);
        QTEST(colour, "colour");
    }

    // Entries of "data" that are not objects are skipped and the rest keep their order. An answer
    // without "data", or no answer at all, gives an empty list, so callers need no check of their
    // own.
    void episodesAreTheObjects()
    {
        const QJsonObject a{{u"symbol"_s, u"BTCUSDT"_s}};
        const QJsonObject b{{u"symbol"_s, u"ETHUSDT"_s}};
        QCOMPARE(breakoutEpisodes(QJsonObject{{u"data"_s, QJsonArray{a, u"text"_s, b}}}), (QList<QJsonObject>{a, b}));
        QVERIFY(breakoutEpisodes(QJsonObject{{u"data"_s, QJsonArray{u"text"_s, 3}}}).isEmpty());
        QVERIFY(breakoutEpisodes(QJsonObject{}).isEmpty());
        QVERIFY(breakoutEpisodes(std::nullopt).isEmpty());
    }

    // Each row gives one episode object and what its card must show. Paired texts are joined with
    // '|' so that one column covers two members of the view.
    void episodeCard_data()
    {
        QTest::addColumn<QJsonObject>("episode");
        QTest::addColumn<QStringList>("metrics");
        QTest::addColumn<QString>("chips"); // direction chip text | lifecycle label
        QTest::addColumn<QColor>("statusColour");
        QTest::addColumn<QString>("tail"); // detected line | confidence
        // Volume is present but the ATR ratio is left out, so this one episode shows both a filled
        // ratio and the dash. Values are picked to force rounding: 1.234 becomes "+1.23%" and
        // 1.456 becomes "1.46x".
        const QJsonObject full{{u"symbol"_s, u"BTCUSDT"_s},
                               {u"timeframe"_s, u"1h"_s},
                               {u"direction"_s, u"LONG"_s},
                               {u"lifecycle_status"_s, u"holding"_s},
                               {u"confidence"_s, 72.25},
                               {u"price"_s, 1234.5},
                               {u"breakout_level"_s, 1200.25},
                               {u"current_price"_s, 1250},
                               {u"level_distance_pct"_s, 1.234},
                               {u"age_minutes"_s, 65},
                               {u"mfe_pct"_s, 2.5},
                               {u"mae_pct"_s, -0.5},
                               {u"event_count"_s, 2},
                               {u"volume_expansion_ratio"_s, 1.456},
                               {u"alignment_timeframes"_s, QJsonArray{u"15m"_s, u"1h"_s}},
                               {u"detected_at"_s, u"2026-01-01 10:00"_s}};
        // The order of the list is the order on the card. Price and current price get thousands
        // separators and two decimals, while the breakout level is written plainly as 1200.25. The
        // alignment metric gives the count first and then the names.
        QTest::newRow("every metric; lower-case holding; no ATR")
            << full
            << QStringList{u"Price 1,234.50"_s, u"Breakout level 1200.25"_s, u"Current 1,250.00"_s,
                           u"From level +1.23%"_s, u"Age 1h 5m"_s, u"MFE +2.50%"_s, u"MAE -0.50%"_s, u"Events 2"_s,
                           u"Volume 1.46x"_s, u"ATR —x"_s, u"Aligned 2 · 15m, 1h"_s}
            << u"Long|Holding"_s << QColor(0xFF4CAF50) << u"Detected at: 2026-01-01 10:00|72.3"_s;
        // Shows which metrics vanish: a null current price, a single event and an empty alignment
        // list add nothing, nor do the absent distance, age, MFE and MAE. Price, level, volume and
        // ATR stay. The level "2.50" loses its trailing zero, and a missing status counts as
        // pending.
        QTest::newRow("one event, no alignment, null current, nothing else")
            << QJsonObject{{u"price"_s, 1},
                           {u"breakout_level"_s, u"2.50"_s},
                           {u"current_price"_s, QJsonValue()},
                           {u"event_count"_s, 1},
                           {u"alignment_timeframes"_s, QJsonArray()}}
            << QStringList{u"Price 1.00"_s, u"Breakout level 2.5"_s, u"Volume —x"_s, u"ATR —x"_s}
            << u"|Pending"_s << QColor(0xFF607D8B) << u"Detected at: —|—"_s;
        // A missing price is a hyphen and a missing level is empty, which leaves the blank after
        // "Breakout level". An unknown status is not turned into pending: it keeps the fallback
        // label "All states".
        QTest::newRow("an unknown state, short")
            << QJsonObject{{u"direction"_s, u"SHORT"_s}, {u"lifecycle_status"_s, u"x"_s}, {u"age_minutes"_s, 3180}}
            << QStringList{u"Price -"_s, u"Breakout level "_s, u"Age 2d 5h"_s, u"Volume —x"_s, u"ATR —x"_s}
            << u"Short|All states"_s << QColor(0xFF607D8B) << u"Detected at: —|—"_s;
    }
    void episodeCard()
    {
        QFETCH(QJsonObject, episode);
        const BreakoutEpisodeView view = breakoutEpisodeView(episode, MarketColors(RisingColor::Green));
        QStringList metrics;
        // Label and value are joined by one space, so a single list comparison checks texts, order
        // and the absence of extra metrics.
        for (const BreakoutMetric &metric : view.metrics)
            metrics.append(metric.label + u' ' + metric.value);
        QTEST(metrics, "metrics");
        QTEST(QString(view.directionText + u'|' + view.statusText), "chips");
        QTEST(view.statusColor, "statusColour");
        QTEST(QString(view.detectedLine + u'|' + view.confidence), "tail");
        // The flag follows the raw direction text: it is true for exactly "LONG" and false for
        // SHORT or no direction.
        QCOMPARE(view.up, episode.value(u"direction"_s).toString() == u"LONG"_s);
    }

    // Goes from a whole answer to cards, where the text between the two objects must neither
    // produce a card nor stop the second one.
    void cardsOfAnAnswer()
    {
        const QJsonObject a{{u"symbol"_s, u"BTCUSDT"_s}, {u"direction"_s, u"LONG"_s}};
        const QJsonObject b{{u"symbol"_s, u"ETHUSDT"_s}};
        const QList<BreakoutEpisodeView> views = breakoutEpisodeViews(
            QJsonObject{{u"data"_s, QJsonArray{a, u"between"_s, b}}}, MarketColors(RisingColor::Red));
        QCOMPARE(views.size(), 2);
        QCOMPARE(views.at(0).symbol, u"BTCUSDT"_s);
        QCOMPARE(views.at(1).symbol, u"ETHUSDT"_s);
        // Red rises: LONG is red, anything else green.
        QCOMPARE(views.at(0).directionColor, QColor(0xFFFF5252));
        QCOMPARE(views.at(1).directionColor, QColor(0xFF4CAF50));
        QVERIFY(breakoutEpisodeViews(QJsonObject{{u"data"_s, QJsonArray{u"text"_s}}}, MarketColors()).isEmpty());
    }

    // Turns a JSON value into display text: whole numbers come without a decimal point, booleans
    // as words, and null or undefined as an empty string.
    void stringValues_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QJsonValue(u"BTCUSDT"_s) << u"BTCUSDT"_s;
        QTest::newRow("whole number") << QJsonValue(24) << u"24"_s;
        QTest::newRow("decimal") << QJsonValue(1.5) << u"1.5"_s;
        QTest::newRow("null") << QJsonValue() << QString();
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("boolean") << QJsonValue(true) << u"true"_s;
    }
    void stringValues()
    {
        QFETCH(QJsonValue, value);
        QTEST(stringValue(value), "text");
    }

    // When the state holds a value that its choice list lacks, the control has to show something
    // from the list. The rows cover the built-in lists, empty lists in the answer and the answer's
    // own lists.
    void filterChoices_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("field"); // what the state holds out of the lists
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        const QJsonObject built{};
        // An empty list in the answer acts like an absent one: 3m falls back to 5m with both this
        // object and the built-in one.
        const QJsonObject empty{{u"min_timeframe_choices"_s, QJsonArray()},
                                {u"direction_choices"_s, QJsonArray()},
                                {u"lifecycle_status_choices"_s, QJsonArray()},
                                {u"window_choices"_s, QJsonArray()}};
        // The window list mixes the text "12" with the number 48, so entries have to be read in
        // either form.
        const QJsonObject own{{u"min_timeframe_choices"_s, QJsonArray{u"1h"_s, u"4h"_s}},
                              {u"direction_choices"_s, QJsonArray{u"LONG"_s, u"SHORT"_s}},
                              {u"lifecycle_status_choices"_s, QJsonArray{u"FRESH"_s}},
                              {u"window_choices"_s, QJsonArray{u"12"_s, 48}}};
        QTest::newRow("coin outside the list") << built << u"symbol"_s << u"DOGEUSDT"_s << u"ALL"_s;
        QTest::newRow("timeframe, built-in list") << built << u"timeframe"_s << u"3m"_s << u"5m"_s;
        QTest::newRow("timeframe, empty list") << empty << u"timeframe"_s << u"3m"_s << u"5m"_s;
        QTest::newRow("timeframe, own list") << own << u"timeframe"_s << u"15m"_s << u"1h"_s;
        // The answer's list lacks ALL, so its first entry is shown, even though ALL is the state's
        // own default.
        QTest::newRow("direction, own list") << own << u"direction"_s << u"ALL"_s << u"LONG"_s;
        QTest::newRow("direction, empty list") << empty << u"direction"_s << u"UP"_s << u"ALL"_s;
        // Status differs from direction here: the list holds just FRESH, yet HOLDING falls back to
        // ALL and not to the first entry.
        QTest::newRow("status, own list") << own << u"status"_s << u"HOLDING"_s << u"ALL"_s;
        QTest::newRow("status, in the list") << own << u"status"_s << u"FRESH"_s << u"FRESH"_s;
        QTest::newRow("window, own list") << own << u"window"_s << u"24"_s << u"12"_s;
        QTest::newRow("window, empty list") << empty << u"window"_s << u"168"_s << u"6"_s;
        QTest::newRow("window, in the built-in list") << built << u"window"_s << u"72"_s << u"72"_s;
    }
    void filterChoices()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        BreakoutFeedFields fields;
        fields.data = answer;
        fields.availableSymbols = {u"ETHUSDT"_s};
        // Sets just the field under test; the others keep their defaults, so the row's result
        // depends on one value.
        if (field == u"symbol"_s)
            fields.symbol = value;
        else if (field == u"timeframe"_s)
            fields.minTimeframe = value;
        else if (field == u"direction"_s)
            fields.direction = value;
        else if (field == u"status"_s)
            fields.lifecycleStatus = value;
        else
            fields.windowHours = value.toInt();
        const BreakoutFeedFields before = fields;
        const BreakoutFilterChoices c = breakoutFilterChoices(fields, {u"BTCUSDT"_s});
        // The window choice is a number, so it is turned into text to share the column with the
        // other four.
        const QString actual = field == u"symbol"_s      ? c.symbol.shown
                               : field == u"timeframe"_s ? c.minTimeframe.shown
                               : field == u"direction"_s ? c.direction.shown
                               : field == u"status"_s    ? c.status.shown
                                                         : QString::number(c.shownWindow);
        QCOMPARE(actual, shown);
        // The fallback is shown, never written; the summary keeps the state's own values.
        QCOMPARE(fields.symbol, before.symbol);
        QCOMPARE(fields.windowHours, before.windowHours);
        // With DOGEUSDT held and ALL shown in the control, the summary must still begin with
        // "DOGEUSDT · ".
        if (field == u"symbol"_s)
            QVERIFY(breakoutFilterSummary(fields).startsWith(value + u" · "_s));
    }

    // The coin list merges three sources: the available symbols, the symbols of the loaded
    // episodes and the list passed in. ALL comes first and the rest are sorted. ETHUSDT occurs in
    // two sources but is listed once, and empty names are dropped.
    void coinChoices()
    {
        BreakoutFeedFields fields;
        fields.availableSymbols = {u"SOLUSDT"_s, u"ETHUSDT"_s};
        fields.data = QJsonObject{{u"data"_s, QJsonArray{QJsonObject{{u"symbol"_s, u"ADAUSDT"_s}},
                                                         QJsonObject{{u"symbol"_s, u""_s}}}}};
        const BreakoutFilterChoices c = breakoutFilterChoices(fields, {u"ETHUSDT"_s, u"BTCUSDT"_s, u""_s});
        QCOMPARE(c.symbol.choices,
                 (QStringList{u"ALL"_s, u"ADAUSDT"_s, u"BTCUSDT"_s, u"ETHUSDT"_s, u"SOLUSDT"_s}));
    }

    // The parts are coin, timeframe, direction, status and window. Default fields give the English
    // row, which also pins the defaults of 15m and 24 hours.
    void summary_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << AppLanguage::English << u"All · 15m · All · All states · 24h"_s;
        QTest::newRow("Malay") << AppLanguage::Malay << u"Semua · 15m · Semua · Semua keadaan · 24h"_s;
    }
    void summary()
    {
        QFETCH(AppLanguage, language);
        AppLocalizations::setCurrent(language);
        QTEST(breakoutFilterSummary(BreakoutFeedFields{}), "text");
        // Coin codes and timeframes are printed as they are, while direction and status go through
        // labels: LONG becomes "Long" and FAILED becomes "Failed".
        BreakoutFeedFields chosen;
        chosen.symbol = u"DOGEUSDT"_s;
        chosen.direction = u"LONG"_s;
        chosen.lifecycleStatus = u"FAILED"_s;
        chosen.windowHours = 72;
        AppLocalizations::setCurrent(AppLanguage::English);
        QCOMPARE(breakoutFilterSummary(chosen), u"DOGEUSDT · 15m · Long · Failed · 72h"_s);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(BreakoutFeedRulesTest)
#include "test_breakout_feed_rules.moc"
