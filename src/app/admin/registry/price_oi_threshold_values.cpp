/*
 * Turns threshold percentages from JSON into display text, and typed text into something that can
 * be checked. Received values pass through numberOf(), which accepts a JSON number or a text
 * holding one, so bounds and display read them alike. The typing filter only limits the shape of
 * the text; thresholdRangeError() decides whether it is an acceptable number.
 */
#include "admin/registry/price_oi_threshold_values.h"

#include <cmath>

#include <QRegularExpression>

#include "foundation/session/session_values.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
std::optional<double> numberOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double parsed = jsonTextForm(value).value_or(QString()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}
} // namespace

QString formatThresholdPct(const QJsonValue &value)
{
    const std::optional<double> number = numberOf(value);
    if (!number || !std::isfinite(*number))
        return u"-"_s;
    QString text = QString::number(*number, 'f', 4);
    // Stripping stops at the point, so zeros of the whole part survive: 100 becomes "100.0000",
    // then "100.", then "100".
    while (text.contains(u'.') && text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A tiny negative such as -0.00001 rounds to "-0.0000" and is stripped to "-0", which is shown
    // without its sign.
    if (text == u"-0")
        text = u"0"_s;
    return text;
}

QString filterThresholdInput(const QString &text)
{
    // Every part is optional, so the pattern always matches: "abc" and "-1" give an empty text,
    // ".5" stays whole.
    static const QRegularExpression leading(u"^\\d*\\.?\\d{0,4}"_s);
    return leading.match(text).captured(0);
}

ThresholdBounds thresholdBoundsOf(const QJsonObject &answer)
{
    ThresholdBounds bounds;
    if (const QJsonValue min = answer.value(u"min_pct"_s); !min.isUndefined() && !min.isNull())
        bounds.min = numberOf(min).value_or(bounds.min);
    if (const QJsonValue max = answer.value(u"max_pct"_s); !max.isUndefined() && !max.isNull())
        bounds.max = numberOf(max).value_or(bounds.max);
    return bounds;
}

std::optional<QString> thresholdRangeError(const QString &text, const ThresholdBounds &bounds,
                                           const AppLocalizations &l)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // An empty text or a lone "." fails the conversion and gets the same message as a number out
    // of range.
    if (ok && std::isfinite(value) && bounds.min <= value && value <= bounds.max)
        return std::nullopt;
    const QString min = formatThresholdPct(bounds.min);
    const QString max = formatThresholdPct(bounds.max);
    return l.pick(u"Enter a value between %1% and %2%", u"Masukkan nilai antara %1% dan %2%", u"请输入介于 %1% 与 %2% 之间的值",
                  u"請輸入介於 %1% 與 %2% 之間的值")
        .arg(min, max);
}

} // namespace vantorel
