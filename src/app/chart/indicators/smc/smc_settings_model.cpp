/*
 * Stateless functions over the settings record, setup rows and alert history, all held as JSON,
 * which edit the record or turn it into display text. The edit functions return a changed copy and
 * leave their argument alone. The choices offered by smcDropdown and the coupling in
 * withSmcSetting have to agree, since both treat the "1h" timeframe specially. Values of an
 * unexpected type lead to a fallback such as empty text, not to an error.
 */
#include "chart/indicators/smc/smc_settings_model.h"

#include <cmath>

#include <QVariantMap>

#include "chart/indicators/smc/smc_texts.h"
#include "l10n/alert_messages.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Exact comparison without tolerance; a number doesn't equal its own text, so 2 and "2" differ.
bool sameValue(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    return a == b;
}

QString valueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Twelve significant digits hide the noise of binary fractions: the sum of 0.1 and 0.2 gives
    // "0.3", and 2.0 gives "2".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 12);
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    // Null, missing values, arrays and objects come out as empty text.
    return {};
}

QJsonValue textOrNumber(const QJsonValue &value)
{
    return value.isUndefined() ? QJsonValue() : value;
}
} // namespace

QStringList smcTextList(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &entry : value.toArray())
        out.append(valueText(entry));
    return out;
}

bool settingsAreTested(const std::optional<QJsonObject> &settings)
{
    if (!settings || !settings->value(u"tested_settings"_s).isObject())
        return false;
    const QJsonObject tested = settings->value(u"tested_settings"_s).toObject();
    // Only keys named in tested_settings count, and one missing from the record is a mismatch. An
    // empty tested_settings object has nothing to mismatch and gives true.
    for (auto it = tested.begin(); it != tested.end(); ++it) {
        if (!sameValue(it.value(), settings->value(it.key())))
            return false;
    }
    return true;
}

