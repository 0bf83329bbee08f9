/*
 * Turns one symbol's historical research JSON into the blocks of a forecast card.
 * buildResearchReport makes a tile whose content closure holds its own copy of the research
 * object, and researchReportContent later walks that object from the top down, appending notices
 * and tables in display order. It hands the report's horizons to addReportSections and its cost
 * replay to addCostReplay. Tables are built row by row: a callback reads one JSON entry and
 * returns one cell, and it runs once for each column. Codes become words through the
 * ForecastCodeText tables. An empty JSON object drops its whole section, while a gap inside a
 * section still yields a cell, so columns stay aligned.
 */
#include "panels/forecast/evidence/forecast_research_report.h"

#include <cmath>

#include <QJsonArray>

#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/cards/forecast_research_checks.h"
#include "panels/forecast/evidence/forecast_code_texts.h"
#include "panels/forecast/evidence/forecast_evidence.h"
#include "panels/forecast/evidence/forecast_evidence_texts.h"
#include "panels/forecast/evidence/forecast_research_texts.h"
#include "panels/forecast/forecast_book_labels.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace text = forecastResearchText;

// Stands in for a figure that can't be given: the R of a book with no samples, an interval that
// isn't a pair of ends, or fold targets that aren't an array.
const QString kDash = u"\u2014"_s;

// False for missing, null, boolean and string values, so "40" in quotes does not count as a
// number. Callers compare with or divide by the value only after this check.
bool isFinite(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble());
}

// A cell that is never bold and has no semantics label or key. Callers pass a colour only for a
// status or a quality result; plain figures leave it unset.
ForecastTableCell cellOf(QString text, std::optional<QColor> color = std::nullopt)
{
    return ForecastTableCell{.text = std::move(text), .color = color, .bold = false, .semanticsLabel = {}, .key = {}};
}


// Codes of the research object's own status field, shown in the tile's subtitle. COMPLETE borrows
// the label of the last-run timing row, so that text has to read well in both places.
constexpr ForecastCodeText kResearchStatuses[] = {
    {u"COMPLETE", text::kLastRun},
    {u"RUNNING", {u"Research running", u"Penyelidikan sedang berjalan", u"研究进行中", u"研究進行中"}},
    {u"RETRY", {u"Research retry pending — prior completed results may remain",
                u"Percubaan semula penyelidikan menunggu — hasil lengkap sebelumnya mungkin kekal",
                u"等待研究重试—可能保留上次完成的结果", u"等待研究重試—可能保留上次完成的結果"}},
    {u"PENDING", {u"Collection pending", u"Pengumpulan tertunda", u"等待收集", u"等待收集"}},
    {u"DISABLED", {u"Historical research disabled", u"Penyelidikan sejarah dinyahdayakan", u"历史研究已停用",
                   u"歷史研究已停用"}},
};

// Codes of one timeframe's audit entry. The coverage table and coverageStatusLabel share this
// list, so a code added here gets the same words in both.
constexpr ForecastCodeText kCoverageStatuses[] = {
    {u"COMPLETE", {u"Complete requested window", u"Tetingkap diminta lengkap", u"请求窗口完整", u"請求視窗完整"}},
    {u"PARTIAL_HISTORY", {u"Partial available history — listing date not verified",
                          u"Sejarah tersedia separa — tarikh penyenaraian belum disahkan",
                          u"可用历史不完整 — 未核实上市日期", u"可用歷史不完整 — 未核實上市日期"}},
    {u"GAPPED", {u"Internal candle gaps", u"Jurang dalaman lilin", u"内部K线缺口", u"內部K線缺口"}},
    {u"STALE_DATA", {u"Stale data — forecast withheld", u"Data lapuk — ramalan disembunyikan", u"数据过期 — 已隐藏预测",
                     u"資料過期 — 已隱藏預測"}},
    {u"INVALID_DATA", text::kInvalid},
};

