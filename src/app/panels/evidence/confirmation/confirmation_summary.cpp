#include "panels/evidence/confirmation/confirmation_summary.h"

#include <algorithm>

#include <QHash>

#include "panels/evidence/confirmation/confirmation_rows.h"
#include "panels/evidence/evidence_values.h"
#include "panels/scanner/scanner_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
struct Group
{
    QList<const QJsonObject *> bullish;
    QList<const QJsonObject *> bearish;
};

int confirmedAmong(const QList<const QJsonObject *> &readings)
{
    return int(std::count_if(readings.begin(), readings.end(), [](const QJsonObject *reading) {
        return rowValueText(reading->value(u"status"_s)) == u"CONFIRMED";
    }));
}
} // namespace

int summaryStatusRank(const QString &status)
{
    if (status == u"CONFIRMED")
        return 3;
    if (status == u"DEVELOPING")
        return 2;
    if (status == u"WATCH")
        return 1;
    return 0;
}

int compareReadingStrength(const QJsonObject &a, const QJsonObject &b)
{
    const int rankA = summaryStatusRank(rowValueText(a.value(u"status"_s)));
    const int rankB = summaryStatusRank(rowValueText(b.value(u"status"_s)));
    if (rankA != rankB)
        return rankA > rankB ? -1 : 1;
    const double scoreA = parseDoubleOrZero(a.value(u"confluence_score"_s).toVariant());
    const double scoreB = parseDoubleOrZero(b.value(u"confluence_score"_s).toVariant());
    if (scoreA != scoreB)
        return scoreA > scoreB ? -1 : 1;
    return 0;
}

QList<ConfirmationSummaryEntry> rankConfirmationSummary(const QList<QJsonObject> &rows, const QString &side, int limit)
{
    const bool bullishSide = side == u"BULLISH";
    if (!bullishSide && side != u"BEARISH")
        return {};
    QStringList order; // the groups in the order of their first reading
    QHash<QString, Group> groups;
    for (const QJsonObject &row : rows) {
        if (summaryStatusRank(rowValueText(row.value(u"status"_s))) == 0)
            continue;
        const QString direction = rowValueText(row.value(u"direction"_s));
        if (direction != u"BULLISH" && direction != u"BEARISH")
            continue;
        const QString symbol = rowValueText(row.value(u"symbol"_s));
        if (symbol.isEmpty())
            continue;
        const QString key = displaySymbol(symbol);
        auto found = groups.find(key);
        if (found == groups.end()) {
            order.append(key);
            found = groups.insert(key, Group());
        }
        (direction == u"BULLISH" ? found->bullish : found->bearish).append(&row);
    }

    QList<ConfirmationSummaryEntry> entries;
    for (const QString &key : order) {
        const Group &group = groups[key];
        const QList<const QJsonObject *> &mine = bullishSide ? group.bullish : group.bearish;
        const QList<const QJsonObject *> &theirs = bullishSide ? group.bearish : group.bullish;
        if (mine.isEmpty())
            continue;
        if (mine.size() < theirs.size())
            continue;
        if (mine.size() == theirs.size() && confirmedAmong(mine) < confirmedAmong(theirs))
            continue;
        const QJsonObject *strongest = mine.first();
        QStringList timeframes;
        for (const QJsonObject *reading : mine) {
            if (compareReadingStrength(*reading, *strongest) < 0)
                strongest = reading;
            const QJsonValue timeframe = reading->value(u"timeframe"_s);
            if (!timeframe.isUndefined() && !timeframe.isNull())
                timeframes.append(rowValueText(timeframe));
        }
        entries.append({key, *strongest, sortTimeframes(timeframes), int(theirs.size())});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ConfirmationSummaryEntry &a, const ConfirmationSummaryEntry &b) {
                         if (const int strength = compareReadingStrength(a.strongest, b.strongest))
                             return strength < 0;
                         if (a.timeframes.size() != b.timeframes.size())
                             return a.timeframes.size() > b.timeframes.size();
                         return a.symbol < b.symbol;
                     });
    if (entries.size() > limit)
        entries.resize(std::max(0, limit));
    return entries;
}

} // namespace vantorel
