/*
 * Holds the calculations behind the MACD insights: direction texts and histogram values go in;
 * biases, phases, agreement, stability, scores and transitions come out. Most of the analysis
 * rests on macdDirectionBiasOf(), which reduces free text to a bias; agreement and stability
 * computed from those biases then feed the strength score. The functions keep no state between
 * calls, and those that take sample lists expect them oldest first. The readers at the end turn
 * loosely typed JSON into optional values, so that missing data stays distinct from zero.
 */
#include "panels/macd/insights/macd_analytics.h"

#include <algorithm>
#include <cmath>

#include <QHash>
#include <QVariant>

#include "foundation/settings/market_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
int roundHalfAway(double value)
{
    return int(std::round(value)); // std::round takes halves away from zero
}

// The trimmed text, none when empty; compared without case below, so nothing is allocated.
std::optional<QStringView> trimmedOrNone(const MacdDirection &value)
{
    if (!value)
        return std::nullopt;
    const QStringView text = QStringView(*value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

bool isOneOf(QStringView text, std::initializer_list<QStringView> words)
{
    for (const QStringView word : words) {
        if (text.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

QString macdEnumText(MacdDirectionBias value)
{
    // The enum value is the index here, so the names must stand in the order of the enumerators;
    // adding or moving an enumerator means changing this list too. The same holds for the other
    // name tables below.
    static const char *const names[] = {"bullish", "bearish", "neutral", "mixed"};
    return u"MacdDirectionBias."_s + QString::fromLatin1(names[int(value)]);
}

QString macdEnumText(MacdMomentumPhase value)
{
    static const char *const names[] = {"bullishAccelerating", "bullishWeakening", "bearishAccelerating",
                                        "bearishWeakening", "flat"};
    return u"MacdMomentumPhase."_s + QString::fromLatin1(names[int(value)]);
}

QString macdEnumText(MacdCrossoverDirection value)
{
    return u"MacdCrossoverDirection."_s + (value == MacdCrossoverDirection::bullish ? u"bullish"_s : u"bearish"_s);
}

QString macdEnumText(MacdPropagationStatus value)
{
    static const char *const names[] = {"sequential", "synchronized", "notSequential", "notAligned",
                                        "insufficientHistory"};
    return u"MacdPropagationStatus."_s + QString::fromLatin1(names[int(value)]);
}

MacdArgumentError::MacdArgumentError(const QString &message) : std::invalid_argument(message.toStdString()) {}

// Case and outer spaces don't matter, so " buy " is bullish. Missing, blank and unknown texts all
// become neutral, and mixed is not produced here; it comes from macdProfileAgreement() when no
// side leads.
MacdDirectionBias macdDirectionBiasOf(const MacdDirection &value)
{
    if (!value)
        return MacdDirectionBias::neutral;
    const QStringView text = QStringView(*value).trimmed();
    if (isOneOf(text, {u"LONG", u"BULLISH", u"UP", u"BUY"}))
        return MacdDirectionBias::bullish;
    if (isOneOf(text, {u"SHORT", u"BEARISH", u"DOWN", u"SELL"}))
        return MacdDirectionBias::bearish;
    return MacdDirectionBias::neutral;
}

MacdMomentumPhase momentumPhaseOf(MacdHistogram histogram, MacdHistogram previous)
{
    // A missing value on either side is treated like no movement, so gaps in the data never look
    // like momentum.
    if (!histogram || !previous || *histogram == *previous)
        return MacdMomentumPhase::flat;
    const double h = *histogram;
    const double p = *previous;
    // The sign of the current value picks the side, and zero belongs to the bullish one. A move
    // from 2 to 1 is bullish weakening, from -1 to -2 bearish accelerating, and from -1 to 0
    // bullish accelerating.
    if (h >= 0)
        return h > p ? MacdMomentumPhase::bullishAccelerating : MacdMomentumPhase::bullishWeakening;
    return h > p ? MacdMomentumPhase::bearishWeakening : MacdMomentumPhase::bearishAccelerating;
}

std::optional<MacdCrossoverDirection> crossoverOf(MacdHistogram previous, MacdHistogram histogram)
{
    if (!previous || !histogram)
        return std::nullopt;
    // Zero counts as not yet crossed: -0.3 to 0 gives nothing, and the following step from 0 to
    // 0.2 gives the bullish crossover. The step is thus reported when the value leaves zero, not
    // when it reaches it.
    if (*previous <= 0 && *histogram > 0)
        return MacdCrossoverDirection::bullish;
    if (*previous >= 0 && *histogram < 0)
        return MacdCrossoverDirection::bearish;
    return std::nullopt;
}

MacdProfileAgreement macdProfileAgreement(const QList<MacdDirection> &directions)
{
    int bullish = 0;
    int bearish = 0;
    int other = 0;
    for (const MacdDirection &direction : directions) {
        switch (macdDirectionBiasOf(direction)) {
        case MacdDirectionBias::bullish:
            ++bullish;
            break;
        case MacdDirectionBias::bearish:
            ++bearish;
            break;
        default:
            ++other;
        }
    }
    const int most = std::max({bullish, bearish, other});
    // Counts how many groups share the top count, since only a single leader may set the bias. Two
    // bullish, one bearish and one other give bullish with 2 of 4; two bullish and two bearish
    // give mixed, still with 2 of 4. An empty list gives mixed with 0 of 0.
    const int atMost = int(bullish == most) + int(bearish == most) + int(other == most);
    MacdDirectionBias bias = MacdDirectionBias::mixed;
    if (most > 0 && atMost == 1)
        bias = bullish == most ? MacdDirectionBias::bullish
                               : (bearish == most ? MacdDirectionBias::bearish : MacdDirectionBias::neutral);
    return {bias, most, bullish + bearish + other};
}

// Converts the texts and hands over to the overload on biases, so LONG followed by BUY counts as
// unchanged.
MacdStability measureMacdStability(const QList<QList<MacdDirection>> &samples)
{
    QList<QList<MacdDirectionBias>> biases;
    biases.reserve(samples.size());
    for (const QList<MacdDirection> &sample : samples) {
        QList<MacdDirectionBias> row;
        row.reserve(sample.size());
        for (const MacdDirection &direction : sample)
            row.append(macdDirectionBiasOf(direction));
        biases.append(std::move(row));
    }
    return measureMacdStability(biases);
}

MacdStability measureMacdStability(const QList<QList<MacdDirectionBias>> &samples)
{
    const qsizetype n = samples.size();
    if (n == 0 || samples.last().isEmpty())
        return {};
    const QList<MacdDirectionBias> &last = samples.last();
    const qsizetype profiles = last.size();
    // Starts at the highest possible run and is lowered to the shortest run of any profile, so one
    // profile that has just turned brings the result down to 1.
    qsizetype stable = n;
    for (qsizetype j = 0; j < profiles; ++j) {
        qsizetype run = 0;
        for (qsizetype k = n - 1; k >= 0; --k) {
            // Profiles are matched by position. An older row too short to hold this profile ends
            // its run, as a different bias does.
            if (samples[k].size() <= j || samples[k][j] != last[j])
                break;
            ++run;
        }
        stable = std::min(stable, run);
    }
    int changes = 0;
    // Looks at no more than the last six steps between neighbouring samples: with n = 10, k runs
    // from 4 to 9. Starting at 1 or later keeps k - 1 valid in short histories.
    for (qsizetype k = std::max<qsizetype>(1, n - 6); k < n; ++k) {
        const QList<MacdDirectionBias> &before = samples[k - 1];
        const QList<MacdDirectionBias> &after = samples[k];
        for (qsizetype j = 0; j < profiles; ++j) {
            if (before.size() > j && after.size() > j && before[j] != after[j])
                ++changes;
        }
    }
    // The last flag is set at an average of two changes per profile in that window, so three
    // profiles need 6 changes.
    return {int(stable), changes, changes >= 2 * profiles};
}

MacdSignalStrength scoreMacdSignalStrength(int momentumCount, const MacdProfileAgreement &agreement,
                                           int opposingCount, bool crossover, const MacdStability &stability)
{
    // With no profiles the divisor becomes 1, which avoids dividing by zero.
    const double n = agreement.totalProfiles == 0 ? 1.0 : double(agreement.totalProfiles);
    MacdSignalStrength s;
    s.agreementPoints = roundHalfAway(agreement.agreeingProfiles * 55.0 / n);
    s.momentumPoints = roundHalfAway(momentumCount * 20.0 / n);
    s.stabilityPoints = roundHalfAway(std::clamp(stability.stableCandles, 0, 6) / 6.0 * 15.0);
    s.crossoverPoints = crossover ? 10 : 0;
    s.oppositionPenalty = roundHalfAway(opposingCount * 20.0 / n);
    // The parts can reach 55 + 20 + 15 + 10 = 100 when the counts don't exceed the profiles. With
    // 3 of 4 agreeing, 2 with momentum, 3 stable candles, a crossover and 1 opposing, it is 41 +
    // 10 + 8 + 10 - 5 = 64. The clamp keeps a large penalty from going below 0.
    s.total = std::clamp(s.agreementPoints + s.momentumPoints + s.stabilityPoints + s.crossoverPoints
                             - s.oppositionPenalty,
                         0, 100);
    return s;
}

QList<MacdDirectionSample> latestMacdDirectionChanges(const QList<MacdDirectionSample> &samples)
{
    QHash<QString, MacdDirectionBias> seen;
    QHash<QString, MacdDirectionSample> latest;
    for (const MacdDirectionSample &sample : samples) {
        const MacdDirectionBias bias = macdDirectionBiasOf(sample.direction);
        const auto known = seen.constFind(sample.profileKey);
        // The first sample of a profile only sets its starting bias, as there is nothing to
        // compare it with. Later changes overwrite earlier ones, so the last change remains,
        // provided the samples come in time order.
        if (known != seen.constEnd() && *known != bias)
            latest.insert(sample.profileKey, sample);
        seen.insert(sample.profileKey, bias);
    }
    QList<MacdDirectionSample> result = latest.values();
    // A hash returns its values in no fixed order, so the sort is what makes the result
    // repeatable; the profile key settles equal indices.
    std::stable_sort(result.begin(), result.end(), [](const MacdDirectionSample &a, const MacdDirectionSample &b) {
        return a.sampleIndex != b.sampleIndex ? a.sampleIndex < b.sampleIndex : a.profileKey < b.profileKey;
    });
    return result;
}

// The checks run from the strongest objection down: first a shared bullish or bearish bias, then a
// known change index for each profile, and only then the order of the changes.
MacdPropagationStatus classifyMacdPropagation(const QList<MacdDirection> &directions,
                                              const QList<std::optional<int>> &changeIndices)
{
    if (directions.isEmpty() || directions.size() != changeIndices.size())
        return MacdPropagationStatus::notAligned;
    const MacdDirectionBias first = macdDirectionBiasOf(directions.first());
    if (first == MacdDirectionBias::neutral || first == MacdDirectionBias::mixed)
        return MacdPropagationStatus::notAligned;
    for (const MacdDirection &direction : directions) {
        if (macdDirectionBiasOf(direction) != first)
            return MacdPropagationStatus::notAligned;
    }
    for (const std::optional<int> &index : changeIndices) {
        if (!index)
            return MacdPropagationStatus::insufficientHistory;
    }
    // Reading the indices without a check is valid only because the loop above has returned if one
    // was missing.
    if (std::all_of(changeIndices.begin(), changeIndices.end(),
                    [&](const std::optional<int> &i) { return *i == *changeIndices.first(); }))
        return MacdPropagationStatus::synchronized;
    for (qsizetype k = 1; k < changeIndices.size(); ++k) {
        // Equal neighbours are allowed, so 3, 5, 5 is sequential and 5, 3 is not. A list of equal
        // indices has already been reported as synchronized.
        if (*changeIndices[k] < *changeIndices[k - 1])
            return MacdPropagationStatus::notSequential;
    }
    return MacdPropagationStatus::sequential;
}

QList<MacdTransition> detectMacdTransitions(const QList<MacdHistogram> &histograms,
                                            const QList<MacdDirection> &directions)
{
    // The two lists are read in step by index, so unequal lengths are refused up front with an
    // exception that callers must expect.
    if (histograms.size() != directions.size())
        throw MacdArgumentError(u"Histogram and direction samples must have equal length"_s);
    QList<MacdTransition> result;
    for (qsizetype j = 1; j < histograms.size(); ++j) {
        const std::optional<MacdCrossoverDirection> crossover = crossoverOf(histograms[j - 1], histograms[j]);
        const std::optional<QStringView> before = trimmedOrNone(directions[j - 1]);
        const std::optional<QStringView> now = trimmedOrNone(directions[j]);
        // Compares the texts themselves and not their biases, so LONG to BUY is a change here,
        // although the stability count ignores it. A missing or blank text on either side is no
        // change.
        const bool directionChanged = before && now && before->compare(*now, Qt::CaseInsensitive) != 0;
        bool momentumShift = false;
        // Without a value two samples back the previous phase would come out flat, and the first
        // acceleration after a gap would pass as a shift. With 3, 2, 4 the phase goes from
        // weakening to accelerating, so the last sample is marked.
        if (j >= 2 && histograms[j - 2]) {
            const MacdMomentumPhase phase = momentumPhaseOf(histograms[j], histograms[j - 1]);
            const MacdMomentumPhase previous = momentumPhaseOf(histograms[j - 1], histograms[j - 2]);
            momentumShift = (phase == MacdMomentumPhase::bullishAccelerating
                             || phase == MacdMomentumPhase::bearishAccelerating)
                            && phase != previous;
        }
        if (crossover || directionChanged || momentumShift)
            result.append(MacdTransition{int(j), directionChanged, momentumShift, crossover});
    }
    return result;
}

QJsonObject macdProfilesOf(const QJsonObject &row)
{
    // QJsonObject keys are always texts, so an object is used as it is.
    const QJsonValue value = row.value(u"macd_profiles"_s);
    return value.isObject() ? value.toObject() : QJsonObject();
}

QColor macdBiasColor(MacdDirectionBias bias, const MarketColors &colors)
{
    static const QColor green(0x4C, 0xAF, 0x50);
    static const QColor red(0xF4, 0x43, 0x36);
    switch (bias) {
    case MacdDirectionBias::bullish:
        // Both colours are passed so that the market colour setting can decide which of them
        // stands for rising.
        return colors.risingColor(green, red);
    case MacdDirectionBias::bearish:
        return colors.fallingColor(green, red);
    case MacdDirectionBias::neutral:
        return QColor(0x9E, 0x9E, 0x9E);
    case MacdDirectionBias::mixed:
        break;
    }
    return QColor(0xFF, 0xC1, 0x07);
}

MacdHistogram macdNumberOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        return std::isfinite(number) ? MacdHistogram(number) : std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        // Text such as "nan" or "inf" converts successfully, so the finite check is needed besides
        // ok to keep such values out of the comparisons and sums.
        if (ok && std::isfinite(number))
            return number;
    }
    return std::nullopt;
}

MacdDirection macdTextOf(const QJsonValue &value)
{
    // Only null and undefined count as missing; an empty string is returned as a present but empty
    // text, which the direction functions above handle themselves.
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (value.isString())
        return value.toString();
    return value.toVariant().toString();
}

} // namespace vantorel
