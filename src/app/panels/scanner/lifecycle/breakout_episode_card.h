#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "panels/scanner/lifecycle/breakout_episode_view.h"

class QPixmap;

namespace vantorel {

class AppChip;
class BreakoutLineChip;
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
    BreakoutLineChip *timeframeChip() const { return m_timeframe; }
    BreakoutLineChip *directionChip() const { return m_direction; }
    BreakoutLineChip *statusChip() const { return m_status; }
    AppChip *confidenceChip() const { return m_confidence; }
    BreakoutMetricsLine *metricsLine() const { return m_metrics; }
    // The parts a Tab press stops on, in order.
    QList<QWidget *> focusables() const;

    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static const QPixmap &faceTemplate(const QColor &stripe, const QColor &fill, const QColor &border, qreal ratio);

    std::function<void(const QString &)> m_onOpenReplay;
    BreakoutEpisodeView m_episode;
    int m_row = -1;
    QString m_chartKey;
    DirectionBadge *m_badge;
    QWidget *m_firstLine;
    CoinLinkButton *m_link;
    QPointer<OpenInMyChartButton> m_chart;
    BreakoutLineChip *m_timeframe;
    BreakoutLineChip *m_direction;
    BreakoutLineChip *m_status;
    BreakoutMetricsLine *m_metrics;
    AppChip *m_confidence;
};

} // namespace vantorel
