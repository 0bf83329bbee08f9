// The candle chart on its reference scene: 100,000 one-minute candles (or 1,000,000), a 1400 x 800
// pane, the candles and ten simple moving averages of the close. Frames are painted offscreen into
// images, both layers, as the pane widget paints them. Reported per frame: median and p95 in ms;
// memory: the peak resident size above the bare program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QThreadPool>
#include <QDateTime>
#include <QImage>
#include <QTimeZone>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

#include "chart/base/axis_pane_view.h"
#include "chart/base/candle_pane_view.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/grid_pane_view.h"
#include "chart/base/line_pane_view.h"
#include "chart/base/series_extremes_cache.h"
#include "chart/base/view_transform_controller.h"
#include "chart/candle_body_decoder.h"
#include "chart/candles/candle_timestamp.h"
#include "chart/chart_candles.h"
#include "chart/indicators/candle_columns.h"
#include "chart/indicators/indicator_primitives.h"
#include "chart/price_overlay_inputs.h"
#include "chart/price_pane_assembler.h"
#include "foundation/platform/allocator_tuning.h"
#include "foundation/values/number_text.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

using Clock = std::chrono::steady_clock;

// The candles of the shared benchmark data, regenerated bit for bit (mulberry32, seed 42).
struct Candles
{
    std::vector<std::int32_t> open, high, low, close, volume;
    std::int64_t firstTime = 1704067200;
};

Candles generateCandles(int n)
{
    std::uint32_t a = 42;
    const auto next = [&a]() -> std::uint32_t {
        a += 0x6D2B79F5u;
        std::uint32_t t = a;
        t = (t ^ (t >> 15)) * (t | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        return t ^ (t >> 14);
    };
    Candles c;
    std::int32_t price = 100000;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t r1 = next(), r2 = next(), r3 = next(), r4 = next();
        const std::int32_t open = price;
        std::int32_t close = open + static_cast<std::int32_t>(r1 % 41) - 20;
        if (close < 100)
            close = 200 - close;
        const std::int32_t high = std::max(open, close) + static_cast<std::int32_t>(r2 % 16);
        std::int32_t low = std::min(open, close) - static_cast<std::int32_t>(r3 % 16);
        if (low < 1)
            low = 1;
        c.open.push_back(open);
        c.high.push_back(high);
        c.low.push_back(low);
        c.close.push_back(close);
        c.volume.push_back(100 + static_cast<std::int32_t>(r4 % 900));
        price = close;
    }
    return c;
}

std::uint32_t fnv1a(const Candles &c)
{
    std::uint32_t hash = 2166136261u;
    const auto add = [&hash](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int b = 0; b < 4; ++b) {
            hash ^= (u >> (8 * b)) & 0xFFu;
            hash *= 16777619u;
        }
    };
    for (std::size_t i = 0; i < c.open.size(); ++i) {
        add(c.open[i]);
        add(c.high[i]);
        add(c.low[i]);
        add(c.close[i]);
        add(c.volume[i]);
    }
    return hash;
}

// The candles as the body of a chart answer, as the backend sends it: numbers written by the
// shortest round trip, timestamps in the chart's own form.
QByteArray bodyOf(const Candles &c, std::size_t count)
{
    QByteArray body = R"({"symbol":"BTC/USDT","timeframe":"1m","has_more_history":true,"data":[)";
    body.reserve(qsizetype(count * 150 + 100));
    char number[64];
    const auto put = [&](const char *key, double v) {
        body.append(key);
        const auto end = std::to_chars(number, number + sizeof number, v).ptr;
        body.append(number, end - number);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t time = c.firstTime + 60 * static_cast<std::int64_t>(i);
        if (i > 0)
            body.append(',');
        body.append(R"({"open_time_ms":)");
        body.append(QByteArray::number(static_cast<qint64>(time * 1000)));
        body.append(R"(,"timestamp":")");
        body.append(candleTimestampText(time * 1000, QTimeZone::utc()).toLatin1());
        body.append('"');
        put(R"(,"open":)", c.open[i] / 100.0);
        put(R"(,"high":)", c.high[i] / 100.0);
        put(R"(,"low":)", c.low[i] / 100.0);
        put(R"(,"close":)", c.close[i] / 100.0);
        put(R"(,"volume":)", c.volume[i]);
        body.append('}');
    }
    body.append("]}");
    return body;
}

