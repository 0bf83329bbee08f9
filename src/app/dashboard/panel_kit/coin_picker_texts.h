#pragma once

#include <QString>

namespace vantorel {

// The coin picker's own texts in the language in force.
QString coinPickerSearchHint();
QString coinPickerLinkTitle();
QString coinPickerLinkSubtitle();
QString coinPickerRecentTitle();
QString coinPickerAllTitle();
QString coinPickerNoMatchText();

} // namespace vantorel
