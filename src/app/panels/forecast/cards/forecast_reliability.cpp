/*
 * Turns the reliability data in one coin's rows into a comparison table and two notices. Each
 * table row pairs a label with a cell function that reads one horizon's JSON row, mostly from
 * reliability_metrics and otherwise from reliability or validation. Reason codes are translated
 * separately by reliabilityReasonLines, which the table uses for its reasons row. Grades, counts
 * and intervals arrive ready in the JSON; the code here words and colours them and does not work
 * out the grade.
 */
#include "panels/forecast/cards/forecast_reliability.h"

#include <array>

#include <QJsonArray>

#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/cards/forecast_card_texts.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace text = forecastCardText;

constexpr LocalizedText kTitle{u"Forecast reliability — published outcomes", u"Kebolehpercayaan ramalan — hasil diterbitkan",
                               u"预测可靠性 — 已发布预测的结果", u"預測可靠性 — 已發布預測的結果"};
constexpr LocalizedText kReasonsRow{u"Reliability checks not passed", u"Semakan kebolehpercayaan belum lulus",
                                    u"未通过的可靠性检查", u"未通過的可靠性檢查"};
constexpr LocalizedText kModelType{u"Model type", u"Jenis model", u"模型类型", u"模型類型"};
constexpr LocalizedText kSamples{u"Samples", u"Sampel", u"样本", u"樣本"};
constexpr LocalizedText kPriceBasis{u"Price estimate basis", u"Asas anggaran harga", u"价格估计依据", u"價格估計依據"};
// Replaces the usual variant wording when a row's price_prediction_method is "benchmark".
constexpr LocalizedText kBenchmark{u"No-change baseline (reference price)", u"Garis dasar tanpa perubahan (harga rujukan)",
                                   u"不变基准（参考价格）", u"不變基準（參考價格）"};
constexpr LocalizedText kDays{u"Observed UTC days", u"Hari UTC yang diperhatikan", u"有观测的 UTC 天数",
                              u"有觀測的 UTC 天數"};
constexpr LocalizedText kHitRate{u"Directional hit rate", u"Kadar ramalan arah yang betul", u"方向命中率", u"方向命中率"};
constexpr LocalizedText kBaselineHitRate{u"Baseline directional hit rate", u"Kadar ramalan arah garis dasar yang betul",
                                         u"基准方向命中率", u"基準方向命中率"};
constexpr LocalizedText kBalanced{u"Balanced directional accuracy", u"Ketepatan arah seimbang", u"方向均衡准确率",
                                  u"方向均衡準確率"};
constexpr LocalizedText kPrecision{u"Precision", u"Kejituan", u"精确率", u"精確率"};
// Observed comes before predicted, and the target rows print actual_n before predicted_n to match;
// swap both or neither.
constexpr LocalizedText kTargets{u"Observed / predicted targets", u"Sasaran diperhatikan / diramalkan",
                                 u"实际／预测类别目标数", u"實際／預測類別目標數"};
constexpr LocalizedText kBrier{u"Brier improvement · paired 95% interval", u"Peningkatan Brier · selang berpasangan 95%",
                               u"Brier 改善 · 配对 95% 区间", u"Brier 改善 · 配對 95% 區間"};
constexpr LocalizedText kMae{u"Price-error improvement · paired 95% interval (%)",
                             u"Peningkatan ralat harga · selang berpasangan 95% (%)", u"价格误差改善 · 配对 95% 区间 (%)",
                             u"價格誤差改善 · 配對 95% 區間 (%)"};
constexpr LocalizedText kCalibration{u"Largest class calibration error", u"Ralat penentukuran kelas terbesar",
                                     u"最大类别校准误差", u"最大類別校準誤差"};
constexpr LocalizedText kCoverage{u"Observed forward range coverage", u"Liputan julat ke hadapan yang diperhatikan",
                                  u"实际前向区间覆盖率", u"實際前向區間覆蓋率"};
