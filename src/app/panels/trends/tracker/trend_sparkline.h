#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "panels/trends/tracker/trend_sparkline_painter.h"

namespace vantorel {

// A row's score over the window. Pointing at it asks the panel for a hover; leaving or
// releasing it asks for the hover to go. It repaints only for a new values list or index.
class TrendSparkline final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendSparkline)
public:
    struct Hooks
    {
        std::function<void(TrendSparkline *, QPoint local)> point;
        std::function<void(TrendSparkline *)> leave;
    };

    TrendSparkline(std::shared_ptr<const QList<double>> values, bool compact, Hooks hooks, QWidget *parent = nullptr);

    void setHoveredIndex(std::optional<int> index);
    const TrendSparklinePainter &painter() const { return m_painter; }
    int paintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    void update(const TrendSparklinePainter &next);

    TrendSparklinePainter m_painter;
    Hooks m_hooks;
    int m_paints = 0;
};

} // namespace vantorel
