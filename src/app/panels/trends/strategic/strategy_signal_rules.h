#pragma once

#include <array>
#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include "panels/trends/strategy_signal_filter.h"

namespace vantorel {

// The readers and rules of Strategic Opportunity Insights. Signals stay the backend's objects;
// the few values every rebuild needs more than once are read into StrategySignal.

// A boolean itself, a number when not zero, a text exactly "true" or "1" in lower case.
bool isSignalFlagSet(const QJsonValue &value);
// A number, or a text read as one (white space around it allowed); none otherwise and for a
// text that reads as not finite.
std::optional<double> parseSignalNumber(const QJsonValue &value);
// A value as the backend would print it: texts as they are, 2.0 as "2", null and missing empty.
QString signalValueText(const QJsonValue &value);

// The response's "min_confirmations", rounded; 2 when missing or unreadable.
int minConfirmationsOf(const QJsonObject &response);
// 0..100: the confidence score, else the share of confirmations plus the flag bonuses.
int signalStrength(const QJsonObject &signal, int minConfirmations);
// "BULLISH", "BEARISH" or "NEUTRAL" of the first present of direction, trend, htf_direction.
QString signalDirection(const QJsonObject &signal);

// The text before the first "/": "btc/usdt" gives "btc".
QString signalBaseSymbol(const QJsonValue &value);
// Trimmed and upper-cased base: " ETH " gives "ETH".
QString normalisedSignalSymbol(const QJsonObject &signal);
// "BTC" gives "BTC/USDT"; a text with "/" or an empty one stays.
QString displaySignalSymbol(const QString &value);
// "scanner_timestamp", else "htf_timestamp", else none.
std::optional<QString> signalTimestamp(const QJsonObject &signal);

// The values of one signal that filtering, ordering and counting read.
struct StrategySignal
{
    QJsonObject raw;
    int strength = 0;
    QString direction;
    QString symbol; // normalised
    QString baseSymbol; // as sent, for the symbol order
    QString timestamp;  // empty when none
    bool tradeReady = false;
};
StrategySignal readStrategySignal(const QJsonObject &signal, int minConfirmations);

// The objects of a category value that is an array; anything else is an empty category.
QList<QJsonObject> strategyCategorySignals(const QJsonObject &response, StrategySignalCategory category);
QString strategyCategoryKey(StrategySignalCategory category);

// The distinct normalised symbols, empty ones left out, by character code.
QStringList signalSymbolChoices(const QList<StrategySignal> &items);
// The stored symbol while the choices hold it, else "ALL".
QString effectiveSignalSymbol(const QString &stored, const QStringList &choices);

bool signalMatchesFilter(const StrategySignal &signal, const StrategySignalFilter &filter,
                         const QString &symbolInForce);
// Whether a goes before b in the sort.
bool compareSignals(const StrategySignal &a, const StrategySignal &b, StrategySignalSort sort);

// The category with the most trade-ready signals of the symbol and strength, earlier on ties;
// the current one when none has any.
StrategySignalCategory pickTradeReadyCategory(const std::array<QList<StrategySignal>, 3> &categories,
                                              const QString &symbolInForce, int minimumStrength,
                                              StrategySignalCategory current);

// How many of the summary set fall under each chip.
struct StrategySummaryCounts
{
    int all = 0;
    int bullish = 0;
    int bearish = 0;
    int mixed = 0;
    int tradeReady = 0;
    friend bool operator==(const StrategySummaryCounts &, const StrategySummaryCounts &) = default;
};

// Everything a rebuild derives from the stored response and the filter.
struct StrategySignalsDerived
{
    std::array<QList<StrategySignal>, 3> categories; // in enumeration order
    QStringList symbolChoices;
    QString symbolInForce = QStringLiteral("ALL");
    QList<StrategySignal> visible;
    std::array<int, 3> tabCounts{};
    StrategySummaryCounts summary;
    bool selectedEmpty = true;
    QString lastUpdated; // empty: none
    bool hasLastUpdated = false;
};
StrategySignalsDerived deriveStrategySignals(const std::optional<QJsonObject> &response,
                                             const StrategySignalFilter &filter);

// Applies a summary chip ("ALL", "BULLISH", "BEARISH", "MIXED", "TRADE_READY") as one change.
StrategySignalFilter applySummaryFilter(StrategySignalFilter filter, const QString &value,
                                        const StrategySignalsDerived &derived);

} // namespace vantorel
