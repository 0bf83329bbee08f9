/*
 * Turns a chart answer's body into candle columns in one forward pass. decodeCandleAnswer walks
 * the outer object with a Scanner, hands "data" to readRows and gathers the text of the other
 * members for QJsonDocument. Each row object passes through readRow, which fills a Row slot by
 * slot, and then appendRow, which adds one entry to each column and to the timestamps. The
 * functions share the Scanner's cursor, which only moves forward, so a false result leaves it
 * mid-text and the whole decode is given up.
 */
#include "chart/candle_body_decoder.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <QJsonDocument>
#include <QVariant>

#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString CandleTimestamps::at(qsizetype i) const
{
    if (i < 0 || i >= size())
        return {};
    // m_ends holds where each text stops, so a text starts where the one before it ended. With
    // ends 3, 3 and 8, candle 1 is empty and candle 2 takes the five characters from 3.
    const qsizetype from = i == 0 ? 0 : m_ends[std::size_t(i - 1)];
    return m_text.mid(from, m_ends[std::size_t(i)] - from);
}

void CandleTimestamps::append(QStringView text)
{
    m_text.append(text);
    m_ends.push_back(m_text.size());
}

void CandleTimestamps::append(const CandleTimestamps &other)
{
    // Taken before the append, while it is still the length of these texts: with 8 characters
    // here, an end of 5 in other becomes 13.
    const qsizetype shift = m_text.size();
    m_text.append(other.m_text);
    m_ends.reserve(m_ends.size() + other.m_ends.size());
    for (const qsizetype end : other.m_ends)
        m_ends.push_back(end + shift);
}

void CandleTimestamps::reserve(qsizetype count, qsizetype characters)
{
    m_text.reserve(characters);
    m_ends.reserve(std::size_t(count));
}

namespace {

// Bounds the recursion of skipValue, so deeply nested input fails instead of using up the stack.
constexpr int kMaxDepth = 256;

// The order matters: the first seven values index Row::values. Other is 7, one past that array,
// and has to stay last and never be used as an index.
enum class Field { OpenTime, Timestamp, Open, High, Low, Close, Volume, Other };

Field fieldNamed(QByteArrayView name)
{
    if (name == "open_time_ms")
        return Field::OpenTime;
    if (name == "timestamp")
        return Field::Timestamp;
    if (name == "open")
        return Field::Open;
    if (name == "high")
        return Field::High;
    if (name == "low")
        return Field::Low;
    if (name == "close")
        return Field::Close;
    if (name == "volume")
        return Field::Volume;
    return Field::Other;
}

// One field's value as the lenient readers see it: numbers kept as the JSON parser types them
// (an integer when written without a point or exponent and within 64 bits), anything else as
// the variant a QJsonValue would give.
struct FieldValue
{
    // Integer and Real use their own members, so an ordinary number needs no QVariant. Other with
    // an empty variant stands for null, objects and arrays.
    enum class Kind { Missing, Integer, Real, Other };
    Kind kind = Kind::Missing;
    qint64 integer = 0;
    double real = 0;
    QVariant other;

