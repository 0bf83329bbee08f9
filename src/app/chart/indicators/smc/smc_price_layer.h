#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include "chart/price_overlay_layout.h"

class QWidget;

namespace vantorel {

class ChartPane;
class SmcBadge;
class SmcChartController;
class SmcOverlayView;
class TextMetricsCache;

// What one build of the price pane hands to the SMC layer.
struct SmcPriceFrame
{
    QString symbol;
    QString timeframe;
    std::shared_ptr<const std::vector<qint64>> openTimes;
    QColor rising;
    QColor falling;
    QColor surface;
    QColor onSurfaceVariant;
    double captionFontSize = 11;
    double lineWidth = 1;
    double badgeFontSize = 10;
};

// The SMC setups on the price pane (a view of the pane above the TD marks) and the badge in its
// corner, both while the overlay is enabled; each build also queues the overlay load.
class SmcPriceLayer final
{
public:
    // The view goes at this place of the pane's base layer: above the TD marks, under the chips.
    static constexpr int kZOrder = 105;

    SmcPriceLayer(ChartPane &pane, QWidget *plot, SmcChartController &smc, TextMetricsCache &texts,
                  std::function<void()> onBadge);
    ~SmcPriceLayer();
    SmcPriceLayer(const SmcPriceLayer &) = delete;
    SmcPriceLayer &operator=(const SmcPriceLayer &) = delete;

    // The label boxes the price chips keep clear of.
    QList<ObstacleMark> sync(const SmcPriceFrame &frame);

    SmcBadge *badge() const;
    const SmcOverlayView &view() const { return *m_view; }

private:
    SmcChartController &m_smc;
    TextMetricsCache &m_texts;
    SmcOverlayView *m_view = nullptr;
    QPointer<SmcBadge> m_badge;
};

} // namespace vantorel
