/*
 * Reads the exchange's price list in a single pass over the raw bytes, with the full JSON parser
 * behind it for bodies the pass refuses. A cursor steps through an array of flat objects, keeping
 * the last symbol and price of each and storing the pair once the object closes. Anything outside
 * that form abandons the whole pass, so no partly read table is returned. An entry that is well
 * formed but lacks a usable symbol or price is merely skipped. Texts stay views into the body
 * until a symbol is stored, so the body must outlive the pass.
 */
#include "chart/market/ticker_scan.h"

#include <cmath>

#include <QByteArray>
#include <QString>

#include "chart/market/exchange_converters.h"
#include "foundation/net/body_text.h"

namespace vantorel {

namespace {

// A cursor that only moves forward. A failed read may leave it in the middle of a token, so
// callers give up the scan after such a failure and do not try another reading.
class Scanner
{
public:
    explicit Scanner(QByteArrayView text) : m_text(text) {}

    void skipSpace()
    {
        while (m_at < m_text.size() && isSpace(m_text[m_at]))
            ++m_at;
    }
    bool take(char c)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool peek(char c)
    {
        skipSpace();
        return m_at < m_text.size() && m_text[m_at] == c;
    }
    bool atEnd()
    {
        skipSpace();
        return m_at == m_text.size();
    }
    // A text without escapes of printable ASCII; its content without the quotes.
    std::optional<QByteArrayView> text()
    {
        if (!take('"'))
            return std::nullopt;
        const qsizetype start = m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '"') {
                const QByteArrayView content = m_text.sliced(start, m_at - start);
                ++m_at;
                return content;
            }
            // Where char is signed, bytes from 0x80 up are negative and fall under the first
            // bound; where it is unsigned, the second bound catches them. Either way UTF-8 texts
            // go to the full parser.
            if (c == '\\' || c < 0x20 || c > 0x7e)
                return std::nullopt;
            ++m_at;
        }
        return std::nullopt;
    }
    // A JSON number, as strict as the full parser.
    std::optional<double> number()
    {
        skipSpace();
        const qsizetype start = m_at;
        if (m_at < m_text.size() && m_text[m_at] == '-')
            ++m_at;
        if (m_at >= m_text.size() || !isDigit(m_text[m_at]))
            return std::nullopt;
        // A leading zero stands alone: in 012 the number ends after the 0, and the caller then
        // finds 1 where it needs a comma or a brace, so the scan fails.
        if (m_text[m_at] == '0')
            ++m_at;
        else
            skipDigits();
        if (m_at < m_text.size() && m_text[m_at] == '.') {
            ++m_at;
            if (!skipDigits())
                return std::nullopt;
        }
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-'))
                ++m_at;
            if (!skipDigits())
                return std::nullopt;
        }
        bool ok = false;
        const double value = m_text.sliced(start, m_at - start).toByteArray().toDouble(&ok);
        return ok ? std::optional(value) : std::nullopt;
    }
    bool word(QByteArrayView w)
    {
        skipSpace();
        // Only a prefix is compared. For nullx the cursor stops at x, which the caller's next take
        // refuses.
        if (m_text.sliced(m_at).startsWith(w)) {
            m_at += w.size();
            return true;
        }
        return false;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    bool skipDigits()
    {
        const qsizetype start = m_at;
        while (m_at < m_text.size() && isDigit(m_text[m_at]))
            ++m_at;
        return m_at > start;
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// One member's value: a text, a number or a literal. Texts come back as such for the price.
struct Value
{
    enum class Kind { Text, Number, Other } kind = Kind::Other;
    QByteArrayView text;
    double number = 0;
};

std::optional<Value> readValue(Scanner &in)
{
    if (in.peek('"')) {
        const std::optional<QByteArrayView> text = in.text();
        if (!text)
            return std::nullopt;
        return Value{Value::Kind::Text, *text, 0};
    }
    // Literals are accepted so that unrelated members do not end the scan. A nested object or
    // array matches neither these nor a number and does end it.
    if (in.word("true") || in.word("false") || in.word("null"))
        return Value{};
    const std::optional<double> number = in.number();
    if (!number)
        return std::nullopt;
    return Value{Value::Kind::Number, {}, *number};
}

// As exchangeDecimal: a number, or a text that reads as one after trimming.
std::optional<double> decimalOf(const Value &value)
{
    if (value.kind == Value::Kind::Number)
        return value.number;
    if (value.kind != Value::Kind::Text)
        return std::nullopt;
    bool ok = false;
    const double number = value.text.toByteArray().trimmed().toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

std::optional<TickerPrices> scanTickerPrices(QByteArrayView body)
{
    Scanner in(body);
    if (!in.take('['))
        return std::nullopt;
    TickerPrices prices;
    // An empty list is a valid answer with no prices, distinct from the nullopt that calls for the
    // full parser.
    if (in.take(']'))
        return in.atEnd() ? std::optional(prices) : std::nullopt;
    do {
        if (!in.take('{'))
            return std::nullopt;
        // Later members of the same name win, as in a JSON object.
        std::optional<Value> symbol;
        std::optional<Value> price;
        if (!in.take('}')) {
            do {
                const std::optional<QByteArrayView> key = in.text();
                if (!key || !in.take(':'))
                    return std::nullopt;
                std::optional<Value> value = readValue(in);
                if (!value)
                    return std::nullopt;
                if (*key == "symbol")
                    symbol = value;
                else if (*key == "price")
                    price = value;
            } while (in.take(','));
            if (!in.take('}'))
                return std::nullopt;
        }
        if (symbol && symbol->kind == Value::Kind::Text && price) {
            const std::optional<double> read = decimalOf(*price);
            // A text such as "inf" or "nan" converts successfully, so finiteness needs its own
            // check.
            if (read && std::isfinite(*read))
                prices.insert(QString::fromLatin1(symbol->text), *read);
        }
    } while (in.take(','));
    // Bytes after the closing bracket refuse the body even though the prices were all read.
    if (!in.take(']') || !in.atEnd())
        return std::nullopt;
    return prices;
}

std::optional<TickerPrices> decodeTickerPrices(const HttpResponse &answer)
{
    // This tests whether the scan succeeded, not whether it found prices: an empty table is
    // returned without a second parse.
    if (std::optional<TickerPrices> scanned = scanTickerPrices(answer.body))
        return scanned;
    const std::optional<QJsonValue> body = decodeJsonBody(answer);
    return body ? parseTickerPrices(*body) : std::nullopt;
}

} // namespace vantorel
