/*
 * Empties the stored results when the bound source address changes; values that readers already
 * hold stay alive through their shared pointers.
 */
#include "chart/indicators/indicator_result_cache.h"

namespace vantorel {

bool IndicatorResultCache::bindSource(const void *identity)
{
    if (identity == m_source)
        return false;
    m_source = identity;
    clear();
    return true;
}

void IndicatorResultCache::remove(const QString &key)
{
    m_entries.remove(key);
}

void IndicatorResultCache::clear()
{
    m_entries.clear();
}

} // namespace vantorel
