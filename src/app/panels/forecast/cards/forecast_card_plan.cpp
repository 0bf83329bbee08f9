/*
 * Chooses which blocks one symbol's card holds from the view, the staff flag and whether a shown
 * row is ready, and leaves the content of the blocks to the builders it calls. planForecastCard
 * settles the border and the body: view 0 gets the summary, views 1 and 2 take their body from
 * forecastCardBlocks. For staff in view 0 the plan only raises the details flag, since those
 * blocks are made later. The order of the append calls is the order of the blocks in the list.
 */
#include "panels/forecast/cards/forecast_card_plan.h"

#include "l10n/app_localizations.h"
#include "panels/forecast/cards/forecast_card_texts.h"
#include "panels/forecast/cards/forecast_reliability.h"
#include "panels/forecast/cards/forecast_shadow_baseline.h"
#include "panels/forecast/cards/forecast_timeframe_context.h"
#include "panels/forecast/evidence/forecast_evidence.h"
#include "panels/forecast/evidence/forecast_research_report.h"
#include "panels/forecast/evidence/forecast_trade_risk.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The trimmed filter goes to positiveIntOrNull as a JSON string. A number it yields is returned
// alone, without a check that offered contains it; otherwise offered comes back in its own order.
QList<int> forecastCardHorizons(const QList<int> &offered, const QString &horizonFilter)
{
    if (const std::optional<int> one = positiveIntOrNull(QJsonValue(horizonFilter.trimmed())))
        return {*one};
    return offered;
}

QString forecastDetailsStorageKey(const QString &symbol)
{
    return u"forecast-details:"_s + symbol + u":expanded"_s;
}

// Reads context.view as it is and does not look at context.staff. planForecastCard calls it only
// for its own view 1 or 2, which already needs staff.
ForecastBlocks forecastCardBlocks(const ForecastCardRows &rows, const ForecastCardContext &context)
{
    const AppLocalizations &l10n = context.l10n;
    const bool anyReady = anyRow(rows.shown, isReadyForecastRow);
    ForecastBlocks blocks;
    // Left out only in view 1 with a ready row. Without one, view 1 shows this section, with the
    // symbol in its title, and no trade risk block.
    if (context.view != 1 || !anyReady) {
        QString title = forecastCardText::kReadiness.in(l10n);
        if (context.view == 1)
            title = rows.symbol + u" \u00b7 "_s + title;
        blocks.append(buildComparisonSection(rows.symbol + u":readiness"_s, title, Glyph::CheckCircleOutline,
                                             rows.horizons, buildDataReadinessCard(rows, context), l10n));
    }
    blocks.append(buildForecastReliability(rows, context));
    blocks.append(buildShadowBaselineComparison(rows, context));
    if (context.view == 0) {
        // Stands outside the anyReady test, so it depends only on whether the builder returns a
        // section.
        if (std::optional<ForecastSectionBlock> timeframes = buildHigherTimeframeContext(rows, context))
            blocks.append(*timeframes);
        if (anyReady) {
            blocks.append(buildPriceEstimates(rows, context));
            blocks.append(buildDataTiming(rows, context));
            if (anyRow(rows.shown, hasDriftWarning))
                blocks.append(ForecastNoticeBlock{.text = forecastCardText::kDriftNotice.in(l10n), .warning = true,
                                                  .key = u"forecast-drift-notice:"_s + rows.symbol});
        }
    }
    // The research report comes with or without a ready row; the validation sequence follows it
    // only when there is one.
    if (context.view == 2)
        blocks.append(buildResearchReport(rows.symbol, rows.horizons, context));
    if (context.view == 1 && anyReady)
        blocks.append(buildTradeRiskView(rows, context));
    if (context.view == 2 && anyReady)
        blocks.append(buildValidationSequence(rows, context));
    return blocks;
}

ForecastCardPlan planForecastCard(const ForecastCardRows &rows, const ForecastCardContext &context)
{
    ForecastCardPlan plan;
    const bool anyReady = anyRow(rows.shown, isReadyForecastRow);
    // Outside staff a view of 1 or 2 counts as 0 here. Only this local changes: the builders still
    // receive context with its own view.
    const int view = context.staff ? context.view : 0;
    // The missing ready row is tested first, so view 1 without one gets Warning, not Primary.
    plan.border = !anyReady ? ForecastCardBorder::Warning
                            : view == 1 ? ForecastCardBorder::Primary : ForecastCardBorder::Ordinary;
    if (view == 0) {
        plan.body.append(buildForecastSummary(rows, context));
        if (anyReady)
            plan.body.append(buildDirectionProbabilities(rows, context));
        plan.details = context.staff;
    } else {
        plan.body = forecastCardBlocks(rows, context);
    }
    return plan;
}

} // namespace vantorel
