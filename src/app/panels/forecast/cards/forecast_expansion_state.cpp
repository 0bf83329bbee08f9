/*
 * Looks up a tile's open flag without inserting: an unknown key reads as closed and stays absent.
 */
#include "panels/forecast/cards/forecast_expansion_state.h"

namespace vantorel {

bool expansionStateGuard(ForecastPageStore &store, const QString &key)
{
    const auto found = store.find(key);
    if (found == store.end())
        return false;
    if (found->typeId() != QMetaType::Bool)
        *found = false;
    return found->toBool();
}

} // namespace vantorel
