/*
 * Holds the wording of the first-login dialog in English, Malay, Simplified Chinese and
 * Traditional Chinese. A function hands its four texts to AppLocalizations::pick in that order,
 * and nothing but the position tells the languages apart: two swapped texts would still compile.
 * The agreement is kept as four long constants, while the short labels stand inside their
 * functions. The three tip functions share one index and must agree on which tip it means.
 */
#include "account/first_login/first_login_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel::firstLoginText {
namespace {
// A raw string, so the line breaks, blank lines and quotes around I Agree are part of the text,
// and a line indented here would be indented in the text too. It ends at the first closing bracket
// directly followed by a double quote, so that pair can't occur inside it.
constexpr auto kAgreementEn = uR"(Welcome to Vantorel. Before you continue, please read and agree to the following:

1. Free Service, Voluntary Donations
Vantorel is free for every participant. Donations are entirely voluntary. They help pay for infrastructure, operation, maintenance, requested features, fixes and further development. A donation gives no right to guaranteed features, support response times or refunds.

2. Not Financial Advice
All signals, alerts, scores and analytics are for information only and are not financial, investment or trading advice. Cryptocurrency trading carries significant risk, including the loss of all of your capital. You alone are responsible for your trading and investment decisions.

3. No Performance Guarantee
Past signal performance does not predict future results. We give no warranty, express or implied, on the accuracy, completeness or profitability of any information in the app.

4. Account Security
You must keep your login credentials safe and you are responsible for all activity under your account. We strongly recommend enabling an authenticator app.

5. Data & Privacy
We collect the account, device and usage information needed to run the service, detect fraud and abuse, and give support. We do not sell your personal data.

6. Changes to This Agreement
We may update this agreement as the service evolves. Continued use of the app after an update means that you accept the revised agreement.

By ticking "I Agree" below, you confirm that you have read, understood and agree to be bound by this User Agreement.)";

// Has the same six numbered clauses in the same order as the English text. A changed clause has to
// be changed in all four constants, or the terms would differ by language.
constexpr auto kAgreementMs = uR"(Selamat datang ke Vantorel. Sebelum anda meneruskan, sila baca dan bersetuju dengan perkara berikut:

1. Perkhidmatan Percuma, Derma Sukarela
Vantorel adalah percuma untuk setiap peserta. Derma adalah sukarela sepenuhnya. Derma membantu membiayai infrastruktur, operasi, penyelenggaraan, ciri yang diminta, pembaikan dan pembangunan selanjutnya. Derma tidak memberi hak kepada ciri yang dijamin, masa respons sokongan atau bayaran balik.

2. Bukan Nasihat Kewangan
Semua isyarat, amaran, skor dan analitik adalah untuk maklumat sahaja dan bukan nasihat kewangan, pelaburan atau dagangan. Dagangan mata wang kripto membawa risiko yang ketara, termasuk kehilangan seluruh modal anda. Anda sahaja yang bertanggungjawab atas keputusan dagangan dan pelaburan anda.

3. Tiada Jaminan Prestasi
Prestasi isyarat yang lalu tidak meramalkan keputusan masa hadapan. Kami tidak memberi sebarang waranti, nyata atau tersirat, tentang ketepatan, kelengkapan atau keuntungan mana-mana maklumat dalam aplikasi.

4. Keselamatan Akaun
Anda mesti menyimpan butiran log masuk anda dengan selamat dan anda bertanggungjawab atas semua aktiviti di bawah akaun anda. Kami amat mengesyorkan agar anda mendayakan aplikasi pengesah.

5. Data & Privasi
Kami mengumpul maklumat akaun, peranti dan penggunaan yang diperlukan untuk menjalankan perkhidmatan, mengesan penipuan dan penyalahgunaan, serta memberi sokongan. Kami tidak menjual data peribadi anda.

6. Perubahan pada Perjanjian Ini
Kami mungkin mengemas kini perjanjian ini apabila perkhidmatan berkembang. Penggunaan aplikasi yang berterusan selepas sesuatu kemas kini bermakna anda menerima perjanjian yang disemak semula.

Dengan menanda "Saya Setuju" di bawah, anda mengesahkan bahawa anda telah membaca, memahami dan bersetuju untuk terikat dengan Perjanjian Pengguna ini.)";

constexpr auto kAgreementZh = uR"(欢迎使用 Vantorel。继续之前，请阅读并同意以下条款：

1. 免费服务，自愿捐赠
Vantorel 对所有参与者免费。捐赠完全出于自愿，用于支付基础设施、运营、维护、用户请求的功能、问题修复及后续开发的费用。捐赠不构成获得保证功能、支持响应时间或退款的权利。

