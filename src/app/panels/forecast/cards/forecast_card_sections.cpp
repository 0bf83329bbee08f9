/*
 * Builds the tables of a forecast card as plain data, with one column per horizon and one row per
 * metric. Rows come mostly from forecastMetricRow, which calls a small cell function for the
 * horizons; the evidence and readiness rows are filled by hand because they also need rows.all.
 * buildComparisonSection then wraps the finished rows with an id, a title and the column titles.
 * Rows and columns are both made from rows.horizons, and that shared order is what keeps a cell
 * under its own horizon. The builders keep no state between calls, and findSection looks a section
 * up again by its id.
 */
#include "panels/forecast/cards/forecast_card_sections.h"

#include <array>
#include <cmath>

#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/cards/forecast_card_texts.h"
#include "panels/forecast/cards/forecast_research_checks.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace text = forecastCardText;

std::optional<double> finiteOf(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

// "Label (zone)" with the script's own brackets where the table asks for them.
QString zoned(const LocalizedText &label, const ForecastCardContext &context, bool fullWidth)
{
    const QString name = context.zoneName;
    // pick is used as a language test: the third and fourth texts are the two Chinese scripts, so
    // both answer "zh" and get full-width brackets. Callers that pass fullWidth as false keep the
    // plain brackets in every language.
    if (fullWidth && (context.l10n.pick(u"en", u"ms", u"zh", u"zh") == u"zh"))
        return label.in(context.l10n) + u"\uff08"_s + name + u"\uff09"_s;
    return label.in(context.l10n) + u" ("_s + name + u')';
}

constexpr LocalizedText kTargetTime{u"Forecast target time", u"Masa sasaran ramalan", u"预测目标时间", u"預測目標時間"};
constexpr LocalizedText kSourceClose{u"Source candle close", u"Penutupan lilin sumber", u"来源K线收盘时间",
                                     u"來源K線收盤時間"};
constexpr LocalizedText kLastUpdated{u"Snapshot last updated", u"Kemas kini terakhir petikan", u"快照最后更新",
                                     u"快照最後更新"};
constexpr LocalizedText kTrainedAt{u"Model trained at", u"Model dilatih pada", u"模型训练时间", u"模型訓練時間"};

QString summaryTitle(const QString &symbol, const AppLocalizations &l10n)
{
    // Adds what follows the last slash: for "A/B" the title ends in " · B". A symbol without a
    // slash leaves the title as it is.
    QString title = text::kSummary.in(l10n);
    if (symbol.contains(u'/'))
        title += u" \u00b7 "_s + symbol.mid(symbol.lastIndexOf(u'/') + 1);
    return title;
}
} // namespace

QString targetTimeLabel(const ForecastCardContext &context)
{
    return zoned(kTargetTime, context, true);
}

QString sourceCloseLabel(const ForecastCardContext &context)
{
    return zoned(kSourceClose, context, true);
}

