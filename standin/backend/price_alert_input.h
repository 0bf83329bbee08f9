#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vantorel::standin {

// A coin as the alerts keep it: trimmed, upper case, "/" removed and a trailing "USDT" dropped
// ("btc/usdt", "BTCUSDT" and "BTC" are all "BTC"). Empty when nothing is left.
QString baseSymbol(const QString &text);

// A number above zero, sent as a JSON number or as its decimal text.
std::optional<double> positiveNumber(const QJsonValue &value);

// The members of a create body. A problem (a missing symbol, a direction other than "UP" or
// "DOWN", an unknown frequency) is described in problem; a target that is no number above zero
// leaves target empty.
struct NewPriceAlert
{
    QString symbol;
    QString direction;
    std::optional<double> target;
    QString frequency;
    QString problem;
};

NewPriceAlert readNewPriceAlert(const QJsonObject &body);

} // namespace vantorel::standin
