/*
 * Turns the list under "validation" / "quality_checks" into display text: a dash when there is
 * nothing to grade, one sentence when every check passed, otherwise one line for each check that
 * did not. researchChecksSummary filters the entries, qualityCheckLine words a single check, and
 * checkLabel and formatCheckValue supply its name and its numbers. The check's code steers both:
 * it picks the label and also the number format, through the code lists below. A new code
 * therefore needs a label entry and, unless three decimals suit it, a place in one of the format
 * lists.
 */
#include "panels/forecast/cards/forecast_research_checks.h"

#include <array>
#include <cmath>

#include <QJsonArray>
#include <QStringList>

#include "l10n/localized_text.h"
#include "panels/forecast/cards/forecast_card_cells.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// One check code with its two wordings; the research flag of checkLabel picks between them. Checks
// that read the same in both reports repeat the text in both fields.
struct CheckLabel
{
    QStringView code;
    LocalizedText research;
    LocalizedText heldOut;
};

// Scanned from the top and the first equal code wins, so a code must appear only once. The size is
// written out and has to grow with the list.
constexpr std::array<CheckLabel, 11> kChecks{{
    {u"HELDOUT_SAMPLES", {u"Samples", u"Sampel", u"样本", u"樣本"},
     {u"Held-out samples", u"Sampel ujian simpanan", u"留出样本数", u"留出樣本數"}},
    {u"FOLD_SAMPLES", {u"Fold samples", u"Sampel lipatan", u"分折样本数", u"分折樣本數"},
     {u"Fold samples", u"Sampel lipatan", u"分折样本数", u"分折樣本數"}},
    {u"WALK_FORWARD_SKILL",
     {u"Combined walk-forward skill", u"Kemahiran gabungan ujian bergerak", u"前推综合优势", u"前推綜合優勢"},
     {u"Combined walk-forward skill", u"Kemahiran gabungan ujian bergerak", u"前推综合优势", u"前推綜合優勢"}},
    {u"HELDOUT_BRIER_SKILL",
     {u"Replay Brier skill", u"Kemahiran Brier main semula", u"回放Brier技巧分数", u"回放Brier技巧分數"},
     {u"Held-out Brier skill", u"Kemahiran Brier ujian simpanan", u"留出 Brier 优势", u"留出 Brier 優勢"}},
    {u"HELDOUT_MAE_SKILL", {u"Replay MAE skill", u"Kemahiran MAE main semula", u"回放MAE技巧分数", u"回放MAE技巧分數"},
     {u"Held-out MAE skill", u"Kemahiran MAE ujian simpanan", u"留出 MAE 优势", u"留出 MAE 優勢"}},
    {u"FOLD_STABILITY",
     {u"Folds beating the Brier baseline", u"Lipatan mengatasi garis dasar Brier", u"优于 Brier 基准的分折数",
      u"優於 Brier 基準的分折數"},
     {u"Folds beating the Brier baseline", u"Lipatan mengatasi garis dasar Brier", u"优于 Brier 基准的分折数",
      u"優於 Brier 基準的分折數"}},
    {u"INTERVAL_COVERAGE",
     {u"Observed forward range coverage", u"Liputan julat ke hadapan yang diperhatikan", u"实际前向区间覆盖率",
      u"實際前向區間覆蓋率"},
     {u"Held-out interval coverage", u"Liputan julat ujian simpanan", u"留出区间覆盖率", u"留出區間覆蓋率"}},
    {u"HELDOUT_OOD",
     {u"Held-out unfamiliar-condition fraction", u"Bahagian keadaan asing ujian simpanan", u"留出陌生条件占比",
      u"留出陌生條件占比"},
     {u"Held-out unfamiliar-condition fraction", u"Bahagian keadaan asing ujian simpanan", u"留出陌生条件占比",
      u"留出陌生條件占比"}},
    {u"CALIBRATION_ERROR",
     {u"Calibration error (class-average)", u"Ralat penentukuran (purata kelas)", u"校准误差（类别平均）",
      u"校準誤差（類別平均）"},
     {u"Held-out calibration error", u"Ralat penentukuran ujian simpanan", u"留出校准误差", u"留出校準誤差"}},
    {u"FOLD_COUNT",
     {u"Chronological replay folds", u"Lipatan ulangan kronologi", u"按时间顺序回放分折数", u"按時間順序回放分折數"},
     {u"Chronological replay folds", u"Lipatan ulangan kronologi", u"按时间顺序回放分折数", u"按時間順序回放分折數"}},
    {u"OOD_ABSTENTION",
     {u"Unfamiliar-condition abstentions", u"Pengecualian keadaan tidak biasa", u"陌生条件弃权次数",
      u"陌生條件棄權次數"},
     {u"Unfamiliar-condition abstentions", u"Pengecualian keadaan tidak biasa", u"陌生条件弃权次数",
      u"陌生條件棄權次數"}},
}};

// Codes whose labels the console words.
const QStringList kConsoleCodes{u"TRAINING_SAMPLES"_s, u"CALIBRATION_SAMPLES"_s, u"HELDOUT_INTERVAL_CONFIDENCE"_s,
                                u"HELDOUT_BRIER_INTERVAL"_s, u"HELDOUT_MAE_INTERVAL"_s};
