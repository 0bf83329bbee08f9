// MACD Shadow Books, offscreen at pixel ratio 1:
// - one keystroke: filtering, searching and sorting 100 trades and 60 books (target under 1 ms);
// - the search texts and labels of one answer, built once when it arrives (under 2 ms);
// - painting a page of 50 book rows with their painted Book and Details cells (under 8 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QStandardPaths>
#include <QTableView>

#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/macd/shadow/shadow_rows.h"
#include "panels/macd/shadow/shadow_table_delegate.h"
#include "panels/macd/shadow/shadow_table_model.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// keyOf() and books() index this with i % 6, so its length and that divisor must change together.
const char *kPresets[] = {"balanced_intraday", "time_to_market", "volatility_controlled", "aggressive",
                          "system_baseline", "custom_preset"};

// Joins a preset, a trigger and a flag suffix, picked by i % 6, i % 2 and i % 10. For i = 13 that
// is time_to_market, :slope_turn and :trail1.5atr:daystop2. The pattern repeats every 30, so
// keyOf(30) equals keyOf(0), and 60 books hold each key twice under different ids.
QString keyOf(int i)
{
    static const char *flags[] = {"", ":relaxed", ":maxlate0.5", ":trail1.5atr:daystop2", ":short_vol1.5",
                                  ":btc_er0.35:btc_dir", ":beardiv30m:ctx", ":no_neutral_guard:pullback0.25",
                                  ":trail2r", ":trail"};
    return QString::fromLatin1(kPresets[i % 6]) + (i % 2 ? u":slope_turn"_s : u":cross"_s)
           + QString::fromLatin1(flags[i % 10]);
}

// The fields follow from i alone, so each run gets the same books. The trigger uses the same
// parity as keyOf(), and open plus closed equals trades: for i = 5, 2 + 13 = 15. Every seventh
// book from 0 on is inactive, which gives the active filter something to remove, and only i = 4 is
// a control.
QList<QJsonObject> books(int n)
{
    QList<QJsonObject> list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{
            {u"book_key"_s, keyOf(i)}, {u"id"_s, i}, {u"preset_key"_s, QString::fromLatin1(kPresets[i % 6])},
            {u"preset_name"_s, u"Preset %1"_s.arg(i)}, {u"trigger"_s, i % 2 ? u"slope_turn"_s : u"cross"_s},
            {u"scanner_mode"_s, i % 3 ? u"agree"_s : u"not_opposed"_s}, {u"active"_s, i % 7 != 0},
            {u"is_control"_s, i == 4}, {u"trailing"_s, i % 4 ? u"live"_s : u"1.5atr"_s}, {u"day_stop_r"_s, 2},
            {u"confirm_profile"_s, u"confirm_12_26_9"_s}, {u"trend_profile"_s, u"trend_24_52_9"_s},
            {u"trades"_s, 10 + i}, {u"open"_s, i % 3}, {u"closed"_s, 10 + i - i % 3}, {u"win_rate_pct"_s, 40 + i % 30},
            {u"net_r"_s, (i % 11) - 5.5}, {u"avg_r"_s, ((i % 11) - 5.5) / 10}, {u"net_r_after_costs"_s, (i % 11) - 6.0},
            {u"median_lateness_atr"_s, 0.01 * i}, {u"median_lateness_pct"_s, 0.005 * i},
            {u"funnel"_s, QJsonObject{{u"candidates"_s, 40}, {u"opened"_s, 10},
                                      {u"blockers"_s, QJsonArray{QJsonObject{{u"code"_s, u"NO_TRIGGER"_s}, {u"count"_s, 30}}}}}},
            {u"guard_split"_s, QJsonObject{{u"would_block"_s, QJsonObject{{u"trades"_s, 4}, {u"avg_r"_s, -0.3}}}}},
            {u"versus_control"_s, QJsonObject{{u"pairs"_s, 8}, {u"entered_first"_s, 5}, {u"median_lead_minutes"_s, -2.4}}}});
    return list;
}

