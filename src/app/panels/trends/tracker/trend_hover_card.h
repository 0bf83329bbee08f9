#pragma once

#include <optional>

#include <QFrame>
#include <QJsonObject>

#include "chart/base/anchored_box_layout.h"

class QLabel;

namespace vantorel {
class TrendMetricLabel;
}
class QVBoxLayout;

namespace vantorel {

// The card over the Coins list for the hovered reading: the coin and its macro trend, then the
// reading's time, price and score and the coin's peak, trough and trend changes. It takes no
// pointer events and moves only when its anchor does.
class TrendHoverCard final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendHoverCard)
public:
    explicit TrendHoverCard(QWidget *parent = nullptr);

    void showReading(const QJsonObject &row, const QJsonObject &reading, QPointF anchor, bool compact);
    // The text of each line, for tests: "Time 2026-01-01 10:00".
    QStringList lines() const;
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QLabel *m_title;
    QList<TrendMetricLabel *> m_lines;
    QStringList m_texts;
    std::optional<HoverCardLayout> m_layout;
};

// The card's content as label and value pairs, in order.
QList<std::pair<QString, QString>> trendHoverLines(const QJsonObject &row, const QJsonObject &reading,
                                                   int windowHours = 6);

} // namespace vantorel
