/*
 * Turns forecast rows, kept as JSON objects, into table cells, texts and colours.
 * forecastMetricRow builds one table row by calling a cell function for each horizon that has a
 * usable row. Numbers used in calculations are checked first, so a missing or mistyped one ends as
 * a dash, a muted colour or a fallback text instead of a zero. Nothing here changes the rows or
 * keeps results between calls.
 */
#include "panels/forecast/cards/forecast_card_cells.h"

#include <array>
#include <cmath>

#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/cards/forecast_card_texts.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kDash = u"\u2014"_s;
const QString kShadow = u"SHADOW"_s;
// Inclusive upper bound for a target time. It is below 2^53, so whole milliseconds up to it are
// exact in a double and isForecastEstimateValid can compare them with ==.
constexpr double kLastInstantMs = 8.64e15;

std::optional<double> finiteOf(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

struct ReliabilityLabel
{
    QStringView code;
    LocalizedText text;
};

// INSUFFICIENT_EVIDENCE has no entry, because reliabilityStatusLabel falls back to that wording
// for a code it does not find. A new entry needs the array size raised with it.
constexpr std::array<ReliabilityLabel, 10> kReliability{{
    {u"PAPER_MONITORING_SUPPORTED",
     {u"Evidence supports paper monitoring", u"Bukti menyokong pemantauan dagangan simulasi", u"证据支持模拟交易监测",
      u"證據支持模擬交易監測"}},
    {u"POLICY_SUPPORTED_VERSION_PENDING",
     {u"Policy improvement; current version still pending",
      u"Dasar menunjukkan peningkatan; versi semasa masih menunggu bukti", u"策略已有改善；当前模型版本仍待验证",
      u"策略已有改善；目前模型版本仍待驗證"}},
    {u"MEASURED_IMPROVEMENT",
     {u"Measured improvement over baseline", u"Peningkatan terukur berbanding garis dasar", u"相对基准的实测改善",
      u"相對基準的實測改善"}},
    {u"RESEARCH_CHECKS_FAILED",
     {u"Quality checks not passed", u"Semakan kualiti tidak lulus", u"未通过质量检查", u"未通過品質檢查"}},
    {u"NO_DEMONSTRATED_IMPROVEMENT",
     {u"No demonstrated improvement", u"Tiada peningkatan yang dibuktikan", u"尚无已证实的改善", u"尚無已證實的改善"}},
    {u"RECENT_UNDERPERFORMANCE",
     {u"Recent underperformance", u"Prestasi terkini kurang baik", u"近期表现落后", u"近期表現落後"}},
    {u"INCOMPLETE_EVIDENCE", {u"Incomplete evidence", u"Bukti tidak lengkap", u"证据不完整", u"證據不完整"}},
    {u"UNFAMILIAR_CONDITIONS", forecastCardText::kUnfamiliar},
    {u"PROBABILITY_BAND_UNSUPPORTED",
     {u"Current probability band needs more evidence", u"Julat kebarangkalian semasa memerlukan lebih banyak bukti",
      u"当前概率区间需要更多证据", u"目前機率區間需要更多證據"}},
    {u"OBSERVATIONAL_PAPER_IMPROVEMENT",
     {u"Observed paper-subset improvement", u"Peningkatan subset simulasi diperhatikan", u"观察到模拟交易子集改善",
      u"觀察到模擬交易子集改善"}},
}};

ForecastTableCell cellOf(QString text, std::optional<QColor> color = std::nullopt, bool bold = false)
{
    return {.text = std::move(text), .color = std::move(color), .bold = bold, .semanticsLabel = {}, .key = {}};
}

// A key that is not there gives Undefined, which finiteOf rejects and which equals neither true
// nor a string, so callers need no check of their own.
QJsonValue fieldOf(const QJsonObject &row, const QString &object, const QString &key)
{
    return mapFieldOrEmpty(row, object).value(key);
}

// Empty means no widening to show: a factor of 1.25 gives "1.25", while 1, anything lower or a
// missing factor gives nothing.
QString calibrationFactorText(const QJsonObject &row)
{
    const std::optional<double> factor = finiteOf(fieldOf(row, u"range_calibration"_s, u"factor"_s));
    return factor && *factor > 1 ? QString::number(*factor, 'f', 2) : QString();
}

// Ends close to zero keep two significant digits, so 0.0004 becomes "0.00040". An exact zero takes
// the ordinary path.
QString intervalEnd(double value)
{
    if (value != 0 && std::abs(value) < 0.001)
        return twoSignificantDigits(value);
    return forecastDecimal3(QJsonValue(value));
}

// Accepts exactly two numbers, taken as lower then upper without sorting; [0.1] or [0.1, null]
// gives nothing.
std::optional<std::pair<double, double>> intervalOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray list = value.toArray();
    if (list.size() != 2 || !list[0].isDouble() || !list[1].isDouble())
        return std::nullopt;
    return std::pair{list[0].toDouble(), list[1].toDouble()};
}
} // namespace

