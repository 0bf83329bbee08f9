#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "panels/scanner/lifecycle/breakout_episode_view.h"

namespace vantorel {

// The coin of a card as a link: one line, cut with an ellipsis when short of room, focusable
// and tappable only when there is a coin.
class CoinLinkButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CoinLinkButton)
public:
    explicit CoinLinkButton(QWidget *parent = nullptr);

    void setCoin(const QString &coin);
    QString coin() const { return m_coin; }
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_coin;
};

// The round badge at a card's start: a tint of the direction colour with its arrow.
class DirectionBadge final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirectionBadge)
public:
    explicit DirectionBadge(QWidget *parent = nullptr);

    void setDirection(bool up, const QColor &color, bool compact);
    bool pointsUp() const { return m_up; }
    QColor color() const { return m_color; }
    int arrowSize() const { return m_compact ? 18 : 20; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_up = true;
    QColor m_color;
    bool m_compact = false;
};

// A card's metrics, each its muted label, a space and its value in bold, wrapping when narrow.
// Painted as one line of items so a card costs few widgets.
class BreakoutMetricsLine final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreakoutMetricsLine)
public:
    explicit BreakoutMetricsLine(QWidget *parent = nullptr);

    void setMetrics(QList<BreakoutMetric> metrics);
    const QList<BreakoutMetric> &metrics() const { return m_metrics; }
    // Where each metric stands at a width, in order.
    QList<QRect> itemRects(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont valueFont() const;
    int itemWidth(const BreakoutMetric &metric) const;

    QList<BreakoutMetric> m_metrics;
};

} // namespace vantorel
