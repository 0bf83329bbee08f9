// Strategic Opportunity Insights: deriving the tab counts, summary set and visible list of 300
// signals (target under 0.5 ms), a rebuild that shows 100 cards (under 25 ms) and one frame of a
// card's expand animation (under 4 ms). Each case reports its target.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonArray>
#include <QPainter>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVariantAnimation>

#include "foundation/settings/theme_apply.h"
#include "panels/trends/strategic/opportunity_card.h"
#include "panels/trends/strategic/strategic_opportunity_panel.h"
#include "panels/trends/strategic/strategy_signal_rules.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QStringList kSymbols{u"BTC/USDT"_s, u"eth"_s, u" SOL "_s, u"XRP"_s,  u"doge"_s, u"ADA/USDT"_s,
                           u"LINK"_s,     u"avax"_s, u"DOT"_s,   u"ltc"_s, u"BCH"_s,  u"near"_s};

// `perCategory` signals in each list, with every field a card reads and all the reader forms.
QJsonObject responseOf(int perCategory, int seed = 0)
{
    QJsonObject response{{u"min_confirmations"_s, 2}, {u"last_updated"_s, u"2025-03-01 10:05:00"_s}};
    int index = seed;
    for (const QString &key : {u"mega"_s, u"super"_s, u"upcoming"_s}) {
        QJsonArray list;
        for (int i = 0; i < perCategory; ++i, ++index) {
            QJsonObject signal{
                {u"symbol"_s, kSymbols[index % kSymbols.size()]},
                {u"timeframe"_s, QStringList{u"15m"_s, u"1h"_s, u"4h"_s}[index % 3]},
                {u"timeframes"_s, index % 2 ? QJsonValue(u"1h, 5m"_s) : QJsonValue(QJsonArray{u"15m"_s, u"5m"_s})},
                {u"price"_s, 100.0 + index},
                {u"count"_s, index % 4},
                {u"trade_ready"_s, index % 3 == 0 ? QJsonValue(true) : QJsonValue(u"0"_s)},
                {u"early_signal"_s, index % 2},
                {u"quality_score"_s, index % 5},
                {u"macd_confirmation"_s, u"TRUE"_s},
                {u"htf_confirmation"_s, index % 2 == 0},
                {u"htf_direction"_s, u"LONG"_s},
                {u"rsi_value"_s, 40.0 + index % 40},
                {u"rsi_cross_candles_ago"_s, index % 3},
                {u"ema_tag"_s, u"EMA_TRIPLE_UPTREND"_s},
                {u"macd_matching_profiles"_s, 2},
                {u"macd_confirmation_required"_s, 3},
                {u"technical_status"_s, u"CONFIRMED"_s},
                {u"scanner_timestamp"_s, u"2025-03-01 %1:%2:00"_s.arg(index % 24, 2, 10, QChar(u'0'))
                                             .arg(index % 60, 2, 10, QChar(u'0'))},
                {u"source_skew_seconds"_s, 1.5},
                {index % 2 ? u"direction"_s : u"trend"_s, QStringList{u"LONG"_s, u"SHORT"_s, u"NEUTRAL"_s}[index % 3]},
            };
            if (index % 3 != 2)
                signal.insert(u"confidence_score"_s, index % 2 ? QJsonValue(50 + index % 50)
                                                               : QJsonValue(QString::number(40 + index % 60)));
            if (index % 7 == 0)
                signal.insert(u"stretched_timeframes"_s, QJsonArray{u"1h"_s, u"4h"_s});
            list.append(signal);
        }
        response.insert(key, list);
    }
    return response;
}

void deriveOf300Signals(benchmark::State &state)
{
    const QJsonObject response = responseOf(100);
    StrategySignalFilter filter;
    filter.minimumStrength = 50;
    filter.sort = StrategySignalSort::newest;
    for (auto _ : state)
        benchmark::DoNotOptimize(deriveStrategySignals(response, filter));
    state.counters["target_ms"] = 0.5;
}
BENCHMARK(deriveOf300Signals)->Unit(benchmark::kMicrosecond);

std::unique_ptr<StrategicOpportunityPanel> panelOf(const QJsonObject &response)
{
    PanelHostInputs inputs;
    inputs.section = u"strategy_signals"_s;
    inputs.strategyFilter = StrategySignalFilter();
    auto panel = std::make_unique<StrategicOpportunityPanel>(
        StrategicOpportunityPanel::Services{.controller = {.session = nullptr, .api = {}, .pickCoin = {}},
                                            .openTable = {}},
        inputs);
    panel->resize(1100, 900);
    panel->show();
    panel->controller().takeResponse(response);
    QCoreApplication::processEvents();
    return panel;
}

// The sort flips each time: the same 100 cards, reused and put in a new order.
void rebuildShowing100Cards(benchmark::State &state)
{
    auto panel = panelOf(responseOf(100));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        panel->controller().chooseSort(flip ? StrategySignalSort::symbol : StrategySignalSort::strongest);
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = double(panel->cards().size());
    state.counters["target_ms"] = 25.0;
}
BENCHMARK(rebuildShowing100Cards)->Unit(benchmark::kMillisecond);

// A response whose cards all have new keys: every card is made afresh.
void rebuildShowing100NewCards(benchmark::State &state)
{
    const QJsonObject first = responseOf(100, 0);
    const QJsonObject second = responseOf(100, 1);
    auto panel = panelOf(first);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        panel->controller().takeResponse(flip ? second : first);
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = double(panel->cards().size());
    state.counters["target_ms"] = 25.0;
}
BENCHMARK(rebuildShowing100NewCards)->Unit(benchmark::kMillisecond);

// Counts the paint events a widget gets, to show that a frame repaints what it moved.
class PaintCounter final : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// One step of the animation as Qt runs it: the card's new evidence height, the column's layout
// and the repaint of what moved on the offscreen backing store.
void expandAnimationFrame(benchmark::State &state)
{
    auto panel = panelOf(responseOf(100));
    OpportunityCard *card = panel->cards().first();
    panel->controller().toggleExpanded(card->key());
    QCoreApplication::processEvents();
    card->animation()->stop();
    PaintCounter counter;
    card->installEventFilter(&counter);
    double share = 0;
    for (auto _ : state) {
        share = share >= 1 ? 0.05 : share + 0.05;
        card->setRevealed(share);
        QCoreApplication::processEvents();
    }
    state.counters["card_paints_per_frame"] = double(counter.paints) / double(state.iterations());
    state.counters["target_ms"] = 4.0;
}
BENCHMARK(expandAnimationFrame)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    applyTheme(ThemeMode::Dark);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
