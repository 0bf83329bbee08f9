// Scanner Intelligence: the leaderboard rules over 2,000 rows (target under 1 ms), adopting a 6 MiB
// answer with its decoding (under 60 ms), and the Signal Replay chart over a week of 5-minute
// readings (2,016 rows) at 1400 x 600: the base layer painted whole (under 8 ms) and the selected
// point painted over the kept base as a pointer moves (under 1 ms). Each case keeps to its own functions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "chart/base/text_metrics_cache.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/json_values.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"
#include "panels/scanner/painters/breakout_level_chart_painter.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// The replay chart's scene: readings with 20-reading levels, confidences, runs of breakout
// stages and early warnings, and 24 trades, as the scanner's answer carries them.
struct ReplayScene
{
    BreakoutChartInputs inputs;
    QSizeF size{1400, 600};
};

ReplayScene replayScene(int count)
{
    const QStringList stages{u"WATCH"_s, u"BREAKOUT"_s, u"BREAKOUT"_s, u"CONFIRMED"_s, u"FAILED"_s};
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
    QJsonArray rows;
    std::vector<double> closes;
    double price = 64000;
    quint32 seed = 20240501;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        price = std::max(1000.0, price + (double(seed % 2001) - 1000.0) / 10.0 + std::sin(i / 40.0) * 25.0);
        closes.push_back(price);
        const auto window = closes.end() - std::min<std::ptrdiff_t>(20, std::ssize(closes));
        QJsonObject row{{u"price"_s, price},
                        {u"support_level"_s, *std::min_element(window, closes.end())},
                        {u"resistance_level"_s, *std::max_element(window, closes.end())},
                        {u"confidence_score"_s, 40 + int(seed % 61)},
                        {u"timestamp"_s, start.addSecs(qint64(i) * 300).toString(Qt::ISODate)}};
        // A stage holds for a run of 6 readings, every 30 readings; a warning comes between.
        if (i % 30 < 6) {
            row.insert(u"breakout_status"_s, stages[(i / 30) % stages.size()]);
            row.insert(u"breakout_direction"_s, (i / 30) % 2 ? u"SHORT"_s : u"LONG"_s);
        } else if (i % 30 == 15) {
            row.insert(u"early_warning_direction"_s, (i / 15) % 2 ? u"LONG"_s : u"SHORT"_s);
        }
        rows.append(row);
    }
    QJsonArray trades;
    for (int t = 0; t < 24; ++t) {
        const int at = (t * count) / 24;
        trades.append(QJsonObject{{u"entry_time"_s, start.addSecs(qint64(at) * 300).toString(Qt::ISODate)},
                                  {u"entry_price"_s, closes[std::size_t(at)]},
                                  {u"direction"_s, t % 2 ? u"SHORT"_s : u"LONG"_s}});
    }
    std::vector<double> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(double(i) / (count - 1));

    ReplayScene scene;
    scene.inputs.textSize = 12;
    scene.inputs.rows = replayRowsOf(rows);
    scene.inputs.positions = std::make_shared<const std::vector<double>>(std::move(positions));
    scene.inputs.trades = tradeOutcomeRowsOf(trades);
    scene.inputs.selectedIndex = count - 1;
    scene.inputs.colorScheme = darkTheme();
    scene.inputs.gridColor = darkTheme().outlineVariant;
    scene.inputs.labelColor = darkTheme().onSurfaceVariant;
    return scene;
}

QImage layerImage(QSizeF size)
{
    return QImage(size.toSize(), QImage::Format_ARGB32_Premultiplied);
}

// The base layer as a view paints it into its kept image after new rows: cleared, then painted whole.
void replayChartPaintBase(benchmark::State &state)
{
    const ReplayScene scene = replayScene(int(state.range(0)));
    const BreakoutLevelChartPainter chart(scene.inputs);
    TextMetricsCache texts;
    QImage base = layerImage(scene.size);
    for (auto _ : state) {
        base.fill(Qt::transparent);
        QPainter painter(&base);
        chart.paintBase(painter, scene.size, texts);
        painter.end();
        benchmark::DoNotOptimize(base.constBits());
    }
    state.counters["target_ms"] = 8;
}
BENCHMARK(replayChartPaintBase)->Arg(2016)->Unit(benchmark::kMillisecond);