// Returns the summary table followed by its notice. Staff and other users share the first rows;
// the evidence row's label and the rows at the end depend on context.staff.
ForecastBlocks buildForecastSummary(const ForecastCardRows &rows, const ForecastCardContext &context)
{
    const ThemeTokens &theme = context.theme;
    const AppLocalizations &l10n = context.l10n;
    const auto valid = [&rows](const QJsonObject &row, int horizon) {
        (void)rows;
        return isForecastEstimateValid(row, horizon);
    };
    QList<ForecastTableRow> lines;
    const auto add = [&](const QString &label, const ForecastCellFunction &cell) {
        // shadowOnly stays at its default of true, so the dash rules of forecastMetricRow apply
        // before a cell function's own tests. The cell functions capture locals by reference and
        // must therefore run before this builder returns.
        lines.append(forecastMetricRow(label, rows.horizons, rows.shown, cell));
    };
    add(text::kEstimatedPrice.in(l10n), [&](const QJsonObject &row, int horizon) {
        if (!valid(row, horizon))
            return forecastDashCell();
        return medianPriceCell(row, theme);
    });
    add(text::kPriceRange.in(l10n), [&](const QJsonObject &row, int horizon) {
        const QJsonObject range = mapFieldOrEmpty(row, u"price_range"_s);
        const std::optional<double> low = finiteOf(range.value(u"low"_s));
        const std::optional<double> high = finiteOf(range.value(u"high"_s));
        // A median that is not a number reads as 0. As low must be above 0, the comparison low >
        // median then fails the range and the cell is the dash.
        const double median = range.value(u"median"_s).toDouble();
        // low and high are tested for a value before they are dereferenced, so the order of these
        // conditions matters. With low 95 and high 110, a median of 100 passes and one of 112
        // gives the dash; a median equal to either end passes.
        if (!valid(row, horizon) || !low || *low <= 0 || !high || *low > median || median > *high)
            return forecastDashCell();
        return priceRangeCell(row, l10n);
    });
    add(text::kMedianChange.in(l10n), [&](const QJsonObject &row, int horizon) {
        return valid(row, horizon) ? medianChangeWithArrow(row, theme) : forecastDashCell();
    });
    ForecastTableRow evidence{.label = context.staff ? text::kReliabilityStatus.in(l10n) : text::kEvidence.in(l10n),
                              .cells = {},
                              .emphasised = false};
    // Filled by hand because the evidence cell looks at both the shown rows and all rows, while
    // forecastMetricRow hands over one shown row. The cells must follow rows.horizons to stay
    // under their columns.
    for (int horizon : rows.horizons) {
        ForecastTableCell cell = forecastEvidenceCell(horizon, rows.shown, rows.all, context);
        // The evidence row speaks its text alone.
        cell.semanticsLabel = cell.text;
        evidence.cells.append(cell);
    }
    lines.append(evidence);
    add(text::kReferencePrice.in(l10n), [&](const QJsonObject &row, int horizon) {
        if (!valid(row, horizon))
            return forecastDashCell();
        // The cell is toned down for the summary, where the reference price is secondary to the
        // estimate; buildPriceEstimates uses the same cell unchanged.
        ForecastTableCell cell = referencePriceCell(row);
        cell.bold = false;
        cell.color = forecastMutedColor(theme);
        return cell;
    });
    add(targetTimeLabel(context), [&](const QJsonObject &row, int horizon) {
        return valid(row, horizon) ? targetTimeCell(row, context.zone, theme) : forecastDashCell();
    });
    // These rows are for users without the staff details, where timing and threshold have sections
    // of their own. They skip the valid test, so a source time can appear in a column whose
    // estimates are dashes.
    if (!context.staff) {
        add(sourceCloseLabel(context), [&](const QJsonObject &row, int) { return sourceCloseCell(row, context.zone); });
        add(zoned(kLastUpdated, context, false), [&](const QJsonObject &row, int) {
            return timestampCell(row, u"computed_at_ms"_s, context.zone);
        });
        add(text::kMoveThreshold.in(l10n), [](const QJsonObject &row, int) { return moveThresholdCell(row); });
    }
    ForecastSectionBlock section = buildComparisonSection(rows.symbol + u":summary"_s, summaryTitle(rows.symbol, l10n),
                                                          Glyph::OnlinePrediction, rows.horizons, lines, l10n);
    return {section, ForecastNoticeBlock{.text = text::kSummaryNotice.in(l10n), .warning = false,
                                         .key = u"forecast-summary-notice:"_s + rows.symbol}};
}

// Makes one row per direction and returns the table followed by its remark. A value that is
// missing from the row's probabilities is passed on as undefined to formatForecastPercent.
ForecastBlocks buildDirectionProbabilities(const ForecastCardRows &rows, const ForecastCardContext &context)
{
    const AppLocalizations &l10n = context.l10n;
    // These strings are the keys inside "probabilities", the values compared with the leading
    // direction and the last part of the cell key, so they must stay untranslated. The labels
    // array is matched by index and must keep the same order.
    static const std::array<QString, 3> directions{u"UP"_s, u"SIDEWAYS"_s, u"DOWN"_s};
    const std::array<QString, 3> labels{text::kBullish.in(l10n), text::kNeutral.in(l10n), text::kBearish.in(l10n)};
    QList<ForecastTableRow> lines;
    for (size_t i = 0; i < directions.size(); ++i) {
        const QString &direction = directions[i];
        lines.append(forecastMetricRow(labels[i], rows.horizons, rows.shown, [&](const QJsonObject &row, int horizon) {
            // The directions differ, so at most one of the three cells in a column is bold. For
            // symbol "A/B", horizon 4 and "UP" the key is "forecast-probability:A/B:4:UP".
            return ForecastTableCell{
                .text = formatForecastPercent(mapFieldOrEmpty(row, u"probabilities"_s).value(direction)),
                .color = forecastDirectionColor(direction, context.theme),
                .bold = leadingForecastDirection(row) == direction,
                .semanticsLabel = {},
                .key = u"forecast-probability:"_s + rows.symbol + u':' + QString::number(horizon) + u':' + direction};
        }));
    }
    ForecastSectionBlock section = buildComparisonSection(rows.symbol + u":probabilities"_s,
                                                          text::kProbabilities.in(l10n), Glyph::BarChart,
                                                          rows.horizons, lines, l10n);
    return {section, ForecastNoticeBlock{.text = text::kProbabilityRemark.in(l10n), .warning = false,
                                         .key = u"forecast-probability-remark:"_s + rows.symbol}};
}

