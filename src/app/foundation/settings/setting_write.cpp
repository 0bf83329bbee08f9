/*
 * Hands one text to the preferences store and logs a refusal with key and path; true can precede
 * the actual file write.
 */
#include "foundation/settings/setting_write.h"

#include "foundation/debug_log.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {

bool storeSettingText(PreferencesStore &store, const QString &key, const QString &value)
{
    if (store.setString(key, value))
        return true;
    debugLog(u"Could not store the setting "_s + key + u" in "_s + store.filePath());
    return false;
}

} // namespace vantorel
