/*
 * Checks that localizeApiError turns a failure into the right sentence for the user in English,
 * Malay, Simplified or Traditional Chinese. One table builds typed exceptions from plain columns,
 * a second passes bare QVariant values, and the last test passes std::exception_ptr. Qt Test runs
 * a slot ending in _data first and then the slot of the same name once per row, so column names
 * and types must agree between the two. Absent texts travel through the tables as a marker string
 * that is turned back into std::nullopt just before the call.
 */
#include <stdexcept>

#include <QJsonDocument>
#include <QTest>

#include "foundation/net/api_error.h"
#include "foundation/platform/platform_channel.h"
#include "l10n/api_error_texts.h"
#include "l10n_test_language.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The columns hold plain QString, which cannot say "absent". An empty string will not do as the
// marker, because the rows with QString() test an empty text that was really given.
const QString kNone = u"<none>"_s;

QVariant json(const char *text)
{
    // Text that does not parse yields a null document and so an invalid QVariant. A typing slip in
    // a row's JSON therefore shows up as "no value", not as a parse error.
    return QJsonDocument::fromJson(QByteArray(text)).toVariant();
}

std::optional<QString> optionalText(const QString &text)
{
    // An exact match with the marker gives nullopt. Empty text stays an optional that holds an
    // empty string.
    return text == kNone ? std::nullopt : std::optional<QString>(text);
}
} // namespace

class ApiErrorTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void localizesFailures_data();
    void localizesFailures();
    void localizesValues_data();
    void localizesValues();
    void localizesCaughtFailures();
};

