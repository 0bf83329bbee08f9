/*
 * Holds the stateless rules behind the trade forms and the listing: text and JSON values go in,
 * and a check result, a display string or a request body comes out. The place form's validators
 * and the edit dialog's check read prices with strictDecimal and meet in sideCheck, which alone
 * decides on which side of the entry a level may lie. The body builders trim the prices and the
 * description but do not validate them, so the checks have to run first.
 */
#include "panels/trends/trade_form_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <QRegularExpression>

#include "foundation/session/session_values.h"
#include "foundation/values/loose_number.h"
#include "foundation/values/trade_number_format.h"
#include "panels/trends/trade_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A fraction of the live price, not a percentage. The comparison is strict, so a deviation of
// exactly 1 % gives no warning.
constexpr double kDeviationLimit = 0.01;
// The same 80 is the default of `confidence` in PlaceTradeValues and EditTradeValues; change them
// together.
constexpr qint64 kDefaultConfidence = 80;

// The level's side: a LONG stop and a SHORT target lie below the entry.
std::optional<TradeCheck> sideCheck(const QString &direction, double entry, double level, bool isStop)
{
    // Equality counts as the wrong side: with a LONG entry of 100, a stop of 100 fails and 99.99
    // passes. A direction that is neither constant matches no branch and passes with any level.
    if (direction == kTradeLong) {
        if (isStop && level >= entry)
            return TradeCheck::StopLossBelowForLong;
        if (!isStop && level <= entry)
            return TradeCheck::TakeProfitAboveForLong;
    } else if (direction == kTradeShort) {
        if (isStop && level <= entry)
            return TradeCheck::StopLossAboveForShort;
        if (!isStop && level >= entry)
            return TradeCheck::TakeProfitBelowForShort;
    }
    return std::nullopt;
}

// Brings a stored value that is a JSON string or a JSON number to text, so that one parser can
// read both. Null, missing and other types give an empty text, which strictDecimal rejects.
QString valueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // 17 significant digits are enough to read back the same double. The text is meant for
    // parsing, not display: 0.1 becomes "0.10000000000000001".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}

QString withoutTrailingZeros(QString text)
{
    // Without a point the zeros carry value: "65000" must not become "65". With one, "2.0000"
    // shrinks to "2." and then to "2".
    if (!text.contains(u'.'))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}
} // namespace