constexpr LocalizedText kBand{u"Current probability band · observed frequency / samples",
                              u"Julat kebarangkalian semasa · kekerapan diperhatikan / sampel",
                              u"当前概率区间 · 实测频率 / 样本数", u"目前機率區間 · 實測頻率 / 樣本數"};
constexpr LocalizedText kUnverified{u"Excluded: availability time unverified", u"Dikecualikan: masa tersedia belum disahkan",
                                    u"排除：可用时间未经验证", u"排除：可用時間未經驗證"};
constexpr LocalizedText kLate{u"Excluded: late or invalid publication", u"Dikecualikan: penerbitan lewat atau tidak sah",
                              u"已排除：发布过晚或无效", u"已排除：發布過晚或無效"};
constexpr LocalizedText kRecent{u"Recent published outcomes", u"Hasil ramalan diterbitkan terkini", u"近期已发布预测结果",
                                u"近期已發布預測結果"};
constexpr LocalizedText kRequired{u"Required", u"Diperlukan", u"要求", u"要求"};

// The 100 targets and 20 days are repeated as bounds in reasonLine, and the figures are plain text
// in each language. If a threshold changes, every copy has to be edited, since nothing here
// derives one from another.
constexpr LocalizedText kGradeNotice{
    u"This grade combines held-out research with publication-verified forward outcomes. Reliability requires at "
    u"least 100 scored targets, 20 observed UTC days and directional evidence; the current probability band needs at "
    u"least 40 observations. Estimated 95% intervals use moving seven-day blocks. Rolling-policy evidence is not "
    u"validation of the newest model alone. Paper monitoring only.",
    u"Gred ini menggabungkan penyelidikan ujian simpanan dengan hasil ke hadapan yang disahkan penerbitannya. "
    u"Kebolehpercayaan memerlukan sekurang-kurangnya 100 sasaran berskor, 20 hari UTC diperhatikan dan bukti arah; "
    u"julat kebarangkalian semasa memerlukan sekurang-kurangnya 40 pemerhatian. Anggaran selang 95% menggunakan blok "
    u"tujuh hari bergerak. Bukti dasar bergulir bukan pengesahan model terbaharu sahaja. Pemantauan simulasi sahaja.",
    u"此评级结合留出研究与经发布验证的前向结果。可靠性至少需要 100 个已评分目标、20 个有观测的 UTC 天数及方向证据；"
    u"当前概率区间至少需要 40 个观测。估计的 95% 区间采用滚动七天区块。滚动策略证据并不单独验证最新模型。仅供模拟交易监测。",
    u"此評級結合留出研究與經發布驗證的前向結果。可靠性至少需要 100 個已評分目標、20 個有觀測的 UTC 天數及方向證據；"
    u"目前機率區間至少需要 40 個觀測。估計的 95% 區間採用滾動七天區塊。滾動策略證據並不單獨驗證最新模型。僅供模擬交易監測。"};
constexpr LocalizedText kBandNotice{
    u"Probability-band evidence counts only forecasts where that direction was the unique leader. Tied predictions do "
    u"not count. Recent checks use the evaluation time, not the last available outcome.",
    u"Bukti julat kebarangkalian hanya mengira ramalan yang arahnya satu-satunya pendahulu. Ramalan seri tidak "
    u"dikira. Semakan terkini menggunakan masa penilaian, bukan hasil terakhir yang tersedia.",
    u"概率区间证据只计入该方向为唯一领先方向的预测。并列预测不计入。近期检查使用评估时间，而非最后可用的结果。",
    u"機率區間證據只計入該方向為唯一領先方向的預測。並列預測不計入。近期檢查使用評估時間，而非最後可用的結果。"};

// Pairs a reason code with fixed wording. The code is only a view, which is fine for the string
// literals used in kReasons because they live as long as the program.
struct ReasonText
{
    QStringView code;
    LocalizedText text;
};

