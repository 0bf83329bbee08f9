#pragma once

#include <vector>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "chart/base/marks_pane_view.h"
#include "chart/base/series_buffer.h"

namespace vantorel {

struct ThemeTokens;

// One timeframe's points on the shared time axis, in x order (one reading per x, the later one).
struct LaneModel
{
    QString timeframe;
    std::vector<int> xs;
    std::vector<double> ys;        // signed confidence, -100..100
    std::vector<int> readings;     // index into the readings handed in
    std::vector<bool> runStarts;   // a new observation, not a carried-forward repeat
    // The point at an axis index, -1 where the lane has none.
    int pointAt(int x) const;
};

enum class LaneGroupKind { Early, Intraday, Higher };

struct LaneGroup
{
    LaneGroupKind kind = LaneGroupKind::Higher;
    std::vector<int> lanes; // into TrendLanesModel::lanes, in timeframe order
};

// The trend lanes of one answer: the time axis (distinct timestamp texts, ascending), the lanes
// in timeframe order (unlisted last) and their non-empty groups. Built once per answer or page.
struct TrendLanesModel
{
    QStringList axis;
    std::vector<LaneModel> lanes;
    std::vector<LaneGroup> groups;
    // 0 .. max(axis - 1, 1)
    double xMax() const { return std::max<double>(double(axis.size()) - 1, 1.0); }
};

TrendLanesModel buildTrendLanes(const QList<QJsonObject> &readings);
// "confidence_score" clamped to 0..100, positive for BULLISH, negative for BEARISH, else 0.
double signedConfidence(const QJsonObject &reading);
QString laneGroupTitle(LaneGroupKind kind);

// Each axis index is split in two steps, so that two sign segments that meet at a point can be
// drawn by different lines: a colour's line breaks at the odd step between its segments.
constexpr int kLaneSteps = 2;

// What one lane's chart draws: the base line through its points, a line per sign colour over
// the segments of that colour, and a dot or breakout marker per point.
struct LaneSeries
{
    int count = 0; // steps on the axis
    SeriesBuffer base;
    SeriesBuffer rising;
    SeriesBuffer falling;
    SeriesBuffer flat;
    std::vector<IndexedMark> dots;
    // How many breakout markers the dots hold (tests count them).
    int breakoutMarkers = 0;
};
LaneSeries laneSeriesOf(const LaneModel &lane, const QList<QJsonObject> &readings, int axisSize,
                        const ThemeTokens &theme);

} // namespace vantorel