// The candle columns of a body, decoded as the chart decodes an answer.
CandleColumns columnsOf(const QByteArray &body)
{
    std::optional<DecodedCandleAnswer> answer = decodeCandleAnswer(body);
    return answer ? std::move(answer->columns) : CandleColumns{};
}

const Candles &candles(int n)
{
    static std::map<int, Candles> made;
    auto it = made.find(n);
    if (it == made.end())
        it = made.emplace(n, generateCandles(n)).first;
    return it->second;
}

long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

long g_bareKiB = 0;

ChartTheme benchTheme()
{
    ChartTheme theme;
    theme.outlineVariant = QColor(0x49, 0x45, 0x4F);
    theme.onSurface = QColor(0xE6, 0xE1, 0xE5);
    theme.onSurfaceVariant = QColor(0xCA, 0xC4, 0xD0);
    theme.primary = QColor(0xD0, 0xBC, 0xFF);
    theme.onPrimary = QColor(0x38, 0x1E, 0x72);
    theme.surface = QColor(0x14, 0x12, 0x18);
    theme.surfaceContainerHighest = QColor(0x36, 0x34, 0x3B);
    theme.rising = QColor(0x4C, 0xAF, 0x50);
    theme.falling = QColor(0xEF, 0x53, 0x50);
    theme.generation = 1;
    return theme;
}

// The reference scene: candles, grid, the price and time axes and ten SMAs of the close.
struct Scene
{
    static constexpr double kWidth = 1400;
    static constexpr double kHeight = 800;
    static constexpr double kRight = 70;
    static constexpr double kBottom = 28;

    // The series share the columns' storage, as the chart's candle inputs do.
    explicit Scene(CandleColumns decoded)
    {
        model.setTheme(benchTheme());
        const auto shared = std::make_shared<const CandleColumns>(std::move(decoded));
        const CandleColumns &columns = *shared;
        count = static_cast<int>(columns.size());
        model.setTimeAxis(count, -0.6, count - 0.4);
        pane.setGeometry(PaneGeometry{QSizeF(kWidth, kHeight), 0, kRight, 0, kBottom});
        open = SeriesBuffer(shared, &columns.open);
        high = SeriesBuffer(shared, &columns.high);
        low = SeriesBuffer(shared, &columns.low);
        close = SeriesBuffer(shared, &columns.close);
        pane.addView<GridPaneView>(0);
        auto &candleView = pane.addView<CandlePaneView>(1);
        candleView.setCandles(CandleSeries{open, high, low, close});
        candleView.setWidths(6, 1);
        auto &axes = pane.addView<AxisPaneView>(2);
        AxisDefinition right;
        right.side = AxisSide::Right;
        right.reserved = kRight;
        right.label = [](double v, const AxisFacts &) {
            AxisLabel label;
            label.text = formatNumberText(v);
            return std::optional(label);
        };
        AxisDefinition bottom;
        bottom.side = AxisSide::Bottom;
        bottom.reserved = kBottom;
        bottom.label = [this](double v, const AxisFacts &) {
            const long i = std::lround(v);
            if (i < 0 || i >= count)
                return std::optional<AxisLabel>();
            AxisLabel label;
            label.text = QString::number(i);
            return std::optional(label);
        };
        axes.setAxes({right, bottom});
        static const QColor colours[10] = {QColor(0xFF, 0xA7, 0x26), QColor(0x42, 0xA5, 0xF5), QColor(0xBA, 0x68, 0xC8),
                                           QColor(0xF0, 0x62, 0x92), QColor(0x26, 0xC6, 0xDA), QColor(0xFF, 0xCA, 0x28),
                                           QColor(0x95, 0x75, 0xCD), QColor(0x79, 0x86, 0xCB), QColor(0x44, 0x8A, 0xFF),
                                           QColor(0xBD, 0xBD, 0xBD)};
        const int periods[10] = {5, 10, 20, 30, 50, 60, 100, 120, 200, 250};
        for (int k = 0; k < 10; ++k) {
            lines.push_back(makeSeries(computeSma(columns.close, periods[k])));
            auto &line = pane.addView<LinePaneView>(10 + k);
            line.setValues(lines.back());
            LineStyle style;
            style.colour = colours[k];
            style.width = 1;
            style.gaps = GapMode::Join;
            line.setStyle(style);
        }
    }

