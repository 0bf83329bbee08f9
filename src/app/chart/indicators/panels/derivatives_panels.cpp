/*
 * Builds the descriptions of three derivatives panels: basis, long/short ratio and funding rate.
 * Each describe function fetches the candle columns, schedules the exchange loads it needs, reads
 * the series and fills a chart with range, lines, colours, formatters and the readout for one
 * candle. Without in.loads the series are NaN throughout, so a panel keeps its frame and shows a
 * text instead of a value. The vertical range comes from the visible window, whereas the readout
 * comes from in.readoutIndex.
 */
#include "chart/indicators/panels/panel_build_inputs.h"

#include <cmath>

#include "chart/chart_exchange_loads.h"
#include "chart/indicators/derivatives_loading.h"
#include "chart/indicators/derivatives_panel_texts.h"
#include "chart/indicators/derivatives_series.h"
#include "chart/indicators/indicator_catalogue.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/input_series.h"
#include "chart/indicators/panel_frame_texts.h"
#include "foundation/clock.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const QColor kLsrOrange{0xFF, 0x98, 0x00};
const QColor kLsrMagenta{0xD8, 0x4B, 0xC6};

// The fields that the three panels share. The formatters added later vary at most with the
// language, so its number is enough as their key; a formatter that depended on anything else would
// need that in the key too.
IndicatorPanelChart started(const PanelBuildInputs &in, const QString &id)
{
    IndicatorPanelChart chart;
    chart.count = in.count;
    chart.panelId = id;
    chart.helpText = indicatorHelpText(id, in.language).value_or(QString());
    chart.formatterKey = QString::number(static_cast<int>(in.language));
    return chart;
}

// Zero also gets a plus, and a negative number brings its own minus: 0.01234 with 4 decimals
// becomes "+0.0123". Callers test for a finite value first.
QString signedFixed(double value, int decimals)
{
    return (value >= 0 ? u"+"_s : QString()) + QString::number(value, 'f', decimals);
}

double lineWidthOf(const PanelBuildInputs &in)
{
    return in.wide ? 2.2 : 1.4;
}

// Without loads, each column is still as long as the candles, so reading it by candle index works
// and finds no value.
std::shared_ptr<const MarketStatsSeries> statsOf(const PanelBuildInputs &in, const CandleColumns &candles)
{
    if (!in.loads) {
        const std::vector<double> none(candles.size(), std::nan(""));
        return std::make_shared<const MarketStatsSeries>(MarketStatsSeries{none, none, none, none});
    }
    scheduleRatioAndBasisLoad(*in.loads, candles);
    return marketStatsSeries(*in.cache, *in.rows, *in.loads);
}

// The readout for a candle without a value: the history notice, else "No data".
QString missingText(const PanelBuildInputs &in, const CandleColumns &candles, const std::vector<double> &series)
{
    return exchangeHistoryNotice([&in](int i) { return in.timestamp(i); }, candles, in.readoutIndex, series, in.language)
        .value_or(panelText::noData(in.language));
}

} // namespace

IndicatorPanelChart describeBasisPanel(const PanelBuildInputs &in)
{
    const auto candles = candleColumns(*in.cache, *in.rows);
    const auto stats = statsOf(in, *candles);
    IndicatorPanelChart chart = started(in, u"basis"_s);
    const SeriesBuffer basis = sharedSeries(stats, stats->basisPercent);
    const auto [minY, maxY] = symmetricValueRange(in.window, basis);
    chart.minY = minY;
    chart.maxY = maxY;
    // Half the top of the range: when that is 0.2, the grid steps by 0.1.
    chart.axisInterval = maxY / 2;
    chart.showGrid = true;
    chart.series = {basis};
    chart.seriesColors = {kPanelPurple};
    const double v = seriesValueAt(basis, in.readoutIndex);
    // Only a finite value gets a condition line; otherwise the title alone explains the gap.
    if (std::isfinite(v)) {
        chart.title = u"BASIS: "_s + signedFixed(v, 4) + u'%';
        chart.conditionText = u"━ "_s + (v > 0   ? derivativesText::premiumAboveSpot(in.language)
                                         : v < 0 ? derivativesText::discountBelowSpot(in.language)
                                                 : derivativesText::atSpotIndex(in.language));
        chart.conditionColor = kPanelPurple;
    } else {
        chart.title = u"BASIS: "_s + missingText(in, *candles, stats->basisPercent);
    }
    chart.referenceLevels = {0};
    chart.levelLabelFormatter = &formatPercentAxisLabel;
    chart.valueFormatter = &formatPercentAxisLabel;
    // Testing in.loads first guards against a null pointer, so without loads there is no link.
    chart.exchangeHelpLink = in.loads && in.loads->basisUnavailable;
    return chart;
}

