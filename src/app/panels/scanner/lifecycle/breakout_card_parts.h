#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "panels/scanner/lifecycle/breakout_episode_view.h"
#include "panels/scanner/lifecycle/cached_picture.h"

class QPainter;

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
    QFont textFont() const;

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
    void paintBadge(QPainter &painter) const;

    CachedPicture m_picture;
    bool m_up = true;
    QColor m_color;
    bool m_compact = false;
};

// A chip of a card's first line: its text in small bold type in its colour, on a 12 % fill of the
// colour with a 50 % border; drawn once per text, colour and size.
class BreakoutLineChip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreakoutLineChip)
public:
    explicit BreakoutLineChip(QWidget *parent = nullptr);

    // An empty text hides the chip.
    void setChip(const QString &label, const QColor &tone);
    QString label() const { return m_label; }
    QColor tone() const { return m_tone; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont() const;

    QString m_label;
    QColor m_tone;
    CachedPicture m_picture;
};

// A card's metrics, each its muted label, a space and its value in bold, wrapping when narrow,
// and under them the "Detected at" line in small muted text. Painted as one widget, measured once
// per content, so a card costs few widgets and a scroll frame shapes no text.
class BreakoutMetricsLine final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreakoutMetricsLine)
public:
    explicit BreakoutMetricsLine(QWidget *parent = nullptr);

    void setMetrics(QList<BreakoutMetric> metrics, const QString &footer);
    const QList<BreakoutMetric> &metrics() const { return m_metrics; }
    const QString &footer() const { return m_footer; }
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
    QFont footerFont() const;
    void measure();
    int footerTop(int width) const;
    void paintItems(QPainter &painter) const;

    QList<BreakoutMetric> m_metrics;
    QString m_footer;
    QList<int> m_labelWidths;
    QList<int> m_valueWidths;
    int m_lineHeight = 0;
    int m_footerHeight = 0;
    CachedPicture m_picture;
};

} // namespace vantorel
