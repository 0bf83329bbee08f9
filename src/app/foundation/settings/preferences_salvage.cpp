/*
 * Reads preference entries from raw bytes in two ways: a strict one that needs the whole document
 * to parse, and a tolerant one for damaged text. The tolerant one finds the "values" object by
 * scanning bytes, cuts out one member at a time and lets Qt's JSON parser judge each piece. The
 * skip helpers only find boundaries and pass byte indexes along, with -1 for a string or object
 * that does not end properly. Both ways keep only object entries that have a "type" member.
 */
#include "foundation/settings/preferences_salvage.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// May return the size of the array, so callers check the range before reading a byte.
qsizetype skipBlanks(const QByteArray &b, qsizetype p)
{
    while (p < b.size() && isBlank(b[p]))
        ++p;
    return p;
}

// From an opening quote: the index after the closing one, or -1. A raw control character or a
// line break means the text was cut or damaged.
qsizetype skipString(const QByteArray &b, qsizetype p)
{
    for (++p; p < b.size(); ++p) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(b[p]);
        if (c == '"')
            return p + 1;
        if (c < 0x20)
            return -1;
        // The escaped byte is skipped so that \" does not end the string. A backslash as the last
        // byte moves past the end and gives -1.
        if (c == '\\')
            ++p;
    }
    return -1;
}

// From an opening brace: the index after its closing one, or -1 when the file ends first.
qsizetype skipObject(const QByteArray &b, qsizetype p)
{
    // Braces and brackets share one count, and those inside strings are skipped. For {"a":[1,{}]}
    // it goes 1, 2, 3, 2, 1, 0. Mismatched pairs are left for the parser to reject.
    int depth = 0;
    while (p < b.size()) {
        const char c = b[p];
        if (c == '"') {
            p = skipString(b, p);
            if (p < 0)
                return -1;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return p + 1;
        }
        ++p;
    }
    return -1;
}

// The index just inside the "values" object, or -1.
qsizetype valuesStart(const QByteArray &b)
{
    for (qsizetype at = b.indexOf("\"values\""); at >= 0; at = b.indexOf("\"values\"", at + 1)) {
        // 8 is the length of "values" with its quotes. In "values": { starting at 0, the colon is
        // at 8, the brace at 10, and 11 is returned.
        qsizetype p = skipBlanks(b, at + 8);
        if (p < b.size() && b[p] == ':') {
            p = skipBlanks(b, p + 1);
            if (p < b.size() && b[p] == '{')
                return p + 1;
        }
    }
    return -1;
}

} // namespace

std::optional<QJsonObject> readPreferenceValues(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue values = doc.object().value(u"values"_s);
    // A missing "values" gives an empty set of entries; one of another type makes the file
    // unreadable.
    if (!values.isUndefined() && !values.isObject())
        return std::nullopt;
    QJsonObject entries;
    const QJsonObject object = values.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isObject() && it.value().toObject().contains(u"type"_s))
            entries.insert(it.key(), it.value());
    }
    return entries;
}

QJsonObject salvagePreferenceEntries(const QByteArray &bytes)
{
    QJsonObject entries;
    qsizetype p = valuesStart(bytes);
    if (p < 0)
        return entries;
    while (true) {
        while (p < bytes.size() && (isBlank(bytes[p]) || bytes[p] == ','))
            ++p;
        if (p >= bytes.size() || bytes[p] == '}')
            break;
        const qsizetype start = p;
        qsizetype end = -1;
        if (bytes[p] == '"') {
            const qsizetype afterKey = skipString(bytes, p);
            // After a broken key p returns to start, which makes the next condition fail and
            // leaves end at -1.
            p = afterKey < 0 ? start : skipBlanks(bytes, afterKey);
            if (p > start && p < bytes.size() && bytes[p] == ':') {
                p = skipBlanks(bytes, p + 1);
                if (p < bytes.size() && bytes[p] == '{')
                    end = skipObject(bytes, p);
            }
        }
        if (end > start) {
            QJsonParseError error;
            // A member is no document by itself, so braces are put around it: "a": {"type": "int"}
            // becomes {"a": {"type": "int"}}.
            const QJsonDocument one =
                QJsonDocument::fromJson('{' + bytes.mid(start, end - start) + '}', &error);
            const QJsonObject member = one.object();
            if (error.error == QJsonParseError::NoError && member.size() == 1) {
                const QJsonValue entry = *member.begin();
                // A member that parses but has no type is dropped, and reading goes on right after
                // it. A repeated key keeps its last entry.
                if (entry.isObject() && entry.toObject().contains(u"type"_s))
                    entries.insert(member.begin().key(), entry);
                p = end;
                continue;
            }
        }
        // The search starts from the member's start, not from where scanning stopped. An object
        // without its closing brace may have run over the following lines, and those are tried
        // again. The position moves forward each time, so the loop ends.
        p = bytes.indexOf('\n', start + 1);
        if (p < 0)
            break;
    }
    return entries;
}

} // namespace vantorel
