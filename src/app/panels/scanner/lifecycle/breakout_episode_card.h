#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "panels/scanner/lifecycle/breakout_episode_view.h"

class QLabel;

namespace vantorel {

class AppChip;
class BreakoutMetricsLine;
class CoinLinkButton;
class DirectionBadge;
class OpenInMyChartButton;

// One episode: a stripe and badge in the direction colour, the coin link, chart button and chips,
// the metrics, the detection time and the confidence chip. The list reuses a card for another
// episode as it scrolls.
class BreakoutEpisodeCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreakoutEpisodeCard)
public:
    explicit BreakoutEpisodeCard(std::function<void(const QString &)> onOpenReplay, QWidget *parent = nullptr);

    // Shows the episode of a row of the list.
    void setEpisode(const BreakoutEpisodeView &episode, int row, bool compact);
    int row() const { return m_row; }
    const BreakoutEpisodeView &episode() const { return m_episode; }

    CoinLinkButton *coinLink() const { return m_link; }
    OpenInMyChartButton *chartButton() const;
    DirectionBadge *badge() const { return m_badge; }
    AppChip *timeframeChip() const { return m_timeframe; }
    AppChip *directionChip() const { return m_direction; }
    AppChip *statusChip() const { return m_status; }
    AppChip *confidenceChip() const { return m_confidence; }
    BreakoutMetricsLine *metricsLine() const { return m_metrics; }
    QLabel *detectedLabel() const { return m_detected; }
    // The parts a Tab press stops on, in order.
    QList<QWidget *> focusables() const;

    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(const QString &)> m_onOpenReplay;
    BreakoutEpisodeView m_episode;
    int m_row = -1;
    QString m_chartKey;
    DirectionBadge *m_badge;
    QWidget *m_firstLine;
    CoinLinkButton *m_link;
    QPointer<OpenInMyChartButton> m_chart;
    AppChip *m_timeframe;
    AppChip *m_direction;
    AppChip *m_status;
    BreakoutMetricsLine *m_metrics;
    QLabel *m_detected;
    AppChip *m_confidence;
};

} // namespace vantorel