IndicatorPanelChart describeLongShortRatioPanel(const PanelBuildInputs &in)
{
    const auto candles = candleColumns(*in.cache, *in.rows);
    const auto stats = statsOf(in, *candles);
    IndicatorPanelChart chart = started(in, u"lsr"_s);
    // Series, colours and labels are matched by position, so a change of order has to be made in
    // all three lists.
    chart.series = {sharedSeries(stats, stats->globalRatio), sharedSeries(stats, stats->topAccountRatio),
                    sharedSeries(stats, stats->topPositionRatio)};
    chart.seriesColors = {in.rising, kLsrOrange, kLsrMagenta};
    chart.lineWidth = lineWidthOf(in);
    bool has = false;
    // One finite ratio out of three is enough for the normal title.
    for (const SeriesBuffer &series : chart.series)
        has = has || std::isfinite(seriesValueAt(series, in.readoutIndex));
    const PanelValueRange range = panelValueRange(in.window, chart.series);
    // The range is widened to at least 0.9 to 1.1, which keeps the reference level 1.0 in view.
    // Values from 0.98 to 1.04 are drawn on 0.9 to 1.1, while 0.7 to 2.3 stays as it is.
    chart.minY = std::min(range.minY, 0.9);
    chart.maxY = std::max(range.maxY, 1.1);
    if (has) {
        chart.title = u"L/S"_s;
        chart.seriesLabels = {derivativesText::lsurRetail(in.language), derivativesText::ttsiTopAccounts(in.language),
                              derivativesText::ttmuTopPositions(in.language)};
    } else {
        // Reached only when none of the three ratios has a value here, so the global ratio can
        // stand for them.
        chart.title = u"L/S: "_s + missingText(in, *candles, stats->globalRatio);
    }
    chart.referenceLevels = {1.0};
    const QString neutral = derivativesText::neutralOne(in.language);
    // Captures a copy of the text, so the formatter stays valid after the build inputs are gone.
    chart.levelLabelFormatter = [neutral](double) { return neutral; };
    chart.valueFormatter = [](double value) { return QString::number(value, 'f', 2); };
    chart.showGrid = true;
    chart.exchangeHelpLink = in.loads && in.loads->ratioUnavailable;
    return chart;
}

