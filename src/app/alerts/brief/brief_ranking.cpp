/*
 * Chooses which coins the brief shows, working on the rows passed in and keeping no state.
 * rowSymbol gives both rankLookNextCoins and rowsBySymbol their symbols, and each skips a row
 * without one. currentBriefCoin and otherBriefCoins read the lookup that rowsBySymbol builds.
 * Alert and recent coins are compared through normalizeFuturesSymbol, since their spelling may
 * differ from the rows'.
 */
#include "alerts/brief/brief_ranking.h"

#include <algorithm>

#include "alerts/brief/market_brief_values.h"
#include "alerts/price_alert.h"
#include "alerts/price_text.h"
#include "alerts/stringify_value.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr qsizetype kOtherCoins = 5;

QString rowSymbol(const QJsonObject &row)
{
    const QJsonValue symbol = row.value(u"symbol"_s);
    if (symbol.isUndefined() || symbol.isNull())
        return {};
    return stringifyValue(symbol.toVariant());
}
} // namespace

QList<RankedCoin> rankLookNextCoins(const QList<QJsonObject> &rows, const QString &side, int limit)
{
    // Any side other than LONG, not just SHORT, gets LONG as its opposite.
    const QString opposite = side == u"LONG" ? u"SHORT"_s : u"LONG"_s;
    QList<RankedCoin> ranked;
    for (const QJsonObject &row : rows) {
        const QString symbol = rowSymbol(row);
        if (symbol.isEmpty())
            continue;
        RankedCoin coin{.row = row, .symbol = symbol};
        for (const QString &panel : briefSources()) {
            const std::optional<QString> said = briefSourceSide(row, panel);
            if (said == side)
                ++coin.agreeing;
            else if (said == opposite)
                ++coin.opposing;
        }
        // 3 for and 2 against passes; 2 and 2 fails, and so does 1 and 0.
        if (coin.agreeing >= 2 && coin.agreeing > coin.opposing)
            ranked.append(coin);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankedCoin &a, const RankedCoin &b) {
        if (a.agreeing != b.agreeing)
            return a.agreeing > b.agreeing;
        if (a.opposing != b.opposing)
            return a.opposing < b.opposing;
        return a.symbol < b.symbol;
    });
    // A negative limit is raised to 0 and gives an empty list.
    if (ranked.size() > limit)
        ranked.resize(std::max(limit, 0));
    return ranked;
}

BriefRowsBySymbol rowsBySymbol(const QList<QJsonObject> &rows)
{
    BriefRowsBySymbol bySymbol;
    for (const QJsonObject &row : rows) {
        const QString symbol = rowSymbol(row);
        if (symbol.isEmpty())
            continue;
        // Tested before the insert below, which would make it true each time. A repeated symbol
        // keeps its first place in symbols but ends with its last row.
        if (!bySymbol.rows.contains(symbol))
            bySymbol.symbols.append(symbol);
        bySymbol.rows.insert(symbol, row);
    }
    return bySymbol;
}

std::optional<QString> currentBriefCoin(const BriefRowsBySymbol &rows, const std::optional<QString> &candidate)
{
    if (candidate && rows.contains(*candidate))
        return candidate;
    if (rows.contains(u"BTC/USDT"_s))
        return u"BTC/USDT"_s;
    if (rows.symbols.isEmpty())
        return std::nullopt;
    // The empty list has returned above, so min_element has an element to point to.
    return *std::min_element(rows.symbols.cbegin(), rows.symbols.cend());
}

QStringList otherBriefCoins(const QStringList &alertSymbols, const QStringList &recentSymbols,
                            const BriefRowsBySymbol &rows, const QString &shownCoin)
{
    QHash<QString, QString> byFutures;
    for (const QString &symbol : rows.symbols) {
        const QString key = normalizeFuturesSymbol(symbol);
        // When two row symbols normalize alike, the earlier one stands for both.
        if (!byFutures.contains(key))
            byFutures.insert(key, symbol);
    }
    QStringList taken;
    for (const QStringList *list : {&alertSymbols, &recentSymbols}) {
        for (const QString &candidate : *list) {
            // Gives the row's own spelling, or an empty string when no row matches, so the check
            // against taken catches one coin written two ways.
            const QString symbol = byFutures.value(normalizeFuturesSymbol(candidate));
            if (symbol.isEmpty() || symbol == shownCoin || taken.contains(symbol))
                continue;
            taken.append(symbol);
            if (taken.size() == kOtherCoins)
                return taken;
        }
    }
    return taken;
}

int enabledAlertCount(const QList<PriceAlert> &alerts, const QString &coin)
{
    const QString key = normalizeFuturesSymbol(coin);
    return static_cast<int>(std::count_if(alerts.cbegin(), alerts.cend(), [&key](const PriceAlert &alert) {
        return alert.enabled() && normalizeFuturesSymbol(alert.symbol()) == key;
    }));
}

} // namespace vantorel
