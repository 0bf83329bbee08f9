#pragma once

#include <chrono>

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace vantorel {

// A timeframe text as a duration: "15m", "4h", "1d". Anything else (too short, no positive
// whole count, another unit) counts as 5 minutes.
std::chrono::minutes parseTimeframeDuration(const QString &text);

// Minutes used to order timeframes, "1m" to "1w"; any other text sorts last.
qint64 timeframeSortMinutes(const QString &timeframe);

// The backend's timeframes together with the exchange-only "1m", "3m" and "5m", by minutes,
// each once.
QStringList timeframesOffered(const QStringList &availableTimeframes);

// Whether the chart must take this timeframe's candles from the exchange: always on the public
// live chart, else for a short timeframe the backend does not list.
bool timeframeNeedsExchange(const QString &timeframe, const QStringList &availableTimeframes, bool publicLive);

// A JSON list's items as texts, empty ones dropped; anything but a list gives the empty list.
QStringList readTextList(const QJsonValue &value);

// The fixed choices of the exchange-only (public live) chart and what an unknown choice becomes.
const QStringList &publicLiveSymbols();
const QStringList &publicLiveTimeframes();
QString publicLiveSymbol(const QString &chartSymbol);
QString publicLiveTimeframe(const QString &chartTimeframe);

} // namespace vantorel
