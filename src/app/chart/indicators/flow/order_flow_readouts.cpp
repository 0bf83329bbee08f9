/*
 * Turns the order-flow series into the text shown for one readout candle. Values are read through
 * a bounds-checked helper that reports a missing candle as NaN, and the readouts turn NaN into a
 * status text, a dash or an empty suffix. Sell volumes and long liquidations are stored as
 * negative numbers, so their signs are flipped or dropped before display. Main texts and suffixes
 * are built separately, with suffixes bringing their own leading separator.
 */
#include "chart/indicators/flow/order_flow_readouts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/indicators/flow/order_flow_texts.h"
#include "chart/price_pane_rules.h"
#include "foundation/values/compact_number.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Indexes outside the series, negative ones included, give NaN, so callers need a single check for
// both "no such candle" and "no value".
double at(const std::vector<double> &values, int r)
{
    return r >= 0 && r < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(r)]
                                                         : std::numeric_limits<double>::quiet_NaN();
}

QString compact(double value)
{
    return formatCompactNumber(QVariant(value));
}

QString money(double value)
{
    return u"$"_s + compact(value);
}

QString status(const QString &panel, const QString &text)
{
    return panel + u": "_s + text;
}

// An empty callback is allowed and passes an empty text on to shortCandleTime.
QString candleTime(const std::function<QString(int)> &timestampAt, int index)
{
    return shortCandleTime(timestampAt ? timestampAt(index) : QString());
}

} // namespace

QString tradeCountReadout(const TradeCountSeries &series, int r, AppLanguage language)
{
    const double count = at(series.tradeCounts, r);
    if (std::isnan(count))
        return status(orderFlowText::tradeCount(language), orderFlowText::noData(language));
    // Counts below 1000 are written in full, so 999 stays "999", and the compact form takes over
    // from 1000.
    const QString countText = count < 1000 ? QString::number(static_cast<qint64>(count)) : compact(count);
    const double share = at(series.takerBuyShare, r);
    // The share is a fraction: 0.524 becomes "52%". It can be missing while the count is known,
    // which shows a dash instead of hiding the readout.
    const QString shareText = std::isnan(share) ? u"-"_s : QString::number(static_cast<qint64>(std::round(share * 100))) + u'%';
    return orderFlowText::tradesReadout(language, countText, shareText);
}

QString takerFlowTitle(const TakerFlowSeries &series, int r, AppLanguage language)
{
    const double buy = at(series.buyVolume, r);
    const double sell = at(series.sellVolume, r);
    if (std::isnan(buy) || std::isnan(sell))
        return status(orderFlowText::takerFlow(language), orderFlowText::noData(language));
    // Adding is right here because sell is negative: buy 1500 and sell -2000 give -500. Only a net
    // of zero or more needs a sign added, since a negative number brings its own.
    const double net = buy + sell;
    const QString netText = net >= 0 ? u"+"_s + compact(net) : compact(net);
    return orderFlowText::takerFlowBuy(language) + compact(buy) + orderFlowText::sell(language) + compact(std::abs(sell))
           + orderFlowText::net(language) + netText;
}

QString takerFlowSuffix(const TakerFlowSeries &series, int r, AppLanguage language)
{
    const double cvd = at(series.cvd, r);
    return std::isnan(cvd) ? QString() : orderFlowText::cvd(language) + compact(cvd);
}

QString divergenceStatus(const std::vector<CvdDivergence> &divergences, const TakerFlowSeries &series, int r,
                         const std::function<QString(int)> &timestampAt, AppLanguage language)
{
    // A divergence covering the readout candle comes first; the general summary is used only when
    // none does.
    if (const std::optional<CvdDivergence> shown = divergenceAt(divergences, r)) {
        return u"◆ "_s
               + (shown->bullish ? orderFlowText::bullishDivergence(language)
                                 : orderFlowText::bearishDivergence(language))
               + u" · "_s + candleTime(timestampAt, static_cast<int>(shown->fromIndex)) + u" → "_s
               + candleTime(timestampAt, static_cast<int>(shown->toIndex));
    }
    // This check separates a series with no CVD at all from one that was searched without a find,
    // which gets its own message below.
    const bool anyCvd = std::any_of(series.cvd.cbegin(), series.cvd.cend(), [](double v) { return !std::isnan(v); });
    if (!anyCvd)
        return u" "_s;
    if (divergences.empty())
        return orderFlowText::noClearDivergence(language);
    // The last entry is the most recent one only if the list is sorted by toIndex, as
    // detectCvdDivergences returns it.
    return orderFlowText::divergencesFound(language, static_cast<int>(divergences.size()),
                                           candleTime(timestampAt, static_cast<int>(divergences.back().toIndex)));
}

