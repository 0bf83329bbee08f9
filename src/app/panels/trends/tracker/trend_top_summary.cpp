/*
 * Builds the data for the two ranked lists of the Summary view. buildTopTrendSummary ranks the
 * controller's rows once per side, and topTrendRow turns each ranked row into name, badges,
 * metrics, subtitle and tap action. Side changes and taps return to the controller through
 * callbacks. These hold a plain controller pointer and a reference to the localizations, so both
 * must outlive the spec.
 */
#include "panels/trends/tracker/trend_top_summary.h"

#include <cmath>

#include "alerts/signed_percent.h"
#include "dashboard/panel_kit/status_label.h"
#include "foundation/values/value_readers.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"
#include "panels/trends/tracker/trend_row_texts.h"
#include "panels/trends/tracker/trend_top_coins.h"
#include "panels/trends/tracker/trend_tracker_controller.h"
#include "panels/trends/tracker/trend_tracker_texts.h"
#include "panels/trends/tracker/trend_tracker_tones.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kLightBlue(0x03, 0xA9, 0xF4);
const QColor kAmber(0xFF, 0xA0, 0x00);
} // namespace

RankedSummaryRow topTrendRow(const QJsonObject &row, const AppLocalizations &l, int windowHours,
                             std::function<void(const QString &)> openCoin)
{
    const QString symbol = trendTextOf(row.value(u"symbol"_s));
    const QString status = trendTextOf(row.value(u"status"_s));
    const double value = asDoubleOrZero(row.value(u"value"_s).toVariant());
    const double change = asDoubleOrZero(row.value(u"strength_change"_s).toVariant());
    RankedSummaryRow out;
    out.name = symbol;
    const QString statusText = trendStatusLabel(status, l);
    const QColor statusTone = trendStatusColor(status, trendTone());
    // A badge is a factory that makes a new label on each call. Text and tone are captured by
    // value, since the call can come after this function has returned.
    out.badges.append([statusText, statusTone] { return static_cast<QWidget *>(new StatusLabel(statusText, statusTone, true)); });
    if (trendFlag(row, u"aligned"_s)) {
        const QColor tone = scoreToneColor(value);
        out.badges.append([tone, symbol] {
            auto *label = new StatusLabel(trendText::withMacro(), tone, true);
            label->setObjectName(u"trend-tracker-with-macro:"_s + symbol);
            return static_cast<QWidget *>(label);
        });
    }
    // The number drops its sign and the tone is taken from the signed value: -72 reads "72".
    out.metrics.append({trendText::intraday(), trendWhole(std::abs(value)), scoreToneColor(value)});
    // Only the plus is added here, as a negative number brings its own sign: 3.2 reads "+3" and
    // -1.4 reads "-1".
    out.metrics.append({trendText::strength1h(), (change > 0 ? u"+"_s : QString()) + trendWhole(change),
                        change > 0 ? kLightBlue : change < 0 ? kAmber : trendMutedColor()});
    const QString priceLabel = trendText::price() + u' ' + QString::number(windowHours) + u'h';
    // Checked first because asDoubleOrZero would turn an absent or null change into 0, which would
    // look like a real unchanged price.
    if (trendFieldPresent(row, u"price_change_pct"_s)) {
        const double pct = asDoubleOrZero(row.value(u"price_change_pct"_s).toVariant());
        out.metrics.append({priceLabel, formatSignedPercent(pct), scoreToneColor(pct)});
    } else {
        out.metrics.append({priceLabel, u"-"_s, trendMutedColor()});
    }
    out.subtitle = trendText::macro() + u' ' + macroTrendLabel(trendTextOf(row.value(u"trend"_s)), l) + u" · "_s
                   + macroHoldText(row, windowHours);
    // A row without a symbol gets no tap action; opening it would set an empty symbol as the
    // filter.
    if (!symbol.isEmpty() && openCoin)
        out.onTap = [openCoin, symbol] { openCoin(symbol); };
    return out;
}

RankedSummarySpec buildTopTrendSummary(TrendTrackerController &controller, const AppLocalizations &l)
{
    TrendTrackerController *c = &controller;
    const TrendTrackerFields &f = c->fields();
    // Applies to each side separately, so a limit of 5 allows up to ten rows in all.
    const int limit = summaryTopLimit(f.payload);
    const auto open = [c](const QString &symbol) { c->openTopTrendCoin(symbol); };
    RankedSummarySpec spec;
    spec.id = u"trend-tracker"_s;
    spec.side = f.summarySide;
    spec.onSideChanged = [c](const QString &side) { c->selectTopTrendSide(side); };
    // Rows name their side LONG or SHORT, while the spec speaks of bullish and bearish.
    for (const QJsonObject &row : rankTopTrendCoins(c->rows(), u"LONG"_s, limit))
        spec.bullish.append(topTrendRow(row, l, f.windowHours, open));
    for (const QJsonObject &row : rankTopTrendCoins(c->rows(), u"SHORT"_s, limit))
        spec.bearish.append(topTrendRow(row, l, f.windowHours, open));
    spec.bullishLabel = [&l](int count) { return l.topBullishTitle(count); };
    spec.bearishLabel = [&l](int count) { return l.topBearishTitle(count); };
    spec.description = trendText::topAbout();
    spec.emptyText = trendText::topEmpty();
    return spec;
}

} // namespace vantorel