const ForecastTableCell &forecastDashCell()
{
    static const ForecastTableCell dash{.text = kDash, .color = {}, .bold = false, .semanticsLabel = {}, .key = {}};
    return dash;
}

ForecastTableRow forecastMetricRow(const QString &label, const QList<int> &horizons,
                                   const ForecastRowsByHorizon &values, const ForecastCellFunction &cell,
                                   bool shadowOnly)
{
    ForecastTableRow row{.label = label, .cells = {}, .emphasised = false};
    row.cells.reserve(horizons.size());
    for (int horizon : horizons) {
        const auto value = values.constFind(horizon);
        // A horizon with no row, or with one that is not ready when shadowOnly is set, still gets
        // a dash, so the cells stay lined up with the horizons. The shared dash is copied into
        // made, so the label added below does not leak into other rows.
        ForecastTableCell made = value == values.constEnd() || (shadowOnly && !isReadyForecastRow(*value))
                                     ? forecastDashCell()
                                     : cell(*value, horizon);
        // A label the cell brought itself is kept; otherwise the label "Median" and the text
        // "1.25" become "Median: 1.25".
        if (!made.semanticsLabel)
            made.semanticsLabel = label + u": "_s + made.text;
        row.cells.append(std::move(made));
    }
    return row;
}

bool isReadyForecastRow(const QJsonObject &row)
{
    return row.value(u"status"_s) == QJsonValue(kShadow);
}

bool hasRollingEvidence(const QJsonObject &row)
{
    return !mapFieldOrEmpty(row, u"forward_policy_validation"_s).isEmpty();
}

bool isPreRefitResearch(const QJsonObject &row)
{
    return fieldOf(row, u"validation"_s, u"validation_scope"_s) == QJsonValue(u"PRE_REFIT_RESEARCH"_s);
}

// Needs a JSON true, so 1 or "true" raises no warning, and drift on a row that is not ready is
// ignored.
bool hasDriftWarning(const QJsonObject &row)
{
    return isReadyForecastRow(row) && fieldOf(row, u"drift"_s, u"warning"_s) == QJsonValue(true);
}

bool hasDataQuality(const QJsonObject &row)
{
    return row.value(u"data_quality"_s).isObject();
}

bool anyRow(const ForecastRowsByHorizon &rows, const std::function<bool(const QJsonObject &)> &test)
{
    return std::any_of(rows.cbegin(), rows.cend(), test);
}

// Takes the maximum so far, so that callers can feed it one list after another. Entries that are
// not objects are left out: with soFar 1 and folds [{}, null, {}] the count is 2, and so is the
// result.
int maxFoldCount(int soFar, const QJsonArray &folds)
{
    const auto objects = static_cast<int>(std::count_if(folds.begin(), folds.end(),
                                                        [](const QJsonValue &fold) { return fold.isObject(); }));
    return std::max(soFar, objects);
}