QString largeTradesReadout(const LargeTradesSeries &series, int r, const LargeTradesFeedState &feed,
                           AppLanguage language)
{
    const QString name = orderFlowText::largeTrades(language);
    // The order of these checks sets the priority: a stream error hides the loading text, and both
    // come before the candle's own missing data.
    if (feed.hasFeed && feed.streamError)
        return status(name, orderFlowText::streamUnavailable(language));
    if (!series.thresholdClass)
        return status(name, orderFlowText::loadingRecentTrades(language));
    const double count = at(series.largeTradeCount, r);
    if (std::isnan(count))
        return status(name, orderFlowText::notRecorded(language));
    const double buy = at(series.buyNotional, r);
    // The stored sell notional is negative, so it is turned positive first and then subtracted:
    // buy 900 and stored sell -400 give a net of 500.
    const double sell = -at(series.sellNotional, r);
    const double net = buy - sell;
    // The sign is written ahead of the amount and the amount is made absolute, so a loss reads
    // "-$" and not "$-".
    return orderFlowText::buy(language) + money(buy) + orderFlowText::sell(language) + money(sell)
           + orderFlowText::net(language) + (net >= 0 ? u"+"_s : u"-"_s) + money(std::abs(net)) + u" · "_s
           + QString::number(static_cast<qint64>(count)) + orderFlowText::tradesSuffix(language);
}

QString largeTradesSuffix(const LargeTradesSeries &series, const LargeTradesFeedState &feed,
                          const std::function<QString(int)> &timestampAt, AppLanguage language)
{
    if (!series.thresholdClass)
        return {};
    QString suffix = u" · "_s + orderFlowText::largeAtLeast(language) + money(sizeClassThreshold(*series.thresholdClass));
    // Without a coverage start only the threshold is shown.
    if (!feed.coverageStart)
        return suffix;
    // The date comes from the first candle that has a count, not from coverageStart itself, which
    // merely switches this part on. A count of zero is recorded data and qualifies.
    const auto first = std::find_if(series.largeTradeCount.cbegin(), series.largeTradeCount.cend(),
                                    [](double v) { return !std::isnan(v); });
    if (first != series.largeTradeCount.cend()) {
        suffix += u" · "_s
                  + orderFlowText::since(language,
                                         candleTime(timestampAt, static_cast<int>(first - series.largeTradeCount.cbegin())));
    }
    return suffix;
}

QString liquidationsReadout(const LiquidationsSeries &series, int r, bool streamUnavailable, AppLanguage language)
{
    const QString name = orderFlowText::liquidations(language);
    if (streamUnavailable)
        return status(name, orderFlowText::streamUnavailable(language));
    const double count = at(series.eventCount, r);
    // Only the event count is tested, so the series must hold both liquidation sums wherever it
    // holds a count.
    if (std::isnan(count))
        return status(name, orderFlowText::notRecorded(language));
    // Long liquidations are negated for display, so a stored -2500 is shown as a positive amount,
    // while short ones are used as they are.
    return orderFlowText::longLiquidations(language) + money(-at(series.longLiquidations, r))
           + orderFlowText::shortLiquidations(language) + money(at(series.shortLiquidations, r)) + u" · "_s
           + QString::number(static_cast<qint64>(count)) + orderFlowText::eventsSuffix(language);
}

QString liquidationsSuffix(const LiquidationsSeries &series, const std::function<QString(int)> &timestampAt,
                           AppLanguage language)
{
    // Nothing is added until some candle has been recorded; index 0 counts as recorded, because
    // the test is on the optional and not on its value.
    if (!series.firstRecordedIndex)
        return {};
    return u" · "_s + orderFlowText::since(language, candleTime(timestampAt, *series.firstRecordedIndex));
}

} // namespace vantorel
