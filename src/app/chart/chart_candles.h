#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include "chart/candle_body_decoder.h"
#include "chart/candles/live_rows_merge.h"
#include "chart/market/exchange_market_records.h"

namespace vantorel {

// The chart's candle list: columns of reals and the rows' timestamp texts, both shared and never
// changed once made. A JSON map per candle costs several times the candle; these cost a few
// doubles and a short text each, so a million candles stay well inside the memory budget.
class ChartCandles
{
public:
    ChartCandles();
    ChartCandles(CandleColumns columns, CandleTimestamps timestamps, std::optional<qint64> olderAnchor);
    // The map entries of a payload's "data" (anything else is skipped), read as
    // readCandleColumns reads them.
    static ChartCandles fromRows(const QJsonArray &rows);
    static ChartCandles fromAnswer(DecodedCandleAnswer &&answer);

    qsizetype size() const { return qsizetype(m_columns->size()); }
    bool isEmpty() const { return size() == 0; }
    const CandleColumns &columns() const { return *m_columns; }
    const std::shared_ptr<const CandleColumns> &sharedColumns() const { return m_columns; }
    // The candle's "timestamp"; empty when its row had none, or not as a text, and outside the
    // candles.
    QString timestamp(qsizetype i) const { return i >= 0 && i < size() ? m_timestamps->at(i) : QString(); }
    // The open time older pages are asked before, read from the first row as olderPageAnchor
    // reads it; none without rows.
    std::optional<qint64> olderAnchor() const { return m_anchor; }
    // The newest row's open time and timestamp, the fields refreshedLastUpdated reads.
    QJsonObject newestStamp() const;

    // How many leading candles equal those of previous: these were made from previous, or from
    // the list previous was made from, by changing or adding candles from that index on. 0 for
    // any other columns.
    std::size_t keptRowsOf(const std::shared_ptr<const CandleColumns> &previous) const;

    // The older candles, then these.
    ChartCandles withOlder(const ChartCandles &older) const;

private:
    friend struct LiveCandleMerge;

    std::shared_ptr<const CandleColumns> m_columns;
    std::shared_ptr<const CandleTimestamps> m_timestamps;
    std::optional<qint64> m_anchor;
    // The columns these continue and those they continued, with the candles kept of each; held
    // weakly so that a chain of refreshes keeps no old list alive. Two back: the live overlays
    // alternate between two sets of inputs, each a refresh behind.
    struct Base
    {
        std::weak_ptr<const CandleColumns> columns;
        std::size_t kept = 0;
    };
    std::array<Base, 2> m_bases;
};

// The candle spacing a live refresh extends the candles by, as liveRefreshStep of the rows.
std::optional<qint64> liveRefreshStep(const ChartCandles &candles);

// mergeLiveKlines over the candles: the same kinds and values, the untouched candles shared in
// spirit (their columns copied once, their timestamps kept when none is appended).
struct LiveCandlesOutcome
{
    LiveMergeOutcome::Kind kind = LiveMergeOutcome::Kind::Unchanged;
    ChartCandles candles;
};
LiveCandlesOutcome mergeLiveKlines(const ChartCandles &candles, const QList<ExchangeKline> &klines, qint64 stepMs);

} // namespace vantorel
