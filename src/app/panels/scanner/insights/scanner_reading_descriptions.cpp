/*
 * Turns one JSON scanner reading into display text and colours. Both public text functions go
 * through one builder, and the form handed down with the reading picks the number format and how
 * the figures are grouped into lines. Breakout text is a block of its own: the status is first
 * mapped to a label, and an empty label drops the whole block. Labels are looked up in the current
 * language at the time of the call, so a finished string keeps its old language until it is built
 * again.
 */
#include "panels/scanner/insights/scanner_reading_descriptions.h"

#include <cmath>

#include <QJsonArray>
#include <QStringList>

#include "foundation/values/number_text.h"
#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"
#include "l10n/column_value_labels.h"
#include "l10n/direction_labels.h"
#include "panels/evidence/evidence_values.h"
#include "panels/scanner/insights/scanner_insights_texts.h"
#include "panels/scanner/painters/marker_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kJoin = u"  •  "_s;

bool present(const QJsonObject &reading, const QString &key)
{
    const QJsonValue value = reading.value(key);
    return !value.isUndefined() && !value.isNull();
}

QString label(const QString &key)
{
    if (key == u"observed_at"_s)
        return scannerInsightsText::observedAt();
    return columnLabel(AppLocalizations::current(), key);
}

QString direction(const QJsonValue &value)
{
    return directionLabel(AppLocalizations::current(), value.toVariant());
}

QString tag(const QJsonValue &value)
{
    return indicatorTagLabel(AppLocalizations::current(), value.toVariant());
}

QString timeOf(const QJsonValue &value)
{
    return shortTimestampLabel(value.toVariant());
}

// The hover form rounds by size through formatReadingNumber; the tooltip form hands the value as
// it came to formatNumberText.
QString numberOf(const QJsonValue &value, ReadingForm form)
{
    return form == ReadingForm::Hover ? formatReadingNumber(value) : formatNumberText(value.toVariant());
}

// A missing or non-text value gives an empty string, which matches none of the words compared
// below, while " watch " is read as "WATCH".
QString upperText(const QJsonValue &value)
{
    return value.isString() ? value.toString().trimmed().toUpper() : QString();
}

QString describe(const QJsonObject &r, ReadingForm form)
{
    QStringList lines;
    const auto figure = [&](const QString &key) -> QString { return label(key) + u": "_s + numberOf(r.value(key), form); };
    // Going through QVariant lets a timeframe sent as a number still show, and a missing one
    // becomes empty text instead of dropping the line.
    lines.append(r.value(u"timeframe"_s).toVariant().toString() + u"  "_s + timeOf(r.value(u"timestamp"_s)));
    const QString trend = label(u"trend"_s) + u": "_s + direction(r.value(u"trend"_s));
    if (form == ReadingForm::Hover) {
        lines.append(trend + kJoin + figure(u"confidence_score"_s));
        lines.append(figure(u"price"_s) + kJoin + figure(u"rsi_value"_s) + kJoin + figure(u"atr"_s));
    } else {
        lines.append(trend);
        for (const QString &key : {u"confidence_score"_s, u"price"_s, u"rsi_value"_s, u"atr"_s})
            lines.append(figure(key));
    }
    for (const QString &key : {u"ema_tag"_s, u"obv_tag"_s, u"rsi_tag"_s, u"macd_tag"_s})
        lines.append(label(key) + u": "_s + tag(r.value(key)));
    // Unlike the breakout figures, the values in brackets have no presence check, so the line has
    // the same parts for every reading.
    lines.append(label(u"kdj_tag"_s) + u": "_s + tag(r.value(u"kdj_tag"_s)) + u" (K "_s
                 + numberOf(r.value(u"kdj_k"_s), form) + u", D "_s + numberOf(r.value(u"kdj_d"_s), form) + u", J "_s
                 + numberOf(r.value(u"kdj_j"_s), form) + u')');
    lines.append(label(u"bbi_tag"_s) + u": "_s + tag(r.value(u"bbi_tag"_s)) + u" ("_s
                 + numberOf(r.value(u"bbi_value"_s), form) + u')');
    lines.append(label(u"early_warning_direction"_s) + u": "_s + direction(r.value(u"early_warning_direction"_s)));
    // The block may hold several lines but is added as one item; its inner line breaks merge with
    // the final join. The empty check avoids a blank line.
    if (const QString details = breakoutDetails(r, form); !details.isEmpty())
        lines.append(details);
    // Only the flag itself counts: a text "true" is no flag.
    const bool above = r.value(u"vwap_above"_s).isBool() && r.value(u"vwap_above"_s).toBool();
    // A missing flag shows the same sign as a false one.
    lines.append(label(u"vwap_above"_s) + u": "_s + (above ? u"✓"_s : u"−"_s));
    // The observation time appears just for a reading marked as carried forward. toBool(false)
    // turns a text "true" into false, so here too the flag must be a real boolean.
    if (r.value(u"carried_forward"_s).toBool(false) && present(r, u"observed_at"_s))
        lines.append(label(u"observed_at"_s) + u": "_s + timeOf(r.value(u"observed_at"_s)));
    return lines.join(u'\n');
}
} // namespace

