// Market Confirmation on 1,000 rows, offscreen: the Candidates filter and sort (target under
// 2 ms), both Summary rankings (under 2 ms), a scroll frame of the list (under 4 ms), a frame of
// a card's expand animation (under 4 ms), and the memory of the shown panel above the empty one
// (under 40 MiB).
#include <benchmark/benchmark.h>

#include <fstream>
#include <numeric>

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QWindow>

#include "await.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_apply.h"
#include "panels/evidence/confirmation/confirmation_candidates_list.h"
#include "panels/evidence/confirmation/confirmation_row_card.h"
#include "panels/evidence/confirmation/confirmation_rows.h"
#include "panels/evidence/confirmation/confirmation_summary.h"
#include "panels/evidence/confirmation/market_confirmation_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
constexpr int kRows = 1000;
// One wheel notch.
constexpr int kWheelStep = 120;

quint32 nextSeed(quint32 &seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// 1,000 rows as the backend writes them: 334 coins on three timeframes, every direction and
// status, scores, counts, evidence and the detail fields spread over them.
QJsonArray confirmationRows()
{
    static const QStringList directions{u"BULLISH"_s, u"BEARISH"_s, u"MIXED"_s};
    static const QStringList statuses{u"CONFIRMED"_s, u"DEVELOPING"_s, u"WATCH"_s, u"CONFLICTED"_s, u"STALE"_s};
    static const QStringList timeframes{u"15m"_s, u"1h"_s, u"4h"_s};
    static const QStringList sources{u"RSI"_s, u"EMA_TREND"_s, u"VOLUME_OI"_s, u"STRUCTURE"_s,
                                     u"macd_profile_confirm"_s};
    quint32 seed = 63;
    QJsonArray rows;
    for (int i = 0; i < kRows; ++i) {
        const QString direction = directions[nextSeed(seed) % 3];
        QJsonArray evidence;
        for (int s = 0; s < 1 + int(nextSeed(seed) % 5); ++s)
            evidence.append(QJsonObject{{u"source"_s, sources[s]},
                                        {u"direction"_s, directions[nextSeed(seed) % 2]},
                                        {u"weight"_s, 0.5 + double(nextSeed(seed) % 50) / 100.0}});
        const double price = 1 + double(nextSeed(seed) % 100000) / 10.0;
        rows.append(QJsonObject{
            {u"symbol"_s, u"COIN%1USDT"_s.arg(i / 3)},
            {u"timeframe"_s, timeframes[i % 3]},
            {u"direction"_s, direction},
            {u"status"_s, statuses[nextSeed(seed) % 5]},
            {u"confluence_score"_s, double(nextSeed(seed) % 1000) / 10.0},
            {u"bullish_confirmations"_s, int(nextSeed(seed) % 6)},
            {u"bearish_confirmations"_s, int(nextSeed(seed) % 6)},
            {u"opposing_confirmations"_s, int(nextSeed(seed) % 3)},
            {u"higher_timeframe_confirmations"_s, int(nextSeed(seed) % 3)},
            {u"price"_s, price},
            {u"td_context"_s, i % 4 == 0 ? u"BUY_SETUP_5"_s : u"NONE"_s},
            {u"source_latest_at"_s, u"2026-12-18T%1:%2:00"_s.arg(i / 60 % 24, 2, 10, QChar(u'0'))
                                        .arg(i % 60, 2, 10, QChar(u'0'))},
            {u"evidence"_s, evidence},
            {u"bullish_score"_s, double(nextSeed(seed) % 100)},
            {u"bearish_score"_s, double(nextSeed(seed) % 100)},
            {u"scanner_confidence"_s, double(nextSeed(seed) % 100)},
            {u"breakout_status"_s, u"CONFIRMED"_s},
            {u"breakout_level"_s, price * 0.99},
            {u"price_oi_direction"_s, direction},
            {u"price_oi_action"_s, u"NEW_LONGS"_s},
            {u"support_level"_s, price * 0.95},
            {u"resistance_level"_s, price * 1.05},
            {u"risk_context"_s, u"POSSIBLE_BULLISH_EXHAUSTION"_s}});
    }
    return rows;
}

QList<QJsonObject> rowObjects()
{
    QList<QJsonObject> rows;
    for (const QJsonValue &row : confirmationRows())
        rows.append(row.toObject());
    return rows;
}

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// The whole panel in Candidates at 1400 x 900 over a fake backend that answers no rows, then the 1,000.
struct PanelScene
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    SharedSymbolSelection selection;
    QJsonObject answer{{u"data"_s, QJsonArray()}};
    std::unique_ptr<MarketConfirmationPanel> panel;
    QImage frame;

    PanelScene()
    {
        test::runTask(session.signInSession({.token = u"t"_s, .email = u"bench@vantorel.local"_s, .timezone = u"UTC"_s}));
        PanelHostInputs host;
        MarketConfirmationFilter filter;
        filter.view = MarketConfirmationView::candidates;
        host.confirmationFilter = filter;
        host.symbolSelection = &selection;
        panel = std::make_unique<MarketConfirmationPanel>(
            MarketConfirmationState::Inputs{
                .session = &session,
                .preferences = &preferences,
                .activity = &activity,
                .fetch = [this](QString, int, QString) -> QCoro::Task<QJsonObject> { co_return answer; },
                .afterFrame = [](std::function<void()> step) { step(); },
                .pickCoin = [](const QString &) {}},
            host);
        panel->resize(1400, 900);
        panel->show();
        settle();
        frame = QImage(panel->size(), QImage::Format_ARGB32_Premultiplied);
        paint();
    }
    void settle()
    {
        while (panel->state().fields().loading)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    void paint()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        static_cast<QWidget *>(panel.get())->render(&frame); // the panel has a render() of its own
        benchmark::DoNotOptimize(frame.constBits());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Resident memory of the 1,000 rows shown above the empty panel, once shown and once the list
// has been scrolled to its end.
void memoryAboveEmpty(benchmark::State &state)
{
    for (auto _ : state) {
        PanelScene scene;
        const long empty = residentBytes();
        scene.answer = QJsonObject{{u"data"_s, confirmationRows()}};
        QCoro::Task<> loading = scene.panel->state().loadMarketConfirmation();
        scene.settle();
        scene.paint();
        if (scene.panel->state().rows().size() != kRows)
            state.SkipWithError("the panel does not hold the 1,000 rows");
        state.counters["MiB shown"] = double(residentBytes() - empty) / (1024.0 * 1024.0);
        QScrollBar *bar = scene.panel->candidates()->verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            scene.paint();
        }
        state.counters["MiB scrolled"] = double(residentBytes() - empty) / (1024.0 * 1024.0);
        state.counters["target_MiB"] = 40;
    }
}
// First, while the process has taken the least memory.
BENCHMARK(memoryAboveEmpty)->Iterations(1)->Unit(benchmark::kMillisecond);

// A filter change: each of the three sorts, under a direction and a status filter and none.
void filterAndSort(benchmark::State &state)
{
    const QList<QJsonObject> rows = rowObjects();
    const ConfirmationFilterValues filters[] = {
        {.sort = MarketConfirmationSort::strongest},
        {.direction = u"BULLISH"_s, .sort = MarketConfirmationSort::newest},
        {.status = u"CONFIRMED"_s, .sort = MarketConfirmationSort::symbol},
    };
    const ConfirmationFilterValues &filter = filters[state.range(0)];
    for (auto _ : state) {
        QList<int> order = visibleConfirmationRows(rows, filter);
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["target_ms"] = 2;
}
BENCHMARK(filterAndSort)->ArgName("case")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Top Bullish and Top Bearish, both, as the Summary draws them.
void bothRankings(benchmark::State &state)
{
    const QList<QJsonObject> rows = rowObjects();
    for (auto _ : state) {
        QList<ConfirmationSummaryEntry> bullish = rankConfirmationSummary(rows, u"BULLISH"_s, 10);
        QList<ConfirmationSummaryEntry> bearish = rankConfirmationSummary(rows, u"BEARISH"_s, 10);
        benchmark::DoNotOptimize(bullish.data());
        benchmark::DoNotOptimize(bearish.data());
    }
    state.counters["target_ms"] = 2;
}
BENCHMARK(bothRankings)->Unit(benchmark::kMicrosecond);

// The Candidates list alone in a window of the given width, 900 high, with the 1,000 rows.
struct ListScene
{
    QList<QJsonObject> rows = rowObjects();
    ConfirmationCandidatesList list;
    QImage frame;

    explicit ListScene(int width)
    {
        QList<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        list.resize(width, 900);
        list.setCompact(width < 600);
        list.setBackdrop(appliedTheme().surfaceContainerLow); // as on the dashboard
        list.show();
        list.setRows(rows, order);
        // Frames are painted only once the window is on screen.
        while (!list.windowHandle() || !list.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        frame = QImage(list.size(), QImage::Format_ARGB32_Premultiplied);
        paintWhole();
        paint();
    }
    // The next frame as the window makes it: pending layouts done, what changed repainted into
    // the window's backing store, and the cards that left deleted, as the event loop does.
    void paint()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QEvent update(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&list, &update);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The whole list painted, as a first frame or a new theme.
    void paintWhole()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        list.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
};

// One wheel notch down the list and the painted frame; back to the top at the end.
void scrollFrame(benchmark::State &state)
{
    ListScene scene(int(state.range(0)));
    QScrollBar *bar = scene.list.verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + kWheelStep;
        bar->setValue(next > bar->maximum() ? 0 : next);
        scene.paint();
    }
    state.counters["cards"] = double(scene.list.cards().size());
    state.counters["target_ms"] = 4;
}
BENCHMARK(scrollFrame)->Arg(600)->Arg(1400)->Unit(benchmark::kMillisecond);

// The whole list in view painted anew, with no pixels kept from the frame before (no target).
void wholeListFrame(benchmark::State &state)
{
    ListScene scene(int(state.range(0)));
    for (auto _ : state)
        scene.paintWhole();
}
BENCHMARK(wholeListFrame)->Arg(600)->Arg(1400)->Unit(benchmark::kMillisecond);

// A card opening: each frame moves the animation a step on and paints; a finished opening
// closes and the next one starts.
void expandFrame(benchmark::State &state)
{
    ListScene scene(int(state.range(0)));
    const QString key = confirmationRowKey(scene.rows[1]);
    QVariantAnimation *animation = scene.list.expandAnimation();
    scene.list.toggle(key);
    int at = 0;
    for (auto _ : state) {
        at += 16;
        if (at > ConfirmationCandidatesList::kExpandMs) {
            state.PauseTiming();
            animation->setCurrentTime(ConfirmationCandidatesList::kExpandMs);
            scene.list.toggle(key); // closed
            if (animation->state() == QAbstractAnimation::Running)
                animation->setCurrentTime(ConfirmationCandidatesList::kExpandMs);
            scene.list.toggle(key); // open again
            at = 16;
            state.ResumeTiming();
        }
        animation->setCurrentTime(at);
        scene.paint();
    }
    if (!scene.list.isExpanded(key))
        state.SkipWithError("the card did not open");
    state.counters["target_ms"] = 4;
}
BENCHMARK(expandFrame)->Arg(600)->Arg(1400)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
