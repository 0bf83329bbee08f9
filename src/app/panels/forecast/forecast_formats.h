#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTimeZone>

namespace vantorel {

class AppLocalizations;
struct ThemeTokens;

// How every forecast view words a status and writes its numbers, so a value reads the same on
// every tab and in every card.

// Codes match as exact text; anything else is "Not ready / insufficient evidence".
QString forecastStatusLabel(const QJsonValue &status, const AppLocalizations &l10n);
// "UP", "DOWN", "SIDEWAYS", "MIXED" for a tie at the top, or empty for a row without a
// published, well-formed forecast.
QString leadingForecastDirection(const QJsonObject &row);

QColor risingDirectionColor(const ThemeTokens &theme);
QColor fallingDirectionColor(const ThemeTokens &theme);
QColor forecastMutedColor(const ThemeTokens &theme);
QColor forecastWarningColor(const ThemeTokens &theme);
// UP/LONG rising, DOWN/SHORT falling, MIXED warning, anything else muted.
QColor forecastDirectionColor(const QString &direction, const ThemeTokens &theme);

// A fraction as a percentage with one decimal; anything else "—".
QString formatForecastPercent(const QJsonValue &value);
// Four significant digits below 1, three decimals from 1 on; anything else "—".
QString formatForecastNumber(const QJsonValue &value);
// Epoch milliseconds as "yyyy-MM-dd HH:mm:ss ±hh:mm" in the zone; anything else "—".
QString formatForecastTimestamp(const QJsonValue &value, const QTimeZone &zone);

} // namespace vantorel
