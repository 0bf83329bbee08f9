// The Market Brief's own work: the coin card's levels on 300 candles (target under 0.2 ms), the
// zones of a long chart history of 5,000 candles (under 1 ms), and the panel's redraw after a
// live-price notification with 200 coin rows (under 8 ms). Each case reports its target.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QApplication>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "alerts/brief/market_brief.h"
#include "alerts/brief/market_brief_controller.h"
#include "alerts/brief/market_brief_values.h"
#include "alerts/brief/support_resistance.h"
#include "alerts/price_alert_service.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/home/market_brief_host.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_apply.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Times three pieces of Market Brief work on synthetic data: the level computation, the zone
// search, and the panel's redraw after a price notification. A seeded walk yields equally long
// high, low and close lists, which are passed directly to the zone search or wrapped as JSON for
// the level computation and the stubbed requests. The redraw case builds a signed-in session, a
// controller and a shown panel before its timed loop. The targets are only reported as counters,
// so exceeding one fails nothing.
struct Series
{
    QList<double> highs;
    QList<double> lows;
    QList<double> closes;
};

// A deterministic walk with swings, so pivots, breaks and clusters all occur.
Series walk(int count)
{
    Series series;
    double price = 100;
    quint32 seed = 12345;
    for (int i = 0; i < count; ++i) {
        // Unsigned 32-bit arithmetic wraps by definition, so each run produces the same sequence.
        seed = seed * 1664525u + 1013904223u;
        // The remainder runs from 0 to 2000, so the step lies in -1 to 1; a remainder of 1500
        // gives 0.5.
        const double step = (double(seed % 2001) - 1000.0) / 1000.0;
        // The floor of 1.0 keeps prices positive: the lowest possible low is 1.0 - 0.8 = 0.2.
        price = std::max(1.0, price + step + std::sin(i / 17.0) * 0.6);
        series.highs.append(price + 0.8);
        series.lows.append(price - 0.8);
        // At most 0.3 away from the price, so the close stays inside the 0.8 band of high and low.
        series.closes.append(price + step * 0.3);
    }
    return series;
}

QJsonObject payloadOf(const Series &series, const QString &symbol)
{
    QJsonArray rows;
    for (qsizetype i = 0; i < series.closes.size(); ++i)
        rows.append(QJsonObject{{u"high"_s, series.highs[i]}, {u"low"_s, series.lows[i]}, {u"close"_s, series.closes[i]}});
    return {{u"symbol"_s, symbol}, {u"data"_s, rows}};
}

// Taken by value, so the coroutine frame owns the object and callers may pass temporaries.
QCoro::Task<QJsonObject> ready(QJsonObject value)
{
    co_return value;
}

void briefLevelsOf300Candles(benchmark::State &state)
{
    // Built before the loop, so neither the walk nor the JSON construction is timed.
    const QJsonObject payload = payloadOf(walk(300), u"BTC/USDT"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(computeBriefLevels(payload, u"BTC/USDT"_s));
    state.counters["target_ms"] = 0.2;
}
BENCHMARK(briefLevelsOf300Candles)->Unit(benchmark::kMicrosecond);

void zonesOf5000Candles(benchmark::State &state)
{
    const Series series = walk(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(computeSupportResistanceZones(series.highs, series.lows, series.closes));
    state.counters["target_ms"] = 1.0;
}
BENCHMARK(zonesOf5000Candles)->Unit(benchmark::kMicrosecond);

void redrawOnPriceNotification(benchmark::State &state)
{
    // Declared first and so destroyed last: the preferences file's directory outlives the store
    // and everything built on it.
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath(u"preferences.json"_s));
    MemorySecureStore secure;
    SessionStore session(secure, store);
    session.signInSession({.token = u"bench"_s, .email = u"bench@vantorel.local"_s, .timezone = u"UTC"_s});
    LinkedCoinController::resetForTests(&store);
    PriceAlertService alerts;
    QJsonArray rows;
    QJsonArray heatmap;
    const QStringList sides{u"LONG"_s, u"SHORT"_s, QString()};
    for (int i = 0; i < 200; ++i) {
        QJsonObject panelSides;
        for (int p = 0; p < briefSources().size(); ++p) {
            const QString side = sides[(i * 7 + p * 3) % 3];
            if (!side.isEmpty())
                panelSides.insert(briefSources()[p], side);
        }
        // The index is zero-padded to three digits, giving C000/USDT to C199/USDT; the first
        // matches the symbol of the candle payload below.
        rows.append(QJsonObject{{u"symbol"_s, u"C%1/USDT"_s.arg(i, 3, 10, QChar(u'0'))}, {u"sides"_s, panelSides}});
        heatmap.append(QJsonObject{{u"timeframe"_s, u"1h"_s}, {u"scanner_trend"_s, i % 3 ? u"BULLISH"_s : u"bearish"_s}});
    }
    const QJsonObject candles = payloadOf(walk(300), u"C000/USDT"_s);
    MarketBriefRequests requests{
        .marketPulse = [heatmap](QString, QString) {
            return ready(QJsonObject{{u"combined_heatmap"_s, heatmap}, {u"last_updated"_s, u"12:00"_s}});
        },
        .coinStatus = [rows](QString, QString, QString) {
            return ready(QJsonObject{{u"computed_at"_s, u"12:00"_s}, {u"data"_s, rows}});
        },
        .announcements = [](QString, QString, int) { return ready(QJsonObject{{u"data"_s, QJsonArray{}}}); },
        .candles = [](QString, QString symbol, QString, int, QString) {
            return ready(payloadOf(walk(25), symbol));
        },
    };
    MarketBriefController brief(session, store, requests);
    brief.loadMarketBrief();
    // Runs the events already posted by the load before the panel is built.
    QCoreApplication::processEvents();
    MarketBriefActions actions;
    actions.loadCandles = [candles](QString, QString) { return ready(candles); };
    MarketBrief panel(brief, alerts, session, actions, dashboardBriefKit());
    panel.resize(1100, 2400);
    panel.show();
    // Handles the events from showing the panel here, so that they don't fall into the first timed
    // iteration.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        Q_EMIT alerts.changed();
        // Part of the measurement: repaints requested through posted events run here, inside the
        // iteration that caused them.
        QCoreApplication::processEvents();
    }
    state.counters["target_ms"] = 8.0;
}
BENCHMARK(redrawOnPriceNotification)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, which picks its platform plugin on construction; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    applyTheme(ThemeMode::Dark);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