IndicatorPanelChart describeFundingRatePanel(const PanelBuildInputs &in)
{
    const auto candles = candleColumns(*in.cache, *in.rows);
    std::shared_ptr<const DerivativesSeries> derivatives;
    if (in.loads) {
        scheduleDerivativesLoad(*in.loads, *candles);
        schedulePremiumIndexLoad(*in.loads);
        derivatives = derivativesSeries(*in.cache, *in.rows, *in.loads);
    } else {
        const std::vector<double> none(candles->size(), std::nan(""));
        derivatives = std::make_shared<const DerivativesSeries>(DerivativesSeries{none, none, none, none});
    }
    IndicatorPanelChart chart = started(in, u"fr"_s);
    const SeriesBuffer funding = sharedSeries(derivatives, derivatives->fundingPercent);
    const auto [lowest, highest] = symmetricValueRange(in.window, funding);
    // These bounds keep both reference levels, 0 and 0.01, in view when the rates are tiny. A
    // highest value of 0.008 gives a top of 0.012 and, from the widened range, an interval of
    // 0.006.
    chart.minY = std::min(lowest, -0.003);
    chart.maxY = std::max(highest, 0.012);
    chart.axisInterval = chart.maxY / 2;
    chart.showGrid = true;
    // The rate is drawn as two series so that each sign has its own colour. Range and readout use
    // the undivided fundingPercent.
    chart.series = {sharedSeries(derivatives, derivatives->fundingPositive),
                    sharedSeries(derivatives, derivatives->fundingNegative)};
    chart.seriesColors = {in.rising, in.falling};
    chart.stepLines = true;
    chart.lineWidth = lineWidthOf(in);
    chart.zeroFillColors = std::pair{std::optional(withOpacity(in.rising, 0.16)), std::optional(withOpacity(in.falling, 0.16))};
    // The base rate first: where the two lines are close, its label keeps the place above.
    chart.referenceLevels = {0.01, 0};
    const QString base = derivativesText::baseRate(in.language);
    // The exact comparison works because the levels are the literals set above, not computed
    // values.
    chart.levelLabelFormatter = [base](double level) { return level == 0 ? u"0%"_s : base; };
    chart.valueFormatter = &formatPercentAxisLabel;

    const double d = seriesValueAt(funding, in.readoutIndex);
    // The early return comes after the frame, series and formatters are set, so the panel is still
    // complete apart from its condition line.
    if (!std::isfinite(d)) {
        chart.title = u"FR: "_s + panelText::noData(in.language);
        return chart;
    }
    const int hours = fundingIntervalHours(in.loads ? in.loads->derivativesData : std::nullopt);
    // Scales the rate to a year without compounding: 0.01% at 8-hour intervals is 0.01 * 3 * 365 =
    // 10.95%.
    const double yearly = d * 24 / hours * 365;
    chart.title = u"FR: "_s + signedFixed(d, 4) + u'%' + u" · "_s +
                  derivativesText::yearly(signedFixed(yearly, 2) + u'%', in.language);
    QStringList status;
    status.append(d > 0   ? derivativesText::longsPayShorts(in.language)
                  : d < 0 ? derivativesText::shortsPayLongs(in.language)
                          : derivativesText::neutralFunding(in.language));
    // Rates are compared per 8 hours, so that different intervals share the same thresholds: 0.03%
    // per 4 hours counts as 0.06 and is high, while 0.02% per hour counts as 0.16 and is extreme.
    // The absolute value treats both signs alike.
    const double per8h = std::abs(d * 8 / hours);
    if (per8h >= 0.1)
        status.append(derivativesText::extreme(in.language));
    else if (per8h >= 0.05)
        status.append(derivativesText::high(in.language));
    // The next settlement belongs to the present, so it is shown for the last candle only. The
    // symbol check keeps a premium index loaded for another symbol out of the readout.
    if (in.loads && in.readoutIndex == in.count - 1 && in.loads->premiumIndex
        && in.loads->premiumIndex->symbol == in.loads->payloadSymbol()) {
        const qint64 left = in.loads->premiumIndex->nextFundingTime - Clock::nowEpochMs();
        // Once the settlement time has been reached, the entry is left out instead of showing a
        // zero or negative time.
        if (left >= 1) {
            // This rate arrives as a fraction and is turned into percent: 0.0001 is shown as
            // "+0.0100%".
            const QString rate = signedFixed(in.loads->premiumIndex->lastFundingRate * 100, 4) + u'%';
            status.append(derivativesText::nextSettlement(rate, formatTimeLeft(left), in.language));
        }
    }
    chart.conditionText = u"━ "_s + status.join(u" · "_s);
    chart.conditionColor = d > 0 ? in.rising : d < 0 ? in.falling : in.onSurfaceVariant;
    return chart;
}

} // namespace vantorel
