#include "foundation/widgets/server_region_options.h"

#include "foundation/servers/server_registry.h"
#include "l10n/app_localizations.h"
#include "l10n/region_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString regionOptionLabel(const ServerRegion &region, const RegionLatencies &latencies, const AppLocalizations &l10n)
{
    QString label = localizedRegionName(region, l10n);
    const auto latency = latencies.constFind(region.regionCode());
    if (latency != latencies.constEnd())
        label += u" · "_s + QString::number(*latency) + u"ms"_s;
    return label;
}

QList<RegionOption> regionOptions(const ServerRegistry &registry, const AppLocalizations &l10n)
{
    QList<RegionOption> options{
        {ServerRegistry::kAutomatic, l10n.pick(u"Automatic", u"Automatik", u"自动", u"自動")}};
    const RegionLatencies latencies = registry.latencies();
    for (const ServerRegion &region : registry.regions())
        options.append({region.regionCode(), regionOptionLabel(region, latencies, l10n)});
    return options;
}

QString regionSelectorValue(const ServerRegistry &registry)
{
    const QString &preference = registry.preference();
    if (preference == ServerRegistry::kAutomatic || registry.findRegion(preference))
        return preference;
    return ServerRegistry::kAutomatic;
}

} // namespace vantorel
