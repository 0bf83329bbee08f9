#pragma once

#include <array>
#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "panels/trends/strategy_signal_filter.h"

namespace vantorel {

class AppLocalizations;

// What an opportunity card reads from its signal, apart from any widget.

// "mega:BTC/USDT:15m:2025-03-01 10:00:00"; a missing symbol or timeframe reads "null".
QString strategyCardKey(StrategySignalCategory category, const QJsonObject &signal);
// "timeframes" (an array, or comma text cut but not trimmed), else "timeframe"; sorted, no repeats.
QStringList signalTimeframes(const QJsonObject &signal);
// The "Stretched" pill's list: none means no pill, an empty list a pill without one.
std::optional<QStringList> stretchedTimeframes(const QJsonObject &signal);
QString stretchedTooltipText(const QStringList &timeframes);
// Month-day hour:minute of a full time; a shorter text whole.
QString shortSignalTime(const QString &value);
QString rsiEvidenceText(const QJsonObject &signal, const AppLocalizations &language);
QString macdEvidenceText(const QJsonObject &signal);
// The confidence score with no decimals, "-" without one.
QString confidenceText(const QJsonObject &signal);
// "1.5 s"; none when the field is missing or null.
std::optional<QString> skewText(const QJsonObject &signal);

// Early Signal, Scanner, MACD, HTF, Confirmed.
std::array<bool, 5> confirmationSteps(const QJsonObject &signal, StrategySignalCategory category);

struct EvidenceTile
{
    QString label;
    bool passed = false;
    QString detail;
};
// HTF, RSI, EMA, MACD, KDJ / BBI.
QList<EvidenceTile> confluenceTiles(const QJsonObject &signal, StrategySignalCategory category,
                                    const AppLocalizations &language);
// "Scanner Time: …", "HTF Time: …" and the skew, each only when its field is there.
struct EvidenceTime
{
    enum class Kind { scanner, htf, skew } kind;
    QString text;
};
QList<EvidenceTime> evidenceTimes(const QJsonObject &signal);

} // namespace vantorel
