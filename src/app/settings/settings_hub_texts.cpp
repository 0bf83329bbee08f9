/*
 * Supplies the wording of the settings hub by handing the translations of each text to the current
 * AppLocalizations, which returns one of them. Nothing is cached: each call asks again, so a
 * screen has to call these functions anew after a language change, as SettingsScreen::rebuild()
 * does. Texts that carry a value append it after the chosen translation, so their literals end in
 * the separator.
 */
#include "settings/settings_hub_texts.h"

#include "l10n/app_localizations.h"
#include "settings/app_rating_store.h"

using namespace Qt::StringLiterals;

namespace vantorel::hubText {
namespace {
// Arguments are told apart by position alone: English, Malay, Simplified Chinese, Traditional
// Chinese. Swapping the last two still compiles and shows the wrong script. The views may point at
// the literals because those live as long as the program.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString title() { return pick(u"Settings", u"Tetapan", u"设置", u"設定"); }
QString language() { return pick(u"Language", u"Bahasa", u"语言", u"語言"); }
QString themes() { return pick(u"Themes", u"Tema", u"主题", u"主題"); }
// Both Chinese scripts write this alike, yet the text is passed twice because pick() takes all
// four.
QString textSize() { return pick(u"Text size", u"Saiz teks", u"文字大小", u"文字大小"); }
QString colourPreferences() { return pick(u"Colour preferences", u"Pilihan warna", u"颜色偏好", u"顏色偏好"); }
QString users() { return pick(u"Users", u"Pengguna", u"用户", u"用戶"); }
QString systems() { return pick(u"Systems", u"Sistem", u"系统", u"系統"); }
QString trading() { return pick(u"Trading", u"Dagangan", u"交易", u"交易"); }
QString announcements() { return pick(u"Announcements", u"Pengumuman", u"公告", u"公告"); }
QString profiles() { return pick(u"Profiles", u"Profil", u"个人资料", u"個人資料"); }
QString myCoins() { return pick(u"My Coins", u"Syiling Saya", u"我的币种", u"我的幣種"); }
QString contactUs() { return pick(u"Contact Us", u"Hubungi Kami", u"联系我们", u"聯絡我們"); }
QString copySupportEmail()
{
    return pick(u"Copy support email", u"Salin e-mel sokongan", u"复制支持邮箱", u"複製支援電郵");
}
QString supportEmailCopied(const QString &address)
{
    // The address follows the colon directly; the Chinese full-width colon brings its own spacing,
    // so only the English and Malay texts end in a blank.
    return pick(u"Support email copied: ", u"E-mel sokongan disalin: ", u"已复制支持邮箱：", u"已複製支援電郵：") + address;
}
QString share() { return pick(u"Share", u"Kongsi", u"分享", u"分享"); }
QString shareSubtitle()
{
    return pick(u"Share the Vantorel website.", u"Kongsi laman web Vantorel.", u"分享 Vantorel 网站。",
                u"分享 Vantorel 網站。");
}
QString rateUs() { return pick(u"Rate us", u"Nilai kami", u"为我们评分", u"為我們評分"); }
QString rateUsSubtitle(AppRatingStore store)
{
    // Any store other than GooglePlay gets the Microsoft Store wording, so a new enumerator would
    // need its own branch here.
    if (store == AppRatingStore::GooglePlay) {
        return pick(u"Rate and review Vantorel on Google Play.", u"Nilai dan ulas Vantorel di Google Play.",
                    u"在 Google Play 上为 Vantorel 评分和评价。", u"在 Google Play 上為 Vantorel 評分和評論。");
    }
    return pick(u"Rate and review Vantorel on Microsoft Store.", u"Nilai dan ulas Vantorel di Microsoft Store.",
                u"在 Microsoft Store 上为 Vantorel 评分和评价。", u"在 Microsoft Store 上為 Vantorel 評分和評論。");
}
QString privacyPolicy() { return pick(u"Privacy Policy", u"Dasar Privasi", u"隐私政策", u"隱私權政策"); }
QString termsOfService() { return pick(u"Terms of Service", u"Terma Perkhidmatan", u"服务条款", u"服務條款"); }
QString accountDeletionHelp()
{
    return pick(u"Account Deletion Help", u"Bantuan Pemadaman Akaun", u"账户删除帮助", u"帳戶刪除說明");
}
QString checkForUpdates() { return pick(u"Check for updates", u"Semak kemas kini", u"检查更新", u"檢查更新"); }
QString installedVersion(const QString &version)
{
    // With version "2.4.0" the English result is "Installed version: 2.4.0". An empty version
    // would leave a bare label; the callers test for that first.
    return pick(u"Installed version: ", u"Versi dipasang: ", u"已安装版本：", u"已安裝版本：") + version;
}
QString logout() { return pick(u"Logout", u"Log keluar", u"退出登录", u"登出"); }
QString latestVersion()
{
    return pick(u"You are using the latest available version.", u"Anda menggunakan versi terkini yang tersedia.",
                u"您正在使用最新版本。", u"您正在使用最新版本。");
}
QString updateCheckFailed()
{
    return pick(u"Unable to check for updates. Please try again.",
                u"Tidak dapat menyemak kemas kini. Sila cuba lagi.", u"无法检查更新，请重试。",
                u"無法檢查更新，請再試一次。");
}
QString websiteLinkCopied()
{
    return pick(u"Website link copied.", u"Pautan laman web disalin.", u"已复制网站链接。", u"已複製網站連結。");
}
QString storeReviewNotOpened()
{
    return pick(u"Unable to open the store review page. Please try again.",
                u"Tidak dapat membuka halaman ulasan kedai. Sila cuba lagi.", u"无法打开商店评价页面，请重试。",
                u"無法開啟商店評論頁面，請再試一次。");
}
QString shareText(const QString &address)
{
    return pick(u"Explore market trends with Vantorel: ", u"Terokai trend pasaran dengan Vantorel: ",
                u"使用 Vantorel 探索市场趋势：", u"使用 Vantorel 探索市場趨勢：")
        + address;
}
// Reuses the row's title, so the subject and the row cannot drift apart in a language.
QString shareSubject() { return share(); }

} // namespace vantorel::hubText
