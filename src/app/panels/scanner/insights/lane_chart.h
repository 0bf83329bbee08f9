#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include "chart/base/series_tween.h"
#include "panels/scanner/insights/trend_lanes_model.h"

class QLabel;
class QTimer;

namespace vantorel {

class AxisPaneView;
class ChartModel;
class ChartPane;
class ChartPaneWidget;
class ChartPinchArea;
class LinePaneView;
class MarksPaneView;
class ScannerSignalInsightsState;

// One lane: the timeframe's label, then its chart on the chart base: grid, base line, the sign
// segments, the dots and a bottom axis of reading times, zoomed and panned by the timeframe's
// transform in the state. Mouse moves report the hovered reading to the state; presses and drags
// track the pull for older readings.
class LaneChart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LaneChart)
public:
    static constexpr int kHeight = 132;

    LaneChart(ScannerSignalInsightsState &state, const QString &timeframe, QWidget *stack, QWidget *parent = nullptr);
    ~LaneChart() override;

    void setLane(const LaneModel &lane, const QList<QJsonObject> &readings, const QStringList &axis);
    ChartPaneWidget *chart() const { return m_chart; }
    const LaneSeries &series() const { return m_series; }
    // The reading nearest a point of the chart within 10 px, none without one.
    std::optional<QJsonObject> readingNear(QPointF chartPoint) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySeries(bool animate);
    void stepTween();
    void setAxis(const QStringList &axis);

    ScannerSignalInsightsState &m_state;
    QString m_timeframe;
    QWidget *m_stack;
    std::unique_ptr<ChartModel> m_model;
    ChartPane *m_pane = nullptr;
    LinePaneView *m_base = nullptr;
    LinePaneView *m_rising = nullptr;
    LinePaneView *m_falling = nullptr;
    LinePaneView *m_flat = nullptr;
    MarksPaneView *m_dots = nullptr;
    AxisPaneView *m_axes = nullptr;
    ChartPaneWidget *m_chart = nullptr;
    ChartPinchArea *m_pinch = nullptr;
    QLabel *m_label = nullptr;
    LaneSeries m_series;
    LaneModel m_lane;
    QList<QJsonObject> m_readings;
    QStringList m_axis;
    std::array<SeriesTween, 4> m_tweens;
    QTimer *m_tweenTimer;
    QPointF m_lastDrag;
};

} // namespace vantorel
