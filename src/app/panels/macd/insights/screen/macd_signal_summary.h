#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "panels/macd/insights/macd_analytics.h"

namespace vantorel {

class AppLocalizations;
class MarketColors;

// The profile that holds one of the four roles at the newest sample, and its last change.
struct MacdRoleEntry
{
    QString role; // early, setup, confirm or trend
    QString profile;
    std::optional<QString> direction;
    std::optional<QString> time;
    std::optional<int> index;
    friend bool operator==(const MacdRoleEntry &, const MacdRoleEntry &) = default;
};

// What the chip row and the direction details show.
struct MacdSignalSummary
{
    MacdProfileAgreement agreement;
    MacdStability stability;
    MacdSignalStrength strength;
    int strengthening = 0;
    int weakening = 0;
    int momentumAgreeing = 0;
    int opposing = 0;
    bool crossover = false;
    QList<MacdRoleEntry> roles;
    MacdPropagationStatus propagation = MacdPropagationStatus::notAligned;
};

// A sample's time label: characters 5..15 of a timestamp of 16 or more characters, else as it is.
QString macdSampleTimeLabel(const QJsonObject &sample);
// Whether any of the last three pairs of samples crosses zero for a profile.
bool macdRecentCrossover(const QList<QJsonObject> &samples, const QStringList &profiles);
// None without samples or profiles. stability and latestChanges are the answer's analytics
// (worked out once per answer); the rest reads the newest samples.
std::optional<MacdSignalSummary> macdSignalSummary(const QList<QJsonObject> &samples, const QStringList &profiles,
                                                   const MacdStability &stability,
                                                   const QList<MacdDirectionSample> &latestChanges);

QColor macdStrengthColor(int total, const MarketColors &colors);
QString macdRoleLabel(const QString &role, const AppLocalizations &language);
QString macdPropagationLabel(MacdPropagationStatus status, const AppLocalizations &language);

// The chip labels and tooltips.
QString macdStrengthChipText(const MacdSignalSummary &summary, const AppLocalizations &language);
QString macdStrengthTooltip(const MacdSignalStrength &strength, const AppLocalizations &language);
QString macdStabilityChipText(const MacdStability &stability, const AppLocalizations &language);
QString macdMomentumChipText(const MacdSignalSummary &summary, const AppLocalizations &language);
QString macdAgreementChipText(const MacdProfileAgreement &agreement, const AppLocalizations &language);
// "Profile agreement: Bullish 3/4".
QString macdAgreementLine(const MacdProfileAgreement &agreement, const AppLocalizations &language);
QString macdPropagationLine(MacdPropagationStatus status, const AppLocalizations &language);
QString macdAgreementTooltip(const MacdSignalSummary &summary, const AppLocalizations &language);
QString macdLatestChangesText(const AppLocalizations &language);
QString macdNoChangeText(const AppLocalizations &language);
QString macdRoleDirectionText(const std::optional<QString> &direction, const AppLocalizations &language);

} // namespace vantorel
