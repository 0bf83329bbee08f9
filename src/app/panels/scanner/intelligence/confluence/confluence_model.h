#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

// One "confluence" row as its card shows it.
struct ConfluenceCard
{
    QString symbol;                   // the group's symbol
    std::optional<QString> timeframe; // the row's, as text; none when missing
    QString direction;                // upper case; a missing one reads "NEUTRAL"
    double confidence = 0;
    qint64 early = 0;
    qint64 breakout = 0;

    // "scanner-confluence-card:" + symbol + ":" + timeframe (empty when missing).
    QString key() const;
    // The confidence rounded half away from zero; "—" when it is no finite number.
    QString confidenceText() const;
};

// A symbol's cards, in answer order.
struct ConfluenceGroup
{
    QString symbol;
    QList<ConfluenceCard> cards;
};

// "ALL", "BULLISH", "BEARISH", "NEUTRAL": the chips in their order.
const QList<QString> &confluenceDirections();
// The direction of a row, upper case, "NEUTRAL" when missing or null.
QString confluenceDirectionOf(const QJsonObject &row);
// The answer's "confluence" rows that pass the coin filter.
QList<QJsonObject> confluenceRows(const std::optional<QJsonObject> &data, const QString &rotationSymbolFilter);
// The rows of the chosen direction ("ALL": every row) grouped by symbol, groups in the order of
// each symbol's first row; a row without "symbol" goes to the panel's symbol, else to "".
QList<ConfluenceGroup> confluenceGroups(const QList<QJsonObject> &rows, const QString &direction,
                                        const std::optional<QString> &panelSymbol);

} // namespace vantorel
