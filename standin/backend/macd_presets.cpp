/*
 * Holds the built-in MACD presets and the editable table that starts out as a copy of them. The
 * constructor turns each built-in into a JSON object, and from then on reads and writes work on
 * those objects, while the built-in list stays unchanged. A write builds a complete candidate,
 * checks it field by field, and reaches the table only when nothing was refused. Storing also
 * keeps keys unique and at most one preset marked as default. Readers get copies, so changing a
 * result does not change the table.
 */
#include "backend/macd_presets.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The name is built from the role and the periods, so early with 6, 13 and 5 becomes
// "early_6_13_5". Changing a period therefore changes the name too.
MacdProfileSpec profile(const QString &role, int fast, int slow, int signal)
{
    return {u"%1_%2_%3_%4"_s.arg(role).arg(fast).arg(slow).arg(signal), role, fast, slow, signal};
}
} // namespace

// Built on the first call and kept for the life of the program, so references into it stay valid.
// The order carries meaning: the last entry is the fallback for unknown keys, and the table
// derives its sort orders from the positions.
const QList<MacdPreset> &macdPresets()
{
    static const QList<MacdPreset> presets{
        {u"balanced_intraday"_s, u"Balanced Intraday"_s,
         u"Balanced responsiveness and confirmation for routine intraday trading."_s,
         {profile(u"early"_s, 6, 13, 5), profile(u"setup"_s, 8, 21, 5), profile(u"confirm"_s, 12, 26, 9),
          profile(u"trend"_s, 24, 52, 9)}},
        {u"time_to_market"_s, u"Time-to-Market"_s,
         u"Earlier entries with layered confirmation for fast-moving intraday markets."_s,
         {profile(u"early"_s, 3, 10, 16), profile(u"setup"_s, 5, 13, 8), profile(u"confirm"_s, 8, 21, 5),
          profile(u"trend"_s, 12, 26, 9)}},
        {u"volatility_controlled"_s, u"Volatility Controlled"_s,
         u"Slower confirmation designed to reduce false signals during volatile periods."_s,
         {profile(u"early"_s, 8, 21, 5), profile(u"setup"_s, 12, 26, 9), profile(u"confirm"_s, 19, 39, 9),
          profile(u"trend"_s, 34, 72, 12)}},
        {u"aggressive"_s, u"Aggressive"_s, u"Fast response for experienced users who accept more signal noise."_s,
         {profile(u"early"_s, 3, 10, 16), profile(u"setup"_s, 4, 12, 5), profile(u"confirm"_s, 6, 13, 5),
          profile(u"trend"_s, 8, 21, 5)}},
        {u"system_baseline"_s, u"System Baseline"_s, u"The system-tested baseline and default recommendation."_s,
         {profile(u"early"_s, 5, 13, 4), profile(u"setup"_s, 8, 21, 5), profile(u"confirm"_s, 12, 26, 9),
          profile(u"trend"_s, 24, 52, 18)}},
    };
    return presets;
}

// Looks only at the built-ins, so the key of a preset added through the table gets the fallback as
// well. The fallback is whichever entry stands last, now system_baseline; a new built-in has to go
// before it to leave that unchanged.
const MacdPreset &macdPresetOf(const QString &key)
{
    for (const MacdPreset &preset : macdPresets()) {
        if (preset.key == key)
            return preset;
    }
    return macdPresets().last();
}

