/*
 * Checks the administration routes for thresholds, MACD presets, the Telegram language and the
 * forecast registry: who gets in, what is refused, what is stored and what the audit log records.
 * One process serves the whole run, and Qt Test runs the slots in the order they are declared, so
 * what one test writes is still there for the next. Requests go through call, which signs them for
 * the given account. Tests of writes compare the audit total before and after, so that a refused
 * write is seen to leave no entry.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kStaff = u"staff@vantorel.local"_s;
const QString kDemo = u"demo@vantorel.local"_s;

// A valid body with each of the four timeframes once. Tests derive other bodies from it with
// replace(), which changes each match, so a text they replace, such as 0.4, must occur here just
// once.
const QByteArray kThresholds = R"({"thresholds":[
    {"timeframe":"5m","price_threshold_pct":0.4,"oi_threshold_pct":0.6},
    {"timeframe":"15m","price_threshold_pct":0.5,"oi_threshold_pct":0.8},
    {"timeframe":"1h","price_threshold_pct":1,"oi_threshold_pct":1.5},
    {"timeframe":"4h","price_threshold_pct":2,"oi_threshold_pct":3}]})";

// Builds a valid body for a new preset. Without a key the field is left out. The extra text is put
// in unchanged before the closing brace, so it has to begin with a comma.
QByteArray presetBody(const QString &key, const QString &extra = {})
{
    QString body = uR"({"name":"Desk","description":"d","noise_level":"HIGH","suggested_use":"u","status":"ENABLED",)"
                   uR"("is_default":false,"sort_order":60,"profiles":[{"role":"confirm","fast_period":12,)"
                   uR"("slow_period":26,"signal_period":9}])"_s;
    if (!key.isEmpty())
        body += uR"(,"preset_key":")"_s + key + u'"';
    return (body + extra + u'}').toUtf8();
}

// Gives an empty string when the answer has no error object, so a success never matches an
// expected code.
QString errorCode(const HttpsAnswer &answer)
{
    return answer.json().value(u"error"_s).toObject().value(u"code"_s).toString();
}

// One request and the status expected for each role. The table below fills the fields by position,
// so their order here must not change alone.
struct Route
{
    const char *name;
    QByteArray method;
    QString path;
    QByteArray body;
    QString audit; // the action a successful write records; empty for reads
    int user;
    int subadmin;
    int admin;
};

// The bodies are valid, so a refusal can come from the caller's role alone. kThresholds is copied
// in here and has to be defined above, because globals of one file are initialised in order.
const Route kRoutes[] = {
    {"registry", "GET", u"/dashboard/market-forecast/registry?timezone=UTC"_s, {}, {}, 403, 200, 200},
    {"thresholds read", "GET", u"/settings/price-oi/thresholds"_s, {}, {}, 403, 200, 200},
    {"thresholds write", "PUT", u"/settings/price-oi/thresholds"_s, kThresholds, u"price_oi_thresholds.changed"_s, 403,
     403, 200},
    {"presets list", "GET", u"/admin/macd-profile-presets"_s, {}, {}, 403, 403, 200},
    {"preset create", "POST", u"/admin/macd-profile-presets"_s, {}, u"macd_preset.created"_s, 403, 403, 200},
    {"preset update", "PUT", u"/admin/macd-profile-presets/aggressive"_s, R"({"sort_order":45})",
     u"macd_preset.updated"_s, 403, 403, 200},
    {"telegram read", "GET", u"/admin/telegram-settings"_s, {}, {}, 403, 200, 200},
    {"telegram write", "PUT", u"/admin/telegram-settings"_s, R"({"language":"en"})", u"telegram_settings.changed"_s,
     403, 200, 200},
};
} // namespace

// The stand-in's registries: who may read and write them, what a write records, and what the
// answers hold.
class TestStandinRegistries final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void gateMatrix_data();
    void gateMatrix();
    void thresholdsCanEditByRole();
    void thresholdsRefused_data();
    void thresholdsRefused();
    void thresholdSavedIsReadByAnotherClient();
    void thresholdGuidanceIsMeasured();
    void presetsRefused_data();
    void presetsRefused();
    void presetKeyIsOneSegment();
    void newDefaultClearsTheOthers();
    void aDisabledPresetLeavesTheProfileSettings();
    void telegramLanguageFollowsAndEnvRestores();
    void telegramRefusesOtherCodes();
    void registryAgreesWithTheResearchOutcomes();

private:
    HttpsAnswer call(const QByteArray &method, const QString &path, const QString &email, const QByteArray &body = {});
    // Returns -1 when the answer holds no total, which keeps a failed request apart from a log
    // without such entries.
    qint64 auditTotal(const QString &action);
    QJsonObject presetOf(const QString &key);

    std::unique_ptr<StandinProcess> m_standin;
    // Tokens by e-mail address, filled by call when an account is first used.
    QHash<QString, QString> m_tokens;
    // Numbers the presets made by gateMatrix, so that no key is used twice.
    int m_created = 0;
};

void TestStandinRegistries::initTestCase()
{
    // The channels' default language comes from the environment.
    qputenv("VANTOREL_TELEGRAM_LANGUAGE", "ms");
    // The variable must be set before the process starts, as a child gets its environment at that
    // moment. Removing it afterwards does not touch the running process, which the Telegram test
    // still expects to fall back to "ms".
    m_standin = std::make_unique<StandinProcess>();
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    qunsetenv("VANTOREL_TELEGRAM_LANGUAGE");
}

// An empty address means no token: nothing is minted, and the lookup in m_tokens gives an empty
// string. Other accounts get a token on their first call and keep it for the rest of the run.
HttpsAnswer TestStandinRegistries::call(const QByteArray &method, const QString &path, const QString &email,
                                        const QByteArray &body)
{
    if (!email.isEmpty() && !m_tokens.contains(email))
        m_tokens.insert(email, m_standin->mintToken(email));
    return httpsCall(method, m_standin->backendUrl() + path, m_tokens.value(email), body);
}

qint64 TestStandinRegistries::auditTotal(const QString &action)
{
    // Asked as the administrator, whoever the test is about. The page size does not matter, since
    // the total is read and not the rows.
    const HttpsAnswer answer = call("GET", u"/admin/audit-logs?page=1&page_size=50&timezone=UTC&search="_s + action, kAdmin);
    return answer.json().value(u"total"_s).toInteger(-1);
}

// The list is a bare JSON array, so the body is parsed here instead of through json(), which gives
// an object. An unknown key gives an empty object.
QJsonObject TestStandinRegistries::presetOf(const QString &key)
{
    for (const QJsonValue &preset : QJsonDocument::fromJson(call("GET", u"/admin/macd-profile-presets"_s, kAdmin).body).array()) {
        if (preset.toObject().value(u"preset_key"_s).toString() == key)
            return preset.toObject();
    }
    return {};
}

void TestStandinRegistries::gateMatrix_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<int>("status");
    // Four rows for each route: no token must give 401, and the three accounts the status from the
    // table. Eight routes make 32 rows.
    for (int i = 0; i < int(std::size(kRoutes)); ++i) {
        const Route &route = kRoutes[i];
        // The row carries the index into kRoutes, and the name is formatted in so that a failure
        // tells the route and the caller.
        QTest::addRow("%s, no token", route.name) << i << QString() << 401;
        QTest::addRow("%s, user", route.name) << i << kDemo << route.user;
        QTest::addRow("%s, sub-administrator", route.name) << i << kStaff << route.subadmin;
        QTest::addRow("%s, administrator", route.name) << i << kAdmin << route.admin;
    }
}

void TestStandinRegistries::gateMatrix()
{
    QFETCH(int, route);
    QFETCH(QString, caller);
    QFETCH(int, status);
    const Route &r = kRoutes[route];
    QByteArray body = r.body;
    // A key already in use is refused with 409, so each call gets a new one. The table has no body
    // for this route for that reason.
    if (r.method == "POST")
        body = presetBody(u"gate_preset_%1"_s.arg(++m_created));
    // Has to be read before the request, or the entry of a successful write would already be
    // counted. Reads have no action and skip the log.
    const qint64 before = r.audit.isEmpty() ? 0 : auditTotal(r.audit);
    const HttpsAnswer answer = call(r.method, r.path, caller, body);
    QCOMPARE(answer.status, status);
    if (r.audit.isEmpty())
        return;
    // One entry per saved write, none per refusal.
    QCOMPARE(auditTotal(r.audit), before + (status == 200 ? 1 : 0));
}

// Both roles may read the thresholds, but the table lets the administrator alone write them;
// can_edit has to say the same. Comparing JSON values makes a missing field fail too.
void TestStandinRegistries::thresholdsCanEditByRole()
{
    QCOMPARE(call("GET", u"/settings/price-oi/thresholds"_s, kStaff).json().value(u"can_edit"_s), QJsonValue(false));
    QCOMPARE(call("GET", u"/settings/price-oi/thresholds"_s, kAdmin).json().value(u"can_edit"_s), QJsonValue(true));
}

void TestStandinRegistries::thresholdsRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("a timeframe missing")
        << QByteArray(R"({"thresholds":[{"timeframe":"5m","price_threshold_pct":1,"oi_threshold_pct":1}]})");
    // There are still four entries, but 5m is there twice and 15m is missing, so a check of the
    // length alone would not notice.
    QTest::newRow("a timeframe twice") << QByteArray(kThresholds).replace(R"("15m")", R"("5m")");
    QTest::newRow("unknown timeframe") << QByteArray(kThresholds).replace(R"("4h")", R"("1d")");
    // Just outside the lower bound, as 5.0001 is outside the upper one. The next test saves 0.01
    // and 5 themselves.
    QTest::newRow("below 0.01") << QByteArray(kThresholds).replace("0.4", "0.009");
    QTest::newRow("above 5") << QByteArray(kThresholds).replace("0.4", "5.0001");
    // The same number in quotes: a text is refused, not converted.
    QTest::newRow("a text") << QByteArray(kThresholds).replace("0.4", R"("0.4")");
    QTest::newRow("no list") << QByteArray(R"({"thresholds":{}})");
}

void TestStandinRegistries::thresholdsRefused()
{
    QFETCH(QByteArray, body);
    // Taken before the refused write and compared after it, so an entry written in spite of the
    // 422 would be seen.
    const qint64 before = auditTotal(u"price_oi_thresholds.changed"_s);
    QCOMPARE(call("PUT", u"/settings/price-oi/thresholds"_s, kAdmin, body).status, 422);
    QCOMPARE(auditTotal(u"price_oi_thresholds.changed"_s), before);
}

void TestStandinRegistries::thresholdSavedIsReadByAnotherClient()
{
    // Uses the two bounds themselves, 0.01 for the 5m price and 5 for the 4h open interest, so
    // this also shows that they are accepted.
    const QByteArray changed = QByteArray(kThresholds).replace("0.4", "0.01").replace("\"oi_threshold_pct\":3", "\"oi_threshold_pct\":5");
    QCOMPARE(call("PUT", u"/settings/price-oi/thresholds"_s, kAdmin, changed).status, 200);
    // A second signed-in client, here the sub-administrator's.
    const QJsonArray rows = call("GET", u"/settings/price-oi/thresholds"_s, kStaff).json().value(u"timeframes"_s).toArray();
    // The rows are read by position: 0 is 5m, 1 is 15m and 3 is 4h.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].toObject().value(u"price_threshold_pct"_s).toDouble(), 0.01);
    QCOMPARE(rows[0].toObject().value(u"customised"_s), QJsonValue(true));
    // 15m was in the saved body as well, with 0.5 and 0.8, yet it must not count as customised.
    // Being sent is not enough to set the mark.
    QCOMPARE(rows[1].toObject().value(u"customised"_s), QJsonValue(false));
    QCOMPARE(rows[3].toObject().value(u"oi_threshold_pct"_s).toDouble(), 5.0);
}

void TestStandinRegistries::thresholdGuidanceIsMeasured()
{
    const QJsonArray rows = call("GET", u"/settings/price-oi/thresholds"_s, kStaff).json().value(u"timeframes"_s).toArray();
    // How many candles fit in 48 hours: 5m gives 12 an hour, so 576, and 4h gives 6 a day, so 12.
    const QHash<QString, int> candles{{u"5m"_s, 576}, {u"15m"_s, 192}, {u"1h"_s, 48}, {u"4h"_s, 12}};
    for (const QJsonValue &row : rows) {
        const QString timeframe = row.toObject().value(u"timeframe"_s).toString();
        const QJsonObject guidance = row.toObject().value(u"guidance"_s).toObject();
        // Two days of closed candles: all of them, or one fewer while the newest is still open.
        const int samples = guidance.value(u"samples"_s).toInt();
        QVERIFY2(samples >= candles.value(timeframe) - 1 && samples <= candles.value(timeframe), qPrintable(timeframe));
        // A price median of zero would mean that nothing was measured. The open interest is held
        // to the order of its two values alone.
        QVERIFY(guidance.value(u"price_median_pct"_s).toDouble() > 0);
        // The 80th percentile of the same samples can never lie below their median.
        QVERIFY(guidance.value(u"price_p80_pct"_s).toDouble() >= guidance.value(u"price_median_pct"_s).toDouble());
        QVERIFY(guidance.value(u"oi_p80_pct"_s).toDouble() >= guidance.value(u"oi_median_pct"_s).toDouble());
    }
}

void TestStandinRegistries::presetsRefused_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    const QString collection = u"/admin/macd-profile-presets"_s;
    QTest::newRow("key with a capital") << QByteArray("POST") << collection << presetBody(u"Desk"_s) << 422
                                        << u"validation_failed"_s;
    QTest::newRow("key of one letter") << QByteArray("POST") << collection << presetBody(u"d"_s) << 422
                                       << u"validation_failed"_s;
    // The key is well formed, so the answer is a conflict, 409, and not the 422 of a malformed
    // key.
    QTest::newRow("key in use") << QByteArray("POST") << collection << presetBody(u"aggressive"_s) << 409
                                << u"macd_profile_preset_exists"_s;
    // Equal periods are refused too: fast has to be below slow, and 26 is not below 26. Each
    // period is valid alone, which is why the code differs from validation_failed.
    QTest::newRow("fast not below slow")
        << QByteArray("PUT") << collection + u"/aggressive"_s
        << QByteArray(R"({"profiles":[{"role":"early","fast_period":26,"slow_period":26,"signal_period":9}]})") << 422
        << u"invalid_macd_profile_configuration"_s;
    // Both entries are valid on their own; it is the repeated role that is refused.
    QTest::newRow("role twice")
        << QByteArray("PUT") << collection + u"/aggressive"_s
        << QByteArray(R"({"profiles":[{"role":"early","fast_period":3,"slow_period":10,"signal_period":9},)"
                      R"({"role":"early","fast_period":3,"slow_period":10,"signal_period":9}]})")
        << 422 << u"validation_failed"_s;
    QTest::newRow("unknown role") << QByteArray("PUT") << collection + u"/aggressive"_s
                                  << QByteArray(R"({"profiles":[{"role":"scalp","fast_period":3,"slow_period":10,)"
                                                R"("signal_period":9}]})")
                                  << 422 << u"validation_failed"_s;
    // Fast is below slow here, so the refusal is about the size of 501 and not about the order.
    // The row for 0 is built the same way.
    QTest::newRow("period 501") << QByteArray("PUT") << collection + u"/aggressive"_s
                                << QByteArray(R"({"profiles":[{"role":"trend","fast_period":3,"slow_period":501,)"
                                              R"("signal_period":9}]})")
                                << 422 << u"validation_failed"_s;
    QTest::newRow("period 0") << QByteArray("PUT") << collection + u"/aggressive"_s
                              << QByteArray(R"({"profiles":[{"role":"trend","fast_period":0,"slow_period":5,)"
                                            R"("signal_period":9}]})")
                              << 422 << u"validation_failed"_s;
    QTest::newRow("period 12.5") << QByteArray("PUT") << collection + u"/aggressive"_s
                                 << QByteArray(R"({"profiles":[{"role":"trend","fast_period":12.5,"slow_period":26,)"
                                               R"("signal_period":9}]})")
                                 << 422 << u"validation_failed"_s;
    // The body is valid, so the 404 comes from the key in the path.
    QTest::newRow("unknown key") << QByteArray("PUT") << collection + u"/no_such_preset"_s
                                 << QByteArray(R"({"sort_order":10})") << 404 << u"record_not_found"_s;
}

void TestStandinRegistries::presetsRefused()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, code);
    // The whole preset is kept for comparison, so a write that was refused but partly applied
    // would show in any of its fields.
    const QJsonObject before = presetOf(u"aggressive"_s);
    // The common beginning of the two preset actions, macd_preset.created and macd_preset.updated,
    // so that one search covers both.
    const qint64 entries = auditTotal(u"macd_preset."_s);
    const HttpsAnswer answer = call(method, path, kAdmin, body);
    QCOMPARE(answer.status, status);
    QCOMPARE(errorCode(answer), code);
    QCOMPARE(presetOf(u"aggressive"_s), before);
    QCOMPARE(auditTotal(u"macd_preset."_s), entries);
}

void TestStandinRegistries::presetKeyIsOneSegment()
{
    // "a/b" encoded stays one segment: no preset of that key, and no other route answers.
    const HttpsAnswer answer = call("PUT", u"/admin/macd-profile-presets/aggressive%2Fx"_s, kAdmin, R"({"sort_order":10})");
    QCOMPARE(answer.status, 404);
    // The code tells the preset handler's own answer from a 404 for a path that no route knows.
    QCOMPARE(errorCode(answer), u"record_not_found"_s);
    // The key in the body never renames a preset.
    QCOMPARE(call("PUT", u"/admin/macd-profile-presets/aggressive"_s, kAdmin, R"({"preset_key":"renamed"})").status, 200);
    QVERIFY(!presetOf(u"aggressive"_s).isEmpty());
    // The update was answered with 200, so the foreign key in the body is ignored rather than
    // refused; both lookups are needed to show that.
    QVERIFY(presetOf(u"renamed"_s).isEmpty());
}

void TestStandinRegistries::newDefaultClearsTheOthers()
{
    // Needs the baseline to be the default still, so a test that changes the default has to come
    // later. This one leaves house_default in its place.
    QCOMPARE(presetOf(u"system_baseline"_s).value(u"is_default"_s), QJsonValue(true));
    // presetBody already holds "is_default":false. That text is taken out so that the field is in
    // the body once, as true, and the result does not hang on how a repeated field is read.
    QCOMPARE(call("POST", u"/admin/macd-profile-presets"_s, kAdmin,
                  presetBody(u"house_default"_s, uR"(,"is_default":true)"_s).replace(R"("is_default":false,)", ""))
                 .status,
             200);
    int defaults = 0;
    for (const QJsonValue &preset : QJsonDocument::fromJson(call("GET", u"/admin/macd-profile-presets"_s, kAdmin).body).array())
        defaults += preset.toObject().value(u"is_default"_s).toBool() ? 1 : 0;
    // Counts over the whole list, so a former default that kept its mark would make 2.
    QCOMPARE(defaults, 1);
    QCOMPARE(presetOf(u"house_default"_s).value(u"is_default"_s), QJsonValue(true));
}

// What administrators switch off is no longer offered to users, nor can it be picked.
void TestStandinRegistries::aDisabledPresetLeavesTheProfileSettings()
{
    const QString user = u"demo@vantorel.local"_s;
    // Asks the route anew at each call, so it shows the list as it is after the latest change.
    const auto offered = [&] {
        QStringList keys;
        const HttpsAnswer answer = call("GET", u"/profile/macd-profiles"_s, user);
        for (const QJsonValue &preset : answer.json().value(u"presets"_s).toArray())
            keys.append(preset.toObject().value(u"preset_key"_s).toString());
        return keys;
    };
    // Shows that the preset was offered to begin with; otherwise its absence further down would
    // mean nothing.
    QVERIFY(offered().contains(u"volatility_controlled"_s));
    QCOMPARE(call("PUT", u"/admin/macd-profile-presets/volatility_controlled"_s, kAdmin, R"({"status":"DISABLED"})").status,
             200);
    QVERIFY(!offered().contains(u"volatility_controlled"_s));
    QVERIFY(offered().contains(u"system_baseline"_s));
    // Picks the key directly, because leaving a preset out of the list does not by itself stop a
    // client from sending it.
    const HttpsAnswer pick = call("PUT", u"/profile/macd-profiles"_s, user, R"({"preset_key":"volatility_controlled"})");
    QCOMPARE(pick.status, 400);
    QCOMPARE(errorCode(pick), u"invalid_macd_profile_preset"_s);
    // The same request with an enabled preset succeeds, so the 400 was about the disabled one.
    QCOMPARE(call("PUT", u"/profile/macd-profiles"_s, user, R"({"preset_key":"system_baseline"})").status, 200);
    // Switched on again because the process is shared: later tests should find the preset as it
    // was.
    QCOMPARE(call("PUT", u"/admin/macd-profile-presets/volatility_controlled"_s, kAdmin, R"({"status":"ENABLED"})").status,
             200);
    QVERIFY(offered().contains(u"volatility_controlled"_s));
}

void TestStandinRegistries::telegramLanguageFollowsAndEnvRestores()
{
    // The language the channels really use, read through the control route. The settings route
    // shows the stored choice instead, which may be null.
    const auto inForce = [this] {
        return m_standin->control("GET", u"/control/telegram/channel-language"_s).value(u"language"_s).toString();
    };
    // Clears what earlier tests stored, as gateMatrix saves "en" here. After that the language
    // must be the "ms" given in initTestCase.
    QCOMPARE(call("PUT", u"/admin/telegram-settings"_s, kStaff, R"({"language":null})").status, 200);
    QCOMPARE(inForce(), u"ms"_s);
    const HttpsAnswer set = call("PUT", u"/admin/telegram-settings"_s, kStaff, R"({"language":"zh_Hant"})");
    QCOMPARE(set.status, 200);
    // The language alone: no channel id, no credential.
    QCOMPARE(set.json(), QJsonObject({{u"language"_s, u"zh_Hant"_s}}));
    QCOMPARE(inForce(), u"zh_Hant"_s);
    QCOMPARE(call("GET", u"/admin/telegram-settings"_s, kAdmin).json().value(u"language"_s), QJsonValue(u"zh_Hant"_s));
    const HttpsAnswer cleared = call("PUT", u"/admin/telegram-settings"_s, kStaff, R"({"language":null})");
    // The stored choice is reported as null, not as the default that takes its place; the next
    // line checks that default.
    QCOMPARE(cleared.json(), QJsonObject({{u"language"_s, QJsonValue::Null}}));
    QCOMPARE(inForce(), u"ms"_s);
}

void TestStandinRegistries::telegramRefusesOtherCodes()
{
    const qint64 before = auditTotal(u"telegram_settings.changed"_s);
    // The code must match in case: zh_Hant is accepted by the test above, zh_hant is not. A null
    // language is a valid request, but a body without the field is refused.
    for (const QByteArray body : {QByteArray(R"({"language":"fr"})"), QByteArray(R"({"language":"zh_hant"})"),
                                  QByteArray(R"({"language":5})"), QByteArray("{}")})
        QCOMPARE(call("PUT", u"/admin/telegram-settings"_s, kStaff, body).status, 422);
    QCOMPARE(auditTotal(u"telegram_settings.changed"_s), before);
}

void TestStandinRegistries::registryAgreesWithTheResearchOutcomes()
{
    const QJsonObject answer =
        call("GET", u"/dashboard/market-forecast/registry?timezone=Asia%2FKuala_Lumpur"_s, kStaff).json();
    const QJsonArray data = answer.value(u"data"_s).toArray();
    // At least one coin besides the three named below, and by the rule in the loop none of its
    // horizons may be promising.
    QVERIFY(data.size() >= 4);
    // These totals are counted from the rows and compared at the end with the counts the answer
    // gives itself.
    int promising = 0;
    int drift = 0;
    int horizons = 0;
    bool emptyInputs = false;
    for (const QJsonValue &item : data) {
        const QJsonObject coin = item.toObject();
        const QString symbol = coin.value(u"symbol"_s).toString();
        for (const QJsonValue &h : coin.value(u"horizons"_s).toArray()) {
            const QJsonObject horizon = h.toObject();
            const int minutes = horizon.value(u"horizon_minutes"_s).toInt();
            const QString quality = horizon.value(u"quality"_s).toString();
            // The outcomes expected: BTCUSDT promises at each horizon, ETHUSDT at each but 30
            // minutes, SOLUSDT at 60 minutes alone, and other symbols nowhere.
            const bool shouldPromise = symbol == u"BTCUSDT" || (symbol == u"ETHUSDT" && minutes != 30)
                                       || (symbol == u"SOLUSDT" && minutes == 60);
            // Checked in both directions: a promising quality where none is expected fails just as
            // a missing one does. The sign of the Brier skill has to agree with it.
            QCOMPARE(quality == u"PROMISING", shouldPromise);
            QCOMPARE(horizon.value(u"brier_skill"_s).toDouble() > 0, shouldPromise);
            if (quality == u"NO_EDGE")
                QVERIFY(!horizon.value(u"failures"_s).toArray().isEmpty());
            // Too little evidence is not a failed test, so the list of failures is empty here,
            // while NO_EDGE has to name at least one.
            if (quality == u"INSUFFICIENT_EVIDENCE") {
                QCOMPARE(horizon.value(u"advantage_established"_s), QJsonValue(false));
                QVERIFY(horizon.value(u"failures"_s).toArray().isEmpty());
            }
            // This horizon is promising and has drifted inputs at once, so it counts in both
            // totals.
            if (symbol == u"SOLUSDT" && minutes == 60) {
                QCOMPARE(horizon.value(u"drift_status"_s), QJsonValue(u"INPUT_DRIFT"_s));
                QVERIFY(!horizon.value(u"drifted_features"_s).toArray().isEmpty());
            }
            // Remembers whether some horizon came without inputs; the check after the loop needs
            // at least one, so that clients meet this case.
            emptyInputs = emptyInputs || horizon.value(u"inputs"_s).toArray().isEmpty();
            const QString status = horizon.value(u"drift_status"_s).toString();
            // Both kinds of drift go into one total. The condition is evaluated before the "?", so
            // a row adds 1 or 0.
            drift += status == u"INPUT_DRIFT" || status == u"PERFORMANCE_DRIFT" ? 1 : 0;
            promising += shouldPromise ? 1 : 0;
            ++horizons;
        }
        const QJsonArray versions = coin.value(u"versions"_s).toArray();
        QCOMPARE(versions.size(), 3);
        int active = 0;
        for (const QJsonValue &version : versions) {
            QCOMPARE(version.toObject().value(u"version"_s).toString().size(), 12);
            active += version.toObject().value(u"active"_s).toBool() ? 1 : 0;
        }
        // Exactly one of the three versions is in use: none would be as wrong as two.
        QCOMPARE(active, 1);
        // The request asked for Kuala Lumpur, so event times must carry its offset of eight hours.
        for (const QJsonValue &event : coin.value(u"events"_s).toArray())
            QVERIFY(event.toObject().value(u"created_at"_s).toString().endsWith(u"+08:00"_s));
    }
    QVERIFY(emptyInputs);
    const QJsonObject counts = answer.value(u"counts"_s).toObject();
    QCOMPARE(counts.value(u"promising"_s).toInt(), promising);
    QCOMPARE(counts.value(u"drift"_s).toInt(), drift);
    QCOMPARE(counts.value(u"horizons"_s).toInt(), horizons);
    // Unlike the price candles, which fall back to UTC, this route refuses a zone it does not
    // know.
    QCOMPARE(call("GET", u"/dashboard/market-forecast/registry?timezone=Nowhere%2FLand"_s, kStaff).status, 400);
}

QTEST_GUILESS_MAIN(TestStandinRegistries)
#include "test_standin_registries.moc"
