#pragma once

#include <QString>
#include <QStringView>

namespace vantorel {

class JsonNode;

// A JSON reader that walks the text in place: a caller takes the values it wants straight into
// its own records and skips the rest, checked but not kept. parseJsonNode builds its nodes with
// it, so both accept exactly the same texts.
class JsonCursor
{
public:
    // Deeper values are refused.
    static constexpr int kMaxDepth = 256;

    explicit JsonCursor(QStringView text)
        : m_at(text.utf16())
        , m_end(text.utf16() + text.size())
    {
    }

    // The next character after blanks, or 0 at the end.
    char16_t peek()
    {
        skipBlanks();
        return m_at < m_end ? *m_at : char16_t(0);
    }
    // Whether only blanks are left.
    bool finished()
    {
        skipBlanks();
        return m_at == m_end;
    }
    // Where the cursor stands in the text: a value read between two positions is their span.
    const char16_t *position() const { return m_at; }
    bool atNumber()
    {
        const char16_t c = peek();
        return c == u'-' || (c >= u'0' && c <= u'9');
    }

    // Each reads the value that comes next, of its kind; false when the text is not valid there.
    bool string(QString &out);
    bool number(double &value, bool &isInteger, qint64 &integer);
    bool node(JsonNode &out, int depth);
    bool skip(int depth);
    // Reads a list of exactly two numbers, the common [time, price]; anything else is left
    // unread for the general path.
    bool numberPair(double &first, double &second);

    // Calls onMember(name) for each member of the object that comes next; onMember reads the
    // value at depth + 1 and answers false when it could not.
    template <typename F>
    bool members(int depth, F &&onMember)
    {
        if (depth > kMaxDepth || !take(u'{'))
            return false;
        if (take(u'}'))
            return true;
        do {
            QStringView name;
            if (peek() != u'"' || !memberName(name) || !take(u':') || !onMember(name))
                return false;
        } while (take(u','));
        return take(u'}');
    }

    // Calls onItem() for each item of the list that comes next, as members() does.
    template <typename F>
    bool items(int depth, F &&onItem)
    {
        if (depth > kMaxDepth || !take(u'['))
            return false;
        if (take(u']'))
            return true;
        do {
            if (!onItem())
                return false;
        } while (take(u','));
        return take(u']');
    }

private:
    void skipBlanks()
    {
        // Nearly every character is above the blank, which one comparison settles.
        while (m_at < m_end && *m_at <= u' ' && (*m_at == u' ' || *m_at == u'\n' || *m_at == u'\r' || *m_at == u'\t'))
            ++m_at;
    }
    bool take(char16_t c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    bool literal(QStringView word);
    // One number's span and, while it has at most 19 digits, its digits as one integer.
    struct NumberScan
    {
        const char16_t *start = nullptr;
        bool negative = false;
        bool integral = true;
        bool exponent = false;
        quint64 mantissa = 0;
        qsizetype digits = 0;
        qsizetype fractionDigits = 0;
    };
    bool scanNumber(NumberScan &scan);
    // Reads the text after the opening quote; plain runs go in one piece. Without out, checks it.
    bool stringBody(QString *out);
    // A name without escapes is a view into the text, with them it is decoded into m_name.
    bool memberName(QStringView &name);

    const char16_t *m_at;
    const char16_t *m_end;
    QString m_name;
};

} // namespace vantorel
