#include "chart/drawings/json_node.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vantorel {
namespace {

constexpr int kMaxDepth = 256;

class Parser
{
public:
    explicit Parser(QStringView text)
        : m_text(text)
    {
    }

    std::optional<JsonNode> document()
    {
        JsonNode root;
        if (!value(root, 0))
            return std::nullopt;
        skipBlanks();
        if (m_at != m_text.size())
            return std::nullopt;
        return root;
    }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size()) {
            const char16_t c = m_text[m_at].unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                return;
            ++m_at;
        }
    }

    bool literal(QStringView word)
    {
        if (m_text.mid(m_at).startsWith(word)) {
            m_at += word.size();
            return true;
        }
        return false;
    }

    bool value(JsonNode &out, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        skipBlanks();
        if (m_at >= m_text.size())
            return false;
        const char16_t c = m_text[m_at].unicode();
        switch (c) {
        case u'{':
            return object(out, depth);
        case u'[':
            return array(out, depth);
        case u'"': {
            QString text;
            if (!string(text))
                return false;
            out = JsonNode::string(std::move(text));
            return true;
        }
        case u't':
            if (!literal(u"true"))
                return false;
            out = JsonNode::boolean(true);
            return true;
        case u'f':
            if (!literal(u"false"))
                return false;
            out = JsonNode::boolean(false);
            return true;
        case u'n':
            if (!literal(u"null"))
                return false;
            out = JsonNode();
            return true;
        default:
            return number(out);
        }
    }

    bool object(JsonNode &out, int depth)
    {
        ++m_at; // '{'
        std::vector<std::pair<QString, JsonNode>> members;
        skipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == u'}') {
            ++m_at;
            out = JsonNode::object(std::move(members));
            return true;
        }
        while (true) {
            skipBlanks();
            if (m_at >= m_text.size() || m_text[m_at] != u'"')
                return false;
            QString name;
            if (!string(name))
                return false;
            skipBlanks();
            if (m_at >= m_text.size() || m_text[m_at] != u':')
                return false;
            ++m_at;
            JsonNode member;
            if (!value(member, depth + 1))
                return false;
            members.emplace_back(std::move(name), std::move(member));
            skipBlanks();
            if (m_at >= m_text.size())
                return false;
            if (m_text[m_at] == u',') {
                ++m_at;
                continue;
            }
            if (m_text[m_at] != u'}')
                return false;
            ++m_at;
            out = JsonNode::object(std::move(members));
            return true;
        }
    }

    bool array(JsonNode &out, int depth)
    {
        ++m_at; // '['
        std::vector<JsonNode> items;
        // Most arrays of a drawing are its points' [time, price] pairs.
        items.reserve(2);
        skipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == u']') {
            ++m_at;
            out = JsonNode::array(std::move(items));
            return true;
        }
        while (true) {
            items.emplace_back();
            if (!value(items.back(), depth + 1))
                return false;
            skipBlanks();
            if (m_at >= m_text.size())
                return false;
            if (m_text[m_at] == u',') {
                ++m_at;
                continue;
            }
            if (m_text[m_at] != u']')
                return false;
            ++m_at;
            out = JsonNode::array(std::move(items));
            return true;
        }
    }

    static int hexDigit(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    bool string(QString &out)
    {
        ++m_at; // '"'
        const qsizetype start = m_at;
        // Plain runs are copied in one piece.
        while (m_at < m_text.size()) {
            const char16_t c = m_text[m_at].unicode();
            if (c == u'"') {
                out = m_text.mid(start, m_at - start).toString();
                ++m_at;
                return true;
            }
            if (c == u'\\' || c < 0x20)
                break;
            ++m_at;
        }
        out = m_text.mid(start, m_at - start).toString();
        while (m_at < m_text.size()) {
            const char16_t c = m_text[m_at].unicode();
            if (c == u'"') {
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c != u'\\') {
                out.append(QChar(c));
                ++m_at;
                continue;
            }
            if (++m_at >= m_text.size())
                return false;
            const char16_t e = m_text[m_at++].unicode();
            switch (e) {
            case u'"': out.append(u'"'); break;
            case u'\\': out.append(u'\\'); break;
            case u'/': out.append(u'/'); break;
            case u'b': out.append(u'\b'); break;
            case u'f': out.append(u'\f'); break;
            case u'n': out.append(u'\n'); break;
            case u'r': out.append(u'\r'); break;
            case u't': out.append(u'\t'); break;
            case u'u': {
                if (m_at + 4 > m_text.size())
                    return false;
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(m_text[m_at + i].unicode());
                    if (d < 0)
                        return false;
                    code = code * 16 + d;
                }
                m_at += 4;
                out.append(QChar(static_cast<char16_t>(code)));
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    bool number(JsonNode &out)
    {
        const qsizetype start = m_at;
        auto digitAt = [this](qsizetype i) {
            return i < m_text.size() && m_text[i] >= u'0' && m_text[i] <= u'9';
        };
        if (m_at < m_text.size() && m_text[m_at] == u'-')
            ++m_at;
        if (!digitAt(m_at))
            return false;
        if (m_text[m_at] == u'0') {
            ++m_at;
        } else {
            while (digitAt(m_at))
                ++m_at;
        }
        bool integral = true;
        if (m_at < m_text.size() && m_text[m_at] == u'.') {
            integral = false;
            ++m_at;
            if (!digitAt(m_at))
                return false;
            while (digitAt(m_at))
                ++m_at;
        }
        if (m_at < m_text.size() && (m_text[m_at] == u'e' || m_text[m_at] == u'E')) {
            integral = false;
            ++m_at;
            if (m_at < m_text.size() && (m_text[m_at] == u'+' || m_text[m_at] == u'-'))
                ++m_at;
            if (!digitAt(m_at))
                return false;
            while (digitAt(m_at))
                ++m_at;
        }
        // Only ASCII is left in the span, so narrowing it is exact.
        const auto length = static_cast<std::size_t>(m_at - start);
        char small[64];
        std::string large;
        char *first = small;
        if (length > sizeof(small)) {
            large.resize(length);
            first = large.data();
        }
        for (std::size_t i = 0; i < length; ++i)
            first[i] = static_cast<char>(m_text[start + static_cast<qsizetype>(i)].unicode());
        const char *last = first + length;
        double value = 0;
        const auto parsed = std::from_chars(first, last, value);
        if (parsed.ec == std::errc::result_out_of_range)
            value = (first[0] == '-' ? -1.0 : 1.0) * HUGE_VAL;
        else if (parsed.ec != std::errc())
            return false;
        std::optional<qint64> integer;
        if (integral) {
            qint64 whole = 0;
            const auto exact = std::from_chars(first, last, whole);
            if (exact.ec == std::errc() && exact.ptr == last)
                integer = whole;
        }
        out = JsonNode::number(value, integer);
        return true;
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

} // namespace

JsonNode::JsonNode(const JsonNode &other)
    : m_kind(other.m_kind)
    , m_bool(other.m_bool)
    , m_isInteger(other.m_isInteger)
    , m_number(other.m_number)
    , m_integer(other.m_integer)
    , m_items(other.m_items)
    , m_extra(other.m_extra ? std::make_unique<Extra>(*other.m_extra) : nullptr)
{
}

JsonNode &JsonNode::operator=(const JsonNode &other)
{
    if (this != &other)
        *this = JsonNode(other);
    return *this;
}

const QString &JsonNode::toString() const
{
    static const QString empty;
    return m_extra ? m_extra->text : empty;
}

const std::vector<std::pair<QString, JsonNode>> &JsonNode::members() const
{
    static const std::vector<std::pair<QString, JsonNode>> none;
    return m_extra ? m_extra->members : none;
}

JsonNode JsonNode::boolean(bool value)
{
    JsonNode node;
    node.m_kind = Kind::Bool;
    node.m_bool = value;
    return node;
}

JsonNode JsonNode::number(double value, std::optional<qint64> integer)
{
    JsonNode node;
    node.m_kind = Kind::Number;
    node.m_number = value;
    node.m_isInteger = integer.has_value();
    node.m_integer = integer.value_or(0);
    return node;
}

JsonNode JsonNode::string(QString value)
{
    JsonNode node;
    node.m_kind = Kind::String;
    node.m_extra = std::make_unique<Extra>();
    node.m_extra->text = std::move(value);
    return node;
}

JsonNode JsonNode::array(std::vector<JsonNode> items)
{
    JsonNode node;
    node.m_kind = Kind::Array;
    node.m_items = std::move(items);
    return node;
}

JsonNode JsonNode::object(std::vector<std::pair<QString, JsonNode>> members)
{
    JsonNode node;
    node.m_kind = Kind::Object;
    node.m_extra = std::make_unique<Extra>();
    node.m_extra->members = std::move(members);
    return node;
}

bool JsonNode::isFiniteNumber() const
{
    return m_kind == Kind::Number && std::isfinite(m_number);
}

const JsonNode *JsonNode::member(QStringView name) const
{
    if (!m_extra)
        return nullptr;
    const auto &all = m_extra->members;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->first == name)
            return &it->second;
    }
    return nullptr;
}

std::optional<JsonNode> parseJsonNode(QStringView text)
{
    return Parser(text).document();
}

} // namespace vantorel
