#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

namespace vantorel {

class InsightChartFrame;
class MacdSignalInsightsController;
class StackedBarPaneView;
class TooltipPaneView;

// The Market Breadth: one stacked bar of bullish, neutral and bearish counts per sample, spread
// edge to edge, with the counts in a tooltip over the hovered bar.
class MarketBreadthChart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketBreadthChart)
public:
    MarketBreadthChart(MacdSignalInsightsController &controller, QWidget *parent = nullptr);
    ~MarketBreadthChart() override;

    void render(const QString &styleKey);

    InsightChartFrame *frame() const { return m_frame; }
    std::optional<int> hoveredBar() const { return m_hovered; }

private:
    void hover(QPointF pos, bool inside);

    MacdSignalInsightsController &m_controller;
    InsightChartFrame *m_frame = nullptr;
    StackedBarPaneView *m_bars = nullptr;
    TooltipPaneView *m_tooltip = nullptr;
    QString m_dataKey;
    QList<QJsonObject> m_samples;
    std::optional<int> m_hovered;
};

} // namespace vantorel
