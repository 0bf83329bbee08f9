/*
 * Supplies the wording of the Active Devices screen, each function handing four variants to
 * AppLocalizations::pick in the same order: English, Malay, Simplified Chinese, Traditional
 * Chinese. The arguments differ only by position, so a swapped pair would still compile and show
 * the wrong language. Nothing is kept here, so a caller has to ask again after a language change.
 */
#include "account/profile/active_devices_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::activeDevicesText {

QString title(const AppLocalizations &l10n)
{
    return l10n.pick(u"Active Devices", u"Peranti Aktif", u"活跃设备", u"活躍裝置");
}

QString currentDevice(const AppLocalizations &l10n)
{
    return l10n.pick(u"Current device", u"Peranti semasa", u"当前设备", u"目前裝置");
}

QString signOutDevice(const AppLocalizations &l10n)
{
    return l10n.pick(u"Sign out device", u"Log keluar peranti", u"退出该设备", u"登出此裝置");
}

QString signOutAllOthers(const AppLocalizations &l10n)
{
    return l10n.pick(u"Sign out all other devices", u"Log keluar semua peranti lain", u"退出所有其他设备",
                     u"登出所有其他裝置");
}

QString unknownDevice(const AppLocalizations &l10n)
{
    return l10n.pick(u"Unknown device", u"Peranti tidak diketahui", u"未知设备", u"未知裝置");
}

// The label alone: it has no placeholder, so a caller has to add the time itself.
QString lastActive(const AppLocalizations &l10n)
{
    return l10n.pick(u"Last active", u"Kali terakhir aktif", u"最近活跃", u"最近活躍");
}

QString refresh(const AppLocalizations &l10n)
{
    return l10n.pick(u"Refresh", u"Segar Semula", u"刷新", u"重新整理");
}

QString cannotSignOut(const AppLocalizations &l10n)
{
    return l10n.pick(u"This device could not be signed out. Refresh the list and try again.",
                     u"Peranti ini tidak dapat dilog keluar. Segar semula senarai dan cuba lagi.",
                     u"无法退出该设备。请刷新列表后重试。", u"無法登出此裝置。請重新整理清單後再試一次。");
}

} // namespace vantorel::activeDevicesText
