/*
 * Normalises and checks what clients send about price alerts, so that the routes work with one
 * spelling of a coin and with real numbers. The reader applies both helpers to a create body and
 * reports the first problem as text.
 */
#include "backend/price_alert_input.h"

#include <cmath>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace vantorel::standin {

QString baseSymbol(const QString &text)
{
    QString symbol = text.trimmed().toUpper().remove(u'/');
    // The length check leaves a bare "USDT" whole for the last line, which empties it. One suffix
    // is dropped: "USDTUSDT" becomes "USDT" and then empty too.
    if (symbol.size() > 4 && symbol.endsWith(u"USDT"_s))
        symbol.chop(4);
    return symbol == u"USDT"_s ? QString() : symbol;
}

std::optional<double> positiveNumber(const QJsonValue &value)
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Text such as "nan" or "inf" parses as a number, and NaN would slip past the comparison with
    // zero.
    if (!std::isfinite(number) || number <= 0)
        return std::nullopt;
    return number;
}

NewPriceAlert readNewPriceAlert(const QJsonObject &body)
{
    static const QStringList kFrequencies{u"ONCE"_s, u"DAILY"_s, u"EVERY_TIME"_s};
    NewPriceAlert alert;
    alert.symbol = baseSymbol(body.value(u"symbol"_s).toString());
    alert.direction = body.value(u"direction"_s).toString();
    alert.frequency = body.value(u"frequency"_s).toString();
    // An empty target sets no problem, which lets the caller answer it with an error code of its
    // own.
    alert.target = positiveNumber(body.value(u"target_price"_s));
    if (alert.symbol.isEmpty())
        alert.problem = u"symbol must name a coin"_s;
    else if (alert.direction != u"UP"_s && alert.direction != u"DOWN"_s)
        alert.problem = u"direction must be UP or DOWN"_s;
    else if (!kFrequencies.contains(alert.frequency))
        alert.problem = u"frequency must be ONCE, DAILY or EVERY_TIME"_s;
    return alert;
}

} // namespace vantorel::standin
