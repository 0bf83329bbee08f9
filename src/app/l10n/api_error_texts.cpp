/*
 * Turns whatever a failed or finished backend call left behind into one localized text. Input that
 * parseApiMessage can read as a code goes to fromMessage and the message catalogue. Other input is
 * reduced to text by errorText and goes to fromServerText, which tries patterns, then the exact
 * sentence table, then one known beginning. The caller's fallback or the word "Error" comes last
 * on both routes. The lookup indexes are built on first use and shared by later calls.
 */
#include "l10n/api_error_texts.h"

#include <QHash>
#include <QRegularExpression>

#include "foundation/net/api_error.h"
#include "l10n/api_message.h"
#include "l10n/api_message_texts.h"
#include "l10n/common_words.h"
#include "foundation/values/value_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Texts without a row of their own in the message catalogue, in the order English, Malay,
// Simplified Chinese, Traditional Chinese. The keys are reached through shownKey in kSentences,
// except "trend_summary_failed", which fromServerText names itself, so a renamed key has to change
// in both places.
constexpr CatalogueEntry kShownTexts[] = {
    {u"2fa_code_sent",
     {u"2FA code sent to your email", u"Kod 2FA telah dihantar ke e-mel anda", u"2FA 验证码已发送到您的邮箱",
      u"2FA 驗證碼已傳送到您的信箱"}},
    {u"2fa_code_resent",
     {u"Code resent successfully", u"Kod berjaya dihantar semula", u"验证码已重新发送至邮箱",
      u"驗證碼已重新傳送至信箱"}},
    {u"2fa_code_send_failed",
     {u"Unable to send the verification code. Please try again later.",
      u"Tidak dapat menghantar kod pengesahan. Sila cuba lagi kemudian.", u"无法发送验证码，请稍后重试。",
      u"無法傳送驗證碼，請稍後再試。"}},
    {u"2fa_code_invalid",
     {u"Invalid or expired 2FA code", u"Kod 2FA tidak sah atau telah tamat tempoh", u"2FA 验证码无效或已过期",
      u"2FA 驗證碼無效或已過期"}},
    {u"invalid_table_name", {u"Invalid table name", u"Nama jadual tidak sah", u"表名无效", u"表格名稱無效"}},
    {u"trend_summary_failed",
     {u"Failed to trigger trend summary", u"Gagal mencetuskan ringkasan trend", u"触发趋势汇总失败",
      u"觸發趨勢彙總失敗"}},
};

// An English server sentence and what it shows: a row of the message catalogue, or a text above.
struct ServerSentence
{
    // Compared whole and with exact letter case, after errorText has removed the prefix and
    // trimmed the text.
    QStringView sentence;
    // A code of the message catalogue; when it is not empty it decides and shownKey is not read.
    QStringView rowCode;
    // A key of kShownTexts, needed whenever rowCode is empty, because the lookup result is used
    // without a null test.
    QStringView shownKey;
};

