/*
 * Returns the fixed wording of the profile pages in the language of the AppLocalizations passed
 * in. Each plain text is one pick() call whose four arguments keep the order English, Malay,
 * Simplified Chinese, Traditional Chinese. Swapping two of them still compiles, since they share a
 * type, but shows the wrong language. Nothing is cached here, so a caller has to ask again after
 * the language changes.
 */
#include "account/profile/profile_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/common_words.h"

namespace vantorel::profileText {

QString myProfile(const AppLocalizations &l10n)
{
    return l10n.pick(u"My Profile", u"Profil Saya", u"我的资料", u"我的資料");
}

QString isAdmin(const AppLocalizations &l10n)
{
    return l10n.pick(u"Is Admin", u"Pentadbir", u"管理员", u"管理員");
}

// Differs from isAdmin() in English alone; the other three languages use the same word for both.
QString administrator(const AppLocalizations &l10n)
{
    return l10n.pick(u"Administrator", u"Pentadbir", u"管理员", u"管理員");
}

QString isActive(const AppLocalizations &l10n)
{
    return l10n.pick(u"Is Active", u"Status Aktif", u"是否启用", u"是否啟用");
}

QString active(const AppLocalizations &l10n)
{
    return l10n.pick(u"Active", u"Aktif", u"已启用", u"已啟用");
}

QString inactive(const AppLocalizations &l10n)
{
    return l10n.pick(u"In-Active", u"Tidak Aktif", u"未启用", u"未啟用");
}

QString save(const AppLocalizations &l10n)
{
    return l10n.pick(u"Save", u"Simpan", u"保存", u"儲存");
}

QString profileUpdated(const AppLocalizations &l10n)
{
    return l10n.pick(u"Profile updated", u"Profil dikemas kini", u"资料已更新", u"資料已更新");
}

QString noTokenFound(const AppLocalizations &l10n)
{
    return l10n.pick(u"No token found", u"Token tidak ditemui", u"未找到令牌", u"找不到權杖");
}

QString authenticatorApp(const AppLocalizations &l10n)
{
    return l10n.pick(u"Authenticator App", u"Aplikasi Pengesah", u"身份验证器应用", u"驗證器應用程式");
}

QString authenticatorEnabled(const AppLocalizations &l10n)
{
    return l10n.pick(u"Authenticator enabled", u"Pengesah didayakan", u"身份验证器已启用", u"驗證器已啟用");
}

QString authenticatorNotConfigured(const AppLocalizations &l10n)
{
    return l10n.pick(u"Authenticator not configured", u"Pengesah belum dikonfigurasi", u"尚未配置身份验证器",
                     u"尚未設定驗證器");
}

QString configureAuthenticator(const AppLocalizations &l10n)
{
    return l10n.pick(u"Configure Authenticator", u"Konfigurasi Pengesah", u"配置身份验证器", u"設定驗證器");
}

QString close(const AppLocalizations &l10n)
{
    return l10n.pick(u"Close", u"Tutup", u"关闭", u"關閉");
}

QString continueAction(const AppLocalizations &l10n)
{
    return l10n.pick(u"Continue", u"Teruskan", u"继续", u"繼續");
}

// The text is appended as it comes, so the caller localises it first. In English, "No token found"
// becomes "Error: No token found", and an empty text leaves just the prefix.
QString errorMessage(const AppLocalizations &l10n, const QString &text)
{
    return errorWord(l10n) + words::kPrefixSeparator + text;
}

} // namespace vantorel::profileText
