/*
 * Builds a working drawing layer without a window and turns short calls into pointer events for
 * it. The constructor loads the controller, sizes the pane, creates the layer with hooks that
 * report back into the rig, and then feeds it candles. Tests pick a tool, get pixels from offsetOf
 * and send gestures; these all pass through send, which keeps one shared clock.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QStringList>

#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/view_transform_controller.h"
#include "chart/drawings/drawing_layer.h"
#include "drawing_store_fixture.h"

namespace vantorel::test {

// Milliseconds since the epoch, 13 min 20 s past a full hour, so the candles don't start on the
// hour.
inline constexpr double kLayerT0 = 1.7e12;
inline constexpr double kLayerHour = 3'600'000;
inline const QString kLayerKey = QStringLiteral("price_drawings_v2_t_BTCUSDT");

// A drawing layer over a price pane of 100 hourly candles, 800 x 400 px between the prices 90
// and 110, its controller loaded on "1h". Pointer events go straight to the layer.
struct LayerRig
{
    // Declaration order matters: the controller comes from the fixture, the pane from the model,
    // and the layer uses both. Destruction runs backwards, so the layer goes first.
    DrawingStoreFixture fixture;
    ChartDrawingController &controller = fixture.makeController();
    ViewTransformController transform;
    ChartModel model{transform};
    ChartPane &pane = model.addPane(QStringLiteral("price"));
    QStringList messages;
    // The text prompt's answer; a hook may do more first.
    std::function<QCoro::Task<std::optional<QString>>(QString)> prompt = [](QString) -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("Note");
    };
    int fibonacciOpened = 0;
    std::unique_ptr<DrawingLayer> layer;
    qint64 clock = 1000;

    explicit LayerRig(QSizeF size = QSizeF(800, 400))
    {
        runTask(controller.loadChartDrawings(kLayerKey, std::nullopt, QStringLiteral("1h"), std::nullopt));
        // The range spans 100 index steps, so at the default size a candle is 8 px wide and one
        // price unit 20 px high.
        model.setTimeAxis(100, -0.6, 99.4);
        PaneGeometry geometry;
        geometry.size = size;
        pane.setGeometry(geometry);
        pane.setValueRange(90, 110);
        // The hooks capture this and look up prompt at call time, so a test may replace prompt
        // after construction.
        layer = std::make_unique<DrawingLayer>(
            controller, pane,
            DrawingLayer::Hooks{.showMessage = [this](const QString &text) { messages.append(text); },
                                .promptForText = [this](QString initial) { return prompt(std::move(initial)); },
                                .openFibonacciSettings = [this](const ChartDrawing &) { ++fibonacciOpened; },
                                .onHover = {},
                                .gestureActiveChanged = {}});
        DrawingLayerInputs inputs;
        for (int i = 0; i < 100; ++i) {
            inputs.candleTimes.append(kLayerT0 + i * kLayerHour);
            inputs.candleVolumes.append(5.0);
        }
        layer->setInputs(inputs);
        layer->setShown(true);
    }

    // The index may be fractional: 10.5 is half an hour after candle 10.
    QPointF offsetOf(double index, double price) const
    {
        return layer->mapper().pointToOffset({kLayerT0 + index * kLayerHour, price});
    }

    bool send(PointerPhase phase, QPointF p, int id = 0, PointerKind kind = PointerKind::Mouse)
    {
        // Advancing before each event keeps timestamps rising: the first is 1050, and a tap lasts
        // 50 ms.
        clock += 50;
        ChartPointerEvent event;
        event.phase = phase;
        event.id = id;
        event.kind = kind;
        // A Move carries the primary button, so move() means dragging, not hovering.
        event.buttons = phase == PointerPhase::Down || phase == PointerPhase::Move ? kPrimaryButton : 0;
        event.pos = p;
        event.timestampMs = clock;
        return layer->handlePointer(event);
    }
    bool down(QPointF p, int id = 0, PointerKind kind = PointerKind::Mouse) { return send(PointerPhase::Down, p, id, kind); }
    void move(QPointF p, int id = 0, PointerKind kind = PointerKind::Mouse) { send(PointerPhase::Move, p, id, kind); }
    // Ends a press as a tap; a drag has to end with PanEnd instead, as drag() does.
    void up(QPointF p, int id = 0, PointerKind kind = PointerKind::Mouse)
    {
        send(PointerPhase::TapUp, p, id, kind);
    }
    void tap(QPointF p)
    {
        down(p);
        up(p);
    }
    void drag(QPointF from, QPointF to)
    {
        down(from);
        move((from + to) / 2);
        move(to);
        send(PointerPhase::PanEnd, to);
    }
    void useTool(DrawingTool tool) { controller.setActiveTool(tool); }
};

} // namespace vantorel::test
