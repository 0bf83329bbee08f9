/*
 * Recovers the written order of an object's member names. QJsonDocument first judges whether the
 * text is a valid object; Scanner then walks the same text, reading each top-level name and
 * skipping its value. The scanner can therefore stay simple, since it relies on that earlier check
 * for the inside of values.
 */
#include "foundation/values/json_key_order.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
class Scanner
{
public:
    explicit Scanner(const QString &text)
        : m_text(text)
    {
    }

    bool atEnd()
    {
        skipBlanks();
        return m_at >= m_text.size();
    }
    // Moves on only when the character matches, so after a false the caller can try another one.
    bool take(QChar c)
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text.at(m_at) == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // A string literal, decoded (escapes and all) by the JSON parser itself.
    std::optional<QString> string()
    {
        const qsizetype start = m_at;
        if (!skipString())
            return std::nullopt;
        const QString literal = m_text.mid(start, m_at - start);
        // The literal is wrapped in an array because a JSON document holds an array or an object.
        // Blanks before the quote do no harm there.
        const QJsonDocument wrapped = QJsonDocument::fromJson(u"["_s.append(literal).append(u']').toUtf8());
        if (!wrapped.isArray() || !wrapped.array().first().isString())
            return std::nullopt;
        return wrapped.array().first().toString();
    }
    // Any value, nested ones by their brackets; its well-formedness is the parser's to judge.
    bool skipValue()
    {
        skipBlanks();
        // Both bracket kinds share one count, as the text is known to be balanced. For [1,{"b":2}]
        // it goes 1, 2, 1, 0 and the scan stops just after the last bracket.
        int depth = 0;
        while (m_at < m_text.size()) {
            const QChar c = m_text.at(m_at);
            if (c == u'"') {
                if (!skipString())
                    return false;
                if (depth == 0)
                    return true;
                // skipString already stands past the closing quote, so the step at the end of the
                // loop must not run. Brackets and commas inside strings are never counted this
                // way.
                continue;
            }
            if (c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u'}' || c == u']') {
                if (depth == 0)
                    return true; // the end of the enclosing object
                if (--depth == 0) {
                    ++m_at;
                    return true;
                }
            } else if (depth == 0 && c == u',') {
                // The comma is left in place for the loop in jsonObjectKeyOrder, which uses it to
                // tell whether another member follows.
                return true;
            }
            ++m_at;
        }
        return depth == 0;
    }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && (m_text.at(m_at) == u' ' || m_text.at(m_at) == u'\t' ||
                                        m_text.at(m_at) == u'\n' || m_text.at(m_at) == u'\r'))
            ++m_at;
    }
    bool skipString()
    {
        skipBlanks();
        if (m_at >= m_text.size() || m_text.at(m_at) != u'"')
            return false;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            // Steps over the escaped character, so \" does not end the string.
            if (m_text.at(m_at) == u'\\')
                ++m_at;
            else if (m_text.at(m_at) == u'"') {
                ++m_at;
                return true;
            }
        }
        return false;
    }

    // A reference, so the text must outlive the scanner.
    const QString &m_text;
    qsizetype m_at = 0;
};
} // namespace

QStringList jsonObjectKeyOrder(const QString &json)
{
    if (!QJsonDocument::fromJson(json.toUtf8()).isObject())
        return {};
    Scanner scanner(json);
    if (!scanner.take(u'{'))
        return {};
    QStringList keys;
    // An empty object is settled here, because the loop below requires at least one name.
    if (scanner.take(u'}'))
        return keys;
    do {
        const std::optional<QString> key = scanner.string();
        if (!key || !scanner.take(u':') || !scanner.skipValue())
            return {};
        if (!keys.contains(*key))
            keys.append(*key);
    } while (scanner.take(u','));
    if (!scanner.take(u'}') || !scanner.atEnd())
        return {};
    return keys;
}

} // namespace vantorel
