/*
 * Draws open interest in a fixed vertical space from 0 to 1: change bars stand on 0.2 and the open
 * interest line runs above them from 0.6. describeOpenInterestPanel fetches the series, derives a
 * scale from the visible window and turns both into an OiPlot, which stays cached while scale and
 * source hold. Formatters built on the same scale turn positions back into labels. The title and
 * condition come from the raw values of one chosen candle, not from the plotted positions.
 */
#include "chart/indicators/panels/panel_build_inputs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "chart/candles/candle_timestamp.h"
#include "chart/chart_exchange_loads.h"
#include "chart/indicators/derivatives_loading.h"
#include "chart/indicators/derivatives_panel_texts.h"
#include "chart/indicators/derivatives_series.h"
#include "chart/indicators/indicator_catalogue.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/input_series.h"
#include "chart/indicators/panel_frame_texts.h"
#include "chart/price_pane_rules.h"
#include "foundation/values/compact_number.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const QColor kBaseLine = withOpacity(QColor(0x29, 0xB6, 0xF6), 0.32);
const QString kPlotKey = u"oi-plot"_s;

// The plotted series of one scale; made again when the scale or the open interest changes.
struct OiPlot
{
    // Owning the source keeps its address from being reused while the plot exists, so comparing
    // pointers reliably tells whether the data has changed.
    std::shared_ptr<const DerivativesSeries> source;
    OiScale scale;
    std::vector<double> risingChange;
    std::vector<double> fallingChange;
    std::vector<double> line;
    // Indexed by the numeric value of OiCondition, both when filled and when coloured; the
    // enumerators therefore have to stay within 0 to 3.
    std::array<std::vector<double>, 4> quadrants;
};

QColor quadrantColour(OiCondition q, const PanelBuildInputs &in)
{
    switch (q) {
    case OiCondition::PriceUpOiUp:
        return in.rising;
    case OiCondition::PriceDownOiUp:
        return kPanelOrange;
    case OiCondition::PriceUpOiDown:
        return kPanelBlue;
    case OiCondition::PriceDownOiDown:
        return in.falling;
    }
    return in.rising;
}

QString quadrantText(OiCondition q, AppLanguage language)
{
    switch (q) {
    case OiCondition::PriceUpOiUp:
        return derivativesText::priceUpOiUp(language);
    case OiCondition::PriceDownOiUp:
        return derivativesText::priceDownOiUp(language);
    case OiCondition::PriceUpOiDown:
        return derivativesText::priceUpOiDown(language);
    case OiCondition::PriceDownOiDown:
        return derivativesText::priceDownOiDown(language);
    }
    return {};
}

// A change needs two neighbouring finite values, so the first entry is NaN and a gap also blanks
// the candle after it. {100, NaN, 120, 125} gives {NaN, NaN, NaN, 5}.
std::vector<double> changesOf(const std::vector<double> &oi)
{
    std::vector<double> delta(oi.size(), std::nan(""));
    for (std::size_t k = 1; k < oi.size(); ++k) {
        if (std::isfinite(oi[k]) && std::isfinite(oi[k - 1]))
            delta[k] = oi[k] - oi[k - 1];
    }
    return delta;
}

