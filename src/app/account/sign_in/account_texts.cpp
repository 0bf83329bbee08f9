/*
 * Holds the wording of the account screens, one function per text, so that screens and controllers
 * share the same phrases. Each function hands four literals to pick() in a fixed order: English,
 * Malay, Simplified Chinese, Traditional Chinese. The literals have the same type, so two in the
 * wrong order still compile and show up as the wrong language. Nothing is cached: a caller that
 * keeps a text must ask again after a language change.
 */
#include "account/sign_in/account_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::accountText {

// Serves as the caption of the e-mail input and, through that caption, as the input's accessible
// name.
QString emailAddress(const AppLocalizations &l10n)
{
    return l10n.pick(u"Email Address", u"Alamat E-mel", u"电子邮件地址", u"電子郵件地址");
}

QString password(const AppLocalizations &l10n)
{
    return l10n.pick(u"Password", u"Kata Laluan", u"密码", u"密碼");
}

QString confirmPassword(const AppLocalizations &l10n)
{
    return l10n.pick(u"Confirm Password", u"Sahkan Kata Laluan", u"确认密码", u"確認密碼");
}

// The two Chinese wordings are the same here, yet both are passed to keep the four positions
// filled.
QString name(const AppLocalizations &l10n)
{
    return l10n.pick(u"Name", u"Nama", u"姓名", u"姓名");
}

QString timezone(const AppLocalizations &l10n)
{
    return l10n.pick(u"Timezone", u"Zon Waktu", u"时区", u"時區");
}

QString rememberMe(const AppLocalizations &l10n)
{
    return l10n.pick(u"Remember Me", u"Ingat Saya", u"记住我", u"記住我");
}

QString login(const AppLocalizations &l10n)
{
    return l10n.pick(u"Login", u"Log Masuk", u"登录", u"登入");
}

// The title of the reset screen; the button there uses sendResetCode() or resetAccess().
QString reset(const AppLocalizations &l10n)
{
    return l10n.pick(u"Reset", u"Tetap Semula", u"重置", u"重設");
}

// Both the title and the button of the registration screen. The plain word "register" is a C++
// keyword and cannot name a function.
QString registerAction(const AppLocalizations &l10n)
{
    return l10n.pick(u"Register", u"Daftar", u"注册", u"註冊");
}

QString loginFailed(const AppLocalizations &l10n)
{
    return l10n.pick(u"Login failed", u"Log masuk gagal", u"登录失败", u"登入失敗");
}

// Has no full stop because submitRegistration() joins a separator and the error's own text to it.
QString registrationFailed(const AppLocalizations &l10n)
{
    return l10n.pick(u"Registration failed", u"Pendaftaran gagal", u"注册失败", u"註冊失敗");
}

QString emailRequired(const AppLocalizations &l10n)
{
    return l10n.pick(u"Email address is required", u"Alamat e-mel diperlukan", u"电子邮件地址为必填项",
                     u"電子郵件地址為必填項");
}

QString nameRequired(const AppLocalizations &l10n)
{
    return l10n.pick(u"Name is required", u"Nama diperlukan", u"姓名为必填项", u"姓名為必填項");
}

// Also shown when just the confirmation is empty, since inputProblem() treats the two inputs
// alike.
QString passwordEmpty(const AppLocalizations &l10n)
{
    return l10n.pick(u"Password cannot be empty", u"Kata laluan tidak boleh kosong", u"密码不能为空", u"密碼不能為空");
}

// The 8 is written out in all four wordings and does not follow kMinimumPasswordLength; a change
// of that constant needs a change here too.
QString passwordTooShort(const AppLocalizations &l10n)
{
    return l10n.pick(u"Password must be at least 8 characters", u"Kata laluan mestilah sekurang-kurangnya 8 aksara",
                     u"密码至少需要 8 个字符", u"密碼至少需要 8 個字元");
}

QString passwordsDiffer(const AppLocalizations &l10n)
{
    return l10n.pick(u"Passwords do not match", u"Kata laluan tidak sepadan", u"两次输入的密码不一致",
                     u"兩次輸入的密碼不一致");
}

QString approvalPending(const AppLocalizations &l10n)
{
    return l10n.pick(u"Your account is pending administrator approval.",
                     u"Akaun anda sedang menunggu kelulusan pentadbir.", u"您的账户正在等待管理员审批。",
                     u"您的帳戶正在等待管理員審核。");
}

// Used after the form's own request and after a browser sign-in, when the answer has
// approval_pending set to true.
QString registeredPendingApproval(const AppLocalizations &l10n)
{
    return l10n.pick(u"Registration successful! Your account is pending administrator approval.",
                     u"Pendaftaran berjaya! Akaun anda sedang menunggu kelulusan pentadbir.",
                     u"注册成功！您的账户正在等待管理员审批。", u"註冊成功！您的帳戶正在等待管理員審核。");
}

QString registeredSignInNow(const AppLocalizations &l10n)
{
    return l10n.pick(u"Registration successful! You can sign in now.",
                     u"Pendaftaran berjaya! Anda boleh log masuk sekarang.", u"注册成功！您现在可以登录了。",
                     u"註冊成功！您現在可以登入了。");
}

QString resetCode(const AppLocalizations &l10n)
{
    return l10n.pick(u"Reset Code", u"Kod Tetapan Semula", u"重置码", u"重設碼");
}

QString resetCodeRequired(const AppLocalizations &l10n)
{
    return l10n.pick(u"Reset code is required", u"Kod tetapan semula diperlukan", u"重置码为必填项", u"重設碼為必填項");
}

// The reset screen appends the remaining seconds to this text, so it has to read well with "(42s)"
// behind it.
QString resendCode(const AppLocalizations &l10n)
{
    return l10n.pick(u"Resend Code", u"Hantar Semula Kod", u"重新发送验证码", u"重新傳送驗證碼");
}

// Label of the reset button until a code is sent; resetAccess() replaces it from then on.
QString sendResetCode(const AppLocalizations &l10n)
{
    return l10n.pick(u"Send Reset Code", u"Hantar Kod Tetapan Semula", u"发送重置码", u"傳送重設碼");
}

QString resetAccess(const AppLocalizations &l10n)
{
    return l10n.pick(u"Reset Access", u"Tetapkan Semula Akses", u"重置访问权限", u"重設存取權限");
}

// Worded with "if" in all four languages, so the sentence holds whether or not the account exists
// and does not tell which.
QString resetCodeSent(const AppLocalizations &l10n)
{
    return l10n.pick(u"If the account exists, a reset code was sent to the registered email.",
                     u"Jika akaun itu wujud, kod tetapan semula telah dihantar ke e-mel berdaftar.",
                     u"如果该账户存在，重置码已发送至注册邮箱。", u"如果該帳戶存在，重設碼已傳送至註冊的電子郵件。");
}

QString codeResent(const AppLocalizations &l10n)
{
    return l10n.pick(u"Code resent successfully", u"Kod berjaya dihantar semula", u"验证码已重新发送",
                     u"驗證碼已重新傳送");
}

QString passwordResetDone(const AppLocalizations &l10n)
{
    return l10n.pick(u"Password reset successfully. You can now log in.",
                     u"Kata laluan berjaya ditetapkan semula. Anda kini boleh log masuk.",
                     u"密码重置成功，您现在可以登录了。", u"密碼重設成功，您現在可以登入了。");
}

} // namespace vantorel::accountText