bool isForecastEstimateValid(const QJsonObject &row, int horizon)
{
    if (!isReadyForecastRow(row))
        return false;
    const std::optional<double> source = finiteOf(row.value(u"source_at_ms"_s));
    const std::optional<double> target = finiteOf(row.value(u"target_at_ms"_s));
    const std::optional<double> reference = finiteOf(row.value(u"reference_price"_s));
    const std::optional<double> median = finiteOf(fieldOf(row, u"price_range"_s, u"median"_s));
    // For horizon 60 the target must lie exactly 60 × 60000 = 3600000 ms after the source; one
    // millisecond off makes the estimate invalid. The reference and median must both be above
    // zero.
    return source && *source > 0 && target && *target <= kLastInstantMs
           && *target - *source == static_cast<double>(horizon) * 60000.0 && reference && *reference > 0 && median
           && *median > 0;
}

QColor signedChangeColor(const QJsonValue &value, const ThemeTokens &theme)
{
    const std::optional<double> number = finiteOf(value);
    if (number && *number > 0)
        return risingDirectionColor(theme);
    if (number && *number < 0)
        return fallingDirectionColor(theme);
    return forecastMutedColor(theme);
}

// With a factor of 1.25 the cell shows "(×1.25)" after the range, while the semantics label
// explains the widening in words. As that label is set here, forecastMetricRow does not put the
// row's own label in front.
ForecastTableCell withRangeCalibration(const QJsonObject &row, const QString &range, const AppLocalizations &l10n)
{
    const QString factor = calibrationFactorText(row);
    if (factor.isEmpty())
        return cellOf(range);
    ForecastTableCell cell = cellOf(range + u" (\u00d7"_s + factor + u')');
    const QString widened = l10n.pick(u"Range widened \u00d7%1 from recent live outcomes",
                                      u"Julat diluaskan \u00d7%1 berdasarkan hasil langsung terkini",
                                      u"根据近期实盘结果将区间放宽 \u00d7%1", u"根據近期實盤結果將區間放寬 \u00d7%1")
                                .arg(factor);
    cell.semanticsLabel = range + u". "_s + widened;
    return cell;
}

ForecastTableCell medianChangeWithArrow(const QJsonObject &row, const ThemeTokens &theme)
{
    // NAN stands for a missing number and carries through the arithmetic, and a zero reference
    // gives infinity or NaN, so the one isfinite test below catches them all.
    const double median = fieldOf(row, u"price_range"_s, u"median"_s).toDouble(NAN);
    const double reference = row.value(u"reference_price"_s).toDouble(NAN);
    const double change = (median / reference - 1.0) * 100.0;
    if (!std::isfinite(change))
        return forecastDashCell();
    // The arrow carries the sign, hence the absolute value: 99 against 100 shows "▼1.000%", and no
    // change shows "0.000%" without an arrow.
    const QString arrow = change > 0 ? u"\u25b2"_s : change < 0 ? u"\u25bc"_s : QString();
    return cellOf(arrow + QString::number(std::abs(change), 'f', 3) + u'%', signedChangeColor(QJsonValue(change), theme));
}

QString reliabilityStatusLabel(const QJsonValue &status, const AppLocalizations &l10n)
{
    if (status.isString()) {
        const QString code = status.toString();
        for (const ReliabilityLabel &label : kReliability) {
            if (label.code == code)
                return label.text.in(l10n);
        }
    }
    return forecastCardText::kInsufficientEvidence.in(l10n);
}