void ApiErrorTextsTest::localizesFailures_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    // The payload is a QVariant because a GeneralFailure may carry a number such as 404 as well as
    // text. The other kinds read it with toString().
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");

    // A kNone message is stored as ordinary text here and becomes a missing message later, in the
    // api branch of localizesFailures().
    const auto api = [](const char *name, const QString &language, const QString &code, const QString &message,
                        const QString &fallback, const QString &expected) {
        QTest::newRow(name) << language << u"api"_s << code << QVariant(message) << fallback << expected;
    };
    // The code column stays empty because the general branch does not read it. The value goes
    // through untouched, so kNone would be taken as literal text in that place.
    const auto general = [](const char *name, const QString &language, const QVariant &value, const QString &fallback,
                            const QString &expected) {
        QTest::newRow(name) << language << u"general"_s << QString() << value << fallback << expected;
    };

    api("transport code", u"en"_s, u"request_timeout"_s, kNone, kNone, u"The request timed out. Please try again."_s);
    api("transport code zh_Hant", u"zh_Hant"_s, u"network_unavailable"_s, kNone, kNone, u"沒有網路連線，請檢查網路後再試一次。"_s);
    // A known code wins over the caller's fallback, even where the two contradict each other: the
    // fallback says the update failed, the code says it succeeded.
    api("catalogue beats the fallback", u"ms"_s, u"password_updated"_s, kNone, u"Kemas kini gagal"_s,
        u"Kata laluan dikemas kini"_s);
    // With an unknown code the order is server message, then fallback, then the general word for
    // an error. This row stops at the message, the next two at the later steps.
    api("unknown code shows the server message", u"en"_s, u"brand_new"_s, u"Server says no"_s, u"Login failed"_s,
        u"Server says no"_s);
    // The message is present but empty, and that counts as no message, so the fallback is shown.
    api("unknown code, empty message, fallback", u"en"_s, u"brand_new"_s, QString(), u"Login failed"_s,
        u"Login failed"_s);
    api("unknown code, no message", u"ms"_s, u"brand_new"_s, kNone, kNone, u"Ralat"_s);
    // The digits come out of the code itself: http_502 gives 502 in the sentence.
    api("status code", u"zh"_s, u"http_502"_s, kNone, kNone, u"请求失败，状态码 502"_s);

    general("coin exists", u"ms"_s, u"BTCUSDT coin already exists!"_s, kNone, u"Syiling BTCUSDT sudah wujud!"_s);
    // The same sentence with a lower-case symbol is not matched. Without a fallback it comes back
    // unchanged; the next row shows that a fallback replaces it.
    general("coin exists in lower case is not recognised", u"en"_s, u"btcusdt coin already exists!"_s, kNone,
            u"btcusdt coin already exists!"_s);
    general("unrecognised sentence with fallback", u"en"_s, u"btcusdt coin already exists!"_s, u"Could not add"_s,
            u"Could not add"_s);
    general("recognised sentence ignores the fallback", u"zh"_s, u"Invalid token"_s, u"登录失败"_s, u"令牌无效"_s);
    general("coin limit", u"zh_Hant"_s, u"Coin limit reached. You can add up to 20 coins."_s, kNone,
            u"已達到幣種數量上限，您最多可新增 20 個幣種。"_s);
    // The count is read as a number and written again, so 007 turns into 7.
    general("coin limit with leading zeros", u"en"_s, u"Coin limit reached. You can add up to 007 coins."_s, kNone,
            u"Coin limit reached. You can add up to 7 coins."_s);
    // This count is larger than a 64-bit integer can hold, yet its digits must survive. A
    // conversion that failed to 0 would show as "0 attempts remaining".
    general("count beyond 64 bits keeps its digits", u"en"_s,
            u"Incorrect email or password. 99999999999999999999999 attempts remaining."_s, kNone,
            u"Incorrect email or password. 99999999999999999999999 attempts remaining."_s);
    general("attempts", u"zh"_s, u"Incorrect email or password. 3 attempts remaining."_s, kNone,
            u"电子邮件或密码错误，还剩 3 次尝试机会。"_s);
    // The number is passed as an int, not as text. The next row gives a status as text and expects
    // the same kind of sentence.
    general("bare status as number", u"en"_s, 404, kNone, u"Request failed with status 404"_s);
    general("bare status as text", u"ms"_s, u"503"_s, kNone, u"Permintaan gagal dengan status 503"_s);
    // A bare status has three digits, so 4040 is treated as an ordinary unknown sentence and
    // returned as it is.
    general("four digits are not a status", u"en"_s, u"4040"_s, kNone, u"4040"_s);
    // Two translations are joined here: the prefix becomes the Malay trend sentence, and the 502
    // behind the colon becomes the Malay status sentence.
    general("trend summary", u"ms"_s, u"Failed to trigger trend summary api: 502"_s, kNone,
            u"Gagal mencetuskan ringkasan trend: Permintaan gagal dengan status 502"_s);
    general("trend summary zh_Hant", u"zh_Hant"_s, u"Failed to trigger trend summary api: 500"_s, kNone,
            u"觸發趨勢彙總失敗: 請求失敗，狀態碼 500"_s);
    // Matching the prefix is enough. The detail after the colon, "upstream timeout", is dropped
    // from the result.
    general("binance prefix", u"zh"_s, u"Unable to verify coin with Binance: upstream timeout"_s, kNone,
            u"无法通过币安合约验证该币种"_s);
    general("binance text code", u"en"_s, u"unable_to_verify_binance_futures"_s, kNone,
            u"Unable to verify coin with Binance Futures"_s);
    general("blanks are trimmed", u"en"_s, u"  Invalid token  "_s, kNone, u"Invalid token"_s);
    general("transport word", u"zh"_s, u"request_timeout"_s, kNone, u"请求超时，请重试。"_s);
    // Recognised sentences are replaced in English too, so the expected text may differ from what
    // the server sent.
    general("locked account", u"en"_s, u"User account is locked. Contact administrator."_s, kNone,
            u"Your account is locked. Use Reset to unlock it."_s);
    general("own shown text", u"zh_Hant"_s, u"2FA code resent"_s, kNone, u"驗證碼已重新傳送至信箱"_s);
    general("own shown text ms", u"ms"_s, u"Invalid table name"_s, kNone, u"Nama jadual tidak sah"_s);
    general("english shown text", u"en"_s, u"Unable to send 2FA code. Please try again later."_s, kNone,
            u"Unable to send the verification code. Please try again later."_s);
    // The specific detail gives way to the general validation sentence.
    general("validation detail", u"ms"_s, u"value is not a valid email address"_s, kNone, u"Pengesahan gagal"_s);
    // Three blanks are trimmed to nothing, which leaves the general word for an error. With a
    // fallback, as in the next row, the fallback takes its place.
    general("empty message", u"zh"_s, u"   "_s, kNone, u"错误"_s);
    general("empty message with fallback", u"zh"_s, QString(), u"注册失败"_s, u"注册失败"_s);

    // Code and message are shown in the exception's own notation, without translation.
    QTest::newRow("platform failure as it came") << u"en"_s << u"platform"_s << u"CANCELED"_s
                                                 << QVariant(u"closed"_s) << kNone
                                                 << u"PlatformException(CANCELED, closed)"_s;
    QTest::newRow("other exception") << u"en"_s << u"std"_s << QString() << QVariant(u"disk full"_s) << kNone
                                     << u"disk full"_s;
}

