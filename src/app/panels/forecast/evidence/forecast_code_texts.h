#pragma once

#include <QJsonValue>
#include <QStringView>

#include "l10n/localized_text.h"

namespace vantorel {

// One row of a code table: the backend's code and its words.
struct ForecastCodeText
{
    QStringView code;
    LocalizedText text;
};

// The words of the code in the table, compared exactly; none for another code or a non-text.
template <size_t N>
const LocalizedText *forecastCodeText(const ForecastCodeText (&table)[N], const QJsonValue &code)
{
    if (!code.isString())
        return nullptr;
    const QString value = code.toString();
    for (const ForecastCodeText &entry : table) {
        if (entry.code == value)
            return &entry.text;
    }
    return nullptr;
}

} // namespace vantorel
