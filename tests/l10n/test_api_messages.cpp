/*
 * Follows a server message from its raw form to its shown text, one stage per test.
 * parseApiMessage finds code, message and params in a map or exception, readIntParam reads counts
 * from the params, apiMessageText fills the sentence for a code, and formatApiDateParam writes a
 * time in a given zone. The final test joins the last two stages by checking a sentence that
 * contains two dates. Several tables keep their input as JSON text, so the values have the types
 * that JSON decoding produces.
 */
#include <QJsonDocument>
#include <QTest>

#include "foundation/net/api_error.h"
#include "l10n/api_date_param.h"
#include "l10n/api_message.h"
#include "l10n/api_message_texts.h"
#include "l10n_test_language.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// A JSON null stays in the map as a key with a null value, which is not the same as a missing key.
// The "null time" row below depends on that.
QVariant json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).toVariant();
}

// In an expected code this means that nothing was parsed, in an expected message that the message
// is absent, and in an expected text that the catalogue gave none.
const QString kNone = u"<none>"_s;
} // namespace

class ApiMessagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesMessagesFromMaps_data();
    void parsesMessagesFromMaps();
    void parsesApiErrorsAsTheyAre();
    void readsIntParams_data();
    void readsIntParams();
    void catalogueTexts_data();
    void catalogueTexts();
    void formatsDateParams_data();
    void formatsDateParams();
    void deletionLimitNamesBothTimesInTheGivenZone();
};

void ApiMessagesTest::parsesMessagesFromMaps_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("paramCount");

    QTest::newRow("flat") << json(R"({"code":"coin_deleted","message":"Coin deleted successfully","params":{"a":1,"b":2}})")
                          << u"coin_deleted"_s << u"Coin deleted successfully"_s << 2;
    // Two levels are opened here: error, then message_info, where the code is found.
    QTest::newRow("nesting is followed at every level")
        << json(R"({"error":{"message_info":{"code":"password_updated"}}})") << u"password_updated"_s << kNone << 0;
    // Once "error" is a map, the search goes into it and does not come back: the coin_deleted
    // beside it is ignored and the result is empty.
    QTest::newRow("error is followed before message_info")
        << json(R"({"error":{"message":"x"},"message_info":{"code":"coin_deleted"}})") << kNone << kNone << 0;
    // Here "error" is a string, so it cannot be entered and message_info gets its turn.
    QTest::newRow("message_info when error is no map")
        << json(R"({"error":"boom","message_info":{"code":"coin_deleted"}})") << u"coin_deleted"_s << kNone << 0;
    // The number 5 is not accepted as a code, which sends the search one level down. An empty code
    // does the same in the next row.
    QTest::newRow("code that is no text reads nested")
        << json(R"({"code":5,"error":{"code":"token_missing"}})") << u"token_missing"_s << kNone << 0;
    QTest::newRow("empty code reads nested") << json(R"({"code":"","message_info":{"code":"api_welcome"}})")
                                             << u"api_welcome"_s << kNone << 0;
    // A message or params of the wrong type do not spoil the result. The 7 is dropped, the list
    // counts as no params, and the code "x" still stands.
    QTest::newRow("message that is no text is dropped") << json(R"({"code":"x","message":7,"params":[1]})")
                                                        << u"x"_s << kNone << 0;
    QTest::newRow("no code anywhere") << json(R"({"detail":"Not found"})") << kNone << kNone << 0;
    // A bare string is not a message, even if it spells a known code. Nor is a list searched for
    // maps, as the next row shows.
    QTest::newRow("text") << QVariant(u"coin_deleted"_s) << kNone << kNone << 0;
    QTest::newRow("list") << json(R"([{"code":"coin_deleted"}])") << kNone << kNone << 0;
    QTest::newRow("none") << QVariant() << kNone << kNone << 0;
}