// Returns rows, not a section, so the caller can choose the title. The readiness row is always
// there; the quality and checks rows each have their own condition.
QList<ForecastTableRow> buildDataReadinessCard(const ForecastCardRows &rows, const ForecastCardContext &context)
{
    const ThemeTokens &theme = context.theme;
    const AppLocalizations &l10n = context.l10n;
    ForecastTableRow readiness{.label = text::kReadiness.in(l10n), .cells = {}, .emphasised = false};
    // Filled by hand because a horizon without a shown row needs a reason, where forecastMetricRow
    // would put a dash. With horizons 1, 4 and 24, shown holding 1 and all holding 1 and 4, the
    // cells read status, excluded and no data.
    for (int horizon : rows.horizons) {
        const auto shown = rows.shown.constFind(horizon);
        ForecastTableCell cell;
        if (shown != rows.shown.constEnd()) {
            cell.text = forecastStatusLabel(shown->value(u"status"_s), l10n);
            cell.color = isReadyForecastRow(*shown) ? forecastMutedColor(theme) : forecastWarningColor(theme);
        } else {
            cell.text = rows.all.contains(horizon) ? text::kExcluded.in(l10n) : text::kNoData.in(l10n);
            cell.color = forecastWarningColor(theme);
        }
        // Set here because this row bypasses forecastMetricRow, which gives its cells the same
        // "label: text" form.
        cell.semanticsLabel = readiness.label + u": "_s + cell.text;
        readiness.cells.append(cell);
    }
    QList<ForecastTableRow> lines{readiness};
    if (anyRow(rows.shown, isReadyForecastRow)) {
        lines.append(forecastMetricRow(text::kQualityLine.in(l10n), rows.horizons, rows.shown,
                                       [&](const QJsonObject &row, int) {
                                           // Only the exact string "PROMISING" gets the primary
                                           // colour; any other value, a missing one included, is
                                           // shown in the warning colour.
                                           const QJsonValue quality = row.value(u"model_quality"_s);
                                           return ForecastTableCell{
                                               .text = forecastQualityText(quality, l10n),
                                               .color = quality == QJsonValue(u"PROMISING"_s)
                                                            ? theme.primary
                                                            : forecastWarningColor(theme),
                                               .bold = false, .semanticsLabel = {}, .key = {}};
                                       }));
    }
    // Asks only for an array in at least one shown row, so an empty list of checks also brings the
    // line in, and no ready row is needed.
    if (anyRow(rows.shown, [](const QJsonObject &row) {
            return mapFieldOrEmpty(row, u"validation"_s).value(u"quality_checks"_s).isArray();
        })) {
        lines.append(forecastMetricRow(text::kChecksLine.in(l10n), rows.horizons, rows.shown,
                                       [&](const QJsonObject &row, int) {
                                           return ForecastTableCell{.text = researchChecksSummary(row, l10n),
                                                                    .color = forecastWarningColor(theme),
                                                                    .bold = false, .semanticsLabel = {}, .key = {}};
                                       }));
    }
    return lines;
}

