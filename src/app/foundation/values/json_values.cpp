#include "foundation/values/json_values.h"

#include <exception>
#include <memory>

#include <QFuture>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPromise>
#include <QThreadPool>

#include <QCoroFuture>

#include "foundation/net/api_error.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QJsonObject parseJsonObjectText(const QByteArray &jsonText)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(jsonText, &error);
    if (error.error != QJsonParseError::NoError)
        throw GeneralFailure(QString(u"FormatException: "_s + error.errorString() + u" at offset "_s
                                     + QString::number(error.offset)));
    if (!doc.isObject())
        throw GeneralFailure(u"FormatException: the JSON text is not an object"_s);
    return doc.object();
}

QCoro::Task<QJsonObject> decodeJsonMap(QByteArray jsonText)
{
    // The promise is shared because the pool takes copyable work only.
    auto promise = std::make_shared<QPromise<QJsonObject>>();
    QFuture<QJsonObject> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, text = std::move(jsonText)] {
        try {
            promise->addResult(parseJsonObjectText(text));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    co_return co_await future;
}

QCoro::Task<QJsonObject> decodeJsonMap(QString jsonText)
{
    return decodeJsonMap(jsonText.toUtf8());
}

QJsonObject toJsonMap(const QJsonValue &record)
{
    if (!record.isObject())
        throw GeneralFailure(u"FormatException: the record is not a JSON object"_s);
    return record.toObject();
}

} // namespace vantorel