void ApiMessagesTest::parsesMessagesFromMaps()
{
    QFETCH(QVariant, value);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(int, paramCount);

    const std::optional<ApiMessage> parsed = parseApiMessage(value);
    // Rows that expect nothing end here, because the checks below dereference the optional.
    if (code == kNone) {
        QVERIFY(!parsed);
        return;
    }
    // QVERIFY leaves the slot when it fails, so the lines below are reached with a value present.
    QVERIFY(parsed);
    QCOMPARE(parsed->code, code);
    // value_or turns an absent message into the marker, which makes it comparable with the column.
    QCOMPARE(parsed->message.value_or(kNone), message);
    QCOMPARE(parsed->params.size(), paramCount);
}

void ApiMessagesTest::parsesApiErrorsAsTheyAre()
{
    const ApiError error(u"coin_limit_reached"_s, u"Coin limit reached"_s, {{u"count"_s, 5}});
    // The cast hands over a plain std::exception reference, so the ApiError has to be recognised
    // by its run-time type.
    const std::optional<ApiMessage> parsed = parseApiMessage(static_cast<const std::exception &>(error));
    QVERIFY(parsed);
    QCOMPARE(parsed->code, u"coin_limit_reached"_s);
    QCOMPARE(parsed->message, std::optional<QString>(u"Coin limit reached"_s));
    QCOMPARE(parsed->params.value(u"count"_s).toInt(), 5);

    // Unlike a map with an empty code, which counts as having none, an ApiError is taken as it is
    // and yields a message with an empty code.
    const std::optional<ApiMessage> empty = parseApiMessage(ApiError(QString()));
    QVERIFY(empty);
    QVERIFY(empty->code.isEmpty());

    // A GeneralFailure carries a sentence, not a code, so there is no message to parse.
    QVERIFY(!parseApiMessage(GeneralFailure(u"Invalid token"_s)));
}

void ApiMessagesTest::readsIntParams_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("whole number") << QVariant(2) << qint64(2);
    QTest::newRow("decimal is truncated") << QVariant(2.9) << qint64(2);
    // Truncation goes toward zero: -2.9 gives -2, where rounding down would give -3.
    QTest::newRow("negative decimal toward zero") << QVariant(-2.9) << qint64(-2);
    QTest::newRow("text of a whole number") << QVariant(u"2"_s) << qint64(2);
    QTest::newRow("text with blanks") << QVariant(u" 7 "_s) << qint64(7);
    // Text must be a whole number. "2.9" gives 0, although the number 2.9 gives 2.
    QTest::newRow("text of a decimal") << QVariant(u"2.9"_s) << qint64(0);
    // QVariant itself would convert true to 1, so the boolean has to be turned away explicitly to
    // get 0.
    QTest::newRow("boolean") << QVariant(true) << qint64(0);
    QTest::newRow("missing") << QVariant() << qint64(0);
    // The QVariant wraps a QJsonValue here, not a plain number, and it must be unwrapped first.
    QTest::newRow("json value") << QVariant::fromValue(QJsonValue(12)) << qint64(12);
}

void ApiMessagesTest::readsIntParams()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, expected);
    QVariantMap params;
    // An invalid value means the key is left out, so the "missing" row tests an absent param.
    if (value.isValid())
        params.insert(u"count"_s, value);
    QCOMPARE(readIntParam(params, u"count"_s), expected);
}

