// Breakout Lifecycle with 500 episodes (a 72-hour window over every coin), offscreen at pixel
// ratio 1: working out the texts of all 500 cards (target under 5 ms), the first screen of cards
// built and painted at 1400 x 800 (under 16 ms), and one scroll frame of 40 pixels with the
// cards that come into view rebound and the viewport painted (under 4 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QStandardPaths>

#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "panels/scanner/lifecycle/breakout_episode_list.h"
#include "panels/scanner/lifecycle/breakout_episode_view.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Feeds one synthetic answer of this many episodes through the path the panel takes: JSON to
// episode views, then views to a list of cards, then the viewport to an image. The first benchmark
// times only the conversion to views. The other two convert before their loops, so they time
// widgets and painting alone. The first-screen run makes a new list each iteration, while the
// scroll run keeps one list and moves it.
constexpr int kEpisodes = 500;

QJsonObject answer(int count)
{
    const QStringList states{u"FRESH"_s, u"HOLDING"_s, u"RETESTING"_s, u"EXTENDED"_s,
                             u"FAILED"_s, u"REVERSED"_s, u"EXPIRED"_s, u"PENDING"_s};
    const QStringList timeframes{u"15m"_s, u"30m"_s, u"1h"_s, u"4h"_s, u"1d"_s};
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        // Values follow from the index alone, so each run sees the same episodes. Since 120 is a
        // multiple of 3, 5 and 8, a repeated coin keeps its direction, timeframe and status;
        // episodes 7 and 127 differ in price, confidence and age.
        const double price = 10 + i * 0.37;
        // Two of three episodes are long: 0, 2 and 3 are, 1 and 4 are not.
        const bool up = i % 3 != 1;
        data.append(QJsonObject{{u"symbol"_s, u"COIN%1USDT"_s.arg(i % 120)},
                                {u"timeframe"_s, timeframes.at(i % timeframes.size())},
                                {u"direction"_s, up ? u"LONG"_s : u"SHORT"_s},
                                {u"lifecycle_status"_s, states.at(i % states.size())},
                                {u"confidence"_s, 50 + (i % 50)},
                                {u"price"_s, price},
                                {u"breakout_level"_s, price * 0.99},
                                {u"current_price"_s, price * 1.003},
                                {u"level_distance_pct"_s, up ? 1.234 : -0.5},
                                {u"age_minutes"_s, 5 * (i % 800)},
                                {u"mfe_pct"_s, 2.1},
                                {u"mae_pct"_s, -0.7},
                                {u"event_count"_s, 1 + i % 3},
                                {u"volume_expansion_ratio"_s, 1.7},
                                {u"atr_expansion_ratio"_s, 1.3},
                                {u"alignment_timeframes"_s, QJsonArray{u"15m"_s, u"1h"_s}},
                                {u"detected_at"_s, u"2026-01-01 10:00"_s}});
    }
    return {{u"data"_s, data}};
}

void breakoutTexts(benchmark::State &bench)
{
    const std::optional<QJsonObject> data = answer(kEpisodes);
    for (auto _ : bench) {
        // The list is made and destroyed inside the loop, so allocating and freeing the texts
        // counts towards the time.
        QList<BreakoutEpisodeView> views = breakoutEpisodeViews(data, MarketColors());
        benchmark::DoNotOptimize(views);
    }
}
BENCHMARK(breakoutTexts)->Unit(benchmark::kMillisecond);

void breakoutFirstScreen(benchmark::State &bench)
{
    const QList<BreakoutEpisodeView> views = breakoutEpisodeViews(answer(kEpisodes), MarketColors());
    QWidget window;
    window.resize(1400, 800);
    // The window is shown and its events handled before timing, so the cost of opening it stays
    // out of the first iteration.
    window.show();
    QCoreApplication::processEvents();
    QImage image(1400, 800, QImage::Format_ARGB32_Premultiplied);
    qsizetype cards = 0;
    for (auto _ : bench) {
        auto *list = new BreakoutEpisodeList([](const QString &) {}, &window);
        list->setGeometry(0, 0, 1400, 800);
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        list->show();
        list->setEpisodes(views);
        list->viewport()->render(&image);
        // Teardown is not part of a first screen, so the clock stops here; the card count has to
        // be read before the list is deleted.
        bench.PauseTiming();
        cards = list->cards().size();
        delete list;
        // Deletions requested with deleteLater wait for an event loop, which does not run here;
        // sending them now keeps widgets from piling up across iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bench.ResumeTiming();
    }
    bench.counters["cards"] = double(cards);
}
BENCHMARK(breakoutFirstScreen)->Unit(benchmark::kMillisecond);

void breakoutScrollFrame(benchmark::State &bench)
{
    const QList<BreakoutEpisodeView> views = breakoutEpisodeViews(answer(kEpisodes), MarketColors());
    BreakoutEpisodeList list([](const QString &) {});
    list.resize(1400, 800);
    list.show();
    QCoreApplication::processEvents();
    list.setEpisodes(views);
    // Sized from the viewport after the show and layout, since the viewport can be smaller than
    // the list.
    QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = list.verticalScrollBar();
    // Every row once, so the frames measure rebinding and painting, not the first measuring.
    for (int y = 0; y <= bar->maximum(); y += list.viewport()->height())
        bar->setValue(y);
    int offset = 0;
    for (auto _ : bench) {
        // Moves 40 pixels a frame and returns to the top when the next step would pass the end:
        // with a maximum of 100 the offsets run 40, 80, 0. The jump back is timed as a frame too.
        offset = offset + 40 > bar->maximum() ? 0 : offset + 40;
        bar->setValue(offset);
        list.viewport()->render(&image);
    }
    bench.counters["cards"] = double(list.cards().size());
}
BENCHMARK(breakoutScrollFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is made, because that is when Qt picks its
    // platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Points Qt's standard locations at test directories, away from the user's own settings and
    // data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    applyTheme(ThemeMode::Dark);
    // Takes the benchmark flags out of the arguments, after QApplication has removed those it
    // knows.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
