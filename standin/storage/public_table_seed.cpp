/*
 * Builds the example rows of a few public tables in memory and picks the set by table id. Each row
 * is a map from column name to value, numbered from 1 in the order it is built. Nothing is random:
 * values come from fixed lists and from arithmetic on the loop counters, and times are counted
 * back from the given moment, so the same arguments give the same rows. The two scanner tables
 * share one coin list and are matched to each other in trend and time.
 */
#include "storage/public_table_seed.h"

#include <iterator>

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
        // The id is worked out before the row is appended, so the first row gets 0 + 1 = 1.
        rows.push_back(QVariantMap{{u"id"_s, qint64(rows.size() + 1)}, {u"symbol"_s, QString(symbol.base + u"USDT"_s)},
                        {u"base"_s, symbol.base}, {u"quote"_s, u"USDT"_s}, {u"status"_s, symbol.status}});
    }
    return rows;
}

std::vector<QVariantMap> announcements(const QDateTime &now)
{
    // Listed from oldest to newest, so that higher ids carry later dates.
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
        // Three more hours are taken off the whole days: with 1 day ago and now at 12:00, the
        // message dates from 09:00 the day before.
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
const QString kScannerCoins[] = {u"BTCUSDT"_s, u"ETHUSDT"_s, u"SOLUSDT"_s, u"BNBUSDT"_s, u"XRPUSDT"_s,
                                  u"DOGEUSDT"_s, u"ADAUSDT"_s, u"AVAXUSDT"_s, u"LINKUSDT"_s};
const QString kTrends[] = {u"BULLISH"_s, u"BEARISH"_s, u"NEUTRAL"_s};

// Each coin's latest readings: a few signals a coin on every timeframe, some on an empty note.
std::vector<QVariantMap> scannerSignals(const QDateTime &now)
{
    const QString timeframes[] = {u"15m"_s, u"1h"_s, u"4h"_s};
    const QString types[] = {u"BREAKOUT"_s, u"PULLBACK"_s, u"REVERSAL"_s};
    const QString macdTags[] = {u"MACD_BULL_CROSS"_s, u"MACD_BEAR_CROSS"_s, u"MACD_WEAK_BULL"_s, u"NEUTRAL"_s};
    const QString rsiTags[] = {u"RSI_STRONG_BULL"_s, u"RSI_WEAK_BEAR"_s, u"RSI_NEUTRAL"_s, u"RSI_OVERSOLD"_s};
    // Runs parallel to kScannerCoins, so the first price belongs to BTCUSDT and the ninth to
    // LINKUSDT. The loop is bounded by the coin list alone; a coin added there needs a price here,
    // or the index runs past the end.
    const double prices[] = {64250, 3180, 146.2, 585, 0.524, 0.1284, 0.447, 27.6, 14.35};
    std::vector<QVariantMap> rows;
    for (int c = 0; c < int(std::size(kScannerCoins)); ++c) {
        for (int t = 0; t < int(std::size(timeframes)); ++t) {
            // Numbers the rows from 0 to 26. The factor 3 is the number of timeframes and has to
            // change with it, or the numbers would overlap or leave gaps.
            const int n = c * 3 + t;
            // Since n % 3 equals t, the signal type follows the timeframe, and only 15m rows are
            // confirmed. The price shifts by 0.2 percent either way: BTCUSDT gets 64121.5, 64250
            // and 64378.5. In each run of four rows, two have a note, one an empty text and one a
            // null. Times go back half an hour a row, from 10 minutes ago at n = 0 to 13 hours 10
            // minutes at n = 26.
            rows.push_back(QVariantMap{
                {u"id"_s, qint64(rows.size() + 1)},
                {u"symbol"_s, kScannerCoins[c]},
                {u"timeframe"_s, timeframes[t]},
                {u"trend"_s, kTrends[(c + t) % 3]},
                {u"signal_type"_s, types[n % 3]},
                {u"price"_s, prices[c] * (1 + 0.002 * (t - 1))},
                {u"macd_tag"_s, macdTags[n % 4]},
                {u"rsi_tag"_s, rsiTags[(n + 1) % 4]},
                {u"confirmed"_s, n % 3 == 0 ? 1 : 0},
                {u"note"_s, n % 4 == 2 ? QVariant(QString()) : n % 4 == 3 ? QVariant() : QVariant(u"volume above average"_s)},
                {u"macd_profiles_json"_s, QString(u"{\"profile\": \"default\", \"score\": "_s + QString::number(n % 9) + u"}"_s)},
                {u"created_at"_s, now.addSecs(-qint64(n) * 1800 - 600).toUTC().toString(Qt::ISODate)},
            });
        }
    }
    return rows;
}

std::vector<QVariantMap> scannerSummary(const QDateTime &now)
{
    std::vector<QVariantMap> rows;
    for (int c = 0; c < int(std::size(kScannerCoins)); ++c) {
        // Kept in step with scannerSignals: the count of 3 is one signal for each timeframe, the
        // trend is that of the coin's 15m row, and 5400 seconds a coin is three rows of 1800,
        // which gives the time of its newest signal. The remainders keep bull scores within 30 to
        // 89 and bear scores within 20 to 79; for c = 5 the bull score is 30 + 65 % 60 = 35.
        rows.push_back(QVariantMap{
            {u"id"_s, qint64(rows.size() + 1)},
            {u"symbol"_s, kScannerCoins[c]},
            {u"trend"_s, kTrends[c % 3]},
            {u"signal_count"_s, 3},
            {u"bull_score"_s, 30 + (c * 13) % 60},
            {u"bear_score"_s, 20 + (c * 29) % 60},
            {u"last_signal_at"_s, now.addSecs(-qint64(c) * 5400 - 600).toUTC().toString(Qt::ISODate)},
            {u"updated_at"_s, now.addSecs(-300).toUTC().toString(Qt::ISODate)},
        });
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
    if (tableId == u"scanner_summary"_s)
        return scannerSummary(now);
    if (tableId == u"scanner_signals"_s)
        return scannerSignals(now);
    // An unknown id gives no rows and no error. The comparison is exact, including upper and lower
    // case.
    return {};
}

} // namespace vantorel::standin
