/*
 * Turns the raw bytes of an answer into text or JSON, led by its Content-Type. The header is split
 * into media type and charset, and these pick the decoder: Qt for UTF-8 and Latin-1, ICU for other
 * names, Latin-1 again when ICU fails. JSON parsing needs UTF-8, so bodies in another charset take
 * a detour through QString.
 */
#include "foundation/net/body_text.h"

#include <memory>

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

#include <unicode/ucnv.h>

#include "foundation/net/api_error.h"
#include "foundation/net/http_response.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
struct ContentType
{
    QByteArray mediaType;
    std::optional<QByteArray> charset;
};

// Splits a header such as "Application/JSON; charset=UTF-8" into "application/json" and "UTF-8".
// The charset keeps its case here, and the users of the result lower it. If charset is repeated,
// the last one wins.
ContentType parseContentType(const QByteArray &header)
{
    ContentType result;
    const QList<QByteArray> parts = header.split(';');
    result.mediaType = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        // The size check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        result.charset = value;
    }
    return result;
}

// Gives none both for a name ICU does not know and for a failed conversion, so the caller needs a
// single fallback.
std::optional<QString> decodeWithIcu(const QByteArray &body, const QByteArray &charset)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset.constData(), &status), &ucnv_close);
    if (U_FAILURE(status) || !converter)
        return std::nullopt;
    // Room for two UTF-16 units per byte plus four: 10 bytes get 24 units. A result that does not
    // fit makes ICU report a failure, which ends in none, not in cut text.
    QString out(body.size() * 2 + 4, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(out.data()), static_cast<int32_t>(out.size()),
                                         body.constData(), static_cast<int32_t>(body.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // length counts the units really written; the rest of the buffer is uninitialised and has to
    // go.
    out.truncate(length);
    return out;
}

QString decodeNamed(const QByteArray &body, const QByteArray &charset)
{
    const QByteArray name = charset.trimmed().toLower();
    // "charset=" with nothing after it lands here and reads as Latin-1, even for application/json.
    if (name.isEmpty())
        return QString::fromLatin1(body);
    if (name == "utf-8" || name == "utf8")
        return QString::fromUtf8(body);
    if (name == "iso-8859-1" || name == "latin1" || name == "latin-1" || name == "us-ascii" || name == "ascii")
        return QString::fromLatin1(body);
    if (const auto decoded = decodeWithIcu(body, name))
        return *decoded;
    // Latin-1 maps every byte to a character, so this last step cannot fail.
    return QString::fromLatin1(body);
}
} // namespace

QString decodeBodyText(const QByteArray &body, const QByteArray &contentType)
{
    const ContentType type = parseContentType(contentType);
    if (type.charset)
        return decodeNamed(body, *type.charset);
    if (type.mediaType == "application/json")
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}

namespace {
// Must agree with decodeBodyText about what is UTF-8, or the JSON and text readings of one body
// would differ.
bool isUtf8Body(const QByteArray &contentType)
{
    const ContentType type = parseContentType(contentType);
    if (!type.charset)
        return type.mediaType == "application/json";
    const QByteArray name = type.charset->trimmed().toLower();
    return name == "utf-8" || name == "utf8";
}

std::optional<QJsonValue> parseJsonUtf8(const QByteArray &utf8)
{
    QJsonParseError error{};
    const QByteArray trimmed = utf8.trimmed();
    if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
        const QJsonDocument doc = QJsonDocument::fromJson(trimmed, &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    }
    // QJsonDocument only takes objects and lists at the top; wrap to accept any other JSON value.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + trimmed + ']', &error);
    // The size check rejects what only the wrapping made valid: an empty body becomes [] with 0
    // items, and "1,2" becomes [1,2] with 2.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}
} // namespace

std::optional<QJsonValue> decodeJsonBody(const HttpResponse &response)
{
    // UTF-8 bodies are parsed as they are; others are decoded first.
    if (isUtf8Body(response.contentType))
        return parseJsonUtf8(response.body);
    return parseJsonUtf8(decodeBodyText(response.body, response.contentType).toUtf8());
}

QJsonValue parseJsonBodyOrThrow(const HttpResponse &response)
{
    const auto value = decodeJsonBody(response);
    if (!value)
        throw GeneralFailure(u"FormatException: the answer is not JSON"_s);
    return *value;
}

} // namespace vantorel
