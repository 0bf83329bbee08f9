/*
 * Decodes JSON text into objects and reports every mismatch as a GeneralFailure; the decodeJsonMap
 * overloads run parseJsonObjectText through runOffThread.
 */
#include "foundation/values/json_values.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include "foundation/net/api_error.h"
#include "foundation/values/off_thread.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QJsonObject parseJsonObjectText(const QByteArray &jsonText)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(jsonText, &error);
    // Tested before the type, since a failed parse also yields a document that is no object and
    // the offset would be lost.
    if (error.error != QJsonParseError::NoError)
        throw GeneralFailure(QString(u"FormatException: "_s + error.errorString() + u" at offset "_s
                                     + QString::number(error.offset)));
    if (!doc.isObject())
        throw GeneralFailure(u"FormatException: the JSON text is not an object"_s);
    return doc.object();
}

QCoro::Task<QJsonObject> decodeJsonMap(QByteArray jsonText)
{
    // The closure owns the bytes, so they live as long as the worker needs them.
    return runOffThread<QJsonObject>([text = std::move(jsonText)] { return parseJsonObjectText(text); });
}

QCoro::Task<QJsonObject> decodeJsonMap(QString jsonText)
{
    // The conversion to UTF-8 still happens on the calling thread.
    return decodeJsonMap(jsonText.toUtf8());
}

QJsonObject toJsonMap(const QJsonValue &record)
{
    // toObject() would turn any other value into an empty object and hide the mismatch.
    if (!record.isObject())
        throw GeneralFailure(u"FormatException: the record is not a JSON object"_s);
    return record.toObject();
}

} // namespace vantorel