namespace {
const QStringList kRoles{u"early"_s, u"setup"_s, u"confirm"_s, u"trend"_s};

HttpResponse invalid(const QString &message, const QString &field)
{
    return HttpResponse::error(422, u"validation_failed"_s, message, {{u"field"_s, field}});
}

// The final value covers balanced_intraday and system_baseline. A new built-in gets it too unless
// it has a case of its own.
QString builtInNoise(const QString &key)
{
    if (key == u"aggressive")
        return u"HIGH"_s;
    if (key == u"time_to_market")
        return u"MEDIUM_HIGH"_s;
    if (key == u"volatility_controlled")
        return u"MEDIUM_LOW"_s;
    return u"MEDIUM"_s;
}

// Here only system_baseline reaches the final text, so a further built-in without its own case
// would be described as the default for every user.
QString builtInUse(const QString &key)
{
    if (key == u"aggressive")
        return u"Scalping liquid coins"_s;
    if (key == u"time_to_market")
        return u"Fast intraday entries"_s;
    if (key == u"volatility_controlled")
        return u"Volatile sessions"_s;
    if (key == u"balanced_intraday")
        return u"Routine intraday trading"_s;
    return u"Default for every user"_s;
}

// Callers supply just the role and the three periods. The other values are the same for each
// profile, so whatever a request sends for enabled, ma_period or zero_tolerance_pct is dropped.
QJsonObject profileJson(const QString &role, qint64 fast, qint64 slow, qint64 signal)
{
    return {{u"role"_s, role},           {u"fast_period"_s, fast},  {u"slow_period"_s, slow},
            {u"signal_period"_s, signal}, {u"enabled"_s, true},      {u"ma_period"_s, 10},
            {u"zero_tolerance_pct"_s, 0.0005}};
}

// A whole number in [1, 500], however the JSON wrote it (12 or 12.0).
std::optional<qint64> period(const QJsonValue &value)
{
    // A period sent as text, such as "12", is refused rather than converted.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 12.5 fails the floor comparison, while 0 and 501 fail the range. The range check also comes
    // before the cast, so the value is known to fit.
    if (number != std::floor(number) || number < 1 || number > 500)
        return std::nullopt;
    return qint64(number);
}

// An empty result means success. On a refusal, out may already hold the profiles read before the
// bad one, so the caller must discard it.
std::optional<HttpResponse> readProfiles(const QJsonValue &value, QJsonArray &out)
{
    if (!value.isArray() || value.toArray().isEmpty())
        return invalid(u"At least one profile is required"_s, u"profiles"_s);
    // With four known roles and no repeats, a preset has between one and four profiles; it need
    // not cover every role.
    QStringList seen;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonObject profile = item.toObject();
        const QString role = profile.value(u"role"_s).toString();
        if (!item.isObject() || !kRoles.contains(role))
            return invalid(u"Each profile needs a role of early, setup, confirm or trend"_s, u"profiles"_s);
        if (seen.contains(role))
            return invalid(u"Each role may appear once"_s, u"profiles"_s);
        seen.append(role);
        const std::optional<qint64> fast = period(profile.value(u"fast_period"_s));
        const std::optional<qint64> slow = period(profile.value(u"slow_period"_s));
        const std::optional<qint64> signal = period(profile.value(u"signal_period"_s));
        if (!fast || !slow || !signal)
            return invalid(u"Periods must be whole numbers from 1 to 500"_s, u"profiles"_s);
        // Equal periods are refused too: 12 and 12 fail, 12 and 26 pass. This answer has its own
        // error code and names the role, so the client can tell which profile is at fault.
        if (*fast >= *slow)
            return HttpResponse::error(422, u"invalid_macd_profile_configuration"_s,
                                       u"The fast period must be below the slow period"_s, {{u"role"_s, role}});
        out.append(profileJson(role, *fast, *slow, *signal));
    }
    return std::nullopt;
}

// Equal sort orders fall back to the key, so two presets created with the default order of 100 are
// listed alphabetically by key.
bool sortsBefore(const QJsonObject &a, const QJsonObject &b)
{
    const double left = a.value(u"sort_order"_s).toDouble();
    const double right = b.value(u"sort_order"_s).toDouble();
    if (left != right)
        return left < right;
    return a.value(u"preset_key"_s).toString() < b.value(u"preset_key"_s).toString();
}
} // namespace

