/*
 * Compares a computed indicator line with an expected one, entry by entry, and puts every
 * difference into the text of a failed test. COMPARE_LINE calls lineDifference(), which settles
 * the lengths first, then runs each pair through sameValue() and collects the mismatches.
 * repeated() and joined() build expected lines from runs, such as a stretch of N followed by
 * values.
 */
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTest>

// Indicator lines in test tables: NaN entries (N) mean "no value" and equal each other.
namespace indicator_lines {

using Line = std::vector<double>;
using Flags = std::vector<std::optional<bool>>;
using Counts = std::vector<int>;

inline constexpr double N = std::numeric_limits<double>::quiet_NaN();

inline bool sameValue(double actual, double expected)
{
    // NaN compares unequal even to itself, so it is settled before the subtraction; a number
    // against NaN is a mismatch.
    if (std::isnan(expected) || std::isnan(actual))
        return std::isnan(expected) && std::isnan(actual);
    // Absolute up to a size of 1, relative beyond it: an expected 50000 allows a difference of
    // 5e-5.
    return std::abs(actual - expected) <= 1e-9 * std::max(1.0, std::abs(expected));
}

inline QString valueText(double value)
{
    return std::isnan(value) ? QStringLiteral("none") : QString::number(value, 'g', 12);
}

// Where two lines differ, as text; empty when they agree.
inline QString lineDifference(const Line &actual, const Line &expected)
{
    // The loop below indexes both lines by the length of the actual one, so unequal lengths must
    // leave here.
    if (actual.size() != expected.size())
        return QStringLiteral("length %1, expected %2").arg(actual.size()).arg(expected.size());
    QStringList faults;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (!sameValue(actual[i], expected[i]))
            faults << QStringLiteral("[%1] %2, expected %3").arg(i).arg(valueText(actual[i]), valueText(expected[i]));
    }
    return faults.join(QStringLiteral("; "));
}

inline Line repeated(std::size_t count, double value)
{
    return Line(count, value);
}

inline Line joined(Line first, const Line &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Index of the first entry with a value; -1 when there is none.
inline int firstValueIndex(const Line &line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!std::isnan(line[i]))
            return int(i);
    }
    return -1;
}

} // namespace indicator_lines

// QVERIFY2 returns from the enclosing function on failure, so use this directly in a test slot.
#define COMPARE_LINE(actual, expected)                                                                                 \
    do {                                                                                                               \
        const QString difference_ = indicator_lines::lineDifference((actual), (expected));                             \
        QVERIFY2(difference_.isEmpty(), qPrintable(QStringLiteral(#actual ": ") + difference_));                       \
    } while (false)
