// MACD Signal Insights on the device, Release build.
// The analytics of one answer of 5,000 samples x 8 profiles (transitions, stability, latest
// changes, agreement, score; target under 5 ms); thinning 4,100 rows to 4,000 (under 3 ms);
// merging a 500-row page into 4,000 rows (under 8 ms); decoding a 4,000-row answer (under 40 ms).
// The panel reads an answer's rows into a sample table once, on a worker thread, next to the
// decode; the first three work on tables and the decode cases show that reading on its own.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/values/json_values.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_history_paging.h"
#include "panels/macd/insights/macd_profile_insights.h"
#include "panels/macd/insights/macd_sample_table.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
constexpr qint64 kStartMs = 1767225600000;
constexpr qint64 kStepMs = 5 * 60000;

QStringList profileKeys(int profiles)
{
    QStringList keys;
    for (int p = 0; p < profiles; ++p)
        keys.append(u"profile_%1"_s.arg(p));
    return keys;
}

// Histograms as slow waves of their own period per profile, so directions turn now and then.
QJsonObject sampleRow(int i, const QStringList &keys, qint64 firstMs = kStartMs)
{
    QJsonObject profiles;
    for (qsizetype p = 0; p < keys.size(); ++p) {
        const double period = 40.0 + 13.0 * double(p);
        const double h = std::sin(i / period * 6.283) + 0.1 * std::sin(i * 0.7);
        const double previous = std::sin((i - 1) / period * 6.283) + 0.1 * std::sin((i - 1) * 0.7);
        profiles.insert(keys[p], QJsonObject{{u"histogram"_s, h},
                                             {u"prev_histogram"_s, previous},
                                             {u"dif"_s, h * 2},
                                             {u"dea"_s, h},
                                             {u"direction"_s, h >= 0 ? u"BULLISH"_s : u"BEARISH"_s},
                                             {u"role"_s, u"confirm"_s}});
    }
    const qint64 ms = firstMs + qint64(i) * kStepMs;
    return QJsonObject{{u"timestamp"_s, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate)},
                       {u"timestamp_ms"_s, double(ms)},
                       {u"macd_profiles"_s, profiles}};
}

QJsonObject builtAnswer(int rows, int profiles, int from)
{
    const QStringList keys = profileKeys(profiles);
    QJsonArray data;
    QJsonArray prices;
    QJsonArray events;
    for (int i = from; i < from + rows; ++i) {
        const QJsonObject row = sampleRow(i, keys);
        data.append(row);
        prices.append(QJsonObject{{u"timestamp"_s, row.value(u"timestamp"_s)}, {u"close"_s, 100.0 + i * 0.01}});
        if (i % 37 == 0)
            events.append(QJsonObject{{u"timestamp"_s, row.value(u"timestamp"_s)}, {u"event"_s, u"CONFIRM_LONG"_s}});
    }
    QJsonArray keyList;
    for (const QString &key : keys)
        keyList.append(key);
    return QJsonObject{{u"data"_s, data},           {u"price_data"_s, prices}, {u"signal_events"_s, events},
                       {u"profiles"_s, keyList},    {u"symbol"_s, u"BTCUSDT"_s}, {u"timeframe"_s, u"5m"_s},
                       {u"has_more_history"_s, true}};
}

// As the panel holds it: decoded from the answer's text.
QJsonObject answerOf(int rows, int profiles, int from = 0)
{
    return parseJsonObjectText(QJsonDocument(builtAnswer(rows, profiles, from)).toJson(QJsonDocument::Compact));
}

void BM_AnalyticsOfOneAnswer(benchmark::State &state)
{
    const QJsonObject answer = answerOf(5000, 8);
    const QStringList keys = macdProfileKeysOf(answer);
    const MacdSampleTable table = MacdSampleTable::of(macdRowsOf(answer));
    for (auto _ : state) {
        MacdProfileInsights insights = computeMacdProfileInsights(table, keys);
        benchmark::DoNotOptimize(insights);
    }
}
BENCHMARK(BM_AnalyticsOfOneAnswer)->Unit(benchmark::kMillisecond);

void BM_Thinning4100Rows(benchmark::State &state)
{
    const QList<QJsonObject> rows = macdRowsOf(answerOf(4100, 8));
    QSet<QString> events;
    for (int i = 0; i < 4100; i += 37)
        events.insert(truncateLabel(rows[i].value(u"timestamp"_s)));
    const MacdSampleTable table = MacdSampleTable::of(rows);
    for (auto _ : state) {
        QList<int> kept = thinnedMacdIndices(table, events);
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_Thinning4100Rows)->Unit(benchmark::kMillisecond);

void BM_Merging500RowPageInto4000(benchmark::State &state)
{
    const QJsonObject current = answerOf(4000, 8, 500);
    const QJsonObject page = answerOf(500, 8, 0);
    const MacdSampleTable currentTable = MacdSampleTable::of(macdRowsOf(current));
    const MacdSampleTable pageTable = MacdSampleTable::of(macdRowsOf(page));
    for (auto _ : state) {
        MacdPageMerge merge = mergeOlderMacdPage(current, currentTable, page, pageTable);
        benchmark::DoNotOptimize(merge);
    }
}
BENCHMARK(BM_Merging500RowPageInto4000)->Unit(benchmark::kMillisecond);

void BM_Decoding4000RowAnswer(benchmark::State &state)
{
    // 8 profiles, as the analytics case; 4, as every built-in preset has.
    const QByteArray text = QJsonDocument(answerOf(4000, int(state.range(0)))).toJson(QJsonDocument::Compact);
    state.counters["bytes"] = double(text.size());
    for (auto _ : state) {
        QJsonObject answer = parseJsonObjectText(text);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_Decoding4000RowAnswer)->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond);

// The worker's second step after the decode: the rows read into their table.
void BM_ReadingRowsIntoTable(benchmark::State &state)
{
    const QList<QJsonObject> rows = macdRowsOf(answerOf(4000, int(state.range(0))));
    for (auto _ : state) {
        MacdSampleTable table = MacdSampleTable::of(rows);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_ReadingRowsIntoTable)->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
