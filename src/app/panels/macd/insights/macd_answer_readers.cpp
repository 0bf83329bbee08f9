/*
 * Reads loosely typed JSON without failing: a value of the wrong kind gives an empty text, an
 * empty list or false. The list readers keep the order of the entries they accept.
 */
#include "panels/macd/insights/macd_answer_readers.h"

#include <QJsonArray>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace vantorel {

QString textOrEmpty(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QString();
    if (value.isString())
        return value.toString();
    // Numbers and booleans go through QVariant, so true becomes "true" and 12.5 becomes "12.5".
    return value.toVariant().toString();
}

QList<QJsonObject> mapListOf(const QJsonValue &value)
{
    QList<QJsonObject> result;
    if (!value.isArray())
        return result;
    const QJsonArray list = value.toArray();
    result.reserve(list.size());
    for (const QJsonValue &entry : list) {
        // Skipped entries close the gap, so positions in the result can differ from those in the
        // JSON array.
        if (entry.isObject())
            result.append(entry.toObject());
    }
    return result;
}

QString truncateLabel(const QJsonValue &value)
{
    // Trimming comes first, so leading blanks don't use up the 16 characters; "yyyy-MM-dd
    // HH:mm:ss" loses its ":ss".
    return textOrEmpty(value).trimmed().left(16);
}

QStringList macdTextListOf(const QJsonValue &value)
{
    QStringList result;
    if (!value.isArray())
        return result;
    for (const QJsonValue &entry : value.toArray()) {
        const QString text = textOrEmpty(entry);
        if (!text.isEmpty())
            result.append(text);
    }
    return result;
}

QList<QJsonObject> macdRowsOf(const QJsonObject &answer)
{
    return mapListOf(answer.value(u"data"_s));
}

bool hasMoreHistory(const QJsonObject &answer)
{
    const QJsonValue value = answer.value(u"has_more_history"_s);
    return value.isBool() && value.toBool();
}

} // namespace vantorel
