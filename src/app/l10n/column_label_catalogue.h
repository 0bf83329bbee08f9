#pragma once

#include "l10n/localized_text.h"

namespace vantorel {

// The labels of the generic tables' column keys and table ids, in catalogue order.
CatalogueSpan columnLabelEntries();

} // namespace vantorel
