/*
 * Turns fields of a JSON row into the texts that the trend cards show. Small readers deal with
 * missing, null and oddly typed fields, formatters round and sign numbers, and the remaining
 * functions choose a localized sentence or label from codes and flags. Nothing here keeps state,
 * so each result depends on the arguments and the vocabulary lookups. Functions that return an
 * optional give nullopt when the metric should not be shown at all.
 */
#include "panels/trends/tracker/trend_row_texts.h"

#include <cmath>

#include "foundation/values/fixed_decimals.h"
#include "foundation/values/value_readers.h"
#include "l10n/app_localizations.h"
#include "l10n/table_cell_labels.h"
#include "panels/trends/tracker/trend_vocabulary.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The result cannot tell a missing field from a real zero. Where that matters, callers test
// trendFieldPresent first, as liveVelocityText does.
double numberOf(const QJsonObject &row, const QString &key)
{
    return asDoubleOrZero(row.value(key).toVariant());
}

qint64 integerOf(const QJsonObject &row, const QString &key)
{
    return asIntOrZero(row.value(key).toVariant());
}

// An absent or null side is labelled as neutral, so the hint sentences have a word to insert.
QString sideOf(const QJsonObject &row, const AppLocalizations &l)
{
    return trendDirectionLabel(trendFieldPresent(row, u"side"_s) ? trendTextOf(row.value(u"side"_s)) : u"NEUTRAL"_s, l);
}
} // namespace

QString trendTextOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isUndefined() || value.isNull())
        return {};
    // Whole numbers are written as plain digits, so 12.0 gives "12". For 2.5, toInteger() returns
    // its default of 0, the comparison fails and the fraction is kept by the conversion below.
    if (value.isDouble() && value.toDouble() == double(value.toInteger()))
        return QString::number(value.toInteger());
    return value.toVariant().toString();
}

bool trendFieldPresent(const QJsonObject &row, const QString &key)
{
    // An empty string, zero or false still counts as present.
    const QJsonValue value = row.value(key);
    return !value.isUndefined() && !value.isNull();
}

bool trendFlag(const QJsonObject &row, const QString &key)
{
    const QJsonValue value = row.value(key);
    // Strict about type: the number 1 or the string "true" does not set a flag.
    return value.isBool() && value.toBool();
}

QString trendWhole(double value)
{
    const QString text = formatFixed(value, 0);
    // A small negative such as -0.4 rounds to "-0", which would show a sign on nothing.
    return text == u"-0" ? u"0"_s : text;
}

QString trendRateText(double perHour)
{
    // A rate of 12 gives "+12/h", -12 gives "-12/h" and 0 gives "0/h".
    return (perHour > 0 ? u"+"_s : QString()) + trendWhole(perHour) + u"/h"_s;
}