// Reasons whose text needs no measured value; those that quote a figure or a bound are handled in
// reasonLine before this table is searched. The size is written out: an extra entry fails to
// compile until it is raised, while a size that is too large would leave blank entries at the end.
// Some codes share one wording on purpose of display, so the text cannot be mapped back to a code.
constexpr std::array<ReasonText, 11> kReasons{{
    {u"BASELINE_ADVANTAGE_NOT_ESTABLISHED",
     {u"No demonstrated improvement", u"Tiada peningkatan yang dibuktikan", u"尚无已证实的改善", u"尚無已證實的改善"}},
    {u"RESEARCH_CHECKS_FAILED",
     {u"Quality checks not passed", u"Semakan kualiti tidak lulus", u"未通过质量检查", u"未通過品質檢查"}},
    {u"CURRENT_PROBABILITY_BAND_EVIDENCE",
     {u"Current probability band needs more evidence", u"Julat kebarangkalian semasa memerlukan lebih banyak bukti",
      u"当前概率区间需要更多证据", u"目前機率區間需要更多證據"}},
    {u"CURRENT_FEATURE_DRIFT", text::kUnfamiliar},
    {u"CURRENT_VERSION_BASELINE_NOT_BEATEN",
     {u"Recent underperformance", u"Prestasi terkini kurang baik", u"近期表现落后", u"近期表現落後"}},
    {u"RECENT_BASELINE_NOT_BEATEN",
     {u"Recent underperformance", u"Prestasi terkini kurang baik", u"近期表现落后", u"近期表現落後"}},
    {u"RECENT_CALIBRATION_ERROR",
     {u"Recent probability calibration has deteriorated.", u"Penentukuran kebarangkalian terkini telah merosot.",
      u"近期概率校准表现下降。", u"近期機率校準表現下降。"}},
    {u"RECENT_INTERVAL_COVERAGE",
     {u"Recent observed price-range coverage is outside 75–90%.",
      u"Liputan julat harga terkini yang diperhatikan di luar 75–90%.", u"近期实测价格区间覆盖率不在 75–90% 范围内。",
      u"近期實測價格區間覆蓋率不在 75–90% 範圍內。"}},
    {u"RECENT_EVIDENCE_INSUFFICIENT",
     {u"Fewer than 40 verified outcomes in the last 30 days.", u"Kurang daripada 40 hasil disahkan dalam 30 hari terakhir.",
      u"最近 30 天内少于 40 个已验证结果。", u"最近 30 天內少於 40 個已驗證結果。"}},
    {u"FORWARD_EVIDENCE_INCOMPLETE", {u"Incomplete evidence", u"Bukti tidak lengkap", u"证据不完整", u"證據不完整"}},
    {u"ORIGINAL_INPUTS_MISSING", {u"Incomplete evidence", u"Bukti tidak lengkap", u"证据不完整", u"證據不完整"}},
}};

// The code is the key under by_class in the metrics, so it must match the JSON exactly, while the
// text is only what the reader sees.
struct ClassLabel
{
    QString code;
    LocalizedText text;
};

// The order here is the order of the per-class rows: bullish, bearish, neutral. The list is built
// on first use and then kept, because its QString members rule out a constexpr table like
// kReasons.
const std::array<ClassLabel, 3> &classes()
{
    static const std::array<ClassLabel, 3> list{{{u"UP"_s, text::kBullish},
                                                 {u"DOWN"_s, text::kBearish},
                                                 {u"SIDEWAYS"_s, text::kNeutral}}};
    return list;
}

QJsonObject metricsOf(const QJsonObject &row)
{
    return mapFieldOrEmpty(row, u"reliability_metrics"_s);
}

// The uncertainty object sits inside reliability_metrics, not beside it. It supplies both
// day_blocks and the paired intervals.
QJsonObject uncertaintyOf(const QJsonObject &row)
{
    return mapFieldOrEmpty(metricsOf(row), u"uncertainty"_s);
}

// Returns a suffix with its own leading space, so it can be appended directly to a label or value.
// In English the bound "≥ 100" gives " (Required: ≥ 100)".
QString requirement(const AppLocalizations &l10n, QStringView bound)
{
    return u" ("_s + kRequired.in(l10n) + u": "_s + bound + u')';
}

