/*
 * Splits a multipart/form-data body into its parts. The boundary comes from the content type, the
 * body is walked from one delimiter to the next, and each slice between them goes to readPart(),
 * which separates its head from its content. headerParameter() serves both the boundary and the
 * part's own names. One malformed part fails the whole form, so a caller never gets a partial
 * list.
 */
#include "http/multipart_form.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The value of a parameter of a header value (`name="..."` or `name=token`), unescaped.
std::optional<QByteArray> headerParameter(const QByteArray &value, const QByteArray &parameter)
{
    // Text before the first semicolon, such as "form-data", is skipped. Keys are lowered before
    // the comparison, so parameter must be given in lower case.
    qsizetype at = 0;
    while (at < value.size()) {
        const qsizetype semicolon = value.indexOf(';', at);
        if (semicolon < 0)
            return std::nullopt;
        at = semicolon + 1;
        while (at < value.size() && value.at(at) == ' ')
            ++at;
        const qsizetype equals = value.indexOf('=', at);
        if (equals < 0)
            return std::nullopt;
        const QByteArray key = value.mid(at, equals - at).trimmed().toLower();
        at = equals + 1;
        QByteArray text;
        if (at < value.size() && value.at(at) == '"') {
            ++at;
            while (at < value.size() && value.at(at) != '"') {
                // A backslash makes the next character literal, so \" does not end the value.
                if (value.at(at) == '\\' && at + 1 < value.size())
                    ++at;
                text.append(value.at(at++));
            }
            // Steps over the closing quote, so a semicolon inside the quotes is not taken for a
            // separator.
            ++at;
        } else {
            const qsizetype end = value.indexOf(';', at);
            text = value.mid(at, end < 0 ? -1 : end - at).trimmed();
            // Stays on the semicolon, which the next round looks for.
            at = end < 0 ? value.size() : end;
        }
        if (key == parameter)
            return text;
    }
    return std::nullopt;
}

std::optional<FormPart> readPart(const QByteArray &raw)
{
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    FormPart part;
    bool formData = false;
    for (const QByteArray &line : raw.left(headEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-disposition") {
            formData = value.toLower().startsWith("form-data");
            const std::optional<QByteArray> field = headerParameter(value, "name");
            if (field)
                part.name = QString::fromUtf8(*field);
            if (const std::optional<QByteArray> file = headerParameter(value, "filename"))
                part.fileName = QString::fromUtf8(*file);
        } else if (name == "content-type") {
            part.contentType = value;
        }
    }
    if (!formData || part.name.isEmpty())
        return std::nullopt;
    // The content is kept byte for byte, line breaks included.
    part.body = raw.mid(headEnd + 4);
    return part;
}
} // namespace

std::optional<std::vector<FormPart>> parseMultipartForm(const QByteArray &contentType, const QByteArray &body)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return std::nullopt;
    const std::optional<QByteArray> boundary = headerParameter(contentType, "boundary");
    if (!boundary || boundary->isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + *boundary;
    // The line break before a later delimiter belongs to the delimiter, not to the part's content;
    // the first delimiter may open the body without one.
    const QByteArray separator = "\r\n" + delimiter;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0)
        return std::nullopt;
    std::vector<FormPart> parts;
    while (true) {
        at += delimiter.size();
        // Closing delimiter: whatever follows it is ignored.
        if (body.mid(at, 2) == "--")
            return parts;
        // Also refuses a longer word that merely begins with the boundary, and a body that ends
        // here.
        if (body.mid(at, 2) != "\r\n")
            return std::nullopt;
        at += 2;
        const qsizetype next = body.indexOf(separator, at);
        if (next < 0)
            return std::nullopt;
        std::optional<FormPart> part = readPart(body.mid(at, next - at));
        if (!part)
            return std::nullopt;
        parts.push_back(std::move(*part));
        // Lands on the delimiter's dashes, where the top of the loop expects to be. With boundary
        // "b" and next at 60, at becomes 62, then 65 past "--b".
        at = next + 2;
    }
}

} // namespace vantorel::standin
