/*
 * Checks the functions that turn SMC setups, given as JSON, and candle open times into placements,
 * labels, lines, boxes, a badge state and a window key. Most tests share the hourly() times, where
 * 1'000'000 + n * 3'600'000 ms is candle n, and write their setups as text for json() to parse.
 * The slots ending in _data supply the rows that the slot of the same name reads with QFETCH or
 * compares with QTEST. Sizes of texts are passed in as fixed numbers, so no font or window takes
 * part.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "chart/indicators/smc/smc_overlay_data.h"
#include "chart/indicators/smc/smc_overlay_render.h"
#include "chart/indicators/smc/smc_texts.h"
#include "foundation/settings/app_language.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Ten candles an hour apart from 1000 s.
std::vector<qint64> hourly(int count = 10)
{
    std::vector<qint64> times;
    for (int i = 0; i < count; ++i)
        times.push_back(1'000'000 + qint64(i) * 3'600'000);
    return times;
}

// Text that does not parse, or holds an array at the top, comes back as an empty object without an
// error. A typo in a test string therefore shows up as missing keys, not as a parse failure.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QString placementName(SmcLabelPlacement p)
{
    return p == SmcLabelPlacement::Above ? u"above"_s : p == SmcLabelPlacement::Below ? u"below"_s : u"center"_s;
}

// Only up and down are set; the other colours keep the defaults of the struct. linesAndBoxes()
// reads entry and gap from this same function, so those expectations follow the defaults.
SmcOverlayStyle style()
{
    SmcOverlayStyle s;
    s.up = QColor(0x4C, 0xAF, 0x50);
    s.down = QColor(0xEF, 0x53, 0x50);
    return s;
}

SmcOverlayTexts texts()
{
    SmcOverlayTexts t;
    t.sweep = u"Sweep"_s;
    t.entry = u"Entry"_s;
    t.stopLoss = u"Stop loss"_s;
    t.takeProfit = u"Take profit"_s;
    t.time = u"Time"_s;
    t.expired = u"Expired"_s;
    return t;
}
} // namespace

// A column type outside Qt's built-in set needs this declaration before addColumn() and QFETCH
// accept it.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<int>)

class TestSmcOverlayData final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indexAtOrBefore_data();
    void indexAtOrBefore();
    void setupReading_data();
    void setupReading();
    void outcomeLabel_data();
    void outcomeLabel();
    void labelPlacement_data();
    void labelPlacement();
    void linesAndBoxes();
    void labelBoxes();
    void badge_data();
    void badge();
    void overlayKey_data();
    void overlayKey();
    void setupsFor();
};

// An empty optional is the answer when there is no time, no candle, or a time before the first
// candle. A time past the last candle is held at the last index instead.
void TestSmcOverlayData::indexAtOrBefore_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<std::optional<qint64>>("t");
    QTest::addColumn<std::optional<int>>("expected");
    const QList<qint64> five{10, 20, 30, 40, 50};
    QTest::newRow("no time") << five << std::optional<qint64>() << std::optional<int>();
    QTest::newRow("no candles") << QList<qint64>{} << std::optional<qint64>(10) << std::optional<int>();
    QTest::newRow("before the first") << five << std::optional<qint64>(9) << std::optional<int>();
    QTest::newRow("at the first") << five << std::optional<qint64>(10) << std::optional<int>(0);
    // 29 lies after 20 and before 30, so the earlier candle, index 1, wins.
    QTest::newRow("between") << five << std::optional<qint64>(29) << std::optional<int>(1);
    QTest::newRow("exact middle") << five << std::optional<qint64>(30) << std::optional<int>(2);
    QTest::newRow("at the last") << five << std::optional<qint64>(50) << std::optional<int>(4);
    QTest::newRow("after the last") << five << std::optional<qint64>(999) << std::optional<int>(4);
    QTest::newRow("one candle") << QList<qint64>{10} << std::optional<qint64>(11) << std::optional<int>(0);
    QTest::newRow("two candles, upper") << QList<qint64>{10, 20} << std::optional<qint64>(20) << std::optional<int>(1);
}

void TestSmcOverlayData::indexAtOrBefore()
{
    QFETCH(QList<qint64>, times);
    QFETCH(std::optional<qint64>, t);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(candleIndexAtOrBefore(std::vector<qint64>(times.begin(), times.end()), t), expected);
}

void TestSmcOverlayData::setupReading_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<int>("signal");
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("end");
    // Candle 2, at 8'200'000 ms.
    const qint64 t2 = 1'000'000 + 2 * 3'600'000;
    // The placeholders for time and limit carry no quotes, so a row can put in a bare number or a
    // quoted text.
    const QString base = u"\"signal_time_ms\":%1,\"limit\":%2,\"stop\":95,\"target\":110"_s;
    QTest::newRow("numbers") << (u"{"_s + base.arg(t2).arg(100) + u"}"_s) << true << 2 << 100.0 << u"PENDING"_s << 9;
    // Numbers may arrive as text, and spaces around them are ignored: " 100.5 " reads as 100.5.
    // Without a status the setup counts as PENDING and ends at the last candle, 9.
    QTest::newRow("numeric text") << (u"{"_s + base.arg(u"\"%1\""_s.arg(t2)).arg(u"\" 100.5 \""_s) + u"}"_s) << true
                                  << 2 << 100.5 << u"PENDING"_s << 9;
    // A setup that lacks a price is not drawn. The zeros and the empty text in such rows only fill
    // the columns; setupReading() returns before it reads them.
    QTest::newRow("missing target") << u"{\"signal_time_ms\":%1,\"limit\":100,\"stop\":95}"_s.arg(t2) << false << 0
                                    << 0.0 << QString() << 0;
    QTest::newRow("text that is no number") << (u"{"_s + base.arg(t2).arg(u"\"abc\""_s) + u"}"_s) << false << 0 << 0.0
                                            << QString() << 0;
    // One millisecond before candle 0, so no candle can hold the signal and the setup is dropped.
    QTest::newRow("before the first candle") << (u"{"_s + base.arg(999'999).arg(100) + u"}"_s) << false << 0 << 0.0
                                             << QString() << 0;
    QTest::newRow("OPEN runs to the last candle")
        << (u"{"_s + base.arg(t2).arg(100) + u",\"status\":\"OPEN\"}"_s) << true << 2 << 100.0 << u"OPEN"_s << 9;
    // Four hours after candle 2 is candle 6, which becomes the end.
    QTest::newRow("expired ends at its expiry")
        << (u"{"_s + base.arg(t2).arg(100) + u",\"status\":\"EXPIRED\",\"expires_time_ms\":%1}"_s.arg(t2 + 4 * 3'600'000))
        << true << 2 << 100.0 << u"EXPIRED"_s << 6;
    // The same expiry as in the row above, but with status TP and no exit time the end falls back
    // to the last candle, 9.
    QTest::newRow("expiry ignored for another status")
        << (u"{"_s + base.arg(t2).arg(100) + u",\"status\":\"TP\",\"expires_time_ms\":%1}"_s.arg(t2 + 4 * 3'600'000))
        << true << 2 << 100.0 << u"TP"_s << 9;
    // The exit lies one hour after candle 2, hence an end of 3; the time is quoted to show that it
    // is read from text too.
    QTest::newRow("exit as text")
        << (u"{"_s + base.arg(t2).arg(100) + u",\"status\":\"SL\",\"exit_time_ms\":\"%1\"}"_s.arg(t2 + 3'600'000)) << true
        << 2 << 100.0 << u"SL"_s << 3;
}

void TestSmcOverlayData::setupReading()
{
    QFETCH(QString, setup);
    QFETCH(bool, drawn);
    // The temporary byte array behind constData() lives until the end of this statement, and
    // json() copies the text, so the pointer stays valid long enough.
    const std::optional<SmcSetupPlacement> p = placeSmcSetup(json(setup.toUtf8().constData()), hourly());
    // An undrawn setup has to stop here, since the checks below dereference the optional.
    QCOMPARE(p.has_value(), drawn);
    if (!drawn)
        return;
    QFETCH(int, signal);
    QFETCH(double, limit);
    QFETCH(QString, status);
    QFETCH(int, end);
    QCOMPARE(p->signal, signal);
    QCOMPARE(p->limit, limit);
    QCOMPARE(p->status, status);
    QCOMPARE(p->end, end);
}

// The label's colour follows the outcome and not the direction: outcomeLabel() builds a SHORT
// setup each time, yet take profit is expected in the up colour and stop loss in the down colour.
void TestSmcOverlayData::outcomeLabel_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("index");
    // Candle 5, at 19'000'000 ms.
    const qint64 exit = 1'000'000 + 5 * 3'600'000;
    QTest::newRow("take profit") << u"TP"_s << u",\"exit_time_ms\":%1"_s.arg(exit) << u"Take profit"_s << 110.0
                                 << u"#4caf50"_s << 5;
    QTest::newRow("stop loss") << u"SL"_s << u",\"exit_time_ms\":%1"_s.arg(exit) << u"Stop loss"_s << 95.0
                               << u"#ef5350"_s << 5;
    // With no exit price to show, the label falls back to the limit, 100.
    QTest::newRow("time limit without exit price") << u"TIME_LIMIT"_s << u",\"exit_time_ms\":%1"_s.arg(exit) << u"Time"_s
                                                   << 100.0 << u"#bdbdbd"_s << 5;
    // A given exit price moves the label from the limit to 103, here read from text.
    QTest::newRow("time limit at its exit price") << u"TIME_LIMIT"_s << u",\"exit_time_ms\":%1,\"exit_price\":\"103\""_s.arg(exit)
                                                  << u"Time"_s << 103.0 << u"#bdbdbd"_s << 5;
    QTest::newRow("expired") << u"EXPIRED"_s << u",\"expires_time_ms\":%1"_s.arg(exit) << u"Expired"_s << 100.0
                             << u"#bdbdbd"_s << 5;
    // Without an exit the label stands at the last candle, 9, on the limit price.
    QTest::newRow("open") << u"OPEN"_s << QString() << u"Entry"_s << 100.0 << u"#42a5f5"_s << 9;
    QTest::newRow("no status") << QString() << QString() << u"Entry"_s << 100.0 << u"#42a5f5"_s << 9;
    // Status names are matched with their case, so "tp" is labelled like an open entry. The exit
    // time still counts, which puts the label at candle 5 instead of 9.
    QTest::newRow("lower-case status is open") << u"tp"_s << u",\"exit_time_ms\":%1"_s.arg(exit) << u"Entry"_s << 100.0
                                               << u"#42a5f5"_s << 5;
}

void TestSmcOverlayData::outcomeLabel()
{
    QFETCH(QString, status);
    QFETCH(QString, extra);
    QString text = u"{\"direction\":\"SHORT\",\"signal_time_ms\":%1,\"limit\":100,\"stop\":95,\"target\":110"_s.arg(
        1'000'000 + 2 * 3'600'000);
    // The "no status" row leaves the key out altogether instead of sending an empty value.
    if (!status.isEmpty())
        text += u",\"status\":\"%1\""_s.arg(status);
    text += extra + u"}"_s;
    // The setup has no break or sweep fields, so the outcome label is the only one built.
    const std::vector<SmcLabel> labels = buildSmcLabels(style(), texts(), hourly(), {json(text.toUtf8().constData())});
    QCOMPARE(labels.size(), std::size_t(1));
    const SmcLabel &outcome = labels.back();
    QVERIFY(outcome.boxed);
    QCOMPARE(outcome.placement, SmcLabelPlacement::Center);
    QTEST(outcome.text, "text");
    QTEST(outcome.y, "price");
    // QColor::name() gives lower-case #rrggbb, which is why the table writes its colours that way.
    QTEST(outcome.colour.name(), "colour");
    QFETCH(int, index);
    QCOMPARE(outcome.x, double(index));
}

void TestSmcOverlayData::labelPlacement_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("bos");
    QTest::addColumn<QString>("sweep");
    QTest::addColumn<QString>("colour");
    QTest::newRow("long") << u"LONG"_s << u"above"_s << u"below"_s << u"#4caf50"_s;
    QTest::newRow("short") << u"SHORT"_s << u"below"_s << u"above"_s << u"#ef5350"_s;
    // Only the exact text LONG is long; anything else, even "long", takes the short placement and
    // the down colour.
    QTest::newRow("unknown is short") << u"long"_s << u"below"_s << u"above"_s << u"#ef5350"_s;
}

void TestSmcOverlayData::labelPlacement()
{
    QFETCH(QString, direction);
    const qint64 t0 = 1'000'000;
    // The signal is candle 4, the broken swing candle 1 and the sweep candle 3. The break level is
    // quoted, so it must also be read from text.
    const QString text = u"{\"direction\":\"%1\",\"signal_time_ms\":%2,\"limit\":100,\"stop\":95,\"target\":110,"
                         u"\"break_swing_time_ms\":%3,\"break_level\":\"104\",\"sweep_time_ms\":%4,\"sweep_price\":94}"_s
                             .arg(direction)
                             .arg(t0 + 4 * 3'600'000)
                             .arg(t0 + 1 * 3'600'000)
                             .arg(t0 + 3 * 3'600'000);
    // The labels come in a fixed order, break, sweep and outcome, and the checks below rely on it.
    const std::vector<SmcLabel> labels = buildSmcLabels(style(), texts(), hourly(), {json(text.toUtf8().constData())});
    QCOMPARE(labels.size(), std::size_t(3));
    QCOMPARE(labels[0].text, u"BOS"_s);
    QCOMPARE(labels[0].x, 1.0);
    QCOMPARE(labels[0].y, 104.0);
    QTEST(placementName(labels[0].placement), "bos");
    QCOMPARE(labels[1].text, u"Sweep"_s);
    QCOMPARE(labels[1].x, 3.0);
    QTEST(placementName(labels[1].placement), "sweep");
    QTEST(labels[0].colour.name(), "colour");
    QVERIFY(!labels[0].boxed && !labels[1].boxed);
    // The geometry: a plain label centred on its point, above or below by half its height and 0.3 f.
    const SmcLabelGeometry g = measureSmcLabel(labels[0], 10, QSizeF(20, 12));
    // At font size 10 the padding adds 8 to the width and 2.4 to the height: 20 x 12 becomes 28 x
    // 14.4.
    QCOMPARE(g.size, QSizeF(28, 14.4));
    QCOMPARE(g.centreOffset.x(), 0.0);
    // Half the height of 14.4 is 7.2, and 0.3 * 10 adds a gap of 3, so the centre lies 10.2 from
    // the point.
    QCOMPARE(std::abs(g.centreOffset.y()), 7.2 + 3.0);
    // Screen y grows downwards, so a negative offset means above.
    QCOMPARE(g.centreOffset.y() < 0, placementName(labels[0].placement) == u"above"_s);
}

void TestSmcOverlayData::linesAndBoxes()
{
    const qint64 t0 = 1'000'000;
    // The candles are 1 for the broken swing, 2 for the order block, 3 for the gap, 4 for the
    // signal and 7 for the exit. The upper gap price is quoted to cover text input.
    const QString text = u"{\"direction\":\"LONG\",\"status\":\"TP\",\"signal_time_ms\":%1,\"exit_time_ms\":%2,"
                         u"\"limit\":100,\"stop\":95,\"target\":110,\"order_block_time_ms\":%3,\"gap_time_ms\":%4,"
                         u"\"gap_low\":101,\"gap_high\":\"102\",\"break_swing_time_ms\":%5,\"break_level\":104}"_s
                             .arg(t0 + 4 * 3'600'000)
                             .arg(t0 + 7 * 3'600'000)
                             .arg(t0 + 2 * 3'600'000)
                             .arg(t0 + 3 * 3'600'000)
                             .arg(t0 + 1 * 3'600'000);
    const SmcLinesAndBoxes items = buildSmcLinesAndBoxes(style(), hourly(), {json(text.toUtf8().constData())});
    QCOMPARE(items.boxes.size(), std::size_t(2));
    // The order block spans its candle to the end, between stop and limit, in the long colour.
    QCOMPARE(items.boxes[0].fromX, 1.5);
    // Boxes reach half a candle past the centres of their first and last candles: 2 and 7 become
    // 1.5 and 7.5.
    QCOMPARE(items.boxes[0].toX, 7.5);
    QCOMPARE(items.boxes[0].low, 95.0);
    QCOMPARE(items.boxes[0].high, 100.0);
    QCOMPARE(items.boxes[0].colour, style().up);
    // The gap runs to the signal candle.
    QCOMPARE(items.boxes[1].fromX, 2.5);
    // The signal is candle 4, so the gap box ends at 4.5 although the trade runs on to candle 7.
    QCOMPARE(items.boxes[1].toX, 4.5);
    QCOMPARE(items.boxes[1].high, 102.0);
    QCOMPARE(items.boxes[1].colour, style().gap);
    // The break level comes first and the undashed entry line second; the last two are told apart
    // by the down and up colours.
    QCOMPARE(items.lines.size(), std::size_t(4));
    QCOMPARE(items.lines[0].price, 104.0);
    QCOMPARE(items.lines[0].dash, std::optional(std::pair(4.0, 3.0)));
    QCOMPARE(items.lines[1].colour, style().entry);
    QVERIFY(!items.lines[1].dash);
    QCOMPARE(items.lines[2].colour, style().down);
    QCOMPARE(items.lines[3].colour, style().up);
    // A line stops at the centre of the exit candle, without the half candle that the boxes add.
    QCOMPARE(items.lines[3].toX, 7.0);
    QCOMPARE(items.lines[3].dash, std::optional(std::pair(3.0, 3.0)));

    // Nothing at all without candles.
    const SmcLinesAndBoxes none = buildSmcLinesAndBoxes(style(), {}, {json(text.toUtf8().constData())});
    QVERIFY(none.boxes.empty() && none.lines.empty());
}

void TestSmcOverlayData::labelBoxes()
{
    const QString text = u"{\"direction\":\"LONG\",\"signal_time_ms\":%1,\"limit\":100,\"stop\":95,\"target\":110}"_s.arg(
        1'000'000 + 3 * 3'600'000);
    // The callback gives every text the size 30 x 12, so the result does not depend on installed
    // fonts. The padding of 8 for font size 10 makes the width 38.
    const QList<ObstacleMark> boxes =
        smcLabelBoxes(texts(), hourly(), {json(text.toUtf8().constData())}, 10, [](const QString &) { return QSizeF(30, 12); });
    QCOMPARE(boxes.size(), 1);
    // The outcome label ends at its point: its centre lies half its width to the left.
    QCOMPARE(boxes[0].index, 9);
    QCOMPARE(boxes[0].price, 100.0);
    QCOMPARE(boxes[0].width, 38.0);
    QCOMPARE(boxes[0].dx, -19.0);
    QCOMPARE(boxes[0].dy, 0.0);
}

// The two flags have opposite defaults. A missing supported, or one that is not a JSON boolean,
// counts as true, while tested counts as true only for a JSON true.
void TestSmcOverlayData::badge_data()
{
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tone");
    QTest::newRow("before any overlay") << QString() << AppLanguage::English << u"SMC"_s << int(SmcBadgeTone::Neutral);
    // Unsupported wins over tested: the text and the neutral tone ignore the second flag.
    QTest::newRow("unsupported") << u"{\"supported\":false,\"tested\":true}"_s << AppLanguage::English
                                 << u"SMC works on 15m, 30m and 1h charts."_s << int(SmcBadgeTone::Neutral);
    QTest::newRow("unsupported zh") << u"{\"supported\":false}"_s << AppLanguage::SimplifiedChinese
                                    << u"SMC 适用于 15m、30m 和 1h 图表。"_s << int(SmcBadgeTone::Neutral);
    QTest::newRow("tested") << u"{\"supported\":true,\"tested\":true}"_s << AppLanguage::English << u"SMC · Tested"_s
                            << int(SmcBadgeTone::Tested);
    QTest::newRow("supported missing counts") << u"{\"tested\":true}"_s << AppLanguage::Malay << u"SMC · Diuji"_s
                                              << int(SmcBadgeTone::Tested);
    QTest::newRow("tested as text is not tested") << u"{\"tested\":\"true\"}"_s << AppLanguage::TraditionalChinese
                                                  << u"SMC · 未測試"_s << int(SmcBadgeTone::NotTested);
    // The text "false" is not the boolean false, so the overlay still counts as supported.
    QTest::newRow("supported as text is supported") << u"{\"supported\":\"false\",\"tested\":false}"_s
                                                    << AppLanguage::English << u"SMC · Not tested"_s
                                                    << int(SmcBadgeTone::NotTested);
}

void TestSmcOverlayData::badge()
{
    QFETCH(QString, overlay);
    QFETCH(AppLanguage, language);
    QFETCH(QString, text);
    // The expected texts are translated, so the language must be set before smcText::badge()
    // builds its text.
    AppLocalizations::setCurrent(language);
    // No overlay yet and an overlay with no fields are different cases: the first shows plain
    // "SMC", so it is passed as nullopt and not as an empty object.
    const std::optional<QJsonObject> stored =
        overlay.isEmpty() ? std::nullopt : std::optional(json(overlay.toUtf8().constData()));
    const SmcBadgeState state = smcBadgeState(stored);
    QCOMPARE(smcText::badge(stored.has_value(), state.text != SmcBadgeState::Text::Unsupported,
                            state.text == SmcBadgeState::Text::Tested),
             text);
    QTEST(int(state.tone), "tone");
    // The language is shared by the whole process; the tests that follow expect English again.
    AppLocalizations::setCurrent(AppLanguage::English);
}

// The key holds the whole minutes of the clock: 120'000 and 179'999 both divide to 2, while
// 180'000 gives 3 and so a new key.
void TestSmcOverlayData::overlayKey_data()
{
    QTest::addColumn<qint64>("nowA");
    QTest::addColumn<qint64>("nowB");
    QTest::addColumn<bool>("same");
    QTest::newRow("same minute") << qint64(120'000) << qint64(179'999) << true;
    QTest::newRow("next minute") << qint64(179'999) << qint64(180'000) << false;
}

void TestSmcOverlayData::overlayKey()
{
    QFETCH(qint64, nowA);
    QFETCH(qint64, nowB);
    const auto a = smcOverlayWindow(u"BTC/USDT"_s, u"1h"_s, hourly(), nowA);
    const auto b = smcOverlayWindow(u"BTC/USDT"_s, u"1h"_s, hourly(), nowB);
    QVERIFY(a && b);
    QTEST(a->key == b->key, "same");
    // The key joins symbol, timeframe, first open time, window end and current minute, so a change
    // in any of them changes it.
    QCOMPARE(a->key, u"BTC/USDT|1h|1000000|%1|%2"_s.arg(1'000'000 + 10 * 3'600'000).arg(nowA / 60000));
    // The last candle opens at 33'400'000 ms, and the window ends one candle later, at 37'000'000.
    QCOMPARE(a->endMs, 1'000'000 + 10 * 3'600'000);
    // A single candle gives no window, and neither does a missing symbol.
    QVERIFY(!smcOverlayWindow(u"BTC/USDT"_s, u"1h"_s, hourly(1), nowA));
    QVERIFY(!smcOverlayWindow(QString(), u"1h"_s, hourly(), nowA));
}

void TestSmcOverlayData::setupsFor()
{
    // The _for field ties the overlay to one symbol and timeframe. Entries of the list that are
    // not objects, here 2 and "x", are skipped, which leaves two setups.
    const QJsonObject overlay = json(R"({"_for":"BTC/USDT|1h","setups":[{"limit":1},2,"x",{"limit":3}]})");
    QCOMPARE(smcSetupsFor(overlay, u"BTC/USDT"_s, u"1h"_s).size(), 2);
    // A stored overlay of another symbol or timeframe yields no setups, so old ones are not drawn
    // on the new chart.
    QVERIFY(smcSetupsFor(overlay, u"ETH/USDT"_s, u"1h"_s).isEmpty());
    QVERIFY(smcSetupsFor(overlay, u"BTC/USDT"_s, u"15m"_s).isEmpty());
    QVERIFY(smcSetupsFor(std::nullopt, u"BTC/USDT"_s, u"1h"_s).isEmpty());
}

// Runs on a QCoreApplication, so tests added here cannot create widgets or measure fonts.
QTEST_GUILESS_MAIN(TestSmcOverlayData)
#include "test_smc_overlay_data.moc"
