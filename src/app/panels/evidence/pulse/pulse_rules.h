#pragma once

#include <optional>

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "foundation/settings/market_colors.h"

namespace vantorel {

class AppLocalizations;

// The Market Pulse heat map's and summary's readings of one response.

// The part of the symbol before its first slash ("BTC/USDT" gives "BTC"); a text without a slash
// whole. No trimming, no change of case.
QString pulseBaseSymbol(const QVariant &value);
QString pulseBaseSymbol(const QString &text);
// The index of the timeframe in 5m .. 1d (0 to 9), 10 for any other text.
int timeframeRank(const QString &timeframe);
// A list's entries as texts, empty ones dropped; anything but a list gives none.
QStringList toTextList(const QJsonValue &value);

enum class PulseIcon { CloudOff, Clock, Hourglass, TrendUp, TrendDown, Warning, Split, MinusCircle, Infinity };

struct PulseCellStyle
{
    QColor color;
    PulseIcon icon = PulseIcon::MinusCircle;
    QString label;
    friend bool operator==(const PulseCellStyle &, const PulseCellStyle &) = default;
};

// The look of a cell (none: no cell), first rule that applies: missing, stale, incomplete,
// bullish, bearish, conflict, mixed (with a trailing " ▲" or " ▼" by the MACD direction), neutral.
PulseCellStyle pulseCellStyle(const AppLocalizations &language, const QJsonObject *cell,
                              const MarketColors &colors = MarketColors());
// Whether the cell passes the alignment filter ("ALL", "BULLISH", "BEARISH", "NEUTRAL", "MIXED",
// "CONFLICT"); a missing cell passes only "ALL".
bool passesPulseAlignment(const QJsonObject *cell, const QString &filter);
QString pulseDirectionWord(const AppLocalizations &language, const QVariant &value);
// "0" for exactly 0; three decimals from a magnitude of 1; three significant digits below it.
QString pulseHistogramText(double value);
// The cell's profile details (a list, or that list as JSON text), every profile of the response
// added as Missing when absent, ordered by the response's profile order, then by name.
QList<QJsonObject> pulseProfileDetails(const QJsonObject &cell, const QStringList &profiles);
// The tooltip of a tile, lines joined by line breaks.
QString pulseTileTooltip(const AppLocalizations &language, const QString &base, const QString &timeframe,
                         const QJsonObject *cell, const QStringList &profiles,
                         const MarketColors &colors = MarketColors());
// The alignment filter as the filter bar's summary names it.
QString pulseAlignmentName(const AppLocalizations &language, const QString &filter);

// The summary's readings of one cell, taken once per response.
struct PulseCellFacts
{
    QString symbol;
    QString timeframe;
    std::optional<QString> side;        // pulseCellSide
    std::optional<QString> scannerSide; // pulseScannerSide
    bool strengtheningBullish = false;
    bool strengtheningBearish = false;
    double score = 0;
};

// What the heat map needs of one response, built once per response.
struct PulseIndex
{
    QList<QJsonObject> cells;
    QList<PulseCellFacts> facts;   // by cell
    QHash<QString, QString> names; // base symbol -> the first symbol text seen
    QStringList coins;             // base symbols, ascending
    QStringList timeframes;        // pulseTimeframes
    QStringList profiles;          // macd_profiles
    // The last cell of a coin and timeframe: the coin's slot, then by timeframe in the order first
    // seen, the cell's index or -1.
    QHash<QString, int> coinSlots;
    QStringList seenTimeframes;
    QList<QList<int>> lastCells;
    // The sided cells grouped by their symbol text, groups in the order first seen.
    QList<QList<int>> sidedGroups;

    const QJsonObject *cell(const QString &base, const QString &timeframe) const;
    bool hasCoin(const QString &base) const { return names.contains(base); }
};
PulseIndex buildPulseIndex(const std::optional<QJsonObject> &response);

// The coins the grid shows under the filter (every coin for "ALL"), and a coin's timeframes that pass.
QStringList pulseShownCoins(const PulseIndex &index, const QString &filter);
QStringList pulseShownTimeframes(const PulseIndex &index, const QString &base, const QString &filter);

// The summary.
std::optional<QString> pulseCellSide(const QJsonObject &cell, qsizetype profileCount);
std::optional<QString> pulseScannerSide(const QJsonObject &cell);
bool isStrengthening(const QJsonObject &cell, const QString &side);

struct PulseSummaryEntry
{
    QString symbol;
    QStringList timeframes;
    QStringList scannerTimeframes;
    int strengthening = 0;
    int opposing = 0;
    double bestScore = 0;
};
std::optional<PulseSummaryEntry> pulseSummaryEntry(const QList<const QJsonObject *> &cells, const QString &side,
                                                   qsizetype profileCount);
// True when a ranks before b.
bool comparePulseEntries(const PulseSummaryEntry &a, const PulseSummaryEntry &b);
QList<PulseSummaryEntry> rankPulseSide(const PulseIndex &index, const QString &side, int limit);

} // namespace vantorel
