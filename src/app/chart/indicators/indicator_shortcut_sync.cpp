/*
 * Saves the pinned shortcuts to the account and reads them back, with a mark in the local store
 * around the save.
 */
#include "chart/indicators/indicator_shortcut_sync.h"

#include <QJsonArray>

#include "chart/indicators/indicator_catalogue.h"
#include "chart/my_chart_preferences.h"

namespace vantorel {

// The coroutine's frame owns the arguments passed by value across the await; store is a reference
// and must outlive the task.
QCoro::Task<> pushIndicatorShortcuts(ApiClient api, PreferencesStore &store, QString scope, QString token,
                                     QSet<QString> shortcuts, bool publicLive)
{
    markShortcutsUnsynced(store, scope, true);
    const QStringList list = canonicalShortcutList(shortcuts, publicLive);
    co_await api.saveUiPreference(kIndicatorShortcutsPreference.toString(), QJsonArray::fromStringList(list),
                                  std::move(token));
    markShortcutsUnsynced(store, scope, false);
}

QCoro::Task<QJsonValue> fetchIndicatorShortcuts(ApiClient api, QString token)
{
    co_return co_await api.fetchUiPreference(kIndicatorShortcutsPreference.toString(), std::move(token));
}

} // namespace vantorel
