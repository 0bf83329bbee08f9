/*
 * Checks the registries' value functions by calling them directly with small JSON values and
 * comparing text, colours, JSON bodies and paths, with no window or server involved. Most tests
 * come as a pair: a _data function lists the rows and the function of the same name runs once per
 * row. The one state they share is the current language, which some tests switch, so it is set
 * back to English before each run. JSON objects are mostly written as text and parsed by a small
 * helper.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "admin/registry/forecast_registry_values.h"
#include "admin/registry/macd_preset_form_values.h"
#include "admin/registry/price_oi_threshold_values.h"
#include "admin/registry/registry_requests.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "l10n/macd_preset_texts.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Text that doesn't parse gives an empty object and no error, so a typo in a row's JSON shows up
// only as an unexpected result.
QJsonObject objectOf(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Passed in as the neutral colour. It differs from the green, red and orange expected below, so a
// match proves that the function fell back to it.
const QColor kMuted(0x88, 0x88, 0x88);
} // namespace

Q_DECLARE_METATYPE(RisingColor)

// The registries' pure rules: number formats, the threshold filter and range, the forecast
// registry's labels and colours, and the preset form's values and body.
class RegistryValuesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function and each data row, so a language chosen by
    // presetLabels or eventLabels can't leak into a later test that expects English text.
    void init() { AppLocalizations::setCurrent(AppLanguage::English); }

    void thresholdFormat_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.5") << QJsonValue(0.5) << u"0.5"_s;
        QTest::newRow("2") << QJsonValue(2) << u"2"_s;
        // At most four decimals are kept, with rounding: 1.23456 becomes 1.2346. Trailing zeros
        // go, so the text 0.30 reads 0.3, and a value that is absent or not numeric shows as a
        // dash.
        QTest::newRow("1.23456 rounds") << QJsonValue(1.23456) << u"1.2346"_s;
        QTest::newRow("text 0.30") << QJsonValue(u"0.30"_s) << u"0.3"_s;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << u"-"_s;
        QTest::newRow("not a number text") << QJsonValue(u"abc"_s) << u"-"_s;
    }
    void thresholdFormat()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(formatThresholdPct(value), text);
    }

    void thresholdFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // The filter cuts and doesn't round: typing 1.23456 leaves 1.2345, where thresholdFormat
        // expects 1.2346 for the same number.
        QTest::newRow("five decimals") << u"1.23456"_s << u"1.2345"_s;
        QTest::newRow("trailing letter") << u"1.5a"_s << u"1.5"_s;
        QTest::newRow("second point") << u"1.5."_s << u"1.5"_s;
        // Everything from the first character that doesn't fit is dropped, not just that
        // character: 12a3 gives 12, not 123, and a12 leaves nothing.
        QTest::newRow("letter inside") << u"12a3"_s << u"12"_s;
        QTest::newRow("leading letter") << u"a12"_s << QString();
        QTest::newRow("point first") << u".25"_s << u".25"_s;
    }
    void thresholdFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(filterThresholdInput(typed), kept);
    }

    void thresholdRange_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: accepted
        // An answer without bounds falls back to 0.01 and 5, and the message names the bounds in
        // force.
        const QString defaults = u"Enter a value between 0.01% and 5%"_s;
        const QJsonObject wide{{u"min_pct"_s, 0.1}, {u"max_pct"_s, 10}};
        // Both ends of the range are accepted: 5 passes while 5.0001 is refused, and 0.01 passes
        // while 0.009 is refused.
        QTest::newRow("upper bound") << QJsonObject() << u"5"_s << QString();
        QTest::newRow("lower bound") << QJsonObject() << u"0.01"_s << QString();
        QTest::newRow("above") << QJsonObject() << u"5.0001"_s << defaults;
        QTest::newRow("below") << QJsonObject() << u"0.009"_s << defaults;
        // Blank text and a lone dash get the same message as a number out of range; there is no
        // separate error for missing input.
        QTest::newRow("empty") << QJsonObject() << u"  "_s << defaults;
        QTest::newRow("dash") << QJsonObject() << u"-"_s << defaults;
        // Bounds in the answer replace the defaults at both ends: 10 is now allowed, while 0.05,
        // which the default range would take, is refused.
        QTest::newRow("answer's bounds accept 10") << wide << u"10"_s << QString();
        QTest::newRow("answer's bounds refuse 0.05") << wide << u"0.05"_s << u"Enter a value between 0.1% and 10%"_s;
    }
    void thresholdRange()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, text);
        QFETCH(QString, error);
        const std::optional<QString> got = thresholdRangeError(text, thresholdBoundsOf(answer), AppLocalizations::current());
        // No error arrives as nullopt and is turned into an empty string here, which is how the
        // rows write "accepted".
        QCOMPARE(got.value_or(QString()), error);
    }

    void shortVersion_data()
    {
        QTest::addColumn<QJsonValue>("version");
        QTest::addColumn<QString>("text");
        // The cut starts after eight characters, so eight pass whole and the ninth is lost. A
        // missing version gives empty text, not a dash.
        QTest::newRow("8 characters whole") << QJsonValue(u"abcdefgh"_s) << u"abcdefgh"_s;
        QTest::newRow("9 characters cut") << QJsonValue(u"abcdefghi"_s) << u"abcdefgh"_s;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString();
    }
    void shortVersion()
    {
        QFETCH(QJsonValue, version);
        QFETCH(QString, text);
        QCOMPARE(shortVersionText(version), text);
    }

    void driftLabelAndColour_data()
    {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<RisingColor>("rising");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        const QColor green(0x4C, 0xAF, 0x50);
        const QColor red(0xFF, 0x52, 0x52);
        const QColor orange(0xFF, 0x98, 0x00);
        // Drift takes the colour of a falling price, so it follows the user's choice: with rising
        // green it is red, with rising red it is green. An input shift is orange, and a status
        // that signals no problem, or none that is known, stays muted.
        QTest::newRow("ok") << QJsonValue(u"OK"_s) << RisingColor::Green << u"No drift"_s << kMuted;
        QTest::newRow("shift") << QJsonValue(u"INPUT_SHIFT"_s) << RisingColor::Green << u"Input shift"_s << orange;
        QTest::newRow("input drift, rising green") << QJsonValue(u"INPUT_DRIFT"_s) << RisingColor::Green
                                                   << u"Input drift"_s << red;
        QTest::newRow("input drift, rising red") << QJsonValue(u"INPUT_DRIFT"_s) << RisingColor::Red << u"Input drift"_s
                                                 << green;
        QTest::newRow("performance drift") << QJsonValue(u"PERFORMANCE_DRIFT"_s) << RisingColor::Green
                                           << u"Performance drift"_s << red;
        QTest::newRow("too little data") << QJsonValue(u"INSUFFICIENT_DATA"_s) << RisingColor::Green
                                         << u"Too little recent data"_s << kMuted;
        // Status codes are matched with their exact case, so input_drift counts as unknown and
        // reads the same as a missing status.
        QTest::newRow("lower case") << QJsonValue(u"input_drift"_s) << RisingColor::Green << u"Not checked yet"_s
                                    << kMuted;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << RisingColor::Green << u"Not checked yet"_s
                                 << kMuted;
    }
    void driftLabelAndColour()
    {
        QFETCH(QJsonValue, status);
        QFETCH(RisingColor, rising);
        QFETCH(QString, label);
        QFETCH(QColor, colour);
        QCOMPARE(forecastDriftLabel(status, AppLocalizations::current()), label);
        QCOMPARE(forecastDriftColor(status, MarketColors(rising), kMuted), colour);
    }

    void headerChip_data()
    {
        QTest::addColumn<QJsonObject>("horizon");
        QTest::addColumn<RisingColor>("rising");
        QTest::addColumn<QColor>("colour");
        const QColor green(0x4C, 0xAF, 0x50);
        const QColor red(0xFF, 0x52, 0x52);
        const QJsonObject promisingInDrift = objectOf(R"({"quality":"PROMISING","drift_status":"INPUT_DRIFT"})");
        // A promising quality is looked at before the drift and takes the rising colour, so this
        // horizon shows green although its INPUT_DRIFT alone would give red.
        QTest::newRow("quality wins over drift") << promisingInDrift << RisingColor::Green << green;
        QTest::newRow("quality wins, rising red") << promisingInDrift << RisingColor::Red << red;
        // Without a promising quality the drift decides, in the falling colour: rising red makes
        // it green.
        QTest::newRow("drift, rising red") << objectOf(R"({"quality":"NO_EDGE","drift_status":"PERFORMANCE_DRIFT"})")
                                           << RisingColor::Red << green;
        QTest::newRow("shift") << objectOf(R"({"quality":"NO_EDGE","drift_status":"INPUT_SHIFT"})") << RisingColor::Green
                               << QColor(0xFF, 0x98, 0x00);
        QTest::newRow("plain") << objectOf(R"({"quality":"NO_EDGE","drift_status":"OK"})") << RisingColor::Green << kMuted;
    }
    void headerChip()
    {
        QFETCH(QJsonObject, horizon);
        QFETCH(RisingColor, rising);
        QFETCH(QColor, colour);
        QCOMPARE(registryHeaderChipColor(horizon, MarketColors(rising), kMuted), colour);
    }

    void failingChecks_data()
    {
        QTest::addColumn<QJsonObject>("horizon");
        QTest::addColumn<QStringList>("labels");
        const QString interval = u"99% advantage interval not above zero"_s;
        // A known code becomes its label, while an unknown one such as MY_CODE is shown as it
        // came, so a new code from the server still appears. The order of the list is kept.
        QTest::newRow("failures listed") << objectOf(R"({"quality":"NO_EDGE","failures":["FOLD_SAMPLES","MY_CODE"]})")
                                         << QStringList{u"Fold samples"_s, u"MY_CODE"_s};
        // With no failures listed, an explicit false for the advantage supplies the interval label
        // as the reason. A missing field doesn't count as false.
        QTest::newRow("advantage false") << objectOf(R"({"quality":"NO_EDGE","failures":[],"advantage_established":false})")
                                         << QStringList{interval};
        QTest::newRow("advantage missing") << objectOf(R"({"quality":"INSUFFICIENT_EVIDENCE"})") << QStringList();
        // A promising horizon lists no reason even when the advantage is false.
        QTest::newRow("promising, advantage false")
            << objectOf(R"({"quality":"PROMISING","advantage_established":false})") << QStringList();
        // Listed failures take precedence: the interval label isn't added after them.
        QTest::newRow("advantage false but failures")
            << objectOf(R"({"quality":"NO_EDGE","failures":["HELDOUT_SAMPLES"],"advantage_established":false})")
            << QStringList{u"Held-out samples"_s};
    }
    void failingChecks()
    {
        QFETCH(QJsonObject, horizon);
        QFETCH(QStringList, labels);
        QCOMPARE(failingCheckLabels(horizon, AppLocalizations::current()), labels);
    }

    void eventLabels()
    {
        const AppLocalizations &l = AppLocalizations::current();
        QCOMPARE(forecastRegistryEventLabel(QJsonValue(u"PROMISING_GAINED"_s), l), u"Became PROMISING"_s);
        // An event code without a label of its own is shown unchanged.
        QCOMPARE(forecastRegistryEventLabel(QJsonValue(u"RETRAINED"_s), l), u"RETRAINED"_s);
        // A missing event reads as the word null, not as empty text.
        QCOMPARE(forecastRegistryEventLabel(QJsonValue(QJsonValue::Undefined), l), u"null"_s);
        AppLocalizations::setCurrent(AppLanguage::SimplifiedChinese);
        // Current() is asked again after the switch to Chinese. The check is only that the
        // quality's code word stays untranslated inside the sentence.
        QVERIFY(forecastRegistryEventLabel(QJsonValue(u"PROMISING_LOST"_s), AppLocalizations::current())
                    .contains(u"PROMISING"_s));
    }

    void horizonMinutes_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("minutes"); // -1: none
        QTest::newRow("integer") << QJsonValue(240) << qint64(240);
        // Fractions are refused, not rounded, and digits in a string aren't converted: 60.5 and
        // "60" both give no minutes.
        QTest::newRow("fraction") << QJsonValue(60.5) << qint64(-1);
        QTest::newRow("text") << QJsonValue(u"60"_s) << qint64(-1);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(-1);
    }
    void horizonMinutes()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, minutes);
        QCOMPARE(horizonMinutesOf(value).value_or(-1), minutes);
    }

    void presetLabels_data()
    {
        // The language travels through the table as an int and is cast back in the test.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("scalp");
        QTest::addColumn<QString>("trend");
        QTest::newRow("English") << int(AppLanguage::English) << u"System Baseline"_s << u"scalp"_s << u"Trend"_s;
        QTest::newRow("Malay") << int(AppLanguage::Malay) << u"Garis Dasar Sistem"_s << u"scalp"_s << u"Trend"_s;
        QTest::newRow("Simplified") << int(AppLanguage::SimplifiedChinese) << u"系统基准"_s << u"scalp"_s << u"趋势"_s;
        QTest::newRow("Traditional") << int(AppLanguage::TraditionalChinese) << u"系統基準"_s << u"scalp"_s << u"趨勢"_s;
    }
    void presetLabels()
    {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, scalp);
        QFETCH(QString, trend);
        AppLocalizations::setCurrent(AppLanguage(language));
        const AppLocalizations &l = AppLocalizations::current();
        // For a built-in key the translated name and description win over the stored ones, so
        // "Mine" and "Own" must not show.
        const QJsonObject renamed = objectOf(R"({"preset_key":"system_baseline","name":"Mine","description":"Own"})");
        QCOMPARE(macdPresetName(l, renamed), name);
        QVERIFY(macdPresetDescription(l, renamed) != u"Own"_s);
        // The scalp role reads the same in all four languages, whereas trend is translated for the
        // Chinese ones.
        QCOMPARE(macdProfileRoleLabel(l, u"scalp"_s), scalp);
        QCOMPARE(macdProfileRoleLabel(l, u"trend"_s), trend);
        // A key that isn't built in keeps the name and description it was stored with.
        const QJsonObject own = objectOf(R"({"preset_key":"desk_fast","name":"Desk","description":"Fast desk"})");
        QCOMPARE(macdPresetName(l, own), u"Desk"_s);
        QCOMPARE(macdPresetDescription(l, own), u"Fast desk"_s);
        // With neither a built-in key nor a stored name the result is empty, not the key.
        QCOMPARE(macdPresetName(l, objectOf(R"({"preset_key":"x"})")), QString());
    }

    void formValues_data()
    {
        QTest::addColumn<QString>("preset"); // empty: adding
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qint64>("sortOrder");
        // These are the starting values for a new preset: confirm and trend, enabled, sort order
        // 100. The rows below fall back to them wherever the preset gives nothing usable.
        QTest::newRow("adding") << QString() << QStringList{u"confirm"_s, u"trend"_s} << true << qint64(100);
        // The form has its own order of roles, early before trend, whatever order the profiles
        // arrive in.
        QTest::newRow("trend and early open early first")
            << uR"({"profiles":[{"role":"trend","fast_period":24},{"role":"early","fast_period":5}],"sort_order":20})"_s
            << QStringList{u"early"_s, u"trend"_s} << true << qint64(20);
        // The form doesn't offer scalp, and a preset left with no role it knows opens with the
        // default pair.
        QTest::newRow("no known role") << uR"({"profiles":[{"role":"scalp"}]})"_s
                                       << QStringList{u"confirm"_s, u"trend"_s} << true << qint64(100);
        QTest::newRow("disabled") << uR"({"status":"DISABLED","profiles":[]})"_s
                                  << QStringList{u"confirm"_s, u"trend"_s} << false << qint64(100);
        // An unfamiliar status such as PAUSED opens as enabled; of the statuses tried, DISABLED
        // alone switches the preset off.
        QTest::newRow("other status") << uR"({"status":"PAUSED"})"_s << QStringList{u"confirm"_s, u"trend"_s} << true
                                      << qint64(100);
        // The fraction is cut off, so 55.7 gives 55 where rounding would give 56.
        QTest::newRow("55.7 opens as 55") << uR"({"sort_order":55.7})"_s << QStringList{u"confirm"_s, u"trend"_s}
                                          << true << qint64(55);
    }
    void formValues()
    {
        QFETCH(QString, preset);
        QFETCH(QStringList, roles);
        QFETCH(bool, enabled);
        QFETCH(qint64, sortOrder);
        // An empty row text stands for adding and must become nullopt; parsing it would give an
        // empty object, which means an existing preset without fields.
        const std::optional<QJsonObject> given =
            preset.isEmpty() ? std::nullopt : std::optional(QJsonDocument::fromJson(preset.toUtf8()).object());
        const MacdPresetFormValues values = macdPresetFormValues(given);
        QStringList shown;
        for (const MacdRolePeriods &role : values.roles)
            shown.append(role.role);
        QCOMPARE(shown, roles);
        QCOMPARE(values.enabled, enabled);
        QCOMPARE(values.sortOrder, sortOrder);
    }

    void bodyText()
    {
        MacdPresetFormValues values = macdPresetFormValues(
            objectOf(R"({"preset_key":"desk","name":" Desk ","profiles":[{"role":"trend","fast_period":24,
                       "slow_period":52,"signal_period":9},{"role":"early","fast_period":5,"slow_period":13,
                       "signal_period":4}]})"));
        // Index 0 is the early role although trend comes first in the JSON, because the form has
        // reordered them. The typed +5 must come out as the plain number 5.
        values.roles[0].fast = u"+5"_s;
        // With false, for an edit, the body carries no preset_key. A refused body turns into empty
        // bytes here, so the comparison fails with both texts shown.
        const QByteArray edited = macdPresetBodyText(values, false).value_or(QByteArray());
        // The comparison is byte for byte, so it also fixes the order of the fields. " Desk " is
        // trimmed, absent texts are sent as empty strings, and each profile gets enabled,
        // ma_period and zero_tolerance_pct although the preset had none of them.
        QCOMPARE(edited, QByteArray(R"({"name":"Desk","description":"","noise_level":"","suggested_use":"",)"
                                    R"("status":"ENABLED","is_default":false,"sort_order":100,"profiles":[)"
                                    R"({"role":"early","fast_period":5,"slow_period":13,"signal_period":4,"enabled":true,)"
                                    R"("ma_period":10,"zero_tolerance_pct":0.0005},)"
                                    R"({"role":"trend","fast_period":24,"slow_period":52,"signal_period":9,"enabled":true,)"
                                    R"("ma_period":10,"zero_tolerance_pct":0.0005}]})"));
        // When adding, the trimmed key is written as the last field, after the profiles.
        values.presetKey = u" desk "_s;
        QVERIFY(macdPresetBodyText(values, true).value_or(QByteArray()).endsWith(R"(],"preset_key":"desk"})"));
    }

    void bodyRefusesPeriods_data()
    {
        QTest::addColumn<QString>("period");
        QTest::newRow("decimal") << u"12.5"_s;
        QTest::newRow("letters") << u"12a"_s;
        QTest::newRow("sign alone") << u"-"_s;
    }
    void bodyRefusesPeriods()
    {
        QFETCH(QString, period);
        MacdPresetFormValues values = macdPresetFormValues(std::nullopt);
        // Every role gets valid periods first, so that the one changed below is the only possible
        // reason for a refusal.
        for (MacdRolePeriods &role : values.roles)
            role = {role.role, u"12"_s, u"26"_s, u"9"_s};
        // Shows that the body is accepted as it stands; without this the refusal below would prove
        // nothing about the period.
        QVERIFY(macdPresetBodyText(values, true));
        // Index 1 exists because a new preset starts with two roles. One bad period in one role is
        // enough to refuse the whole body.
        values.roles[1].slow = period;
        QVERIFY(!macdPresetBodyText(values, true));
    }

    void mergeReplacesAppendsAndSorts()
    {
        const QJsonArray list = QJsonDocument::fromJson(R"([{"preset_key":"b","sort_order":30},
            {"preset_key":"a","sort_order":10},{"preset_key":"c","sort_order":30,"name":"old"}])")
                                    .array();
        // The saved preset replaces the entry with the same key and the list is sorted again: c
        // drops from 30 to 20 and so lands between a at 10 and b at 30, with the size still 3.
        const QJsonArray replaced = mergeSavedPreset(list, objectOf(R"({"preset_key":"c","sort_order":20,"name":"new"})"));
        QCOMPARE(replaced.size(), 3);
        QCOMPARE(replaced[0].toObject().value(u"preset_key"_s), u"a"_s);
        QCOMPARE(replaced[1].toObject().value(u"name"_s), u"new"_s);
        QCOMPARE(replaced[2].toObject().value(u"preset_key"_s), u"b"_s);
        // A new key goes last among equals: the sort keeps the order of ties.
        const QJsonArray appended = mergeSavedPreset(list, objectOf(R"({"preset_key":"d","sort_order":30})"));
        QStringList keys;
        for (const QJsonValue &entry : appended)
            keys.append(entry.toObject().value(u"preset_key"_s).toString());
        // First a with 10, then b, c and d, which all have 30: b and c keep their places from the
        // list and d follows.
        QCOMPARE(keys, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    }

    void profilesLine()
    {
        const QJsonObject preset = objectOf(R"({"profiles":[{"role":"confirm","fast_period":12,"slow_period":26,
            "signal_period":9},{"fast_period":3,"slow_period":10,"signal_period":16},{"role":"scalp","fast_period":1,
            "slow_period":2,"signal_period":3}]})");
        // Periods read fast, slow, signal. A profile without a role keeps its colon with nothing
        // before it, and a role without a translation, like scalp, appears as it is.
        QCOMPARE(macdPresetProfilesLine(preset, AppLocalizations::current()),
                 u"Confirm: 12-26-9  •  : 3-10-16  •  scalp: 1-2-3"_s);
    }

    void updatePathKeepsTheKeyOneSegment_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << u"desk_fast"_s << u"/admin/macd-profile-presets/desk_fast"_s;
        // The slash inside a key is percent-encoded, so the key can't split into two path segments
        // and reach another route. Dots stay as they are: ../users becomes ..%2Fusers, still one
        // segment.
        QTest::newRow("slash") << u"a/b"_s << u"/admin/macd-profile-presets/a%2Fb"_s;
        QTest::newRow("dots and slash") << u"../users"_s << u"/admin/macd-profile-presets/..%2Fusers"_s;
    }
    void updatePathKeepsTheKeyOneSegment()
    {
        QFETCH(QString, key);
        QFETCH(QString, path);
        QCOMPARE(macdPresetUpdatePath(key), path);
    }
};

// The guiless main creates only a core application, which is enough here: QColor is a plain value
// and no test creates a widget.
QTEST_GUILESS_MAIN(RegistryValuesTest)
#include "test_registry_values.moc"
