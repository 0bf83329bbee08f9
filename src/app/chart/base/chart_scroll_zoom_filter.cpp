/*
 * Sits in front of a chart's wheel handling and picks one of three outcomes per step: scroll the
 * enclosing page, swallow the step, or let the chart have it. Returning true from eventFilter()
 * keeps the step from the chart, false passes it on. Sideways steps pass untouched.
 */
#include "chart/base/chart_scroll_zoom_filter.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "chart/base/chart_gestures.h"

namespace vantorel {

ChartScrollZoomFilter::ChartScrollZoomFilter(QObject *parent) : QObject(parent) {}

QScrollArea *ChartScrollZoomFilter::nearestScrollArea(const QObject *watched)
{
    const auto *widget = qobject_cast<const QWidget *>(watched);
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    }
    return nullptr;
}

bool ChartScrollZoomFilter::scrollOuter(QScrollArea *area, const QWheelEvent *wheel)
{
    QScrollBar *bar = area->verticalScrollBar();
    // Trackpad pixels are used as they are. Multiplying before the integer division keeps small
    // angles: an angle of 40 with 3 lines and a single step of 20 gives 40 * 3 * 20 / 120 = 20,
    // while 40 / 120 first would give 0.
    int step = isTrackpadScroll(wheel->pixelDelta(), wheel->angleDelta(), wheel->phase()) ? wheel->pixelDelta().y() : 0;
    if (step == 0) {
        // A notch of 120 scrolls the platform's lines.
        step = wheel->angleDelta().y() * QApplication::wheelScrollLines() * bar->singleStep() / 120;
    }
    // A positive delta means up, towards smaller bar values. At either end the bar stays put, yet
    // the step still counts as handled.
    bar->setValue(bar->value() - step);
    return true;
}

bool ChartScrollZoomFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    const bool vertical = wheel->angleDelta().y() != 0 || wheel->pixelDelta().y() != 0;
    if (!vertical)
        return false;
    const bool modifier = (wheel->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    QScrollArea *area = nearestScrollArea(watched);
    std::optional<double> extent;
    if (area)
        extent = area->verticalScrollBar()->maximum();

    // A trackpad's vertical scroll never zooms: it moves the page when there is one.
    const bool trackpad = isTrackpadScroll(wheel->pixelDelta(), wheel->angleDelta(), wheel->phase()) && !modifier;
    if (trackpad) {
        if (wheel->pixelDelta().x() != 0)
            return false;
        return area && extent && *extent > 0 ? scrollOuter(area, wheel) : true;
    }
    if (wheelDecision(modifier, extent) == WheelDecision::ScrollOuter)
        return scrollOuter(area, wheel);
    return false;
}

} // namespace vantorel