void ApiMessagesTest::catalogueTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariant>("params");
    QTest::addColumn<QString>("expected");

    // Params are written as JSON text and parsed here; "{}" stands for a message without params.
    const auto row = [](const char *name, const QString &language, const QString &code, const char *params,
                        const QString &expected) {
        QTest::newRow(name) << language << code << json(params) << expected;
    };
    row("plain en", u"en"_s, u"coin_deleted"_s, "{}", u"Coin deleted successfully"_s);
    row("plain zh", u"zh"_s, u"coin_deleted"_s, "{}", u"币种删除成功"_s);
    row("plain zh_Hant", u"zh_Hant"_s, u"request_timeout"_s, "{}", u"請求逾時，請再試一次。"_s);
    row("plain ms", u"ms"_s, u"network_unavailable"_s, "{}",
        u"Tiada sambungan internet. Sila semak rangkaian anda dan cuba lagi."_s);
    // Codes are matched exactly: a leading blank or capitals make them unknown, and the catalogue
    // then gives no text.
    row("leading blank is another code", u"en"_s, u" coin_deleted"_s, "{}", kNone);
    row("capitals are another code", u"en"_s, u"COIN_DELETED"_s, "{}", kNone);
    row("unknown code", u"en"_s, u"something_new"_s, "{}", kNone);
    row("shared row", u"en"_s, u"invalid_session"_s, "{}", u"Your session has expired. Please log in again."_s);
    row("shared row ms", u"ms"_s, u"donation_unavailable"_s, "{}", u"Derma manual tidak tersedia buat masa ini"_s);

    // "count" goes before "limit", so 5 is shown and not 20. The next row has no count and uses
    // the limit; with neither, the number is 0.
    row("coin limit with count", u"en"_s, u"coin_limit_reached"_s, R"({"count":5,"limit":20})",
        u"Coin limit reached. You can add up to 5 coins."_s);
    row("coin limit falls back to limit", u"en"_s, u"coin_limit_reached"_s, R"({"limit":20})",
        u"Coin limit reached. You can add up to 20 coins."_s);
    row("coin limit without either", u"zh"_s, u"coin_limit_reached"_s, "{}", u"已达到币种数量上限，您最多可添加 0 个币种。"_s);
    row("attempts from text", u"en"_s, u"login_attempts_remaining"_s, R"({"count":"2"})",
        u"Incorrect email or password. 2 attempts remaining."_s);
    // Counts follow the rules of readIntParam: the number 2.9 becomes 2, while the text "2.9" in
    // the next row becomes 0.
    row("attempts from decimal", u"ms"_s, u"login_attempts_remaining"_s, R"({"count":2.9})",
        u"E-mel atau kata laluan salah. Tinggal 2 percubaan lagi."_s);
    row("attempts from decimal text", u"en"_s, u"login_attempts_remaining"_s, R"({"count":"2.9"})",
        u"Incorrect email or password. 0 attempts remaining."_s);
    // The sentence that names times needs both of them. With next_allowed_at alone, a more general
    // sentence with the limit is used.
    row("deletion limit with one time", u"ms"_s, u"coin_deletion_limit_exceeded"_s,
        R"({"next_allowed_at":"2024-03-01T08:00:00Z","limit":3})",
        u"Anda boleh membuang sehingga 3 syiling dalam mana-mana tempoh 24 jam berturut-turut."_s);
    // A null last_change_at counts as missing although the key is there, so the general sentence
    // is used again.
    row("deletion limit with a null time", u"en"_s, u"coin_deletion_limit_exceeded"_s,
        R"({"next_allowed_at":"2024-03-01T08:00:00Z","last_change_at":null,"limit":3})",
        u"You may remove up to 3 coins within any rolling 24-hour period."_s);
    // A known field name is replaced by its label in the user's language. The maximum arrives as
    // text, the minimum as a number, and both are accepted.
    row("field label", u"zh_Hant"_s, u"field_length_invalid"_s, R"({"field":"subject","minimum":3,"maximum":"120"})",
        u"主旨 必須介於 3 到 120 個字元之間。"_s);
    // "title" has no label, so the name is shown as the server sent it.
    row("field without label", u"en"_s, u"field_length_invalid"_s, R"({"field":"title","minimum":1,"maximum":80})",
        u"title must be between 1 and 80 characters."_s);
    row("field ms", u"ms"_s, u"field_length_invalid"_s, R"({"field":"name","minimum":2,"maximum":50})",
        u"Nama mesti mengandungi antara 2 hingga 50 aksara."_s);
    row("symbol", u"ms"_s, u"coin_already_exists"_s, R"({"symbol":"BTCUSDT"})", u"Syiling BTCUSDT sudah wujud!"_s);
    row("symbol zh", u"zh"_s, u"coin_already_exists"_s, R"({"symbol":"BTCUSDT"})", u"BTCUSDT 代币已存在！"_s);
    // A missing symbol is filled in as empty text. That leaves two blanks after "The", which the
    // expected text must keep.
    row("missing symbol", u"en"_s, u"coin_not_available_for_plan"_s, "{}",
        u"The  coin is not available for Standard User."_s);
    row("symbol and trade", u"en"_s, u"trade_symbol_already_open"_s, R"({"symbol":"ETHUSDT","trade_id":42})",
        u"ETHUSDT already has an open trade (#42)."_s);
    row("coin list name", u"zh_Hant"_s, u"trade_symbol_not_configured"_s, R"({"symbol":"SOLUSDT"})",
        u"SOLUSDT 尚未設定。請先在我的代幣中新增。"_s);
    row("coin list name ms", u"ms"_s, u"trade_symbol_not_configured"_s, R"({"symbol":"SOLUSDT"})",
        u"SOLUSDT belum dikonfigurasi. Sila tambah di bawah Syiling Saya dahulu."_s);
    row("status from the code", u"en"_s, u"http_503"_s, "{}", u"Request failed with status 503"_s);
    // The param wins over the digits in the code: http_404 with status_code 502 reads 502.
    row("status from the param", u"zh"_s, u"http_404"_s, R"({"status_code":502})", u"请求失败，状态码 502"_s);
    row("status ms", u"ms"_s, u"http_500"_s, "{}", u"Permintaan gagal dengan status 500"_s);

    row("provider named", u"zh"_s, u"oidc_account_exists_link_required"_s, R"({"provider":"google"})",
        u"使用此电子邮件的账户已存在。请使用密码登录，然后在“设置 > 个人资料 > 已关联账户”中关联 Google。"_s);
    row("provider named ms", u"ms"_s, u"oidc_account_exists_link_required"_s, R"({"provider":"google"})",
        u"Akaun dengan e-mel ini sudah wujud. Log masuk dengan kata laluan anda, kemudian sambungkan Google di Tetapan > Profil > Akaun dipautkan."_s);
    // Known provider codes get their brand spelling, as google becomes Google above; an unknown
    // one is shown unchanged.
    row("provider unknown keeps its code", u"en"_s, u"oidc_not_linked"_s, R"({"provider":"okta"})",
        u"okta is not connected to this account."_s);
    row("provider zh_Hant", u"zh_Hant"_s, u"oidc_not_linked"_s, R"({"provider":"microsoft"})", u"此帳戶未連結 Microsoft。"_s);
    // The English article depends on the provider's name: "An Apple" here, "A Google" in the next
    // row.
    row("article before a vowel", u"en"_s, u"oidc_provider_already_linked"_s, R"({"provider":"apple"})",
        u"An Apple account is already connected to this account."_s);
    row("article before a consonant", u"en"_s, u"oidc_provider_already_linked"_s, R"({"provider":"google"})",
        u"A Google account is already connected to this account."_s);
    // Without a provider a separate, neutral sentence is used, not one with a gap in it. A
    // provider made of blanks is treated the same way in the next row.
    row("no provider reads neutrally", u"en"_s, u"oidc_email_unverified"_s, "{}",
        u"The email address of this sign-in account is not verified."_s);
    row("blank provider reads neutrally", u"zh"_s, u"reauthentication_required"_s, R"({"provider":"  "})",
        u"请通过您的登录提供方确认以删除此账户。"_s);
}

