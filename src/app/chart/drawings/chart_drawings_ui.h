#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>

#include "chart/drawings/chart_drawing.h"
#include "chart/indicators/candle_columns.h"
#include "chart/drawings/drawing_layer.h"
#include "chart/drawings/drawing_selection_toolbar.h"
#include "chart/drawings/drawing_tools_panel.h"

class QBoxLayout;
class QWidget;

namespace vantorel {

class ChartDrawingController;
class ChartPane;
class ChartPaneWidget;
class DrawingEditActions;

// The drawing tools of the Do Vuvov price pane put together: the drawing layer over the pane,
// the tools strip beside it (from 600 px) or the header button with its sheet (below), the
// selection toolbar, the keys of the focused chart and the dialogs.
class ChartDrawingsUi final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartDrawingsUi)
public:
    struct Hooks
    {
        // Mirrors the layer's gesture flag into the chart state.
        std::function<void(bool)> gestureActiveChanged;
        // After every change of the controller: the chart follows the tool.
        std::function<void()> controllerChanged;
    };

    // Adds the layer as the pane router's first listener: build it before the chart's own.
    ChartDrawingsUi(ChartDrawingController &controller, ChartPane &pane, ChartPaneWidget &paneWidget, Hooks hooks,
                    QObject *parent = nullptr);
    ~ChartDrawingsUi() override;

    // The strip goes beside the pane, the compact button into the header row.
    DrawingToolsPanel *strip() const { return m_strip; }
    DrawingToolsPanel *compactButton() const { return m_compact; }
    DrawingLayer &layer() const { return *m_layer; }
    DrawingEditActions &actions() const { return *m_actions; }
    DrawingSelectionToolbar *selectionToolbar() const { return m_toolbar; }

    struct Frame
    {
        // The chart's candles; none leaves the last ones in place.
        std::shared_ptr<const CandleColumns> candles;
        QList<double> highs;
        QList<double> lows;
        bool shown = false;
        bool wide = true;
        QSizeF screen;
        double textScale = 1;
        QString userTimeZone;
        QColor rising;
        QColor falling;
    };
    // Every build of the price pane.
    void sync(const Frame &frame);

    void openFibonacciSettings(const ChartDrawing &drawing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeToolbar();

    QPointer<ChartDrawingController> m_controller;
    ChartPaneWidget &m_paneWidget;
    Hooks m_hooks;
    std::unique_ptr<DrawingLayer> m_layer;
    std::unique_ptr<DrawingEditActions> m_actions;
    QPointer<DrawingToolsPanel> m_strip;
    QPointer<DrawingToolsPanel> m_compact;
    QPointer<DrawingSelectionToolbar> m_toolbar;
    int m_listener = 0;
    // The candle lists are read again only for a new set of rows.
    std::shared_ptr<const CandleColumns> m_candles;
    QList<double> m_times;
    QList<std::optional<double>> m_volumes;
};

} // namespace vantorel
