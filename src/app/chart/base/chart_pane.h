#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QRectF>
#include <QString>

#include "chart/base/invalidation.h"
#include "chart/base/pane_context.h"
#include "chart/base/pane_geometry.h"
#include "chart/base/pane_view.h"
#include "chart/base/touch_spots.h"
#include "chart/base/value_scale.h"

class QPainter;

namespace vantorel {

class ChartModel;

// One pane of a chart: its geometry, its value range and its views in z-order per layer. It
// collects the invalidation its host still has to paint; the time axis comes from its model.
class ChartPane
{
public:
    ChartPane(ChartModel &model, QString id);
    ChartPane(const ChartPane &) = delete;
    ChartPane &operator=(const ChartPane &) = delete;

    const QString &id() const { return m_id; }
    ChartModel &model() const { return m_model; }

    const PaneGeometry &geometry() const { return m_geometry; }
    void setGeometry(const PaneGeometry &geometry);
    // The value range shown over the plot height.
    void setValueRange(double bottom, double top);
    ValueScale valueScale() const;

    // Views are painted by layer, then z-order, then the order they were added in.
    template<typename View, typename... Args>
    View &addView(Args &&...args)
    {
        auto view = std::make_unique<View>(std::forward<Args>(args)...);
        View &added = *view;
        addView(std::move(view));
        return added;
    }
    void addView(std::unique_ptr<PaneView> view);
    void removeView(const PaneView *view);
    int viewCount() const { return static_cast<int>(m_views.size()); }

    void invalidate(InvalidationLevel level);
    InvalidationLevel pending() const { return m_pending; }
    // What the host paints now; the pane is then clean.
    InvalidationLevel takePending();
    // Called on every invalidation that raises the pending level (the host schedules its update).
    void setInvalidationHandler(std::function<void(InvalidationLevel)> handler) { m_onInvalidated = std::move(handler); }

    // The frame of this pane in pane coordinates: (0, 0) is the pane's top left.
    PaneContext context(double dpr, const ChartTheme &theme, TextMetricsCache &texts) const;
    // The same with the model's theme and texts.
    PaneContext context(double dpr) const;
    void paint(PaneLayer layer, QPainter &painter, double dpr, const ChartTheme &theme, TextMetricsCache &texts);
    void paint(PaneLayer layer, QPainter &painter, double dpr);

    // Touched points of the views' hit series, from the last painted frame.
    TouchResponse touch(QPointF pos, double threshold = 10.0) const;
    std::optional<QRectF> itemRect(const QString &key) const;

private:
    ChartModel &m_model;
    QString m_id;
    PaneGeometry m_geometry;
    double m_bottom = 0.0;
    double m_top = 1.0;
    std::vector<std::unique_ptr<PaneView>> m_views;
    InvalidationLevel m_pending = InvalidationLevel::Full;
    std::function<void(InvalidationLevel)> m_onInvalidated;
};

} // namespace vantorel
