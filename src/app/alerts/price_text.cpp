/*
 * Turns prices into text and brings futures symbols into one form. formatPrice() is for reading
 * and rounds by size, while alertPriceText() keeps the shortest digits that read back as the same
 * number whenever the standard form allows it. Both use trimZeros() to cut padding, with a
 * different number of decimals to keep.
 */
#include "alerts/price_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "foundation/values/loose_number.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kNoPrice = u"—"_s;

// Leaves texts without a point, and exponent forms, as they are.
void trimZeros(QString &text, qsizetype keepDecimals)
{
    // With two decimals to keep, "1.5000" becomes "1.50"; with none, "2.000" becomes "2", losing
    // its point as well.
    const qsizetype point = text.indexOf(u'.');
    if (point < 0 || text.contains(u'e'))
        return;
    qsizetype end = text.size();
    while (end - point - 1 > keepDecimals && text.at(end - 1) == u'0')
        --end;
    if (end - point - 1 == 0)
        --end;
    text.truncate(end);
}

// Six significant digits, in exponent form only below 0.000001 ("1.23400e-7").
QString sixSignificant(double value)
{
    // The exponent is read from the rounded text, so rounding up a digit is counted: 0.9999999
    // gives "1.00000e+00", hence exponent 0 and five decimals. For 0.05 the exponent is -2, which
    // gives seven decimals, "0.0500000".
    const QString scientific = QString::number(value, 'e', 5);
    const qsizetype mark = scientific.indexOf(u'e');
    const int exponent = QStringView(scientific).mid(mark + 1).toInt();
    if (exponent < -6)
        return scientific.left(mark + 1) + (exponent < 0 ? u"-"_s : u"+"_s) + QString::number(std::abs(exponent));
    return QString::number(value, 'f', 5 - exponent);
}

// The shortest round-trip digits in standard form; empty when that form would need an exponent.
QString shortestStandard(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (error != std::errc())
        return {};
    const std::string_view text(buffer, std::size_t(end - buffer));
    const std::size_t mark = text.find('e');
    // to_chars writes no terminator: the exponent is read within the written digits only.
    int exponent = 0;
    const char *from = text.data() + mark + 1;
    // from_chars() accepts a minus sign but no plus sign.
    if (*from == '+')
        ++from;
    if (std::from_chars(from, end, exponent).ec != std::errc())
        return {};
    if (exponent < -6 || exponent > 20)
        return {};
    const bool negative = text.front() == '-';
    QString digits;
    for (const char c : text.substr(negative ? 1 : 0, mark - (negative ? 1 : 0))) {
        if (c != '.')
            digits += QChar::fromLatin1(c);
    }
    QString out = negative ? u"-"_s : QString();
    // 0.00025 arrives as digits 25 with exponent -4, so three zeros go between the point and the
    // digits.
    if (exponent < 0)
        return out + u"0."_s + QString(-exponent - 1, u'0') + digits;
    const qsizetype whole = exponent + 1;
    // Whole numbers are padded and keep one decimal: digit 5 with exponent 4 gives "50000.0".
    // Otherwise the point falls inside the digits, as in 12345 with exponent 3, "1234.5".
    if (digits.size() <= whole)
        return out + digits + QString(whole - digits.size(), u'0') + u".0"_s;
    return out + digits.left(whole) + u'.' + digits.mid(whole);
}
} // namespace

QString formatPrice(const QVariant &value)
{
    const std::optional<double> number = parseLooseNumber(value);
    if (!number || !std::isfinite(*number))
        return kNoPrice;
    const double v = *number;
    if (v == 0)
        return u"0"_s;
    const double magnitude = std::fabs(v);
    // Two fixed decimals from 100 up, so 100 shows as "100.00". From 1 to 100 there are up to four
    // decimals and at least two; below 1, six significant digits without padding.
    if (magnitude >= 100)
        return QString::number(v, 'f', 2);
    QString text;
    if (magnitude >= 1) {
        text = QString::number(v, 'f', 4);
        trimZeros(text, 2);
    } else {
        text = sixSignificant(v);
        trimZeros(text, 0);
    }
    return text;
}

QString normalizeFuturesSymbol(const QString &text)
{
    // " btc/usdt " and "BTC" both give "BTCUSDT", and a normalized symbol passes through
    // unchanged. Empty text gives "USDT".
    QString symbol = text.trimmed().toUpper().remove(u'/');
    if (!symbol.endsWith(u"USDT"_s))
        symbol += u"USDT"_s;
    return symbol;
}

QString alertPriceText(double price)
{
    // NaN and the infinities leave first, because shortestStandard() relies on finding an exponent
    // mark in the written digits.
    if (std::isnan(price))
        return u"NaN"_s;
    if (std::isinf(price))
        return price > 0 ? u"Infinity"_s : u"-Infinity"_s;
    if (QString standard = shortestStandard(price); !standard.isEmpty())
        return standard;
    // Taken when the standard form would need an exponent: 0.0000001 becomes "0.0000001". Digits
    // beyond the twelfth decimal are rounded away.
    QString fixed = QString::number(price, 'f', 12);
    trimZeros(fixed, 0);
    return fixed;
}

} // namespace vantorel
