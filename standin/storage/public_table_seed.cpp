#include "storage/public_table_seed.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
std::vector<QVariantMap> marketSymbols()
{
    const struct { QString base; QString status; } symbols[] = {
        {u"BTC"_s, u"TRADING"_s}, {u"ETH"_s, u"TRADING"_s}, {u"SOL"_s, u"TRADING"_s}, {u"BNB"_s, u"TRADING"_s},
        {u"XRP"_s, u"TRADING"_s}, {u"DOGE"_s, u"TRADING"_s}, {u"ADA"_s, u"TRADING"_s}, {u"AVAX"_s, u"TRADING"_s},
        {u"LINK"_s, u"TRADING"_s}, {u"MATIC"_s, u"SETTLING"_s}, {u"FTT"_s, u"CLOSE"_s},
    };
    std::vector<QVariantMap> rows;
    for (const auto &symbol : symbols) {
        rows.push_back(QVariantMap{{u"id"_s, qint64(rows.size() + 1)}, {u"symbol"_s, QString(symbol.base + u"USDT"_s)},
                        {u"base"_s, symbol.base}, {u"quote"_s, u"USDT"_s}, {u"status"_s, symbol.status}});
    }
    return rows;
}

std::vector<QVariantMap> announcements(const QDateTime &now)
{
    const struct { int daysAgo; QString message; } items[] = {
        {38, u"Welcome to Vantorel: the dashboard now shows your coins at a glance."_s},
        {27, u"Scheduled maintenance on Sunday 02:00-03:00 UTC; alerts may arrive late."_s},
        {19, u"New strategy preset: Range Breakout on the 15m timeframe."_s},
        {11, u"The daily report now groups results by symbol."_s},
        {4, u"Funding rate data is back after a delay at the exchange."_s},
        {1, u"Trend summaries on Telegram are available to VIP members."_s},
    };
    std::vector<QVariantMap> rows;
    for (const auto &item : items) {
        rows.push_back(QVariantMap{{u"id"_s, qint64(rows.size() + 1)}, {u"message"_s, item.message},
                        {u"created_at"_s, now.addDays(-item.daysAgo).addSecs(-3 * 3600).toString(Qt::ISODate)}});
    }
    return rows;
}

std::vector<QVariantMap> strategyPresets()
{
    const struct { QString name; QString timeframe; QString description; } presets[] = {
        {u"EMA Trend"_s, u"1h"_s, u"Follows the 20/50 EMA trend; the stop trails below the last swing."_s},
        {u"Range Breakout"_s, u"15m"_s, u"Enters on a close outside the session range with rising volume."_s},
        {u"MACD Cross"_s, u"4h"_s, u"MACD line crossing its signal line, filtered by the 200 EMA."_s},
        {u"RSI Reversal"_s, u"5m"_s, u"Fades RSI extremes below 25 and above 75 back to the mean."_s},
        {u"Funding Squeeze"_s, u"1h"_s, u"Trades against crowded funding when open interest stalls."_s},
    };
    std::vector<QVariantMap> rows;
    for (const auto &preset : presets) {
        rows.push_back(QVariantMap{{u"id"_s, qint64(rows.size() + 1)}, {u"name"_s, preset.name},
                        {u"timeframe"_s, preset.timeframe}, {u"description"_s, preset.description}});
    }
    return rows;
}
} // namespace

std::vector<QVariantMap> publicTableRows(const QString &tableId, const QDateTime &now)
{
    if (tableId == u"market_symbols"_s)
        return marketSymbols();
    if (tableId == u"announcements_archive"_s)
        return announcements(now);
    if (tableId == u"strategy_presets"_s)
        return strategyPresets();
    return {};
}

} // namespace vantorel::standin
