#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QList>
#include <QScrollArea>
#include <QStringList>

#include "chart/base/series_tween.h"
#include "panels/scanner/signals/scanner_signal_bars.h"
#include "panels/scanner/signals/scanner_signal_rows.h"

class QTimer;

namespace vantorel {

class AxisPaneView;
class ChartModel;
class ChartPane;
class ChartPaneWidget;
class GridPaneView;
class SignalCaptionPaneView;
class SignalTooltipPaneView;
class StackedBarPaneView;
class ViewTransformController;

// The stacked bar chart: one bar per coin in a chart as wide as the larger of the view and 72 per
// coin, scrolling sideways. Only the view's width is painted: the chart pane stays over the
// visible part and the scroll offset pans its transform, with the value axis kept at the left.
// Hovering or pressing a bar shows its tooltip above it.
class ScannerSignalsBarChart final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerSignalsBarChart)
public:
    explicit ScannerSignalsBarChart(QWidget *parent = nullptr);
    ~ScannerSignalsBarChart() override;

    // The rows in display order with their sort; the captions and tooltips are worked out here,
    // once per call. A change of the rows moves the bars over 150 ms.
    void setRows(const QList<ScannerSignalRow> &rows, const QString &sort);
    // After a theme, colour, language or text-size change.
    void restyle();

    // The widget as wide as the chart, inside the scroll area.
    QWidget *chart() const { return widget(); }
    ChartPaneWidget *paneWidget() const { return m_paneWidget; }
    StackedBarPaneView &bars() const { return *m_bars; }
    GridPaneView &grid() const { return *m_grid; }
    AxisPaneView &axis() const { return *m_axis; }
    SignalCaptionPaneView &captions() const { return *m_captions; }
    SignalTooltipPaneView &tooltip() const { return *m_tooltip; }
    ChartPane &pane() const { return *m_pane; }
    const SignalBarScale &scale() const { return m_scale; }
    double bottomBand() const;

    // The tooltip for the bar under the point (chart pane coordinates), or none there.
    void pointAt(std::optional<QPointF> pos);
    std::optional<int> tooltipRow() const { return m_tooltipRow; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void applyScale();
    void follow(int offset);
    void applyGroups(const std::vector<double> &values);
    void stepTween();

    std::unique_ptr<ViewTransformController> m_transform;
    std::unique_ptr<ChartModel> m_model;
    ChartPane *m_pane = nullptr;
    StackedBarPaneView *m_bars = nullptr;
    GridPaneView *m_grid = nullptr;
    AxisPaneView *m_axis = nullptr;
    SignalCaptionPaneView *m_captions = nullptr;
    SignalTooltipPaneView *m_tooltip = nullptr;
    ChartPaneWidget *m_paneWidget = nullptr;
    QTimer *m_tweenTimer = nullptr;
    SeriesTween m_tween;
    SignalBarColours m_colours;
    QList<ScannerSignalRow> m_rows;
    QStringList m_tooltips; // per row, lines joined
    QString m_sort = QStringLiteral("ALL");
    SignalBarScale m_scale;
    std::optional<int> m_tooltipRow;
    quint64 m_themeGeneration = 0;
    double m_axisFont = 10.0;
    QColor m_muted;
    QColor m_outline;
};

} // namespace vantorel
