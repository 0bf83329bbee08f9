// One scroll step of the alert ticker: move the offset and repaint the strip of 60 items
// offscreen, as the 50 ms timer does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "alerts/alert_ticker_strip.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
QList<TickerEntry> sixtyEntries()
{
    QList<TickerEntry> entries;
    for (int i = 0; i < 60; ++i) {
        TickerEntry entry;
        entry.text = i % 3 == 0 ? u"BTC/USDT has risen to 70,000.00 (now 70,012.50)"_s
                                : u"MACD crossover (Confirm): ETH 1h — Bullish, readiness 82%"_s;
        entry.color = i % 3 == 0 ? QColor(0xFF22C55E) : QColor(0xFF60A5FA);
        entry.icon = i % 3 == 0 ? TickerEntry::Icon::up : i % 7 == 0 ? TickerEntry::Icon::premium : TickerEntry::Icon::none;
        entry.underline = i % 2 == 0;
        entry.link = i % 2 == 0;
        entry.elide = i % 3 != 0;
        entries.append(entry);
    }
    return entries;
}

void scrollStep(benchmark::State &state)
{
    AlertTickerStrip strip;
    strip.resize(int(state.range(0)), 38);
    QFont font = strip.font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    strip.setEntries(sixtyEntries(), font);
    QImage image(strip.size(), QImage::Format_ARGB32_Premultiplied);
    // The first render delivers the pending resize; from then on only the offset changes.
    strip.render(&image);
    double offset = 0;
    const int layouts = strip.layouts();
    for (auto _ : state) {
        offset += 2.0;
        if (offset >= strip.maximumOffset())
            offset = 0;
        strip.setOffset(offset);
        image.fill(Qt::transparent);
        strip.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    // A scroll step lays nothing out again.
    if (strip.layouts() != layouts)
        state.SkipWithError("the strip was laid out again while scrolling");
}
} // namespace

BENCHMARK(scrollStep)->Arg(599)->Arg(1200)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
