#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace vantorel {

// Open or closed tiles of one panel page, by storage key; lives as long as the page and is
// never saved.
using ForecastPageStore = QHash<QString, QVariant>;

// Whether the tile stored under the key is open. A stored value that is no yes/no is replaced
// by false first, so a stale value of another kind never reaches the tile.
bool expansionStateGuard(ForecastPageStore &store, const QString &key);

} // namespace vantorel
