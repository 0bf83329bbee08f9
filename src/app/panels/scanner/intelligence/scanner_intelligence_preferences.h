#pragma once

#include <QString>

namespace vantorel {

struct ScannerIntelligenceFields;

// The one record of the panel's choices on this device, shared by all its users.

// Applies the record's members onto the fields in the order they are written. A text that is no
// JSON object changes nothing; a damaged member (an object or a list where a text or number
// belongs) ends the reading there, the members before it applied.
void applyScannerIntelligencePreferences(const QString &recordText, ScannerIntelligenceFields &fields);
// All eleven members, always; "minimum_confidence" keeps a fraction ("0.0", "75.0").
QString scannerIntelligencePreferencesText(const ScannerIntelligenceFields &fields);

} // namespace vantorel
