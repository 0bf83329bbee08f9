/*
 * Turns the backend's JSON answers into the values the brief shows, treating a missing answer or a
 * field of the wrong type as absent instead of failing. The functions keep nothing between calls
 * and can be used in any order. Within this group only briefSideCounts() builds on others, asking
 * briefSourceSide() about each panel that briefSources() lists.
 */
#include "alerts/brief/market_brief_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QSet>

#include "alerts/announcement_item.h"
#include "alerts/stringify_value.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr qsizetype kMaxAnnouncements = 50;
constexpr int kMaxSinceMinutes = 1440;
// 25 closes span 24 hourly steps. Raising this above the controller's kBenchmarkBars would leave
// previous empty for an answer of the requested length.
constexpr qsizetype kDayOfHourlyBars = 25;
constexpr int kDefaultTopLimit = 10;
} // namespace

QList<QJsonObject> announcementItems(const std::optional<QJsonObject> &answer)
{
    QList<QJsonObject> items;
    if (!answer)
        return items;
    for (const QJsonObject &row : announcementRows(*answer)) {
        // Rows without text are dropped before counting, so they do not use up the 50 places.
        if (!hasAnnouncementText(row))
            continue;
        items.append(row);
        if (items.size() == kMaxAnnouncements)
            break;
    }
    return items;
}

// Part seconds are cut off first and part minutes then rounded up: 61 s gives 2 and 60.9 s gives
// 1. Zero, or a negative span after the clock was set back, gives 1, and three days (4320 minutes)
// give 1440. The clamp comes before the cast, so a huge span cannot overflow the int.
int announcementsSinceMinutes(std::chrono::microseconds elapsed)
{
    const qint64 seconds = elapsed.count() / 1'000'000;
    const auto minutes = static_cast<qint64>(std::ceil(static_cast<double>(seconds) / 60.0));
    return static_cast<int>(std::clamp<qint64>(minutes, 1, kMaxSinceMinutes));
}

std::optional<MarketBriefPrice> parseMarketBriefPrice(const std::optional<QJsonObject> &answer, const QString &symbol)
{
    if (!answer)
        return std::nullopt;
    const QJsonValue answered = answer->value(u"symbol"_s);
    if (!answered.isString() || answered.toString() != symbol)
        return std::nullopt;
    QList<double> closes;
    for (const QJsonValue &entry : answer->value(u"data"_s).toArray()) {
        const QJsonValue close = entry.toObject().value(u"close"_s);
        if (entry.isObject() && close.isDouble())
            closes.append(close.toDouble());
    }
    if (closes.isEmpty() || !(closes.last() > 0))
        return std::nullopt;
    MarketBriefPrice price{.symbol = symbol, .last = closes.last()};
    // Counts back from the end: of 25 closes it takes index 0, of 30 it takes index 5, which is 24
    // bars before index 29. With fewer than 25 the price is still returned, only without a
    // previous close.
    if (closes.size() >= kDayOfHourlyBars)
        price.previous = closes.at(closes.size() - kDayOfHourlyBars);
    return price;
}

MarketBriefPrice withLivePrice(const MarketBriefPrice &price, std::optional<double> live)
{
    // Written as a negated comparison so that NaN is turned away as well. The previous close is
    // kept in the copy, so a live price changes the day's change too.
    if (!live || !(*live > 0))
        return price;
    MarketBriefPrice copy = price;
    copy.last = *live;
    return copy;
}

QStringList briefTimeframeOptions(const std::optional<QJsonObject> &marketPulse)
{
    static const QStringList all{u"15m"_s, u"1h"_s, u"4h"_s};
    QSet<QString> offered;
    if (marketPulse) {
        for (const QJsonValue &value : marketPulse->value(u"timeframes"_s).toArray())
            offered.insert(stringifyValue(value.toVariant()));
    }
    // Only an answer that names no timeframe gets all three. One that names just others, such as
    // "1d", gives an empty list, while "4h", "1d", "15m" gives "15m", "4h".
    if (offered.isEmpty())
        return all;
    QStringList options;
    for (const QString &timeframe : all) {
        if (offered.contains(timeframe))
            options.append(timeframe);
    }
    return options;
}

QString briefFreshnessText(const std::optional<QJsonObject> &coinStatus, const std::optional<QJsonObject> &marketPulse)
{
    if (coinStatus) {
        const QJsonValue computed = coinStatus->value(u"computed_at"_s);
        // Only a missing or null computed_at falls through to the pulse; any other value wins,
        // whatever its type.
        if (!computed.isUndefined() && !computed.isNull())
            return stringifyValue(computed.toVariant());
    }
    if (marketPulse) {
        const QJsonValue updated = marketPulse->value(u"last_updated"_s);
        if (!updated.isUndefined() && !updated.isNull())
            return stringifyValue(updated.toVariant());
    }
    return {};
}

QList<QJsonObject> briefCoinRows(const std::optional<QJsonObject> &coinStatus)
{
    QList<QJsonObject> rows;
    if (!coinStatus)
        return rows;
    // Entries that are not objects are skipped, and the rest keep the order of the answer.
    for (const QJsonValue &row : coinStatus->value(u"data"_s).toArray()) {
        if (row.isObject())
            rows.append(row.toObject());
    }
    return rows;
}

bool briefStale(const std::optional<QJsonObject> &coinStatus)
{
    return coinStatus && coinStatus->value(u"stale"_s).isBool() && coinStatus->value(u"stale"_s).toBool();
}

int briefTopLimit(const std::optional<QJsonObject> &coinStatus)
{
    if (!coinStatus)
        return kDefaultTopLimit;
    const qint64 limit = asIntOrZero(coinStatus->value(u"summary_top_limit"_s).toVariant());
    // A limit of 25 stays 25, while 0 or a negative one becomes 10. The value is read as 64 bits,
    // so it is capped before the cast to int.
    return limit >= 1 ? static_cast<int>(std::min<qint64>(limit, std::numeric_limits<int>::max())) : kDefaultTopLimit;
}

// The ids double as the keys looked up in a row's "sides", so a panel missing from this list is
// not counted. The list is built on the first call and the returned reference stays valid
// afterwards.
const QStringList &briefSources()
{
    static const QStringList sources{u"market_confirmation"_s, u"market_pulse"_s, u"trend_tracker"_s,
                                     u"price_oi"_s,          u"scanner_breakout"_s, u"source_agreement"_s};
    return sources;
}

std::optional<QString> briefSourceSide(const QJsonObject &row, const QString &panelId)
{
    const QJsonValue sides = row.value(u"sides"_s);
    if (!sides.isObject())
        return std::nullopt;
    const QJsonValue side = sides.toObject().value(panelId);
    if (side.isUndefined() || side.isNull())
        return std::nullopt;
    const QString text = stringifyValue(side.toVariant());
    // The comparison is exact: "long" in lower case gives no side.
    if (text == u"LONG" || text == u"SHORT")
        return text;
    return std::nullopt;
}

// A panel without a side adds to neither count, so the two need not add up to six: three LONG, one
// SHORT and two silent panels give 3 and 1.
BriefSideCounts briefSideCounts(const QJsonObject &row)
{
    BriefSideCounts counts;
    for (const QString &panel : briefSources()) {
        const std::optional<QString> side = briefSourceSide(row, panel);
        if (side == u"LONG")
            ++counts.bullish;
        else if (side == u"SHORT")
            ++counts.bearish;
    }
    return counts;
}

} // namespace vantorel
