#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "chart/base/chart_units.h"
#include "panels/macd/insights/charts/insight_chart_rules.h"
#include "panels/macd/insights/macd_analytics.h"

namespace vantorel {

class AppLocalizations;
class MarketColors;

// What the MACD chart reads of one answer, once per answer and profile list: the samples' time
// keys, each profile's histogram line (NaN at a gap), the closes, and the samples the events and
// trades fall on.
struct MacdChartSeries
{
    QList<QJsonObject> samples;
    QStringList profiles;
    QStringList keys;                            // truncateLabel of each sample's timestamp
    QHash<QString, int> indexByKey;              // the later sample wins
    QHash<QString, double> closeByKey;           // the later item wins
    std::vector<std::vector<double>> histograms; // per profile, per sample
    std::vector<double> closes;                  // per sample, NaN without a close
    // Per profile, transitions by sample index.
    std::vector<QHash<int, MacdTransition>> transitions;
    QList<QJsonObject> events;      // signal_events, then divergences
    QList<QJsonObject> trades;
    QHash<QString, QList<int>> eventsByKey; // indices into events
    QHash<QString, QList<int>> entriesByKey; // indices into trades
    QHash<QString, QList<int>> exitsByKey;
};
// transitions: the per-answer analytics' transitions by profile (detectMacdTransitions).
MacdChartSeries macdChartSeriesOf(const QJsonObject &answer, const QList<QJsonObject> &samples,
                                  const QStringList &profiles,
                                  const QHash<QString, QList<MacdTransition>> &transitions);

// What a build works out from the series and the visible range.
struct MacdChartFrame
{
    IndexRange visible;
    double q = 1.0;
    int timeStep = 1;
    std::optional<std::pair<double, double>> priceRange; // lowest and highest visible close
    bool priceAxis = false;
    int readoutIndex = -1;
};
MacdChartFrame macdChartFrameOf(const MacdChartSeries &series, int storedStart, int storedEnd, bool priceOverlay,
                                std::optional<int> selected);
// Q: 1.2 times the largest absolute histogram in the visible samples, or 1 when that is 0 or none.
double macdHistogramScale(const MacdChartSeries &series, IndexRange visible);
// -Q + (c - lowest) / (highest - lowest) * 2Q; 0 without a range or with a flat one.
double macdPriceMapping(double close, double q, const std::optional<std::pair<double, double>> &range);

QString macdMomentumText(MacdMomentumPhase phase, const AppLocalizations &language);
QString macdCrossoverText(MacdCrossoverDirection direction, const AppLocalizations &language);
QString macdDirectionChangedText(const AppLocalizations &language);
QString macdMomentumShiftText(const AppLocalizations &language);
QString macdAgreementText(const AppLocalizations &language);
// The readout text of a signal event or divergence.
QString macdEventLabel(const QJsonObject &item, const AppLocalizations &language);

struct MacdReadoutFlags
{
    bool signalEvents = false;
    bool tradeOutcomes = true;
};
// The words and colours every readout line takes, worked out once for many samples.
class MacdReadoutTexts
{
public:
    MacdReadoutTexts(const AppLocalizations &language, const MarketColors &colors);

    const AppLocalizations &language;
    const QString price;
    const QString agreement;
    const QString entryPrice;
    const QString exitPrice;
    const QString pnl;
    QColor biasColour(MacdDirectionBias bias) const { return m_biasColours[int(bias)]; }
    const QString &biasLabel(MacdDirectionBias bias) const { return m_biasLabels[int(bias)]; }
    const QString &momentum(MacdMomentumPhase phase) const { return m_momentum[int(phase)]; }
    // directionLabel of a direction text, with this fallback for an empty one.
    const QString &direction(const QJsonValue &value, const QString &fallback) const;

private:
    QColor m_biasColours[4];
    QString m_biasLabels[4];
    QString m_momentum[5];
    mutable QHash<QString, QString> m_directions;
};

// Every readout line of sample i (the readout shows the first eight).
QList<ReadoutLine> macdReadoutLines(const MacdChartSeries &series, int i, MacdReadoutFlags flags,
                                    const AppLocalizations &language, const MarketColors &colors);
QList<ReadoutLine> macdReadoutLines(const MacdChartSeries &series, int i, MacdReadoutFlags flags,
                                    const MacdReadoutTexts &texts);
// The readout height cache key: answer identity, sample count, profiles, width less 12, the two
// switches, the text scale at size 10 and the locale.
QString macdReadoutCacheKey(quint64 answerSerial, int sampleCount, const QStringList &profiles, double width,
                            MacdReadoutFlags flags, double scaledTen, const QString &locale);

} // namespace vantorel
