#pragma once

#include <optional>

#include <QString>
#include <QVariant>

#include "l10n/app_localizations.h"

namespace vantorel {

// The word for a backend direction value (LONG, SHORT, BULL, BULLISH, BEAR, BEARISH, NEUTRAL, and
// codes containing BULLISH or BEARISH). An empty value gives the fallback, else "Neutral"; any
// other value comes back trimmed in its own case.
QString directionLabel(const AppLocalizations &language, const QVariant &value,
                       const std::optional<QString> &fallback = std::nullopt);

} // namespace vantorel
