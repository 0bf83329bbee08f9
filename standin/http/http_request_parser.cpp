/*
 * Cuts one HTTP/1.x request off the front of a buffer that grows as bytes arrive. Until the head
 * and the whole declared body are present, the result is NeedMore and the buffer stays as it was,
 * so the caller calls again later and the head is parsed anew. Bytes are removed only for a Ready
 * result. After Invalid the refused request is still at the front, so the caller must end that
 * connection.
 */
#include "http/http_request_parser.h"

#include <algorithm>

#include <QUrl>

namespace vantorel::standin {
namespace {
ParsedRequest invalid(int status)
{
    ParsedRequest out;
    out.state = ParsedRequest::State::Invalid;
    out.errorStatus = status;
    out.keepAlive = false;
    return out;
}

bool isDigits(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

ParsedRequest takeHttpRequest(QByteArray &buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return buffer.size() > kMaxRequestHeaderBytes ? invalid(431) : ParsedRequest{};

    // Splitting at the line feed leaves a carriage return on each line; the trimming below removes
    // it.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    if (start.size() != 3 || !start.at(2).startsWith("HTTP/1.") || start.at(0).isEmpty()
        || !start.at(1).startsWith('/'))
        return invalid(400);

    ParsedRequest out;
    out.state = ParsedRequest::State::Ready;
    HttpRequest &request = out.request;
    request.method = start.at(0);
    const QUrl target = QUrl::fromEncoded(start.at(1));
    request.path = target.path(QUrl::FullyDecoded);
    // For "/a%2Fb?x=1", path becomes "/a/b" while rawPath stays "/a%2Fb".
    QByteArray raw = start.at(1);
    if (const qsizetype end = raw.indexOf('?'); end >= 0)
        raw.truncate(end);
    if (const qsizetype end = raw.indexOf('#'); end >= 0)
        raw.truncate(end);
    request.rawPath = raw;
    request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return invalid(400);
        const QByteArray name = line.left(colon).trimmed().toLower();
        // Two lengths, even equal ones, are how a request is smuggled past a proxy that reads the other.
        if (name == "content-length" && request.headers.contains(name))
            return invalid(400);
        // For other repeated headers the last value wins.
        request.headers.insert(name, line.mid(colon + 1).trimmed());
    }

    if (request.headers.contains("transfer-encoding"))
        return invalid(411);
    const QByteArray lengthText = request.headers.value("content-length", "0");
    bool lengthOk = false;
    const qlonglong length = lengthText.toLongLong(&lengthOk);
    // The digit test refuses signs such as "+5", which toLongLong accepts; lengthOk catches
    // numbers too large for the type.
    if (!isDigits(lengthText) || !lengthOk)
        return invalid(400);
    if (length > kMaxRequestBodyBytes)
        return invalid(413);
    // With headerEnd 100 and length 20, 124 bytes are needed; the 4 is the blank line.
    if (buffer.size() < headerEnd + 4 + length)
        return ParsedRequest{};

    request.body = buffer.mid(headerEnd + 4, length);
    // What remains is the start of the next request.
    buffer.remove(0, headerEnd + 4 + length);

    const QByteArray connection = request.headers.value("connection").toLower();
    const bool http10 = start.at(2) == "HTTP/1.0";
    // HTTP/1.0 closes unless asked to stay open; later versions do the reverse.
    out.keepAlive = http10 ? connection.contains("keep-alive") : !connection.contains("close");
    return out;
}

} // namespace vantorel::standin
