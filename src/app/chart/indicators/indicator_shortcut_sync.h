#pragma once

#include <QCoroTask>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

class PreferencesStore;

// The account's copy of the pinned shortcuts.
inline constexpr QStringView kIndicatorShortcutsPreference = u"price_action.indicator_shortcuts";

// Marks the push outstanding, saves the shortcuts in catalogue order and clears the mark. A
// failure propagates and leaves the mark, so the next start pushes before it pulls.
QCoro::Task<> pushIndicatorShortcuts(ApiClient api, PreferencesStore &store, QString scope, QString token,
                                     QSet<QString> shortcuts, bool publicLive);

// The account's value as it stands: a list of ids, or anything else when none was saved.
QCoro::Task<QJsonValue> fetchIndicatorShortcuts(ApiClient api, QString token);

} // namespace vantorel