    double toDouble() const
    {
        switch (kind) {
        case Kind::Missing:
            return 0;
        case Kind::Integer:
            return double(integer);
        case Kind::Real:
            return real;
        case Kind::Other:
            return asDoubleOrZero(other);
        }
        return 0;
    }
    qint64 toInteger() const
    {
        switch (kind) {
        case Kind::Missing:
            return 0;
        case Kind::Integer:
            return integer;
        case Kind::Real:
            return asIntOrZero(QVariant(real));
        case Kind::Other:
            return asIntOrZero(other);
        }
        return 0;
    }
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns the raw text of a JSON string into a QString. raw has to come from rawString, which
// guarantees a character after each backslash; the step past the backslash relies on that. Without
// escapes the bytes convert in one go.
bool unescape(QByteArrayView raw, bool escaped, QString &text)
{
    if (!escaped) {
        text = QString::fromUtf8(raw);
        return true;
    }
    text.clear();
    qsizetype run = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\')
            continue;
        // Copies the plain stretch before the backslash. Cutting there can't split a UTF-8
        // character, since a backslash byte never occurs inside a multi-byte one.
        text.append(QString::fromUtf8(raw.sliced(run, i - run)));
        const char c = raw[++i];
        switch (c) {
        case '"':
        case '\\':
        case '/':
            text.append(QLatin1Char(c));
            break;
        case 'b':
            text.append(u'\b');
            break;
        case 'f':
            text.append(u'\f');
            break;
        case 'n':
            text.append(u'\n');
            break;
        case 'r':
            text.append(u'\r');
            break;
        case 't':
            text.append(u'\t');
            break;
        case 'u': {
            // i stands on the 'u', so the last of the four digits is at i + 4 and has to lie
            // within raw.
            if (i + 4 >= raw.size())
                return false;
            char16_t unit = 0;
            for (int k = 1; k <= 4; ++k) {
                const int d = hexDigit(raw[i + k]);
                if (d < 0)
                    return false;
                unit = char16_t(unit * 16 + d);
            }
            // One UTF-16 unit per escape: 00e9 adds up to 0, 0, 14, 233. A character written as a
            // surrogate pair comes from two escapes in a row, whose units join up in the QString.
            text.append(QChar(unit));
            i += 4;
            break;
        }
        default:
            // As the document parser reads it: the character itself.
            text.append(QLatin1Char(c));
            break;
        }
        // i is on the last character of the escape, so the next plain stretch starts after it.
        run = i + 1;
    }
    text.append(QString::fromUtf8(raw.sliced(run)));
    return true;
}

// Reads JSON text token by token, keeping nothing but what its caller takes.
class Scanner
{
public:
    // Only pointers are kept: the text has to outlive the scanner and the views that rawString
    // hands out.
    explicit Scanner(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    const char *position() const { return m_p; }
    bool atEnd()
    {
        skipSpace();
        return m_p >= m_end;
    }
    // Moves past c only when it comes next. Leading space is consumed either way, so a caller can
    // try one character after another.
    bool take(char c)
    {
        skipSpace();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    bool peek(char c)
    {
        skipSpace();
        return m_p < m_end && *m_p == c;
    }

    // A string's raw text between its quotes, and whether it holds escapes.
    bool rawString(QByteArrayView &raw, bool &escaped)
    {
        if (!take('"'))
            return false;
        const char *start = m_p;
        escaped = false;
        while (m_p < m_end && *m_p != '"') {
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and be refused as control characters.
            if (static_cast<unsigned char>(*m_p) < 0x20)
                return false;
            if (*m_p == '\\') {
                escaped = true;
                // Steps over the escaped character too, so that \" doesn't end the string and a
                // backslash at the end of the text fails.
                if (++m_p >= m_end)
                    return false;
            }
            ++m_p;
        }
        if (m_p >= m_end)
            return false;
        raw = QByteArrayView(start, m_p - start);
        ++m_p;
        return true;
    }

    bool string(QString &text)
    {
        QByteArrayView raw;
        bool escaped = false;
        return rawString(raw, escaped) && unescape(raw, escaped, text);
    }

    // Any value, read past.
    bool skipValue(int depth = 0)
    {
        // Depth 256 is still read and 257 fails. Only nested values raise the depth; each call
        // from outside starts at 0.
        if (depth > kMaxDepth)
            return false;
        skipSpace();
        if (m_p >= m_end)
            return false;
        if (*m_p == '{' || *m_p == '[') {
            const char close = *m_p == '{' ? '}' : ']';
            const bool object = *m_p == '{';
            ++m_p;
            if (take(close))
                return true;
            // A comma has to be followed by another element, so "[1,]" fails: after the comma,
            // scalar finds nothing it can read at the bracket.
            do {
                if (object) {
                    QByteArrayView key;
                    bool escaped = false;
                    if (!rawString(key, escaped) || !take(':'))
                        return false;
                }
                if (!skipValue(depth + 1))
                    return false;
            } while (take(','));
            return take(close);
        }
        if (*m_p == '"') {
            QByteArrayView raw;
            bool escaped = false;
            return rawString(raw, escaped);
        }
        FieldValue ignored;
        return scalar(ignored);
    }

    // A field's value; objects and arrays are read past and count as unreadable.
    bool value(FieldValue &into)
    {
        skipSpace();
        if (m_p >= m_end)
            return false;
        if (*m_p == '{' || *m_p == '[') {
            // The kind is Other and not Missing, so a later object under a repeated key replaces
            // an earlier number, and the readers then see an empty variant.
            into = FieldValue{FieldValue::Kind::Other};
            return skipValue();
        }
        if (*m_p == '"') {
            QString text;
            if (!string(text))
                return false;
            into = FieldValue{FieldValue::Kind::Other, 0, 0, QVariant(text)};
            return true;
        }
        return scalar(into);
    }

private:
    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool literal(const char *word)
    {
        // The length is checked first so that memcmp stays inside the text. Only the word itself
        // is matched: "truex" passes here and fails at the caller's next take, which finds the x.
        const std::size_t n = std::strlen(word);
        if (std::size_t(m_end - m_p) < n || std::memcmp(m_p, word, n) != 0)
            return false;
        m_p += n;
        return true;
    }

    bool scalar(FieldValue &into)
    {
        if (literal("true")) {
            into = FieldValue{FieldValue::Kind::Other, 0, 0, QVariant(true)};
            return true;
        }
        if (literal("false")) {
            into = FieldValue{FieldValue::Kind::Other, 0, 0, QVariant(false)};
            return true;
        }
        if (literal("null")) {
            into = FieldValue{FieldValue::Kind::Other};
            return true;
        }
        const char *start = m_p;
        // The document parser takes a number without exponent whose fraction is all zeros
        // ("-0.0", "12.00") as the integer before the point when that fits 64 bits.
        const char *point = nullptr;
        // Set by an exponent, a second point or a non-zero character after the point. "12.00"
        // leaves it false and "12.50" sets it at the 5.
        bool real = false;
        while (m_p < m_end && ((*m_p >= '0' && *m_p <= '9') || *m_p == '-' || *m_p == '+' || *m_p == '.' ||
                               *m_p == 'e' || *m_p == 'E')) {
            if (*m_p == '.' && !point)
                point = m_p;
            else if (*m_p == 'e' || *m_p == 'E' || *m_p == '.' || (point && *m_p != '0'))
                real = true;
            ++m_p;
        }
        if (m_p == start)
            return false;
        // The second test sends a number that ends in its point, such as "12.", to the double
        // reading. "12.00" is read up to the point and gives the integer 12.
        if (!real && point != m_p - 1) {
            const char *integerEnd = point ? point : m_p;
            qint64 n = 0;
            const auto [end, error] = std::from_chars(start, integerEnd, n);
            // Whole numbers beyond 64 bits fail here and fall through to be read as a double.
            if (error == std::errc() && end == integerEnd) {
                into = FieldValue{FieldValue::Kind::Integer, n};
                return true;
            }
        }
        double d = 0;
        const auto [end, error] = std::from_chars(start, m_p, d);
        // The loop above takes any mix of digits, signs and points, so the syntax is checked here:
        // "1-2" stops at the minus and fails. A number beyond the range of double doesn't fail the
        // body.
        if (end != m_p || (error != std::errc() && error != std::errc::result_out_of_range))
            return false;
        into = FieldValue{FieldValue::Kind::Real, 0, d};
        return true;
    }

    const char *m_p;
    const char *m_end;
};

struct Row
{
    // Indexed by Field, from OpenTime at 0 to Volume at 6.
    FieldValue values[7];
};

// Adds exactly one entry to each column and to the timestamps, whatever the row lacks, so that
// index i means the same candle in all of them. Missing numbers become 0.
void appendRow(DecodedCandleAnswer &answer, const Row &row)
{
    CandleColumns &c = answer.columns;
    c.openTime.push_back(double(row.values[int(Field::OpenTime)].toInteger()));
    c.open.push_back(row.values[int(Field::Open)].toDouble());
    c.high.push_back(row.values[int(Field::High)].toDouble());
    c.low.push_back(row.values[int(Field::Low)].toDouble());
    c.close.push_back(row.values[int(Field::Close)].toDouble());
    c.volume.push_back(row.values[int(Field::Volume)].toDouble());
    const FieldValue &stamp = row.values[int(Field::Timestamp)];
    const bool text = stamp.kind == FieldValue::Kind::Other && stamp.other.metaType().id() == QMetaType::QString;
    // A stamp that isn't text still adds an empty entry; leaving it out would shift the texts of
    // all later candles.
    answer.timestamps.append(text ? stamp.other.toString() : QString());
}

// As olderPageAnchor reads a row's open time: a number (a fraction cut off), or a whole-number text.
std::optional<qint64> anchorOf(const FieldValue &time)
{
    switch (time.kind) {
    case FieldValue::Kind::Integer:
        return time.integer;
    case FieldValue::Kind::Real:
        // The bound lies just under 2^63, about 9.223e18, so the cast can't overflow. NaN fails
        // the comparison as well and gives no anchor.
        if (std::abs(time.real) < 9.2e18)
            return qint64(time.real);
        return std::nullopt;
    case FieldValue::Kind::Other:
        if (time.other.metaType().id() == QMetaType::QString)
            return readIntegerText(time.other.toString());
        return std::nullopt;
    case FieldValue::Kind::Missing:
        return std::nullopt;
    }
    return std::nullopt;
}

// One row object; its fields overwrite in order, so a repeated key keeps its last value.
bool readRow(Scanner &in, Row &row)
{
    // readRows uses one Row for all candles; without the reset a field missing here would keep the
    // previous candle's value. The caller has already taken the opening brace.
    row = Row{};
    if (in.take('}'))
        return true;
    do {
        QByteArrayView raw;
        bool escaped = false;
        if (!in.rawString(raw, escaped) || !in.take(':'))
            return false;
        Field field = Field::Other;
        if (!escaped) {
            field = fieldNamed(raw);
        } else {
            QString key;
            if (!unescape(raw, true, key))
                return false;
            field = fieldNamed(key.toUtf8());
        }
        FieldValue value;
        if (field == Field::Other) {
            if (!in.skipValue())
                return false;
            // Goes on to the loop's condition, which takes the comma, and keeps Other away from
            // the array below.
            continue;
        }
        if (!in.value(value))
            return false;
        row.values[int(field)] = std::move(value);
    } while (in.take(','));
    return in.take('}');
}

bool readRows(Scanner &in, DecodedCandleAnswer &answer)
{
    // Clearing first means that a repeated "data" member replaces the earlier rows instead of
    // adding to them. A "data" that isn't an array is read past and leaves no rows.
    answer.columns = CandleColumns{};
    answer.timestamps = CandleTimestamps{};
    answer.olderAnchor.reset();
    if (!in.peek('['))
        return in.skipValue();
    in.take('[');
    if (in.take(']'))
        return true;
    Row row;
    do {
        if (in.take('{')) {
            if (!readRow(in, row))
                return false;
            // Has to come before appendRow, while the columns are still empty. Skipped entries add
            // no row, so the anchor comes from the first object in the list, even if its open time
            // turns out unreadable.
            if (answer.columns.size() == 0)
                answer.olderAnchor = anchorOf(row.values[int(Field::OpenTime)]);
            appendRow(answer, row);
        } else if (!in.skipValue()) {
            return false;
        }
    } while (in.take(','));
    return in.take(']');
}

} // namespace

std::optional<DecodedCandleAnswer> decodeCandleAnswer(QByteArrayView body)
{
    Scanner in(body);
    DecodedCandleAnswer answer;
    if (!in.take('{'))
        return std::nullopt;
    // The other members are copied out as text and parsed by the document parser afterwards.
    QByteArray others = "{";
    if (!in.take('}')) {
        do {
            // Taken before the key is read, so that the copy below holds the key with its quotes,
            // the colon and the value.
            const char *memberStart = in.position();
            QByteArrayView key;
            bool escaped = false;
            if (!in.rawString(key, escaped) || !in.take(':'))
                return std::nullopt;
            QString name;
            if (!unescape(key, escaped, name))
                return std::nullopt;
            // Compared after unescaping, so a "data" key written with escapes is found too.
            if (name == u"data"_s) {
                if (!readRows(in, answer))
                    return std::nullopt;
                continue;
            }
            if (!in.skipValue())
                return std::nullopt;
            // Longer than the opening brace means a member is already there.
            // {"a":1,"data":[],"b":2} leaves {"a":1,"b":2}, with no comma for the rows.
            if (others.size() > 1)
                others.append(',');
            others.append(memberStart, in.position() - memberStart);
        } while (in.take(','));
        if (!in.take('}'))
            return std::nullopt;
    }
    // Only space may follow the closing brace.
    if (!in.atEnd())
        return std::nullopt;
    others.append('}');
    QJsonParseError error;
    const QJsonDocument rest = QJsonDocument::fromJson(others, &error);
    if (error.error != QJsonParseError::NoError || !rest.isObject())
        return std::nullopt;
    answer.fields = rest.object();
    return answer;
}

} // namespace vantorel