// Unlike the summary, the cells here are not tested with isForecastEstimateValid first; what a
// column shows is left to the cell functions. The same price can therefore be a dash in the
// summary and a value here.
ForecastSectionBlock buildPriceEstimates(const ForecastCardRows &rows, const ForecastCardContext &context)
{
    const ThemeTokens &theme = context.theme;
    const AppLocalizations &l10n = context.l10n;
    QList<ForecastTableRow> lines{
        forecastMetricRow(text::kReferencePrice.in(l10n), rows.horizons, rows.shown,
                          [](const QJsonObject &row, int) { return referencePriceCell(row); }),
        forecastMetricRow(text::kPriceRange.in(l10n), rows.horizons, rows.shown,
                          [&](const QJsonObject &row, int) { return priceRangeCell(row, l10n); }),
        forecastMetricRow(text::kMedianPrice.in(l10n), rows.horizons, rows.shown,
                          [&](const QJsonObject &row, int) { return medianPriceCell(row, theme); }),
        forecastMetricRow(text::kMoveThreshold.in(l10n), rows.horizons, rows.shown,
                          [](const QJsonObject &row, int) { return moveThresholdCell(row); }),
        forecastMetricRow(text::kMedianChange.in(l10n), rows.horizons, rows.shown,
                          [&](const QJsonObject &row, int) { return medianChangeCell(row, theme); }),
    };
    return buildComparisonSection(rows.symbol + u":prices"_s, text::kPrices.in(l10n), Glyph::TrendingUp,
                                  rows.horizons, lines, l10n);
}

// The four time rows are always present; the data quality rows are added after them under a
// condition. Two time labels use plain brackets and two the script's own, as zoned is told.
ForecastSectionBlock buildDataTiming(const ForecastCardRows &rows, const ForecastCardContext &context)
{
    const ThemeTokens &theme = context.theme;
    const AppLocalizations &l10n = context.l10n;
    const QTimeZone zone = context.zone;
    QList<ForecastTableRow> lines{
        forecastMetricRow(zoned(kLastUpdated, context, false), rows.horizons, rows.shown,
                          [zone](const QJsonObject &row, int) { return timestampCell(row, u"computed_at_ms"_s, zone); }),
        forecastMetricRow(zoned(kTrainedAt, context, false), rows.horizons, rows.shown,
                          [zone](const QJsonObject &row, int) {
                              return timestampCell(row, u"model_trained_at_ms"_s, zone);
                          }),
        forecastMetricRow(sourceCloseLabel(context), rows.horizons, rows.shown,
                          [zone](const QJsonObject &row, int) { return sourceCloseCell(row, zone); }),
        forecastMetricRow(targetTimeLabel(context), rows.horizons, rows.shown,
                          [&](const QJsonObject &row, int) { return targetTimeCell(row, zone, theme); }),
    };
    // One shown row with data quality brings in all three rows for the whole table, so the cell
    // functions also meet rows that have none.
    if (anyRow(rows.shown, hasDataQuality)) {
        lines.append(forecastMetricRow(text::kClosedCandles.in(l10n), rows.horizons, rows.shown,
                                       [](const QJsonObject &row, int) { return closedCandlesCell(row); }));
        lines.append(forecastMetricRow(text::kSourceAge.in(l10n), rows.horizons, rows.shown,
                                       [](const QJsonObject &row, int) { return sourceAgeCell(row); }));
        lines.append(forecastMetricRow(text::kMaxFeatureZ.in(l10n), rows.horizons, rows.shown,
                                       [&](const QJsonObject &row, int) { return maxFeatureZCell(row, theme); }));
    }
    return buildComparisonSection(rows.symbol + u":timing"_s, text::kTiming.in(l10n), Glyph::Schedule, rows.horizons,
                                  lines, l10n);
}

// The rows' cells must already follow the order of horizons, as only the column titles are made
// from that list here. The rows are taken by value and moved into the section, so a caller's own
// list stays intact.
ForecastSectionBlock buildComparisonSection(const QString &id, const QString &title, Glyph icon,
                                            const QList<int> &horizons, QList<ForecastTableRow> rows,
                                            const AppLocalizations &l10n)
{
    ForecastSectionBlock section;
    section.id = id;
    section.title = title;
    section.icon = icon;
    section.firstColumnTitle = text::kMetric.in(l10n);
    for (int horizon : horizons)
        section.columnTitles.append(forecastHorizonText(horizon));
    section.rows = std::move(rows);
    return section;
}

// Returns the first section with this id, or nullptr when none matches. The pointer leads into
// blocks, so it holds only while that list lives and is not changed; do not pass a temporary list
// and keep the result.
const ForecastSectionBlock *findSection(const ForecastBlocks &blocks, const QString &id)
{
    for (const ForecastBlock &block : blocks) {
        // get_if gives null for a block of another kind, such as a notice, and the test of section
        // before its id keeps that null from being dereferenced.
        if (const auto *section = std::get_if<ForecastSectionBlock>(&block); section && section->id == id)
            return section;
    }
    return nullptr;
}

} // namespace vantorel
