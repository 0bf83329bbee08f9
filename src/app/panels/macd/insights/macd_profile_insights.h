#pragma once

#include <optional>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "panels/macd/insights/macd_analytics.h"

namespace vantorel {

class MacdSampleTable;

// What the MACD view derives from one answer: each profile's transitions, the stability, the
// latest direction changes, and at the newest sample the agreement and the strength score.
struct MacdProfileInsights
{
    QStringList profiles;
    QHash<QString, QList<MacdTransition>> transitions;
    MacdStability stability;
    QList<MacdDirectionSample> latestChanges;
    MacdProfileAgreement agreement;
    MacdSignalStrength strength;
};

// The answer's "profiles", else the keys of the newest row's "macd_profiles".
QStringList macdProfileKeysOf(const QJsonObject &answer);
MacdProfileInsights computeMacdProfileInsights(const QJsonObject &answer, const QStringList &profiles);
MacdProfileInsights computeMacdProfileInsights(const MacdSampleTable &table, const QStringList &profiles);

// The insights of the answer in force, worked out once per answer and profile list rather than
// at every repaint. The answer is known by the panel's response serial.
class MacdProfileInsightsCache final
{
public:
    const MacdProfileInsights &insightsFor(quint64 responseSerial, const MacdSampleTable &table,
                                           const QStringList &profiles);
    int computations() const { return m_computations; }

private:
    std::optional<quint64> m_serial;
    QStringList m_profiles;
    MacdProfileInsights m_value;
    int m_computations = 0;
};

} // namespace vantorel
