#pragma once

#include <QString>

#include "chart/indicators/indicator_catalogue.h"

namespace vantorel::indicatorText {

// The selection's, the shortcut bar's and the Indicators sheet's own texts, in the language in force.
QString signInToUse(const QString &shortLabel);
QString largeTrades();
QString indicators();
QString chartStyle();
QString presetHint(std::optional<ChartPreset> preset);
QString generalHint();
QString showAsShortcut();
QString wheelHint();

} // namespace vantorel::indicatorText
