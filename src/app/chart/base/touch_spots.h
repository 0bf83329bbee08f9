#pragma once

#include <vector>

#include <QPointF>
#include <QString>

namespace vantorel {

// The visible points of one series in pane pixels, in ascending x; a y that is not finite is a
// gap and never touched.
struct HitSeries
{
    QString key;
    std::vector<double> xs;
    std::vector<double> ys;
    // Data index of xs[0], so a spot can name the sample it stands for.
    int firstIndex = 0;
};

struct TouchedSpot
{
    int series = 0;
    int index = 0;
    QPointF pixel;
};

struct TouchResponse
{
    QPointF pointer;
    std::vector<TouchedSpot> spots;

    bool isEmpty() const { return spots.empty(); }
};

// Per series, the point nearest the pointer by horizontal distance, when that distance is at
// most `threshold`; spots in series order. Measuring across only lets a hover anywhere above
// a sample select it.
TouchResponse findTouchedSpots(const std::vector<HitSeries> &series, QPointF pointer, double threshold = 10.0);

} // namespace vantorel