// A pointer move: the selected point walks across the rows. With withBase the frame first takes
// the kept base image, as the view's paint does; without it only the selection is timed.
void replayChartPaintSelection(benchmark::State &state)
{
    const bool withBase = state.range(0) != 0;
    ReplayScene scene = replayScene(2016);
    TextMetricsCache texts;
    QImage base = layerImage(scene.size);
    base.fill(Qt::transparent);
    {
        QPainter painter(&base);
        BreakoutLevelChartPainter(scene.inputs).paintBase(painter, scene.size, texts);
    }
    QImage frame = layerImage(scene.size);
    frame.fill(Qt::black);
    int selected = 0;
    for (auto _ : state) {
        scene.inputs.selectedIndex = selected;
        selected = (selected + 37) % 2016;
        const BreakoutLevelChartPainter chart(scene.inputs);
        QPainter painter(&frame);
        if (withBase)
            painter.drawImage(0, 0, base);
        chart.paintSelection(painter, scene.size);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["target_ms"] = 1;
}
BENCHMARK(replayChartPaintSelection)->ArgName("withBase")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {
quint32 nextSeed(quint32 &seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Leaderboard rows as the backend writes them, with every direction, count and confidence mixed.
QJsonArray leaderboardRows(int count)
{
    static const QStringList directions{u"BULLISH"_s, u"BEARISH"_s, u"NEUTRAL"_s};
    quint32 seed = 2026;
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        rows.append(QJsonObject{{u"symbol"_s, u"COIN%1USDT"_s.arg(i)},
                                {u"timeframe"_s, u"2h"_s},
                                {u"direction"_s, directions[nextSeed(seed) % 3]},
                                {u"latest_direction"_s, directions[nextSeed(seed) % 3]},
                                {u"confidence"_s, double(nextSeed(seed) % 1000) / 10.0},
                                {u"stability"_s, double(nextSeed(seed) % 1000) / 10.0},
                                {u"direction_changes"_s, int(nextSeed(seed) % 6)},
                                {u"early_count"_s, int(nextSeed(seed) % 4)},
                                {u"watch_count"_s, int(nextSeed(seed) % 5)},
                                {u"breakout_count"_s, int(nextSeed(seed) % 4)},
                                {u"confirmed_count"_s, int(nextSeed(seed) % 3)},
                                {u"failed_count"_s, int(nextSeed(seed) % 2)},
                                {u"last_observed_at"_s, u"2026-12-18 09:55:00"_s}});
    }
    return rows;
}

// A replay of the coin: one reading every 5 minutes with its levels and statuses.
QJsonArray replayRows(int count)
{
    quint32 seed = 77;
    QJsonArray rows;
    double price = 65000;
    for (int i = 0; i < count; ++i) {
        price += double(int(nextSeed(seed) % 2001) - 1000) / 10.0;
        rows.append(QJsonObject{{u"timestamp"_s, u"2026-12-%1 %2:%3:00"_s.arg(1 + i / 288, 2, 10, QChar(u'0'))
                                                     .arg(i / 12 % 24, 2, 10, QChar(u'0'))
                                                     .arg(i % 12 * 5, 2, 10, QChar(u'0'))},
                                {u"price"_s, price},
                                {u"support"_s, price - 400},
                                {u"resistance"_s, price + 400},
                                {u"trend"_s, u"BULLISH"_s},
                                {u"confidence"_s, double(nextSeed(seed) % 1000) / 10.0},
                                {u"breakout_status"_s, nextSeed(seed) % 7 == 0 ? u"WATCH"_s : u""_s},
                                {u"breakout_direction"_s, u"LONG"_s},
                                {u"early_warning_direction"_s, QJsonValue::Null},
                                {u"tags"_s, QJsonArray{u"ema_cross"_s, u"rsi_rising"_s}}});
    }
    return rows;
}

// An answer of about 6 MiB: every coin's leaderboard row, the replay and rotation columns.
QByteArray sixMebibyteAnswer()
{
    QJsonObject answer{{u"view"_s, u"replay"_s},
                       {u"symbol"_s, u"BTCUSDT"_s},
                       {u"timeframe"_s, u"5m"_s},
                       {u"window_hours"_s, 168},
                       {u"available_timeframes"_s, QJsonArray{u"5m"_s, u"15m"_s, u"1h"_s, u"4h"_s}},
                       {u"leaderboard"_s, leaderboardRows(2000)}};
    QJsonArray rotation;
    quint32 seed = 5;
    for (int i = 0; i < 12 * 168; ++i)
        rotation.append(QJsonObject{{u"symbol"_s, u"COIN%1USDT"_s.arg(i % 12)},
                                    {u"bucket"_s, u"2026-12-11 %1:00:00"_s.arg(i / 12 % 24, 2, 10, QChar(u'0'))},
                                    {u"direction"_s, u"BULLISH"_s},
                                    {u"confidence"_s, double(nextSeed(seed) % 1000) / 10.0}});
    answer.insert(u"rotation"_s, rotation);
    QByteArray text;
    for (int replay = 2000;; replay += 250) {
        answer.insert(u"replay"_s, replayRows(replay));
        text = QJsonDocument(answer).toJson(QJsonDocument::Compact);
        if (text.size() >= 6 * 1024 * 1024)
            return text;
    }
}

// A state with its stores, as the panel makes it, without a backend.
struct Panel
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ScannerSymbolSelection selection;
    ScannerIntelligenceState state{{.session = &session, .preferences = &preferences},
                                   [this] {
                                       PanelHostInputs host;
                                       host.scannerSelection = &selection;
                                       return host;
                                   }()};
};

void filteredLeadersOf2000Rows(benchmark::State &bench)
{
    Panel panel;
    panel.state.update([](ScannerIntelligenceFields &f) {
        f.data = QJsonObject{{u"leaderboard"_s, leaderboardRows(2000)}};
        f.direction = u"BULLISH"_s;
        f.minimumConfidence = 20;
        f.leaderSort = u"opportunity"_s;
        f.leaderLimit = 25;
    });
    for (auto _ : bench)
        benchmark::DoNotOptimize(panel.state.filteredLeaders());
    bench.counters["target_ms"] = 1.0;
}
BENCHMARK(filteredLeadersOf2000Rows)->Unit(benchmark::kMicrosecond);

// Every row kept and sorted: the Summary's call without a limit.
void filteredLeadersOf2000RowsUnfiltered(benchmark::State &bench)
{
    Panel panel;
    panel.state.update([](ScannerIntelligenceFields &f) { f.data = QJsonObject{{u"leaderboard"_s, leaderboardRows(2000)}}; });
    for (auto _ : bench)
        benchmark::DoNotOptimize(panel.state.filteredLeaders(false));
    bench.counters["target_ms"] = 1.0;
}
BENCHMARK(filteredLeadersOf2000RowsUnfiltered)->Unit(benchmark::kMicrosecond);

void adoptA6MebibyteAnswer(benchmark::State &bench)
{
    const QByteArray text = sixMebibyteAnswer();
    Panel panel;
    panel.state.update([](ScannerIntelligenceFields &f) { f.symbol = u"BTCUSDT"_s; });
    for (auto _ : bench) {
        QJsonObject answer = parseJsonObjectText(text);
        benchmark::DoNotOptimize(
            panel.state.adoptScannerIntelligence(std::move(answer), std::optional(u"BTCUSDT"_s), true, false));
    }
    bench.counters["answer_MiB"] = double(text.size()) / (1024.0 * 1024.0);
    bench.counters["target_ms"] = 60.0;
}
BENCHMARK(adoptA6MebibyteAnswer)->Unit(benchmark::kMillisecond);

// The adoption alone, as the user-interface thread pays for it: the request layer parses an answer
// this large on a worker thread.
void adoptADecoded6MebibyteAnswer(benchmark::State &bench)
{
    const QJsonObject decoded = parseJsonObjectText(sixMebibyteAnswer());
    Panel panel;
    panel.state.update([](ScannerIntelligenceFields &f) { f.symbol = u"BTCUSDT"_s; });
    for (auto _ : bench) {
        QJsonObject answer = decoded;
        benchmark::DoNotOptimize(
            panel.state.adoptScannerIntelligence(std::move(answer), std::optional(u"BTCUSDT"_s), true, false));
    }
    bench.counters["target_ms"] = 60.0;
}
BENCHMARK(adoptADecoded6MebibyteAnswer)->Unit(benchmark::kMillisecond);

// The decoding alone, for the share of the adoption it takes.
void decodeA6MebibyteAnswer(benchmark::State &bench)
{
    const QByteArray text = sixMebibyteAnswer();
    for (auto _ : bench)
        benchmark::DoNotOptimize(parseJsonObjectText(text));
}
BENCHMARK(decodeA6MebibyteAnswer)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
