// The forecast registry with 500 coins (three horizons, ten versions and 50 events each),
// offscreen at pixel ratio 1:
// - the answer parsed on a worker thread, with the user-interface thread's own time alongside;
// - its collapsed cards made, laid out and painted (target under 50 ms of UI-thread time);
// - one card expanded, laid out and painted again (under 8 ms).
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QStandardPaths>

#include "admin/registry/forecast_registry_card.h"
#include "admin/registry/forecast_registry_screen.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/json_values.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The totals at the end of registryBody are written out for this number of coins, so a change here
// needs new figures there.
constexpr int kCoins = 500;
constexpr int kHeight = 900;

// Reads the CPU time of the calling thread alone: a worker's work and the time spent asleep
// waiting for it are left out. Only the difference of two readings on the same thread means
// anything.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QByteArray registryBody()
{
    static const char16_t *const kQualities[] = {u"PROMISING", u"NO_EDGE", u"INSUFFICIENT_EVIDENCE"};
    static const char16_t *const kDrift[] = {u"OK", u"INPUT_SHIFT", u"INPUT_DRIFT", u"PERFORMANCE_DRIFT"};
    QJsonArray data;
    for (int coin = 0; coin < kCoins; ++coin) {
        QJsonArray horizons;
        int h = 0;
        // Quality and drift status step on with both coin and horizon, so neighbouring cards
        // differ. Coin 1 at 60 minutes (h = 1) takes index 2 in both lists: INSUFFICIENT_EVIDENCE
        // and INPUT_DRIFT.
        for (int minutes : {30, 60, 240}) {
            horizons.append(QJsonObject{
                {u"horizon_minutes"_s, minutes},
                {u"variant"_s, u"boosted_stumps"_s},
                {u"quality"_s, QString::fromUtf16(kQualities[(coin + h) % 3])},
                {u"drift_status"_s, QString::fromUtf16(kDrift[(coin + h) % 4])},
                {u"brier_skill"_s, 0.012},
                {u"mae_skill"_s, -0.004},
                {u"train_effective_n"_s, 900},
                {u"calibration_effective_n"_s, 180},
                {u"held_out_n"_s, 240},
                {u"inputs"_s, QJsonArray{u"funding_rate"_s, u"open_interest_change"_s}},
                {u"failures"_s, QJsonArray{u"HELDOUT_BRIER_SKILL"_s}},
                {u"advantage_established"_s, false},
                {u"drifted_features"_s, QJsonArray{u"funding_rate"_s}},
            });
            ++h;
        }
        QJsonArray versions;
        // The identifier is the coin in six hexadecimal digits, then the version in six decimal
        // ones: coin 255, version 3 gives 0000ff000003. Version 0 is the active one, and its date,
        // 1 December, is the coin's own trained_at below.
        for (int v = 0; v < 10; ++v)
            versions.append(QJsonObject{{u"version"_s, u"%1%2"_s.arg(coin, 6, 16, QChar(u'0')).arg(v, 6, 10, QChar(u'0'))},
                                        {u"trained_at"_s, u"2026-12-%1T08:00:00+08:00"_s.arg(1 + v, 2, 10, QChar(u'0'))},
                                        {u"active"_s, v == 0},
                                        {u"quality"_s, QJsonObject{{u"30"_s, u"NO_EDGE"_s}, {u"60"_s, u"PROMISING"_s},
                                                                   {u"240"_s, u"INSUFFICIENT_EVIDENCE"_s}}}});
        QJsonArray events;
        // Days wrap at 28 and hours at 24, so every date is valid: event 30 falls on 3 December at
        // 06:00 and, being even, is PROMISING_GAINED at 240 minutes.
        for (int e = 0; e < 50; ++e)
            events.append(QJsonObject{{u"created_at"_s, u"2026-12-%1T%2:00:00+08:00"_s.arg(1 + e % 28, 2, 10, QChar(u'0'))
                                                             .arg(e % 24, 2, 10, QChar(u'0'))},
                                      {u"horizon_minutes"_s, e % 2 ? 60 : 240},
                                      {u"event_type"_s, e % 2 ? u"DRIFT_DETECTED"_s : u"PROMISING_GAINED"_s}});
        // Three padded digits keep the symbols equally long. oneCardExpanded looks up C002USDT, so
        // this pattern and that name must change together.
        data.append(QJsonObject{{u"symbol"_s, u"C%1USDT"_s.arg(coin, 3, 10, QChar(u'0'))},
                                {u"active_version"_s, versions[0].toObject().value(u"version"_s)},
                                {u"trained_at"_s, u"2026-12-01T08:00:00+08:00"_s},
                                {u"horizons"_s, horizons},
                                {u"versions"_s, versions},
                                {u"events"_s, events}});
    }
    // The counts agree with the rows. Three successive indexes modulo 3 meet PROMISING once per
    // coin, hence 500; INPUT_DRIFT and PERFORMANCE_DRIFT together come up six times in every four
    // coins, hence 750, with INPUT_SHIFT not counted.
    return QJsonDocument(QJsonObject{{u"data"_s, data},
                                     {u"counts"_s, QJsonObject{{u"promising"_s, 500}, {u"drift"_s, 750},
                                                               {u"horizons"_s, 1500}}}})
        .toJson(QJsonDocument::Compact);
}