2. 非财务建议
所有信号、提醒、评分和分析仅供参考，不构成任何财务、投资或交易建议。加密货币交易风险重大，可能损失全部本金。您须独自对自己的交易和投资决定负责。

3. 不保证表现
信号过往的表现不代表未来的结果。我们对应用内任何信息的准确性、完整性或盈利能力不作任何明示或暗示的保证。

4. 账户安全
您须妥善保管登录凭据，并对账户下的所有活动负责。我们强烈建议您启用身份验证器应用。

5. 数据与隐私
我们收集运行服务、识别欺诈与滥用以及提供支持所需的账户、设备和使用信息。我们不会出售您的个人数据。

6. 本协议的变更
随着服务的发展，我们可能会更新本协议。更新后继续使用本应用，即表示您接受修订后的协议。

勾选下方的“我同意”，即表示您确认已阅读、理解并同意受本用户协议的约束。)";

// Not a mere change of characters from the Simplified text: some words differ too, such as 訊號 for
// 信号 and 應用程式 for 应用, so an edit there has to be worded anew here.
constexpr auto kAgreementZhHant = uR"(歡迎使用 Vantorel。繼續之前，請閱讀並同意以下條款：

1. 免費服務，自願捐贈
Vantorel 對所有參與者免費。捐贈完全出於自願，用於支付基礎設施、營運、維護、使用者請求的功能、問題修正及後續開發的費用。捐贈不構成獲得保證功能、支援回應時間或退款的權利。

2. 非財務建議
所有訊號、提醒、評分和分析僅供參考，不構成任何財務、投資或交易建議。加密貨幣交易風險重大，可能損失全部本金。您須獨自對自己的交易和投資決定負責。

3. 不保證表現
訊號過往的表現不代表未來的結果。我們對應用程式內任何資訊的準確性、完整性或獲利能力不作任何明示或暗示的保證。

4. 帳戶安全
您須妥善保管登入憑證，並對帳戶下的所有活動負責。我們強烈建議您啟用驗證器應用程式。

5. 資料與隱私
我們收集營運服務、識別詐欺與濫用以及提供支援所需的帳戶、裝置和使用資訊。我們不會出售您的個人資料。

6. 本協議的變更
隨著服務的發展，我們可能會更新本協議。更新後繼續使用本應用程式，即表示您接受修訂後的協議。

勾選下方的「我同意」，即表示您確認已閱讀、理解並同意受本使用者協議的約束。)";
} // namespace

QString userAgreementTitle(const AppLocalizations &l10n)
{
    return l10n.pick(u"User Agreement", u"Perjanjian Pengguna", u"用户协议", u"使用者協議");
}

// The two Chinese texts are equal because these characters are written alike in both scripts; both
// are still passed, so that each keeps its place in pick's order.
QString tipsTitle(const AppLocalizations &l10n)
{
    return l10n.pick(u"Tips of the Day", u"Petua Hari Ini", u"每日提示", u"每日提示");
}

QString close(const AppLocalizations &l10n)
{
    return l10n.pick(u"Close", u"Tutup", u"关闭", u"關閉");
}

QString back(const AppLocalizations &l10n)
{
    return l10n.pick(u"Back", u"Kembali", u"返回", u"返回");
}

QString next(const AppLocalizations &l10n)
{
    return l10n.pick(u"Next", u"Seterusnya", u"下一步", u"下一步");
}

QString done(const AppLocalizations &l10n)
{
    return l10n.pick(u"Done", u"Selesai", u"完成", u"完成");
}

QString disagree(const AppLocalizations &l10n)
{
    return l10n.pick(u"Disagree", u"Tidak Setuju", u"不同意", u"不同意");
}

QString agreeAndContinue(const AppLocalizations &l10n)
{
    return l10n.pick(u"Agree & Continue", u"Setuju & Teruskan", u"同意并继续", u"同意並繼續");
}

QString agreeCheckbox(const AppLocalizations &l10n)
{
    return l10n.pick(u"I have read and agree to the User Agreement above.",
                     u"Saya telah membaca dan bersetuju dengan Perjanjian Pengguna ini.",
                     u"我已阅读并同意上述用户协议。", u"我已閱讀並同意上述使用者協議。");
}

// Promises a sign-out on refusal, so the wording has to change along with what is done when the
// user disagrees.
QString agreementNote(const AppLocalizations &l10n)
{
    return l10n.pick(u"You must agree to continue using the app. If you disagree, you will be signed out.",
                     u"Anda mesti bersetuju untuk terus menggunakan aplikasi. Jika anda tidak bersetuju, anda akan dilog keluar.",
                     u"您必须同意才能继续使用本应用。如果不同意，您将被退出登录。",
                     u"您必須同意才能繼續使用本應用程式。如果不同意，您將被登出。");
}