// Codes of a horizon's comparison status. The words alone don't set the colour: the comparison row
// tests for HTF_IMPROVEMENT by itself, so renaming that code means changing both places.
constexpr ForecastCodeText kComparisonStatuses[] = {
    {u"HTF_IMPROVEMENT", {u"Measured HTF improvement — research only", u"Peningkatan HTF diukur — penyelidikan sahaja",
                          u"测得高周期改善 — 仅供研究", u"測得高週期改善 — 僅供研究"}},
    {u"NO_DEMONSTRATED_IMPROVEMENT", {u"No demonstrated HTF improvement", u"Tiada peningkatan HTF ditunjukkan",
                                      u"未证实高周期改善", u"未證實高週期改善"}},
    {u"QUALITY_CHECKS_FAILED", {u"Quality checks not passed", u"Semakan kualiti tidak lulus", u"未通过质量检查",
                                u"未通過品質檢查"}},
};

// Drives the score tables. Each code is the key looked up under a horizon's variants object and
// also the tail of the section's id, and the order here is the order on screen. A variant listed
// here gets its table even if no horizon holds data for it.
constexpr ForecastCodeText kVariants[] = {
    {u"candles", {u"Candle-only baseline — all eligible targets", u"Garis dasar lilin sahaja — semua sasaran layak",
                  u"仅K线基线 — 全部合格目标", u"僅K線基準 — 全部合格目標"}},
    {u"matched_candles", {u"Candle-only baseline — HTF-matched dates", u"Garis dasar lilin sahaja — tarikh sepadan HTF",
                          u"仅K线基线 — 高周期配对日期", u"僅K線基準 — 高週期配對日期"}},
    {u"candles_htf", {u"Candle + higher-timeframe candidate", u"Calon lilin + rangka masa lebih tinggi",
                      u"K线 + 高周期候选模型", u"K線 + 高週期候選模型"}},
};

// Reasons for leaving a scenario out of a cost book, in display order. Each gets its own row in
// every book table. A reason the JSON carries but this list lacks is not shown, so the rows can
// add up to less than the total, which is read separately from excluded_n.
constexpr ForecastCodeText kExclusions[] = {
    {u"INTRABAR_ENTRY_UNRESOLVED", {u"Excluded: entry timing within a candle is unresolved",
                                    u"Dikecualikan: masa masuk dalam lilin tidak dapat ditentukan",
                                    u"已排除：无法确定K线内的入场时序", u"已排除：無法確定K線內的入場時序"}},
    {u"MISSING_PRICE_PATH", {u"Excluded: missing price-path candles", u"Dikecualikan: lilin laluan harga tiada",
                             u"已排除：价格路径K线缺失", u"已排除：價格路徑K線缺失"}},
    {u"IMMATURE_TRADE_WINDOW", {u"Excluded: scenario window not yet mature",
                                u"Dikecualikan: tempoh senario belum matang", u"已排除：情境窗口尚未到期",
                                u"已排除：情境視窗尚未到期"}},
    {u"INVALID_TRADE_LEVELS", {u"Excluded: invalid entry / stop / target levels",
                               u"Dikecualikan: aras masuk / henti rugi / sasaran tidak sah",
                               u"已排除：入场／止损／目标价无效", u"已排除：入場／止損／目標價無效"}},
};

// A value as text, "—" when absent.
QString valueOr(const QJsonValue &value)
{
    return plainValueText(value);
}

// Used for scores, score changes and costs; the count rows of the comparison and variant tables go
// through valueOr instead.
QString threeDecimals(const QJsonValue &value)
{
    return forecastDecimal3(value);
}

// Cells are tied to their columns by position alone, so the caller must supply them in the order
// of the section's column titles, one for each.
ForecastTableRow directRow(const QString &label, const QList<ForecastTableCell> &cells)
{
    return ForecastTableRow{.label = label, .cells = cells, .emphasised = false};
}

// A row over the horizons, each cell reading the map under the horizon's minutes as text.
ForecastTableRow horizonRow(const QString &label, const QList<int> &horizons, const QJsonObject &byHorizon,
                            const std::function<ForecastTableCell(const QJsonObject &)> &cell)
{
    QList<ForecastTableCell> cells;
    // Horizons {60, 240} read the keys "60" and "240". A horizon the map lacks still calls the
    // callback, with an empty object, because skipping it would shift the later cells one column
    // to the left.
    for (int horizon : horizons)
        cells.append(cell(mapFieldOrEmpty(byHorizon, QString::number(horizon))));
    return directRow(label, cells);
}

