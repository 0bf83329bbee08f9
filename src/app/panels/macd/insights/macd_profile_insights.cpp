/*
 * Derives the MACD view's insights from a sample table whose rows run from oldest to newest. The
 * cells are first laid out per profile and per sample; transitions, stability and latest changes
 * then come from the whole history, agreement and strength from its end. The overload for a JSON
 * answer builds a table and hands over to the one that does the work. The cache in front keeps a
 * single result, known by response serial and profile list.
 */
#include "panels/macd/insights/macd_profile_insights.h"

#include <algorithm>

#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_sample_table.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The last row is the newest, so its profiles stand in when the answer lists none. With no rows
// either, the result is an empty list.
QStringList macdProfileKeysOf(const QJsonObject &answer)
{
    const QStringList listed = macdTextListOf(answer.value(u"profiles"_s));
    if (!listed.isEmpty())
        return listed;
    const QList<QJsonObject> rows = macdRowsOf(answer);
    return rows.isEmpty() ? QStringList() : macdProfilesOf(rows.last()).keys();
}

MacdProfileInsights computeMacdProfileInsights(const QJsonObject &answer, const QStringList &profiles)
{
    return computeMacdProfileInsights(MacdSampleTable::of(macdRowsOf(answer)), profiles);
}

// A profile the table doesn't know has key index -1. Its cells then read as absent, with no
// histogram, no direction and a neutral bias, so it still takes part in each step below.
MacdProfileInsights computeMacdProfileInsights(const MacdSampleTable &table, const QStringList &profiles)
{
    MacdProfileInsights out;
    out.profiles = profiles;
    const qsizetype n = table.rowCount();
    const qsizetype p = profiles.size();
    QList<int> keys;
    for (const QString &profile : profiles)
        keys.append(table.keyIndex(profile));

    // Per profile its series, per row its directions.
    QList<QList<MacdHistogram>> histograms(p);
    QList<QList<MacdDirection>> directions(p);
    for (qsizetype j = 0; j < p; ++j) {
        histograms[j].reserve(n);
        directions[j].reserve(n);
        for (int i = 0; i < int(n); ++i) {
            const MacdSampleTable::Cell &cell = table.cell(i, keys[j]);
            histograms[j].append(cell.histogram);
            directions[j].append(cell.direction);
        }
    }
    // Indexed by sample and then profile, the other way round from histograms and directions.
    QList<QList<MacdDirectionBias>> biases;
    biases.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        QList<MacdDirectionBias> sample;
        sample.reserve(p);
        for (qsizetype j = 0; j < p; ++j)
            sample.append(table.cell(int(i), keys[j]).bias);
        biases.append(std::move(sample));
    }
    // Only each profile's first record and those whose bias moved can be a latest change, so
    // the rest are left out; the order by sample, then profile, stays.
    QList<MacdDirectionSample> records;
    {
        // Empty at first, so a profile's first sample differs from it and is recorded. Biases of
        // bullish, bullish, bearish leave records for samples 0 and 2.
        QList<std::optional<MacdDirectionBias>> last(p);
        for (qsizetype i = 0; i < n; ++i) {
            for (qsizetype j = 0; j < p; ++j) {
                const MacdDirectionBias bias = biases[i][j];
                if (last[j] == bias)
                    continue;
                last[j] = bias;
                records.append(MacdDirectionSample{profiles[j], directions[j][i], table.label(int(i)), int(i)});
            }
        }
    }
    for (qsizetype j = 0; j < p; ++j)
        out.transitions.insert(profiles[j], detectMacdTransitions(histograms[j], directions[j]));
    out.stability = measureMacdStability(biases);
    out.latestChanges = latestMacdDirectionChanges(records);
    // Returns before the calls to last() below, which need at least one sample.
    if (n == 0) {
        out.strength = scoreMacdSignalStrength(0, out.agreement, 0, false, out.stability);
        return out;
    }

    QList<MacdDirection> newest;
    for (qsizetype j = 0; j < p; ++j)
        newest.append(directions[j].last());
    out.agreement = macdProfileAgreement(newest);
    // Opposing profiles are counted against a bullish or bearish agreement; a neutral profile then
    // counts as opposing too.
    const bool sided = out.agreement.bias == MacdDirectionBias::bullish || out.agreement.bias == MacdDirectionBias::bearish;
    int momentum = 0;
    int opposing = 0;
    bool crossover = false;
    for (qsizetype j = 0; j < p; ++j) {
        const MacdDirectionBias bias = macdDirectionBiasOf(directions[j].last());
        // The row's own previous histogram comes first; the sample before stands in when it is
        // missing.
        MacdHistogram previous = table.cell(int(n - 1), keys[j]).previous;
        if (!previous && n >= 2)
            previous = histograms[j][n - 2];
        const MacdMomentumPhase phase = momentumPhaseOf(histograms[j].last(), previous);
        if ((phase == MacdMomentumPhase::bullishAccelerating || phase == MacdMomentumPhase::bearishAccelerating)
            && bias == out.agreement.bias)
            ++momentum;
        if (sided && bias != out.agreement.bias)
            ++opposing;
        // Looks at the last three steps: with n = 10, k runs over 7, 8 and 9, so samples 6 to 9
        // are compared. Starting at 1 or later keeps k - 1 valid in short tables.
        for (qsizetype k = std::max<qsizetype>(1, n - 3); k < n; ++k) {
            if (crossoverOf(histograms[j][k - 1], histograms[j][k]))
                crossover = true;
        }
    }
    out.strength = scoreMacdSignalStrength(momentum, out.agreement, opposing, crossover, out.stability);
    return out;
}

// The serial stands for the table, so a caller must pass a new one with new rows or it gets the
// old result. The reference points at m_value, which the next call with another serial or profile
// list overwrites.
const MacdProfileInsights &MacdProfileInsightsCache::insightsFor(quint64 responseSerial, const MacdSampleTable &table,
                                                                 const QStringList &profiles)
{
    if (m_serial != responseSerial || m_profiles != profiles) {
        m_value = computeMacdProfileInsights(table, profiles);
        m_serial = responseSerial;
        m_profiles = profiles;
        ++m_computations;
    }
    return m_value;
}

} // namespace vantorel