// Several sentences may lead to one text: "Invalid session" and "Access token expired" both show
// the row access_token_expired. Each sentence may stand here once, since a later duplicate would
// replace the earlier one in the index. Some entries are bare codes, such as "request_timeout",
// which arrive as plain text rather than as a structured message.
constexpr ServerSentence kSentences[] = {
    {u"network_unavailable", u"network_unavailable", {}},
    {u"request_timeout", u"request_timeout", {}},
    {u"Too many requests. Please try again later.", u"too_many_requests", {}},
    {u"app_release_invalid", u"app_release_invalid", {}},
    {u"app_release_duplicate", u"app_release_duplicate", {}},
    {u"app_release_not_found", u"app_release_not_found", {}},
    {u"api_region_invalid", u"api_region_invalid", {}},
    {u"api_region_duplicate", u"api_region_duplicate", {}},
    {u"api_region_not_found", u"api_region_not_found", {}},
    {u"User account is locked. Contact administrator.", u"account_locked", {}},
    {u"User account is inactive. Contact administrator.", u"account_inactive", {}},
    {u"User account is pending administrator approval.", u"account_pending_approval", {}},
    {u"User account is locked after 3 failed login attempts.", u"account_locked_failed_attempts", {}},
    {u"Administrator access required", u"administrator_access_required", {}},
    {u"Administrators cannot deactivate their own account.", u"administrator_self_deactivation_forbidden", {}},
    {u"Invalid or expired account reset code", u"invalid_reset_code", {}},
    {u"Password was used recently. Choose a different password.", u"password_used_recently", {}},
    {u"Account access reset successfully", u"account_reset_successful", {}},
    {u"If the account exists, a reset code was sent.", u"reset_code_sent", {}},
    {u"Access token expired", u"access_token_expired", {}},
    {u"Invalid session", u"access_token_expired", {}},
    {u"invalid_binance_coin", u"invalid_binance_coin", {}},
    {u"This coin is either new or not listed in the Binance Exchange", u"invalid_binance_coin", {}},
    {u"unable_to_verify_binance_futures", u"binance_verification_failed", {}},
    {u"Email already registered", u"email_already_registered", {}},
    {u"Incorrect email or password", u"incorrect_email_or_password", {}},
    {u"2FA code sent to your email", {}, u"2fa_code_sent"},
    {u"2FA code resent", {}, u"2fa_code_resent"},
    {u"Unable to send 2FA code. Please try again later.", {}, u"2fa_code_send_failed"},
    {u"Invalid or expired 2FA code", {}, u"2fa_code_invalid"},
    {u"User not found", u"user_not_found", {}},
    {u"Invalid token", u"invalid_token", {}},
    {u"Invalid timezone", u"invalid_timezone", {}},
    {u"Invalid date format. Expected YYYY-MM-DD", u"invalid_date_format", {}},
    {u"Password updated successfully", u"password_updated", {}},
    {u"Coin deleted successfully", u"coin_deleted", {}},
    {u"Coin not found or not owned by user", u"coin_not_found_or_not_owned", {}},
    {u"Invalid table name", {}, u"invalid_table_name"},
    {u"Record fetch not supported for scanner_summary", u"record_fetch_not_supported", {}},
    {u"Record not found", u"record_not_found", {}},
    {u"No closed trades on this date.", u"no_closed_trades", {}},
    {u"Error generating report", u"report_generation_failed", {}},
    {u"Token missing", u"token_missing", {}},
    {u"Unauthorized Access or Token Expired", u"unauthorized_or_token_expired", {}},
    {u"Field required", u"validation_failed", {}},
    {u"value is not a valid email address", u"validation_failed", {}},
    {u"Invalid email address", u"invalid_email_address", {}},
    {u"Unsupported contact attachment type", u"contact_attachment_unsupported", {}},
    {u"Contact attachment must be 5 MB or smaller", u"contact_attachment_too_large", {}},
    {u"Contact support is not configured", u"contact_support_not_configured", {}},
};

const CatalogueIndex &shownIndex()
{
    static const CatalogueIndex index(kShownTexts);
    return index;
}

const QHash<QStringView, const ServerSentence *> &sentenceIndex()
{
    // The keys are views and the values are pointers into kSentences. That array has static
    // storage, so both stay valid for as long as the index does.
    static const QHash<QStringView, const ServerSentence *> index = [] {
        QHash<QStringView, const ServerSentence *> out;
        for (const ServerSentence &sentence : kSentences)
            out.insert(sentence.sentence, &sentence);
        return out;
    }();
    return index;
}

// Passes no parameters, so it suits rows whose text needs none. A code without a row gives an
// empty string here, not the caller's fallback.
QString codeText(const AppLocalizations &language, const QString &code)
{
    return apiMessageText(language, ApiMessage{code, std::nullopt, {}}).value_or(QString());
}

// A row filled with values taken from a server sentence, without reading them as parameters.
QString rowWith(const AppLocalizations &language, const QString &code, TemplateValues values)
{
    // The code must be that of the row itself, because apiMessageTemplate does not follow aliases
    // as apiMessageText does.
    return fillTemplate(apiMessageTemplate(language, code).value_or(QString()), values);
}

// Captured digits written as a whole number: leading zeros go, and digits beyond 64 bits stay.
QString wholeNumberText(const QString &digits)
{
    // The loop stops before the last digit so that zero survives: "007" gives "7" and "000" gives
    // "0". Working on text avoids the overflow a conversion to a number could meet.
    qsizetype start = 0;
    while (start + 1 < digits.size() && digits.at(start) == u'0')
        ++start;
    return digits.mid(start);
}

// A fallback that is given but empty still counts as given and is returned as the empty string;
// only an absent one yields the error word.
QString fallbackOrError(const AppLocalizations &language, const std::optional<QString> &fallback)
{
    return fallback ? *fallback : errorWord(language);
}

// Tries the catalogue text first, then the server's own wording, then the fallback. The order
// means a caller's fallback cannot hide a more exact text.
QString fromMessage(const AppLocalizations &language, const ApiMessage &message,
                    const std::optional<QString> &fallback)
{
    if (std::optional<QString> text = apiMessageText(language, message))
        return *text;
    // An empty wording is treated like a missing one, so the user does not get a blank message.
    if (message.message && !message.message->isEmpty())
        return *message.message;
    return fallbackOrError(language, fallback);
}