    // The window that shows `visible` candles ending at `last`, and the range over it.
    void showWindow(double visible, double lastIndex)
    {
        const double w = kWidth - kRight;
        const double zoom = std::max(1.0, (count + 0.2) / visible);
        // Candle i sits at (i + 0.6) / (n + 0.2) * w * zoom + tx.
        const double tx = std::clamp(w - (lastIndex + 1.0) / (count + 0.2) * w * zoom, w * (1 - zoom), 0.0);
        transform.setValue(ViewTransform::uniform(zoom, tx));
        const IndexRange window = model.timeScale(w).visibleRange(count);
        const RangeExtremes lows = extremes.query(low, window);
        const RangeExtremes highs = extremes.query(high, window);
        double lo = lows.min;
        double hi = highs.max;
        for (const SeriesBuffer &line : lines) {
            const RangeExtremes e = extremes.query(line, window);
            if (e.any) {
                lo = std::min(lo, e.min);
                hi = std::max(hi, e.max);
            }
        }
        const double margin = (hi - lo) * 0.08;
        pane.setValueRange(lo - margin, hi + margin);
    }

    void paint(QImage &image)
    {
        image.fill(model.theme().surface);
        QPainter painter(&image);
        pane.paint(PaneLayer::Base, painter, image.devicePixelRatio());
        pane.paint(PaneLayer::Overlay, painter, image.devicePixelRatio());
    }

    ViewTransformController transform;
    ChartModel model{transform};
    ChartPane &pane = model.addPane(u"price"_s);
    SeriesExtremesCache extremes;
    int count = 0;
    SeriesBuffer open, high, low, close;
    std::vector<SeriesBuffer> lines;
};

