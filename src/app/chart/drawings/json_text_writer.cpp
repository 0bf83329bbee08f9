/*
 * Appends JSON fragments to a caller's string and turns doubles into their shortest text.
 * writeShortest() holds the number format for both shortestDoubleText() and appendJsonDouble(),
 * which differ in how they treat non-finite values. JsonObjectText adds the punctuation of an
 * object around values that the caller appends between its calls.
 */
#include "chart/drawings/json_text_writer.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Expects a finite value and two free bytes beyond capacity for the ".0"; the callers hold these
// back with sizeof(buffer) - 2.
qsizetype writeShortest(char *buffer, qsizetype capacity, double value)
{
    const double magnitude = std::fabs(value);
    // Whole numbers below 2^53 (times in milliseconds) have their own digits as the shortest
    // text; the integer conversion is several times faster. -0 keeps its sign below.
    if (magnitude < 9007199254740992.0 && value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
        const auto result = std::to_chars(buffer, buffer + capacity, static_cast<qint64>(value));
        qsizetype length = result.ptr - buffer;
        buffer[length++] = '.';
        buffer[length++] = '0';
        return length;
    }
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto result = std::to_chars(buffer, buffer + capacity, value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    qsizetype length = result.ptr - buffer;
    bool hasMark = false;
    for (qsizetype i = 0; i < length; ++i) {
        if (buffer[i] == '.' || buffer[i] == 'e') {
            hasMark = true;
            break;
        }
    }
    // Fixed form can come out as bare digits: 1e20 gives 100000000000000000000 and -0 gives "-0",
    // which becomes "-0.0". Exponent form has its 'e' and is left alone.
    if (!hasMark) {
        buffer[length++] = '.';
        buffer[length++] = '0';
    }
    return length;
}

} // namespace

QString shortestDoubleText(double value)
{
    // NaN and the infinities must be dealt with first, since writeShortest() would add ".0" to
    // their names.
    if (std::isnan(value))
        return u"NaN"_s;
    if (std::isinf(value))
        return value > 0 ? u"Infinity"_s : u"-Infinity"_s;
    char buffer[64];
    const qsizetype length = writeShortest(buffer, sizeof(buffer) - 2, value);
    return QString::fromLatin1(buffer, length);
}

void appendJsonString(QString &out, QStringView text)
{
    out.append(u'"');
    // Plain characters are copied in runs, from runStart up to the next one that needs an escape.
    // For a"b that is the run a, then the escape, and a new run starting at b.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'"' && c != u'\\' && c >= 0x20)
            continue;
        out.append(text.mid(runStart, i - runStart));
        runStart = i + 1;
        switch (c) {
        case u'"': out.append(u"\\\""); break;
        case u'\\': out.append(u"\\\\"); break;
        case u'\n': out.append(u"\\n"); break;
        case u'\r': out.append(u"\\r"); break;
        case u'\t': out.append(u"\\t"); break;
        case u'\b': out.append(u"\\b"); break;
        case u'\f': out.append(u"\\f"); break;
        default:
            out.append(u"\\u00");
            out.append(QChar(u"0123456789abcdef"[c >> 4]));
            out.append(QChar(u"0123456789abcdef"[c & 15]));
        }
    }
    // The run after the last escape, or the whole text when nothing needed one.
    out.append(text.mid(runStart));
    out.append(u'"');
}

void appendJsonDouble(QString &out, double value)
{
    if (!std::isfinite(value)) {
        out.append(u"null");
        return;
    }
    char buffer[64];
    const qsizetype length = writeShortest(buffer, sizeof(buffer) - 2, value);
    out.append(QLatin1StringView(buffer, length));
}

void appendJsonInteger(QString &out, qint64 value)
{
    // The longest value, -9223372036854775808, takes 20 characters.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(QLatin1StringView(buffer, result.ptr - buffer));
}

void appendJsonBool(QString &out, bool value)
{
    out.append(value ? u"true" : u"false");
}

// Keeps a reference to out, so the string must outlive this object.
JsonObjectText::JsonObjectText(QString &out)
    : m_out(out)
{
    m_out.append(u'{');
}

// The value must be appended to the returned string before the next key() or close(), as nothing
// here checks that it was.
QString &JsonObjectText::key(QStringView name)
{
    if (!m_first)
        m_out.append(u',');
    m_first = false;
    appendJsonString(m_out, name);
    m_out.append(u':');
    return m_out;
}

// There is no destructor to do this, so each object needs exactly one call after its last value.
void JsonObjectText::close()
{
    m_out.append(u'}');
}

} // namespace vantorel
