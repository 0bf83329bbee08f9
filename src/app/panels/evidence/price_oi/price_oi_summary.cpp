/*
 * Turns the analysis held in the controller's fields into the spec of the two-sided ranking. Each
 * entry becomes a row with one badge and three metrics, and taps and side changes flow back to the
 * controller through guarded callbacks.
 */
#include "panels/evidence/price_oi/price_oi_summary.h"

#include <QPointer>

#include "dashboard/panel_kit/status_label.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/price_oi/price_oi_controller.h"
#include "panels/evidence/price_oi/price_oi_labels.h"
#include "panels/evidence/price_oi/price_oi_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace t = priceOiTexts;
const QColor kGreen{0x4C, 0xAF, 0x50};
const QColor kRedAccent{0xFF, 0x52, 0x52};

// Only the sign counts, and zero is on the UP side: 0 and 1.2 give UP, -0.4 gives DOWN. A NaN
// compares false and so also gives DOWN.
QColor signTone(const QJsonValue &value)
{
    return directionTone(QJsonValue(parseDoubleLoose(value.toVariant()) >= 0 ? u"UP"_s : u"DOWN"_s));
}
} // namespace

RankedSummaryRow buildPriceOiSummaryRow(PriceOiController &controller, const AppLocalizations &language,
                                        const QJsonObject &entry, const QColor &scoreTone)
{
    RankedSummaryRow row;
    row.name = priceOiText(entry.value(u"symbol"_s)).value_or(u"-"_s);
    const QJsonValue actionValue = entry.value(u"market_action"_s);
    // A missing or null action becomes NEUTRAL before the label and the tone are looked up, so
    // both work from the same text.
    const QString action = actionValue.isUndefined() || actionValue.isNull() ? u"NEUTRAL"_s : priceOiTextOrEmpty(actionValue);
    const QString badge = marketActionLabel(language, QJsonValue(action));
    const QColor badgeTone = marketActionTone(action);
    // The factory captures its text and colour by value because it can run after this function has
    // returned; each call makes a new widget.
    row.badges = {[badge, badgeTone] { return static_cast<QWidget *>(new StatusLabel(badge, badgeTone, true)); }};
    row.metrics = {{t::priceChange(language), formatChangePercent(entry.value(u"price_change_pct"_s)),
                    signTone(entry.value(u"price_change_pct"_s))},
                   {t::openInterest(language), formatChangePercent(entry.value(u"oi_change_pct"_s)),
                    signTone(entry.value(u"oi_change_pct"_s))},
                   {t::compositeScore(language), formatSignedScore(entry.value(u"composite_score"_s)), scoreTone}};
    // "-" stands for a row without a coin, which has nothing to open and so gets no tap, chart
    // button or timeframe.
    if (row.name != u"-") {
        // QPointer turns null when the controller is destroyed, so a late tap does nothing.
        QPointer<PriceOiController> guard(&controller);
        row.onTap = [guard, symbol = row.name] {
            if (guard)
                guard->openSummaryCoin(symbol);
        };
        row.showChartButton = true;
        row.timeframe = controller.fields().timeframe;
    }
    return row;
}

RankedSummarySpec priceOiSummarySpec(PriceOiController &controller, const AppLocalizations &language)
{
    const PriceOiFields &f = controller.fields();
    const QJsonObject rankings =
        priceOiMapOrEmpty(f.analysis ? f.analysis->value(u"summary_rankings"_s) : QJsonValue());
    const MarketColors colors;
    RankedSummarySpec spec{.id = u"price-oi"_s, .side = f.summarySide};
    QPointer<PriceOiController> guard(&controller);
    spec.onSideChanged = [guard](const QString &side) {
        if (guard)
            guard->storeSummarySide(side);
    };
    for (const QJsonObject &entry : priceOiMapList(rankings.value(u"bullish"_s)))
        spec.bullish.append(buildPriceOiSummaryRow(controller, language, entry, colors.risingColor(kGreen, kRedAccent)));
    for (const QJsonObject &entry : priceOiMapList(rankings.value(u"bearish"_s)))
        spec.bearish.append(buildPriceOiSummaryRow(controller, language, entry, colors.fallingColor(kGreen, kRedAccent)));
    // Both title callbacks hold language by reference, so it must live as long as the spec and any
    // copy of it.
    spec.bullishLabel = [&language](int count) { return language.topBullishTitle(count); };
    spec.bearishLabel = [&language](int count) { return language.topBearishTitle(count); };
    spec.description = t::summaryExplanation(language, f.timeframe);
    spec.emptyText = t::summaryEmpty(language);
    return spec;
}

} // namespace vantorel
