/*
 * Turns a backend region entry into a checked ServerRegion, writes it back as text for the cache,
 * and picks its name for a locale. Fresh and cached entries pass through the same parser, so both
 * meet the same rules. A broken rule yields no region, while a sort order of the wrong type
 * throws.
 */
#include "foundation/servers/server_region.h"

#include <algorithm>
#include <limits>

#include <QRegularExpression>

#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QStringList kNameKeys = {u"en"_s, u"ms"_s, u"zh"_s, u"zh_Hant"_s};

QString textOf(const QJsonValue &value)
{
    return jsonTextForm(value).value_or(QString()).trimmed();
}

int sortOrderOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return ServerRegion::kDefaultSortOrder;
    if (!value.isDouble())
        throw GeneralFailure(u"FormatException: sort_order is not a number"_s);
    const qint64 order = readIntField(value).value_or(ServerRegion::kDefaultSortOrder);
    // The value is clamped before the narrowing cast: 3000000000 becomes 2147483647 instead of
    // wrapping to a negative order.
    return static_cast<int>(std::clamp<qint64>(order, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

std::optional<ServerRegion> parseServerRegion(const QJsonObject &object)
{
    // A code has 2 to 32 characters and starts with a letter. Case is folded before the match, so
    // "HK_1" is accepted as "hk_1", while "h" is too short.
    static const QRegularExpression codePattern(u"^[a-z][a-z0-9_]{1,31}$"_s);

    ServerRegion region;
    region.m_regionCode = textOf(object.value(u"region_code"_s)).toLower();
    region.m_displayName = textOf(object.value(u"display_name"_s));
    const QJsonValue names = object.value(u"display_names"_s);
    if (names.isObject()) {
        const QJsonObject entries = names.toObject();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const QString key = it.key().trimmed();
            const QString name = textOf(it.value());
            if (kNameKeys.contains(key) && !name.isEmpty())
                region.m_displayNames.insert(key, name);
        }
    }
    // Fills in "en" from display_name so that localizedRegionName finds a name for any locale. An
    // empty display_name can land here too, but the check below then rejects the entry.
    if (!region.m_displayNames.contains(u"en"_s))
        region.m_displayNames.insert(u"en"_s, region.m_displayName);
    region.m_baseUrl = normalizeBaseUrl(textOf(object.value(u"base_url"_s)));

    if (!codePattern.match(region.m_regionCode).hasMatch() || region.m_displayName.isEmpty()
        || !isAcceptableBaseUrl(region.m_baseUrl))
        return std::nullopt;
    region.m_isDefault = object.value(u"is_default"_s).isBool() && object.value(u"is_default"_s).toBool();
    // This comes after the other rules on purpose of order: an entry that already failed them is
    // dropped quietly and its sort_order can no longer throw.
    region.m_sortOrder = sortOrderOf(object.value(u"sort_order"_s));
    return region;
}

QString regionToJson(const ServerRegion &region)
{
    // The language keys sort as listed, so a plain object keeps their order.
    QJsonObject names;
    for (auto it = region.displayNames().begin(); it != region.displayNames().end(); ++it)
        names.insert(it.key(), it.value());
    // The field names must match those parseServerRegion reads, because the cached list is parsed
    // by it again.
    return orderedJsonObjectText({
        {u"region_code"_s, region.regionCode()},
        {u"display_name"_s, region.displayName()},
        {u"display_names"_s, names},
        {u"base_url"_s, region.baseUrl()},
        {u"is_default"_s, region.isDefault()},
        {u"sort_order"_s, region.sortOrder()},
    });
}

QString localizedRegionName(const ServerRegion &region, const LocaleTag &locale)
{
    const QString language = locale.language.toLower();
    QString key = language;
    if (language == u"zh"_s) {
        const QString country = locale.region.toUpper();
        const bool traditional = locale.script.toLower() == u"hant"_s || country == u"HK"_s
                                 || country == u"MO"_s || country == u"TW"_s;
        key = traditional ? u"zh_Hant"_s : u"zh"_s;
    }
    const QMap<QString, QString> &names = region.displayNames();
    // For Chinese with region HK the candidates are "zh_Hant", "zh", "en". For other languages the
    // first two are equal, so a French locale tries "fr" twice and ends at "en".
    for (const QString &candidate : {key, language, u"en"_s}) {
        if (names.contains(candidate))
            return names.value(candidate);
    }
    return region.displayName();
}

} // namespace vantorel