// A section with the metric column and one value column. coverageFrame also starts from it and
// then swaps in its own column titles.
ForecastSectionBlock singleColumnFrame(const QString &id, const QString &title, Glyph icon, const QString &column,
                                       QList<ForecastTableRow> rows, const AppLocalizations &l10n)
{
    ForecastSectionBlock frame;
    frame.id = id;
    frame.title = title;
    frame.icon = icon;
    frame.firstColumnTitle = text::kMetric.in(l10n);
    frame.columnTitles = {column};
    frame.rows = std::move(rows);
    return frame;
}

// The key joins the notice's name and the symbol, as in "forecast-research-stale-notice:ABC", so
// the same notice shown for two symbols keeps two distinct keys.
ForecastNoticeBlock warningNotice(const LocalizedText &words, const QString &name, const QString &symbol,
                                  const AppLocalizations &l10n)
{
    return ForecastNoticeBlock{.text = words.in(l10n), .warning = true, .key = u"forecast-"_s + name + u':' + symbol};
}

// The coverage audit as a table with one column per timeframe. The columns don't depend on the
// card's horizons, and a timeframe without an entry keeps its column, filled from an empty object.
ForecastSectionBlock coverageFrame(const QString &symbol, const QJsonObject &coverage,
                                   const ForecastCardContext &context)
{
    const AppLocalizations &l10n = context.l10n;
    // These strings are at once the keys into the coverage object and the column titles. The rows
    // and columnTitles must go on using the same list, or figures would appear under the wrong
    // timeframe.
    static const QStringList timeframes{u"5m"_s, u"1w"_s, u"1d"_s, u"12h"_s};
    const auto row = [&](const LocalizedText &label, const std::function<ForecastTableCell(const QJsonObject &)> &cell) {
        QList<ForecastTableCell> cells;
        for (const QString &timeframe : timeframes)
            cells.append(cell(mapFieldOrEmpty(coverage, timeframe)));
        return directRow(label.in(l10n), cells);
    };
    // Puts several counts into one cell: valid_bars 1990 and expected_bars 2000 give "1990 /
    // 2000". The fields must be passed in the order the row's label names them, since the cell
    // itself doesn't say which number is which.
    const auto joined = [](const QJsonObject &entry, const QStringList &fields) {
        QStringList parts;
        for (const QString &field : fields)
            parts.append(valueOr(entry.value(field)));
        return cellOf(parts.join(u" / "_s));
    };
    QList<ForecastTableRow> rows{
        row(text::kProcessing, [&](const QJsonObject &entry) {
            const QJsonValue status = entry.value(u"status"_s);
            const LocalizedText *label = forecastCodeText(kCoverageStatuses, status);
            // The colour is chosen from the raw code and not from the label that was found, so
            // every status other than COMPLETE, an unlisted or absent one included, is drawn as a
            // warning.
            return cellOf((label ? *label : forecastEvidenceText::kUnavailable).in(l10n),
                          status == QJsonValue(u"COMPLETE"_s) ? forecastMutedColor(context.theme)
                                                              : forecastWarningColor(context.theme));
        }),
        row(text::kRequestedDays, [](const QJsonObject &entry) { return cellOf(valueOr(entry.value(u"requested_days"_s))); }),
        row(text::kWindowCoverage, [](const QJsonObject &entry) {
            return cellOf(formatForecastPercent(entry.value(u"coverage_fraction"_s)));
        }),
        row(text::kValidExpected, [&](const QJsonObject &entry) { return joined(entry, {u"valid_bars"_s, u"expected_bars"_s}); }),
        row(text::kMissing, [&](const QJsonObject &entry) {
            return joined(entry, {u"leading_missing_bars"_s, u"internal_missing_bars"_s, u"trailing_missing_bars"_s});
        }),
        row(text::kInvalid, [&](const QJsonObject &entry) { return joined(entry, {u"invalid_bars"_s, u"duplicate_bars"_s}); }),
        row(text::kFirstCandle, [&](const QJsonObject &entry) {
            return cellOf(formatForecastTimestamp(entry.value(u"first_open_ms"_s), context.zone));
        }),
        row(text::kLastClose, [&](const QJsonObject &entry) {
            return cellOf(formatForecastTimestamp(entry.value(u"last_close_ms"_s), context.zone));
        }),
    };
    // The empty column title is only a filler. The assignment after it must stay, because each row
    // already holds four cells and the frame would otherwise have a single title for them.
    ForecastSectionBlock frame = singleColumnFrame(symbol + u":history-audit"_s, text::kCoverage.in(l10n),
                                                   Glyph::FactCheckOutlined, QString(), std::move(rows), l10n);
    frame.columnTitles = timeframes;
    return frame;
}

