/*
 * Declares the calculations that turn per-profile MACD directions and histogram values into small
 * comparable results. Cells of a JSON row become optional directions and numbers through
 * macdTextOf and macdNumberOf, and the other functions take lists of those. Results also feed one
 * another: an agreement and a stability are both inputs of scoreMacdSignalStrength. Directions and
 * histograms stay optional throughout, so a missing value remains distinct from an empty text or a
 * zero.
 */
#pragma once

#include <optional>
#include <stdexcept>

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace vantorel {

// A forward declaration is enough here because macdBiasColor takes the colours by reference;
// callers include the full header themselves.
class MarketColors;

enum class MacdDirectionBias { bullish, bearish, neutral, mixed };
enum class MacdMomentumPhase { bullishAccelerating, bullishWeakening, bearishAccelerating, bearishWeakening, flat };
enum class MacdCrossoverDirection { bullish, bearish };
enum class MacdPropagationStatus { sequential, synchronized, notSequential, notAligned, insufficientHistory };

// "MacdDirectionBias.bullish" and the like.
QString macdEnumText(MacdDirectionBias value);
QString macdEnumText(MacdMomentumPhase value);
QString macdEnumText(MacdCrossoverDirection value);
QString macdEnumText(MacdPropagationStatus value);

// A default-constructed value reads as mixed with zero of zero profiles, so check totalProfiles
// before dividing by it.
struct MacdProfileAgreement
{
    MacdDirectionBias bias = MacdDirectionBias::mixed;
    int agreeingProfiles = 0;
    int totalProfiles = 0;
    // The defaulted comparison covers each field in turn, so a field added here changes equality
    // without further edits.
    friend bool operator==(const MacdProfileAgreement &, const MacdProfileAgreement &) = default;
};

struct MacdStability
{
    int stableCandles = 0;
    int recentChanges = 0;
    bool noisy = false;
    friend bool operator==(const MacdStability &, const MacdStability &) = default;
};

// Keeps the parts beside the total, so a reader can see how a score came about. Nothing in the
// struct ties total to the parts; whoever fills it must keep them consistent.
struct MacdSignalStrength
{
    int total = 0;
    int agreementPoints = 0;
    int momentumPoints = 0;
    int stabilityPoints = 0;
    int crossoverPoints = 0;
    int oppositionPenalty = 0;
    friend bool operator==(const MacdSignalStrength &, const MacdSignalStrength &) = default;
};

struct MacdDirectionSample
{
    QString profileKey;
    // None means the profile had no direction in this sample, which compares unequal to an empty
    // text.
    std::optional<QString> direction;
    QString timestampLabel;
    int sampleIndex = 0;
    friend bool operator==(const MacdDirectionSample &, const MacdDirectionSample &) = default;
};

struct MacdTransition
{
    // Starts at 1 rather than 0, so a default-constructed transition does not point at the first
    // entry of a list.
    int index = 1;
    bool directionChanged = false;
    bool momentumShift = false;
    std::optional<MacdCrossoverDirection> crossover;
    friend bool operator==(const MacdTransition &, const MacdTransition &) = default;
};

using MacdDirection = std::optional<QString>;
using MacdHistogram = std::optional<double>;

// Raised by detectMacdTransitions for lists of unequal length.
class MacdArgumentError final : public std::invalid_argument
{
public:
    explicit MacdArgumentError(const QString &message);
    // Decodes what() as UTF-8, so the constructor has to hand the base class UTF-8 bytes or
    // non-ASCII text will not survive the round trip.
    QString message() const { return QString::fromUtf8(what()); }
};

MacdDirectionBias macdDirectionBiasOf(const MacdDirection &value);
MacdMomentumPhase momentumPhaseOf(MacdHistogram histogram, MacdHistogram previous);
std::optional<MacdCrossoverDirection> crossoverOf(MacdHistogram previous, MacdHistogram histogram);
MacdProfileAgreement macdProfileAgreement(const QList<MacdDirection> &directions);
// Samples oldest first; each a list of directions in one fixed profile order.
MacdStability measureMacdStability(const QList<QList<MacdDirection>> &samples);
// The same over the directions' biases.
MacdStability measureMacdStability(const QList<QList<MacdDirectionBias>> &samples);
MacdSignalStrength scoreMacdSignalStrength(int momentumCount, const MacdProfileAgreement &agreement,
                                           int opposingCount, bool crossover, const MacdStability &stability);
// Records ordered by sample, then profile; the result by sampleIndex.
QList<MacdDirectionSample> latestMacdDirectionChanges(const QList<MacdDirectionSample> &samples);
// Both lists in role order.
MacdPropagationStatus classifyMacdPropagation(const QList<MacdDirection> &directions,
                                              const QList<std::optional<int>> &changeIndices);
QList<MacdTransition> detectMacdTransitions(const QList<MacdHistogram> &histograms,
                                            const QList<MacdDirection> &directions);
// The row's "macd_profiles", or an empty object.
QJsonObject macdProfilesOf(const QJsonObject &row);
QColor macdBiasColor(MacdDirectionBias bias, const MarketColors &colors);

// A histogram or direction read from a row: numbers or numeric texts; anything else none.
MacdHistogram macdNumberOf(const QJsonValue &value);
MacdDirection macdTextOf(const QJsonValue &value);

} // namespace vantorel
