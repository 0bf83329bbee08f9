#pragma once

#include <chrono>
#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

// The BTC/USDT benchmark of the brief: the last close (or a live price) and the close 24 hourly
// bars before it, for the day's change.
struct MarketBriefPrice
{
    QString symbol;
    double last = 0;
    std::optional<double> previous;

    bool operator==(const MarketBriefPrice &) const = default;
};

// The first 50 items of an answer's "data" that are objects with a message or a message code.
QList<QJsonObject> announcementItems(const std::optional<QJsonObject> &answer);
// The window that covers a last visit this long ago: whole minutes rounded up, 1..1440.
int announcementsSinceMinutes(std::chrono::microseconds elapsed);
// None for an answer of another symbol (compared exactly) or without a positive last close;
// texts in "close" are skipped.
std::optional<MarketBriefPrice> parseMarketBriefPrice(const std::optional<QJsonObject> &answer,
                                                      const QString &symbol = QStringLiteral("BTC/USDT"));
// The live price replaces the last close only when it is present and above 0.
MarketBriefPrice withLivePrice(const MarketBriefPrice &price, std::optional<double> live);

// What the panel derives from the answers it is given.
// The plan's timeframes among "15m", "1h", "4h", in that order; all three when the answer names none.
QStringList briefTimeframeOptions(const std::optional<QJsonObject> &marketPulse);
// The coin status's computed_at, else (when it has none) the pulse's last_updated; empty hides it.
QString briefFreshnessText(const std::optional<QJsonObject> &coinStatus, const std::optional<QJsonObject> &marketPulse);
QList<QJsonObject> briefCoinRows(const std::optional<QJsonObject> &coinStatus);
// Only the JSON boolean true is stale.
bool briefStale(const std::optional<QJsonObject> &coinStatus);
// summary_top_limit read loosely when at least 1, else 10.
int briefTopLimit(const std::optional<QJsonObject> &coinStatus);

// The six evidence panels, in the order of every source bar and legend.
const QStringList &briefSources();
// "LONG" or "SHORT" from the row's sides for the panel; none for anything else.
std::optional<QString> briefSourceSide(const QJsonObject &row, const QString &panelId);

struct BriefSideCounts
{
    int bullish = 0; // panels saying LONG
    int bearish = 0; // panels saying SHORT
};
BriefSideCounts briefSideCounts(const QJsonObject &row);

} // namespace vantorel
