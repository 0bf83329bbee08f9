/*
 * Supplies the wording of the authenticator screens and the recovery codes dialog. Each function
 * hands its texts to pick() in the same order: English, Malay, Simplified Chinese, Traditional
 * Chinese. A swapped pair still compiles and shows the wrong language, so keep that order when
 * adding a text.
 */
#include "account/second_factor/authenticator_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::authenticatorText {

QString setupTitle(const AppLocalizations &l10n)
{
    return l10n.pick(u"Authenticator Setup", u"Persediaan Pengesah", u"身份验证器设置", u"驗證器設定");
}

QString challengeTitle(const AppLocalizations &l10n)
{
    return l10n.pick(u"Authenticator App", u"Aplikasi Pengesah", u"身份验证器应用", u"驗證器應用程式");
}

QString scanQrCode(const AppLocalizations &l10n)
{
    return l10n.pick(u"Scan this QR code with your authenticator app.",
                     u"Imbas kod QR ini dengan aplikasi pengesah anda.", u"请使用身份验证器应用扫描此二维码。",
                     u"請使用驗證器應用程式掃描此 QR 碼。");
}

// The length is spelled out in all four texts, so a change of code length has to be made here too.
QString enterSixDigitCode(const AppLocalizations &l10n)
{
    return l10n.pick(u"Enter the six-digit authenticator code", u"Masukkan kod pengesah enam digit",
                     u"请输入六位数身份验证器验证码", u"請輸入六位數驗證器驗證碼");
}

QString enterRecoveryCode(const AppLocalizations &l10n)
{
    return l10n.pick(u"Enter a recovery code", u"Masukkan kod pemulihan", u"请输入恢复码", u"請輸入復原碼");
}

QString recoveryCodeLabel(const AppLocalizations &l10n)
{
    return l10n.pick(u"Recovery code", u"Kod pemulihan", u"恢复码", u"復原碼");
}

QString useRecoveryCode(const AppLocalizations &l10n)
{
    return l10n.pick(u"Use a recovery code", u"Gunakan kod pemulihan", u"使用恢复码", u"使用復原碼");
}

// The Chinese texts call an authenticator code 验证码 or 驗證碼 and a recovery code 恢复码 or 復原碼; keep the
// two terms apart, since this text offers the switch between them.
QString useAuthenticatorCode(const AppLocalizations &l10n)
{
    return l10n.pick(u"Use an authenticator code", u"Gunakan kod pengesah", u"使用身份验证器验证码",
                     u"使用驗證器驗證碼");
}

QString verify(const AppLocalizations &l10n)
{
    return l10n.pick(u"Verify", u"Sahkan", u"验证", u"驗證");
}

QString verificationFailed(const AppLocalizations &l10n)
{
    return l10n.pick(u"Verification failed", u"Pengesahan gagal", u"验证失败", u"驗證失敗");
}

// The Chinese texts equal those of recoveryCodeLabel(), as Chinese marks no plural.
QString recoveryCodesTitle(const AppLocalizations &l10n)
{
    return l10n.pick(u"Recovery Codes", u"Kod Pemulihan", u"恢复码", u"復原碼");
}

QString recoveryCodesIntro(const AppLocalizations &l10n)
{
    // The Malay text is two adjacent literals that the compiler joins, hence the space at the end
    // of the first. A comma between them would pass a fifth text and shift both Chinese ones.
    return l10n.pick(
        u"Store these codes securely. Each code can be used once if you lose access to your authenticator.",
        u"Simpan kod ini dengan selamat. Setiap kod boleh digunakan sekali jika anda kehilangan akses kepada "
        u"pengesah anda.",
        u"请妥善保存这些恢复码。如果您无法使用身份验证器，每个恢复码可使用一次。",
        u"請妥善保存這些復原碼。如果您無法使用驗證器，每個復原碼可使用一次。");
}

QString savedCodes(const AppLocalizations &l10n)
{
    return l10n.pick(u"I have saved these codes", u"Saya telah menyimpan kod ini", u"我已保存这些恢复码",
                     u"我已儲存這些復原碼");
}

} // namespace vantorel::authenticatorText
