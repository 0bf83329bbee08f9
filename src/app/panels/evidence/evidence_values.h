#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include "foundation/settings/market_colors.h"
#include "foundation/values/value_readers.h"

namespace vantorel {

class AppLocalizations;

// Small readings shared by the evidence, scanner, trend and MACD panels.

// Texts under 16 characters as they are; longer ones give characters 5..15, which of an ISO
// time is "03-07T14:05". None gives the empty text.
QString shortTimestampLabel(const QVariant &value);
// Lenient number readers: the landed readers under the names these panels use.
inline double parseDoubleOrZero(const QVariant &value) { return asDoubleOrZero(value); }
inline double parseDoubleLoose(const QVariant &value) { return asDoubleOrZero(value); }
inline qint64 parseIntOrZero(const QVariant &value) { return asIntOrZero(value); }
// "summary_top_limit" when it is a number above 0 (its integer part), else 10.
int summaryTopLimit(const std::optional<QJsonObject> &response);
// Exactly "BULLISH" the rising and "BEARISH" the falling colour of green #4CAF50 / red #FF5252;
// anything else (lower case too) amber #FF8F00.
QColor sideColor(const QString &side, const MarketColors &colors = MarketColors());
// A row's "timeframe" as text, empty when absent.
QString timeframeOf(const QJsonObject &row);
// "No data available" in the language.
QString noDataLabel(const AppLocalizations &language);

} // namespace vantorel
