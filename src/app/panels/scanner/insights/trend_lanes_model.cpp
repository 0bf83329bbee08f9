/*
 * Turns the readings into chart lanes, one per timeframe, on a shared axis of sorted timestamps,
 * and then turns a lane into line series and dots. The build extracts the needed texts and values
 * once per reading, numbers the distinct timestamps, collects the points of each lane and lastly
 * sorts and groups the lanes. Points carry axis positions and reading indexes, so the series must
 * be made with the same list of readings and an axis size that covers those positions. NaN marks
 * the steps where a series has no value.
 */
#include "panels/scanner/insights/trend_lanes_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QHash>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include "foundation/values/value_readers.h"
#include "panels/scanner/insights/scanner_insights_rules.h"
#include "panels/scanner/insights/scanner_insights_texts.h"
#include "panels/scanner/insights/scanner_reading_descriptions.h"
#include "panels/scanner/painters/breakout_dot_style.h"
#include "panels/scanner/painters/marker_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kPlainDotRadius = 2.3;
const double kNone = std::numeric_limits<double>::quiet_NaN();

LaneGroupKind groupOf(const QString &timeframe)
{
    if (timeframe == u"5m"_s || timeframe == u"15m"_s)
        return LaneGroupKind::Early;
    if (timeframe == u"30m"_s || timeframe == u"1h"_s || timeframe == u"2h"_s)
        return LaneGroupKind::Intraday;
    // Everything not named above lands here, unknown timeframes included.
    return LaneGroupKind::Higher;
}

constexpr int kMaxRuns = 8;
constexpr qsizetype kMinRun = 2048;

QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : value.toVariant().toString();
}

struct ReadingFacts
{
    QString time;
    QString frame;
    QString observation;
    double y = 0;
};

ReadingFacts factsOf(const QJsonObject &r)
{
    ReadingFacts f;
    f.time = textOf(r.value(QLatin1StringView("timestamp")));
    f.frame = textOf(r.value(QLatin1StringView("timeframe")));
    const QJsonValue observed = r.value(QLatin1StringView("observed_at"));
    // Without an observation time the reading's own time stands in, so readings at different times
    // count as separate observations.
    f.observation = observed.isUndefined() || observed.isNull() ? f.time : textOf(observed);
    f.y = signedConfidence(r);
    return f;
}
} // namespace

int LaneModel::pointAt(int x) const
{
    // Needs the positions ascending and without repeats, which buildTrendLanes provides. An x
    // between two points gives -1, not the nearest one.
    const auto found = std::lower_bound(xs.begin(), xs.end(), x);
    return found != xs.end() && *found == x ? int(found - xs.begin()) : -1;
}

double signedConfidence(const QJsonObject &reading)
{
    const QJsonValue score = reading.value(QLatin1StringView("confidence_score"));
    // A JSON number takes the short way; other kinds go through the looser reader. Clamping to
    // 0..100 leaves the sign of the result to the trend alone.
    const double confidence = std::clamp(score.isDouble() ? score.toDouble() : asDoubleOrZero(score.toVariant()), 0.0, 100.0);
    const QString trend = reading.value(QLatin1StringView("trend")).toString();
    if (trend.compare(u"BULLISH", Qt::CaseInsensitive) == 0)
        return confidence;
    if (trend.compare(u"BEARISH", Qt::CaseInsensitive) == 0)
        return -confidence;
    return 0;
}

QString laneGroupTitle(LaneGroupKind kind)
{
    switch (kind) {
    case LaneGroupKind::Early:
        return scannerInsightsText::earlyTimeframes();
    case LaneGroupKind::Intraday:
        return scannerInsightsText::intradayTimeframes();
    case LaneGroupKind::Higher:
        break;
    }
    return scannerInsightsText::higherTimeframes();
}

