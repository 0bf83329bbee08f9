#include "panels/macd/insights/macd_profile_insights.h"

#include <algorithm>

#include "panels/macd/insights/macd_answer_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {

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
    MacdProfileInsights out;
    out.profiles = profiles;
    const QList<QJsonObject> rows = macdRowsOf(answer);
    const qsizetype n = rows.size();
    const qsizetype p = profiles.size();

    // One pass over the rows: per profile its series, per row its directions.
    QList<QList<MacdHistogram>> histograms(p);
    QList<QList<MacdDirection>> directions(p);
    QList<QList<MacdDirection>> samples;
    samples.reserve(n);
    QList<MacdHistogram> previousAtLast(p);
    for (qsizetype j = 0; j < p; ++j) {
        histograms[j].reserve(n);
        directions[j].reserve(n);
    }
    // A direction usually repeats the row before: that text is shared rather than made again.
    QList<QJsonValue> lastDirection(p);
    for (qsizetype i = 0; i < n; ++i) {
        const QJsonObject byProfile = macdProfilesOf(rows[i]);
        QList<MacdDirection> sample;
        sample.reserve(p);
        for (qsizetype j = 0; j < p; ++j) {
            const QJsonObject profile = byProfile.value(profiles[j]).toObject();
            histograms[j].append(macdNumberOf(profile.value(u"histogram"_s)));
            const QJsonValue direction = profile.value(u"direction"_s);
            if (i > 0 && direction == lastDirection[j]) {
                sample.append(directions[j].last());
            } else {
                sample.append(macdTextOf(direction));
                lastDirection[j] = direction;
            }
            directions[j].append(sample.last());
            if (i == n - 1)
                previousAtLast[j] = macdNumberOf(profile.value(u"prev_histogram"_s));
        }
        samples.append(std::move(sample));
    }
    // Only each profile's first record and those whose bias moved can be a latest change, so
    // the rest are left out; the order by sample, then profile, stays.
    QList<MacdDirectionSample> records;
    {
        QList<std::optional<MacdDirectionBias>> last(p);
        for (qsizetype i = 0; i < n; ++i) {
            for (qsizetype j = 0; j < p; ++j) {
                const MacdDirectionBias bias = macdDirectionBiasOf(directions[j][i]);
                if (last[j] == bias)
                    continue;
                last[j] = bias;
                records.append(MacdDirectionSample{profiles[j], directions[j][i],
                                                   truncateLabel(rows[i].value(u"timestamp"_s)), int(i)});
            }
        }
    }
    for (qsizetype j = 0; j < p; ++j)
        out.transitions.insert(profiles[j], detectMacdTransitions(histograms[j], directions[j]));
    out.stability = measureMacdStability(samples);
    out.latestChanges = latestMacdDirectionChanges(records);
    if (n == 0) {
        out.strength = scoreMacdSignalStrength(0, out.agreement, 0, false, out.stability);
        return out;
    }

    out.agreement = macdProfileAgreement(samples.last());
    const bool sided = out.agreement.bias == MacdDirectionBias::bullish || out.agreement.bias == MacdDirectionBias::bearish;
    int momentum = 0;
    int opposing = 0;
    bool crossover = false;
    for (qsizetype j = 0; j < p; ++j) {
        const MacdDirectionBias bias = macdDirectionBiasOf(directions[j].last());
        MacdHistogram previous = previousAtLast[j];
        if (!previous && n >= 2)
            previous = histograms[j][n - 2];
        const MacdMomentumPhase phase = momentumPhaseOf(histograms[j].last(), previous);
        if ((phase == MacdMomentumPhase::bullishAccelerating || phase == MacdMomentumPhase::bearishAccelerating)
            && bias == out.agreement.bias)
            ++momentum;
        if (sided && bias != out.agreement.bias)
            ++opposing;
        for (qsizetype k = std::max<qsizetype>(1, n - 3); k < n; ++k) {
            if (crossoverOf(histograms[j][k - 1], histograms[j][k]))
                crossover = true;
        }
    }
    out.strength = scoreMacdSignalStrength(momentum, out.agreement, opposing, crossover, out.stability);
    return out;
}

const MacdProfileInsights &MacdProfileInsightsCache::insightsFor(quint64 responseSerial, const QJsonObject &answer,
                                                                 const QStringList &profiles)
{
    if (m_serial != responseSerial || m_profiles != profiles) {
        m_value = computeMacdProfileInsights(answer, profiles);
        m_serial = responseSerial;
        m_profiles = profiles;
        ++m_computations;
    }
    return m_value;
}

} // namespace vantorel