QJsonObject withTestedSettings(const QJsonObject &settings)
{
    if (!settings.value(u"tested_settings"_s).isObject())
        return settings;
    QJsonObject out = settings;
    const QJsonObject tested = settings.value(u"tested_settings"_s).toObject();
    // Keys that tested_settings doesn't name keep their edited values.
    for (auto it = tested.begin(); it != tested.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QJsonObject withSmcSetting(const QJsonObject &settings, const QString &key, const QJsonValue &value)
{
    QJsonObject out = settings;
    out.insert(key, value);
    // smcDropdown offers no "1h" trend filter for a "1h" timeframe, so the filter moves to "4h"
    // whatever it was. Leaving "1h" again doesn't restore the earlier filter.
    if (key == u"timeframe"_s && value == QJsonValue(u"1h"_s))
        out.insert(u"ema_timeframe"_s, u"4h"_s);
    return out;
}

QJsonArray toggledSmcEvents(const QJsonObject &settings, const QString &code, bool selected)
{
    const QStringList current = smcTextList(settings.value(u"events"_s));
    QJsonArray out;
    for (const QString &choice : smcTextList(settings.value(u"event_choices"_s))) {
        // With choices a, b, c and events c, x, selecting a gives a, c: x is dropped because the
        // loop runs over the choices, and for the same reason a code that isn't offered can't be
        // added.
        const bool keep = choice == code ? selected : current.contains(choice);
        if (keep)
            out.append(choice);
    }
    return out;
}

QString smcDecimalText(double value)
{
    QString text = QString::number(value, 'g', 12);
    // 1 becomes "1.0" while 0.75 stays; exponent form such as "1e+12" is left as it is.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

SmcDropdown smcDropdown(const QJsonObject &settings, const QString &key)
{
    SmcDropdown out;
    const QJsonValue current = settings.value(key);
    const auto numbers = [&](const QList<double> &values, const QString &suffix, bool decimals) {
        for (double v : values)
            out.entries.append({(decimals ? smcDecimalText(v) : QString::number(v, 'g', 12)) + suffix, QJsonValue(v), false});
    };
    QString suffix;
    if (key == u"timeframe"_s || key == u"ema_timeframe"_s) {
        QStringList choices = smcTextList(settings.value(key + u"_choices"_s));
        if (key == u"ema_timeframe"_s && settings.value(u"timeframe"_s).toString() == u"1h"_s)
            choices.removeAll(u"1h"_s);
        for (const QString &choice : choices)
            out.entries.append({choice, QJsonValue(choice), false});
    } else if (key == u"swing_bars"_s) {
        numbers({2, 3, 4, 5, 6, 7, 8}, {}, false);
    } else if (key == u"sweep_lookback"_s) {
        numbers({3, 5, 7, 10, 15, 20}, {}, false);
    } else if (key == u"min_stop_pct"_s) {
        suffix = u"%"_s;
        numbers({0.3, 0.4, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0}, suffix, true);
    } else if (key == u"target_r"_s) {
        suffix = u"R"_s;
        numbers({1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0}, suffix, true);
    }
    for (int i = 0; i < out.entries.size(); ++i) {
        // Matches by value, not by label, so a stored min_stop_pct of 1 selects "1.0%".
        if (sameValue(out.entries[i].value, current)) {
            out.selected = i;
            return out;
        }
    }
    // The stored value stays until the user picks: show it as what it is, not as the first choice.
    if (!current.isUndefined() && !current.isNull()) {
        // A min_stop_pct of 0.6 matches none of the eight choices and is added as a ninth entry at
        // index 8, with "0.6%" passed through smcText::custom. With no choices at all the value
        // stands alone without that wording.
        const QString shown = current.isDouble() && !suffix.isEmpty() ? smcDecimalText(current.toDouble()) + suffix
                                                                       : valueText(current);
        out.entries.append({out.entries.isEmpty() ? shown : smcText::custom(shown), textOrNumber(current), true});
        out.selected = static_cast<int>(out.entries.size()) - 1;
    } else if (!out.entries.isEmpty()) {
        out.selected = 0;
    }
    return out;
}

std::optional<SmcCheckLine> smcCheckLine(const QJsonObject &settings, bool alertsEnabledAtLoad)
{
    // Uses the state at load, so flipping the switch without saving neither shows nor hides the
    // line.
    if (!alertsEnabledAtLoad)
        return std::nullopt;
    const QJsonValue lastValue = settings.value(u"last_checked_at"_s);
    const QString last = lastValue.isString() ? lastValue.toString() : valueText(lastValue);
    const QJsonValue age = settings.value(u"last_checked_age_seconds"_s);
    const QJsonValue limit = settings.value(u"check_stale_seconds"_s);
    // Needs both numbers and is strict: with a limit of 600, an age of 600 is not stale and 601
    // is. A missing timestamp is tested first below, so it wins over staleness.
    const bool stale = age.isDouble() && limit.isDouble() && age.toDouble() > limit.toDouble();
    if (last.isEmpty())
        return SmcCheckLine{smcText::firstCheck(), false};
    if (stale)
        return SmcCheckLine{smcText::staleCheck(last), true};
    return SmcCheckLine{smcText::lastChecked(last), false};
}

QString smcTestedText(const QJsonObject &settings, bool tested)
{
    if (!tested)
        return smcText::notTestedDescription();
    const QJsonObject r = settings.value(u"tested_result"_s).toObject();
    const auto t = [&r](const char *key) { return valueText(r.value(QString::fromLatin1(key))); };
    return smcText::testedDescription(t("coins"), t("from"), t("to"), t("trades"), t("win_rate_pct"), t("avg_r"));
}

bool smcOffersTestedSettings(const QJsonObject &settings, bool tested)
{
    // A record without custom_settings counts as allowing them, the same test renderSettings uses.
    return !tested && settings.value(u"custom_settings"_s) != QJsonValue(false);
}

QStringList smcRecentAlertLines(const QList<QJsonObject> &history, const AppLocalizations &language)
{
    QStringList out;
    for (int i = 0; i < history.size() && i < 20; ++i) {
        const QJsonObject &entry = history.at(i);
        const QVariantMap params{{u"symbol"_s, valueText(entry.value(u"symbol"_s))},
                                 {u"timeframe"_s, valueText(entry.value(u"timeframe"_s))},
                                 {u"direction"_s, valueText(entry.value(u"direction"_s))},
                                 {u"event"_s, valueText(entry.value(u"event"_s))},
                                 {u"price"_s, valueText(entry.value(u"price"_s))}};
        const QVariantMap record{{u"message"_s, valueText(entry.value(u"message"_s))},
                                 {u"message_code"_s, u"smc_setup_alert"_s},
                                 {u"message_params"_s, params}};
        out.append(valueText(entry.value(u"event_timestamp"_s)) + u"  "_s + localizeAlertMessage(language, record));
    }
    return out;
}

SmcToned smcResultText(const QJsonObject &row)
{
    const QJsonValue r = row.value(u"r_multiple"_s);
    if (!r.isDouble() || !std::isfinite(r.toDouble()))
        return {u"—"_s, SmcTone::Muted};
    const double v = r.toDouble();
    // The plus is added by hand, as number() writes only a minus. The sign is judged before
    // rounding, so 0.004 gives "+0.00R" in the rising tone, while exactly 0 takes the falling one.
    return {(v > 0 ? u"+"_s : QString()) + QString::number(v, 'f', 2) + u"R"_s, v > 0 ? SmcTone::Rising : SmcTone::Falling};
}

SmcToned smcStatusChip(const QJsonObject &row)
{
    const QString status = row.value(u"status"_s).toString();
    if (status == u"TP"_s)
        return {smcText::takeProfit(), SmcTone::Rising};
    if (status == u"SL"_s)
        return {smcText::stopLoss(), SmcTone::Falling};
    if (status == u"TIME_LIMIT"_s)
        return {smcText::time(), SmcTone::Muted};
    if (status == u"EXPIRED"_s)
        return {smcText::expired(), SmcTone::Muted};
    if (status == u"OPEN"_s)
        return {smcText::open(), SmcTone::Primary};
    // Any other status, including a missing one or one in different case, is shown as waiting.
    return {smcText::waiting(), SmcTone::Orange};
}

} // namespace vantorel
