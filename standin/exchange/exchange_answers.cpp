/*
 * Turns market data into the exchange's JSON forms and reads optional query parameters under its
 * rules. Prices and quantities are held as whole units and become decimal texts through
 * unitsText() with the symbol's decimals, so no floating-point rounding enters. The readers share
 * one contract: a missing parameter is success with an empty optional, while a bad one returns
 * false with the finished answer in refusal. Callers must check the result before they use the
 * value.
 */
#include "exchange/exchange_answers.h"

#include <algorithm>
#include <cmath>

#include "market/market_candle.h"
#include "market/market_symbols.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

HttpResponse exchangeError(int status, int code, const QString &message)
{
    return HttpResponse::json(status, QJsonObject{{u"code"_s, code}, {u"msg"_s, message}});
}

HttpResponse invalidSymbol()
{
    return exchangeError(400, -1121, u"Invalid symbol."_s);
}

HttpResponse missingParameter(const QString &name)
{
    return exchangeError(400, -1102,
                         u"Mandatory parameter '"_s + name + u"' was not sent, was empty/null, or malformed."_s);
}

HttpResponse invalidLimit()
{
    return exchangeError(400, -1130, u"Data sent for parameter 'limit' is not valid."_s);
}

QString unitsText(qint64 units, int decimals)
{
    QString digits = QString::number(units < 0 ? -units : units);
    if (decimals > 0) {
        // Pads with zeros until one digit is left before the point: 5 units with 2 decimals become
        // "005", then "0.05". The sign goes on last, so it is never counted as a digit.
        if (digits.size() <= decimals)
            digits = QString(decimals - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - decimals, u'.');
    }
    return units < 0 ? u'-' + digits : digits;
}

QString decimalText(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QJsonArray klineRow(const MarketCandle &candle, qint64 intervalMs, const MarketSymbolSpec &spec)
{
    const int price = spec.priceDecimals;
    const int quantity = spec.quantityDecimals;
    // The close time is the last millisecond of the interval: an open time of 0 with 60000 ms
    // gives 59999. Quote volumes are price units times quantity units, so their decimals add up: 2
    // for the price and 3 for the quantity make 5.
    return QJsonArray{candle.openTime,
                      unitsText(candle.open, price),
                      unitsText(candle.high, price),
                      unitsText(candle.low, price),
                      unitsText(candle.close, price),
                      unitsText(candle.volume, quantity),
                      candle.openTime + intervalMs - 1,
                      unitsText(candle.quoteVolume, price + quantity),
                      candle.fills,
                      unitsText(candle.takerBuyVolume, quantity),
                      unitsText(candle.takerBuyQuoteVolume, price + quantity),
                      u"0"_s};
}

QJsonObject aggTradeObject(const MarketTrade &trade, const MarketSymbolSpec &spec)
{
    return QJsonObject{{u"a"_s, trade.id},
                       {u"p"_s, unitsText(trade.price, spec.priceDecimals)},
                       {u"q"_s, unitsText(trade.quantity, spec.quantityDecimals)},
                       {u"f"_s, trade.firstFillId},
                       {u"l"_s, trade.lastFillId},
                       {u"T"_s, trade.time},
                       {u"m"_s, trade.buyerIsMaker}};
}

bool readIntParameter(const QUrlQuery &query, const QString &name, std::optional<qint64> &out, HttpResponse &refusal)
{
    // Clears a value left from an earlier call, so that an absent parameter cannot look like a
    // present one.
    out.reset();
    if (!query.hasQueryItem(name))
        return true;
    const QString text = query.queryItemValue(name);
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // toLongLong() would take a leading plus, so that is refused by hand. A number too large for
    // 64 bits also ends here with -1100, whereas readWhole() answers it with -1130.
    if (!ok || text.isEmpty() || text.size() > 20 || text.startsWith(u'+')) {
        refusal = exchangeError(400, -1100,
                                u"Illegal characters found in parameter '"_s + name
                                    + u"'; legal range is '^-?[0-9]{1,20}$'."_s);
        return false;
    }
    out = value;
    return true;
}

namespace {
HttpResponse notValid(const QString &name)
{
    return exchangeError(400, -1130, u"Data sent for parameter '"_s + name + u"' is not valid."_s);
}

// Up to 20 digits, after a minus sign where one is allowed: no spaces, no plus, no fraction.
bool isWholeNumberText(QStringView text, bool signedNumber)
{
    // The sign comes off before the count, so a negative number may have 20 digits as well. A lone
    // "-" leaves an empty text and is refused.
    if (signedNumber && text.startsWith(u'-'))
        text = text.mid(1);
    // Compares with '0' and '9' directly because QChar::isDigit() also accepts the digits of other
    // scripts.
    return !text.isEmpty() && text.size() <= 20
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A present parameter in the given form, as a number that fits 64 bits.
bool readWhole(const QUrlQuery &query, const QString &name, bool signedNumber, std::optional<qint64> &out,
               HttpResponse &refusal)
{
    out.reset();
    if (!query.hasQueryItem(name))
        return true;
    const QString text = query.queryItemValue(name);
    if (!isWholeNumberText(text, signedNumber)) {
        const QString pattern = signedNumber ? u"^-?[0-9]{1,20}$"_s : u"^[0-9]{1,20}$"_s;
        refusal = exchangeError(400, -1100,
                                u"Illegal characters found in parameter '"_s + name + u"'; legal range is '"_s
                                    + pattern + u"'."_s);
        return false;
    }
    bool ok = false;
    // Twenty digits can exceed 64 bits: 99999999999999999999 has the right form but fails here, so
    // it gets -1130 and not -1100.
    out = text.toLongLong(&ok);
    if (!ok) {
        refusal = notValid(name);
        return false;
    }
    return true;
}
} // namespace

bool readCountParameter(const QUrlQuery &query, const QString &name, std::optional<qint64> &out,
                        HttpResponse &refusal)
{
    // With no sign allowed, "-5" is refused as an illegal character, so a value that is handed out
    // is zero or more.
    return readWhole(query, name, false, out, refusal);
}

bool readTimeRange(const QUrlQuery &query, std::optional<qint64> &startTime, std::optional<qint64> &endTime,
                   HttpResponse &refusal)
{
    // A minus sign is let through the form check on purpose of the range check below: -5 is well
    // formed and gets -1130, while "5x" gets -1100.
    const auto readTime = [&](const QString &name, std::optional<qint64> &out) {
        if (!readWhole(query, name, true, out, refusal))
            return false;
        if (out && (*out < 0 || *out > kLatestExchangeTimeMs)) {
            refusal = notValid(name);
            return false;
        }
        return true;
    };
    // The start is read first and a failure stops the chain, so when both are bad the refusal
    // names startTime.
    if (!readTime(u"startTime"_s, startTime) || !readTime(u"endTime"_s, endTime))
        return false;
    // Compared only when both are given; equal times pass as a range.
    if (startTime && endTime && *startTime > *endTime) {
        refusal = exchangeError(400, -1023, u"Start time is greater than end time."_s);
        return false;
    }
    return true;
}

} // namespace vantorel::standin
