#pragma once

#include "l10n/localized_text.h"

namespace vantorel {

// Alert sentences by "message_code"; the SMC setup alert has one row per event, keyed
// "smc_setup_alert:" and the event.
CatalogueSpan alertSentenceEntries();
// Scanner Intelligence conditions ("early_warning", "breakout", ...).
CatalogueSpan scannerConditionEntries();
// Market Forecast registry event types ("PROMISING_GAINED", ...).
CatalogueSpan forecastEventEntries();

} // namespace vantorel