// Words one reason in three stages: codes that quote a bound, then the fixed table, then a general
// fallback. For FORWARD_SAMPLES with a sample count shown as 64, the English line is "Samples: 64
// (Required: ≥ 100)". The bounds are display text only; the code's presence in the row decides
// that a check is listed, and no value is compared here.
QString reasonLine(const QString &code, const QJsonObject &row, const AppLocalizations &l10n)
{
    const QJsonObject metrics = metricsOf(row);
    if (code == u"FORWARD_SAMPLES")
        return kSamples.in(l10n) + u": "_s + plainValueText(metrics.value(u"n"_s)) + requirement(l10n, u"\u2265 100");
    if (code == u"DAY_BLOCKS")
        return kDays.in(l10n) + u": "_s + plainValueText(uncertaintyOf(row).value(u"day_blocks"_s))
               + requirement(l10n, u"\u2265 20");
    // Gives only the bound, because the counts behind it are kept per class and per side, six
    // numbers in all. The target rows of view 2 list them.
    if (code == u"DIRECTIONAL_CLASS_EVIDENCE")
        return kTargets.in(l10n) + requirement(l10n, u"\u2265 20");
    if (code == u"CALIBRATION_ERROR")
        return kCalibration.in(l10n) + u": "_s + forecastDecimal3(metrics.value(u"max_class_calibration_error"_s))
               + requirement(l10n, u"\u2264 0.100");
    // The same 75–90% span is written out in the RECENT_INTERVAL_COVERAGE text, which speaks of
    // recent outcomes; this one quotes the overall interval_coverage.
    if (code == u"INTERVAL_COVERAGE")
        return kCoverage.in(l10n) + u": "_s + formatPercent1(metrics.value(u"interval_coverage"_s))
               + requirement(l10n, u"75\u201390%");
    for (const ReasonText &reason : kReasons) {
        if (reason.code == code)
            return reason.text.in(l10n);
    }
    // A code without wording still yields a line, so an unknown reason is not silently dropped
    // from the list.
    return text::kInsufficientEvidence.in(l10n);
}

// A cell with default colour, normal weight and no key. The named fields must follow the order in
// which ForecastTableCell declares them, or the initialiser does not compile.
ForecastTableCell plain(QString value)
{
    return {.text = std::move(value), .color = {}, .bold = false, .semanticsLabel = {}, .key = {}};
}

// Joins a share and the sample count behind it, both from the same object, so a percentage is not
// shown without its base. The caller names the share: "observed" for the probability band,
// "accuracy" for the recent windows.
QString ratioText(const QJsonObject &object, const QString &fraction)
{
    return formatPercent1(object.value(fraction)) + u" / "_s + plainValueText(object.value(u"n"_s));
}
} // namespace

// Lists a row's reasons in their first-seen order, with repeated codes dropped: codes A, B, A give
// two lines, A then B. The result is empty when there are no reasons, and the caller has to
// provide its own text for that case.
QStringList reliabilityReasonLines(const QJsonObject &row, const AppLocalizations &l10n)
{
    QStringList codes;
    for (const QJsonValue &reason : mapFieldOrEmpty(row, u"reliability"_s).value(u"reasons"_s).toArray()) {
        // A reason that is not a string is kept as an empty code. No branch or table entry matches
        // it, so it ends up as the general insufficient-evidence line.
        const QString code = reason.isString() ? reason.toString() : QString();
        if (!codes.contains(code))
            codes.append(code);
    }
    QStringList lines;
    for (const QString &code : codes)
        lines.append(reasonLine(code, row, l10n));
    return lines;
}

