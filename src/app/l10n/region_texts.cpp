/*
 * Supplies the region name and the result message of a region change in the user's language, the
 * first through a locale tag and the second through texts written here.
 */
#include "l10n/region_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel {

QString localizedRegionName(const ServerRegion &region, const AppLocalizations &l10n)
{
    // The locale name is parsed into a tag so that the overload working on tags does the choosing.
    return localizedRegionName(region, LocaleTag::parse(l10n.localeName()));
}

QString regionChangeMessage(RegionChangeOutcome outcome, const AppLocalizations &l10n)
{
    switch (outcome) {
    case RegionChangeOutcome::Changed:
        return l10n.pick(u"Server region changed successfully.",
                         u"Wilayah pelayan berjaya ditukar.",
                         u"服务器区域已成功更改。",
                         u"伺服器區域已成功變更。");
    case RegionChangeOutcome::SessionNotAccepted:
        return l10n.pick(u"Your session could not be validated on that server. Your current server has not changed.",
                         u"Sesi anda tidak dapat disahkan pada pelayan itu. Pelayan semasa anda tidak berubah.",
                         u"无法在该服务器上验证您的会话。您当前的服务器未更改。",
                         u"無法在該伺服器上驗證您的工作階段。您目前的伺服器未變更。");
    // Leaves the switch for the text below it, which also answers a value outside the listed ones,
    // so each path returns a message.
    case RegionChangeOutcome::Unavailable:
        break;
    }
    return l10n.pick(u"The selected server is unavailable. Your current server has not changed.",
                     u"Pelayan yang dipilih tidak tersedia. Pelayan semasa anda tidak berubah.",
                     u"所选服务器不可用。您当前的服务器未更改。",
                     u"所選伺服器無法使用。您目前的伺服器未變更。");
}

} // namespace vantorel
