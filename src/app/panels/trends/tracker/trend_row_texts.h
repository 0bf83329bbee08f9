#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vantorel {

class AppLocalizations;

// A JSON value as text: a text as it is, a number or bool in its text form, empty when absent.
QString trendTextOf(const QJsonValue &value);
// A field that is there and not null.
bool trendFieldPresent(const QJsonObject &row, const QString &key);
// Exactly true.
bool trendFlag(const QJsonObject &row, const QString &key);
// Fixed-point with no decimals, halves away from zero; "-0" reads "0".
QString trendWhole(double value);
// "+" above zero, the rounded number, "/h": "+3/h", "-1/h", "0/h".
QString trendRateText(double perHour);

// The hint line of a row, by the first rule that matches.
QString trendRowHint(const QJsonObject &row, const AppLocalizations &language);
// The table label of a macro trend code, else the code with "_" as spaces.
QString macroTrendLabel(const QString &code, const AppLocalizations &language);
// "1h 0m", "23h 59m", "1d", "12m"; "6h+" for a lower bound; "-" when absent.
QString trendAgeText(const QJsonObject &row, int windowHours);
// "23h", "1d", "45m"; the window and "h+" when absent.
QString macroHoldText(const QJsonObject &row, int windowHours);

// "Intraday Short 72".
QString intradayScoreText(const QJsonObject &row, const AppLocalizations &language);
// "+3/h ▼" while the live reading is fresh and given; none otherwise.
std::optional<QString> liveVelocityText(const QJsonObject &row);
// "With", "Against" or "Mixed"; none when the field is absent or empty.
std::optional<QString> higherTimeframeText(const QJsonObject &row, const AppLocalizations &language);
// Both trimmed: a detected timeframe that is not empty and differs from the strongest one.
bool showsFirstSeen(const QJsonObject &row);
// "Emerging → Dormant · 12m"; none unless the previous stage is given, differs and has an age.
std::optional<QString> changedText(const QJsonObject &row, const AppLocalizations &language);

} // namespace vantorel
