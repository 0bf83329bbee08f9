/*
 * Looks up the wording for the profile menu, its dialogs and its controller. Each function passes
 * its variants to pick() in the fixed order English, Malay, Simplified Chinese, Traditional
 * Chinese, and nothing is stored between calls.
 */
#include "account/profile/profile_menu_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/common_words.h"

using namespace Qt::StringLiterals;

namespace vantorel::profileMenuText {

QString changePassword(const AppLocalizations &l10n)
{
    return l10n.pick(u"Change Password", u"Tukar Kata Laluan", u"修改密码", u"變更密碼");
}

QString deleteAccount(const AppLocalizations &l10n)
{
    return l10n.pick(u"Delete Account", u"Padam Akaun", u"删除账户", u"刪除帳戶");
}

QString noPasswordYet(const AppLocalizations &l10n)
{
    return l10n.pick(u"This account has no password yet. To sign in with your email address too, set one with "
                     u"Reset on the sign-in screen.",
                     u"Akaun ini belum mempunyai kata laluan. Untuk log masuk dengan alamat e-mel anda juga, "
                     u"tetapkan satu melalui Tetapkan Semula di skrin log masuk.",
                     u"此账户尚未设置密码。如需同时使用电子邮件地址登录，请在登录界面通过“重置”设置密码。",
                     u"此帳戶尚未設定密碼。如需同時使用電子郵件地址登入，請在登入畫面透過「重設」設定密碼。");
}

// Translates the prefix only; the text must already be in the same language.
QString withErrorPrefix(const AppLocalizations &l10n, const QString &text)
{
    return errorWord(l10n) + words::kPrefixSeparator + text;
}

// Carries the prefix already, so callers show it as it is; wrapping it again would double the
// "Error: ".
QString noTokenFailure(const AppLocalizations &l10n)
{
    return withErrorPrefix(l10n, l10n.pick(u"No token found", u"Token tidak ditemui", u"未找到令牌", u"找不到權杖"));
}

// Every variant needs its %1, or the label would not appear. With the label "Example" the English
// text is "Confirm with Example".
QString confirmWith(const AppLocalizations &l10n, const QString &label)
{
    return l10n.pick(u"Confirm with %1", u"Sahkan dengan %1", u"通过 %1 确认", u"透過 %1 確認").arg(label);
}

QString cancel(const AppLocalizations &l10n)
{
    return l10n.pick(u"Cancel", u"Batal", u"取消", u"取消");
}

QString ok(const AppLocalizations &l10n)
{
    return l10n.pick(u"OK", u"OK", u"确定", u"確定");
}

} // namespace vantorel::profileMenuText
