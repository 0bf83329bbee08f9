/*
 * Checks the helpers that turn loose values into text, numbers, dates, JSON maps, time zone names
 * and layout sizes, chiefly at the edges where one output form gives way to another. The tests
 * mostly come in pairs: Qt Test calls the slot ending in _data first to declare columns and fill
 * rows, then runs the slot of the same name once per row. Columns are looked up by name and type
 * at run time, so a pair has to be changed together. The remaining tests check what a table
 * cannot, such as the resuming thread, thrown failures and object identity. The class has no
 * fields, so no test depends on another having run.
 */
#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include "await.h"
#include "foundation/net/api_error.h"
#include "foundation/values/json_key_order.h"
#include "foundation/values/column_kinds.h"
#include "foundation/values/date_parsing.h"
#include "foundation/values/fixed_decimals.h"
#include "foundation/values/json_values.h"
#include "foundation/values/layout_scale.h"
#include "foundation/values/number_text.h"
#include "foundation/values/significant_digits.h"
#include "foundation/values/time_zone_names.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Wraps a UTF-16 literal as a QVariant holding a QString, so that a row reaches a helper as text
// and not as a number. The length is not passed, so the literal must end in a null character,
// which u"" literals do.
QVariant text(const char16_t *s)
{
    return QVariant(QString::fromUtf16(s));
}
} // namespace

class ValueHelpersTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Member names in the order written, whatever they hold; anything but one object gives none.
    void readsObjectKeyOrder_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("keys");
        // QJsonObject sorts its members by name and would give entry, id, symbol, so the written
        // order cannot be had from a parsed object.
        QTest::newRow("written order, not sorted") << u"{\"id\":7,\"symbol\":\"BTC\",\"entry\":1.5}"_s
                                                   << QStringList{u"id"_s, u"symbol"_s, u"entry"_s};
        // The inner names z and y must not be listed, and the brackets inside the strings of a
        // must not be taken for the end of the list or the object.
        QTest::newRow("nested values and blanks") << u" { \"b\" : {\"z\":[1,{\"y\":2}]}, \"a\":[\"}\",\"]\"] } "_s
                                                  << QStringList{u"b"_s, u"a"_s};
        QTest::newRow("escaped names") << u"{\"q\\\"x\":null,\"\\u00e9\":true}"_s
                                       << QStringList{u"q\"x"_s, u"\u00e9"_s};
        // A repeated name keeps the place of its first appearance.
        QTest::newRow("a repeated name once") << u"{\"a\":1,\"b\":2,\"a\":3}"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("empty object") << u"{}"_s << QStringList{};
        QTest::newRow("a list") << u"[1,2]"_s << QStringList{};
        // Text that ends before the closing brace gives no names at all, not the ones read so far.
        QTest::newRow("cut short") << u"{\"a\":1"_s << QStringList{};
    }
    void readsObjectKeyOrder()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, keys);
        QCOMPARE(jsonObjectKeyOrder(json), keys);
    }

    // The rows pin down where the form changes. Positional form holds from 1e-6 up to, but not
    // including, ten to the power of the digit count; outside that range the exponent form is
    // expected. The value after rounding decides, not the raw input.
    void formatsSignificantDigits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three digits below one") << 0.000123456 << 3 << u"0.000123"_s;
        QTest::newRow("exponent below 1e-6") << 0.0000001 << 3 << u"1.00e-7"_s;
        QTest::newRow("negative exponent form") << -0.0000001234 << 3 << u"-1.23e-7"_s;
        QTest::newRow("1e-6 stays positional") << 0.000001 << 3 << u"0.00000100"_s;
        // To three digits 9.9996e-7 becomes 1.00e-6, which is no longer below the limit, so
        // testing the raw value first would wrongly give an exponent here.
        QTest::newRow("rounding up into 1e-6 stays positional") << 0.00000099996 << 3 << u"0.00000100"_s;
        // The counterpart: 9.9949e-7 rounds down to 9.99e-7 and stays below the limit.
        QTest::newRow("just below 1e-6") << 0.00000099949 << 3 << u"9.99e-7"_s;
        QTest::newRow("trailing zeros kept") << -0.5 << 3 << u"-0.500"_s;
        // 0.03125 is 1/32 and exact in binary, so this is a real tie. Rounding half to even would
        // give 0.0312.
        QTest::newRow("exact tie rounds away from zero") << 0.03125 << 3 << u"0.0313"_s;
        QTest::newRow("all digits before the point") << 123.0 << 3 << u"123"_s;
        // 99.96 rounds to 100, whose exponent 2 is still below the digit count 3.
        QTest::newRow("rounding to a new digit") << 99.96 << 3 << u"100"_s;
        // 999.6 rounds to 1000, whose exponent 3 equals the digit count, so the exponent form
        // takes over.
        QTest::newRow("exponent at the digit count") << 999.6 << 3 << u"1.00e+3"_s;
        QTest::newRow("large") << 1234.0 << 3 << u"1.23e+3"_s;
        QTest::newRow("one digit") << 0.5 << 1 << u"0.5"_s;
        // Two rules meet: 2.5 is a tie that rounds up to 3, and the exponent 1 already equals the
        // digit count 1.
        QTest::newRow("one digit exponent") << 25.0 << 1 << u"3e+1"_s;
        // Zero has no exponent to go by; it is written with one digit before the point and the
        // rest after it.
        QTest::newRow("zero") << 0.0 << 3 << u"0.00"_s;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 3 << u"NaN"_s;
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 3 << u"-Infinity"_s;
    }

    void formatsSignificantDigits()
    {
        QFETCH(double, value);
        QFETCH(int, digits);
        // QTEST fetches the expected column itself, by the name given, so it needs no QFETCH.
        QTEST(formatSignificantDigits(value, digits), "expected");
    }

    void formatsFixedDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no decimals") << 75.0 << 0 << u"75"_s;
        // Rounding half to even would give 2 here and -2 in the next row.
        QTest::newRow("tie rounds away from zero") << 2.5 << 0 << u"3"_s;
        QTest::newRow("negative tie rounds away from zero") << -2.5 << 0 << u"-3"_s;
        // 0.125 is exact in binary, so the tie is real and goes away from zero.
        QTest::newRow("exact binary tie") << 0.125 << 2 << u"0.13"_s;
        // The double nearest to 1.005 lies slightly below it, so there is no tie and the result
        // goes down. Rounding the decimal text instead would give 1.01.
        QTest::newRow("below the tie in binary") << 1.005 << 2 << u"1.00"_s;
        QTest::newRow("padded with zeros") << 20.0 << 2 << u"20.00"_s;
        QTest::newRow("large, ungrouped") << 1234567.891 << 2 << u"1234567.89"_s;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 2 << u"NaN"_s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2 << u"Infinity"_s;
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 0 << u"-Infinity"_s;
    }

    void formatsFixedDecimals()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QTEST(formatFixed(value, decimals), "expected");
    }

    // The expected form depends on the magnitude: no decimals from 1000 up, two decimals from 1 up
    // to 1000, and three significant digits without trailing zeros below 1. Values that cannot be
    // read as a number, bools among them, give 0.
    void formatsNumberText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // The grouping comma is dropped before reading, so 1,234.6 is read as 1234.6 and rounds to
        // 1235.
        QTest::newRow("grouped text") << text(u"1,234.6") << u"1235"_s;
        QTest::newRow("dollar zero") << text(u"$0") << u"0"_s;
        QTest::newRow("dash") << text(u"-") << u"0"_s;
        QTest::newRow("none") << QVariant() << u"0"_s;
        QTest::newRow("unreadable text") << text(u"n/a") << u"0"_s;
        QTest::newRow("bool") << QVariant(true) << u"0"_s;
        QTest::newRow("whole from 1000") << QVariant(12500.4) << u"12500"_s;
        QTest::newRow("exactly 1000") << QVariant(1000) << u"1000"_s;
        QTest::newRow("negative half rounds away") << QVariant(-1000.5) << u"-1001"_s;
        // The range is picked from the unrounded value: 999.999 is below 1000, so it keeps two
        // decimals although it rounds to 1000.
        QTest::newRow("just below 1000") << QVariant(999.999) << u"1000.00"_s;
        QTest::newRow("two decimals") << QVariant(-3.14159) << u"-3.14"_s;
        QTest::newRow("exactly one") << QVariant(1) << u"1.00"_s;
        QTest::newRow("half") << QVariant(0.5) << u"0.5"_s;
        // Below one, three significant digits give 1.00, which is then trimmed to 1. An input of
        // exactly 1 takes the two-decimal form and stays 1.00.
        QTest::newRow("just below one rounds to 1") << QVariant(0.99996) << u"1"_s;
        QTest::newRow("small") << QVariant(0.000123456) << u"0.000123"_s;
        // Trimming does not touch the exponent form, so 1.00e-7 keeps its zeros, whereas one
        // millionth goes from 0.00000100 to 0.000001.
        QTest::newRow("tiny") << QVariant(0.0000001) << u"1.00e-7"_s;
        QTest::newRow("tiny text") << text(u"1e-7") << u"1.00e-7"_s;
        QTest::newRow("one millionth") << QVariant(0.000001) << u"0.000001"_s;
        // A QJsonValue inside the QVariant is unwrapped first, and a JSON null then counts like no
        // value.
        QTest::newRow("json value") << QVariant(QJsonValue(2.5)) << u"2.50"_s;
        QTest::newRow("json null") << QVariant(QJsonValue(QJsonValue::Null)) << u"0"_s;
    }

    void formatsNumberText()
    {
        QFETCH(QVariant, value);
        QTEST(formatNumberText(value), "expected");
    }

    void formatsNumberTextInExponentForm_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // Exponents ending in 0 are where trimming the whole text would eat a digit.
        QTest::newRow("1e-7") << QVariant(1e-7) << u"1.00e-7"_s;
        // Trimmed as a whole, 1.00e-10 would turn into 1.00e-1, a number a billion times larger.
        QTest::newRow("1e-10") << QVariant(1e-10) << u"1.00e-10"_s;
        QTest::newRow("1e-10 as text") << text(u"1e-10") << u"1.00e-10"_s;
        QTest::newRow("1e-20") << QVariant(1e-20) << u"1.00e-20"_s;
        QTest::newRow("1e-100") << QVariant(1e-100) << u"1.00e-100"_s;
        QTest::newRow("1.5e-10") << QVariant(1.5e-10) << u"1.50e-10"_s;
        QTest::newRow("negative") << QVariant(-2.5e-20) << u"-2.50e-20"_s;
        QTest::newRow("three digits kept") << QVariant(1.23456e-8) << u"1.23e-8"_s;
        // 9.996 rounds to 10.0, which carries into the exponent: 1.00e-8, not 10.0e-9.
        QTest::newRow("rounds within the exponent") << QVariant(9.996e-9) << u"1.00e-8"_s;
        // 9.9999e-7 rounds to 1.00e-6, so it is written in positional form, and there the trailing
        // zeros do go.
        QTest::newRow("rounds up into positional form") << QVariant(9.9999e-7) << u"0.000001"_s;
        // The stored double is about 4.9407e-324, so the third digit comes from the stored value
        // and not from the literal.
        QTest::newRow("smallest subnormal") << QVariant(4.9e-324) << u"4.94e-324"_s;
    }

    void formatsNumberTextInExponentForm()
    {
        QFETCH(QVariant, value);
        QTEST(formatNumberText(value), "expected");
    }

    // Here a missing or unreadable value shows as a dash where formatNumberText gives 0, and a
    // readable one has two decimals at any size, without grouping.
    void formatsNumberOrDash_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QVariant() << u"-"_s;
        QTest::newRow("empty text") << text(u"") << u"-"_s;
        QTest::newRow("blank text") << text(u"  ") << u"-"_s;
        QTest::newRow("dash") << text(u"-") << u"-"_s;
        QTest::newRow("unreadable") << text(u"abc") << u"-"_s;
        QTest::newRow("bool") << QVariant(false) << u"-"_s;
        QTest::newRow("whole number") << QVariant(3) << u"3.00"_s;
        // Zero is a value and must stay distinct from the dash for no value.
        QTest::newRow("zero") << QVariant(0) << u"0.00"_s;
        QTest::newRow("money text") << text(u"$1,234.5") << u"1234.50"_s;
        // The minus sign survives although the digits round to zero.
        QTest::newRow("negative") << QVariant(-0.004) << u"-0.00"_s;
    }

    void formatsNumberOrDash()
    {
        QFETCH(QVariant, value);
        QTEST(formatNumberOrDash(value), "expected");
    }

    // The pattern wants an optional minus, digits, a point and digits again. Rows that must not
    // match carry a null text as their third value, which is never compared.
    void trimsDecimalTexts_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("matchesPattern");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("all zeros") << u"2.000"_s << true << u"2"_s;
        QTest::newRow("negative half") << u"-0.50"_s << true << u"-0.5"_s;
        QTest::newRow("zero point zero") << u"0.0"_s << true << u"0"_s;
        // Only zeros after the point may go; the zero of 10 belongs to the number.
        QTest::newRow("ten") << u"10.0"_s << true << u"10"_s;
        QTest::newRow("no zeros") << u"1.25"_s << true << u"1.25"_s;
        QTest::newRow("integer") << u"2"_s << false << QString();
        QTest::newRow("leading point") << u".5"_s << false << QString();
        QTest::newRow("trailing point") << u"2."_s << false << QString();
        QTest::newRow("plus sign") << u"+1.5"_s << false << QString();
        QTest::newRow("exponent") << u"1.5e3"_s << false << QString();
        // Arabic-Indic digits are refused, so the pattern has to be limited to ASCII digits.
        QTest::newRow("other digits") << u"\u0661.\u0665"_s << false << QString();
    }

    void trimsDecimalTexts()
    {
        QFETCH(QString, input);
        QFETCH(bool, matchesPattern);
        QFETCH(QString, trimmed);
        QCOMPARE(decimalTextPattern().match(input).hasMatch(), matchesPattern);
        // Trimming is checked just for texts the pattern accepts; nothing is expected of it for
        // others.
        if (matchesPattern)
            QCOMPARE(trimTrailingZeros(input), trimmed);
    }

    // The two classifications are independent: a key may be price-like, a percentage, both or
    // neither. Letter case does not matter, as PNL_usd and win_rate_PCT show.
    void classifiesColumns_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("priceLike");
        QTest::addColumn<bool>("percent");
        QTest::newRow("entry_price") << u"entry_price"_s << true << false;
        QTest::newRow("PNL_usd") << u"PNL_usd"_s << true << false;
        QTest::newRow("tp2") << u"tp2"_s << true << false;
        QTest::newRow("Trailing_SL") << u"Trailing_SL"_s << true << false;
        QTest::newRow("avg_loss") << u"avg_loss"_s << true << false;
        QTest::newRow("tp4") << u"tp4"_s << false << false;
        // slope and sl_hit both contain sl, so a plain substring search for it would fail these
        // rows.
        QTest::newRow("slope") << u"slope"_s << false << false;
        QTest::newRow("sl_hit") << u"sl_hit"_s << false << false;
        QTest::newRow("win_rate_PCT") << u"win_rate_PCT"_s << false << true;
        // This key answers to both checks, so a caller that asks for only one of them does not
        // learn of the other.
        QTest::newRow("pnl_pct") << u"pnl_pct"_s << true << true;
        // pct at the start of a key does not make it a percentage; in the rows that count as one
        // it stands at the end.
        QTest::newRow("pct_change") << u"pct_change"_s << false << false;
    }

    void classifiesColumns()
    {
        QFETCH(QString, key);
        QTEST(isPriceLikeColumn(key), "priceLike");
        QTEST(isPercentColumn(key), "percent");
    }

    void readsIntegers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("expected");
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        // Fractions are cut towards zero; rounding down would turn -7.9 into -8.
        QTest::newRow("positive fraction") << QVariant(7.9) << qint64(7);
        QTest::newRow("negative fraction") << QVariant(-7.9) << qint64(-7);
        QTest::newRow("text") << text(u"7") << qint64(7);
        QTest::newRow("text with blanks and sign") << text(u"  +42 ") << qint64(42);
        // Text must be a whole number. 12.5 as text gives 0, while a double such as 7.9 is cut to
        // 7.
        QTest::newRow("decimal text") << text(u"12.5") << qint64(0);
        QTest::newRow("hex text") << text(u"0x1F") << qint64(31);
        // The sign stands before the prefix, and the x may be a capital: -0X10 is minus 16.
        QTest::newRow("negative hex text") << text(u"-0X10") << qint64(-16);
        QTest::newRow("bare hex prefix") << text(u"0x") << qint64(0);
        QTest::newRow("bool") << QVariant(true) << qint64(0);
        QTest::newRow("none") << QVariant() << qint64(0);
        QTest::newRow("json integer") << QVariant(QJsonValue(5)) << qint64(5);
        QTest::newRow("largest text") << text(u"9223372036854775807") << max;
        // Text beyond the range of qint64 gives 0, not the nearest limit.
        QTest::newRow("one past the largest") << text(u"9223372036854775808") << qint64(0);
        QTest::newRow("smallest text") << text(u"-9223372036854775808") << min;
        // A double beyond the range stops at the limit instead. A plain cast would be undefined
        // behaviour in C++ for such a value, so it has to be checked before converting.
        QTest::newRow("huge double") << QVariant(1e300) << max;
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << qint64(0);
        QTest::newRow("other script digit") << text(u"\u0663") << qint64(0);
    }

    void readsIntegers()
    {
        QFETCH(QVariant, value);
        QTEST(asIntOrZero(value), "expected");
    }

    // Text is read in a fixed format with blanks around it ignored; whatever does not fit gives 0.
    void readsDoubles_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("exponent text") << text(u"1e3") << 1000.0;
        QTest::newRow("blanks around") << text(u" \t2.5\n") << 2.5;
        QTest::newRow("leading point") << text(u"-.5") << -0.5;
        QTest::newRow("trailing point") << text(u"5.") << 5.0;
        // The word is read in this spelling, while the inf of a later row gives 0.
        QTest::newRow("infinity word") << text(u"-Infinity") << -inf;
        // A well-formed number too large for a double becomes infinity, which keeps it apart from
        // unreadable text.
        QTest::newRow("too large") << text(u"1e400") << inf;
        // A comma is not accepted here, unlike in formatNumberText, where 1,234.6 loses its comma.
        QTest::newRow("decimal comma") << text(u"1,5") << 0.0;
        // asIntOrZero reads hexadecimal text, this helper does not.
        QTest::newRow("hex is no decimal") << text(u"0x10") << 0.0;
        QTest::newRow("lower-case infinity") << text(u"inf") << 0.0;
        QTest::newRow("word") << text(u"abc") << 0.0;
        QTest::newRow("none") << QVariant() << 0.0;
        QTest::newRow("bool") << QVariant(true) << 0.0;
        QTest::newRow("integer") << QVariant(qint64(3)) << 3.0;
        QTest::newRow("json text") << QVariant(QJsonValue(u"4.25"_s)) << 4.25;
    }

    void readsDoubles()
    {
        QFETCH(QVariant, value);
        QTEST(asDoubleOrZero(value), "expected");
    }

    // The text NaN yields a real NaN and not the fallback 0. It is tested with std::isnan because
    // NaN is unequal to itself under ==.
    void readsNotANumberText()
    {
        QVERIFY(std::isnan(asDoubleOrZero(text(u"NaN"))));
    }

    // Input without a zone is expected in local time, and input with Z or an offset is expected
    // converted to UTC. An invalid QDateTime in the second column stands for a refused input.
    void parsesDateTimes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QDateTime>("expected"); // invalid: none
        const auto local = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
        };
        const auto utc = [](int y, int mo, int d, int h, int mi = 0, int s = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
        };
        QTest::newRow("date is local midnight") << u"2024-03-01"_s << local(2024, 3, 1);
        QTest::newRow("zulu") << u"2024-03-01T08:00:00Z"_s << utc(2024, 3, 1, 8);
        QTest::newRow("compact forms") << u"20240301T0800"_s << local(2024, 3, 1, 8);
        QTest::newRow("hours only") << u"2024-03-01 08"_s << local(2024, 3, 1, 8);
        // The fraction .123456 comes down to 123 milliseconds, the finest unit QTime holds.
        QTest::newRow("fraction kept to ms") << u"2024-03-01 08:00:00.123456"_s << local(2024, 3, 1, 8, 0, 0, 123);
        // The digits are a decimal fraction: ,5 is half a second, so 500 ms and not 5. A comma
        // serves as well as a point.
        QTest::newRow("short fraction") << u"2024-03-01T08:00:00,5"_s << local(2024, 3, 1, 8, 0, 0, 500);
        // An offset is subtracted to reach UTC: 08:00 at +02:00 is 06:00. In the next row 08:00 at
        // -05:30 becomes 13:30.
        QTest::newRow("lower-case t and offset") << u"2024-03-01t08:00+02:00"_s << utc(2024, 3, 1, 6);
        QTest::newRow("negative offset without colon") << u"2024-03-01T08:00:00-0530"_s << utc(2024, 3, 1, 13, 30);
        // 23:30 at -01 is 00:30 UTC on the next day, so the date has to move along with the time.
        QTest::newRow("offset crosses midnight") << u"2024-03-01T23:30:00-01"_s << utc(2024, 3, 2, 0, 30);
        QTest::newRow("blank before zone") << u"2024-03-01T08:00 Z"_s << utc(2024, 3, 1, 8);
        QTest::newRow("leap day") << u"2024-02-29"_s << local(2024, 2, 29);
        QTest::newRow("word") << u"yesterday"_s << QDateTime();
        QTest::newRow("empty") << QString() << QDateTime();
        QTest::newRow("single-digit month") << u"2024-3-1"_s << QDateTime();
        QTest::newRow("single-digit hour") << u"2024-03-01T8:00"_s << QDateTime();
        // A separator promises a time, so the input is refused and not read as a plain date.
        QTest::newRow("separator without time") << u"2024-03-01T"_s << QDateTime();
        QTest::newRow("leading blank") << u" 2024-03-01"_s << QDateTime();
        // The shape is right but 2023 has no such day; it must be refused, not rolled over to 1
        // March.
        QTest::newRow("no leap day") << u"2023-02-29"_s << QDateTime();
        QTest::newRow("month 13") << u"2024-13-01"_s << QDateTime();
        QTest::newRow("hour 25") << u"2024-03-01T25:00"_s << QDateTime();
        QTest::newRow("other script digits") << u"\u0662\u0660\u0662\u0664-03-01"_s << QDateTime();
    }

    void parsesDateTimes()
    {
        QFETCH(QString, input);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> parsed = tryParseDateTime(input);
        QCOMPARE(parsed.has_value(), expected.isValid());
        // A refused input ends here, since reading an empty optional is undefined.
        if (!parsed)
            return;
        // QDateTime's == compares moments, so on a machine set to UTC a local result would equal a
        // UTC one. Comparing the time spec and the parts tells them apart.
        QCOMPARE(parsed->timeSpec(), expected.timeSpec());
        QCOMPARE(parsed->date(), expected.date());
        QCOMPARE(parsed->time(), expected.time());
    }

    // Records which thread the coroutine continues on after co_await and compares it with the
    // thread that started it. Callers may then touch objects bound to their own thread after
    // awaiting.
    void decodesJsonMapsOffTheCallingThread()
    {
        QThread *const caller = QThread::currentThread();
        QThread *resumedOn = nullptr;
        // The captures live in the lambda object and not in the coroutine frame, so decode has to
        // be a named local that outlives the task.
        auto decode = [&]() -> QCoro::Task<QJsonObject> {
            QJsonObject map = co_await decodeJsonMap(u"{\"a\": 1, \"b\": [true, null], \"c\": {\"d\": \"x\"}}"_s);
            resumedOn = QThread::currentThread();
            co_return map;
        };
        // runTask hands back the finished result, so resumedOn has been set by the time it is
        // compared.
        const QJsonObject map = test::runTask(decode());
        QCOMPARE(resumedOn, caller);
        QCOMPARE(map.value(u"a"_s).toInt(), 1);
        QCOMPARE(map.value(u"b"_s).toArray().size(), 2);
        QCOMPARE(map.value(u"c"_s).toObject().value(u"d"_s).toString(), u"x"_s);
    }

    // Apart from the first and last rows these are valid JSON; they fail because the top level is
    // not an object.
    void refusesJsonThatIsNoObject_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("syntax error") << QByteArray("{\"a\": ");
        QTest::newRow("list") << QByteArray("[1, 2]");
        QTest::newRow("text") << QByteArray("\"hello\"");
        QTest::newRow("empty") << QByteArray();
    }

    void refusesJsonThatIsNoObject()
    {
        QFETCH(QByteArray, json);
        // The exception is expected from the whole expression, so runTask has to pass on what the
        // coroutine throws.
        QVERIFY_THROWS_EXCEPTION(GeneralFailure, test::runTask(decodeJsonMap(json)));
    }

    // One element is an object and the other a number: the first converts, and the second throws
    // and does not turn into an empty map.
    void copiesRecordsOfLists()
    {
        const QJsonArray list{QJsonObject{{u"id"_s, 1}}, 2};
        QCOMPARE(toJsonMap(list.at(0)).value(u"id"_s).toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(GeneralFailure, toJsonMap(list.at(1)));
    }

    void listsTimeZoneNames()
    {
        const QStringList &names = timeZoneNames();
        QVERIFY(names.size() > 100);
        QCOMPARE(names.first(), u"UTC"_s);
        QCOMPARE(names.count(u"UTC"_s), 1);
        // UTC leads the list outside the alphabetical order, so it is left out before the order is
        // checked.
        QStringList rest = names.mid(1);
        QStringList sorted = rest;
        sorted.sort(Qt::CaseSensitive);
        QCOMPARE(rest, sorted);
        // A set drops duplicates, so the sizes agree only if every name is unique.
        QCOMPARE(rest.size(), QSet<QString>(rest.begin(), rest.end()).size());
        QVERIFY(names.contains(u"Asia/Singapore"_s));
        // Both calls must return a reference to the same list, not to a fresh copy.
        QCOMPARE(&timeZoneNames(), &names);
    }

    // Blanks around a name are dropped and a known name is returned unchanged. Unknown and empty
    // names end as UTC, so the caller gets a usable name in each case.
    void normalizesTimeZoneNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks around a known zone") << u"  Asia/Singapore \t"_s << u"Asia/Singapore"_s;
        QTest::newRow("known zone") << u"Europe/London"_s << u"Europe/London"_s;
        QTest::newRow("lower-case utc") << u"utc"_s << u"UTC"_s;
        // Names are matched by exact case, so a lower-case zone counts as unknown and is not
        // corrected.
        QTest::newRow("lower-case zone") << u"asia/singapore"_s << u"UTC"_s;
        QTest::newRow("unknown") << u"Mars/Olympus_Mons"_s << u"UTC"_s;
        QTest::newRow("empty") << QString() << u"UTC"_s;
        QTest::newRow("blank") << u"   "_s << u"UTC"_s;
        // The other spellings of UTC are folded into one name, which the list above holds exactly
        // once.
        QTest::newRow("Etc/UTC") << u"Etc/UTC"_s << u"UTC"_s;
        QTest::newRow("Etc/GMT") << u"Etc/GMT"_s << u"UTC"_s;
        QTest::newRow("GMT") << u" GMT "_s << u"UTC"_s;
        QTest::newRow("UTC") << u"UTC"_s << u"UTC"_s;
    }

    void normalizesTimeZoneNames()
    {
        QFETCH(QString, name);
        QTEST(normalizeTimeZoneName(name), "expected");
    }

    void scalesFontSizes_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("expected");
        // The shorter sides, 900 and 400, fall on either side of the limit of 600 that
        // classifiesLayouts pins down.
        const QSizeF large(1440, 900);
        const QSizeF compact(400, 800);
        QTest::newRow("9 on large") << large << 9.0 << 12.0;
        // 10.5 still belongs to the step that gives 12, and 10.6 already to the one that gives 14.
        QTest::newRow("10.5 on large") << large << 10.5 << 12.0;
        QTest::newRow("10.6 on large") << large << 10.6 << 14.0;
        QTest::newRow("11 on large") << large << 11.0 << 14.0;
        QTest::newRow("12 on large") << large << 12.0 << 14.0;
        QTest::newRow("13 on large") << large << 13.0 << 16.0;
        QTest::newRow("16 on large") << large << 16.0 << 16.0;
        // Above 16 the sizes grow in proportion: 20 times 1.25 is 25, and 17 times 1.25 is 21.25,
        // expected as 21.
        QTest::newRow("20 on large") << large << 20.0 << 25.0;
        QTest::newRow("17 on large") << large << 17.0 << 21.0;
        // On a compact screen 9 is raised to 10, while 13 stays as it is.
        QTest::newRow("9 on compact") << compact << 9.0 << 10.0;
        QTest::newRow("13 on compact") << compact << 13.0 << 13.0;
    }

    void scalesFontSizes()
    {
        QFETCH(QSizeF, screen);
        QFETCH(double, size);
        QTEST(scaledFontSize(screen, size), "expected");
    }

    void classifiesLayouts_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("scaled11");
        QTest::newRow("large") << QSizeF(1440, 900) << false << 14.0;
        // The shorter side decides, whether it is the width or the height. Exactly 600 is not
        // compact yet, 599.5 is.
        QTest::newRow("shorter side 600") << QSizeF(600, 1000) << false << 14.0;
        QTest::newRow("shorter side 599.5") << QSizeF(1000, 599.5) << true << 11.0;
    }

    void classifiesLayouts()
    {
        QFETCH(QSizeF, screen);
        QTEST(isCompactLayout(screen), "compact");
        QTEST(wideLayoutScale(screen, 11), "scaled11");
        // Holds only where the helper counts the host as a desktop, so this test is bound to such
        // platforms.
        QVERIFY(isDesktopPlatform());
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The moc output is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(ValueHelpersTest)
#include "test_value_helpers.moc"
