/*
 * Feeds small JSON records to the settings model and the request builders and compares the labels,
 * tones, records and request parts that come back. Nothing here needs a server or a widget. Most
 * tests are tables: a _data function fills the rows, and its partner fetches a row's columns and
 * makes the call. The current language is the one state the tests share; some rows change it, and
 * cleanup sets it back to English.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "chart/indicators/smc/smc_requests.h"
#include "chart/indicators/smc/smc_settings_model.h"
#include "foundation/net/api_client.h"
#include "foundation/settings/app_language.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Text that does not parse, or whose top level is not an object, gives an empty object, so a typo
// in a row shows up as missing keys and not as a parse error.
QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Turns a tone into a word, so the tables can hold plain text and a failed comparison prints
// something readable.
QString toneName(SmcTone tone)
{
    switch (tone) {
    case SmcTone::OnSurface:
        return u"onSurface"_s;
    case SmcTone::Primary:
        return u"primary"_s;
    case SmcTone::Rising:
        return u"rising"_s;
    case SmcTone::Falling:
        return u"falling"_s;
    case SmcTone::Orange:
        return u"orange"_s;
    case SmcTone::Muted:
        // Muted shares the return below the switch. As there is no default label, a compiler can
        // warn when a new tone is left out.
        break;
    }
    return u"muted"_s;
}
} // namespace

class TestSmcSettingsModel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row, also after a failed one, so a row in
    // Chinese or Malay cannot change the labels the next row expects.
    void cleanup() { AppLocalizations::setCurrent(AppLanguage::English); }
    void tested_data();
    void tested();
    void useTested();
    void dropdown_data();
    void dropdown();
    void hourlyTimeframe();
    void events_data();
    void events();
    void result_data();
    void result();
    void statusChip_data();
    void statusChip();
    void checkLine_data();
    void checkLine();
    void recentAlerts();
    void saveBody();
    void requests();
};

void TestSmcSettingsModel::tested_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("tested");
    // Numbers are compared by value, so the way they are written in the JSON makes no difference.
    QTest::newRow("2 against 2.0") << u"{\"target_r\":2,\"tested_settings\":{\"target_r\":2.0}}"_s << true;
    QTest::newRow("every value equal")
        << u"{\"timeframe\":\"15m\",\"require_sweep\":true,\"tested_settings\":{\"timeframe\":\"15m\",\"require_sweep\":true}}"_s
        << true;
    QTest::newRow("one differs") << u"{\"timeframe\":\"1h\",\"tested_settings\":{\"timeframe\":\"15m\"}}"_s << false;
    // The type counts too: the text "2" is not the number 2.
    QTest::newRow("number as text differs") << u"{\"target_r\":\"2\",\"tested_settings\":{\"target_r\":2}}"_s << false;
    // A tested key that the record lacks counts as a difference, not as a match.
    QTest::newRow("key missing") << u"{\"tested_settings\":{\"swing_bars\":3}}"_s << false;
    QTest::newRow("no tested object") << u"{\"target_r\":2}"_s << false;
    // An array in place of the object is handled like no tested values at all.
    QTest::newRow("tested not an object") << u"{\"tested_settings\":[1]}"_s << false;
    // With no tested keys there is nothing that could differ, so the answer is true. The rows
    // without a usable object answer false.
    QTest::newRow("empty tested object") << u"{\"tested_settings\":{}}"_s << true;
}

void TestSmcSettingsModel::tested()
{
    QFETCH(QString, record);
    QTEST(settingsAreTested(json(record)), "tested");
    // No record at all, as before the settings have loaded, is not tested either.
    QVERIFY(!settingsAreTested(std::nullopt));
}

void TestSmcSettingsModel::useTested()
{
    // The key enabled is left out of the tested values on purpose: it has to come through the
    // change untouched.
    const QJsonObject record = json(u"{\"swing_bars\":5,\"enabled\":true,\"tested_settings\":{\"swing_bars\":3}}"_s);
    const QJsonObject after = withTestedSettings(record);
    QCOMPARE(after.value(u"swing_bars"_s).toInt(), 3);
    QCOMPARE(after.value(u"enabled"_s), QJsonValue(true));
    // The two functions have to agree: a record that has just taken the tested values must count
    // as tested.
    QVERIFY(settingsAreTested(after));
    // Without tested values nothing changes, and the banner offers the button all the same.
    const QJsonObject none = json(u"{\"swing_bars\":5}"_s);
    QCOMPARE(withTestedSettings(none), none);
    QVERIFY(smcOffersTestedSettings(none, false));
    // An explicit false in custom_settings withdraws the offer, while a record without the key, as
    // in the line above, keeps it.
    QVERIFY(!smcOffersTestedSettings(json(u"{\"custom_settings\":false}"_s), false));
    // The same record that was offered the button before is refused once the second argument is
    // true.
    QVERIFY(!smcOffersTestedSettings(none, true));
}

void TestSmcSettingsModel::dropdown_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("key");
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("selected");
    // The stored 1 has to find the choice labelled 1.0%, so matching goes by number and not by
    // text. Counting from 0, that is index 4, after 0.3, 0.4, 0.5 and 0.75.
    QTest::newRow("1 selects 1.0") << u"{\"min_stop_pct\":1}"_s << u"min_stop_pct"_s << AppLanguage::English
                                   << QStringList{u"0.3%"_s, u"0.4%"_s, u"0.5%"_s, u"0.75%"_s, u"1.0%"_s, u"1.5%"_s,
                                                  u"2.0%"_s, u"3.0%"_s}
                                   << 4;
    QTest::newRow("target in R") << u"{\"target_r\":2.25}"_s << u"target_r"_s << AppLanguage::English
                                 << QStringList{u"1.5R"_s, u"1.75R"_s, u"2.0R"_s, u"2.25R"_s, u"2.5R"_s, u"2.75R"_s, u"3.0R"_s}
                                 << 3;
    // A value outside the choices is added as an extra entry after the seven fixed ones, which
    // makes its index 7, so the user still sees what is stored.
    QTest::newRow("unknown value shown as custom")
        << u"{\"swing_bars\":9}"_s << u"swing_bars"_s << AppLanguage::English
        << QStringList{u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9 (custom)"_s} << 7;
    // The 4 would fit between 3 and 5, yet it goes last at index 6: the extra entry is appended,
    // not sorted in. Its mark follows the language, brackets included.
    QTest::newRow("unknown value custom in Chinese")
        << u"{\"sweep_lookback\":4}"_s << u"sweep_lookback"_s << AppLanguage::SimplifiedChinese
        << QStringList{u"3"_s, u"5"_s, u"7"_s, u"10"_s, u"15"_s, u"20"_s, u"4（自定义）"_s} << 6;
    // The unit comes before the custom mark, and the eight fixed entries put the extra one at
    // index 8.
    QTest::newRow("unknown stop keeps its unit") << u"{\"min_stop_pct\":0.35}"_s << u"min_stop_pct"_s
                                                 << AppLanguage::Malay
                                                 << QStringList{u"0.3%"_s, u"0.4%"_s, u"0.5%"_s, u"0.75%"_s, u"1.0%"_s,
                                                                u"1.5%"_s, u"2.0%"_s, u"3.0%"_s, u"0.35% (tersuai)"_s}
                                                 << 8;
    // The timeframes come from the record's own choice list, in its order, so 30m is index 1.
    QTest::newRow("timeframes from the record")
        << u"{\"timeframe\":\"30m\",\"timeframe_choices\":[\"15m\",\"30m\",\"1h\"]}"_s << u"timeframe"_s
        << AppLanguage::English << QStringList{u"15m"_s, u"30m"_s, u"1h"_s} << 1;
    // An empty list leaves only the stored value, and without a custom mark, as there are no
    // choices for it to differ from.
    QTest::newRow("empty choice list shows the stored value alone")
        << u"{\"timeframe\":\"5m\",\"timeframe_choices\":[]}"_s << u"timeframe"_s << AppLanguage::English
        << QStringList{u"5m"_s} << 0;
    // A record without a value selects the first entry instead of leaving the selection at -1.
    QTest::newRow("no value shows the first") << u"{\"timeframe_choices\":[\"15m\",\"1h\"]}"_s << u"timeframe"_s
                                              << AppLanguage::English << QStringList{u"15m"_s, u"1h"_s} << 0;
    // The record offers 1h and 4h, but on a 1h rule the 1h entry is dropped, which leaves 4h alone
    // at index 0.
    QTest::newRow("trend filter without 1h on a 1h rule")
        << u"{\"timeframe\":\"1h\",\"ema_timeframe\":\"4h\",\"ema_timeframe_choices\":[\"1h\",\"4h\"]}"_s
        << u"ema_timeframe"_s << AppLanguage::English << QStringList{u"4h"_s} << 0;
}

void TestSmcSettingsModel::dropdown()
{
    QFETCH(QString, record);
    QFETCH(QString, key);
    QFETCH(AppLanguage, language);
    QFETCH(QStringList, labels);
    QFETCH(int, selected);
    // The language has to be set before the drop-down is built, because the labels are made as
    // plain text at that point.
    AppLocalizations::setCurrent(language);
    const SmcDropdown dropdown = smcDropdown(json(record), key);
    QStringList shown;
    for (const auto &entry : dropdown.entries)
        shown << entry.label;
    QCOMPARE(shown, labels);
    QCOMPARE(dropdown.selected, selected);
    // What is shown is what Save would send.
    QVERIFY(dropdown.selected >= 0);
    const QJsonValue stored = json(record).value(key);
    // The row without a stored value has nothing to compare, so it ends at the index check above.
    if (!stored.isUndefined())
        QCOMPARE(dropdown.entries[dropdown.selected].value.toDouble(), stored.toDouble());
}

void TestSmcSettingsModel::hourlyTimeframe()
{
    const QJsonObject record =
        json(u"{\"timeframe\":\"15m\",\"ema_timeframe\":\"1h\",\"ema_timeframe_choices\":[\"1h\",\"4h\"]}"_s);
    // The change comes back as a new record and the original keeps its 15m and 1h, which is why it
    // can be used again for the last check.
    const QJsonObject hourly = withSmcSetting(record, u"timeframe"_s, u"1h"_s);
    QCOMPARE(hourly.value(u"ema_timeframe"_s), QJsonValue(u"4h"_s));
    // The drop-down built from the changed record must agree with the corrected value, or the form
    // would show something other than what is stored.
    const SmcDropdown ema = smcDropdown(hourly, u"ema_timeframe"_s);
    QCOMPARE(ema.entries.size(), 1);
    QCOMPARE(ema.entries[0].label, u"4h"_s);
    // Another timeframe leaves the filter as it is.
    QCOMPARE(withSmcSetting(record, u"timeframe"_s, u"30m"_s).value(u"ema_timeframe"_s), QJsonValue(u"1h"_s));
}

void TestSmcSettingsModel::events_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QStringList>("expected");
    // The choices run SETUP, FILLED, TP, SL. Adding TP to SL and SETUP gives SETUP, TP, SL, so the
    // stored order is replaced by that of the choices.
    QTest::newRow("added in the choices' order") << u"[\"SL\",\"SETUP\"]"_s << u"TP"_s << true
                                                 << QStringList{u"SETUP"_s, u"TP"_s, u"SL"_s};
    QTest::newRow("removed") << u"[\"SETUP\",\"TP\"]"_s << u"SETUP"_s << false << QStringList{u"TP"_s};
    // Switching on FILLED also removes OLD, since the result is limited to codes found in the
    // choices.
    QTest::newRow("codes no longer offered drop out") << u"[\"OLD\",\"TP\"]"_s << u"FILLED"_s << true
                                                      << QStringList{u"FILLED"_s, u"TP"_s};
}

void TestSmcSettingsModel::events()
{
    QFETCH(QString, events);
    QFETCH(QString, code);
    QFETCH(bool, selected);
    // The events column is spliced in as raw JSON, so a row has to hold a complete array.
    const QJsonObject record = json(u"{\"event_choices\":[\"SETUP\",\"FILLED\",\"TP\",\"SL\"],\"events\":"_s + events + u"}"_s);
    QTEST(smcTextList(toggledSmcEvents(record, code, selected)), "expected");
}

void TestSmcSettingsModel::result_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tone");
    // An R value sent as text is not converted; it reads the same as a missing one.
    QTest::newRow("as text reads a dash") << u"{\"r_multiple\":\"1.5\"}"_s << u"—"_s << u"muted"_s;
    QTest::newRow("missing") << u"{}"_s << u"—"_s << u"muted"_s;
    // Only a value above zero gets the plus sign and the rising tone, so exactly 0 is shown with
    // the losses.
    QTest::newRow("zero has no sign") << u"{\"r_multiple\":0}"_s << u"0.00R"_s << u"falling"_s;
    QTest::newRow("a gain") << u"{\"r_multiple\":1.5}"_s << u"+1.50R"_s << u"rising"_s;
    QTest::newRow("a loss") << u"{\"r_multiple\":-1}"_s << u"-1.00R"_s << u"falling"_s;
}

void TestSmcSettingsModel::result()
{
    QFETCH(QString, row);
    const SmcToned r = smcResultText(json(row));
    QTEST(r.text, "text");
    QTEST(toneName(r.tone), "tone");
}

void TestSmcSettingsModel::statusChip_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tone");
    // A row without a status is treated like PENDING.
    QTest::newRow("no status waits") << u"{}"_s << AppLanguage::English << u"Waiting"_s << u"orange"_s;
    QTest::newRow("pending waits") << u"{\"status\":\"PENDING\"}"_s << AppLanguage::SimplifiedChinese << u"等待中"_s
                                   << u"orange"_s;
    QTest::newRow("open") << u"{\"status\":\"OPEN\"}"_s << AppLanguage::SimplifiedChinese << u"持仓中"_s << u"primary"_s;
    QTest::newRow("take profit") << u"{\"status\":\"TP\"}"_s << AppLanguage::Malay << u"Ambil untung"_s << u"rising"_s;
    QTest::newRow("stop loss") << u"{\"status\":\"SL\"}"_s << AppLanguage::TraditionalChinese << u"止損"_s << u"falling"_s;
    // The time limit and the expiry are muted, as neither is shown as a win or a loss.
    QTest::newRow("time limit") << u"{\"status\":\"TIME_LIMIT\"}"_s << AppLanguage::English << u"Time"_s << u"muted"_s;
    QTest::newRow("expired") << u"{\"status\":\"EXPIRED\"}"_s << AppLanguage::English << u"Expired"_s << u"muted"_s;
}

void TestSmcSettingsModel::statusChip()
{
    QFETCH(QString, row);
    QFETCH(AppLanguage, language);
    AppLocalizations::setCurrent(language);
    const SmcToned chip = smcStatusChip(json(row));
    QTEST(chip.text, "text");
    QTEST(toneName(chip.tone), "tone");
}

void TestSmcSettingsModel::checkLine_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("onAtLoad");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stale");
    // An empty text column means that no line is expected at all, even though this record has a
    // check time.
    QTest::newRow("off at load") << u"{\"last_checked_at\":\"10:00\"}"_s << false << QString() << false;
    // An age of 900 s against a limit of 180 s would be stale, but without last_checked_at there
    // was no check to be late, so the waiting text wins.
    QTest::newRow("first check whatever the ages say")
        << u"{\"last_checked_age_seconds\":900,\"check_stale_seconds\":180}"_s << true
        << u"Waiting for the server's first check."_s << false;
    // One second over the limit is enough, and the sentence names the time of the last check.
    QTest::newRow("stale") << u"{\"last_checked_at\":\"10:00\",\"last_checked_age_seconds\":181,\"check_stale_seconds\":180}"_s
                           << true << u"Not checked since 10:00: the alert service may be stopped."_s << true;
    // The comparison is strict: 180 is not greater than 180, so this check still counts as fresh.
    QTest::newRow("at the limit is fresh")
        << u"{\"last_checked_at\":\"10:00\",\"last_checked_age_seconds\":180,\"check_stale_seconds\":180}"_s << true
        << u"Server last checked: 10:00"_s << false;
    // Only a numeric age can make the line stale; the text "999" is ignored although it is far
    // over the limit.
    QTest::newRow("age as text is not stale")
        << u"{\"last_checked_at\":\"10:00\",\"last_checked_age_seconds\":\"999\",\"check_stale_seconds\":180}"_s << true
        << u"Server last checked: 10:00"_s << false;
}

void TestSmcSettingsModel::checkLine()
{
    QFETCH(QString, record);
    QFETCH(bool, onAtLoad);
    QFETCH(QString, text);
    QFETCH(bool, stale);
    const std::optional<SmcCheckLine> line = smcCheckLine(json(record), onAtLoad);
    // Whether there is a line at all is checked first, because reading text or stale from an empty
    // optional is undefined.
    QCOMPARE(line.has_value(), !text.isEmpty());
    if (!line)
        return;
    QCOMPARE(line->text, text);
    QCOMPARE(line->stale, stale);
}

void TestSmcSettingsModel::recentAlerts()
{
    QList<QJsonObject> history;
    // Twenty-five alerts are more than the list shows. The minute is padded to two digits, so 3
    // gives 10:03 and each alert can be told apart by its time.
    for (int i = 0; i < 25; ++i) {
        history.append(QJsonObject{{u"event_timestamp"_s, u"12-01 10:%1"_s.arg(i, 2, 10, QChar(u'0'))},
                                   {u"symbol"_s, u"ETHUSDT"_s},
                                   {u"timeframe"_s, u"15m"_s},
                                   {u"direction"_s, u"LONG"_s},
                                   {u"event"_s, u"TP"_s},
                                   {u"price"_s, 3120.5},
                                   {u"message"_s, u"server text"_s}});
    }
    const QStringList lines = smcRecentAlertLines(history, AppLocalizations::current());
    // The cut keeps the front of the list: alerts 0 to 19 stay, so the last line carries 10:19.
    QCOMPARE(lines.size(), 20);
    // The line is built from the alert's own fields, and the server's message is ignored while
    // they are there.
    QCOMPARE(lines.first(), u"12-01 10:00  SMC: ETHUSDT 15m Long target reached at 3120.5"_s);
    QCOMPARE(lines.last().left(11), u"12-01 10:19"_s);
    // Without symbol the server's own sentence stands.
    QCOMPARE(smcRecentAlertLines({QJsonObject{{u"message"_s, u"server text"_s}}}, AppLocalizations::current()),
             QStringList{u"  server text"_s});
}

void TestSmcSettingsModel::saveBody()
{
    // The keys go in their fixed order whatever the record holds; absent ones as null.
    const QJsonObject record = json(uR"({"events":["TP"],"target_r":2,"min_stop_pct":1,"ema_filter":false,
        "require_zone":true,"require_sweep":true,"sweep_lookback":5,"swing_bars":3,"timeframe":"15m",
        "enabled":true,"custom_settings":false,"tested_settings":{}})"_s);
    // The record also holds custom_settings and tested_settings, which must not be sent, and it
    // lacks ema_timeframe, which must still appear as null.
    const ApiRequest request = smcSettingsPutRequest(u"t"_s, record);
    QCOMPARE(request.method, QByteArrayLiteral("PUT"));
    QCOMPARE(request.path, u"/dashboard/smc/settings"_s);
    QVERIFY(request.query.isEmpty());
    // The text itself is compared, because QJsonObject sorts its keys and so could not show the
    // order in which they are sent.
    QCOMPARE(QString::fromUtf8(*request.jsonText),
             uR"({"enabled":true,"timeframe":"15m","ema_timeframe":null,"swing_bars":3,"sweep_lookback":5,)"
             uR"("require_sweep":true,"require_zone":true,"ema_filter":false,"min_stop_pct":1,"target_r":2,"events":["TP"]})"_s);
}

void TestSmcSettingsModel::requests()
{
    const ApiRequest overlay = smcOverlayRequest(u"t"_s, 100, 200, u"BTC/USDT"_s, u"1h"_s);
    const QString address = ApiClient::buildUrl(overlay.path, overlay.query).toString(QUrl::FullyEncoded);
    // Only the end of the address is checked, so the server's base address does not matter. The
    // slash in the symbol has to arrive as %2F inside the query.
    QVERIFY2(address.endsWith(u"/dashboard/smc/overlay?symbol=BTC%2FUSDT&timeframe=1h&start_ms=100&end_ms=200"_s),
             qPrintable(address));
    // The token travels in its own field and, as the address above shows, is not part of the
    // query.
    QCOMPARE(overlay.token, std::optional(u"t"_s));
    const ApiRequest withZone = smcSetupsRequest(u"t"_s, u"Asia/Kuala_Lumpur"_s, 30);
    QCOMPARE(withZone.query, (ApiQuery{{u"window_days"_s, u"30"_s}, {u"timezone"_s, u"Asia/Kuala_Lumpur"_s}}));
    // An empty zone leaves the parameter out altogether instead of sending it with no value.
    QCOMPARE(smcSetupsRequest(u"t"_s, QString(), 1).query, (ApiQuery{{u"window_days"_s, u"1"_s}}));
}

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestSmcSettingsModel)
#include "test_smc_settings_model.moc"
