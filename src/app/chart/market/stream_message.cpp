/*
 * Parses stream messages into JSON objects and reads times from their fields, reporting unusable
 * input as an empty optional instead of an error.
 */
#include "chart/market/stream_message.h"

#include <cmath>

#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Epoch times far beyond any real one are not times.
constexpr double kLargestTime = 9.0e15;
} // namespace

std::optional<QJsonObject> streamMessageObject(const QByteArray &message)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue data = object.value("data"_L1);
    // A "data" value that is not an object does not count as a wrapper, so the outer object is
    // returned.
    return data.isObject() ? data.toObject() : object;
}

std::optional<qint64> streamTime(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked before the cast, because converting a double that does not fit qint64
    // is undefined. Fractions are cut toward zero: 1500.9 becomes 1500.
    if (!std::isfinite(number) || std::abs(number) >= kLargestTime)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(number));
}

} // namespace vantorel