// Sort orders go up in tens, giving the five built-ins 10 to 50. The gaps let a preset be placed
// between two others, for example at 25, without renumbering, and a new one at its default of 100
// lands after them.
MacdPresetTable::MacdPresetTable()
{
    int order = 10;
    for (const MacdPreset &builtIn : macdPresets()) {
        QJsonArray profiles;
        for (const MacdProfileSpec &spec : builtIn.profiles)
            profiles.append(profileJson(spec.role, spec.fast, spec.slow, spec.signal));
        m_presets.append({{u"preset_key"_s, builtIn.key},
                          {u"name"_s, builtIn.name},
                          {u"description"_s, builtIn.description},
                          {u"noise_level"_s, builtInNoise(builtIn.key)},
                          {u"suggested_use"_s, builtInUse(builtIn.key)},
                          {u"status"_s, u"ENABLED"_s},
                          {u"is_default"_s, builtIn.key == QString::fromUtf16(kDefaultMacdPreset)},
                          {u"sort_order"_s, order},
                          {u"profiles"_s, profiles}});
        order += 10;
    }
}

QJsonArray MacdPresetTable::all() const
{
    // Sorting a copy leaves the stored list in insertion order and lets the method stay const.
    QList<QJsonObject> sorted = m_presets;
    std::stable_sort(sorted.begin(), sorted.end(), sortsBefore);
    QJsonArray out;
    for (const QJsonObject &preset : sorted)
        out.append(preset);
    return out;
}

// Filters the sorted list, so the remaining presets keep the order that all() gives them.
QJsonArray MacdPresetTable::enabled() const
{
    QJsonArray out;
    for (const QJsonValue &preset : all()) {
        if (preset.toObject().value(u"status"_s).toString() == u"ENABLED")
            out.append(preset);
    }
    return out;
}

// Returns a copy. An update can change it freely, and the table sees nothing until store is
// called.
std::optional<QJsonObject> MacdPresetTable::find(const QString &key) const
{
    for (const QJsonObject &preset : m_presets) {
        if (preset.value(u"preset_key"_s).toString() == key)
            return preset;
    }
    return std::nullopt;
}

// Applies only the fields present in the body: {"status": "DISABLED"} changes the status and
// leaves the rest alone. Fields are written as they pass, so after a refusal the preset may be
// half changed; callers hand in a working copy and drop it then. The preset_key is not read here.
std::optional<HttpResponse> MacdPresetTable::merge(QJsonObject &preset, const QJsonObject &body) const
{
    for (const QString &field : {u"name"_s, u"description"_s, u"noise_level"_s, u"suggested_use"_s}) {
        if (!body.contains(field))
            continue;
        // Trimming comes before the emptiness test, so a name of blanks is refused. The other
        // three texts may be empty, which is how a client clears them.
        const QString text = body.value(field).toString().trimmed();
        if (!body.value(field).isString() || (field == u"name" && text.isEmpty()))
            return invalid(field + u" must be text"_s, field);
        preset.insert(field, text);
    }
    if (body.contains(u"status"_s)) {
        const QString status = body.value(u"status"_s).toString();
        if (status != u"ENABLED" && status != u"DISABLED")
            return invalid(u"status must be ENABLED or DISABLED"_s, u"status"_s);
        preset.insert(u"status"_s, status);
    }
    if (body.contains(u"is_default"_s)) {
        if (!body.value(u"is_default"_s).isBool())
            return invalid(u"is_default must be true or false"_s, u"is_default"_s);
        preset.insert(u"is_default"_s, body.value(u"is_default"_s));
    }
    if (body.contains(u"sort_order"_s)) {
        const QJsonValue order = body.value(u"sort_order"_s);
        if (!order.isDouble() || order.toDouble() != std::floor(order.toDouble()))
            return invalid(u"sort_order must be a whole number"_s, u"sort_order"_s);
        // Stored as an integer, so 20.0 in a request becomes 20.
        preset.insert(u"sort_order"_s, qint64(order.toDouble()));
    }
    if (body.contains(u"profiles"_s)) {
        // Read into a fresh array that replaces the whole list. Profiles are not merged by role,
        // so a role left out of the request is removed from the preset.
        QJsonArray profiles;
        if (std::optional<HttpResponse> refusal = readProfiles(body.value(u"profiles"_s), profiles))
            return refusal;
        preset.insert(u"profiles"_s, profiles);
    }
    return std::nullopt;
}

