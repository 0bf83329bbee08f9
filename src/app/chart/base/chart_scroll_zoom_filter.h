#pragma once

#include <QObject>

class QScrollArea;
class QWheelEvent;

namespace vantorel {

// Decides, for each wheel step over a chart, whether the chart zooms or the page around it
// scrolls. Installed on the chart widget, it sees the wheel before the chart and the enclosing
// QScrollArea: a plain wheel over a page that can scroll more than 48 px scrolls the page and
// leaves the zoom alone; Control or Meta always zoom.
class ChartScrollZoomFilter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartScrollZoomFilter)
public:
    explicit ChartScrollZoomFilter(QObject *parent = nullptr);

    // The scroll area nearest to the widget, walking up its parents.
    static QScrollArea *nearestScrollArea(const QObject *watched);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool scrollOuter(QScrollArea *area, const QWheelEvent *wheel);
};

} // namespace vantorel
