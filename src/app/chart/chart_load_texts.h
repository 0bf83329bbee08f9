#pragma once

#include <exception>

#include <QString>

namespace vantorel::chartLoadText {

// The texts of a failed or substituted candle load, in the language in force. choice is the
// symbol and timeframe as the toolbar shows them ("BTC/USDT · 1h"), or empty.
QString couldNotLoad(const QString &choice);
QString loading(const QString &choice);
QString triesAgain();
QString retry();
// The candles on screen are the last ones: a refresh failed, for the reason given.
QString notRefreshed(const QString &reason);
// The exchange's candles of asked did not come; the backend's of shown are on screen.
QString substituted(const QString &asked, const QString &shown);
// The reason of a failure in words; never the failure's own text unless the catalogue knows it.
QString reasonOf(const std::exception_ptr &error);

} // namespace vantorel::chartLoadText
