#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vantorel {

class AppLocalizations;

inline const QString kTradeLong = QStringLiteral("LONG");
inline const QString kTradeShort = QStringLiteral("SHORT");

// What a trade form's check found; the words are tradeText::check().
enum class TradeCheck {
    Required,
    InvalidAmount,
    StopLossBelowForLong,
    StopLossAboveForShort,
    TakeProfitAboveForLong,
    TakeProfitBelowForShort,
};

// A price as typed: the trimmed text read as a plain decimal number (digits with an optional
// point and sign); group separators, currency signs and words do not read.
std::optional<double> strictDecimal(const QString &text);

// The place form's checks. `entry` is the entry price field's text: when it does not read, the
// side checks are skipped.
std::optional<TradeCheck> validateRequiredAmount(const QString &text);
std::optional<TradeCheck> validateStopLoss(const QString &direction, const QString &entry, const QString &text);
// The side of a take profit that reads; a blank or unreadable one passes here.
std::optional<TradeCheck> validateTakeProfitSide(const QString &direction, const QString &entry, const QString &text);
std::optional<TradeCheck> validateTakeProfit(const QString &direction, const QString &entry, const QString &text);
std::optional<TradeCheck> validateOptionalTakeProfit(const QString &direction, const QString &entry,
                                                     const QString &text);
// The edit dialog's check of the stop loss, then the take profit, against the stored entry; none
// when any of the three does not read or the direction is neither LONG nor SHORT.
std::optional<TradeCheck> validateTradeLevels(const QString &direction, const QJsonValue &entry, const QString &stopLoss,
                                              const QString &takeProfit);

// A LONG entry more than 1 % above the live price, or a SHORT one more than 1 % below it.
struct EntryDeviation
{
    QString direction;
    QString percent; // "1.50"
};
std::optional<EntryDeviation> entryDeviationWarning(const QString &direction, const QString &entry,
                                                    std::optional<double> livePrice);

// "2026-03-05T09:07:00": the local time without seconds or zone.
QString formatEntryTime(const QDateTime &local);
// 2 decimals from 1000, 4 from 1, else 8; trailing zeros and point dropped.
QString formatLivePrice(double price);
// "btc" and "BTCUSDT" -> "BTC/USDT"; a symbol with a quote keeps it.
QString normaliseTradingSymbol(const QString &symbol);
// The offered coins of a coin list: normalised, without blanks or repeats, sorted. Throws when an
// element is not an object.
QStringList tradingCoinsOf(const QJsonArray &coins);

// The stored confidence rounded half away from zero; 80 when missing or unreadable.
qint64 confidenceOf(const QJsonValue &value);
// A stored level as the edit fields start with it: plain digits that the checks and the backend
// read back (65000 as "65000"), empty when missing or unreadable.
QString plainDecimalPrefill(const QJsonValue &value);

// The bodies of the trade writes, members in the backend's order.
struct PlaceTradeValues
{
    QString symbol;
    QString direction;
    QString entryPrice;
    QString entryTime;
    QString timeZone;
    QString stopLoss;
    QString takeProfit;
    QString takeProfit2;
    QString takeProfit3;
    QString description;
    QString status;
    qint64 confidence = 80;
};
QByteArray createTradeBody(const PlaceTradeValues &values);

struct EditTradeValues
{
    QString stopLoss;
    QString takeProfit;
    QString takeProfit2;
    QString takeProfit3;
    QString description;
    qint64 confidence = 80;
    bool closing = false;
    QString exitPrice;
    QString timeZone;
    QString exitReason;
};
QByteArray updateTradeBody(const EditTradeValues &values);

// One listing row in words.
struct TradeRowTexts
{
    QString title;
    QString subtitle;
    QString status;
    bool open = false;
    bool rising = false; // LONG
    std::optional<QString> pnl;
    bool pnlRising = false;
};
TradeRowTexts tradeRowTexts(const AppLocalizations &language, const QJsonObject &trade);

} // namespace vantorel
