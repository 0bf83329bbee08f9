#pragma once

#include <optional>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

class PriceAlert;

// One coin of a "Where to look next" side.
struct RankedCoin
{
    int opposing = 0;
    int agreeing = 0;
    QJsonObject row;
    QString symbol;
};

// The rows with at least two panels on the side and more for it than against it: most agreeing
// first, then fewest against, then by symbol; at most `limit`.
QList<RankedCoin> rankLookNextCoins(const QList<QJsonObject> &rows, const QString &side, int limit);

// The rows by symbol, a later row replacing an earlier one; rows without a symbol are left out.
struct BriefRowsBySymbol
{
    QStringList symbols; // in row order, each once
    QHash<QString, QJsonObject> rows;

    bool contains(const QString &symbol) const { return rows.contains(symbol); }
};
BriefRowsBySymbol rowsBySymbol(const QList<QJsonObject> &rows);

// The coin the "Your coin" card shows: the candidate when it has a row, else BTC/USDT, else the
// first symbol in text order; none without rows.
std::optional<QString> currentBriefCoin(const BriefRowsBySymbol &rows, const std::optional<QString> &candidate);

// Up to five other coins with rows: the alerts' coins, then the recent ones, each once and never
// the shown coin.
QStringList otherBriefCoins(const QStringList &alertSymbols, const QStringList &recentSymbols,
                            const BriefRowsBySymbol &rows, const QString &shownCoin);

// The enabled alerts on the coin, however its symbol is written.
int enabledAlertCount(const QList<PriceAlert> &alerts, const QString &coin);

} // namespace vantorel
