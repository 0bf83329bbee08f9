/*
 * Turns the JSON evidence attached to each horizon's forecast row into the tables and notices of a
 * card's Validation view. buildValidationSequence sets the order: notices, held-out, one section
 * per fold, current forward, then rolling forward when some row has it. Each table comes from
 * buildEvidenceRows, which resolves one JSON object per horizon through evidenceValues and then
 * appends metric rows whose set depends on the held-out, fold or forward mode. Backend codes
 * become localized words through the two code tables and evidenceFailureText, and an unknown code
 * ends as a dash or the unavailable wording, not as raw backend text. No state is kept between
 * calls.
 */
#include "panels/forecast/evidence/forecast_evidence.h"

#include <cmath>

#include <QJsonArray>

#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/evidence/forecast_code_texts.h"
#include "panels/forecast/evidence/forecast_evidence_texts.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace text = forecastEvidenceText;

// Stands for a missing value or an unknown code, so that neither can be read as a measured zero.
const QString kDash = u"\u2014"_s;

bool isFinite(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble());
}

ForecastTableCell cellOf(QString text, std::optional<QColor> color = std::nullopt, bool bold = false)
{
    // An unset colour is handed on as nullopt, not replaced by a concrete one. The semantics label
    // starts empty; the MAE row fills it in afterwards.
    return ForecastTableCell{.text = std::move(text), .color = color, .bold = bold, .semanticsLabel = {}, .key = {}};
}

// With the zone name "UTC", "Last scored target" becomes "Last scored target (UTC)". The time
// cells under these labels are formatted with context.zone, so zone and zoneName must describe the
// same zone.
QString zoned(const LocalizedText &label, const ForecastCardContext &context)
{
    return label.in(context.l10n) + u" ("_s + context.zoneName + u')';
}

// MEASURED and INSUFFICIENT_EVIDENCE reuse the wording of the readiness row, so both rows read
// alike for the same state. Codes are compared exactly, including case.
constexpr ForecastCodeText kCalibrationStatuses[] = {
    {u"MEASURED", text::kSufficient},
    {u"PARTIAL_INPUTS", {u"Partial original-probability coverage", u"Liputan kebarangkalian asal separa",
                         u"原始概率覆盖不完整", u"原始機率覆蓋不完整"}},
    {u"INPUTS_MISSING", {u"Original probabilities unavailable — cannot calculate",
                         u"Kebarangkalian asal tiada — tidak boleh dikira", u"原始概率不可用 — 无法计算",
                         u"原始機率不可用 — 無法計算"}},
    {u"INSUFFICIENT_EVIDENCE", text::kInsufficient},
};

// A new backend code needs an entry here, otherwise foldFailureLabel shows a dash and the reader
// loses the cause. The 40 samples and three classes are part of the wording, not read from the
// data, so a changed limit has to be edited in all four languages.
constexpr ForecastCodeText kFoldFailures[] = {
    {u"FOLD_HISTORY_SHORTAGE", {u"Insufficient eligible history for the fold",
                                u"Sejarah layak tidak mencukupi untuk lipatan", u"该分折的有效历史不足",
                                u"該分折的有效歷史不足"}},
    {u"FOLD_CLASS_OR_SAMPLE_SHORTAGE", {u"A split needs at least 40 samples and all three classes",
                                        u"Bahagian memerlukan sekurang-kurangnya 40 sampel dan ketiga-tiga kelas",
                                        u"某数据划分需要至少 40 个样本且包含全部三类",
                                        u"某資料劃分需要至少 40 個樣本且包含全部三類"}},
    {u"FOLD_INVALID_DATA", {u"Invalid fold inputs", u"Input lipatan tidak sah", u"分折输入无效", u"分折輸入無效"}},
    {u"FOLD_EVALUATION_FAILED", {u"Fold evaluation failed", u"Penilaian lipatan gagal", u"分折评估失败",
                                 u"分折評估失敗"}},
    {u"LEGACY_FOLD_CAUSE_UNKNOWN", {u"Older artifact did not preserve the fold failure cause",
                                    u"Artifak lama tidak menyimpan punca kegagalan lipatan", u"旧模型未保存分折失败原因",
                                    u"舊模型未儲存分折失敗原因"}},
};

QList<QJsonObject> objectsOf(const QJsonValue &list)
{
    // toArray() gives an empty array for anything that is not a list, so a missing field yields no
    // objects. Entries that are not objects are dropped and the rest close up: in [a, null, b], b
    // gets index 1.
    QList<QJsonObject> objects;
    for (const QJsonValue &entry : list.toArray()) {
        if (entry.isObject())
            objects.append(entry.toObject());
    }
    return objects;
}
} // namespace