QString fromServerText(const AppLocalizations &language, const QString &text, const std::optional<QString> &fallback)
{
    // Without this test an empty text would match nothing below and, with no fallback, be returned
    // as it is.
    if (text.isEmpty())
        return fallbackOrError(language, fallback);

    // The patterns are static so that each is built once. They are anchored at both ends, so a
    // longer sentence that merely contains one of these phrases is not taken for it.
    static const QRegularExpression coinExists(uR"(^([A-Z0-9]+) coin already exists!$)"_s);
    static const QRegularExpression coinLimit(uR"(^Coin limit reached\. You can add up to (\d+) coins\.$)"_s);
    static const QRegularExpression attempts(uR"(^Incorrect email or password\. (\d+) attempts remaining\.$)"_s);
    static const QRegularExpression bareStatus(uR"(^\d{3}$)"_s);
    static const QRegularExpression trendSummary(uR"(^Failed to trigger trend summary api: (\d{3})$)"_s);

    // "BTC coin already exists!" captures BTC as the symbol. Lower-case letters do not match the
    // pattern, and such a sentence goes on to the later steps.
    if (const QRegularExpressionMatch m = coinExists.match(text); m.hasMatch())
        return rowWith(language, u"coin_already_exists"_s, {{u"symbol", m.captured(1)}});
    if (const QRegularExpressionMatch m = coinLimit.match(text); m.hasMatch())
        return rowWith(language, u"coin_limit_reached"_s, {{u"count", wholeNumberText(m.captured(1))}});
    // "Incorrect email or password. 2 attempts remaining." fills the count with 2. The same
    // sentence without the second part does not match here and is found in kSentences instead.
    if (const QRegularExpressionMatch m = attempts.match(text); m.hasMatch())
        return rowWith(language, u"login_attempts_remaining"_s, {{u"count", wholeNumberText(m.captured(1))}});
    // A text of just three digits, such as "503", is read as an HTTP status.
    if (bareStatus.match(text).hasMatch())
        return httpStatusText(language, text);
    // "Failed to trigger trend summary api: 502" becomes the translated summary failure, the
    // separator and the status text for 502, so both halves appear in the user's language.
    if (const QRegularExpressionMatch m = trendSummary.match(text); m.hasMatch())
        return shownIndex().text(u"trend_summary_failed")->in(language) + words::kPrefixSeparator
            + httpStatusText(language, m.captured(1));

    // Exact sentences come after the patterns; a miss gives a null pointer and leaves the text to
    // the last two steps.
    if (const ServerSentence *sentence = sentenceIndex().value(text, nullptr)) {
        if (!sentence->rowCode.isEmpty())
            return codeText(language, sentence->rowCode.toString());
        return shownIndex().text(sentence->shownKey)->in(language);
    }
    // Only the beginning is compared, so whatever the server adds after it is dropped from the
    // shown text.
    if (text.startsWith(u"Unable to verify coin with Binance"_s))
        return codeText(language, u"binance_verification_failed"_s);
    // An unrecognised sentence reaches the user only when the caller gave no fallback.
    return fallback ? *fallback : text;
}

QString stripExceptionPrefix(const QString &text)
{
    QString out = text;
    const qsizetype at = out.indexOf(u"Exception: "_s);
    // 11 is the length of "Exception: ". Only the first occurrence is removed, so "Exception:
    // Invalid token" becomes "Invalid token", which the sentence table can then match.
    if (at >= 0)
        out.remove(at, 11);
    return out.trimmed();
}

} // namespace

QString errorText(const std::exception &error)
{
    return stripExceptionPrefix(failureText(error));
}

QString errorText(const QVariant &value)
{
    return stripExceptionPrefix(valueText(value));
}

// An ApiError is read through its code and never reaches the sentence patterns; any other
// exception is judged by its text alone.
QString localizeApiError(const AppLocalizations &language, const std::exception &error,
                         const std::optional<QString> &fallback)
{
    if (const std::optional<ApiMessage> message = parseApiMessage(error))
        return fromMessage(language, *message, fallback);
    return fromServerText(language, errorText(error), fallback);
}

QString localizeApiError(const AppLocalizations &language, const std::exception_ptr &error,
                         const std::optional<QString> &fallback)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it has to be caught before the
    // try block.
    if (!error)
        return fallbackOrError(language, fallback);
    try {
        // The object behind an exception_ptr can only be reached by throwing it again. The
        // reference e is used inside its handler, and the text leaves it as a QString of its own.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return localizeApiError(language, e, fallback);
    } catch (...) {
        // A thrown value outside the std::exception family offers no text to read, so nothing is
        // left but the fallback or the error word.
        return fallbackOrError(language, fallback);
    }
}

QString localizeApiError(const AppLocalizations &language, const QVariant &value, const std::optional<QString> &fallback)
{
    // A map without a usable code at any searched level falls through to its text form, like a
    // plain string.
    if (const std::optional<ApiMessage> message = parseApiMessage(value))
        return fromMessage(language, *message, fallback);
    return fromServerText(language, errorText(value), fallback);
}

CatalogueSpan apiErrorShownTexts()
{
    return kShownTexts;
}

} // namespace vantorel