// The bare word; a colon or space before a message has to be added where the two are joined.
QString errorWord(const AppLocalizations &l10n)
{
    return l10n.pick(u"Error", u"Ralat", u"错误", u"錯誤");
}

// The language is chosen at the time of the call, so text already on screen needs a new call after
// a language change.
QString agreementText(const AppLocalizations &l10n)
{
    return l10n.pick(kAgreementEn, kAgreementMs, kAgreementZh, kAgreementZhHant);
}

// Takes the kind of index firstLoginTipIndex yields, 0 to 2: page 3 with the agreement in front
// gives 2, Contact Us, and page 0 without it gives 0, Security Enhancement.
QString tipTitle(const AppLocalizations &l10n, int tip)
{
    switch (tip) {
    case 0:
        return l10n.pick(u"Security Enhancement", u"Peningkatan Keselamatan", u"安全增强", u"安全強化");
    case 1:
        return l10n.pick(u"Configure My Coins", u"Tetapkan Syiling Saya", u"配置我的币种", u"設定我的幣種");
    // Tip 2 lands here, and so does any number without a case: 3 or -1 would also read as Contact
    // Us. A fourth tip therefore needs cases here, in tipText and in tipAction, besides a larger
    // kTipCount.
    default:
        return l10n.pick(u"Contact Us", u"Hubungi Kami", u"联系我们", u"聯絡我們");
    }
}

// The cases have to match those of tipTitle, or a heading would stand over another tip's text.
QString tipText(const AppLocalizations &l10n, int tip)
{
    switch (tip) {
    case 0:
        // Adjacent literals are joined into one argument, so only the commas separate the
        // languages. The space before a break belongs to the text: without it the English would
        // read "loginrequires".
        return l10n.pick(
            u"Protect your account by enabling two-factor authentication (2FA). After enrollment, each new login "
            u"requires your password and an authenticator or recovery code.",
            u"Lindungi akaun anda dengan mendayakan pengesahan dua faktor (2FA). Selepas pendaftaran, setiap log "
            u"masuk baharu memerlukan kata laluan anda dan kod pengesah atau kod pemulihan.",
            u"启用双重验证（2FA）以保护您的账户。注册后，每次新登录都需要输入密码以及验证器代码或恢复码。",
            u"啟用雙重驗證（2FA）以保護您的帳戶。註冊後，每次新登入都需要輸入密碼以及驗證器代碼或復原碼。");
    case 1:
        return l10n.pick(
            u"Add the markets you want to monitor. Your Dashboard, scanner signals, and trend views use this list.",
            u"Tambah pasaran yang ingin anda pantau. Papan Pemuka, isyarat pengimbas dan paparan trend anda "
            u"menggunakan senarai ini.",
            u"添加您想关注的市场。您的仪表板、扫描信号和趋势视图都会使用此列表。",
            u"新增您想關注的市場。您的儀表板、掃描訊號和趨勢檢視都會使用此清單。");
    default:
        return l10n.pick(
            u"Contact our support team whenever you need help, want to report a problem, or have feedback.",
            u"Hubungi pasukan sokongan kami bila-bila masa anda memerlukan bantuan, ingin melaporkan masalah atau "
            u"mempunyai maklum balas.",
            u"当您需要帮助、想报告问题或有任何反馈时，请随时联系我们的支持团队。",
            u"當您需要協助、想回報問題或有任何意見時，請隨時聯絡我們的支援團隊。");
    }
}

// For tip 1 the label has the same words as the title in all four languages, so a new name for it
// belongs in both places.
QString tipAction(const AppLocalizations &l10n, int tip)
{
    switch (tip) {
    case 0:
        return l10n.pick(u"Set Up Authenticator", u"Sediakan Pengesah", u"设置验证器", u"設定驗證器");
    case 1:
        return l10n.pick(u"Configure My Coins", u"Tetapkan Syiling Saya", u"配置我的币种", u"設定我的幣種");
    default:
        return l10n.pick(u"Open Contact Us", u"Buka Hubungi Kami", u"打开联系我们", u"開啟聯絡我們");
    }
}

QString supportEmailDetail(const AppLocalizations &l10n, const QString &supportEmail)
{
    const QString address = supportEmail.trimmed();
    // Tested after trimming, so an address of three spaces gives an empty result and not a label
    // with nothing behind it.
    if (address.isEmpty())
        return {};
    // The English and Malay labels end in a colon and a space, the Chinese ones in a full-width
    // colon, so the address is appended without a separator.
    return l10n.pick(u"Support email: ", u"E-mel sokongan: ", u"支持邮箱：", u"支援電子郵件：") + address;
}

} // namespace vantorel::firstLoginText
