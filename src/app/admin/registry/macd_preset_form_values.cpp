/*
 * Converts a MACD preset between its JSON, the texts of the edit form and the body sent to save
 * it, and prepares saved presets for display. macdPresetFormValues() fills the form, and
 * macdPresetBodyText() goes the other way and refuses periods that are not whole numbers.
 * mergeSavedPreset() puts a saved preset into a list by its key and sorts it again, and
 * macdPresetProfilesLine() sums up the periods in one line. All are free functions without shared
 * state, and they return new values instead of changing their input.
 */
#include "admin/registry/macd_preset_form_values.h"

#include <algorithm>
#include <cmath>

#include <QJsonDocument>
#include <QRegularExpression>

#include "foundation/session/session_values.h"
#include "l10n/macd_preset_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A value without a text form becomes an empty text, so a missing member shows as an empty field.
QString textOf(const QJsonValue &value)
{
    return jsonTextForm(value).value_or(QString());
}

// The pattern has to match the whole trimmed text: " 26 " and "+26" give 26, while "26.0", "1e3"
// and an empty text give none. Digits alone do not suffice, as a number beyond 64 bits passes the
// pattern and fails in toLongLong().
std::optional<qint64> wholeNumber(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[+-]?[0-9]+"_s));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// One JSON value as compact text.
QByteArray jsonOf(const QJsonValue &value)
{
    // QJsonDocument takes an array or an object but no bare value, so the value is wrapped in an
    // array and the brackets are cut off again. The text x becomes ["x"], five bytes, of which the
    // middle three remain, with quotes and escapes done by Qt.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// Nothing is escaped here: `key` must be plain, and `value` must already be JSON text, as jsonOf()
// or QByteArray::number() make it.
QByteArray member(const char *key, const QByteArray &value)
{
    return '"' + QByteArray(key) + "\":" + value;
}

// Accepts the order as a number or as its text, so 20 and "20" sort alike; anything else sorts as
// 0.
double sortKey(const QJsonValue &preset)
{
    const QJsonValue order = preset.toObject().value(u"sort_order"_s);
    if (order.isDouble())
        return order.toDouble();
    bool ok = false;
    const double parsed = textOf(order).toDouble(&ok);
    return ok ? parsed : 0.0;
}
} // namespace

MacdPresetFormValues macdPresetFormValues(const std::optional<QJsonObject> &preset)
{
    MacdPresetFormValues values;
    if (!preset) {
        // A new preset starts with both roles and empty periods, so the form has fields to fill
        // in.
        values.roles = {{u"confirm"_s, {}, {}, {}}, {u"trend"_s, {}, {}, {}}};
        return values;
    }
    values.presetKey = textOf(preset->value(u"preset_key"_s));
    values.name = textOf(preset->value(u"name"_s));
    values.description = textOf(preset->value(u"description"_s));
    values.noiseLevel = textOf(preset->value(u"noise_level"_s));
    values.suggestedUse = textOf(preset->value(u"suggested_use"_s));
    const QJsonArray profiles = preset->value(u"profiles"_s).toArray();
    // The outer loop goes over the known roles, so the form's order does not depend on the stored
    // one. For each role the first matching profile is taken and later duplicates are passed over;
    // a role without a profile gets no row.
    for (const QString &role : kMacdPresetRoles) {
        for (const QJsonValue &item : profiles) {
            const QJsonObject profile = item.toObject();
            if (profile.value(u"role"_s) != QJsonValue(role))
                continue;
            values.roles.append({role, textOf(profile.value(u"fast_period"_s)), textOf(profile.value(u"slow_period"_s)),
                                 textOf(profile.value(u"signal_period"_s))});
            break;
        }
    }
    // With no known role found, the form would have no period fields at all, so it starts with the
    // same empty pair as a new preset.
    if (values.roles.isEmpty())
        values.roles = {{u"confirm"_s, {}, {}, {}}, {u"trend"_s, {}, {}, {}}};
    // Only the exact text "DISABLED" switches it off; a missing status counts as enabled. The
    // default flag is the other way round and needs a real true.
    values.enabled = preset->value(u"status"_s) != QJsonValue(u"DISABLED"_s);
    values.isDefault = preset->value(u"is_default"_s) == QJsonValue(true);
    const QJsonValue order = preset->value(u"sort_order"_s);
    // Cuts towards zero, so 2.9 becomes 2 and -2.9 becomes -2. Without a usable number, the
    // starting value of the struct stays.
    if (order.isDouble() && std::isfinite(order.toDouble()))
        values.sortOrder = qint64(std::trunc(order.toDouble()));
    return values;
}

// Writes the JSON as text, so members keep this order and 0.0005 goes out as spelled, where a
// QJsonObject would sort its keys. Periods "12", "26" and "9" become
// "fast_period":12,"slow_period":26,"signal_period":9. One bad period in any role gives none for
// the whole body.
std::optional<QByteArray> macdPresetBodyText(const MacdPresetFormValues &values, bool adding)
{
    QList<QByteArray> profiles;
    for (const MacdRolePeriods &role : values.roles) {
        const std::optional<qint64> fast = wholeNumber(role.fast);
        const std::optional<qint64> slow = wholeNumber(role.slow);
        const std::optional<qint64> signal = wholeNumber(role.signal);
        if (!fast || !slow || !signal)
            return std::nullopt;
        profiles.append('{' + member("role", jsonOf(role.role)) + ',' + member("fast_period", QByteArray::number(*fast))
                        + ',' + member("slow_period", QByteArray::number(*slow)) + ','
                        + member("signal_period", QByteArray::number(*signal)) + ',' + member("enabled", "true") + ','
                        + member("ma_period", "10") + ',' + member("zero_tolerance_pct", "0.0005") + '}');
    }
    QByteArray body = '{' + member("name", jsonOf(values.name.trimmed())) + ','
                      + member("description", jsonOf(values.description.trimmed())) + ','
                      + member("noise_level", jsonOf(values.noiseLevel.trimmed())) + ','
                      + member("suggested_use", jsonOf(values.suggestedUse.trimmed())) + ','
                      + member("status", values.enabled ? "\"ENABLED\"" : "\"DISABLED\"") + ','
                      + member("is_default", values.isDefault ? "true" : "false") + ','
                      + member("sort_order", QByteArray::number(values.sortOrder)) + ','
                      + member("profiles", '[' + profiles.join(',') + ']');
    // The key is sent only for a new preset; the closing brace is added afterwards so that this
    // member can still join.
    if (adding)
        body += ',' + member("preset_key", jsonOf(values.presetKey.trimmed()));
    return body + '}';
}

// The first entry with the same `preset_key` is replaced where it stands; otherwise the saved
// preset goes to the end before sorting.
QJsonArray mergeSavedPreset(const QJsonArray &presets, const QJsonObject &saved)
{
    QList<QJsonValue> merged(presets.begin(), presets.end());
    const QJsonValue key = saved.value(u"preset_key"_s);
    auto found = std::find_if(merged.begin(), merged.end(),
                              [&key](const QJsonValue &entry) { return entry.toObject().value(u"preset_key"_s) == key; });
    if (found != merged.end())
        *found = saved;
    else
        merged.append(saved);
    // Stable, so presets with equal orders keep their places: a new one with order 20 added to 10,
    // 20, 30 lands behind the old 20.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const QJsonValue &a, const QJsonValue &b) { return sortKey(a) < sortKey(b); });
    QJsonArray out;
    for (const QJsonValue &entry : merged)
        out.append(entry);
    return out;
}

QString macdPresetProfilesLine(const QJsonObject &preset, const AppLocalizations &language)
{
    QStringList parts;
    for (const QJsonValue &item : preset.value(u"profiles"_s).toArray()) {
        const QJsonObject profile = item.toObject();
        const QJsonValue role = profile.value(u"role"_s);
        // A role that is not text leaves the label empty, but the profile's periods are still
        // listed.
        const QString label = role.isString() ? macdProfileRoleLabel(language, role.toString()) : QString();
        parts.append(label + u": "_s + textOf(profile.value(u"fast_period"_s)) + u'-'
                     + textOf(profile.value(u"slow_period"_s)) + u'-' + textOf(profile.value(u"signal_period"_s)));
    }
    return parts.join(u"  •  "_s);
}

} // namespace vantorel
