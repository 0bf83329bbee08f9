/*
 * Sums up one day's closed trades and returns the figures as one JSON object. A single pass
 * gathers unrounded totals, win and loss counts and sums per market. The best and worst trade and
 * the order of the markets are worked out after it, and rounding waits until the values are
 * written out, so rounding errors do not add up.
 */
#include "backend/daily_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Two decimals, halves away from zero: 0.125 gives 0.13. Percentages and ratios go through it too.
double money(double value)
{
    return std::round(value * 100) / 100;
}

// "ETH/USDT" and "ETHUSDT" are one market.
QString marketOf(const QString &symbol)
{
    QString market = symbol.toUpper();
    market.remove(u'/');
    return market;
}

QJsonValue tradeSummary(const QJsonObject *trade)
{
    if (!trade)
        return QJsonValue();
    return QJsonObject{{u"symbol"_s, trade->value(u"symbol"_s)}, {u"pnl"_s, trade->value(u"pnl"_s)}};
}

struct SymbolTotal
{
    int trades = 0;
    double pnl = 0;
};
} // namespace

QJsonObject dailyReport(const QJsonArray &closedTrades, const QString &date, const QString &timezone)
{
    int wins = 0;
    int losses = 0;
    double totalPnl = 0;
    double totalPct = 0;
    double winPnl = 0;
    double lossPnl = 0;
    std::vector<QJsonObject> trades;
    std::map<QString, SymbolTotal> bySymbol;
    for (const QJsonValue &value : closedTrades) {
        trades.push_back(value.toObject());
        // This reference is valid only until the next push_back, which may move the vector's
        // elements.
        const QJsonObject &trade = trades.back();
        const double pnl = trade.value(u"pnl"_s).toDouble();
        totalPnl += pnl;
        totalPct += trade.value(u"pnl_pct"_s).toDouble();
        if (pnl > 0) {
            ++wins;
            winPnl += pnl;
        } else if (pnl < 0) {
            ++losses;
            lossPnl += pnl;
        }
        SymbolTotal &total = bySymbol[marketOf(trade.value(u"symbol"_s).toString())];
        ++total.trades;
        total.pnl += pnl;
    }

    const auto byPnl = [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(u"pnl"_s).toDouble() < b.value(u"pnl"_s).toDouble();
    };
    // Among equal trades both searches return the first. On an empty day they return end(), which
    // becomes null below.
    const auto best = std::max_element(trades.begin(), trades.end(), byPnl);
    const auto worst = std::min_element(trades.begin(), trades.end(), byPnl);

    std::vector<std::pair<QString, SymbolTotal>> symbols(bySymbol.begin(), bySymbol.end());
    // The map hands over the markets in name order, and the stable sort keeps that order among
    // equal pnl.
    std::stable_sort(symbols.begin(), symbols.end(), [](const auto &a, const auto &b) { return a.second.pnl > b.second.pnl; });
    QJsonArray symbolList;
    for (const auto &[symbol, total] : symbols)
        symbolList.append(QJsonObject{{u"symbol"_s, symbol}, {u"trades"_s, total.trades}, {u"pnl"_s, money(total.pnl)}});

    const int count = int(trades.size());
    // Trades of 30, -10 and 0 give a win_rate of 33.33, avg_win 30, avg_loss -10 and profit_factor
    // 3; the zero trade counts only in the total.
    return {
        {u"date"_s, date},
        {u"timezone"_s, timezone},
        {u"total_trades"_s, count},
        {u"wins"_s, wins},
        {u"losses"_s, losses},
        {u"win_rate"_s, count == 0 ? 0.0 : money(100.0 * wins / count)},
        {u"total_pnl"_s, money(totalPnl)},
        {u"total_pnl_pct"_s, money(totalPct)},
        {u"avg_win"_s, wins == 0 ? 0.0 : money(winPnl / wins)},
        {u"avg_loss"_s, losses == 0 ? 0.0 : money(lossPnl / losses)},
        // Gross profit over gross loss; none while nothing was lost.
        {u"profit_factor"_s, lossPnl == 0 ? QJsonValue() : QJsonValue(money(winPnl / -lossPnl))},
        {u"best_trade"_s, tradeSummary(best == trades.end() ? nullptr : &*best)},
        {u"worst_trade"_s, tradeSummary(worst == trades.end() ? nullptr : &*worst)},
        {u"by_symbol"_s, symbolList},
        {u"trades"_s, closedTrades},
    };
}

} // namespace vantorel::standin