QString readingTooltip(const QJsonObject &reading)
{
    return describe(reading, ReadingForm::Hover);
}

QString tileTooltipText(const QJsonObject &reading)
{
    return describe(reading, ReadingForm::Tooltip);
}

QString breakoutStatusLabel(const QJsonObject &reading)
{
    const QString status = upperText(reading.value(u"breakout_status"_s));
    if (status == u"WATCH"_s)
        return scannerInsightsText::breakoutWatch();
    if (status == u"CONFIRMED"_s)
        return scannerInsightsText::confirmedBreakout();
    if (status == u"FAILED"_s)
        return scannerInsightsText::failedBreakout();
    // SHORT is the one direction that reads as bearish; a missing or unknown direction gets the
    // bullish label.
    if (status == u"BREAKOUT"_s)
        return upperText(reading.value(u"breakout_direction"_s)) == u"SHORT"_s ? scannerInsightsText::bearishBreakdown()
                                                                               : scannerInsightsText::bullishBreakout();
    return {};
}

QString breakoutDetails(const QJsonObject &r, ReadingForm form)
{
    // The label doubles as the gate: a status it doesn't know hides the level and ratio figures
    // too, even when the reading carries them.
    const QString status = breakoutStatusLabel(r);
    if (status.isEmpty())
        return {};
    namespace t = scannerInsightsText;
    QStringList lines{status + u": "_s + direction(r.value(u"breakout_direction"_s))};
    if (form == ReadingForm::Hover && present(r, u"breakout_observed_at"_s))
        lines.append(label(u"observed_at"_s) + u": "_s + timeOf(r.value(u"breakout_observed_at"_s)));
    // Skips a figure that is missing or null, so the block shrinks to what the reading holds. In
    // hover form a ratio of 1.5 with the suffix "x" reads "1.50x".
    const auto line = [&](const QString &key, const QString &name, const QString &suffix) {
        if (present(r, key))
            lines.append(name + u": "_s + numberOf(r.value(key), form) + suffix);
    };
    line(u"breakout_level"_s, t::breakoutLevel(), {});
    line(u"support_level"_s, t::support(), {});
    line(u"resistance_level"_s, t::resistance(), {});
    line(u"breakout_volume_ratio"_s, t::volumeExpansion(), u"x"_s);
    line(u"breakout_atr_ratio"_s, t::atrExpansion(), u"x"_s);
    const QJsonValue aligned = r.value(u"breakout_aligned_timeframes"_s);
    if (aligned.isArray()) {
        QStringList items;
        for (const QJsonValue &item : aligned.toArray())
            items.append(item.toVariant().toString());
        // An empty array joins to empty text and gets no line; ["5m", "1h"] reads "5m, 1h".
        if (const QString text = items.join(u", "_s); !text.isEmpty())
            lines.append(t::alignedTimeframes() + u": "_s + text);
    }
    return lines.join(u'\n');
}

QString formatReadingNumber(const QJsonValue &value)
{
    const double v = parseDoubleLoose(value.toVariant());
    // Zero and non-finite values must leave here, because log10 of zero below is minus infinity
    // and can't be converted to an int.
    if (v == 0 || !std::isfinite(v))
        return u"0"_s;
    // Limits are compared with the size and the sign is kept: -1234.6 reads "-1235" and -12.345678
    // keeps two decimals.
    const double magnitude = std::abs(v);
    if (magnitude >= 1000)
        return QString::number(v, 'f', 0);
    if (magnitude >= 1)
        return QString::number(v, 'f', 2);
    // Three significant digits, zeros kept: 0.5 reads 0.500.
    const int decimals = std::max(0, 2 - int(std::floor(std::log10(magnitude))));
    // For 0.0456 the logarithm is about -1.34, floored to -2, which gives four decimals and
    // "0.0456". The decimals are chosen before rounding, so 0.9996 gets three and reads "1.000".
    return QString::number(v, 'f', decimals);
}

QColor neutralReadingColor()
{
    return QColor(0x9E, 0x9E, 0x9E);
}

QColor trendColor(const QString &trend)
{
    const QString upper = trend.trimmed().toUpper();
    if (upper == u"BULLISH"_s)
        return markerRisingColor();
    if (upper == u"BEARISH"_s)
        return markerFallingColor();
    return neutralReadingColor();
}

// NaN fails both comparisons and so gets the neutral colour, like zero.
QColor signedValueColor(double value)
{
    if (value > 0)
        return markerRisingColor();
    if (value < 0)
        return markerFallingColor();
    return neutralReadingColor();
}

// WATCH and FAILED have fixed colours that ignore the direction. Any other status, even an empty
// or unknown one, is coloured by direction, with the rising colour unless that is SHORT, so a
// caller that wants no marker has to check the status first.
QColor breakoutMarkerColor(const QJsonObject &reading)
{
    const QString status = upperText(reading.value(u"breakout_status"_s));
    if (status == u"WATCH"_s)
        return QColor(0xFF, 0xC1, 0x07);
    if (status == u"FAILED"_s)
        return QColor(0xFF, 0x98, 0x00);
    return upperText(reading.value(u"breakout_direction"_s)) == u"SHORT"_s ? markerFallingColor() : markerRisingColor();
}

} // namespace vantorel
