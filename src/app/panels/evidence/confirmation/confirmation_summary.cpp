/*
 * Boils a flat list of reading rows down to ranked entries, one per symbol, for the side asked
 * for. Rows pass through filtering, grouping by display symbol, a choice of side, sorting and a
 * cut to the limit. The working structs borrow instead of copying: a Candidate points into a
 * Group, a Group into the vector of Readings, and a Reading into the caller's rows, so none of
 * these may move until the entries are built.
 */
#include "panels/evidence/confirmation/confirmation_summary.h"

#include <algorithm>
#include <vector>

#include <QHash>

#include "panels/evidence/confirmation/confirmation_rows.h"
#include "panels/evidence/evidence_values.h"
#include "panels/scanner/scanner_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// What the ranking reads of a reading, taken once per row rather than per comparison.
struct Reading
{
    const QJsonObject *row = nullptr;
    int rank = 0;
    double score = 0;
    bool confirmed = false;
};

struct Group
{
    QList<const Reading *> bullish;
    QList<const Reading *> bearish;
};

struct Candidate
{
    QString symbol;
    const Reading *strongest = nullptr;
    // Points at a list inside the hash of groups, so that hash must not change while candidates
    // exist.
    const QList<const Reading *> *mine = nullptr;
    int timeframeCount = 0;
    int opposing = 0;
};

// Comparator in the negative-first style. Rank outweighs any score: rank 3 with score 10 comes
// before rank 2 with score 90. The 0 on a tie lets the summary sort go on to its own tie-breaks.
int strength(const Reading &a, const Reading &b)
{
    if (a.rank != b.rank)
        return a.rank > b.rank ? -1 : 1;
    if (a.score != b.score)
        return a.score > b.score ? -1 : 1;
    return 0;
}

int confirmedAmong(const QList<const Reading *> &readings)
{
    return int(std::count_if(readings.begin(), readings.end(), [](const Reading *reading) { return reading->confirmed; }));
}

double scoreOf(const QJsonObject &row)
{
    return parseDoubleOrZero(row.value(u"confluence_score"_s).toVariant());
}
} // namespace

// Matching is exact, so a lower-case "confirmed" gives 0. rankConfirmationSummary drops rows of
// rank 0 before it counts anything.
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

// Goes through strength() so that other callers order readings just as the summary does. The
// confirmed flag stays false because strength() does not read it.
int compareReadingStrength(const QJsonObject &a, const QJsonObject &b)
{
    const Reading readingA{&a, summaryStatusRank(rowValueText(a.value(u"status"_s))), scoreOf(a)};
    const Reading readingB{&b, summaryStatusRank(rowValueText(b.value(u"status"_s))), scoreOf(b)};
    return strength(readingA, readingB);
}

// Each call handles one side from scratch. A symbol with 3 bullish and 2 bearish readings is
// listed by the BULLISH call with opposing 2 and skipped by the BEARISH one.
QList<ConfirmationSummaryEntry> rankConfirmationSummary(const QList<QJsonObject> &rows, const QString &side, int limit)
{
    const bool bullishSide = side == u"BULLISH";
    if (!bullishSide && side != u"BEARISH")
        return {};
    std::vector<Reading> readings;
    readings.reserve(std::size_t(rows.size())); // never grows, so the groups' pointers stay good
    QStringList order; // the groups in the order of their first reading
    QHash<QString, Group> groups;
    for (const QJsonObject &row : rows) {
        const int rank = summaryStatusRank(rowValueText(row.value(u"status"_s)));
        if (rank == 0)
            continue;
        const QString direction = rowValueText(row.value(u"direction"_s));
        if (direction != u"BULLISH" && direction != u"BEARISH")
            continue;
        const QString symbol = rowValueText(row.value(u"symbol"_s));
        if (symbol.isEmpty())
            continue;
        const Reading &reading = readings.emplace_back(Reading{&row, rank, scoreOf(row), rank == 3});
        // Raw symbols that share a display form fall into one group.
        const QString key = displaySymbol(symbol);
        auto found = groups.find(key);
        if (found == groups.end()) {
            order.append(key);
            found = groups.insert(key, Group());
        }
        (direction == u"BULLISH" ? found->bullish : found->bearish).append(&reading);
    }

    std::vector<Candidate> candidates;
    candidates.reserve(std::size_t(order.size()));
    for (const QString &key : order) {
        // The key is known to exist, so this lookup inserts nothing and the list addresses taken
        // below hold.
        const Group &group = groups[key];
        const QList<const Reading *> &mine = bullishSide ? group.bullish : group.bearish;
        const QList<const Reading *> &theirs = bullishSide ? group.bearish : group.bullish;
        if (mine.isEmpty())
            continue;
        if (mine.size() < theirs.size())
            continue;
        // At 2 against 2, one Confirmed against two loses the side; equal numbers let both sides
        // keep the symbol.
        if (mine.size() == theirs.size() && confirmedAmong(mine) < confirmedAmong(theirs))
            continue;
        Candidate candidate{key, mine.first(), &mine, 0, int(theirs.size())};
        for (const Reading *reading : mine) {
            // Strictly stronger only, so the earliest of equal readings stays.
            if (strength(*reading, *candidate.strongest) < 0)
                candidate.strongest = reading;
            const QJsonValue timeframe = reading->row->value(u"timeframe"_s);
            // Adds 0 or 1 per reading, so a timeframe that occurs twice counts twice.
            candidate.timeframeCount += !timeframe.isUndefined() && !timeframe.isNull();
        }
        candidates.push_back(candidate);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        if (const int stronger = strength(*a.strongest, *b.strongest))
            return stronger < 0;
        if (a.timeframeCount != b.timeframeCount)
            return a.timeframeCount > b.timeframeCount;
        // Keys are unique among candidates, so this last test settles any remaining tie.
        return a.symbol < b.symbol;
    });
    // Only the kept entries take their timeframes and a copy of their reading.
    QList<ConfirmationSummaryEntry> entries;
    // A negative limit is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const std::size_t kept = std::min(candidates.size(), std::size_t(std::max(0, limit)));
    entries.reserve(qsizetype(kept));
    for (std::size_t i = 0; i < kept; ++i) {
        const Candidate &candidate = candidates[i];
        QStringList timeframes;
        for (const Reading *reading : *candidate.mine) {
            const QJsonValue timeframe = reading->row->value(u"timeframe"_s);
            if (!timeframe.isUndefined() && !timeframe.isNull())
                timeframes.append(rowValueText(timeframe));
        }
        entries.append({candidate.symbol, *candidate.strongest->row, sortTimeframes(timeframes), candidate.opposing});
    }
    return entries;
}

} // namespace vantorel