void ApiMessagesTest::catalogueTexts()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    QFETCH(QVariant, params);
    QFETCH(QString, expected);

    // The message is left absent on purpose, so the text can come from the catalogue alone and not
    // from the server.
    const std::optional<QString> text = apiMessageText(test::language(language), ApiMessage{code, std::nullopt, params.toMap()});
    QCOMPARE(text.value_or(kNone), expected);
}

void ApiMessagesTest::formatsDateParams_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("expected");

    QTest::newRow("en") << u"en"_s << u"2024-03-01T08:05:00Z"_s << u"Asia/Kuala_Lumpur"_s
                        << u"3/1/2024 4:05\u202FPM (Asia/Kuala_Lumpur)"_s;
    // Malay puts the day first, so 1 March reads 1/3 where English has 3/1.
    QTest::newRow("ms") << u"ms"_s << u"2024-03-01T08:05:00Z"_s << u"Asia/Kuala_Lumpur"_s
                        << u"1/3/2024 4:05\u202FPTG (Asia/Kuala_Lumpur)"_s;
    QTest::newRow("zh") << u"zh"_s << u"2024-03-01T08:05:00Z"_s << u"Asia/Shanghai"_s
                        << u"2024/3/1 16:05 (Asia/Shanghai)"_s;
    // Traditional Chinese uses the 12-hour clock with the day period before the time and no blank
    // between, while Simplified Chinese uses 24 hours.
    QTest::newRow("zh_Hant") << u"zh_Hant"_s << u"2024-03-01T08:05:00Z"_s << u"Asia/Taipei"_s
                             << u"2024/3/1 下午4:05 (Asia/Taipei)"_s;
    // 10:05 at +02:00 is the same instant as 08:05 UTC.
    QTest::newRow("offset moves the instant") << u"zh"_s << u"2024-03-01T10:05:00+02:00"_s << u"UTC"_s
                                              << u"2024/3/1 08:05 (UTC)"_s;
    // New York is four hours behind UTC in July, so 12:00 becomes 08:00. The winter offset of five
    // hours would give 07:00.
    QTest::newRow("daylight saving of the zone") << u"zh"_s << u"2024-07-01T12:00:00Z"_s << u"America/New_York"_s
                                                 << u"2024/7/1 08:00 (America/New_York)"_s;
    QTest::newRow("Etc/UTC reads UTC") << u"zh"_s << u"2024-03-01T08:05:00Z"_s << u"Etc/UTC"_s
                                       << u"2024/3/1 08:05 (UTC)"_s;
    // An unknown zone falls back to UTC for both the conversion and the name in brackets, so the
    // two agree.
    QTest::newRow("unknown zone reads UTC") << u"zh"_s << u"2024-03-01T08:05:00Z"_s << u"Mars/Olympus"_s
                                            << u"2024/3/1 08:05 (UTC)"_s;
    QTest::newRow("zone names are case-sensitive") << u"zh"_s << u"2024-03-01T08:05:00Z"_s << u"asia/shanghai"_s
                                                   << u"2024/3/1 08:05 (UTC)"_s;
    // Blanks around the zone name are trimmed before the lookup and do not appear in the result.
    QTest::newRow("zone with blanks") << u"zh"_s << u"2024-03-01T08:05:00Z"_s << u" Asia/Singapore "_s
                                      << u"2024/3/1 16:05 (Asia/Singapore)"_s;
    // Text that cannot be read as a date-time is returned unchanged, with no zone added.
    QTest::newRow("not a date-time stays as it came") << u"en"_s << u"tomorrow"_s << u"Asia/Tokyo"_s << u"tomorrow"_s;
}