ForecastBlocks buildForecastReliability(const ForecastCardRows &rows, const ForecastCardContext &context)
{
    // One shown row with a reliability object is enough to build the section, and then every
    // horizon keeps its column. Rows removed by the filters do not count, so the whole section can
    // vanish when the filters change.
    if (!anyRow(rows.shown, [](const QJsonObject &row) { return row.value(u"reliability"_s).isObject(); }))
        return {};
    const ThemeTokens &theme = context.theme;
    const AppLocalizations &l10n = context.l10n;
    // View 2 adds seven rows: three target counts, one late-publication count and three recent
    // windows.
    const bool validation = context.view == 2;
    // The order of the add and metric calls below is the order of the rows on screen. There are 17
    // in every view, one more when a price method is present, and seven more in view 2, so at most
    // 25.
    QList<ForecastTableRow> lines;
    const auto add = [&](const QString &label, const ForecastCellFunction &cell) {
        lines.append(forecastMetricRow(label, rows.horizons, rows.shown, cell));
    };
    // Shorthand for rows that read only reliability_metrics and need no colour. The value function
    // is copied into the cell function, so the cell does not depend on the caller's temporary
    // lambda.
    const auto metric = [&](const QString &label, const std::function<QString(const QJsonObject &)> &value) {
        add(label, [value](const QJsonObject &row, int) { return plain(value(metricsOf(row))); });
    };
    // Only the exact status PAPER_MONITORING_SUPPORTED gets the rising colour; any other value, a
    // missing one included, takes the warning colour.
    add(text::kReadiness.in(l10n), [&](const QJsonObject &row, int) {
        const QJsonValue status = mapFieldOrEmpty(row, u"reliability"_s).value(u"status"_s);
        return ForecastTableCell{.text = reliabilityStatusLabel(status, l10n),
                                 .color = status == QJsonValue(u"PAPER_MONITORING_SUPPORTED"_s)
                                              ? risingDirectionColor(theme)
                                              : forecastWarningColor(theme),
                                 .bold = true, .semanticsLabel = {}, .key = {}};
    });
    add(kReasonsRow.in(l10n), [&](const QJsonObject &row, int) {
        QStringList reasons = reliabilityReasonLines(row, l10n);
        // With no reasons to list, the status label fills the cell so that it is not left blank.
        if (reasons.isEmpty())
            reasons.append(reliabilityStatusLabel(mapFieldOrEmpty(row, u"reliability"_s).value(u"status"_s), l10n));
        return ForecastTableCell{.text = reasons.join(u'\n'), .color = forecastWarningColor(theme), .bold = false,
                                 .semanticsLabel = {}, .key = {}};
    });
    add(kModelType.in(l10n), [&](const QJsonObject &row, int) {
        return plain(forecastVariantText(mapFieldOrEmpty(row, u"validation"_s).value(u"selected_basis"_s), l10n));
    });
    metric(kSamples.in(l10n), [](const QJsonObject &m) { return plainValueText(m.value(u"n"_s)); });
    // The row appears as soon as one shown horizon carries the key. The test is for the key's
    // presence, so even a null value brings the row in, and the other horizons get a cell too.
    if (anyRow(rows.shown, [](const QJsonObject &row) {
            return mapFieldOrEmpty(row, u"validation"_s).contains(u"price_prediction_method"_s);
        })) {
        add(kPriceBasis.in(l10n), [&](const QJsonObject &row, int) {
            const QJsonValue method = mapFieldOrEmpty(row, u"validation"_s).value(u"price_prediction_method"_s);
            return plain(method == QJsonValue(u"benchmark"_s) ? kBenchmark.in(l10n) : forecastVariantText(method, l10n));
        });
    }
    // Uses add instead of metric because uncertaintyOf starts from the whole row, while metric
    // hands over only the metrics object.
    add(kDays.in(l10n), [](const QJsonObject &row, int) {
        return plain(plainValueText(uncertaintyOf(row).value(u"day_blocks"_s)));
    });
    metric(kHitRate.in(l10n), [](const QJsonObject &m) { return formatPercent1(m.value(u"accuracy"_s)); });
    metric(kBaselineHitRate.in(l10n), [](const QJsonObject &m) { return formatPercent1(m.value(u"baseline_accuracy"_s)); });
    metric(kBalanced.in(l10n), [](const QJsonObject &m) { return formatPercent1(m.value(u"balanced_accuracy"_s)); });
    // Yields labels such as "Bullish · Precision", each reading by_class, then the class code,
    // then precision. The code is copied into the lambda, so the cell function does not refer back
    // to the loop.
    for (const ClassLabel &label : classes()) {
        const QString code = label.code;
        metric(label.text.in(l10n) + u" \u00b7 "_s + kPrecision.in(l10n), [code](const QJsonObject &m) {
            return formatPercent1(mapFieldOrEmpty(mapFieldOrEmpty(m, u"by_class"_s), code).value(u"precision"_s));
        });
    }
    if (validation) {
        for (const ClassLabel &label : classes()) {
            const QString code = label.code;
            metric(label.text.in(l10n) + u" \u00b7 "_s + kTargets.in(l10n), [code](const QJsonObject &m) -> QString {
                const QJsonObject entry = mapFieldOrEmpty(mapFieldOrEmpty(m, u"by_class"_s), code);
                return plainValueText(entry.value(u"actual_n"_s)) + u" / "_s
                       + plainValueText(entry.value(u"predicted_n"_s));
            });
        }
    }
    // Both rows read the same intervals object and differ only in label and key. The key is a
    // structured binding, and capturing it in the lambda requires C++20.
    for (const auto &[label, key] : {std::pair{kBrier.in(l10n), u"brier_advantage"_s},
                                     std::pair{kMae.in(l10n), u"mae_advantage"_s}}) {
        add(label, [&theme, key](const QJsonObject &row, int) {
            // The one interval value feeds both the text and the colour, so the two cannot
            // disagree about which figure they describe.
            const QJsonValue interval = mapFieldOrEmpty(uncertaintyOf(row), u"intervals"_s).value(key);
            return ForecastTableCell{.text = formatInterval(interval), .color = intervalTone(interval, theme),
                                     .bold = false, .semanticsLabel = {}, .key = {}};
        });
    }
    // Shows the same field in the same format as the CALIBRATION_ERROR reason, so the figure in
    // the reasons row matches this one.
    metric(kCalibration.in(l10n), [](const QJsonObject &m) {
        return forecastDecimal3(m.value(u"max_class_calibration_error"_s));
    });
    metric(kCoverage.in(l10n), [](const QJsonObject &m) { return formatPercent1(m.value(u"interval_coverage"_s)); });
    // The probability band belongs to the reliability object and not to the metrics, which is why
    // this row goes through add.
    add(kBand.in(l10n), [](const QJsonObject &row, int) {
        return plain(ratioText(mapFieldOrEmpty(mapFieldOrEmpty(row, u"reliability"_s), u"probability_band"_s),
                               u"observed"_s));
    });
    metric(kUnverified.in(l10n), [](const QJsonObject &m) { return plainValueText(m.value(u"publication_unverified_n"_s)); });
    if (validation) {
        metric(kLate.in(l10n), [](const QJsonObject &m) { return plainValueText(m.value(u"late_publication_n"_s)); });
        // The day count serves twice: as the text key under recent_windows, so 30 looks up "30",
        // and in the label, which ends in "30d" in every language.
        for (int days : {7, 30, 90}) {
            metric(kRecent.in(l10n) + u" \u00b7 "_s + QString::number(days) + u'd', [days](const QJsonObject &m) {
                return ratioText(mapFieldOrEmpty(mapFieldOrEmpty(m, u"recent_windows"_s), QString::number(days)),
                                 u"accuracy"_s);
            });
        }
    }
    // The section key and both notice keys contain the symbol, so the blocks of different coins
    // stay distinct.
    ForecastSectionBlock section = buildComparisonSection(rows.symbol + u":reliability"_s, kTitle.in(l10n),
                                                          Glyph::FactCheckOutlined, rows.horizons, lines, l10n);
    return {section,
            ForecastNoticeBlock{.text = kGradeNotice.in(l10n), .warning = false,
                                .key = u"forecast-reliability-notice:"_s + rows.symbol},
            ForecastNoticeBlock{.text = kBandNotice.in(l10n), .warning = false,
                                .key = u"forecast-reliability-band-notice:"_s + rows.symbol}};
}

} // namespace vantorel
