#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QTimeZone>

#include "chart/market/exchange_market_records.h"

namespace vantorel {

// The open time older pages are asked before: the first row's, when it is a number (or a
// whole-number text); none without rows.
std::optional<qint64> olderPageAnchor(const QJsonArray &rows);

// An exchange older page in the backend's page shape; none when the request got no answer.
std::optional<QJsonObject> exchangeOlderPage(const std::optional<QList<ExchangeKline>> &klines, const QTimeZone &zone);

// What one older page does to the rows. A page that failed (none) is not the end of history:
// the next pull retries; only an answered empty page ends it.
struct OlderPageOutcome
{
    enum class Kind { Merged, HistoryEnded, Failed };
    Kind kind = Kind::Failed;
    QJsonArray mergedRows; // older rows, then the rows already held (Merged only)
    qsizetype olderCount = 0;
    bool hasMoreHistory = true;
};
OlderPageOutcome prependOlderPage(const QJsonArray &rows, const std::optional<QJsonObject> &page);

// The zoom ratio of a rescale; 1 when the current zoom is not above 0.
double olderZoomRatio(double newZoom, double currentZoom);

// The zoom bookkeeping an older page moves.
struct ChartZoomBook
{
    double maxZoom = 8;
    double defaultZoom = 1;
    std::optional<qsizetype> selectedCandle;
    bool operator==(const ChartZoomBook &) const = default;
};

struct OlderPageMerge
{
    QJsonObject payload;
    bool hasMoreHistory = true;
    ChartZoomBook book;
};

// The state after a merged page: the payload with the merged rows, the page's history flag, the
// largest zoom the merged rows allow (at least newZoom), the default zoom scaled by zoomRatio and
// the selected candle moved past the older rows. Other outcomes leave payload and book as they are.
OlderPageMerge mergeOlderPage(const QJsonObject &payload, const OlderPageOutcome &page, double newZoom,
                              double zoomRatio, const ChartZoomBook &book);
// The book after olderCount older rows made mergedCount rows, as mergeOlderPage moves it.
ChartZoomBook olderPageBook(qsizetype mergedCount, qsizetype olderCount, double newZoom, double zoomRatio,
                            const ChartZoomBook &book);

} // namespace vantorel
