// Scanner Intelligence views. Each view's cases keep to their own functions below.
// Rotation Map, 12 coins x 2,016 readings (a week of 5-minute readings): building the cell lookup
// and ordered columns from the answer (target under 5 ms), and one scroll frame of the painted
// grid at 1400 px (under 4 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

#include "panels/scanner/intelligence/rotation/rotation_map_grid.h"
#include "panels/scanner/intelligence/rotation/rotation_map_model.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Rotation Map ------------------------------------------------------------------------------

struct RotationScene
{
    QList<QJsonObject> leaders;
    QJsonArray rotation;
};

// The answer's leaders and readings as the backend gives them, in time order per coin.
RotationScene rotationScene(int coins, int columns)
{
    RotationScene scene;
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
    QStringList times;
    for (int column = 0; column < columns; ++column)
        times.append(start.addSecs(qint64(column) * 300).toString(Qt::ISODate));
    quint32 seed = 20240501;
    for (int coin = 0; coin < coins; ++coin) {
        const QString symbol = u"COIN%1USDT"_s.arg(coin);
        scene.leaders.append({{u"symbol"_s, symbol}, {u"confidence"_s, 90 - coin}});
        for (int column = 0; column < columns; ++column) {
            seed = seed * 1664525u + 1013904223u;
            scene.rotation.append(QJsonObject{{u"symbol"_s, symbol},
                                              {u"timestamp"_s, times[column]},
                                              {u"direction"_s, seed % 3 == 0 ? u"BEARISH"_s : u"BULLISH"_s},
                                              {u"confidence"_s, double(seed % 1000) / 10},
                                              {u"event_count"_s, seed % 11 == 0 ? 1 : 0},
                                              {u"last_price"_s, 100.0 + column},
                                              {u"support_level"_s, 95.0},
                                              {u"resistance_level"_s, 110.0}});
        }
    }
    return scene;
}

void rotationLookupBuild(benchmark::State &state)
{
    const RotationScene scene = rotationScene(12, 2016);
    for (auto _ : state) {
        const RotationMapModel model = RotationMapModel::build(scene.leaders, u"ALL"_s, scene.rotation);
        benchmark::DoNotOptimize(model.cell(11, 2015).reading);
    }
    const RotationMapModel model = RotationMapModel::build(scene.leaders, u"ALL"_s, scene.rotation);
    if (model.rowCount() != 12 || model.columnCount() != 2016 || model.cell(11, 2015).reading < 0)
        state.SkipWithError("the map does not hold every reading");
    state.counters["target_ms"] = 5;
}
BENCHMARK(rotationLookupBuild)->Unit(benchmark::kMillisecond);

// One frame after the bar moved a column: the grid paints the 1,290 px its area shows.
void rotationScrollFrame(benchmark::State &state)
{
    const RotationScene scene = rotationScene(12, 2016);
    auto model = std::make_shared<const RotationMapModel>(RotationMapModel::build(scene.leaders, u"ALL"_s, scene.rotation));
    const RotationMapMetrics metrics = RotationMapMetrics::of(QSizeF(1400, 800));
    RotationMapGrid grid;
    grid.setModel(model, metrics);
    const int visible = 1400 - int(metrics.symbolWidth) - 24;
    QImage frame(visible, grid.height(), QImage::Format_ARGB32_Premultiplied);
    const int maxOffset = grid.width() - visible;
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + int(metrics.columnWidth)) % maxOffset;
        frame.fill(Qt::transparent);
        grid.render(&frame, QPoint(), QRegion(offset, 0, visible, grid.height()), QWidget::DrawChildren);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["target_ms"] = 4;
}
BENCHMARK(rotationScrollFrame)->Unit(benchmark::kMillisecond);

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
