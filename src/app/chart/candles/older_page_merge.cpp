/*
 * Puts a page of older candles in front of the rows held and adjusts the zoom and selection to the
 * longer list. olderPageAnchor gives the time to ask before, and exchangeOlderPage brings exchange
 * klines into the page shape that prependOlderPage reads. Its outcome then goes to mergeOlderPage,
 * which changes payload and book for a merged page alone. Everything is passed in and returned,
 * with no shared state.
 */
#include "chart/candles/older_page_merge.h"

#include <algorithm>
#include <cmath>

#include "chart/candles/candle_limits.h"
#include "chart/candles/candle_row.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kMinZoom = 1.0;
constexpr double kMaxZoom = 256.0;
constexpr double kCandlesPerMaxZoom = 12.0;

double clampZoom(double zoom)
{
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

// The deepest zoom still showing 12 candles.
double maxZoomForCount(qsizetype count)
{
    // 300 rows allow 300 / 12 = 25; 6 rows would give 0.5, which the clamp raises to 1.
    return clampZoom(double(count) / kCandlesPerMaxZoom);
}
} // namespace

std::optional<qint64> olderPageAnchor(const QJsonArray &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const QJsonValue first = rows.first().toObject().value(u"open_time_ms"_s);
    // toInteger returns its default for a number with a fraction, so 1000.5 becomes 1000 instead
    // of 0.
    if (first.isDouble())
        return first.toInteger(qint64(first.toDouble()));
    if (first.isString())
        return readIntegerText(first.toString());
    return std::nullopt;
}

std::optional<QJsonObject> exchangeOlderPage(const std::optional<QList<ExchangeKline>> &klines, const QTimeZone &zone)
{
    // A missing answer stays none, which prependOlderPage reports as Failed; an empty list would
    // end the history instead.
    if (!klines)
        return std::nullopt;
    return QJsonObject{{u"data"_s, candleRowsFromKlines(*klines, zone)},
                       {u"has_more_history"_s, exchangeHasMoreHistory(klines->size())}};
}

OlderPageOutcome prependOlderPage(const QJsonArray &rows, const std::optional<QJsonObject> &page)
{
    if (!page)
        return OlderPageOutcome{.kind = OlderPageOutcome::Kind::Failed, .hasMoreHistory = true};
    const QJsonArray older = candleMapRows(page->value(u"data"_s));
    if (older.isEmpty())
        return OlderPageOutcome{.kind = OlderPageOutcome::Kind::HistoryEnded, .hasMoreHistory = false};
    QJsonArray merged = older;
    for (const QJsonValue &row : rows)
        merged.append(row);
    // A page without a boolean "has_more_history" reads as false, so no further history is
    // expected after it.
    return OlderPageOutcome{.kind = OlderPageOutcome::Kind::Merged,
                            .mergedRows = std::move(merged),
                            .olderCount = older.size(),
                            .hasMoreHistory = page->value(u"has_more_history"_s).toBool()};
}

double olderZoomRatio(double newZoom, double currentZoom)
{
    return currentZoom > 0 ? newZoom / currentZoom : 1.0;
}

OlderPageMerge mergeOlderPage(const QJsonObject &payload, const OlderPageOutcome &page, double newZoom,
                              double zoomRatio, const ChartZoomBook &book)
{
    if (page.kind != OlderPageOutcome::Kind::Merged)
        return OlderPageMerge{.payload = payload, .hasMoreHistory = page.hasMoreHistory, .book = book};
    QJsonObject merged = payload;
    merged.insert(u"data"_s, page.mergedRows);
    return OlderPageMerge{.payload = std::move(merged),
                          .hasMoreHistory = page.hasMoreHistory,
                          .book = olderPageBook(page.mergedRows.size(), page.olderCount, newZoom, zoomRatio, book)};
}

ChartZoomBook olderPageBook(qsizetype mergedCount, qsizetype olderCount, double newZoom, double zoomRatio,
                            const ChartZoomBook &book)
{
    ChartZoomBook next = book;
    // newZoom wins when it is larger, so the zoom in use never exceeds the new maximum.
    next.maxZoom = std::max(maxZoomForCount(mergedCount), newZoom);
    next.defaultZoom = clampZoom(book.defaultZoom * zoomRatio);
    // Indexes count from the oldest row: with 200 older rows in front, selected candle 10 becomes
    // 210 and is still the same candle.
    if (book.selectedCandle)
        next.selectedCandle = *book.selectedCandle + olderCount;
    return next;
}

} // namespace vantorel
