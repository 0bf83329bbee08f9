// Scanner Intelligence export, offscreen: the CSV text of a week of 5-minute readings (2,016 rows
// of 30 members, target under 20 ms), the coverage of those rows (under 3 ms), and the picture of
// the panel on Signal Replay at 1400 x 900, pixel ratio 2, encoded as PNG (under 200 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include "chart/chart_share.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_apply.h"
#include "panels/scanner/intelligence/export/scanner_export.h"
#include "panels/scanner/intelligence/scanner_intelligence_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Seven days of 288 five-minute steps: 7 * 288 = 2016. The 168 hours passed to the export
// functions are the same week.
constexpr int kRows = 2016;

// Readings of one coin with 30 members each: numbers, texts, a list and an object among them.
QList<QJsonObject> readings()
{
    // A fixed start in UTC keeps the rows the same on each run and free of daylight-saving jumps.
    const QDateTime start(QDate(2026, 12, 11), QTime(0, 0), QTimeZone::utc());
    QList<QJsonObject> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        // Six named members of different kinds. Every third stage holds double quotes, which the
        // CSV text has to escape, and the list and the object make the export deal with nested
        // values.
        QJsonObject row{{u"timestamp"_s, start.addSecs(qint64(i) * 300).toString(Qt::ISODate)},
                        {u"symbol"_s, u"BTCUSDT"_s},
                        {u"price"_s, 64000.5 + i},
                        {u"stage"_s, i % 3 ? u"WATCH"_s : u"say \"BREAKOUT\""_s},
                        {u"indicators"_s, QJsonArray{u"rsi"_s, u"macd"_s, i}},
                        {u"evidence"_s, QJsonObject{{u"volume"_s, i * 1.5}, {u"trend"_s, u"up"_s}}}};
        // The start value is read once, before the row grows: m runs from 6 to 29 and adds 24
        // members, member_06 to member_29, for 30 in all. A member is null where i * 31 + m
        // divides by 7, so row 0 has nulls at 7, 14, 21 and 28.
        for (int m = row.size(); m < 30; ++m)
            row.insert(u"member_%1"_s.arg(m, 2, 10, QChar(u'0')), (i * 31 + m) % 7 ? QJsonValue(i * 0.25 + m)
                                                                                   : QJsonValue(QJsonValue::Null));
        rows.append(row);
    }
    return rows;
}

void buildCsv(benchmark::State &state)
{
    // The rows are made outside the timed loop, which then measures the text building alone.
    const QList<QJsonObject> rows = readings();
    for (auto _ : state) {
        QString text = buildScannerCsv(u"2026-12-18T05:00:00.000Z"_s, 168, rows, u"BTCUSDT"_s, u"5m"_s,
                                       u"Asia/Singapore"_s, u"replay"_s);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(buildCsv)->Unit(benchmark::kMillisecond);

void coverage(benchmark::State &state)
{
    const QList<QJsonObject> rows = readings();
    for (auto _ : state) {
        auto found = exportCoverage(rows, 168);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(coverage)->Unit(benchmark::kMillisecond);

void capturePanel(benchmark::State &state)
{
    // Declared before the stores and the panel, so it is destroyed after them and the preferences
    // file keeps its folder while they live. The panel, declared last, goes first, before the
    // objects it was given pointers to.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    ScannerSymbolSelection selection;
    PanelHostInputs host;
    host.section = u"scanner_intelligence"_s;
    host.scannerSelection = &selection;
    auto panel = std::make_unique<ScannerIntelligencePanel>(
        ScannerIntelligenceState::Inputs{.session = &session, .preferences = &preferences, .activity = &activity},
        host);
    panel->resize(1400, 900);
    panel->show();
    // Runs the event loop by hand until the preferences are loaded. The limit of 200 rounds keeps
    // the program from hanging; the case goes on even if they have not arrived by then.
    for (int i = 0; i < 200 && !panel->state().fields().preferencesLoaded; ++i)
        QCoreApplication::processEvents();
    QJsonArray replay;
    for (const QJsonObject &row : readings())
        replay.append(row);
    // Puts the replay in place directly, without a request, and sets all fields in one update.
    panel->state().update([&](ScannerIntelligenceFields &f) {
        f.view = IntelligenceView::Replay;
        f.symbol = u"BTCUSDT"_s;
        f.loading = false;
        f.data = QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}, {u"replay"_s, replay}};
        f.capturingImage = true;
    });
    // Lets layout and repaints that follow from the update happen before timing starts.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    for (auto _ : state) {
        // Pixel ratio 2 means four image pixels for each logical one. Drawing and PNG encoding are
        // both inside the timed step.
        auto png = captureBoundaryPng(panel->captureArea(), 2, appliedTheme().surface);
        if (!png)
            state.SkipWithError("no picture");
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(capturePanel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Sends the standard paths to test locations, away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Applied before any case runs, since capturePanel takes its background from the applied
    // theme.
    applyTheme(ThemeMode::Dark);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
