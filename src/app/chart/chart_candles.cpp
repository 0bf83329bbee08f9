/*
 * Holds a chart's candles as columns plus timestamps behind shared pointers to constant data, so
 * copies are cheap and a change builds a new list. Lists come from JSON rows or a decoded answer,
 * grow at the front through withOlder and at the end through mergeLiveKlines. The live merge
 * collects its changes in LiveCandleMerge and copies the columns once, when something did change.
 * Its result also remembers which earlier columns it came from, and keptRowsOf uses that to tell
 * how many leading rows are still the same.
 */
#include "chart/chart_candles.h"

#include <map>

#include "chart/candles/candle_row.h"
#include "chart/candles/candle_timestamp.h"
#include "chart/candles/older_page_merge.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Both pointers get an empty object rather than null, so an empty list can be read like any other.
ChartCandles::ChartCandles()
    : m_columns(std::make_shared<const CandleColumns>()), m_timestamps(std::make_shared<const CandleTimestamps>())
{
}

ChartCandles::ChartCandles(CandleColumns columns, CandleTimestamps timestamps, std::optional<qint64> olderAnchor)
    : m_columns(std::make_shared<const CandleColumns>(std::move(columns))),
      m_timestamps(std::make_shared<const CandleTimestamps>(std::move(timestamps))), m_anchor(olderAnchor)
{
}

// Columns, timestamps and anchor are all read from the same filtered rows, so one index means the
// same candle in each.
ChartCandles ChartCandles::fromRows(const QJsonArray &rows)
{
    const QJsonArray maps = candleMapRows(rows);
    QList<QJsonObject> objects;
    objects.reserve(maps.size());
    CandleTimestamps stamps;
    for (const QJsonValue &row : maps) {
        objects.append(row.toObject());
        stamps.append(objects.last().value(u"timestamp"_s).toString());
    }
    return ChartCandles(readCandleColumns(objects), std::move(stamps), olderPageAnchor(maps));
}

ChartCandles ChartCandles::fromAnswer(DecodedCandleAnswer &&answer)
{
    return ChartCandles(std::move(answer.columns), std::move(answer.timestamps), answer.olderAnchor);
}

QJsonObject ChartCandles::newestStamp() const
{
    // back() on an empty column is undefined, so an empty list must leave here.
    if (isEmpty())
        return {};
    return QJsonObject{{u"open_time_ms"_s, qint64(m_columns->openTime.back())}, {u"timestamp"_s, timestamp(size() - 1)}};
}

// Compares by pointer, not by content: the same columns keep all rows, a remembered base keeps its
// recorded count, and unknown columns give 0, meaning nothing can be reused.
std::size_t ChartCandles::keptRowsOf(const std::shared_ptr<const CandleColumns> &previous) const
{
    if (!previous)
        return 0;
    if (previous == m_columns)
        return m_columns->size();
    for (const Base &base : m_bases) {
        // A base whose columns are gone locks to null, which cannot match because previous is not
        // null here.
        if (base.columns.lock() == previous)
            return base.kept;
    }
    return 0;
}

// The held rows move back by older.size() places, so the new list is built without recording a
// base for the old columns.
ChartCandles ChartCandles::withOlder(const ChartCandles &older) const
{
    const auto joined = [](const std::vector<double> &front, const std::vector<double> &back) {
        std::vector<double> column;
        column.reserve(front.size() + back.size());
        column.insert(column.end(), front.begin(), front.end());
        column.insert(column.end(), back.begin(), back.end());
        return column;
    };
    const CandleColumns &a = older.columns();
    const CandleColumns &b = columns();
    CandleTimestamps stamps;
    stamps.reserve(older.size() + size(), older.m_timestamps->characters() + m_timestamps->characters());
    stamps.append(*older.m_timestamps);
    stamps.append(*m_timestamps);
    // An empty older page has no anchor to offer, so the present one stays and the next pull asks
    // before the same time.
    return ChartCandles(CandleColumns{.openTime = joined(a.openTime, b.openTime),
                                      .open = joined(a.open, b.open),
                                      .high = joined(a.high, b.high),
                                      .low = joined(a.low, b.low),
                                      .close = joined(a.close, b.close),
                                      .volume = joined(a.volume, b.volume)},
                        std::move(stamps), older.isEmpty() ? m_anchor : older.m_anchor);
}

std::optional<qint64> liveRefreshStep(const ChartCandles &candles)
{
    const std::vector<double> &times = candles.columns().openTime;
    if (times.size() < 2)
        return std::nullopt;
    const qint64 step = qint64(times[times.size() - 1]) - qint64(times[times.size() - 2]);
    if (step <= 0)
        return std::nullopt;
    return step;
}

// Builds the merged list: the held candles with some replaced and some appended.
struct LiveCandleMerge
{
    // held is kept by reference, so the list must outlive the merge.
    explicit LiveCandleMerge(const ChartCandles &held) : held(held), heldCount(held.size()) {}

