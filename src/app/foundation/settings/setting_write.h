#pragma once

#include <QString>

namespace vantorel {

class PreferencesStore;

// Stores one text setting; a failed write goes to the debug log and the value stays in force
// for the running process. Returns whether the file was written.
bool storeSettingText(PreferencesStore &store, const QString &key, const QString &value);

} // namespace vantorel