// The first matching branch wins, so order matters. A live reversal overrides any status, and the
// narrower cases of "fading" and "building" stand before the general ones, which would otherwise
// catch them.
QString trendRowHint(const QJsonObject &row, const AppLocalizations &l)
{
    const QString s = sideOf(row, l);
    // Read without fallbacks, unlike s: a missing status or side stays empty here and is compared
    // as such.
    const QString status = trendTextOf(row.value(u"status"_s));
    const QString side = trendTextOf(row.value(u"side"_s));
    if (trendFlag(row, u"live_reversal"_s)) {
        // Uses lifecycle_direction rather than side, because the sentence is about the live turn
        // that the slower reading does not show yet.
        const QString d = trendDirectionLabel(trendTextOf(row.value(u"lifecycle_direction"_s)), l);
        return l.pick(u"The live reading turned %1 in the last few minutes; the 30-minute reading has not caught up "
                      u"yet. Provisional until it does.",
                      u"Bacaan langsung bertukar ke %1 dalam beberapa minit lalu; bacaan 30 minit belum menyusul. "
                      u"Sementara sehingga ia menyusul.",
                      u"实时读数在最近几分钟转为%1；30 分钟读数尚未跟上。在跟上之前仅供参考。",
                      u"即時讀數在最近幾分鐘轉為%1；30 分鐘讀數尚未跟上。在跟上之前僅供參考。")
            .arg(d);
    }
    if (status == u"flipped")
        return l.pick(u"Switched to %1 in the last hour. Let it hold for a few updates before trusting it.",
                      u"Bertukar ke %1 dalam sejam lalu. Biarkan ia bertahan beberapa kemas kini sebelum mempercayainya.",
                      u"过去一小时内转为%1。先观察几次更新确认其保持，再作参考。",
                      u"過去一小時內轉為%1。先觀察幾次更新確認其保持，再作參考。")
            .arg(s);
    // With no side left there is no direction to name, so this sentence takes no argument.
    if (status == u"fading" && (side.isEmpty() || side == u"NEUTRAL"))
        return l.pick(u"Lost its intraday direction in the last hour. Treat earlier readings as weaker.",
                      u"Kehilangan arah intrahari dalam sejam lalu. Anggap bacaan terdahulu lebih lemah.",
                      u"过去一小时内失去日内方向。之前的读数应视为较弱。", u"過去一小時內失去日內方向。之前的讀數應視為較弱。");
    if (status == u"fading")
        return l.pick(u"The %1 side lost strength in the last hour. If you follow it, watch for a turn.",
                      u"Arah %1 kehilangan kekuatan dalam sejam lalu. Jika anda mengikutinya, awasi pembalikan.",
                      u"%1方向在过去一小时内减弱。如果您在跟随，请留意转向。",
                      u"%1方向在過去一小時內減弱。如果您在跟隨，請留意轉向。")
            .arg(s);
    // Both values go into one arg() call, which fills the numbered places together, so text
    // inserted for %1 is not searched for %2.
    if (status == u"counter_trend")
        return l.pick(u"Intraday %1 runs against the %2 macro trend, often a pullback. Wait until it rejoins or breaks "
                      u"the macro trend.",
                      u"%1 intrahari bergerak menentang trend makro %2, selalunya anjakan balik. Tunggu sehingga ia "
                      u"kembali mengikut atau menembusi trend makro.",
                      u"日内%1与%2大趋势相反，往往只是回调。请等待它重新顺势或突破大趋势。",
                      u"日內%1與%2大趨勢相反，往往只是回調。請等待它重新順勢或突破大趨勢。")
            .arg(s, macroTrendLabel(trendTextOf(row.value(u"trend"_s)), l));
    if (status == u"building" && trendFlag(row, u"aligned"_s))
        return l.pick(u"The %1 side gained strength in the last hour and agrees with the macro trend: the clearest case "
                      u"to study.",
                      u"Arah %1 bertambah kuat dalam sejam lalu dan sejajar dengan trend makro: kes paling jelas untuk "
                      u"dikaji.",
                      u"%1方向在过去一小时内增强，并与大趋势一致：最值得研究的情形。",
                      u"%1方向在過去一小時內增強，並與大趨勢一致：最值得研究的情形。")
            .arg(s);
    if (status == u"building")
        return l.pick(u"The %1 side gained strength in the last hour.", u"Arah %1 bertambah kuat dalam sejam lalu.",
                      u"%1方向在过去一小时内增强。", u"%1方向在過去一小時內增強。")
            .arg(s);
    if (status == u"choppy")
        return l.pick(u"Switched side %1 times in this window. No clear direction, usually best to wait.",
                      u"Bertukar arah %1 kali dalam tetingkap ini. Tiada arah jelas, biasanya lebih baik menunggu.",
                      u"在此时间窗口内切换方向 %1 次。没有明确方向，通常最好等待。",
                      u"在此時間視窗內切換方向 %1 次。沒有明確方向，通常最好等待。")
            .arg(integerOf(row, u"side_changes"_s));
    if (status == u"strong")
        return l.pick(u"Strong and stable on the %1 side.", u"Kukuh dan stabil di arah %1.", u"在%1方向强势且稳定。",
                      u"在%1方向強勢且穩定。")
            .arg(s);
    if (status == u"steady")
        return l.pick(u"Holding the %1 side with little change.", u"Mengekalkan arah %1 dengan sedikit perubahan.",
                      u"保持%1方向，变化不大。", u"保持%1方向，變化不大。")
            .arg(s);
    // Reached by "quiet", a missing status and any code not handled above.
    return l.pick(u"No clear intraday direction. Nothing to act on yet.",
                  u"Tiada arah intrahari yang jelas. Belum ada apa-apa untuk diambil tindakan.",
                  u"没有明确的日内方向，暂时无需行动。", u"沒有明確的日內方向，暫時無需行動。");
}

QString macroTrendLabel(const QString &code, const AppLocalizations &l)
{
    // A missing or empty label falls back to the code itself with spaces for underscores, so
    // "STRONG_UP" reads "STRONG UP" instead of leaving the chip blank.
    if (const std::optional<QString> label = localizeTableCell(l, u"trend_states"_s, u"trend"_s, code);
        label && !label->isEmpty())
        return *label;
    return QString(code).replace(u'_', u' ');
}

