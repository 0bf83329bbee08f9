#include "chart/base/chart_pane.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QPainter>

#include "chart/base/chart_model.h"

namespace vantorel {

ChartPane::ChartPane(ChartModel &model, QString id) : m_model(model), m_id(std::move(id)) {}

void ChartPane::setGeometry(const PaneGeometry &geometry)
{
    if (m_geometry == geometry)
        return;
    m_geometry = geometry;
    invalidate(InvalidationLevel::Light);
}

void ChartPane::setValueRange(double bottom, double top)
{
    if (m_bottom == bottom && m_top == top)
        return;
    m_bottom = bottom;
    m_top = top;
    invalidate(InvalidationLevel::Light);
}

ValueScale ChartPane::valueScale() const
{
    return ValueScale(m_bottom, m_top, m_geometry.plotHeight());
}

void ChartPane::addView(std::unique_ptr<PaneView> view)
{
    const auto at = std::upper_bound(m_views.begin(), m_views.end(), view, [](const auto &a, const auto &b) {
        if (a->layer() != b->layer())
            return a->layer() < b->layer();
        return a->zOrder() < b->zOrder();
    });
    view->setInvalidationHandler([this](InvalidationLevel level) { invalidate(level); });
    m_views.insert(at, std::move(view));
    invalidate(InvalidationLevel::Full);
}

void ChartPane::removeView(const PaneView *view)
{
    const auto found = std::find_if(m_views.begin(), m_views.end(), [&](const auto &v) { return v.get() == view; });
    if (found == m_views.end())
        return;
    m_views.erase(found);
    invalidate(InvalidationLevel::Full);
}

void ChartPane::invalidate(InvalidationLevel level)
{
    const InvalidationLevel merged = merge(m_pending, level);
    if (merged == m_pending)
        return;
    m_pending = merged;
    if (m_onInvalidated)
        m_onInvalidated(m_pending);
}

InvalidationLevel ChartPane::takePending()
{
    return std::exchange(m_pending, InvalidationLevel::None);
}

PaneContext ChartPane::context(double dpr, const ChartTheme &theme, TextMetricsCache &texts) const
{
    PaneContext context;
    context.plotRect = m_geometry.plotRect();
    context.paneSize = m_geometry.size;
    context.time = m_model.timeScale(context.plotRect.width());
    context.value = valueScale();
    context.count = m_model.count();
    context.visible = context.time.visibleRange(context.count);
    context.dpr = dpr > 0 ? dpr : 1.0;
    context.theme = &theme;
    context.texts = &texts;
    return context;
}

PaneContext ChartPane::context(double dpr) const
{
    return context(dpr, m_model.theme(), m_model.texts());
}

void ChartPane::paint(PaneLayer layer, QPainter &painter, double dpr)
{
    paint(layer, painter, dpr, m_model.theme(), m_model.texts());
}

void ChartPane::paint(PaneLayer layer, QPainter &painter, double dpr, const ChartTheme &theme, TextMetricsCache &texts)
{
    const PaneContext frame = context(dpr, theme, texts);
    for (const auto &view : m_views) {
        if (view->layer() == layer)
            view->paint(painter, frame);
    }
    painter.setClipping(false);
}

TouchResponse ChartPane::touch(QPointF pos, double threshold) const
{
    std::vector<HitSeries> series;
    for (const auto &view : m_views) {
        auto hits = view->hitSeries();
        std::move(hits.begin(), hits.end(), std::back_inserter(series));
    }
    return findTouchedSpots(series, pos, threshold);
}

std::optional<QRectF> ChartPane::itemRect(const QString &key) const
{
    for (const auto &view : m_views) {
        if (auto rect = view->itemRect(key))
            return rect;
    }
    return std::nullopt;
}

} // namespace vantorel