// Gives the passed text only if quality_failures is present as an empty array and there are at
// least 40 samples. An empty list with n = 40 passes; the same list with n = 39 goes to the
// summary in the warning colour, and so does an absent list.
ForecastTableCell checksCell(const QJsonObject &variant, const ForecastCardContext &context)
{
    const QJsonValue failures = variant.value(u"quality_failures"_s);
    const QJsonValue n = variant.value(u"n"_s);
    // A missing or non-numeric n counts as no samples, so it can't reach the passed branch.
    const double samples = isFinite(n) ? n.toDouble() : 0;
    if (failures.isArray() && failures.toArray().isEmpty() && samples >= 40)
        return cellOf(text::kAllPassed.in(context.l10n), forecastMutedColor(context.theme));
    // Wraps the failures as validation.quality_checks, the nesting in which researchChecksSummary
    // is handed its map. QJsonObject doesn't store undefined values, so an absent list leaves the
    // inner object empty.
    const QJsonObject map{{u"validation"_s, QJsonObject{{u"quality_checks"_s, failures}}}};
    return cellOf(researchChecksSummary(map, context.l10n, true), forecastWarningColor(context.theme));
}

// Writes one line per failed fold, the fold followed by its reason, as in "3: " and the label.
// Entries that aren't objects are skipped. A missing list converts to an empty array and so gives
// an empty cell.
ForecastTableCell foldFailuresCell(const QJsonObject &variant, const ForecastCardContext &context)
{
    QStringList lines;
    for (const QJsonValue &failure : variant.value(u"fold_failures"_s).toArray()) {
        if (!failure.isObject())
            continue;
        const QJsonObject entry = failure.toObject();
        lines.append(valueOr(entry.value(u"fold"_s)) + u": "_s
                     + foldFailureLabel(entry.value(u"failure_code"_s), context.l10n));
    }
    return cellOf(lines.join(u'\n'), forecastWarningColor(context.theme));
}

