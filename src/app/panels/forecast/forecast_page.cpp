/*
 * Derives everything the forecast screen shows from the state, without changing that state. Rows
 * are first grouped by symbol and horizon and tested against the view's filters; the symbols that
 * match then drive the paging. The filter choices prefer the facets and fall back to the rows.
 * Paging follows one of two routes, depending on whether the server already cut the answer into
 * pages, and the status lines come last because they depend on the rows, the matches and that
 * route.
 */
#include "panels/forecast/forecast_page.h"

#include <algorithm>

#include <QJsonArray>

#include "panels/forecast/forecast_book_labels.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_row_filter.h"
#include "panels/forecast/forecast_rows.h"
#include "panels/forecast/market_forecast_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Overwrites the label of a known key in place, so the position stays that of the first sighting
// while the latest text wins.
void setLabel(QList<std::pair<QString, QString>> &labels, const QString &key, const QString &label)
{
    for (auto &entry : labels) {
        if (entry.first == key) {
            entry.second = label;
            return;
        }
    }
    labels.append({key, label});
}

// Sorting must come before unique, which only removes neighbouring duplicates.
QStringList distinctSorted(QStringList values)
{
    values.removeAll(QString());
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}
} // namespace

std::pair<int, int> forecastPageRange(int total, int pageSize, int currentPage)
{
    // With 23 entries, size 10 and page 3 this gives 21, and last is 30 cut to 23. With no entries
    // both are 0.
    const int first = total > 0 ? (currentPage - 1) * pageSize + 1 : 0;
    const int last = std::clamp(pageSize * currentPage, 0, std::max(0, total));
    return {first, last};
}

ForecastPage forecastPageOf(const MarketForecastState &state, const AppLocalizations &l10n)
{
    ForecastPage page;
    // Without a response the empty object stands in, so the steps below need no special case.
    const QJsonObject response = state.response().value_or(QJsonObject());
    const ForecastViewState &view = state.view();
    const bool staff = state.staff();
    page.allRows = forecastRowsOf(response, state.offeredHorizons());
    for (const QJsonObject &row : page.allRows) {
        const QString symbol = row.value(u"symbol"_s).toVariant().toString();
        const int horizon = row.value(u"horizon_minutes"_s).toInt();
        page.all[symbol][horizon] = row;
        if (forecastRowMatches(view, staff, row))
            page.matching[symbol][horizon] = row;
    }
    // QMap keeps its keys sorted, which fixes the order of the coins and therefore what each page
    // holds.
    page.shownSymbols = page.matching.keys();

    const QJsonObject &facets = state.facets();
    QStringList symbols;
    // A facet list decides even when it is empty; the rows are consulted only when there is no
    // list.
    if (facets.value(u"symbols"_s).isArray()) {
        for (const QJsonValue &symbol : facets.value(u"symbols"_s).toArray())
            symbols.append(symbol.toVariant().toString());
    } else {
        for (const QJsonObject &row : page.allRows)
            symbols.append(row.value(u"symbol"_s).toVariant().toString());
    }
    page.symbolChoices = distinctSorted(symbols);
    // The selected coin stays among the choices even if it is no longer offered, placed after the
    // sorted ones.
    if (!view.symbol.isEmpty() && !page.symbolChoices.contains(view.symbol))
        page.symbolChoices.append(view.symbol);

    if (staff) {
        for (const QJsonValue &book : facets.value(u"books"_s).toArray()) {
            const QJsonObject entry = book.toObject();
            if (entry.value(u"book_key"_s).isString())
                setLabel(page.bookLabels, entry.value(u"book_key"_s).toString(), decodeBookKey(entry, l10n));
        }
        QList<QJsonValue> timeframes;
        for (const QJsonObject &row : page.allRows) {
            // Baselines bring only a key, so the label is decoded from that alone; a trade risk
            // with the same key later replaces it using its full entry.
            for (const QString &key : shadowBaselineOf(row))
                setLabel(page.bookLabels, key, decodeBookKey(QJsonObject{{u"book_key"_s, key}}, l10n));
            for (const QJsonValue &risk : row.value(u"trade_risks"_s).toArray()) {
                const QJsonObject entry = risk.toObject();
                if (entry.value(u"book_key"_s).isString())
                    setLabel(page.bookLabels, entry.value(u"book_key"_s).toString(), decodeBookKey(entry, l10n));
                timeframes.append(entry.value(u"timeframe"_s));
            }
        }
        if (facets.value(u"timeframes"_s).isArray()) {
            // A facet list replaces the timeframes gathered from the rows rather than adding to
            // them.
            timeframes.clear();
            for (const QJsonValue &timeframe : facets.value(u"timeframes"_s).toArray())
                timeframes.append(timeframe);
        }
        page.timeframeChoices = sortedTradeTimeframes(timeframes);
    }

    // Without staff rights tab 0 applies whatever the view says, and the clamp keeps the index
    // into view.pages within 0..2.
    const int tab = staff ? std::clamp(view.tab, 0, 2) : 0;
    // At least 1, because the page count divides by it.
    const int pageSize = std::max(1, view.pageSize);
    page.serverPaged = state.isServerPaged();
    if (page.serverPaged) {
        // If this is not a number, page 3 at size 10 with 4 matching coins counts as 2 × 10 + 4 =
        // 24.
        const QJsonValue total = state.forecastPagination().value(u"total_symbols"_s);
        if (total.isDouble()) {
            page.total = std::max(0, total.toInt());
        } else {
            // Without a total the served page still counts: the coins before it and on it.
            page.total = std::max(0, view.pages[tab] - 1) * pageSize + int(page.shownSymbols.size());
        }
    } else {
        page.total = int(page.shownSymbols.size());
    }
    // Rounds up: 23 coins at size 10 give 32 / 10 = 3 pages, and 0 coins give 0.
    page.pages = (page.total + pageSize - 1) / pageSize;
    // A stored page beyond the end shows the last one, and with 0 pages the current page is still
    // 1.
    page.currentPage = std::clamp(view.pages[tab], 1, std::max(page.pages, 1));
    std::tie(page.first, page.last) = forecastPageRange(page.total, pageSize, page.currentPage);
    // The server's answer is already one page; slicing it again would leave page 2 empty.
    page.pageSymbols = page.serverPaged ? page.shownSymbols
                                        : page.shownSymbols.mid((page.currentPage - 1) * pageSize, pageSize);
    page.canGoBack = !state.loading() && page.currentPage > 1;
    page.canGoForward = !state.loading() && page.currentPage < page.pages;

    const QJsonValue status = response.value(u"status"_s);
    const bool disabled = status == QJsonValue(u"DISABLED"_s);
    if (!state.loading() && !state.failed()) {
        page.showsNoMatch = (!page.allRows.isEmpty() || page.serverPaged) && !disabled && page.matching.isEmpty();
        // Never set together with showsNoMatch: an empty server page that is not DISABLED counts
        // as no match, every other empty answer gets a status label. A null status stands for no
        // response yet.
        if (page.allRows.isEmpty() && !(page.serverPaged && !disabled))
            page.statusLabel = forecastStatusLabel(state.response() ? status : QJsonValue(), l10n);
    }
    return page;
}

} // namespace vantorel
