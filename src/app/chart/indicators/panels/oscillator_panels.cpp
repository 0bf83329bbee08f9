/*
 * Describes the RSI, StochRSI and KDJ panels from cached results whose storage the series share.
 * RSI and StochRSI use a fixed scale from 0 to 100, whereas KDJ fits its scale to the visible
 * window. Only RSI adds a worded status, taken from its second line at the readout candle.
 */
#include "chart/indicators/panels/panel_build_inputs.h"

#include <cmath>

#include "chart/indicators/indicator_catalogue.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/panel_frame_texts.h"
#include "chart/indicators/panel_indicator_cache.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString rsiStatus(double rsi12, AppLanguage language)
{
    // Tested first because NaN fails both comparisons below and would be reported as oversold.
    if (!std::isfinite(rsi12))
        return panelText::rsiNeedsCloses(language);
    // The limits belong to the outer zones: exactly 70 is overbought and exactly 30 is oversold,
    // while 30.1 is neutral.
    if (rsi12 >= 70)
        return panelText::rsiOverbought(language);
    if (rsi12 > 30)
        return panelText::rsiNeutral(language);
    return panelText::rsiOversold(language);
}

IndicatorPanelChart describeRsiPanel(const PanelBuildInputs &in)
{
    const auto rsi = cachedRsi(*in.cache, *in.rows);
    IndicatorPanelChart chart;
    chart.count = in.count;
    chart.panelId = u"rsi"_s;
    chart.seriesColors = {kPanelOrange, kPanelBlue, kPanelPurple};
    chart.helpText = indicatorHelpText(chart.panelId, in.language).value_or(QString());
    chart.minY = 0;
    chart.maxY = 100;
    chart.title = u"RSI(6,12,24)"_s;
    chart.series = {sharedSeries(rsi, (*rsi)[0]), sharedSeries(rsi, (*rsi)[1]), sharedSeries(rsi, (*rsi)[2])};
    chart.seriesLabels = {u"RSI1"_s, u"RSI2"_s, u"RSI3"_s};
    chart.referenceLevels = {30, 70};
    chart.axisInterval = 50;
    // Index 1 is the 12-period line that rsiStatus expects, so the order of chart.series matters
    // and it has to be filled before this line.
    chart.readoutSuffix = u" · "_s + rsiStatus(seriesValueAt(chart.series[1], in.readoutIndex), in.language);
    return chart;
}

IndicatorPanelChart describeStochRsiPanel(const PanelBuildInputs &in)
{
    const auto stoch = cachedStochRsi(*in.cache, *in.rows);
    IndicatorPanelChart chart;
    chart.count = in.count;
    chart.panelId = u"stochrsi"_s;
    chart.seriesColors = {kPanelOrange, kPanelBlue};
    chart.helpText = indicatorHelpText(chart.panelId, in.language).value_or(QString());
    chart.minY = 0;
    chart.maxY = 100;
    chart.title = u"StochRSI(14,14,3,3)"_s;
    chart.series = {sharedSeries(stoch, stoch->k), sharedSeries(stoch, stoch->d)};
    chart.seriesLabels = {u"K"_s, u"D"_s};
    chart.referenceLevels = {20, 80};
    // Steps of 50 divide the fixed scale at 0, 50 and 100, apart from the reference levels at 20
    // and 80.
    chart.axisInterval = 50;
    return chart;
}

IndicatorPanelChart describeKdjPanel(const PanelBuildInputs &in)
{
    const auto kdj = cachedKdj(*in.cache, *in.rows);
    IndicatorPanelChart chart;
    chart.count = in.count;
    chart.panelId = u"kdj"_s;
    chart.seriesColors = {kPanelOrange, kPanelBlue, kPanelPurple};
    chart.helpText = indicatorHelpText(chart.panelId, in.language).value_or(QString());
    chart.title = u"KDJ(9,3,3)"_s;
    chart.series = {sharedSeries(kdj, kdj->k), sharedSeries(kdj, kdj->d), sharedSeries(kdj, kdj->j)};
    // J is commonly 3K - 2D and can leave the 0 to 100 band: K 90 with D 75 gives 120. The range
    // is therefore computed from the series, which have to be assigned first.
    const PanelValueRange range = panelValueRange(in.window, chart.series, {.zeroToHundred = true});
    chart.minY = range.minY;
    chart.maxY = range.maxY;
    chart.seriesLabels = {u"K"_s, u"D"_s, u"J"_s};
    chart.referenceLevels = {20, 80};
    return chart;
}

} // namespace vantorel
