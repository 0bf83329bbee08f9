/*
 * Walks UTF-16 text with one moving pointer, m_at, and either decodes the values it meets or only
 * checks them. node() and skip() choose by the next character and recurse through the members()
 * and items() templates, handing depth + 1 to nested values. Decoding and skipping share the same
 * scanners, scanNumber() for numbers and stringBody() for strings, so that they agree on what is
 * valid. After a failure the cursor may stand in the middle of a value; numberPair() goes back to
 * its start so that the caller can read the list another way.
 */
#include "chart/drawings/json_cursor.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "chart/drawings/json_node.h"

namespace vantorel {
namespace {

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool isDigit(const char16_t *at, const char16_t *end)
{
    // The cast wraps characters below '0' round to large values ('/' becomes 0xffff), so one
    // comparison checks both ends of the range.
    return at < end && char16_t(*at - u'0') <= 9;
}

// Reads the digits from at on into the mantissa (which only counts while there are at most 19),
// four at a time while four follow: most numbers of a stored drawing have a dozen or more.
Q_ALWAYS_INLINE const char16_t *scanDigits(const char16_t *at, const char16_t *end, quint64 &mantissaOut)
{
    quint64 mantissa = mantissaOut;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Four characters fill the eight bytes of units. memcpy reads them without any demand on
    // alignment, and little-endian order puts the first character in the lowest 16 bits, which the
    // pairing below relies on.
    while (end - at >= 4) {
        quint64 units = 0;
        std::memcpy(&units, at, sizeof(units));
        const quint64 values = units - 0x0030003000300030ULL;
        // A unit above 0x7f, above '9' or below '0' sets a bit of the mask.
        if (((units | (units + 0x0046004600460046ULL) | values) & 0xff80ff80ff80ff80ULL) != 0)
            break;
        // Neighbouring digits paired (first * 10 + second), then the two pairs joined.
        const quint64 pairs = (values * 10 + (values >> 16)) & 0x000000ff000000ffULL;
        // For "1234" the lanes of values hold 1, 2, 3, 4 from the lowest up. The mask keeps 1 * 10
        // + 2 = 12 in the low half and 3 * 10 + 4 = 34 in the high half, so this adds 12 * 100 +
        // 34 = 1234. With too many digits the unsigned product wraps, which is why number() looks
        // at the digit count before using it.
        mantissa = mantissa * 10000 + (pairs & 0xff) * 100 + (pairs >> 32);
        at += 4;
    }
#endif
    // Takes the digits left over when fewer than four remain or the block above met another
    // character; on big-endian machines it reads them all.
    for (; isDigit(at, end); ++at)
        mantissa = mantissa * 10 + (*at - u'0');
    mantissaOut = mantissa;
    return at;
}

} // namespace

bool JsonCursor::literal(QStringView word)
{
    // The length is compared first so that the view never reaches past the end. What follows the
    // word is not looked at: in "truex" the x is left for the caller's next take() or finished()
    // to refuse.
    if (m_end - m_at < word.size() || QStringView(m_at, word.size()) != word)
        return false;
    m_at += word.size();
    return true;
}

bool JsonCursor::string(QString &out)
{
    if (peek() != u'"')
        return false;
    ++m_at;
    return stringBody(&out);
}

bool JsonCursor::stringBody(QString *out)
{
    const char16_t *start = m_at;
    while (m_at < m_end && *m_at != u'"' && *m_at != u'\\' && *m_at >= 0x20)
        ++m_at;
    // Assigning here also replaces whatever out held before, which matters for m_name, used again
    // for one name after another.
    if (out)
        *out = QString(reinterpret_cast<const QChar *>(start), m_at - start);
    while (m_at < m_end) {
        const char16_t c = *m_at;
        if (c == u'"') {
            ++m_at;
            return true;
        }
        // A raw control character is refused; it has to be written as an escape.
        if (c < 0x20)
            return false;
        if (c != u'\\') {
            if (out)
                out->append(QChar(c));
            ++m_at;
            continue;
        }
        // Steps over the backslash; a text that ends right after it is not valid.
        if (++m_at >= m_end)
            return false;
        char16_t decoded = 0;
        switch (*m_at++) {
        case u'"': decoded = u'"'; break;
        case u'\\': decoded = u'\\'; break;
        case u'/': decoded = u'/'; break;
        case u'b': decoded = u'\b'; break;
        case u'f': decoded = u'\f'; break;
        case u'n': decoded = u'\n'; break;
        case u'r': decoded = u'\r'; break;
        case u't': decoded = u'\t'; break;
        case u'u': {
            if (m_end - m_at < 4)
                return false;
            int code = 0;
            for (int i = 0; i < 4; ++i) {
                const int d = hexDigit(m_at[i]);
                if (d < 0)
                    return false;
                code = code * 16 + d;
            }
            m_at += 4;
            // Each escape yields one UTF-16 unit, so a character beyond U+FFFF, written as two
            // escapes, comes out as its surrogate pair with no extra step.
            decoded = static_cast<char16_t>(code);
            break;
        }
        default:
            return false;
        }
        if (out)
            out->append(QChar(decoded));
    }
    // The text ended before the closing quote.
    return false;
}

bool JsonCursor::memberName(QStringView &name)
{
    // members() has already seen the quote with peek(), so it is stepped over unchecked; any other
    // caller must make sure of it too.
    ++m_at; // '"'
    const char16_t *start = m_at;
    while (m_at < m_end && *m_at != u'"' && *m_at != u'\\' && *m_at >= 0x20)
        ++m_at;
    if (m_at < m_end && *m_at == u'"') {
        name = QStringView(start, m_at - start);
        ++m_at;
        return true;
    }
    // The run met an escape, a control character or the end of the text. Starting again lets
    // stringBody() either decode the whole name or refuse it.
    m_at = start;
    if (!stringBody(&m_name))
        return false;
    // This view lasts only until the next escaped name is read, perhaps in a nested object. A
    // callback that keeps the name must copy it before reading the value, as node() does.
    name = m_name;
    return true;
}

// Expects a fresh NumberScan: integral is only ever cleared here and exponent only ever set. The
// mantissa and the counts are filled in on success alone.
bool JsonCursor::scanNumber(NumberScan &n)
{
    skipBlanks();
    // Locals, so that the digit loops stay in registers.
    const char16_t *at = m_at;
    const char16_t *const end = m_end;
    n.start = at;
    n.negative = at < end && *at == u'-';
    if (n.negative)
        ++at;
    if (!isDigit(at, end)) {
        m_at = at;
        return false;
    }
    quint64 mantissa = 0;
    const char16_t *digitsStart = at;
    qsizetype fractionDigits = 0;
    // A leading zero must stand alone: "012" ends after the 0, and the caller refuses the rest.
    // Moving digitsStart past it keeps it out of the digit count, so "0.25" has mantissa 25 and
    // two digits.
    if (*at == u'0') {
        ++at;
        digitsStart = at;
    } else {
        at = scanDigits(at, end, mantissa);
    }
    qsizetype digits = at - digitsStart;
    if (at < end && *at == u'.') {
        n.integral = false;
        ++at;
        const char16_t *fraction = at;
        // The fraction carries on in the same mantissa: "12.5" gives mantissa 125, three digits
        // and one fraction digit.
        at = scanDigits(at, end, mantissa);
        fractionDigits = at - fraction;
        digits += fractionDigits;
        if (fractionDigits == 0) {
            m_at = at;
            return false;
        }
    }
    if (at < end && (*at == u'e' || *at == u'E')) {
        n.integral = false;
        n.exponent = true;
        ++at;
        if (at < end && (*at == u'+' || *at == u'-'))
            ++at;
        // The exponent is only checked, not worked out; its flag sends number() to the full
        // conversion.
        if (!isDigit(at, end)) {
            m_at = at;
            return false;
        }
        while (isDigit(at, end))
            ++at;
    }
    m_at = at;
    n.mantissa = mantissa;
    n.digits = digits;
    n.fractionDigits = fractionDigits;
    return true;
}

bool JsonCursor::number(double &value, bool &isInteger, qint64 &integer)
{
    NumberScan n;
    if (!scanNumber(n))
        return false;
    const bool negative = n.negative;
    const bool integral = n.integral;
    const quint64 mantissa = n.mantissa;
    const qsizetype fractionDigits = n.fractionDigits;
    const char16_t *start = n.start;
    // A mantissa below 2^53 over a power of ten up to 1e22 is exact in both, so the one division
    // rounds as a full conversion would.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // The digit count has to be tested along with the mantissa, since a longer number may have
    // wrapped to a small value. The last test also keeps the index within kPowers. "-12.5" becomes
    // 125 / 10, then negated.
    if (!n.exponent && n.digits <= 19 && mantissa < (quint64(1) << 53) && fractionDigits <= 22) {
        const double magnitude = double(mantissa) / kPowers[fractionDigits];
        value = negative ? -magnitude : magnitude;
        isInteger = integral;
        // Below 2^53 the mantissa fits qint64, so neither the cast nor the negation can overflow.
        integer = integral ? (negative ? -qint64(mantissa) : qint64(mantissa)) : 0;
        return true;
    }
    // Only ASCII is left in the span, so narrowing it is exact.
    const auto length = static_cast<std::size_t>(m_at - start);
    char small[64];
    // Declared out here because first may point into it until the last conversion below.
    std::string large;
    char *first = small;
    if (length > sizeof(small)) {
        large.resize(length);
        first = large.data();
    }
    for (std::size_t i = 0; i < length; ++i)
        first[i] = static_cast<char>(start[i]);
    const char *last = first + length;
    const auto parsed = std::from_chars(first, last, value);
    if (parsed.ec == std::errc::result_out_of_range)
        value = (first[0] == '-' ? -1.0 : 1.0) * HUGE_VAL;
    else if (parsed.ec != std::errc())
        return false;
    isInteger = false;
    integer = 0;
    // The digits are read a second time as an integer because a double may not hold them:
    // 9007199254740993 rounds to ...992 as a double but stays exact here. Beyond 64 bits the
    // number is kept as a double only.
    if (integral) {
        const auto exact = std::from_chars(first, last, integer);
        isInteger = exact.ec == std::errc() && exact.ptr == last;
        if (!isInteger)
            integer = 0;
    }
    return true;
}

bool JsonCursor::numberPair(double &first, double &second)
{
    // "[1,2,3]" fails at the second comma and the cursor returns to where it began. first and
    // second may have been overwritten by then, so they count only on true.
    const char16_t *start = m_at;
    bool isInteger = false;
    qint64 integer = 0;
    if (take(u'[') && atNumber() && number(first, isInteger, integer) && take(u',') && atNumber()
        && number(second, isInteger, integer) && take(u']'))
        return true;
    m_at = start;
    return false;
}

bool JsonCursor::node(JsonNode &out, int depth)
{
    // Bounds the recursion, so that deeply nested text cannot use up the stack.
    if (depth > kMaxDepth)
        return false;
    switch (peek()) {
    case u'{': {
        std::vector<std::pair<QString, JsonNode>> all;
        const bool ok = members(depth, [&](QStringView name) {
            // The name is copied before the value is read, as its view may not outlive that. The
            // reference to the new entry holds during the recursion because nested values fill
            // vectors of their own. Repeated names are all kept.
            all.emplace_back(name.toString(), JsonNode());
            return node(all.back().second, depth + 1);
        });
        // out is set even when reading failed, then holding what was read so far; callers must go
        // by the return value.
        out = JsonNode::object(std::move(all));
        return ok;
    }
    case u'[': {
        std::vector<JsonNode> all;
        // Most lists of a drawing are its points' [time, price] pairs.
        all.reserve(2);
        const bool ok = items(depth, [&] {
            all.emplace_back();
            return node(all.back(), depth + 1);
        });
        out = JsonNode::array(std::move(all));
        return ok;
    }
    case u'"': {
        QString text;
        if (!string(text))
            return false;
        out = JsonNode::string(std::move(text));
        return true;
    }
    case u't':
        out = JsonNode::boolean(true);
        return literal(u"true");
    case u'f':
        out = JsonNode::boolean(false);
        return literal(u"false");
    case u'n':
        out = JsonNode();
        return literal(u"null");
    // Everything else lands here, also the 0 that peek() gives at the end of the text, and
    // number() refuses what does not start with a minus or a digit.
    default: {
        double value = 0;
        bool isInteger = false;
        qint64 integer = 0;
        if (!number(value, isInteger, integer))
            return false;
        out = JsonNode::number(value, isInteger ? std::optional<qint64>(integer) : std::nullopt);
        return true;
    }
    }
}

// Mirrors node() case by case but builds nothing: strings are checked without an output and
// numbers are scanned without conversion. A change to what one accepts belongs in the other as
// well.
bool JsonCursor::skip(int depth)
{
    if (depth > kMaxDepth)
        return false;
    switch (peek()) {
    case u'{':
        return members(depth, [&](QStringView) { return skip(depth + 1); });
    case u'[':
        return items(depth, [&] { return skip(depth + 1); });
    case u'"':
        ++m_at;
        return stringBody(nullptr);
    case u't':
        return literal(u"true");
    case u'f':
        return literal(u"false");
    case u'n':
        return literal(u"null");
    default: {
        NumberScan n;
        return scanNumber(n);
    }
    }
}

} // namespace vantorel