    // Indexes below heldCount mean held rows and the rest mean appended ones: with 500 held, index
    // 500 is appended[0].
    qsizetype count() const { return heldCount + qsizetype(appended.size()); }
    qint64 openAt(qsizetype i) const
    {
        // Replaced rows need no look-up here, since a kline replaces only a row of its own open
        // time.
        return i < heldCount ? qint64(held.columns().openTime[std::size_t(i)]) : appended[std::size_t(i - heldCount)].openTimeMs;
    }
    QString timestampAt(qsizetype i) const
    {
        return i < heldCount ? held.timestamp(i) : appended[std::size_t(i - heldCount)].timestamp;
    }
    // Compares with the newest values known for the row, so a second kline of the same open time
    // is checked against the first, not against the held candle.
    bool sameValues(qsizetype i, const ExchangeKline &k) const
    {
        double o, h, l, c, v;
        if (i >= heldCount) {
            const CandleRow &row = appended[std::size_t(i - heldCount)];
            o = row.open, h = row.high, l = row.low, c = row.close, v = row.volume;
        } else if (const auto found = replaced.find(i); found != replaced.end()) {
            const ExchangeKline &r = found->second;
            o = r.open, h = r.high, l = r.low, c = r.close, v = r.volume;
        } else {
            const CandleColumns &col = held.columns();
            const auto j = std::size_t(i);
            o = col.open[j], h = col.high[j], l = col.low[j], c = col.close[j], v = col.volume[j];
        }
        return o == k.open && h == k.high && l == k.low && c == k.close && v == k.volume;
    }
    void replace(qsizetype i, const ExchangeKline &k)
    {
        // An appended row belongs to this merge and is changed in place; a held one is shared, so
        // its new values wait in replaced until result.
        if (i >= heldCount) {
            CandleRow &row = appended[std::size_t(i - heldCount)];
            row.open = k.open, row.high = k.high, row.low = k.low, row.close = k.close, row.volume = k.volume;
        } else {
            replaced[i] = k;
        }
    }
    qsizetype findFromEnd(qint64 openTimeMs) const
    {
        for (qsizetype i = count() - 1; i >= 0; --i) {
            if (openAt(i) == openTimeMs)
                return i;
        }
        return -1;
    }

    ChartCandles result() const
    {
        std::size_t firstChanged = std::size_t(heldCount);
        // The map is ordered by index, so its first key is the lowest changed row. With 500 held
        // rows, row 499 replaced and one appended, rows 0 to 498 are kept, a count of 499.
        if (!replaced.empty())
            firstChanged = std::size_t(replaced.begin()->first);
        // A full copy, because others may still be reading the held columns.
        CandleColumns c = held.columns();
        for (const auto &[i, k] : replaced) {
            const auto j = std::size_t(i);
            c.open[j] = k.open, c.high[j] = k.high, c.low[j] = k.low, c.close[j] = k.close, c.volume[j] = k.volume;
        }
        for (const CandleRow &row : appended) {
            c.openTime.push_back(double(row.openTimeMs));
            c.open.push_back(row.open);
            c.high.push_back(row.high);
            c.low.push_back(row.low);
            c.close.push_back(row.close);
            c.volume.push_back(row.volume);
        }
        ChartCandles next;
        next.m_columns = std::make_shared<const CandleColumns>(std::move(c));
        if (appended.empty()) {
            // Replacing values moves no timestamp, so the held texts are shared instead of copied.
            next.m_timestamps = held.m_timestamps;
        } else {
            CandleTimestamps stamps;
            stamps.append(*held.m_timestamps);
            for (const CandleRow &row : appended)
                stamps.append(row.timestamp);
            next.m_timestamps = std::make_shared<const CandleTimestamps>(std::move(stamps));
        }
        // front() needs an appended row: result is called only after a change, and with no held
        // rows the first change is an append.
        next.m_anchor = heldCount > 0 ? held.m_anchor : std::optional(appended.front().openTimeMs);
        // Two generations are remembered, so a reader that skipped one update can still reuse
        // rows. The smaller count holds for the older one: 499 kept there and 500 kept now leaves
        // 499.
        next.m_bases = {ChartCandles::Base{held.m_columns, firstChanged},
                        ChartCandles::Base{held.m_bases[0].columns, std::min(firstChanged, held.m_bases[0].kept)}};
        return next;
    }

    const ChartCandles &held;
    const qsizetype heldCount;
    std::map<qsizetype, ExchangeKline> replaced;
    std::vector<CandleRow> appended;
};

LiveCandlesOutcome mergeLiveKlines(const ChartCandles &candles, const QList<ExchangeKline> &klines, qint64 stepMs)
{
    LiveCandleMerge merge(candles);
    bool changed = false;
    for (const ExchangeKline &kline : klines) {
        const qsizetype last = merge.count() - 1;
        // Without rows 0 stands in for the newest open time, so a kline opening later than stepMs
        // reports missed candles.
        const qint64 lastOpen = last >= 0 ? merge.openAt(last) : 0;
        if (const qsizetype found = merge.findFromEnd(kline.openTime); found >= 0) {
            if (!merge.sameValues(found, kline)) {
                merge.replace(found, kline);
                changed = true;
            }
        } else if (kline.openTime == lastOpen + stepMs) {
            // The new text is the newest row's text moved by one step, which keeps its zone and
            // format; an empty list has no text to move, so nothing is appended.
            const std::optional<QString> timestamp =
                formatCandleTimestamp(last >= 0 ? merge.timestampAt(last) : QString(), stepMs);
            if (!timestamp)
                continue;
            merge.appended.push_back(CandleRow{.openTimeMs = kline.openTime,
                                               .timestamp = *timestamp,
                                               .open = kline.open,
                                               .high = kline.high,
                                               .low = kline.low,
                                               .close = kline.close,
                                               .volume = kline.volume});
            changed = true;
        } else if (kline.openTime > lastOpen + stepMs) {
            return LiveCandlesOutcome{.kind = LiveMergeOutcome::Kind::MissedCandles, .candles = {}};
        }
    }
    // Handing back the same list keeps the same columns pointer, and keptRowsOf then counts every
    // row as kept.
    if (!changed)
        return LiveCandlesOutcome{.kind = LiveMergeOutcome::Kind::Unchanged, .candles = candles};
    return LiveCandlesOutcome{.kind = LiveMergeOutcome::Kind::Changed, .candles = merge.result()};
}

} // namespace vantorel