OiPlot plotOf(const std::shared_ptr<const DerivativesSeries> &source, const std::vector<double> &closes,
              const OiScale &scale)
{
    const std::vector<double> &oi = source->openInterest;
    const std::size_t n = oi.size();
    OiPlot plot{source, scale, std::vector<double>(n, std::nan("")), std::vector<double>(n, std::nan("")),
                std::vector<double>(n, std::nan("")), {}};
    for (auto &quadrant : plot.quadrants)
        quadrant.assign(n, std::nan(""));
    const std::vector<double> delta = changesOf(oi);
    // Puts scale.lo at 0.6 and scale.lo + scale.span at 1.0. With lo 100 and span 50, an open
    // interest of 125 lands at 0.8.
    const auto plotted = [&](std::size_t k) { return (oi[k] - scale.lo) / scale.span * 0.4 + 0.6; };
    for (std::size_t k = 0; k < n; ++k) {
        if (std::isfinite(oi[k]))
            plot.line[k] = plotted(k);
        // Zero change sits at 0.2 and a change of ±changeScale reaches 0.4 or 0. With changeScale
        // 10, a fall of 5 is plotted at 0.1. Each candle enters one of the two series, and an
        // unchanged value goes to the rising one.
        if (std::isfinite(delta[k]))
            (delta[k] >= 0 ? plot.risingChange : plot.fallingChange)[k] = delta[k] / scale.changeScale * 0.2 + 0.2;
        if (const std::optional<OiCondition> q = oiConditionAt(closes, oi, static_cast<int>(k))) {
            std::vector<double> &line = plot.quadrants[std::size_t(*q)];
            // Both ends of the step are written, so a condition that lasts one candle still has
            // two points to join. This relies on oiConditionAt giving no condition for candle 0,
            // where k - 1 would wrap around.
            line[k - 1] = plotted(k - 1);
            line[k] = plotted(k);
        }
    }
    return plot;
}

// "hh:mm" of the candle's close, else the short time of its opening.
QString candleCloseTimeText(const QString &timestamp, qint64 interval)
{
    const std::optional<QString> closed = formatCandleTimestamp(timestamp, interval);
    // The hours and minutes are read from positions 11 to 15, which a text of fewer than 16
    // characters does not have.
    if (!closed || closed->size() < 16)
        return shortCandleTime(timestamp);
    return closed->mid(11, 5);
}

} // namespace

