#pragma once

#include <memory>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "panels/scanner/insights/trend_lanes_model.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vantorel {

class ChartPaneWidget;
class HoverCardOverlay;
class LaneChart;
class ScannerSignalInsightsState;

// The trend lanes: the timeframes' signed-confidence charts in early, intraday and higher groups
// on one time axis, each zooming and panning on its own transform from the state, with the hover
// card of the reading under the pointer over the whole stack.
class TrendLanesView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendLanesView)
public:
    explicit TrendLanesView(ScannerSignalInsightsState &state, QWidget *parent = nullptr);
    ~TrendLanesView() override;

    // Builds the lanes again only when the readings are another answer or page.
    void setReadings(const std::shared_ptr<const QJsonObject> &analysis, const QList<QJsonObject> &readings);
    // Shows or hides the hover card from the state's hover fields.
    void syncHover();

    const TrendLanesModel &model() const { return m_model; }
    ChartPaneWidget *laneChart(const QString &timeframe) const;
    QWidget *stack() const { return m_stack; }
    HoverCardOverlay *hoverCard() const { return m_hover.get(); }
    QScrollArea *list() const { return m_list; }
    // How often the lanes were rebuilt (tests prove the once-per-answer rule with it).
    int rebuilds() const { return m_rebuilds; }

private:
    void rebuild();

    ScannerSignalInsightsState &m_state;
    QWidget *m_stack;
    QScrollArea *m_list;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_card;
    std::unique_ptr<HoverCardOverlay> m_hover;
    QHash<QString, LaneChart *> m_lanes;
    std::weak_ptr<const QJsonObject> m_built;
    QList<QJsonObject> m_readings;
    TrendLanesModel m_model;
    int m_rebuilds = 0;
    QString m_cardStyle;
};

} // namespace vantorel
