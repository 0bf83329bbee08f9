/*
 * Picks the rows that the Summary sides and the rotation list show out of leaders that are already
 * filtered and ordered. The functions keep no state and never reorder: each walks its input once
 * and copies the matching rows. The limit read from the answer is meant to be passed as the cap of
 * a side.
 */
#include "panels/scanner/intelligence/summary/leaderboard_summary.h"

#include <QSet>

#include "alerts/stringify_value.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kDefaultTopLimit = 10;
constexpr int kRotationCoins = 12;

QString textOf(const QJsonValue &value)
{
    return stringifyValue(value.toVariant());
}
} // namespace

int summaryTopLimit(const QJsonObject &data)
{
    const QJsonValue limit = data.value(u"summary_top_limit");
    // The fraction is dropped, so 7.9 gives 7.
    return limit.isDouble() ? int(limit.toDouble()) : kDefaultTopLimit;
}

QList<QJsonObject> leadersOfSide(const QList<QJsonObject> &leaders, const QString &side, int cap)
{
    QList<QJsonObject> rows;
    for (const QJsonObject &leader : leaders) {
        // Tested before the append, so a cap of 0 or less gives an empty list.
        if (rows.size() >= cap)
            break;
        if (textOf(leader.value(u"direction")).toUpper() == side)
            rows.append(leader);
    }
    return rows;
}

bool matchesSymbolFilter(const QString &rotationSymbolFilter, const QJsonObject &row)
{
    return rotationSymbolFilter == u"ALL" || textOf(row.value(u"symbol")) == rotationSymbolFilter;
}

QList<QJsonObject> rotationMapRows(const QList<QJsonObject> &leaders, const QJsonObject &data)
{
    QSet<QString> coins;
    for (const QJsonObject &leader : leaders) {
        // The set counts distinct coins, so a coin repeated among the leaders takes one place.
        if (coins.size() >= kRotationCoins)
            break;
        if (leader.contains(u"symbol"))
            coins.insert(textOf(leader.value(u"symbol")));
    }
    QList<QJsonObject> rows;
    for (const QJsonObject &row : rowsOf(data.value(u"rotation"))) {
        if (coins.contains(textOf(row.value(u"symbol"))))
            rows.append(row);
    }
    return rows;
}

} // namespace vantorel
