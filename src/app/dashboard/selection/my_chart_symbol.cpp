/*
 * Writes a user's chart coin and optional timeframe under keys scoped by email.
 */
#include "dashboard/selection/my_chart_symbol.h"

#include "foundation/session/scoped_preference_key.h"
#include "foundation/settings/preferences_store.h"

namespace vantorel {

bool saveMyChartSymbol(PreferencesStore &store, const QString &email, const QString &symbol,
                       const std::optional<QString> &timeframe)
{
    bool stored = store.setString(scopedPreferenceKey(kChartSymbolKey, email), symbol);
    // setString() stands left of && so that the timeframe is still written after a failed symbol
    // write.
    if (timeframe && !timeframe->isEmpty())
        stored = store.setString(scopedPreferenceKey(kChartTimeframeKey, email), *timeframe) && stored;
    return stored;
}

} // namespace vantorel
