/*
 * Turns the registry's regions into labelled picker entries and maps its stored preference to the
 * value of the entry to select. Both read the registry at the time of the call and keep nothing.
 */
#include "foundation/widgets/server_region_options.h"

#include "foundation/servers/server_registry.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString regionOptionLabel(const ServerRegion &region, const RegionLatencies &latencies, AppLanguage language)
{
    QString label = localizedRegionName(region, LocaleTag::parse(appLanguageLocaleName(language)));
    const auto latency = latencies.constFind(region.regionCode());
    if (latency != latencies.constEnd())
        label += u" · "_s + QString::number(*latency) + u"ms"_s;
    return label;
}

QList<RegionOption> regionOptions(const ServerRegistry &registry, AppLanguage language)
{
    QList<RegionOption> options{
        {ServerRegistry::kAutomatic, pickText(language, u"Automatic", u"Automatik", u"自动", u"自動")}};
    // Taken once before the loop, so the labels of one list come from the same set of
    // measurements.
    const RegionLatencies latencies = registry.latencies();
    for (const ServerRegion &region : registry.regions())
        options.append({region.regionCode(), regionOptionLabel(region, latencies, language)});
    return options;
}

QString regionSelectorValue(const ServerRegistry &registry)
{
    const QString &preference = registry.preference();
    // The preference may name a region the registry does not know; returned as it is, it would
    // match no option. The stored preference itself stays unchanged.
    if (preference == ServerRegistry::kAutomatic || registry.findRegion(preference))
        return preference;
    return ServerRegistry::kAutomatic;
}

} // namespace vantorel