QImage frameImage(double dpr)
{
    QImage image(static_cast<int>(Scene::kWidth * dpr), static_cast<int>(Scene::kHeight * dpr),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    return image;
}

// Per-frame times of one run, reported as median and p95 in milliseconds.
void report(benchmark::State &state, std::vector<double> &ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

bool checkData(benchmark::State &state, int n)
{
    static const std::map<int, std::uint32_t> published{
        {1'000, 1870270838u}, {10'000, 1696701015u}, {100'000, 2175229566u}, {1'000'000, 2186749946u}};
    if (fnv1a(candles(n)) != published.at(n)) {
        state.SkipWithError("the regenerated candles do not match the published check");
        return false;
    }
    return true;
}

// From handing over the answer's body to the end of the first painted frame, SMAs included.
void BM_Load(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    if (!checkData(state, n))
        return;
    const QByteArray body = bodyOf(candles(n), static_cast<std::size_t>(n));
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        Scene scene(columnsOf(body));
        scene.showWindow(150, n - 1);
        QImage image = frameImage(1);
        scene.paint(image);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        benchmark::DoNotOptimize(image.constBits());
    }
    report(state, ms);
    state.counters["peak_above_bare_MiB"] = double(peakResidentKiB() - g_bareKiB) / 1024.0;
}
BENCHMARK(BM_Load)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(9);

// 150 candles visible, the window moving 5 candles a frame, 200 frames.
void BM_PanFrame(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const double dpr = static_cast<double>(state.range(1));
    if (!checkData(state, n))
        return;
    Scene scene(columnsOf(bodyOf(candles(n), static_cast<std::size_t>(n))));
    QImage image = frameImage(dpr);
    scene.showWindow(150, n - 1);
    scene.paint(image);
    std::vector<double> ms;
    for (auto _ : state) {
        double last = n - 1;
        for (int frame = 0; frame < 200; ++frame) {
            last = last - 5 < 150 ? n - 1 : last - 5;
            const auto start = Clock::now();
            scene.showWindow(150, last);
            scene.paint(image);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    report(state, ms);
    state.counters["peak_above_bare_MiB"] = double(peakResidentKiB() - g_bareKiB) / 1024.0;
}
BENCHMARK(BM_PanFrame)->Args({100'000, 1})->Args({100'000, 2})->Args({1'000'000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

// Every candle visible, one candle per device column at most, 200 frames.
void BM_AllVisibleFrame(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    if (!checkData(state, n))
        return;
    Scene scene(columnsOf(bodyOf(candles(n), static_cast<std::size_t>(n))));
    QImage image = frameImage(1);
    std::vector<double> ms;
    for (auto _ : state) {
        for (int frame = 0; frame < 200; ++frame) {
            // Alternate the range a little so that every frame converts again.
            const auto start = Clock::now();
            scene.showWindow(n, n - 1);
            if (frame % 2)
                scene.pane.setValueRange(scene.pane.valueScale().bottom() - 1, scene.pane.valueScale().top());
            scene.paint(image);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    report(state, ms);
}
BENCHMARK(BM_AllVisibleFrame)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The 3 s live refresh with every overlay on, as the chart runs it: on a worker thread the newest
// candle replaced and one appended by the exchange's klines, merged into the held candle columns,
// and every overlay brought up to date in the spare inputs; then on the user-interface thread,
// which the figure times, the spare shown and the pane assembled and painted.
void BM_LiveRefresh(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    if (!checkData(state, n))
        return;
    const Candles &c = candles(n);
    std::optional<DecodedCandleAnswer> decoded = decodeCandleAnswer(bodyOf(c, static_cast<std::size_t>(n) - 1));
    auto held = std::make_shared<const ChartCandles>(ChartCandles::fromAnswer(std::move(*decoded)));
    ViewTransformController transform;
    ChartModel model(transform);
    model.setTheme(benchTheme());
    ChartPane &pane = model.addPane(u"price"_s);
    pane.setGeometry(PaneGeometry{QSizeF(Scene::kWidth, Scene::kHeight), 0, 0, 0, 0});
    PricePaneAssembler assembler(model, pane);
    // As the chart holds them: the shown inputs, and the spare a refresh fills on its worker.
    PriceOverlayInputs inputs;
    LiveOverlayPreparation preparation(inputs);
    const QSet<QString> every{u"ma"_s, u"ema"_s, u"bbi"_s, u"boll"_s, u"sar"_s, u"dc"_s, u"kc"_s, u"ichimoku"_s, u"td"_s};
    QImage image = frameImage(1);
    // Where the time goes: on the worker the merge into columns and the overlays; on the
    // user-interface thread the pane's update and its paint.
    std::vector<double> mergeMs, overlayMs, syncMs;
    const auto show = [&](const CandlePayload &payload, const std::shared_ptr<const ChartCandles> &next) {
        inputs.bind(payload, next);
        PricePaneFrame frame;
        const CandleInputs &cols = inputs.candles();
        frame.open = cols.open;
        frame.high = cols.high;
        frame.low = cols.low;
        frame.close = cols.close;
        frame.count = static_cast<int>(next->size());
        frame.timestampAt = [next](int i) { return next->timestamp(i); };
        frame.enabled = every;
        frame.overlays = inputs.overlays(every);
        frame.screen = QSizeF(Scene::kWidth, Scene::kHeight);
        frame.windowWidth = Scene::kWidth;
        frame.layout = ChartLayoutConstants::forScreen(Scene::kWidth, Scene::kHeight);
        frame.paneHeight = Scene::kHeight;
        frame.stackWidth = Scene::kWidth;
        // The newest 300 candles on screen, as the chart opens.
        const double plot = plotWidthOf(Scene::kWidth, frame.layout);
        const double zoom = std::max(1.0, (frame.count + 0.2) / 300.0);
        transform.setValue(ViewTransform::uniform(zoom, plot * (1 - zoom)));
        frame.transform = transform.value();
        frame.committedZoom = zoom;
        frame.visibleStart = frame.count - 302;
        frame.visibleEnd = frame.count - 1;
        frame.theme = model.theme();
        const auto syncStart = Clock::now();
        assembler.sync(frame);
        syncMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - syncStart).count());
        image.fill(Qt::black);
        QPainter painter(&image);
        pane.paint(PaneLayer::Base, painter, 1);
        pane.paint(PaneLayer::Overlay, painter, 1);
    };
    const auto payloadOf = [] { return std::make_shared<const QJsonObject>(QJsonObject{{u"symbol"_s, u"BTC/USDT"_s}}); };
    std::vector<double> ms;
    int tick = 0;
    const auto refresh = [&] {
        // Each refresh moves the newest close again, as the market does, and opens the next candle.
        const CandleColumns &now = held->columns();
        const std::size_t last = now.size() - 1;
        const qint64 newestOpen = qint64(now.openTime[last]);
        const ExchangeKline newest{newestOpen, now.open[last], now.high[last], now.low[last], now.close[last] + 0.01 * ++tick,
                                   now.volume[last]};
        const ExchangeKline next{newestOpen + 60'000, now.close[last], now.close[last] + 0.05, now.close[last] - 0.05,
                                 now.close[last], 120};
        // The worker's part, on a pool thread as in the chart.
        const LiveOverlayPreparation::Work work = preparation.begin(every);
        const CandlePayload payload = payloadOf();
        std::shared_ptr<const ChartCandles> merged;
        QThreadPool::globalInstance()->start([&] {
            const auto start = Clock::now();
            merged = std::make_shared<const ChartCandles>(mergeLiveKlines(*held, {newest, next}, 60'000).candles);
            const auto overlayStart = Clock::now();
            work(payload, merged);
            mergeMs.push_back(std::chrono::duration<double, std::milli>(overlayStart - start).count());
            overlayMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - overlayStart).count());
        });
        QThreadPool::globalInstance()->waitForDone();
        // The user-interface thread's part: the spare shown, the pane updated and painted.
        const auto start = Clock::now();
        preparation.end(payload);
        held = merged;
        show(payload, held);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    };
    show(payloadOf(), held);
    // The first two refreshes fill the spare and grow the heap to the three lists it then holds
    // at most; the ones after are those of every 3 s.
    refresh();
    refresh();
    mergeMs.clear();
    overlayMs.clear();
    syncMs.clear();
    ms.clear();
    for (auto _ : state)
        refresh();
    report(state, ms);
    // VANTOREL_BENCH_SNAPSHOT=file.png saves the last refreshed frame of 1,000 rows, to compare
    // paints by eye.
    if (const QString path = qEnvironmentVariable("VANTOREL_BENCH_SNAPSHOT"); !path.isEmpty() && n == 1'000)
        image.save(path);
    const auto median = [](std::vector<double> &values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["worker_merge_median_ms"] = median(mergeMs);
    state.counters["worker_overlays_median_ms"] = median(overlayMs);
    state.counters["sync_median_ms"] = median(syncMs);
}
BENCHMARK(BM_LiveRefresh)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own allocator settings, as its start applies them.
    keepFreedMemoryForReuse();
    QGuiApplication app(argc, argv);
    g_bareKiB = peakResidentKiB();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