// Adds the paired comparison table and then one table per variant, all with the horizons as
// columns. The callbacks capture locals by reference, which works because horizonRow calls them
// before it returns; storing them for later would leave those references dangling.
void addReportSections(ForecastBlocks &blocks, const QString &symbol, const QList<int> &horizons,
                       const QJsonObject &byHorizon, const ForecastCardContext &context)
{
    const AppLocalizations &l10n = context.l10n;
    const ThemeTokens &theme = context.theme;
    // A horizon without a comparison yields an empty object, so the rows below need no check of
    // their own.
    const auto comparisonOf = [](const QJsonObject &horizon) { return mapFieldOrEmpty(horizon, u"comparison"_s); };
    QList<ForecastTableRow> comparison{
        horizonRow(text::kProcessing.in(l10n), horizons, byHorizon, [&](const QJsonObject &horizon) {
            const QJsonValue status = comparisonOf(horizon).value(u"status"_s);
            const LocalizedText *label = forecastCodeText(kComparisonStatuses, status);
            // Only the code for a measured improvement gets the rising colour. The other two codes
            // and an unknown one are warnings, and the unknown one reads as insufficient.
            const QColor color = status == QJsonValue(u"HTF_IMPROVEMENT"_s) ? risingDirectionColor(theme)
                                                                            : forecastWarningColor(theme);
            return cellOf((label ? *label : forecastEvidenceText::kInsufficient).in(l10n), color);
        }),
        horizonRow(text::kSamples.in(l10n), horizons, byHorizon,
                   [&](const QJsonObject &horizon) { return cellOf(valueOr(comparisonOf(horizon).value(u"n"_s))); }),
        horizonRow(text::kReplayFolds.in(l10n), horizons, byHorizon, [](const QJsonObject &horizon) {
            // Counts the array's entries, so a horizon without a folds list shows 0 and not a
            // dash.
            return cellOf(QString::number(horizon.value(u"folds"_s).toArray().size()));
        }),
        horizonRow(text::kMissingHtf.in(l10n), horizons, byHorizon,
                   [](const QJsonObject &horizon) { return cellOf(valueOr(horizon.value(u"missing_htf_targets"_s))); }),
        horizonRow(text::kBrierChange.in(l10n), horizons, byHorizon, [&](const QJsonObject &horizon) {
            return cellOf(threeDecimals(comparisonOf(horizon).value(u"brier_delta"_s)));
        }),
        horizonRow(text::kMaeChange.in(l10n), horizons, byHorizon, [&](const QJsonObject &horizon) {
            return cellOf(threeDecimals(comparisonOf(horizon).value(u"mae_delta_pct"_s)));
        }),
        horizonRow(text::kBrierInterval.in(l10n), horizons, byHorizon, [&](const QJsonObject &horizon) {
            // The size is checked before the ends are read, so index 1 exists. An interval of
            // [-0.02, 0.01] is shown as both ends to three decimals with an en dash between them;
            // a list of one or three numbers becomes a dash.
            const QJsonValue interval = comparisonOf(horizon).value(u"brier_delta_ci95"_s);
            if (!interval.isArray() || interval.toArray().size() != 2)
                return cellOf(kDash);
            const QJsonArray ends = interval.toArray();
            return cellOf(threeDecimals(ends[0]) + u" \u2013 "_s + threeDecimals(ends[1]));
        }),
    };
    blocks.append(buildComparisonSection(symbol + u":research-comparison"_s, text::kComparison.in(l10n),
                                         Glyph::CompareArrows, horizons, std::move(comparison), l10n));
    const QString baseline = text::kBaseline.in(l10n);
    for (const ForecastCodeText &variant : kVariants) {
        const QString key = variant.code.toString();
        // Goes two levels down for each horizon, to variants and then this variant's key, before
        // calling the cell callback. A gap at either level ends as an empty object.
        const auto row = [&](const QString &label, const std::function<ForecastTableCell(const QJsonObject &)> &cell) {
            return horizonRow(label, horizons, byHorizon, [&](const QJsonObject &horizon) {
                return cell(mapFieldOrEmpty(mapFieldOrEmpty(horizon, u"variants"_s), key));
            });
        };
        // The returned callback keeps its own copy of the field name, so it doesn't depend on how
        // long the argument lives.
        const auto decimals = [](const QString &field) {
            return [field](const QJsonObject &v) { return cellOf(threeDecimals(v.value(field))); };
        };
        // Each score stands directly above its baseline so that the two can be read as a pair:
        // brier over baseline_brier, return_mae_pct over no_change_mae_pct.
        QList<ForecastTableRow> rows{
            row(text::kSamples.in(l10n), [](const QJsonObject &v) { return cellOf(valueOr(v.value(u"n"_s))); }),
            row(u"Brier"_s, decimals(u"brier"_s)),
            row(u"Brier \u00b7 "_s + baseline, decimals(u"baseline_brier"_s)),
            row(u"MAE (%)"_s, decimals(u"return_mae_pct"_s)),
            row(u"MAE (%) \u00b7 "_s + baseline, decimals(u"no_change_mae_pct"_s)),
            row(text::kForwardCoverage.in(l10n),
                [](const QJsonObject &v) { return cellOf(formatForecastPercent(v.value(u"interval_coverage"_s))); }),
            row(text::kCalibrationError.in(l10n), decimals(u"calibration_error"_s)),
            row(text::kAbstentions.in(l10n), [](const QJsonObject &v) { return cellOf(valueOr(v.value(u"ood_excluded_n"_s))); }),
            row(text::kChecksFailed.in(l10n), [&](const QJsonObject &v) { return checksCell(v, context); }),
            row(text::kFoldLimitation.in(l10n), [&](const QJsonObject &v) { return foldFailuresCell(v, context); }),
        };
        blocks.append(buildComparisonSection(symbol + u":research:"_s + key, variant.text.in(l10n),
                                             Glyph::QueryStats, horizons, std::move(rows), l10n));
    }
}