QJsonObject evidenceValues(const QJsonObject &row, const QString &blockKey, std::optional<int> fold)
{
    const QJsonObject block = mapFieldOrEmpty(row, blockKey);
    if (!fold)
        return block;
    const QList<QJsonObject> folds = objectsOf(block.value(u"walk_forward"_s));
    // The fold index starts at 0. The bounds check lets a horizon with fewer folds share a section
    // with the others: with 2 folds, index 2 gives an empty object, and the cells simply find no
    // fields in it.
    return *fold >= 0 && *fold < folds.size() ? folds[*fold] : QJsonObject();
}

int forwardPolicyWindowDays(const ForecastRowsByHorizon &rows, const QJsonValue &validationWindowDays)
{
    for (const QJsonObject &row : rows) {
        const QJsonValue days = mapFieldOrEmpty(row, u"forward_policy_validation"_s).value(u"window_days"_s);
        // A missing, zero or negative window_days passes the search on to the next row. Fractions
        // are cut off, not rounded, so 29.9 gives 29.
        if (isFinite(days) && days.toDouble() > 0)
            return static_cast<int>(std::trunc(days.toDouble()));
    }
    if (isFinite(validationWindowDays) && validationWindowDays.toDouble() > 0)
        return static_cast<int>(std::trunc(validationWindowDays.toDouble()));
    return 14;
}

QString foldFailureLabel(const QJsonValue &code, const AppLocalizations &l10n)
{
    const LocalizedText *label = forecastCodeText(kFoldFailures, code);
    return label ? label->in(l10n) : kDash;
}

QString calibrationStatusLabel(const QJsonObject &values, const AppLocalizations &l10n)
{
    // An absent calibration_status arrives as an undefined value, which the lookup rejects as
    // non-text, so an empty evidence object ends as a dash.
    const LocalizedText *label = forecastCodeText(kCalibrationStatuses, values.value(u"calibration_status"_s));
    return label ? label->in(l10n) : kDash;
}

QString evidenceFailureText(const QJsonObject &failure, const AppLocalizations &l10n)
{
    // A missing or non-text code becomes an empty string, matches no branch below and ends in the
    // unavailable wording.
    const QString code = failure.value(u"code"_s).toString();
    if (code == u"REFRESH_PENDING")
        return text::kRefreshQueued.in(l10n);
    if (code == u"EVIDENCE_TRUNCATED")
        return text::kCapped.in(l10n);
    if (code == u"CALIBRATION_RECOVERY_CAPPED")
        return text::kRecoveryCapped.in(l10n);
    if (code == u"ORIGINAL_PROBABILITIES_MISSING")
        return text::kCalibrationMissing.in(l10n) + u": "_s + plainValueText(failure.value(u"actual"_s));
    // With actual 12 and minimum 30 the English text reads "Samples: 12 (Required: ≥ 30)".
    if (code == u"FORWARD_SAMPLES")
        return text::kSamples.in(l10n) + u": "_s + plainValueText(failure.value(u"actual"_s)) + u" ("_s
               + text::kRequired.in(l10n) + u": \u2265 "_s + plainValueText(failure.value(u"minimum"_s)) + u')';
    return text::kUnavailable.in(l10n);
}

QColor lowerIsBetterColor(const QJsonValue &value, const QJsonValue &baseline, const ThemeTokens &theme)
{
    // Without two finite numbers there is nothing to compare, and equal numbers are no better or
    // worse, so both cases stay muted. An error of 0.21 against a baseline of 0.24 gets the rising
    // colour.
    if (isFinite(value) && isFinite(baseline)) {
        if (value.toDouble() < baseline.toDouble())
            return risingDirectionColor(theme);
        if (value.toDouble() > baseline.toDouble())
            return fallingDirectionColor(theme);
    }
    return forecastMutedColor(theme);
}

QString formatDecimalPercent(const QJsonValue &value)
{
    if (!isFinite(value))
        return kDash;
    // The value is taken as already being a percentage and is not multiplied by 100: 1.25 becomes
    // "1.250%".
    QString number = QString::number(value.toDouble(), 'f', 3);
    // A small negative such as -0.0004 rounds to "-0.000". The sign is dropped because the
    // displayed figure is zero.
    if (number == u"-0.000")
        number = u"0.000"_s;
    return number + u'%';
}