ForecastTableCell forecastEvidenceCell(int horizon, const ForecastRowsByHorizon &shown,
                                       const ForecastRowsByHorizon &all, const ForecastCardContext &context)
{
    const ThemeTokens &theme = context.theme;
    const auto found = shown.constFind(horizon);
    // A horizon found in all but not in shown reads as excluded; one in neither reads as no data.
    if (found == shown.constEnd())
        return cellOf(all.contains(horizon) ? forecastCardText::kExcluded.in(context.l10n)
                                            : forecastCardText::kNoData.in(context.l10n),
                      forecastMutedColor(theme));
    const QJsonObject &row = *found;
    // The first test that applies decides the text, so a reliability status is not reached for a
    // row that is not ready, has an invalid estimate or carries a drift warning.
    if (!isReadyForecastRow(row))
        return cellOf(forecastStatusLabel(row.value(u"status"_s), context.l10n), forecastWarningColor(theme));
    if (!isForecastEstimateValid(row, horizon))
        return cellOf(forecastCardText::kNotReady.in(context.l10n), forecastWarningColor(theme));
    if (fieldOf(row, u"drift"_s, u"warning"_s) == QJsonValue(true))
        return cellOf(forecastCardText::kUnfamiliar.in(context.l10n), forecastWarningColor(theme));
    const QJsonValue status = fieldOf(row, u"reliability"_s, u"status"_s);
    const bool absent = status.isUndefined() || status.isNull();
    const QString code = status.toString();
    QString text;
    // Without context.staff the detailed outcome gives way to broader wording: an absent status
    // with model_quality NO_EDGE reads as experimental, and an absent one with any other quality
    // as collecting. With it, an absent status shows the quality text instead.
    if (!context.staff && (code == u"RESEARCH_CHECKS_FAILED"
                           || (absent && row.value(u"model_quality"_s) == QJsonValue(u"NO_EDGE"_s))))
        text = forecastCardText::kExperimental.in(context.l10n);
    else if (!context.staff && (absent || code == u"INSUFFICIENT_EVIDENCE" || code == u"PROBABILITY_BAND_UNSUPPORTED"))
        text = forecastCardText::kCollecting.in(context.l10n);
    else if (context.staff && absent)
        text = forecastQualityText(row.value(u"model_quality"_s), context.l10n);
    else
        text = reliabilityStatusLabel(status, context.l10n);
    // The colour depends on the code alone, whichever wording was chosen above:
    // PAPER_MONITORING_SUPPORTED gets the rising colour and everything else the warning one.
    return cellOf(text, code == u"PAPER_MONITORING_SUPPORTED" ? risingDirectionColor(theme) : forecastWarningColor(theme),
                  true);
}

ForecastTableCell referencePriceCell(const QJsonObject &row)
{
    return cellOf(formatForecastNumber(row.value(u"reference_price"_s)), std::nullopt, true);
}

ForecastTableCell priceRangeCell(const QJsonObject &row, const AppLocalizations &l10n)
{
    const QJsonObject range = mapFieldOrEmpty(row, u"price_range"_s);
    return withRangeCalibration(row,
                                formatForecastNumber(range.value(u"low"_s)) + u" \u2013 "_s
                                    + formatForecastNumber(range.value(u"high"_s)),
                                l10n);
}

ForecastTableCell medianPriceCell(const QJsonObject &row, const ThemeTokens &theme)
{
    return cellOf(formatForecastNumber(fieldOf(row, u"price_range"_s, u"median"_s)), theme.primary, true);
}

ForecastTableCell medianChangeCell(const QJsonObject &row, const ThemeTokens &theme)
{
    const std::optional<double> reference = finiteOf(row.value(u"reference_price"_s));
    const std::optional<double> median = finiteOf(fieldOf(row, u"price_range"_s, u"median"_s));
    if (!reference || *reference <= 0 || !median)
        return forecastDashCell();
    const QJsonValue change((*median / *reference - 1.0) * 100.0);
    return cellOf(forecastDecimal3(change) + u'%', signedChangeColor(change, theme));
}