IndicatorPanelChart describeOpenInterestPanel(const PanelBuildInputs &in)
{
    const auto candles = candleColumns(*in.cache, *in.rows);
    std::shared_ptr<const DerivativesSeries> derivatives;
    if (in.loads) {
        scheduleDerivativesLoad(*in.loads, *candles);
        derivatives = derivativesSeries(*in.cache, *in.rows, *in.loads);
    } else {
        // Without loads every candle gets NaN, so the code below runs unchanged and ends at the
        // "no data" title.
        const std::vector<double> none(candles->size(), std::nan(""));
        derivatives = std::make_shared<const DerivativesSeries>(DerivativesSeries{none, none, none, none});
    }
    const std::vector<double> &oi = derivatives->openInterest;
    const std::vector<double> &closes = candles->close;
    const int n = static_cast<int>(oi.size());

    // The open interest's scale over the window, and the change bars' over the same window.
    const OiScale scale = oiScaleOf(in.window, oi);
    const std::vector<double> delta = changesOf(oi);

    std::shared_ptr<const OiPlot> plot = in.cache->cachedIndicator<OiPlot>(kPlotKey, [&] {
        return plotOf(derivatives, closes, scale);
    });
    // The cache key names neither scale nor source, so the lookup can return a plot made for an
    // earlier window. The stale entry has to be removed first, otherwise the second lookup would
    // find it again.
    if (plot->source != derivatives || plot->scale != scale) {
        in.cache->remove(kPlotKey);
        plot = in.cache->cachedIndicator<OiPlot>(kPlotKey, [&] { return plotOf(derivatives, closes, scale); });
    }

    IndicatorPanelChart chart;
    chart.count = in.count;
    chart.panelId = u"oi"_s;
    chart.helpText = indicatorHelpText(u"oi"_s, in.language).value_or(QString());
    // Order matters: barSeriesCount makes the first two series bars, and seriesColors is matched
    // by position. The quadrant lines follow in enumerator order, each pushed together with its
    // colour.
    chart.series = {sharedSeries(plot, plot->risingChange), sharedSeries(plot, plot->fallingChange),
                    sharedSeries(plot, plot->line)};
    chart.seriesColors = {in.rising, in.falling, kBaseLine};
    for (std::size_t q = 0; q < plot->quadrants.size(); ++q) {
        chart.series.push_back(sharedSeries(plot, plot->quadrants[q]));
        chart.seriesColors.push_back(quadrantColour(static_cast<OiCondition>(q), in));
    }
    chart.barSeriesCount = 2;
    chart.barBase = 0.2;
    chart.minY = 0;
    chart.maxY = 1;
    chart.axisInterval = 0.2;
    // The level is a position in the panel, not a value: 0.2 is where a change of zero is plotted,
    // hence the fixed label "0".
    chart.referenceLevels = {0.2};
    chart.levelLabelFormatter = [](double) { return u"0"_s; };
    chart.valueFormatter = [scale](double y) { return oiAxisLabel(y, scale); };
    chart.pointerFormatter = [scale](double y) { return oiPointerLabel(y, scale); };
    // Functions can't be compared, so this text stands for the scale values behind the formatters.
    // Seventeen digits tell any two different doubles apart. With lo 100, span 50, changeScale 5
    // and flags true, false, true the key is "100|50|5101".
    chart.formatterKey = QString::number(scale.lo, 'g', 17) + u'|' + QString::number(scale.span, 'g', 17) + u'|'
                         + QString::number(scale.changeScale, 'g', 17) + u'|' + QString::number(scale.hasOpenInterest)
                         + QString::number(scale.flat) + QString::number(scale.hasChange);

    // The shown candle: the readout one, or on the newest candle the last one with a value.
    const int r = in.readoutIndex;
    std::optional<int> s;
    bool pending = false;
    // Of five candles with open interest up to candle 3, a readout on candle 4 shows candle 3 and
    // marks it pending. A gap at candle 2 is not filled from its neighbours and leads to the "no
    // data" title.
    if (r >= 0 && r < n && std::isfinite(oi[std::size_t(r)])) {
        s = r;
    } else if (r >= 0 && r == n - 1) {
        for (int k = r - 1; k >= 0 && !s; --k) {
            if (std::isfinite(oi[std::size_t(k)]))
                s = k;
        }
        pending = s.has_value();
    }
    if (!s) {
        chart.title = u"OI: "_s + panelText::noData(in.language);
        return chart;
    }
    const double v = oi[std::size_t(*s)];
    if (pending) {
        chart.title = u"OI: "_s + derivativesText::latestPending(in.language) + u" · "_s
                      + derivativesText::lastAt(formatCompactNumber(v),
                                                candleCloseTimeText(in.timestamp(*s), candleIntervalMs(*candles)),
                                                in.language);
    } else {
        QString title = u"OI: "_s + formatCompactNumber(v);
        const double p = *s >= 1 ? oi[std::size_t(*s - 1)] : std::nan("");
        // A previous value of zero would divide by zero, so the percentage is left out while the Δ
        // part below can still appear. From 200 to 210 the title shows "+5.00%"; negative numbers
        // bring their own sign.
        if (std::isfinite(p) && p != 0) {
            const double c = (v - p) / p * 100;
            title += u" ("_s + (c >= 0 ? u"+"_s : QString()) + QString::number(c, 'f', 2) + u"%)"_s;
        }
        const double change = delta[std::size_t(*s)];
        if (std::isfinite(change))
            title += u" · Δ "_s + (change >= 0 ? u"+"_s : QString()) + formatCompactNumber(change);
        // Open interest times the candle's close: 1000 at a close of 50 makes 50000. The product
        // needs closes and open interest to share one candle index.
        title += u" · ≈ "_s + formatCompactNumber(v * closes[std::size_t(*s)]) + u" USDT"_s;
        chart.title = title;
    }
    // The first candle has no predecessor to compare with. For a pending readout the condition is
    // that of the older candle named in the title.
    if (*s != 0) {
        if (const std::optional<OiCondition> q = oiConditionAt(closes, oi, *s)) {
            chart.conditionText = u"━ "_s + quadrantText(*q, in.language);
            chart.conditionColor = quadrantColour(*q, in);
        }
    }
    return chart;
}

} // namespace vantorel
