#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QWidget>

#include "chart/base/text_metrics_cache.h"
#include "panels/scanner/intelligence/replay/replay_pointer.h"
#include "panels/scanner/painters/breakout_level_chart_painter.h"

namespace vantorel {

class ReplayEventCard;

// The Signal Replay chart box: the plot inside a 12 px inset, its base layer kept in an image
// that is made again only when the painter's base repaint decision says so (or the plot's size
// or pixel ratio changes); the selection is painted over it on every frame. The floating card
// lies over the plot. Pointer presses, moves and hovers report the row under the pointer.
class ReplayChartArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplayChartArea)
public:
    explicit ReplayChartArea(std::function<void(const ReplayPointerSelection &)> onPointer, QWidget *parent = nullptr);
    ~ReplayChartArea() override;

    // The painter of this frame: the base is stale only when its decision says so.
    void setChart(BreakoutLevelChartPainter chart);
    // The floating card's text (none: no card) and where it sits, from the hover point or the
    // selected row's position.
    void setFloatingCard(const std::optional<QString> &text, const std::optional<QPointF> &hover,
                         double selectedPosition);

    QSizeF plotSize() const;
    ReplayEventCard *floatingCard() const { return m_card; }
    // How often the base image has been painted: a pointer move must not add to it.
    int basePaints() const { return m_basePaints; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void point(QPointF position);
    void placeCard();
    void paintBaseImage(QSize pixels, double ratio);
    QRect selectionRect() const;

    std::function<void(const ReplayPointerSelection &)> m_onPointer;
    std::optional<BreakoutLevelChartPainter> m_chart;
    QImage m_base;
    bool m_baseStale = true;
    int m_basePaints = 0;
    TextMetricsCache m_texts;
    ReplayEventCard *m_card;
    std::optional<QPointF> m_hover;
    double m_selectedPosition = 1;
};

} // namespace vantorel
