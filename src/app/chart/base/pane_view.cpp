/*
 * Decides when a view redoes its work before painting. update keeps the strongest pending kind and
 * tells the listener how much to redraw; prepare then runs rebuild before convert, because convert
 * may read what rebuild made, and clears the pending kind. A frame whose key is unchanged is drawn
 * from the data already converted, unless the view reports itself stale.
 */
#include "chart/base/pane_view.h"

#include <algorithm>

namespace vantorel {

PaneView::PaneView(PaneLayer layer, int zOrder) : m_layer(layer), m_zOrder(zOrder) {}

PaneView::~PaneView() = default;

void PaneView::update(UpdateKind kind)
{
    m_pending = std::max(m_pending, kind);
    if (kind == UpdateKind::None || !m_onUpdate)
        return;
    if (m_layer == PaneLayer::Overlay)
        m_onUpdate(InvalidationLevel::Cursor);
    else
        m_onUpdate(kind >= UpdateKind::Options ? InvalidationLevel::Full : InvalidationLevel::Light);
}

// The extra flag tells a missing theme from one whose generation is 0.
PaneView::FrameKey PaneView::keyOf(const PaneContext &context)
{
    return FrameKey{context.time,
                    context.value,
                    context.plotRect,
                    context.paneSize,
                    context.visible,
                    context.count,
                    context.dpr,
                    context.theme ? context.theme->generation : 0,
                    context.theme != nullptr};
}

void PaneView::prepare(const PaneContext &context)
{
    const FrameKey key = keyOf(context);
    if (m_pending >= UpdateKind::Options) {
        ++m_rebuilds;
        rebuild(context, m_pending);
    }
    if (m_pending != UpdateKind::None || m_frame != key || isStale()) {
        ++m_conversions;
        convert(context);
        m_frame = key;
    }
    m_pending = UpdateKind::None;
}

void PaneView::paint(QPainter &painter, const PaneContext &context)
{
    prepare(context);
    draw(painter, context);
}

} // namespace vantorel
