#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

namespace vantorel {

struct LocaleTag;

// What the API server form holds: seven texts and two switches.
struct ApiServerFormValues
{
    QString regionCode;
    QString nameEn;
    QString nameMs;
    QString nameZh;
    QString nameZhHant;
    QString baseUrl;
    QString sortOrder;
    bool enabled = true;
    bool isDefault = false;
};

// The form's fields, named as its inputs are keyed.
enum class ApiServerField { RegionCode, NameEn, NameMs, NameZh, NameZhHant, BaseUrl, SortOrder };

// The values a dialog opens with, from the entry (an empty one when adding).
ApiServerFormValues apiServerFormValues(const QJsonObject &entry);
// The message of every field that breaks its rule, in the language in force; empty when all pass.
QMap<ApiServerField, QString> apiServerFormErrors(const ApiServerFormValues &values);
// The server body as JSON text, its members in their fixed order. Call only once the form passes.
QByteArray apiServerBody(const ApiServerFormValues &values);

// The name shown for an entry: the localised region name when it reads as a valid region, else
// display_name, else region_code, else "".
QString apiServerDisplayName(const QJsonObject &entry, const LocaleTag &locale);

// A record's "id" when it is a number, truncated to an integer; none otherwise.
std::optional<qint64> recordId(const QJsonObject &entry);

} // namespace vantorel