QList<ForecastTableRow> buildEvidenceRows(const ForecastRowsByHorizon &rows, const QList<int> &horizons,
                                          const QString &blockKey, const ForecastCardContext &context,
                                          std::optional<int> fold, bool forward)
{
    const AppLocalizations &l10n = context.l10n;
    const ThemeTokens &theme = context.theme;
    // With forward, these flags give three modes that exclude each other. Both require forward to
    // be false, so a forward call gets the forward rows even if a fold is passed too.
    const bool heldOut = !forward && !fold;
    const bool walk = !forward && fold;
    const QColor muted = forecastMutedColor(theme);
    const QColor warning = forecastWarningColor(theme);
    // Every cell reads the horizon's values, worked out once per horizon.
    QHash<int, QJsonObject> values;
    // Filled from the rows given, not from the horizon list. A horizon without a row has no entry,
    // and the lookup in add then returns an empty object.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        values.insert(it.key(), evidenceValues(*it, blockKey, fold));
    QList<ForecastTableRow> out;
    // Appends one metric row, so the order of the add calls below is the display order. The cell
    // function gets the horizon's evidence object first and the whole forecast row second; the
    // model version cell is the one that reads the second.
    const auto add = [&](const QString &label, const std::function<ForecastTableCell(const QJsonObject &, const QJsonObject &)> &cell) {
        out.append(forecastMetricRow(label, horizons, rows, [&](const QJsonObject &row, int horizon) {
            return cell(values.value(horizon), row);
        }));
    };
    // This factory and the two after it capture the field name by value, because the returned
    // lambda outlives the factory's parameter and a reference would dangle.
    const auto decimal = [](const QString &field) {
        return [field](const QJsonObject &v, const QJsonObject &) { return cellOf(forecastDecimal3(v.value(field))); };
    };
    const auto percent = [](const QString &field) {
        return [field](const QJsonObject &v, const QJsonObject &) { return cellOf(formatForecastPercent(v.value(field))); };
    };
    const auto plain = [](const QString &field) {
        return [field](const QJsonObject &v, const QJsonObject &) { return cellOf(plainValueText(v.value(field))); };
    };

    if (forward) {
        add(text::kProcessing.in(l10n), [&](const QJsonObject &v, const QJsonObject &) {
            // The order of the tests decides the text: an object both pending and truncated reads
            // as queued. A missing truncated flag equals neither true nor false and falls through
            // to a dash, so the cell doesn't claim that the limit was kept.
            if (v.value(u"refresh_pending"_s) == QJsonValue(true))
                return cellOf(text::kRefreshQueued.in(l10n), warning);
            if (v.value(u"truncated"_s) == QJsonValue(true))
                return cellOf(text::kCapped.in(l10n), warning);
            if (v.value(u"truncated"_s) == QJsonValue(false))
                return cellOf(text::kWithinLimit.in(l10n), muted);
            return cellOf(kDash, muted);
        });
        add(text::kReadiness.in(l10n), [&](const QJsonObject &v, const QJsonObject &) {
            // An empty object means there is no evidence block to judge, hence a dash. Once a
            // block exists, a missing status or one other than MEASURED counts as insufficient.
            if (v.isEmpty())
                return cellOf(kDash);
            const bool measured = v.value(u"status"_s) == QJsonValue(u"MEASURED"_s);
            return cellOf(measured ? text::kSufficient.in(l10n) : text::kInsufficient.in(l10n),
                          measured ? muted : warning);
        });
        add(text::kLimitations.in(l10n), [&](const QJsonObject &v, const QJsonObject &) {
            QStringList lines;
            // All limitations of a horizon share one cell, one per line, in the order of the JSON
            // list.
            for (const QJsonObject &failure : objectsOf(v.value(u"evidence_failures"_s)))
                lines.append(evidenceFailureText(failure, l10n));
            return cellOf(lines.isEmpty() ? kDash : lines.join(u'\n'), warning);
        });
    }
    add(u"Brier"_s, [&](const QJsonObject &v, const QJsonObject &) {
        // Compared with the baseline of the same horizon, and bold only for a finite score, so
        // that a missing one isn't emphasised.
        const QJsonValue brier = v.value(u"brier"_s);
        return cellOf(forecastDecimal3(brier), lowerIsBetterColor(brier, v.value(u"baseline_brier"_s), theme),
                      isFinite(brier));
    });
    add(u"Brier \u00b7 "_s + text::kBaseline.in(l10n), decimal(u"baseline_brier"_s));
    add(text::kBrierSkill.in(l10n), percent(u"brier_skill"_s));
    add(u"MAE (%)"_s, [&](const QJsonObject &v, const QJsonObject &) {
        const QJsonValue mae = v.value(u"return_mae_pct"_s);
        ForecastTableCell cell = cellOf(formatDecimalPercent(mae), lowerIsBetterColor(mae, v.value(u"no_change_mae_pct"_s), theme));
        // Built from the finished cell text, so the label carries the same rounded figure, for
        // example "MAE: 1.250%".
        cell.semanticsLabel = u"MAE: "_s + cell.text;
        return cell;
    });
    add(u"MAE (%) \u00b7 "_s + text::kBaseline.in(l10n), [](const QJsonObject &v, const QJsonObject &) {
        return cellOf(formatDecimalPercent(v.value(u"no_change_mae_pct"_s)));
    });
    add(text::kMaeSkill.in(l10n), percent(u"mae_skill"_s));
    add((forward ? text::kForwardCoverage : text::kHeldOutCoverage).in(l10n), percent(u"interval_coverage"_s));
    // A constant for each horizon, not a field of the evidence, placed right after the coverage
    // row it is read against. A different target has to be changed here.
    add(text::kBaselineTarget.in(l10n), [](const QJsonObject &, const QJsonObject &) { return cellOf(u"80%"_s); });
    if (!forward) {
        add(text::kOod.in(l10n), percent(u"ood_fraction"_s));
        add(text::kWidth.in(l10n), [](const QJsonObject &v, const QJsonObject &) {
            return cellOf(formatDecimalPercent(v.value(u"mean_interval_width_pct"_s)));
        });
    } else {
        add(text::kRecordLimit.in(l10n), plain(u"max_records"_s));
    }
    add((heldOut ? text::kHeldOutTargets : text::kSamples).in(l10n), [heldOut](const QJsonObject &v, const QJsonObject &) {
        // While a refresh is queued the count is withheld, so a provisional 0 can't pass for "no
        // observations". Held-out evidence stores its count under effective_test_n, folds and
        // forward evidence under n.
        if (v.value(u"refresh_pending"_s) == QJsonValue(true))
            return cellOf(kDash);
        return cellOf(plainValueText(v.value(heldOut ? u"effective_test_n"_s : u"n"_s)));
    });
    add(text::kCalibrationEvidence.in(l10n), [&](const QJsonObject &v, const QJsonObject &) {
        const bool measured = v.value(u"calibration_status"_s) == QJsonValue(u"MEASURED"_s);
        return cellOf(calibrationStatusLabel(v, l10n), measured ? muted : warning);
    });
    add(text::kCalibrationError.in(l10n), decimal(u"calibration_error"_s));
    add(text::kLargestCalibration.in(l10n), decimal(u"max_class_calibration_error"_s));
    const auto classError = [](const QString &cls) {
        return [cls](const QJsonObject &v, const QJsonObject &) {
            return cellOf(forecastDecimal3(mapFieldOrEmpty(v, u"classwise_calibration_error"_s).value(cls)));
        };
    };
    // The keys must match the backend's class names inside classwise_calibration_error exactly;
    // the labels call the same classes bullish, neutral and bearish.
    add(text::kBullishCalibration.in(l10n), classError(u"UP"_s));
    add(text::kNeutralCalibration.in(l10n), classError(u"SIDEWAYS"_s));
    add(text::kBearishCalibration.in(l10n), classError(u"DOWN"_s));
    add(text::kCalibrationN.in(l10n), plain(u"calibration_n"_s));
    add(text::kCalibrationMissing.in(l10n), [&](const QJsonObject &v, const QJsonObject &) {
        const QJsonValue missing = v.value(u"calibration_missing_n"_s);
        // Only a finite count above zero is a warning: 3 is highlighted, while 0 or a missing
        // field stays muted.
        return cellOf(plainValueText(missing), isFinite(missing) && missing.toDouble() > 0 ? warning : muted);
    });
    if (forward)
        add(text::kResolved.in(l10n), plain(u"resolved_n"_s));
    if (walk) {
        add(text::kFoldLimitation.in(l10n), [&](const QJsonObject &v, const QJsonObject &) {
            // A fold without a failure_code shows a dash here.
            return cellOf(foldFailureLabel(v.value(u"failure_code"_s), l10n), warning);
        });
    }
    if (heldOut) {
        add(text::kModelVersion.in(l10n), [](const QJsonObject &, const QJsonObject &row) {
            // The version is a field of the row itself, not of the evidence block, unlike
            // selected_basis in the next row.
            return cellOf(plainValueText(row.value(u"model_version"_s)));
        });
        add(text::kModelType.in(l10n), [&](const QJsonObject &v, const QJsonObject &) {
            return cellOf(forecastVariantText(v.value(u"selected_basis"_s), l10n));
        });
    }
    if (forward) {
        // Decided for the whole table: one horizon with a version_count is enough to add the row
        // for all, and without one the row is left out.
        const bool versions = std::any_of(values.cbegin(), values.cend(), [](const QJsonObject &v) {
            return v.contains(u"version_count"_s);
        });
        if (versions)
            add(text::kModelVersions.in(l10n), plain(u"version_count"_s));
        const auto time = [&](const QString &field) {
            // context can be held by reference because it belongs to the caller and outlives this
            // function; field is a parameter of the factory and must be copied.
            return [&context, field](const QJsonObject &v, const QJsonObject &) {
                return cellOf(formatForecastTimestamp(v.value(field), context.zone));
            };
        };
        add(zoned(text::kLastCalculated, context), time(u"computed_at_ms"_s));
        add(zoned(text::kFirstSource, context), time(u"source_start_ms"_s));
        add(zoned(text::kLastTarget, context), time(u"target_end_ms"_s));
    }
    return out;
}