TrendLanesModel buildTrendLanes(const QList<QJsonObject> &readings)
{
    TrendLanesModel model;
    // Key lookups dominate the rebuild: each reading is read once, in runs on several threads.
    std::vector<ReadingFacts> facts(std::size_t(readings.size()));
    const int threads = std::clamp(QThread::idealThreadCount(), 1, kMaxRuns);
    // Rounding up keeps the number of runs within the thread count. 10000 readings on 4 threads
    // make runs of 2500; 3000 make one of 2048 and one of 952; up to 2048 stay on the calling
    // thread.
    const qsizetype runSize = std::max<qsizetype>(kMinRun, (readings.size() + threads - 1) / threads);
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    for (qsizetype from = 0; from < readings.size(); from += runSize)
        runs.emplace_back(from, std::min(readings.size(), from + runSize));
    // Runs don't overlap and the vector already has its full size, so the threads write to
    // separate elements and need no lock.
    const auto readRun = [&](const std::pair<qsizetype, qsizetype> &run) {
        for (qsizetype i = run.first; i < run.second; ++i)
            facts[std::size_t(i)] = factsOf(readings[i]);
    };
    if (runs.size() > 1)
        QtConcurrent::blockingMap(runs, readRun);
    else if (!runs.empty())
        readRun(runs.front());

    // First-seen ids, then their places once the texts are sorted; neighbours mostly share a time.
    QHash<QString, int> idOf;
    std::vector<int> ids;
    ids.reserve(facts.size());
    QStringList seen;
    const QString *previousTime = nullptr;
    int previousId = -1;
    // Each pass adds exactly one id, so ids stays parallel to the readings; -1 stands for a
    // reading without a time.
    for (const ReadingFacts &f : facts) {
        if (f.time.isEmpty()) {
            ids.push_back(-1);
            continue;
        }
        if (previousTime && *previousTime == f.time) {
            ids.push_back(previousId);
            continue;
        }
        auto it = idOf.find(f.time);
        if (it == idOf.end()) {
            it = idOf.insert(f.time, int(seen.size()));
            seen.append(f.time);
        }
        // Points into facts, which no longer changes, so the pointer stays valid through the loop.
        previousTime = &f.time;
        previousId = *it;
        ids.push_back(*it);
    }
    std::vector<int> order(std::size_t(seen.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return seen[a] < seen[b]; });
    std::vector<int> placeOf(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Reverses the sorted order: times first seen as c, a, b give order 1, 2, 0 and places 2,
        // 0, 1, so id 0 (c) lands at axis position 2.
        placeOf[std::size_t(order[i])] = int(i);
        model.axis.append(seen[order[i]]);
    }

    // Few timeframes: a scan beats hashing every reading's.
    std::vector<std::vector<std::pair<int, int>>> points; // (x, reading) in answer order
    for (int i = 0; i < readings.size(); ++i) {
        const QString &frame = facts[std::size_t(i)].frame;
        if (frame.isEmpty())
            continue;
        std::size_t lane = 0;
        while (lane < model.lanes.size() && model.lanes[lane].timeframe != frame)
            ++lane;
        // A lane is made before the time is checked, so a timeframe whose readings all lack a time
        // still appears, with no points.
        if (lane == model.lanes.size()) {
            model.lanes.push_back(LaneModel{.timeframe = frame});
            // Grows together with the lanes; the two share an index until the lanes are sorted
            // further down.
            points.emplace_back();
        }
        const int id = ids[std::size_t(i)];
        if (id < 0)
            continue;
        points[lane].emplace_back(placeOf[std::size_t(id)], i);
    }
    for (std::size_t l = 0; l < model.lanes.size(); ++l) {
        LaneModel &lane = model.lanes[l];
        std::vector<std::pair<int, int>> &p = points[l];
        // The sort must be stable: among points at the same position the answer order has to
        // survive, so that the last of them is the latest.
        std::stable_sort(p.begin(), p.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QString previousObservation;
        for (std::size_t k = 0; k < p.size(); ++k) {
            // The later reading of a shared timestamp wins.
            if (k + 1 < p.size() && p[k + 1].first == p[k].first)
                continue;
            const ReadingFacts &f = facts[std::size_t(p[k].second)];
            // Observations 10:00, 10:00, 10:05 give true, false, true. The comparison is with the
            // last kept point, not with one dropped as a repeat.
            lane.runStarts.push_back(lane.xs.empty() || f.observation != previousObservation);
            previousObservation = f.observation;
            lane.xs.push_back(p[k].first);
            lane.ys.push_back(f.y);
            lane.readings.push_back(p[k].second);
        }
    }
    // Has to precede the grouping, because groups store lane indexes that a later sort would make
    // wrong.
    std::stable_sort(model.lanes.begin(), model.lanes.end(), [](const LaneModel &a, const LaneModel &b) {
        const int ia = timeframeOrderIndex(a.timeframe);
        const int ib = timeframeOrderIndex(b.timeframe);
        return ia != ib ? ia < ib : (ia == 10 && a.timeframe < b.timeframe);
    });
    for (const LaneGroupKind kind : {LaneGroupKind::Early, LaneGroupKind::Intraday, LaneGroupKind::Higher}) {
        LaneGroup group{.kind = kind};
        for (std::size_t l = 0; l < model.lanes.size(); ++l) {
            if (groupOf(model.lanes[l].timeframe) == kind)
                group.lanes.push_back(int(l));
        }
        // Groups keep the fixed order of the loop, and one without lanes is left out.
        if (!group.lanes.empty())
            model.groups.push_back(std::move(group));
    }
    return model;
}

LaneSeries laneSeriesOf(const LaneModel &lane, const QList<QJsonObject> &readings, int axisSize,
                        const ThemeTokens &theme)
{
    LaneSeries series;
    // The last axis position falls on the last step. An axis of one or no timestamps still gets
    // the length of one segment.
    series.count = std::max(axisSize - 1, 1) * kLaneSteps + 1;
    const std::size_t n = std::size_t(series.count);
    std::vector<double> base(n, kNone);
    std::vector<double> rising(n, kNone);
    std::vector<double> falling(n, kNone);
    std::vector<double> flat(n, kNone);
    series.dots.reserve(lane.xs.size());
    // Asked once: each asks the rising-colour choice.
    const QColor risingColour = markerRisingColor();
    const QColor fallingColour = markerFallingColor();
    const QColor neutralColour = neutralReadingColor();
    for (std::size_t k = 0; k < lane.xs.size(); ++k) {
        const int step = lane.xs[k] * kLaneSteps;
        const double y = lane.ys[k];
        // The base series has values at the points alone; the steps between them stay NaN.
        base[std::size_t(step)] = y;
        if (k > 0) {
            // The segment takes the colour of its second point's sign; its inside steps follow the line.
            std::vector<double> &line = y > 0 ? rising : y < 0 ? falling : flat;
            // A move from 40 to -20 is drawn wholly as falling, since the second point is
            // negative; halfway its value is 10.
            const int from = lane.xs[k - 1] * kLaneSteps;
            const double y0 = lane.ys[k - 1];
            // Both ends are included so that the segment touches its dots and joins its neighbour.
            // Positions within a lane strictly ascend, so the division is never by zero.
            for (int s = from; s <= step; ++s)
                line[std::size_t(s)] = y0 + (y - y0) * double(s - from) / double(step - from);
        }
        const QJsonObject &reading = readings[lane.readings[k]];
        std::optional<BreakoutDotStyle> style;
        // A breakout mark is considered just where a new observation starts; readings that repeat
        // the observation before them get a plain dot, so one breakout isn't marked again and
        // again.
        if (lane.runStarts[k]) {
            const QString status = reading.value(QLatin1StringView("breakout_status")).toString();
            if (!status.isEmpty())
                style = breakoutDotStyle(status.toUpper(), breakoutMarkerColor(reading), theme);
        }
        // Every point gets one dot, in point order, placed by step and not by axis position.
        IndexedMark mark{.index = step, .value = y};
        if (style) {
            mark.mark = pointMarkOf(*style);
            ++series.breakoutMarkers;
        } else {
            // The size is a diameter, so the radius of 2.3 gives 4.6. The dot's colour follows the
            // sign of its value, like the segment that leads to it.
            mark.mark = PointMark{.shape = MarkShape::Circle, .colour = y > 0 ? risingColour : y < 0 ? fallingColour : neutralColour, .size = 2 * kPlainDotRadius};
        }
        series.dots.push_back(std::move(mark));
    }
    series.base = makeSeries(std::move(base));
    series.rising = makeSeries(std::move(rising));
    series.falling = makeSeries(std::move(falling));
    series.flat = makeSeries(std::move(flat));
    return series;
}

} // namespace vantorel