// Adds the notice on assumptions, the table of assumed costs, one table per book and, if the
// trades were cut off, a closing notice. The assumptions come first because the net figures below
// depend on them. With no books, the notice and the cost table are still added.
void addCostReplay(ForecastBlocks &blocks, const QString &symbol, const QJsonObject &replay, bool truncated,
                   const ForecastCardContext &context)
{
    const AppLocalizations &l10n = context.l10n;
    blocks.append(warningNotice(text::kCostNotice, u"research-cost-notice"_s, symbol, l10n));
    const QJsonObject costs = mapFieldOrEmpty(replay, u"costs"_s);
    const auto cost = [&](const LocalizedText &label, const QString &field) {
        return directRow(label.in(l10n), {cellOf(threeDecimals(costs.value(field)))});
    };
    blocks.append(singleColumnFrame(symbol + u":research-cost-options"_s, text::kCostScenario.in(l10n),
                                    Glyph::ListAlt, text::kBaseline.in(l10n),
                                    {cost(text::kFee, u"fee_bps_per_side"_s),
                                     cost(text::kSlippage, u"slippage_bps_per_side"_s),
                                     cost(text::kFunding, u"funding_bps_per_8h"_s)},
                                    l10n));
    for (const QJsonValue &value : replay.value(u"books"_s).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject book = value.toObject();
        // The totals and outcome counts of a book all pass through costBookCell, which alone
        // decides between a share, a dash and three decimals.
        const auto ruleA = [&](const LocalizedText &label, const QString &field) {
            return directRow(label.in(l10n), {cellOf(costBookCell(field, book))});
        };
        QList<ForecastTableRow> rows{
            ruleA(text::kSamples, u"n"_s),
            ruleA(text::kStopFirst, u"stop_first_n"_s),
            ruleA(text::kTargetFirst, u"target_first_n"_s),
            ruleA(text::kNeither, u"unresolved_n"_s),
            ruleA(text::kGrossR, u"gross_r"_s),
            ruleA(text::kNetR, u"net_r"_s),
            ruleA(text::kExcluded, u"excluded_n"_s),
            ruleA(text::kAmbiguous, u"ambiguous_n"_s),
        };
        const QJsonObject exclusions = mapFieldOrEmpty(book, u"exclusions"_s);
        for (const ForecastCodeText &exclusion : kExclusions) {
            // An absent or null count is shown as 0, meaning no scenario was left out for that
            // reason. Passing it straight to plainValueText would show the placeholder for a
            // missing value instead.
            const QJsonValue count = exclusions.value(exclusion.code.toString());
            rows.append(directRow(exclusion.text.in(l10n),
                                  {cellOf(count.isUndefined() || count.isNull() ? u"0"_s : plainValueText(count))}));
        }
        // The raw key goes into the section's id to keep the books of one symbol apart, while the
        // title shows the decoded form.
        const QString bookKey = plainValueText(book.value(u"book_key"_s));
        blocks.append(singleColumnFrame(symbol + u":research-cost:"_s + bookKey,
                                        symbol + u" \u00b7 "_s + decodeBookKey(book, l10n), Glyph::ShieldOutlined,
                                        text::kCostScenario.in(l10n), std::move(rows), l10n));
    }
    // Comes after the books because it qualifies all of them: the totals above then cover only
    // part of the trades.
    if (truncated)
        blocks.append(warningNotice(text::kTradeCapped, u"research-trades-capped"_s, symbol, l10n));
}
} // namespace

// A code outside the table reads as unavailable; the raw code never reaches the screen through
// this function.
QString researchStatusLabel(const QJsonValue &code, const AppLocalizations &l10n)
{
    const LocalizedText *label = forecastCodeText(kResearchStatuses, code);
    return (label ? *label : forecastEvidenceText::kUnavailable).in(l10n);
}