// Expects a preset that has already been checked. It overwrites the entry with the same key or
// appends a new one.
void MacdPresetTable::store(const QJsonObject &preset)
{
    const QString key = preset.value(u"preset_key"_s).toString();
    const bool isDefault = preset.value(u"is_default"_s).toBool();
    bool replaced = false;
    // The loop carries on after a match, because entries further down may still have to lose their
    // default mark.
    for (QJsonObject &entry : m_presets) {
        if (entry.value(u"preset_key"_s).toString() == key) {
            entry = preset;
            replaced = true;
        } else if (isDefault) {
            entry.insert(u"is_default"_s, false); // one default at a time
        }
    }
    if (!replaced)
        m_presets.append(preset);
}

MacdPresetTable::Outcome MacdPresetTable::create(const QJsonObject &body)
{
    // One leading letter plus 1 to 63 more characters gives the length of 2 to 64. "a" is too
    // short, and "9fast" fails on its first character.
    static const QRegularExpression keyPattern(QRegularExpression::anchoredPattern(u"[a-z][a-z0-9_]{1,63}"_s));
    const QJsonValue keyValue = body.value(u"preset_key"_s);
    const QString key = keyValue.toString();
    if (!keyValue.isString() || !keyPattern.match(key).hasMatch())
        return {std::nullopt, invalid(u"The preset key must be 2 to 64 lower-case letters, digits or _"_s,
                                      u"preset_key"_s)};
    if (find(key))
        return {std::nullopt, HttpResponse::error(409, u"macd_profile_preset_exists"_s, u"The preset key is in use"_s)};
    if (!body.contains(u"name"_s))
        return {std::nullopt, invalid(u"name is required"_s, u"name"_s)};
    if (!body.contains(u"profiles"_s))
        return {std::nullopt, invalid(u"At least one profile is required"_s, u"profiles"_s)};
    // Starting values for whatever the body leaves out. The empty name and profiles do not
    // survive, since both fields were required above and merge replaces or refuses them.
    QJsonObject preset{{u"preset_key"_s, key},      {u"name"_s, QString()},       {u"description"_s, QString()},
                       {u"noise_level"_s, QString()}, {u"suggested_use"_s, QString()}, {u"status"_s, u"ENABLED"_s},
                       {u"is_default"_s, false},       {u"sort_order"_s, 100},       {u"profiles"_s, QJsonArray()}};
    if (std::optional<HttpResponse> refusal = merge(preset, body))
        return {std::nullopt, *refusal};
    store(preset);
    return {preset, {}};
}

// Works on the copy from find and stores it only after the whole body has passed, so a refused
// update leaves the table as it was.
MacdPresetTable::Outcome MacdPresetTable::update(const QString &key, const QJsonObject &body)
{
    std::optional<QJsonObject> preset = find(key);
    if (!preset)
        return {std::nullopt, HttpResponse::error(404, u"record_not_found"_s, u"Record not found"_s)};
    if (std::optional<HttpResponse> refusal = merge(*preset, body))
        return {std::nullopt, *refusal};
    store(*preset);
    return {preset, {}};
}

// An empty result means the preset may be chosen. Unknown and disabled keys get the same answer,
// so the client cannot tell them apart.
std::optional<HttpResponse> MacdPresetTable::refusePick(const QString &key) const
{
    const std::optional<QJsonObject> preset = find(key);
    if (preset && preset->value(u"status"_s).toString() != u"DISABLED")
        return std::nullopt;
    return HttpResponse::error(400, u"invalid_macd_profile_preset"_s, u"The MACD profile preset cannot be chosen"_s);
}

} // namespace vantorel::standin
