/*
 * Extracts plain texts or objects from a JSON value that should be a list. Both readers rely on
 * toArray giving an empty array for any other kind, so neither needs a check of its own.
 */
#include "panels/scanner/scanner_json_lists.h"

#include <QJsonArray>
#include <QVariant>

#include "alerts/stringify_value.h"

namespace vantorel {

QStringList textListOf(const QJsonValue &value)
{
    QStringList texts;
    const QJsonArray list = value.toArray();
    texts.reserve(list.size());
    for (const QJsonValue &element : list) {
        QString text = stringifyValue(QVariant(element));
        // Dropped elements leave no gap, so an index here need not match the index in the JSON
        // list.
        if (!text.isEmpty())
            texts.append(std::move(text));
    }
    return texts;
}

QList<QJsonObject> rowsOf(const QJsonValue &value)
{
    QList<QJsonObject> rows;
    const QJsonArray list = value.toArray();
    rows.reserve(list.size());
    for (const QJsonValue &element : list) {
        if (element.isObject())
            rows.append(element.toObject());
    }
    return rows;
}

} // namespace vantorel