// Gives the same words as the processing row of the coverage table, with the same fallback for
// unknown codes, but without a colour.
QString coverageStatusLabel(const QJsonValue &code, const AppLocalizations &l10n)
{
    const LocalizedText *label = forecastCodeText(kCoverageStatuses, code);
    return (label ? *label : forecastEvidenceText::kUnavailable).in(l10n);
}

// Targets [52, 48, 50] with fold_required 40 give "52 / 48 / 50 · ≥ 40". The dash appears only
// when the targets aren't an array; an empty array leaves the part before the dot empty.
QString foldTargetsText(const QJsonObject &capacity)
{
    const QJsonValue folds = capacity.value(u"fold_targets_upper_bound"_s);
    QString targets = kDash;
    if (folds.isArray()) {
        QStringList parts;
        for (const QJsonValue &fold : folds.toArray())
            parts.append(plainValueText(fold));
        targets = parts.join(u" / "_s);
    }
    return targets + u" \u00b7 \u2265 "_s + plainValueText(capacity.value(u"fold_required"_s));
}

// With n = 40, a stop_first_n of 13 becomes "13 (32.5%)", since 13 / 40 * 100 = 32.5. The share is
// of n, so the three outcomes are measured against the same base.
QString costBookCell(const QString &field, const QJsonObject &book)
{
    const QJsonValue v = book.value(field);
    const QJsonValue n = book.value(u"n"_s);
    // A total over no samples would look like a measured result of zero, so R is dashed. This
    // needs n to be a real 0; if n is missing, the R value is still formatted.
    if ((field == u"gross_r" || field == u"net_r") && isFinite(n) && n.toDouble() == 0)
        return kDash;
    const bool outcome = field == u"stop_first_n" || field == u"target_first_n" || field == u"unresolved_n";
    // Requiring n above 0 avoids a division by zero, and both numbers must be finite. Otherwise
    // the count falls through to three decimals without a share.
    if (outcome && isFinite(n) && n.toDouble() > 0 && isFinite(v))
        return plainValueText(v) + u" ("_s + QString::number(v.toDouble() / n.toDouble() * 100, 'f', 1) + u"%)"_s;
    return threeDecimals(v);
}

// Handed to the tile as its storage key, one per symbol. If this format changed, anything stored
// under the old spelling would no longer be found.
QString researchStorageKey(const QString &symbol)
{
    return u"forecast-research:"_s + symbol + u":expanded"_s;
}