void ApiErrorTextsTest::localizesFailures()
{
    QFETCH(QString, language);
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QVariant, payload);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);

    const AppLocalizations &lang = test::language(language);
    const std::optional<QString> fallbackText = optionalText(fallback);
    QString text;
    // The kind picks the exception type to build. The last branch takes whatever is left, so a
    // misspelt kind would be tested as std::runtime_error; a new kind needs its own branch above
    // it.
    if (kind == u"api"_s)
        text = localizeApiError(lang, ApiError(code, optionalText(payload.toString())), fallbackText);
    else if (kind == u"general"_s)
        text = localizeApiError(lang, GeneralFailure(payload), fallbackText);
    else if (kind == u"platform"_s)
        text = localizeApiError(lang, PlatformException(code, payload.toString()), fallbackText);
    else
        text = localizeApiError(lang, std::runtime_error(payload.toString().toStdString()), fallbackText);
    QCOMPARE(text, expected);
}

void ApiErrorTextsTest::localizesValues_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");

    // The maps have the shape of a server answer, with the code inside message_info. A known code
    // needs neither message nor fallback.
    QTest::newRow("result map without fallback") << u"en"_s << json(R"({"message_info":{"code":"password_updated"}})")
                                                 << kNone << u"Password updated"_s;
    // Code "x" is unknown, so the server's "Done" is shown ahead of the fallback. The next row
    // drops the message, and then the fallback is used.
    QTest::newRow("result map with unknown code and message")
        << u"zh"_s << json(R"({"message_info":{"code":"x","message":"Done"}})") << u"密码已更新"_s << u"Done"_s;
    QTest::newRow("result map with unknown code only") << u"zh"_s << json(R"({"message_info":{"code":"x"}})")
                                                       << u"密码已更新"_s << u"密码已更新"_s;
    // A plain string is matched against the known sentences first, so the login fallback is not
    // used.
    QTest::newRow("refusal detail") << u"ms"_s << QVariant(u"Incorrect email or password"_s) << u"Log masuk gagal"_s
                                    << u"E-mel atau kata laluan salah"_s;
    // "Exception: " is cut off before the rest is looked up or shown.
    QTest::newRow("exception prefix is dropped") << u"en"_s << QVariant(u"Exception: Token missing"_s) << kNone
                                                 << u"Token missing"_s;
    QTest::newRow("none") << u"en"_s << QVariant() << kNone << u"Error"_s;
    QTest::newRow("none with fallback") << u"zh_Hant"_s << QVariant() << u"驗證失敗"_s << u"驗證失敗"_s;
}

void ApiErrorTextsTest::localizesValues()
{
    QFETCH(QString, language);
    QFETCH(QVariant, value);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    QCOMPARE(localizeApiError(test::language(language), value, optionalText(fallback)), expected);
}

void ApiErrorTextsTest::localizesCaughtFailures()
{
    // An exception_ptr keeps the thrown object alive after the handler ends, so the call can be
    // made outside the catch block.
    std::exception_ptr apiFailure;
    try {
        // The code alone decides the text: coin_deleted reads as a success sentence although it
        // was thrown as a failure.
        throw ApiError(u"coin_deleted"_s);
    } catch (...) {
        apiFailure = std::current_exception();
    }
    QCOMPARE(localizeApiError(AppLocalizations::malay(), apiFailure), u"Syiling berjaya dipadam"_s);

    std::exception_ptr oddFailure;
    try {
        // An int does not derive from std::exception and has no what(), so nothing can be read
        // from it. The general word is expected, or the fallback if one is given.
        throw 42;
    } catch (...) {
        oddFailure = std::current_exception();
    }
    QCOMPARE(localizeApiError(AppLocalizations::english(), oddFailure), u"Error"_s);
    QCOMPARE(localizeApiError(AppLocalizations::english(), oddFailure, u"Try later"_s), u"Try later"_s);
    // Rethrowing a null exception_ptr is undefined behaviour, so the null case has to be caught
    // before the pointer is examined.
    QCOMPARE(localizeApiError(AppLocalizations::simplifiedChinese(), std::exception_ptr()), u"错误"_s);
}

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include after it
// is required because a class with Q_OBJECT is defined in a .cpp.
QTEST_GUILESS_MAIN(ApiErrorTextsTest)
#include "test_api_error_texts.moc"
