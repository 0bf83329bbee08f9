/*
 * Picks the leading rows of one side for a short ranked list. rankTopTrendCoins keeps the rows
 * that pass isTopTrendCandidate, orders them with compareTopTrendRows and cuts last, so the limit
 * applies to the ranking and not to the input order.
 */
#include "panels/trends/tracker/trend_top_coins.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "foundation/values/value_readers.h"
#include "panels/trends/tracker/trend_row_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

bool isTopTrendCandidate(const QJsonObject &row, const QString &side)
{
    static const QStringList holding{u"building"_s, u"strong"_s, u"steady"_s, u"counter_trend"_s};
    return trendTextOf(row.value(u"side"_s)) == side && holding.contains(trendTextOf(row.value(u"status"_s)));
}

bool compareTopTrendRows(const QJsonObject &a, const QJsonObject &b)
{
    const bool alignedA = trendFlag(a, u"aligned"_s);
    const bool alignedB = trendFlag(b, u"aligned"_s);
    if (alignedA != alignedB)
        return alignedA;
    // Magnitudes let both sides share one rule: -80 ranks before -60 just as 80 ranks before 60.
    const double valueA = std::abs(asDoubleOrZero(a.value(u"value"_s).toVariant()));
    const double valueB = std::abs(asDoubleOrZero(b.value(u"value"_s).toVariant()));
    if (valueA != valueB)
        return valueA > valueB;
    // Signed, unlike the score: a change of 2 ranks before one of -5.
    const double changeA = asDoubleOrZero(a.value(u"strength_change"_s).toVariant());
    const double changeB = asDoubleOrZero(b.value(u"strength_change"_s).toVariant());
    if (changeA != changeB)
        return changeA > changeB;
    return trendTextOf(a.value(u"symbol"_s)) < trendTextOf(b.value(u"symbol"_s));
}

QList<QJsonObject> rankTopTrendCoins(const QList<QJsonObject> &rows, const QString &side, int limit)
{
    QList<QJsonObject> ranked;
    for (const QJsonObject &row : rows) {
        if (isTopTrendCandidate(row, side))
            ranked.append(row);
    }
    // Stable, so rows equal in all four keys keep their input order.
    std::stable_sort(ranked.begin(), ranked.end(), compareTopTrendRows);
    // Only shrinks; resizing a shorter list would append empty objects.
    if (ranked.size() > limit)
        ranked.resize(limit);
    return ranked;
}

} // namespace vantorel