// The simulation notice and the timing table are added for any input. The rest needs a flag set to
// true or a non-empty object, so research that has no report yet can still show its coverage audit
// and training capacity.
ForecastBlocks researchReportContent(const QString &symbol, const QList<int> &horizons, const QJsonObject &research,
                                     const ForecastCardContext &context)
{
    const AppLocalizations &l10n = context.l10n;
    ForecastBlocks blocks;
    blocks.append(warningNotice(text::kSimulationNotice, u"research-simulation-notice"_s, symbol, l10n));
    // Compared with a JSON true, so a missing flag, null or the number 1 does not raise the
    // notice. The flag below works the same way, and both notices can appear together.
    if (research.value(u"coverage_stale"_s) == QJsonValue(true))
        blocks.append(warningNotice(text::kStaleNotice, u"research-stale-notice"_s, symbol, l10n));
    if (research.value(u"report_inputs_outdated"_s) == QJsonValue(true))
        blocks.append(warningNotice(text::kOutdatedNotice, u"research-outdated-notice"_s, symbol, l10n));
    // An absent report becomes an empty object, which the cutoff row and the later lookups can
    // read without a test for null. The cutoff is the one time taken from the report; the other
    // three belong to the research object itself.
    const QJsonObject report = mapFieldOrEmpty(research, u"report"_s);
    const auto time = [&](const LocalizedText &label, const QJsonValue &value) {
        return directRow(label.in(l10n), {cellOf(formatForecastTimestamp(value, context.zone))});
    };
    blocks.append(singleColumnFrame(symbol + u":research-timing"_s, text::kTiming.in(l10n), Glyph::Schedule, symbol,
                                    {time(text::kCoverageAt, research.value(u"coverage_at_ms"_s)),
                                     time(text::kCutoff, report.value(u"as_of_ms"_s)),
                                     time(text::kLastRun, research.value(u"computed_at_ms"_s)),
                                     time(text::kNextAttempt, research.value(u"next_attempt_at_ms"_s))},
                                    l10n));
    const QJsonObject coverage = mapFieldOrEmpty(research, u"coverage"_s);
    if (!coverage.isEmpty())
        blocks.append(coverageFrame(symbol, coverage, context));
    // Keyed by horizon minutes like the report's own horizons, so horizonRow can read either map.
    const QJsonObject capacity = mapFieldOrEmpty(mapFieldOrEmpty(research, u"training_readiness"_s), u"horizons"_s);
    if (!capacity.isEmpty()) {
        QList<ForecastTableRow> rows{
            horizonRow(text::kProcessing.in(l10n), horizons, capacity, [&](const QJsonObject &entry) {
                // Anything but a JSON true reads as needing more history. That includes a horizon
                // for which there is no entry.
                return entry.value(u"sample_capacity_sufficient"_s) == QJsonValue(true)
                           ? cellOf(text::kCapacityOk.in(l10n), forecastMutedColor(context.theme))
                           : cellOf(text::kCapacityShort.in(l10n), forecastWarningColor(context.theme));
            }),
            horizonRow(text::kHeldOutTargets.in(l10n), horizons, capacity, [](const QJsonObject &entry) {
                return cellOf(valueOr(entry.value(u"held_out_targets_upper_bound"_s)) + u" / "_s
                              + valueOr(entry.value(u"held_out_required"_s)));
            }),
            horizonRow(text::kFoldTargets.in(l10n), horizons, capacity,
                       [](const QJsonObject &entry) { return cellOf(foldTargetsText(entry)); }),
        };
        blocks.append(buildComparisonSection(symbol + u":training-capacity"_s, text::kCapacity.in(l10n),
                                             Glyph::Inventory2Outlined, horizons, std::move(rows), l10n));
        // Added in this branch so that it appears only under the capacity table it qualifies. It
        // is built by hand because warningNotice would mark it as a warning.
        blocks.append(ForecastNoticeBlock{.text = text::kUpperBoundNotice.in(l10n), .warning = false,
                                          .key = u"forecast-research-upper-bound:"_s + symbol});
    }
    const QJsonObject byHorizon = mapFieldOrEmpty(report, u"horizons"_s);
    if (!byHorizon.isEmpty())
        addReportSections(blocks, symbol, horizons, byHorizon, context);
    const QJsonObject replay = mapFieldOrEmpty(report, u"trade_cost_replay"_s);
    // The truncation flag sits on the report beside the replay, so it is passed separately.
    // Without a replay its notice isn't shown either.
    if (!replay.isEmpty())
        addCostReplay(blocks, symbol, replay, report.value(u"trade_rows_truncated"_s) == QJsonValue(true), context);
    return blocks;
}

ForecastBlocks buildResearchReport(const QString &symbol, const QList<int> &horizons, const ForecastCardContext &context)
{
    const QJsonObject research = mapFieldOrEmpty(context.historicalResearch, symbol);
    if (research.isEmpty())
        return {};
    const AppLocalizations &l10n = context.l10n;
    ForecastTileBlock tile;
    tile.key = symbol + u":research-expand"_s;
    tile.storageKey = researchStorageKey(symbol);
    tile.title = text::kTitle.in(l10n);
    // Visible on the tile itself, for example "Research running · Coverage audited at: " and the
    // time in the card's zone.
    tile.subtitle = researchStatusLabel(research.value(u"status"_s), l10n) + u" \u00b7 "_s + text::kCoverageAt.in(l10n)
                    + u": "_s + formatForecastTimestamp(research.value(u"coverage_at_ms"_s), context.zone);
    tile.icon = Glyph::History;
    // The accent is the warning colour whatever the status, so even a completed run carries it.
    tile.accent = forecastWarningColor(context.theme);
    // Captured by value because the closure runs after this function has returned and the
    // arguments may be gone. Qt's strings, lists and JSON objects share their data, so those
    // copies are cheap. The content describes the research as it was when the tile was built.
    tile.content = [symbol, horizons, research, context] {
        return researchReportContent(symbol, horizons, research, context);
    };
    return {tile};
}

} // namespace vantorel