// formatCheckValue tests the three format lists in the order percent, small interval, count, so a
// code present in two of them would take the earlier format.
const QStringList kPercentCodes{u"INTERVAL_COVERAGE"_s, u"HELDOUT_OOD"_s, u"HELDOUT_INTERVAL_CONFIDENCE"_s};
const QStringList kSmallIntervalCodes{u"HELDOUT_BRIER_INTERVAL"_s, u"HELDOUT_MAE_INTERVAL"_s};
const QStringList kCountCodes{u"HELDOUT_SAMPLES"_s, u"TRAINING_SAMPLES"_s, u"CALIBRATION_SAMPLES"_s,
                              u"FOLD_SAMPLES"_s, u"FOLD_STABILITY"_s, u"FOLD_COUNT"_s, u"OOD_ABSTENTION"_s};

constexpr LocalizedText kUnavailable{u"Unavailable", u"Tiada data", u"暂无数据", u"暫無資料"};
constexpr LocalizedText kRequired{u"Required", u"Diperlukan", u"要求", u"要求"};
constexpr LocalizedText kAllPassed{u"All research checks passed — not trading approval",
                                   u"Semua semakan penyelidikan lulus — bukan kelulusan dagangan",
                                   u"全部研究检查通过 — 不代表交易获准", u"全部研究檢查通過 — 不代表交易獲准"};

// The label comes from forecastCheckText for the console codes, else from kChecks. The console
// codes are tested first because kChecks has no entry for them and they would end as
// "Unavailable".
QString checkLabel(const QJsonObject &check, const AppLocalizations &l10n, bool research)
{
    const QJsonValue code = check.value(u"code"_s);
    const QString text = code.toString();
    if (kConsoleCodes.contains(text))
        return forecastCheckText(code, l10n);
    for (const CheckLabel &label : kChecks) {
        if (label.code != text)
            continue;
        QString words = (research ? label.research : label.heldOut).in(l10n);
        // Checks of different folds share this code, so the fold value is appended to tell their
        // lines apart.
        if (text == u"FOLD_SAMPLES")
            words += u' ' + (check.contains(u"fold"_s) ? plainValueText(check.value(u"fold"_s)) : QString());
        return words;
    }
    // A missing or unknown code gets a neutral word here, so the raw code never reaches the
    // screen.
    return kUnavailable.in(l10n);
}
} // namespace

QString formatCheckValue(const QString &code, const QJsonValue &value)
{
    // An absent key, null, text or boolean is no double and shows as a dash. The finiteness test
    // also protects the integer cast further down, which is undefined for infinities and NaN.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return u"\u2014"_s;
    const double number = value.toDouble();
    if (kPercentCodes.contains(code))
        return formatForecastPercent(value);
    // At three decimals a bound of 0.0004 would read 0.000 and look like zero, so tiny values keep
    // two significant digits. Zero itself is excluded, and exactly 0.001 takes the usual path.
    if (kSmallIntervalCodes.contains(code) && number != 0 && std::abs(number) < 0.001)
        return twoSignificantDigits(number);
    // Counts are cut toward zero, not rounded: 29.9 shows as 29, so a count just short of a bound
    // of 30 does not appear to meet it.
    if (kCountCodes.contains(code))
        return QString::number(static_cast<qint64>(std::trunc(number)));
    return forecastDecimal3(value);
}

// Gives "label: actual (Required: bounds)". With code HELDOUT_SAMPLES, minimum 30 and actual 12,
// the English held-out wording is "Held-out samples: 12 (Required: ≥ 30)".
QString qualityCheckLine(const QJsonObject &check, const AppLocalizations &l10n, bool researchWording)
{
    const QString code = check.value(u"code"_s).toString();
    QStringList bounds;
    // The presence of the key decides whether a bound is listed, so a null minimum still appears,
    // as a dash. Only a boolean true in "strict" gives ">", and it affects the minimum alone. When
    // both bounds exist they are joined by a comma, minimum first.
    if (check.contains(u"minimum"_s))
        bounds.append((check.value(u"strict"_s) == QJsonValue(true) ? u">"_s : u"\u2265"_s) + u' '
                      + formatCheckValue(code, check.value(u"minimum"_s)));
    if (check.contains(u"maximum"_s))
        bounds.append(u"\u2264 "_s + formatCheckValue(code, check.value(u"maximum"_s)));
    return checkLabel(check, l10n, researchWording) + u": "_s + formatCheckValue(code, check.value(u"actual"_s))
           + u" ("_s + kRequired.in(l10n) + u": "_s + bounds.join(u", "_s) + u')';
}

QString researchChecksSummary(const QJsonObject &map, const AppLocalizations &l10n, bool researchWording)
{
    // A value that is no list is read as no list at all.
    const QJsonArray list = mapFieldOrEmpty(map, u"validation"_s).value(u"quality_checks"_s).toArray();
    QList<QJsonObject> checks;
    // Entries that are no objects are dropped before the emptiness test, so a list holding nothing
    // else gives the dash and not the all-passed sentence.
    for (const QJsonValue &entry : list) {
        if (entry.isObject())
            checks.append(entry.toObject());
    }
    if (checks.isEmpty())
        return u"\u2014"_s;
    QStringList lines;
    for (const QJsonObject &check : checks) {
        // Only the exact text "PASS" counts as passed; a missing or unknown status puts the check
        // among the listed lines. An empty result can therefore be read as all passed, because the
        // case without checks has already returned.
        if (check.value(u"status"_s) != QJsonValue(u"PASS"_s))
            lines.append(qualityCheckLine(check, l10n, researchWording));
    }
    return lines.isEmpty() ? kAllPassed.in(l10n) : lines.join(u'\n');
}

} // namespace vantorel