ForecastTableCell moveThresholdCell(const QJsonObject &row)
{
    // The number is shown as a percentage as it stands, unlike in formatPercent1, where 0.523 is
    // scaled to "52.3%".
    const QJsonValue threshold = row.value(u"meaningful_move_threshold_pct"_s);
    return cellOf(finiteOf(threshold) ? forecastDecimal3(threshold) + u'%' : kDash);
}

ForecastTableCell timestampCell(const QJsonObject &row, const QString &field, const QTimeZone &zone)
{
    return cellOf(formatForecastTimestamp(row.value(field), zone));
}

ForecastTableCell sourceCloseCell(const QJsonObject &row, const QTimeZone &zone)
{
    return timestampCell(row, u"source_at_ms"_s, zone);
}

ForecastTableCell targetTimeCell(const QJsonObject &row, const QTimeZone &zone, const ThemeTokens &theme)
{
    return cellOf(formatForecastTimestamp(row.value(u"target_at_ms"_s), zone), theme.primary);
}

ForecastTableCell closedCandlesCell(const QJsonObject &row)
{
    return cellOf(plainValueText(fieldOf(row, u"data_quality"_s, u"closed_candles"_s)));
}

ForecastTableCell sourceAgeCell(const QJsonObject &row)
{
    return cellOf(forecastDecimal3(fieldOf(row, u"data_quality"_s, u"source_age_seconds"_s)));
}

ForecastTableCell maxFeatureZCell(const QJsonObject &row, const ThemeTokens &theme)
{
    const bool warning = fieldOf(row, u"drift"_s, u"warning"_s) == QJsonValue(true);
    return cellOf(forecastDecimal3(fieldOf(row, u"drift"_s, u"max_abs_z"_s)),
                  warning ? std::optional<QColor>(forecastWarningColor(theme)) : std::nullopt);
}

QString formatPercent1(const QJsonValue &value)
{
    const std::optional<double> number = finiteOf(value);
    return number ? QString::number(*number * 100.0, 'f', 1) + u'%' : kDash;
}

QString formatInterval(const QJsonValue &value)
{
    const auto interval = intervalOf(value);
    if (!interval)
        return kDash;
    return intervalEnd(interval->first) + u" \u2013 "_s + intervalEnd(interval->second);
}

QColor intervalTone(const QJsonValue &value, const ThemeTokens &theme)
{
    const auto interval = intervalOf(value);
    // Coloured only when the whole interval lies on one side of zero: [0.01, 0.04] is rising,
    // [-0.02, 0.03] is muted, and one that touches zero is muted as well.
    if (interval && interval->first > 0)
        return risingDirectionColor(theme);
    if (interval && interval->second < 0)
        return fallingDirectionColor(theme);
    return forecastMutedColor(theme);
}

QString twoSignificantDigits(double value)
{
    // The exponent after rounding to two digits decides the form, as toPrecision does.
    const QString scientific = QString::number(value, 'e', 1);
    // 0.0996 rounds to "1.0e-01", so the exponent is -1 and the result "0.10"; taking the exponent
    // before rounding would give one digit too many, "0.100".
    const qsizetype e = scientific.indexOf(u'e');
    const int exponent = scientific.mid(e + 1).toInt();
    // Inside this range 1 - exponent cannot be negative: 12.3 has exponent 1 and becomes "12".
    // Outside it, 123 becomes "1.2e+2", with the exponent's leading zero dropped.
    if (exponent < -6 || exponent >= 2)
        return scientific.left(e) + u'e' + (exponent < 0 ? u"-"_s : u"+"_s) + QString::number(std::abs(exponent));
    return QString::number(value, 'f', 1 - exponent);
}

QString plainValueText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return kDash;
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return kDash;
        // Whole numbers are printed through an integer, because QString::number on a double keeps
        // six significant digits by default and would turn 1234567 into "1.23457e+06". The bound
        // keeps the cast within qint64.
        if (number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number);
    }
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return kDash;
}

} // namespace vantorel