int forecastFoldCount(const ForecastCardRows &rows)
{
    int count = 0;
    // Only horizons the card lists and has a shown row for take part. The running maximum goes
    // through each step, so the horizon with the longest fold list decides how many sections are
    // built.
    for (int horizon : rows.horizons) {
        const auto row = rows.shown.constFind(horizon);
        if (row != rows.shown.constEnd())
            count = maxFoldCount(count, mapFieldOrEmpty(*row, u"validation"_s).value(u"walk_forward"_s).toArray());
    }
    return count;
}

ForecastBlocks buildValidationSequence(const ForecastCardRows &rows, const ForecastCardContext &context)
{
    const AppLocalizations &l10n = context.l10n;
    const QString &symbol = rows.symbol;
    ForecastBlocks blocks;
    const auto notice = [&](const LocalizedText &words, const QString &name) {
        // The symbol in the key keeps the same notice distinct between coins, for example
        // "forecast-dependence-notice:" followed by the symbol.
        blocks.append(ForecastNoticeBlock{.text = words.in(l10n), .warning = false,
                                          .key = u"forecast-"_s + name + u':' + symbol});
    };
    notice(text::kCalibrationNotice, u"calibration-notice"_s);
    if (anyRow(rows.shown, isPreRefitResearch))
        notice(text::kPreRefitNotice, u"pre-refit-notice"_s);
    blocks.append(buildComparisonSection(symbol + u":held-out"_s, text::kHeldOut.in(l10n), Glyph::QueryStats,
                                         rows.horizons,
                                         buildEvidenceRows(rows.shown, rows.horizons, u"validation"_s, context), l10n));
    const int folds = forecastFoldCount(rows);
    // n counts from 1 for the title and the section id, while the evidence index starts at 0,
    // hence n - 1: "Fold 1" reads walk_forward object 0. With no folds, no section is added.
    for (int n = 1; n <= folds; ++n) {
        const QString title = text::kFolds.in(l10n) + u" \u00b7 "_s + text::kFold.in(l10n) + u' ' + QString::number(n);
        blocks.append(buildComparisonSection(
            symbol + u":fold:"_s + QString::number(n), title, Glyph::StackedLineChart, rows.horizons,
            buildEvidenceRows(rows.shown, rows.horizons, u"validation"_s, context, n - 1), l10n));
    }
    // Added without a condition, so the section also appears when no row has forward evidence. The
    // nullopt is there only to reach the forward flag behind it.
    blocks.append(buildComparisonSection(
        symbol + u":current"_s, text::kCurrent.in(l10n), Glyph::FactCheckOutlined, rows.horizons,
        buildEvidenceRows(rows.shown, rows.horizons, u"forward_validation"_s, context, std::nullopt, true), l10n));
    if (anyRow(rows.shown, hasRollingEvidence)) {
        // The title carries a single window length for all horizons, the first usable one found.
        // Unlike the current section, this one is left out when no shown row has rolling evidence.
        const int days = forwardPolicyWindowDays(rows.shown, context.validationWindowDays);
        blocks.append(buildComparisonSection(
            symbol + u":rolling"_s, text::kRollingStart.in(l10n) + QString::number(days) + text::kRollingEnd.in(l10n),
            Glyph::FactCheckOutlined, rows.horizons,
            buildEvidenceRows(rows.shown, rows.horizons, u"forward_policy_validation"_s, context, std::nullopt, true),
            l10n));
    }
    notice(text::kDependenceNotice, u"dependence-notice"_s);
    return blocks;
}

} // namespace vantorel
