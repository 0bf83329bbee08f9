#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QVariant>
#include <QWidget>

#include "chart/base/chart_pointer_event.h"
#include "panels/macd/insights/charts/insight_chart_rules.h"

class QVBoxLayout;

namespace vantorel {

class AxisPaneView;
class BusyIndicator;
class ChartModel;
class ChartPane;
class ChartPaneWidget;
class ChartPinchArea;
class GridPaneView;
class RulesPaneView;
class TextRunsLabel;
class ViewTransformController;

// The axis labels of one chart: time labels at the step from the samples' timestamps, value
// labels on the left, and the price scale on the right when there is one.
struct InsightAxes
{
    QList<QVariant> timestamps;
    int timeStep = 1;
    bool wholeNumbers = false;
    std::optional<double> valueStep;
    std::optional<InsightPriceScale> price;
    bool rotated = false;
};

// The readout box: up to eight lines of runs, cut or wrapped, on a translucent rectangle.
class InsightReadoutBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InsightReadoutBox)
public:
    InsightReadoutBox(bool wrap, QColor background, QWidget *parent = nullptr);

    void setLines(const QList<ReadoutLine> &lines);
    void setMinimumTextHeight(int height);
    QStringList lineTexts() const;
    int shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    bool m_wrap;
    QColor m_background;
    QVBoxLayout *m_column;
    QList<TextRunsLabel *> m_labels;
};
// The readout text font: scaledFontSize of 10 in pixels.
QFont insightReadoutFont(const QWidget *widget);

// The frame every chart of the panel stands in: a pane of the chart base with the grid, the axes
// and the selection line, zoomed and panned sideways by the chart's transform in a pinch area,
// with a busy ring for older pages. Pointer events go to the selection and drag handlers.
class InsightChartFrame final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InsightChartFrame)
public:
    InsightChartFrame(ViewTransformController &view, const QString &chartKey, double maxZoom,
                      QWidget *parent = nullptr);
    ~InsightChartFrame() override;

    ChartModel &model() const { return *m_model; }
    ChartPane &pane() const { return *m_pane; }
    ChartPaneWidget *chart() const { return m_chart; }
    // The layer stack above the chart, for readouts that lie over it.
    QWidget *stack() const { return m_stack; }

    void setSampleCount(int count);
    // A zero line in the on-surface-variant colour when zeroLine is set.
    void setValueRange(double bottom, double top, std::optional<double> gridStep, bool zeroLine = false);
    void setAxes(const InsightAxes &axes);
    void setMaxZoom(double maxZoom);
    void setLoadingOlder(bool loading);
    bool loadingOlder() const;
    // The selection line at a sample with its time label; none removes it.
    void setSelection(std::optional<int> index, const QString &label);

    // The sample under a pointer event, or none; called for every event that continues an
    // interaction with the touched index, and with none for every other one.
    std::function<void(std::optional<int>)> onTouch;
    // Every pointer event, for the drag that pages.
    std::function<void(const ChartPointerEvent &)> onPointer;

    double rightReserve() const { return m_right; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool handle(const ChartPointerEvent &event);
    void placeBusy();

    std::unique_ptr<ChartModel> m_model;
    ChartPane *m_pane = nullptr;
    GridPaneView *m_grid = nullptr;
    AxisPaneView *m_axes = nullptr;
    RulesPaneView *m_selection = nullptr;
    ChartPaneWidget *m_chart = nullptr;
    ChartPinchArea *m_pinch = nullptr;
    QWidget *m_stack = nullptr;
    BusyIndicator *m_busy = nullptr;
    ViewTransformController &m_view;
    double m_right = 0.0;
    int m_count = 0;
};

} // namespace vantorel
