#pragma once

#include <vector>

#include "chart/base/mark_renderer.h"
#include "chart/base/pane_view.h"
#include "chart/base/point_mark.h"
#include "chart/base/render_data.h"

namespace vantorel {

struct IndexedMark
{
    int index = 0;
    double value = 0.0;
    PointMark mark;
    QString key;
};

// Marks at (index, value) plus their pixel offset: TD bubbles, SAR dots, transition and breakout
// dots. Only marks over the visible candles are converted; below one device pixel per index a
// column keeps one mark of each look.
class MarksPaneView final : public PaneView
{
public:
    explicit MarksPaneView(PaneLayer layer = PaneLayer::Base, int zOrder = 0);

    // Ascending by index.
    void setMarks(std::vector<IndexedMark> marks);
    // Keeps the marks before index and puts marks (all at index or later) after them: the newest
    // candles' marks after a live refresh, without building the others again.
    void replaceMarksFrom(int index, std::vector<IndexedMark> marks);

    const MarkRenderData &renderData(const PaneContext &context);
    const std::vector<IndexedMark> &marks() const { return m_marks; }
    std::optional<QRectF> itemRect(const QString &key) const override;

    bool drawsInHalves() const override { return true; }

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    std::vector<IndexedMark> m_marks;
    MarkRenderData m_data;
    std::vector<std::pair<QString, QRectF>> m_keyed;
    MarkRenderer m_renderer;
};

} // namespace vantorel
