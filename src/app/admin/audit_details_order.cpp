/*
 * Recovers the order in which an answer text wrote the members of each entry's "details", since
 * QJsonObject keeps its keys sorted. The outer function steps through the top-level members to
 * "data" and cuts out each array element, and a second Walker on that slice finds the object to
 * pass to jsonObjectKeyOrder. A Walker is one cursor that moves forward, so name, colon, value and
 * comma must be consumed in the order written. Its slices are views into the text and hold only
 * while that text lives.
 */
#include "admin/audit_details_order.h"

#include "foundation/values/json_key_order.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Walks the text by its brackets and string literals only; the JSON parser has judged it already.
class Walker
{
public:
    explicit Walker(QStringView text)
        : m_text(text)
    {
    }

    // Skips blanks even when it returns false, so after a miss another character can be tried at
    // the same place.
    bool take(QChar c)
    {
        blanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool peek(QChar c)
    {
        blanks();
        return m_at < m_text.size() && m_text[m_at] == c;
    }
    // A member name as written between its quotes (names with escapes do not match ours).
    QStringView name()
    {
        blanks();
        const qsizetype start = m_at + 1;
        if (!string())
            return {};
        // string() stops just after the closing quote: for "data" at position 0, start is 1, the
        // cursor is 6, and the slice is 6 - 1 - 1 = 4 long.
        return m_text.sliced(start, m_at - 1 - start);
    }
    // The text of the value that starts here, and the position after it.
    QStringView value()
    {
        blanks();
        const qsizetype start = m_at;
        int depth = 0;
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            if (c == u'"') {
                if (!string())
                    break;
                // Outside brackets the string is the whole value; inside them it is skipped whole,
                // so a brace or comma within it is not counted.
                if (depth == 0)
                    break;
                continue;
            }
            if (c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u'}' || c == u']') {
                // This bracket closes the container around the value and is left for the caller.
                if (depth == 0)
                    break;
                if (--depth == 0) {
                    ++m_at;
                    break;
                }
            } else if (depth == 0 && (c == u',' || c.isSpace())) {
                break;
            }
            ++m_at;
        }
        return m_text.sliced(start, m_at - start);
    }
    bool atEnd() const { return m_at >= m_text.size(); }

private:
    void blanks()
    {
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
    }
    bool string()
    {
        if (m_at >= m_text.size() || m_text[m_at] != u'"')
            return false;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            if (m_text[m_at] == u'\\')
                ++m_at;
            else if (m_text[m_at] == u'"') {
                ++m_at;
                return true;
            }
        }
        return false;
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

QStringList detailsOrderOfEntry(QStringView entry)
{
    Walker walker(entry);
    if (!walker.take(u'{'))
        return {};
    while (!walker.atEnd() && !walker.peek(u'}')) {
        const QStringView key = walker.name();
        if (!walker.take(u':'))
            return {};
        const QStringView value = walker.value();
        if (key == u"details" && value.startsWith(u'{'))
            return jsonObjectKeyOrder(value.toString());
        if (!walker.take(u','))
            break;
    }
    return {};
}
} // namespace

QList<QStringList> auditDetailsKeyOrders(const QString &answerText)
{
    QList<QStringList> orders;
    Walker walker(answerText);
    if (!walker.take(u'{'))
        return orders;
    while (!walker.atEnd() && !walker.peek(u'}')) {
        const QStringView key = walker.name();
        if (!walker.take(u':'))
            return {};
        if (key == u"data" && walker.take(u'[')) {
            orders.clear();
            while (!walker.atEnd() && !walker.peek(u']')) {
                // An entry without a details object adds an empty list, which keeps index i here
                // on entry i of the array.
                orders.append(detailsOrderOfEntry(walker.value()));
                if (!walker.take(u','))
                    break;
            }
            walker.take(u']');
        } else {
            walker.value();
        }
        if (!walker.take(u','))
            break;
    }
    return orders;
}

} // namespace vantorel
