#include "panels/scanner/insights/trend_lanes_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QHash>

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
    return LaneGroupKind::Higher;
}

QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : value.toVariant().toString();
}
} // namespace

int LaneModel::pointAt(int x) const
{
    const auto found = std::lower_bound(xs.begin(), xs.end(), x);
    return found != xs.end() && *found == x ? int(found - xs.begin()) : -1;
}

double signedConfidence(const QJsonObject &reading)
{
    const double confidence = std::clamp(asDoubleOrZero(reading.value(QLatin1StringView("confidence_score")).toVariant()), 0.0, 100.0);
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
    std::vector<QString> times;
    std::vector<QString> frames;
    times.reserve(std::size_t(readings.size()));
    frames.reserve(std::size_t(readings.size()));
    // One lookup per reading: first-seen ids, then their places once the texts are sorted.
    QHash<QString, int> idOf;
    std::vector<int> ids;
    ids.reserve(std::size_t(readings.size()));
    QStringList seen;
    for (const QJsonObject &r : readings) {
        times.push_back(textOf(r.value(QLatin1StringView("timestamp"))));
        frames.push_back(textOf(r.value(QLatin1StringView("timeframe"))));
        if (times.back().isEmpty()) {
            ids.push_back(-1);
            continue;
        }
        auto it = idOf.find(times.back());
        if (it == idOf.end()) {
            it = idOf.insert(times.back(), int(seen.size()));
            seen.append(times.back());
        }
        ids.push_back(*it);
    }
    std::vector<int> order(std::size_t(seen.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return seen[a] < seen[b]; });
    std::vector<int> placeOf(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        placeOf[std::size_t(order[i])] = int(i);
        model.axis.append(seen[order[i]]);
    }

    QHash<QString, int> laneOf;
    std::vector<std::vector<std::pair<int, int>>> points; // (x, reading) in answer order
    for (int i = 0; i < readings.size(); ++i) {
        const QString &frame = frames[std::size_t(i)];
        if (frame.isEmpty())
            continue;
        auto lane = laneOf.find(frame);
        if (lane == laneOf.end()) {
            lane = laneOf.insert(frame, int(model.lanes.size()));
            model.lanes.push_back(LaneModel{.timeframe = frame});
            points.emplace_back();
        }
        const int id = ids[std::size_t(i)];
        if (id < 0)
            continue;
        points[std::size_t(*lane)].emplace_back(placeOf[std::size_t(id)], i);
    }
    for (std::size_t l = 0; l < model.lanes.size(); ++l) {
        LaneModel &lane = model.lanes[l];
        std::vector<std::pair<int, int>> &p = points[l];
        std::stable_sort(p.begin(), p.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QString previousObservation;
        for (std::size_t k = 0; k < p.size(); ++k) {
            // The later reading of a shared timestamp wins.
            if (k + 1 < p.size() && p[k + 1].first == p[k].first)
                continue;
            const QJsonObject &r = readings[p[k].second];
            const QJsonValue observed = r.value(QLatin1StringView("observed_at"));
            const QString observation = observed.isUndefined() || observed.isNull() ? textOf(r.value(QLatin1StringView("timestamp")))
                                                                                   : textOf(observed);
            lane.runStarts.push_back(lane.xs.empty() || observation != previousObservation);
            previousObservation = observation;
            lane.xs.push_back(p[k].first);
            lane.ys.push_back(signedConfidence(r));
            lane.readings.push_back(p[k].second);
        }
    }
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
        if (!group.lanes.empty())
            model.groups.push_back(std::move(group));
    }
    return model;
}

LaneSeries laneSeriesOf(const LaneModel &lane, const QList<QJsonObject> &readings, int axisSize,
                        const ThemeTokens &theme)
{
    LaneSeries series;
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
        base[std::size_t(step)] = y;
        if (k > 0) {
            // The segment takes the colour of its second point's sign; its inside steps follow the line.
            std::vector<double> &line = y > 0 ? rising : y < 0 ? falling : flat;
            const int from = lane.xs[k - 1] * kLaneSteps;
            const double y0 = lane.ys[k - 1];
            for (int s = from; s <= step; ++s)
                line[std::size_t(s)] = y0 + (y - y0) * double(s - from) / double(step - from);
        }
        const QJsonObject &reading = readings[lane.readings[k]];
        std::optional<BreakoutDotStyle> style;
        if (lane.runStarts[k]) {
            const QString status = reading.value(QLatin1StringView("breakout_status")).toString();
            if (!status.isEmpty())
                style = breakoutDotStyle(status.toUpper(), breakoutMarkerColor(reading), theme);
        }
        IndexedMark mark{.index = step, .value = y};
        if (style) {
            mark.mark = pointMarkOf(*style);
            ++series.breakoutMarkers;
        } else {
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