QString trendAgeText(const QJsonObject &row, int windowHours)
{
    // The age is known merely as a minimum, so the window length stands in for it, "6h+" for a
    // window of 6, even when a minute count is present.
    if (trendFlag(row, u"trend_age_lower_bound"_s))
        return QString::number(windowHours) + u"h+"_s;
    if (!trendFieldPresent(row, u"trend_age_minutes"_s))
        return u"-"_s;
    // 45 gives "45m", 135 gives "2h 15m" and 1500 gives "1d", since whole days drop the remainder.
    const qint64 m = integerOf(row, u"trend_age_minutes"_s);
    if (m >= 1440)
        return QString::number(m / 1440) + u"d"_s;
    if (m < 60)
        return QString::number(m) + u"m"_s;
    return QString::number(m / 60) + u"h "_s + QString::number(m % 60) + u"m"_s;
}

QString macroHoldText(const QJsonObject &row, int windowHours)
{
    // A missing hold time is shown as at least the window length, whereas trendAgeText shows a
    // dash for a missing age.
    if (!trendFieldPresent(row, u"hold_minutes"_s))
        return QString::number(windowHours) + u"h+"_s;
    // Coarser than the trend age: 135 gives "2h" without the minutes. 1439 is still "23h" and 1440
    // becomes "1d".
    const qint64 h = integerOf(row, u"hold_minutes"_s);
    if (h > 1439)
        return QString::number(h / 1440) + u"d"_s;
    if (h < 60)
        return QString::number(h) + u"m"_s;
    return QString::number(h / 60) + u"h"_s;
}

QString intradayScoreText(const QJsonObject &row, const AppLocalizations &l)
{
    // The side's label carries the direction, so the number drops its sign.
    return l.pick(u"Intraday", u"Intrahari", u"日内", u"日內") + u' ' + trendDirectionLabel(trendTextOf(row.value(u"side"_s)), l) + u' '
           + trendWhole(std::abs(numberOf(row, u"value"_s)));
}

std::optional<QString> liveVelocityText(const QJsonObject &row)
{
    // Both the fresh flag and a velocity are required; a velocity that is not fresh is withheld.
    if (!trendFlag(row, u"live_fresh"_s) || !trendFieldPresent(row, u"live_velocity"_s))
        return std::nullopt;
    // The arrow shows the sign of the acceleration, not of the velocity: -5 with an acceleration
    // of 2 gives "-5/h ▲". Zero or missing acceleration adds no arrow.
    const double acceleration = numberOf(row, u"live_acceleration"_s);
    return trendRateText(numberOf(row, u"live_velocity"_s))
           + (acceleration > 0 ? u" ▲"_s : acceleration < 0 ? u" ▼"_s : QString());
}

std::optional<QString> higherTimeframeText(const QJsonObject &row, const AppLocalizations &l)
{
    const QString side = trendTextOf(row.value(u"higher_timeframe_side"_s));
    if (side.isEmpty())
        return std::nullopt;
    if (side == u"AGREE")
        return l.pick(u"With", u"Sejajar", u"同向", u"同向");
    if (side == u"OPPOSE")
        return l.pick(u"Against", u"Bertentangan", u"逆向", u"逆向");
    // Any other non-empty code counts as mixed, so an unknown one is still shown.
    return l.pick(u"Mixed", u"Bercampur", u"混合", u"混合");
}

bool showsFirstSeen(const QJsonObject &row)
{
    const QString detected = trendTextOf(row.value(u"detected_timeframe"_s)).trimmed();
    // Both sides are trimmed before comparing, so stray spaces do not make equal timeframes look
    // different.
    return !detected.isEmpty() && detected != trendTextOf(row.value(u"strongest_timeframe"_s)).trimmed();
}

std::optional<QString> changedText(const QJsonObject &row, const AppLocalizations &l)
{
    const QString previous = trendTextOf(row.value(u"previous_lifecycle"_s));
    const QString lifecycle =
        trendFieldPresent(row, u"lifecycle"_s) ? trendTextOf(row.value(u"lifecycle"_s)) : u"dormant"_s;
    // There is no change to report without an earlier state, with the same state on both sides, or
    // without an age to date it by.
    if (previous.isEmpty() || previous == lifecycle || !trendFieldPresent(row, u"lifecycle_age_minutes"_s))
        return std::nullopt;
    // The age stays in minutes whatever its length, so 90 ends the text with "90m".
    return trendLifecycleLabel(previous, l) + u" → "_s + trendLifecycleLabel(lifecycle, l) + u" · "_s
           + QString::number(integerOf(row, u"lifecycle_age_minutes"_s)) + u"m"_s;
}

} // namespace vantorel
