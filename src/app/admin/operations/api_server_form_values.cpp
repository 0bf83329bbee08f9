/*
 * Reads a server entry's JSON into form values, checks the values, and writes them out as the JSON
 * body for the server. Values go from apiServerFormValues through the form to apiServerFormErrors,
 * and then to apiServerBody, which checks nothing itself and relies on an empty error map. The
 * region code and base URL are trimmed the same way for their rules as for the body. The display
 * name and id readers work on raw entries, and no function here keeps state between calls.
 */
#include "admin/operations/api_server_form_values.h"

#include <cmath>

#include <QRegularExpression>
#include <QUrl>

#include "admin/operations/form_value_reading.h"
#include "admin/operations/operations_texts.h"
#include "foundation/servers/server_region.h"
#include "foundation/session/session_values.h"
#include "foundation/widgets/required_field.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
bool isHttpsRoot(const QString &text)
{
    // StrictMode makes QUrl refuse malformed text instead of repairing it. A port is accepted
    // because it is not looked at, while a path such as /v1, a query or user info fails.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty() && url.userInfo().isEmpty()
           && (url.path().isEmpty() || url.path() == u"/"_s) && !url.hasQuery() && !url.hasFragment();
}

} // namespace

ApiServerFormValues apiServerFormValues(const QJsonObject &entry)
{
    const QJsonObject names = entry.value(u"display_names"_s).toObject();
    ApiServerFormValues values;
    // The English name falls back to the entry's single display_name; the other languages have no
    // fallback of this kind.
    values.nameEn = jsonTextOr(names.value(u"en"_s), jsonTextOr(entry.value(u"display_name"_s)));
    values.nameMs = jsonTextOr(names.value(u"ms"_s));
    values.nameZh = jsonTextOr(names.value(u"zh"_s));
    values.nameZhHant = jsonTextOr(names.value(u"zh_Hant"_s));
    values.regionCode = jsonTextOr(entry.value(u"region_code"_s));
    values.baseUrl = jsonTextOr(entry.value(u"base_url"_s));
    values.sortOrder = jsonTextOr(entry.value(u"sort_order"_s), u"100"_s);
    // An empty entry means a new server, which starts enabled. An existing entry whose is_enabled
    // is missing or not a boolean reads as disabled.
    values.enabled = entry.isEmpty() || entry.value(u"is_enabled"_s).toBool(false);
    values.isDefault = entry.value(u"is_default"_s).toBool(false);
    return values;
}

QMap<ApiServerField, QString> apiServerFormErrors(const ApiServerFormValues &values)
{
    // A letter plus 1 to 31 more characters gives 2 to 32 in all. Matching runs on the trimmed,
    // lower-cased text, so " SG_1 " passes as "sg_1" while "s" is too short.
    static const QRegularExpression codePattern(u"^[a-z][a-z0-9_]{1,31}$"_s);
    const AppLocalizations &l = AppLocalizations::current();
    QMap<ApiServerField, QString> errors;
    // Returns false once it has recorded an error, so the && below skips the format rule and the
    // message for a missing value is not overwritten.
    const auto required = [&](ApiServerField field, const QString &text) {
        if (const std::optional<QString> error = requiredFieldValidator(text)) {
            errors.insert(field, *error);
            return false;
        }
        return true;
    };
    if (required(ApiServerField::RegionCode, values.regionCode)
        && !codePattern.match(values.regionCode.trimmed().toLower()).hasMatch())
        errors.insert(ApiServerField::RegionCode, opsText(l, OpsText::RegionCodeRule));
    required(ApiServerField::NameEn, values.nameEn);
    required(ApiServerField::NameMs, values.nameMs);
    required(ApiServerField::NameZh, values.nameZh);
    required(ApiServerField::NameZhHant, values.nameZhHant);
    if (required(ApiServerField::BaseUrl, values.baseUrl) && !isHttpsRoot(values.baseUrl.trimmed()))
        errors.insert(ApiServerField::BaseUrl, opsText(l, OpsText::BaseUrlRule));
    const std::optional<qint64> order = wholeNumberText(values.sortOrder);
    // Both ends are allowed: 0 and 10000 pass, 10001 fails. Text that is no whole number gets the
    // same message.
    if (!order || *order < 0 || *order > 10000)
        errors.insert(ApiServerField::SortOrder, opsText(l, OpsText::SortOrderRule));
    return errors;
}

QByteArray apiServerBody(const ApiServerFormValues &values)
{
    // The root check accepts the URL with or without its final slash; removing it here gives the
    // same body for both.
    QString baseUrl = values.baseUrl.trimmed();
    while (baseUrl.endsWith(u'/'))
        baseUrl.chop(1);
    // The language keys sort as listed, so a plain object keeps their order.
    const QJsonObject names{{u"en"_s, values.nameEn.trimmed()},
                            {u"ms"_s, values.nameMs.trimmed()},
                            {u"zh"_s, values.nameZh.trimmed()},
                            {u"zh_Hant"_s, values.nameZhHant.trimmed()}};
    // A QJsonObject would sort its keys and put base_url first, so the members are passed as a
    // list.
    return orderedJsonObjectText({
                                     {u"region_code"_s, values.regionCode.trimmed().toLower()},
                                     {u"display_name"_s, values.nameEn.trimmed()},
                                     {u"display_names"_s, names},
                                     {u"base_url"_s, baseUrl},
                                     {u"sort_order"_s, wholeNumberText(values.sortOrder).value_or(0)},
                                     {u"is_enabled"_s, values.enabled},
                                     {u"is_default"_s, values.isDefault},
                                 })
        .toUtf8();
}

QString apiServerDisplayName(const QJsonObject &entry, const LocaleTag &locale)
{
    // An entry that is no valid region may give none or throw, and both lead to the plain fields
    // below.
    try {
        if (const std::optional<ServerRegion> region = parseServerRegion(entry))
            return localizedRegionName(*region, locale);
    } catch (const std::exception &) {
        // A sort_order that is no number: not a valid region, named by its fields below.
    }
    if (const std::optional<QString> name = jsonTextForm(entry.value(u"display_name"_s)))
        return *name;
    return jsonTextOr(entry.value(u"region_code"_s));
}

std::optional<qint64> recordId(const QJsonObject &entry)
{
    const QJsonValue id = entry.value(u"id"_s);
    // A number held as a string, such as "12", is not a double and gives none. The finite test
    // protects the cast below, which turns 12.9 into 12.
    if (!id.isDouble() || !std::isfinite(id.toDouble()))
        return std::nullopt;
    return qint64(std::trunc(id.toDouble()));
}

} // namespace vantorel
