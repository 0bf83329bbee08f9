#pragma once

#include "l10n/localized_text.h"
#include "l10n/table_cell_catalogue.h"

namespace vantorel {

// Code families of the generic tables' columns, keyed by code in their own key forms.
CatalogueSpan signalDirectionEntries();
CatalogueSpan marketRegimeEntries();
CatalogueSpan entryTypeEntries();
CatalogueSpan breakoutReasonEntries();
CatalogueSpan expansionEntries();
CatalogueSpan statusEntries();
CatalogueSpan indicatorTagEntries();
std::span<const CompositeLabel> indicatorTagComposites();
CatalogueSpan oiChangeTypeEntries();
// Keyed by the lower-case stage word as stored ("accelerating").
CatalogueSpan trendLifecycleStageEntries();
// "{n} timeframe(s)".
const LocalizedText &alignedTimeframesText();
CatalogueSpan columnValueTemplateEntries();

} // namespace vantorel
