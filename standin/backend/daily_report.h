#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

// The summary of one day's closed strategy trades (rows as "/generic/data" gives them):
// date, timezone, total_trades, wins, losses, win_rate (percent), total_pnl, total_pnl_pct,
// avg_win, avg_loss, profit_factor (null without losses), best_trade and worst_trade ({symbol, pnl}, null on a day without trades),
// by_symbol [{symbol, trades, pnl}] and the trades themselves. A trade of pnl 0 is neither a
// win nor a loss.
QJsonObject dailyReport(const QJsonArray &closedTrades, const QString &date, const QString &timezone);

} // namespace vantorel::standin