std::optional<double> strictDecimal(const QString &text)
{
    static const QRegularExpression plain(u"^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"_s);
    const QString trimmed = text.trimmed();
    if (!plain.match(trimmed).hasMatch())
        return std::nullopt;
    bool read = false;
    const double value = trimmed.toDouble(&read);
    // "1e999" fits the pattern but overflows a double, so it ends here as unreadable.
    if (!read || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Tells a blank text from an unreadable one. When it finds nothing, strictDecimal(text) is certain
// to hold a value.
std::optional<TradeCheck> validateRequiredAmount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return TradeCheck::Required;
    if (!strictDecimal(text))
        return TradeCheck::InvalidAmount;
    return std::nullopt;
}

std::optional<TradeCheck> validateStopLoss(const QString &direction, const QString &entry, const QString &text)
{
    if (const std::optional<TradeCheck> amount = validateRequiredAmount(text))
        return amount;
    const std::optional<double> entryValue = strictDecimal(entry);
    if (!entryValue)
        return std::nullopt;
    // The second dereference needs no test, because validateRequiredAmount has already read the
    // same text.
    return sideCheck(direction, *entryValue, *strictDecimal(text), true);
}

std::optional<TradeCheck> validateTakeProfitSide(const QString &direction, const QString &entry, const QString &text)
{
    const std::optional<double> entryValue = strictDecimal(entry);
    const std::optional<double> level = strictDecimal(text);
    if (!entryValue || !level)
        return std::nullopt;
    return sideCheck(direction, *entryValue, *level, false);
}

std::optional<TradeCheck> validateTakeProfit(const QString &direction, const QString &entry, const QString &text)
{
    if (const std::optional<TradeCheck> amount = validateRequiredAmount(text))
        return amount;
    return validateTakeProfitSide(direction, entry, text);
}

std::optional<TradeCheck> validateOptionalTakeProfit(const QString &direction, const QString &entry,
                                                     const QString &text)
{
    // A blank is accepted here instead of giving Required. Unreadable text has to be caught before
    // validateTakeProfitSide, which lets it pass.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (!strictDecimal(text))
        return TradeCheck::InvalidAmount;
    return validateTakeProfitSide(direction, entry, text);
}

std::optional<TradeCheck> validateTradeLevels(const QString &direction, const QJsonValue &entry, const QString &stopLoss,
                                              const QString &takeProfit)
{
    const std::optional<double> entryValue = strictDecimal(valueText(entry));
    const std::optional<double> stop = strictDecimal(stopLoss);
    const std::optional<double> target = strictDecimal(takeProfit);
    // Finding nothing does not prove that the texts are numbers, as one unreadable value skips
    // both side checks.
    if (!entryValue || !stop || !target)
        return std::nullopt;
    // When both levels are on the wrong side, only the stop loss is reported.
    if (const std::optional<TradeCheck> stopCheck = sideCheck(direction, *entryValue, *stop, true))
        return stopCheck;
    return sideCheck(direction, *entryValue, *target, false);
}

std::optional<EntryDeviation> entryDeviationWarning(const QString &direction, const QString &entry,
                                                    std::optional<double> livePrice)
{
    const std::optional<double> entryValue = strictDecimal(entry);
    // The live price is the divisor below, so zero must not get through. A NaN live price does,
    // but it makes both comparisons false and so gives no warning.
    if (!livePrice || *livePrice <= 0 || !entryValue || *entryValue <= 0)
        return std::nullopt;
    // Rounded to nine places so that a typed 1 % (101 against 100, 1.01 against 1) is exactly 1 %.
    const double deviation = std::round((*entryValue - *livePrice) / *livePrice * 1e9) / 1e9;
    // A LONG entry of 101.5 against 100 deviates by 0.015 and yields "1.50". The same entry as
    // SHORT gives no warning, because only a price below the live one counts there.
    const bool warns = (direction == kTradeLong && deviation > kDeviationLimit)
                       || (direction == kTradeShort && deviation < -kDeviationLimit);
    if (!warns)
        return std::nullopt;
    return EntryDeviation{direction, QString::number(std::abs(deviation) * 100, 'f', 2)};
}

QString formatEntryTime(const QDateTime &local)
{
    // The seconds are quoted literal text, so 09:07:42 becomes 09:07:00. An invalid date gives an
    // empty string.
    return local.toString(u"yyyy-MM-dd'T'HH:mm':00'"_s);
}

QString formatLivePrice(double price)
{
    // The decimals are chosen before rounding: 999.99996 gets four, prints as "1000.0000" and ends
    // as "1000". Fixed notation keeps small prices free of an exponent.
    const int decimals = price >= 1000 ? 2 : price >= 1 ? 4 : 8;
    return withoutTrailingZeros(QString::number(price, 'f', decimals));
}

QString normaliseTradingSymbol(const QString &symbol)
{
    QString normal = symbol.trimmed().toUpper();
    if (normal.isEmpty() || normal.contains(u'/'))
        return normal;
    // A coin kept as its pair ("ETHUSDT") is the same coin as "eth".
    if (normal.size() > 4 && normal.endsWith(u"USDT"_s))
        normal.chop(4);
    // The length test above keeps a bare "USDT" from being cut to nothing.
    return normal + u"/USDT"_s;
}

QStringList tradingCoinsOf(const QJsonArray &coins)
{
    QStringList symbols;
    for (const QJsonValue &coin : coins) {
        // One bad element rejects the whole list, while an object without a text symbol is merely
        // skipped.
        if (!coin.isObject())
            throw std::runtime_error("FormatException: a coin is not a JSON object");
        const QString symbol = normaliseTradingSymbol(coin.toObject().value(u"symbol"_s).toString());
        // Repeats are compared after normalising, so "btc" and "BTCUSDT" leave one entry.
        if (!symbol.isEmpty() && !symbols.contains(symbol))
            symbols.append(symbol);
    }
    std::sort(symbols.begin(), symbols.end());
    return symbols;
}

qint64 confidenceOf(const QJsonValue &value)
{
    const std::optional<double> read = strictDecimal(valueText(value));
    if (!read)
        return kDefaultConfidence;
    const double rounded = std::round(*read);
    constexpr double limit = 1e15;
    // Converting a double outside the range of qint64 is undefined, so the value is clamped first;
    // 1e15 is still exact in a double. The result is not held to 0 to 100.
    return qint64(std::clamp(rounded, -limit, limit));
}

QString plainDecimalPrefill(const QJsonValue &value)
{
    const std::optional<double> number = parseLooseNumber(value.toVariant());
    if (!number || !std::isfinite(*number))
        return {};
    // Fixed notation turns 1e-7 into "0.00000010" and then "0.0000001". Digits past the eighth
    // place are rounded away.
    return withoutTrailingZeros(QString::number(*number, 'f', 8));
}

QByteArray createTradeBody(const PlaceTradeValues &values)
{
    // An ordered member list is used because QJsonObject sorts its keys. Prices travel as the
    // typed text, the confidence as a number.
    OrderedJsonMembers members{{u"symbol"_s, values.symbol},
                               {u"direction"_s, values.direction},
                               {u"entry_price"_s, values.entryPrice.trimmed()},
                               {u"entry_time"_s, values.entryTime},
                               {u"timezone"_s, values.timeZone},
                               {u"sl"_s, values.stopLoss.trimmed()},
                               {u"tp"_s, values.takeProfit.trimmed()}};
    const std::pair<QString, QString> optional[] = {{u"tp2"_s, values.takeProfit2.trimmed()},
                                                    {u"tp3"_s, values.takeProfit3.trimmed()},
                                                    {u"description"_s, values.description.trimmed()}};
    // A blank optional value leaves its member out instead of sending an empty string.
    for (const auto &[key, text] : optional) {
        if (!text.isEmpty())
            members.append({key, text});
    }
    members.append({u"status"_s, values.status});
    members.append({u"confidence_score"_s, QJsonValue(values.confidence)});
    return orderedJsonObjectText(members).toUtf8();
}

QByteArray updateTradeBody(const EditTradeValues &values)
{
    OrderedJsonMembers members{{u"sl"_s, values.stopLoss.trimmed()}, {u"tp"_s, values.takeProfit.trimmed()}};
    const std::pair<QString, QString> optional[] = {{u"tp2"_s, values.takeProfit2.trimmed()},
                                                    {u"tp3"_s, values.takeProfit3.trimmed()},
                                                    {u"description"_s, values.description.trimmed()}};
    for (const auto &[key, text] : optional) {
        if (!text.isEmpty())
            members.append({key, text});
    }
    members.append({u"confidence_score"_s, QJsonValue(values.confidence)});
    // The exit values go out only when closing; otherwise they are ignored even if filled in.
    if (values.closing) {
        members.append({u"status"_s, u"closed"_s});
        members.append({u"exit_price"_s, values.exitPrice.trimmed()});
        members.append({u"timezone"_s, values.timeZone});
        if (const QString reason = values.exitReason.trimmed(); !reason.isEmpty())
            members.append({u"exit_reason"_s, reason});
    }
    return orderedJsonObjectText(members).toUtf8();
}

TradeRowTexts tradeRowTexts(const AppLocalizations &language, const QJsonObject &trade)
{
    TradeRowTexts texts;
    const QString direction = trade.value(u"direction"_s).toString();
    texts.title = trade.value(u"symbol"_s).toString() + u" · "_s + direction;
    texts.subtitle = u"SL "_s + formatTradeNumber(trade.value(u"sl"_s).toVariant()) + u"  TP "_s
                     + formatTradeNumber(trade.value(u"tp"_s).toVariant());
    const QJsonValue trailing = trade.value(u"trailing_sl"_s);
    // A missing key and an explicit null both mean that the row shows no trailing stop.
    if (!trailing.isUndefined() && !trailing.isNull())
        texts.subtitle += u"  TSL "_s + formatTradeNumber(trailing.toVariant());
    // Any status other than "open" is worded as closed.
    texts.open = trade.value(u"status"_s).toString() == u"open"_s;
    texts.status = texts.open ? tradeText::statusOpen(language) : tradeText::statusClosed(language);
    texts.rising = direction == kTradeLong;
    bool read = false;
    const double pnl = valueText(trade.value(u"pnl"_s)).trimmed().toDouble(&read);
    // A missing or unreadable value leaves `pnl` unset, so a row can tell it from a real "0.00",
    // which counts as rising.
    if (read) {
        texts.pnl = QString::number(pnl, 'f', 2);
        texts.pnlRising = pnl >= 0; // NaN compares false: falling
    }
    return texts;
}

} // namespace vantorel