// Symbol and timeframe share the index i % 5, so BTCUSDT comes only with 5m, and those trades are
// also the open ones. Book keys wrap at 60, which keeps them within the keys that books(60)
// produces.
QList<QJsonObject> trades(int n)
{
    static const char *symbols[] = {"BTCUSDT", "ETHUSDT", "SOLUSDT", "BNBUSDT", "XRPUSDT"};
    static const char *frames[] = {"5m", "15m", "1h", "4h", "1d"};
    QList<QJsonObject> list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{
            {u"id"_s, i}, {u"symbol"_s, QString::fromLatin1(symbols[i % 5])}, {u"timeframe"_s, QString::fromLatin1(frames[i % 5])},
            {u"direction"_s, i % 2 ? u"SHORT"_s : u"LONG"_s}, {u"book_key"_s, keyOf(i % 60)},
            {u"book_label"_s, u"Preset · cross"_s}, {u"entry_time"_s, u"2026-12-%1 10:%2"_s.arg(1 + i % 28).arg(i % 60, 2, 10, QChar(u'0'))},
            {u"entry_price"_s, 100.0 + i}, {u"status"_s, i % 5 ? u"closed"_s : u"open"_s},
            {u"exit_reason"_s, u"TP"_s}, {u"r_multiple"_s, (i % 7) - 3.0}, {u"lateness_atr"_s, 0.03 * (i % 10)},
            {u"lateness_pct"_s, 0.01 * (i % 10)}});
    return list;
}

void keystroke(benchmark::State &state)
{
    const AppLocalizations &l10n = AppLocalizations::english();
    // Rows are built before the loop because a keystroke works on finished rows;
    // searchTextsOfOneAnswer() times the building.
    const QList<ShadowRow> bookRows = buildShadowRows(books(60), false, l10n);
    const QList<ShadowRow> tradeRows = buildShadowRows(trades(100), true, l10n);
    ShadowBooksViewState booksView;
    // A sort column and a status filter are both set, so the books pass has filtering and sorting
    // to do besides the search.
    booksView.booksSortColumn = 6;
    booksView.bookStatusFilter = u"active"_s;
    ShadowBooksViewState tradesView;
    tradesView.viewFlag = true;
    tradesView.tradesSortColumn = 1;
    // Three growing prefixes and two whole words, so the number of matches varies. The reported
    // time is an average over these searches.
    const QStringList typed{u"b"_s, u"bt"_s, u"btc"_s, u"long"_s, u"cross"_s};
    int turn = 0;
    for (auto _ : state) {
        // Cycles through the list, starting with "b". The reference stays valid because typed
        // outlives the loop and is not changed.
        const QString &search = typed[turn++ % typed.size()];
        booksView.searchText = search;
        tradesView.searchText = search;
        benchmark::DoNotOptimize(visibleShadowRows(bookRows, booksView).size());
        benchmark::DoNotOptimize(visibleShadowRows(tradeRows, tradesView).size());
    }
}
BENCHMARK(keystroke)->Unit(benchmark::kMicrosecond);

void searchTextsOfOneAnswer(benchmark::State &state)
{
    const AppLocalizations &l10n = AppLocalizations::english();
    // The JSON objects are made once outside the loop, so only turning them into rows is timed.
    const QList<QJsonObject> bookObjects = books(60);
    const QList<QJsonObject> tradeObjects = trades(100);
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildShadowRows(bookObjects, false, l10n).size());
        benchmark::DoNotOptimize(buildShadowRows(tradeObjects, true, l10n).size());
    }
}
BENCHMARK(searchTextsOfOneAnswer)->Unit(benchmark::kMicrosecond);

void paintPage(benchmark::State &state)
{
    const QList<ShadowRow> rows = buildShadowRows(books(50), false, AppLocalizations::english());
    // Holds pointers into rows, so rows must outlive the page and the model and must not be
    // modified after this point.
    QList<const ShadowRow *> page;
    for (const ShadowRow &row : rows)
        page.append(&row);
    ShadowTableModel model;
    model.setRows(page, false);
    QTableView table;
    table.setModel(&model);
    // The view does not take ownership of a delegate set on it; the table as parent deletes it.
    // The model stays on the stack, declared before the table, so it is destroyed after it.
    table.setItemDelegate(new ShadowTableDelegate({}, &table));
    table.verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Tall enough that all 50 rows are on screen and painted.
    table.resize(1600, 3600);
    table.show();
    QCoreApplication::processEvents();
    // Second sizing pass: the section lengths are known only once the table has been shown and
    // laid out. The height then fits the rows and the header, plus 4 pixels, so the image holds no
    // large empty area.
    table.resize(1600, table.verticalHeader()->length() + table.horizontalHeader()->height() + 4);
    QCoreApplication::processEvents();
    // Created after the last resize, since it copies the table's final size.
    QImage image(table.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The painter is made anew for each frame, so its setup and its end on leaving the scope
        // are part of the time. Only the viewport is rendered, which leaves the headers out.
        QPainter painter(&image);
        table.viewport()->render(&painter);
    }
}
BENCHMARK(paintPage)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, because the platform is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    applyTheme(ThemeMode::Dark);
    // Set before the benchmarks run, so text looked up through the current language matches the
    // English texts passed to buildShadowRows().
    AppLocalizations::setCurrent(AppLanguage::English);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