// Made on the first call and kept, so later calls cost nothing and return the same bytes.
const QByteArray &body()
{
    static const QByteArray text = registryBody();
    return text;
}

// Parsed once for both card benchmarks, which call it before their loops, so parsing stays out of
// their times.
QJsonObject decoded()
{
    static const QJsonObject answer = parseJsonObjectText(body());
    return answer;
}

// The registry's list in a scrolling window, as the screen holds it.
struct Window
{
    QScrollArea area;
    QImage frame;

    explicit Window(int width)
        : frame(width, kHeight, QImage::Format_ARGB32_Premultiplied)
    {
        // The list takes the width of the viewport, so the benchmark's width argument decides how
        // the cards are laid out.
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(width, kHeight);
        area.show();
    }

    void paint()
    {
        // No event loop runs between the steps, so waiting layout requests are delivered here by
        // hand, to every receiver.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        area.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
};

void decodeOffTheUiThread(benchmark::State &state)
{
    // This first use of body() also builds the text before the loop, outside the timed part.
    state.counters["MB"] = double(body().size()) / 1e6;
    double uiSeconds = 0;
    // The answers are let go after the loop: freeing one is the screen's later cost, not the decode's.
    std::vector<QJsonObject> kept;
    for (auto _ : state) {
        const double before = threadSeconds();
        QCoro::Task<QJsonObject> decoding = decodeJsonMap(body());
        // waitFor turns an event loop on this thread until the task ends, so uiSeconds takes in
        // starting the task, waiting and receiving the answer.
        kept.push_back(QCoro::waitFor(std::move(decoding)));
        uiSeconds += threadSeconds() - before;
        benchmark::DoNotOptimize(kept.back().size());
    }
    state.counters["UI-thread ms"] = benchmark::Counter(uiSeconds * 1000, benchmark::Counter::kAvgIterations);
}
// Real time is reported because the main thread's CPU time would miss the parsing done on the
// worker.
BENCHMARK(decodeOffTheUiThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void collapsedCardsShown(benchmark::State &state)
{
    Window window(int(state.range(0)));
    const QJsonObject answer = decoded();
    double uiSeconds = 0;
    for (auto _ : state) {
        const double before = threadSeconds();
        window.area.setWidget(buildForecastRegistryList(answer, &window.area));
        window.paint();
        uiSeconds += threadSeconds() - before;
        state.PauseTiming();
        state.counters["cards made"] = double(window.area.widget()->findChildren<ForecastRegistryCard *>().size());
        // takeWidget hands ownership back, so the list must be deleted here; the next round then
        // starts with an empty area.
        delete window.area.takeWidget();
        state.ResumeTiming();
    }
    state.counters["UI-thread ms"] = benchmark::Counter(uiSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(collapsedCardsShown)->Arg(600)->Arg(1400)->Unit(benchmark::kMillisecond);

void oneCardExpanded(benchmark::State &state)
{
    Window window(int(state.range(0)));
    const QJsonObject answer = decoded();
    int made = 0;
    double buildSeconds = 0;
    double layoutSeconds = 0;
    double paintSeconds = 0;
    for (auto _ : state) {
        // A fresh list each time, so the card's blocks are made on this first expand.
        state.PauseTiming();
        // On the first round there is no widget and deleting null does nothing. The last round's
        // list goes with the window.
        delete window.area.takeWidget();
        window.area.setWidget(buildForecastRegistryList(answer, &window.area));
        // The collapsed list is laid out and painted beforehand, so that the measured steps hold
        // only what expanding adds.
        window.paint();
        auto *card = window.area.widget()->findChild<ForecastRegistryCard *>(u"forecast-registry-C002USDT"_s);
        made = int(window.area.widget()->findChildren<ForecastRegistryCard *>().size());
        state.ResumeTiming();
        const double before = threadSeconds();
        card->setExpanded(true);
        const double expanded = threadSeconds();
        // Delivered apart from paint(), so layout gets its own figure; paint() then finds only
        // requests posted since.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const double laidOut = threadSeconds();
        window.paint();
        buildSeconds += expanded - before;
        layoutSeconds += laidOut - expanded;
        paintSeconds += threadSeconds() - laidOut;
    }
    state.counters["cards made"] = made;
    state.counters["blocks ms"] = benchmark::Counter(buildSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["layout ms"] = benchmark::Counter(layoutSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["paint ms"] = benchmark::Counter(paintSeconds * 1000, benchmark::Counter::kAvgIterations);
}
// The library picks its iteration count from timed work alone; a fixed 50 bounds the far longer
// untimed rebuilding of the list.
BENCHMARK(oneCardExpanded)->Arg(600)->Arg(1400)->Iterations(50)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which chooses its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    applyTheme(ThemeMode::Dark);
    // QApplication has already taken its own arguments out of argv; the library reads its flags
    // from what remains.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