void ApiMessagesTest::formatsDateParams()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, zone);
    QFETCH(QString, expected);
    QCOMPARE(formatApiDateParam(test::language(language), text, zone), expected);
}

void ApiMessagesTest::deletionLimitNamesBothTimesInTheGivenZone()
{
    // The params hold both times, so the sentence with dates is chosen and the limit of 3 does not
    // appear. Shanghai is eight hours ahead, which turns 01:00 UTC into 09:00. The line break
    // inside the raw string is harmless white space to JSON.
    const ApiMessage message{u"coin_deletion_limit_exceeded"_s, std::nullopt,
                             json(R"({"next_allowed_at":"2024-03-02T01:00:00Z","last_change_at":"2024-03-01T01:00:00Z",
                                      "timezone":"Asia/Shanghai","limit":3})").toMap()};
    QCOMPARE(apiMessageText(AppLocalizations::simplifiedChinese(), message),
             std::optional<QString>(u"您已超过过去 24 小时的币种变更限额。请在 2024/3/2 09:00 (Asia/Shanghai) 后重试。上次币种变更：2024/3/1 09:00 (Asia/Shanghai)。"_s));

    // The zone is removed from a copy. Without it both times are written in UTC, so the hour stays
    // 1:00.
    ApiMessage withoutZone = message;
    withoutZone.params.remove(u"timezone"_s);
    QCOMPARE(apiMessageText(AppLocalizations::english(), withoutZone),
             std::optional<QString>(u"You have exceeded the coin change limit for the last 24 hours. Please try again after 3/2/2024 1:00\u202FAM (UTC). Last coin change: 3/1/2024 1:00\u202FAM (UTC)."_s));
}

QTEST_GUILESS_MAIN(ApiMessagesTest)
#include "test_api_messages.moc"
