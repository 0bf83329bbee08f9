#pragma once

#include <QString>

namespace vantorel::forecastStripText {

// The forecast strip's own texts in the language in force.
QString forecast();
QString bullish();
QString neutral();
QString bearish();
QString noReliableForecast();
QString unavailable();
// " (usual 31%)", or the Chinese full-width form.
QString usualSuffix(const QString &percent);
QString tooltip();

} // namespace vantorel::forecastStripText
