#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QWidget>

#include "chart/base/edge_paging.h"
#include "chart/base/series_tween.h"
#include "panels/evidence/price_oi/price_oi_chart_data.h"
#include "panels/evidence/price_oi/price_oi_controller.h"

class QLabel;
class QScrollBar;
class QTimer;

namespace vantorel {

class AxisPaneView;
class BusyIndicator;
class ChartModel;
class ChartPane;
class ChartPaneWidget;
class LinePaneView;
class MarksPaneView;
class RulesPaneView;
class ViewTransformController;

// The CHART view: price and OI change per row as two lines on the chart base, 18 px per row,
// oldest at the left. The pane is the viewport's size: a horizontal scroll bar moves its fixed
// transform, so only the visible rows are ever drawn. Hover selects a row (marker and info box on
// the overlay), leaving clears it; a primary drag right at the start asks once for older rows.
class PriceOiChart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceOiChart)
public:
    static constexpr double kRowWidth = 18;
    static constexpr double kTouchThreshold = 10;
    static constexpr double kPullAllowance = 40;

    PriceOiChart(PriceOiController &controller, QWidget *parent = nullptr);
    ~PriceOiChart() override;

    // The rows of the controller's analysis; the series, range and titles are worked out only
    // when they change.
    void render();

    ChartPaneWidget *chart() const { return m_chart; }
    QScrollBar *scrollBar() const { return m_scroll; }
    QLabel *infoBox() const { return m_info; }
    BusyIndicator *spinner() const { return m_spinner; }
    const PriceOiChartData &data() const { return m_data; }
    // The scroll offset and its end, in pixels.
    double offset() const;
    double maxExtent() const;
    // The row under a point of the chart widget within the touch threshold, none without one.
    std::optional<int> rowAt(QPointF point) const;
    // Where a row sits on the chart widget, at the plot's vertical middle.
    QPointF pointOfRow(int index) const;
    // The marker rule's text, empty without a selection.
    QString markerLabel() const { return m_markerText; }
    int dataChanges() const { return m_dataChanges; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyData(bool animate);
    void stepTween();
    void applyTransform();
    void placeOverlays();
    void renderSelection();
    void scheduleFollowLatest();
    void jumpToLatestAfterFrame();
    void onScrolled(int value);
    double plotWidth() const;

    PriceOiController &m_controller;
    std::unique_ptr<ViewTransformController> m_transform;
    std::unique_ptr<ChartModel> m_model;
    ChartPane *m_pane = nullptr;
    RulesPaneView *m_grid = nullptr;
    LinePaneView *m_price = nullptr;
    LinePaneView *m_oi = nullptr;
    MarksPaneView *m_dots = nullptr;
    RulesPaneView *m_zero = nullptr;
    RulesPaneView *m_marker = nullptr;
    AxisPaneView *m_axes = nullptr;
    ChartPaneWidget *m_chart = nullptr;
    QScrollBar *m_scroll = nullptr;
    QLabel *m_info = nullptr;
    BusyIndicator *m_spinner = nullptr;
    QTimer *m_tweenTimer = nullptr;
    std::array<SeriesTween, 2> m_tweens;
    EdgePullTracker m_pull{kPullAllowance};
    PriceOiChartData m_data;
    PriceOiRows m_rows;
    QString m_styleKey;
    QString m_markerText;
    QString m_infoText;
    std::optional<int> m_shownMarker;
    QPointF m_lastDrag;
    int m_dataChanges = 0;
    bool m_adjustingScroll = false;
};

} // namespace vantorel
