#pragma once

#include <vector>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantMap>

namespace vantorel::standin {

struct ScannerSeries;
struct ScannerSeriesAsk;

// What a view's members are worked out from.
struct ScannerViewQuery
{
    QString view;           // "leaders", "rotation", "funnel", "replay", "confluence" or "outcomes"
    QString symbol;         // the coin of the answer, "ALL" for none
    QString timeframe;      // the one the readings are of
    qint64 fromMs = 0;      // the window's start
    qint64 nowMs = 0;       // the market's time
    QTimeZone zone;
    QStringList symbols;    // the coins of the answer, in its order
    QStringList timeframes; // the answer's available ones
    const std::vector<QVariantMap> *trades = nullptr; // the strategy trades, for "trade_outcomes"
};

// The series the answer needs from the readings model: first each coin's readings over the
// window at the answer timeframe (the leaderboard's), then what the view needs besides.
QList<ScannerSeriesAsk> scannerAsks(const ScannerViewQuery &q);

// The members of the view from the results of scannerAsks, in the same order:
// rotation {"rotation"}; funnel {"funnel", "funnel_by_symbol"}; replay {"replay",
// "follow_through_episodes", "follow_through_summary", "trade_outcomes" of the coin}; confluence
// {"confluence"}; outcomes {"outcome_analytics", "trade_outcomes"}; leaders none.
QJsonObject scannerViewMembers(const ScannerViewQuery &q, const QList<ScannerSeries> &results);

} // namespace vantorel::standin
