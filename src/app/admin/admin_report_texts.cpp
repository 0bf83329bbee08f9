/*
 * Supplies the wording of the administrators' reports in four languages. Fixed labels are picked
 * directly from the language passed in, while backend codes are looked up in two tables and fall
 * back to the code itself. Risk levels are upper-cased and handed to the helpers of the user card,
 * so both places share one set of names and colours. Nothing here stores a language, so a caller
 * has to ask again after a change of language.
 */
#include "admin/admin_report_texts.h"

#include "admin/user_card_values.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Each entry pairs a backend code with its sentence in English, Malay, Simplified Chinese and
// Traditional Chinese, in that order. The limits, such as three accounts in 30 days or ten in 24
// hours, are only wording here and nothing counts them, so a changed limit means editing all four
// texts of its entry.
constexpr CatalogueEntry kFlags[] = {
    {u"SECOND_ACCOUNT_SAME_INSTALLATION_30D",
     {u"A second account was registered from this installation within 30 days.",
      u"Akaun kedua telah didaftarkan dari pemasangan ini dalam tempoh 30 hari.",
      u"30 天内从此安装注册了第二个账户。", u"30 天內從此安裝註冊了第二個帳戶。"}},
    {u"MULTIPLE_ACCOUNTS_SAME_INSTALLATION_30D",
     {u"Three or more accounts were registered from this installation within 30 days.",
      u"Tiga atau lebih akaun telah didaftarkan dari pemasangan ini dalam tempoh 30 hari.",
      u"30 天内从此安装注册了三个或更多账户。", u"30 天內從此安裝註冊了三個或更多帳戶。"}},
    {u"REGISTRATION_BURST_SAME_INSTALLATION_24H",
     {u"Five or more accounts were registered from this installation within 24 hours.",
      u"Lima atau lebih akaun telah didaftarkan dari pemasangan ini dalam tempoh 24 jam.",
      u"24 小时内从此安装注册了五个或更多账户。", u"24 小時內從此安裝註冊了五個或更多帳戶。"}},
    {u"MULTIPLE_ACCOUNTS_SAME_IP_24H",
     {u"Five or more accounts were registered from this IP within 24 hours.",
      u"Lima atau lebih akaun telah didaftarkan dari IP ini dalam tempoh 24 jam.",
      u"24 小时内从此 IP 注册了五个或更多账户。", u"24 小時內從此 IP 註冊了五個或更多帳戶。"}},
    {u"REGISTRATION_BURST_SAME_IP_24H",
     {u"Ten or more accounts were registered from this IP within 24 hours.",
      u"Sepuluh atau lebih akaun telah didaftarkan dari IP ini dalam tempoh 24 jam.",
      u"24 小时内从此 IP 注册了十个或更多账户。", u"24 小時內從此 IP 註冊了十個或更多帳戶。"}},
};

// Same layout and language order as the flags above. A code missing here is still shown, but
// untranslated.
constexpr CatalogueEntry kEventTypes[] = {
    {u"ACCOUNT_REGISTERED", {u"Account registered", u"Akaun didaftarkan", u"账户已注册", u"帳戶已註冊"}},
    {u"LOGIN_SUCCEEDED", {u"Login succeeded", u"Log masuk berjaya", u"登录成功", u"登入成功"}},
};
} // namespace

namespace reportText {
// As in all the functions of this namespace, pick takes the texts in the order English, Malay,
// Simplified Chinese, Traditional Chinese. Swapping two of them compiles without complaint and
// shows the wrong language.
QString auditTrailTitle(const AppLocalizations &l)
{
    return l.pick(u"Audit Trail", u"Jejak Audit", u"审计记录", u"稽核紀錄");
}
// The hint names what the user may type; the typed text itself goes to the backend as the "search"
// parameter of fetchAuditLogs.
QString auditSearchHint(const AppLocalizations &l)
{
    return l.pick(u"Search email, action, invoice or details...", u"Cari e-mel, tindakan, invois atau butiran...",
                  u"搜索邮箱、操作、发票或详情...", u"搜尋電子郵件、操作、發票或詳細資料...");
}
QString devicesTitle(const AppLocalizations &l)
{
    return l.pick(u"User Devices", u"Peranti Pengguna", u"用户设备", u"使用者裝置");
}
QString totalInstallations(const AppLocalizations &l)
{
    return l.pick(u"Total Installations", u"Jumlah Pemasangan", u"安装总数", u"安裝總數");
}
// The Malay "24j" abbreviates "jam", hours.
QString newIn24h(const AppLocalizations &l)
{
    return l.pick(u"New in 24h", u"Baharu dalam 24j", u"24 小时内新增", u"24 小時內新增");
}
// The Malay "7h" abbreviates "hari", days, and does not mean seven hours; compare "24j" in the
// text above.
QString newIn7d(const AppLocalizations &l)
{
    return l.pick(u"New in 7d", u"Baharu dalam 7h", u"7 天内新增", u"7 天內新增");
}
QString byPlatform(const AppLocalizations &l)
{
    return l.pick(u"By Platform", u"Mengikut Platform", u"按平台", u"依平台");
}
QString byAppVersion(const AppLocalizations &l)
{
    return l.pick(u"By App Version", u"Mengikut Versi Aplikasi", u"按应用版本", u"依應用程式版本");
}
// Names other fields than the audit trail's hint, since this search goes out with the device
// installations query.
QString devicesSearchHint(const AppLocalizations &l)
{
    return l.pick(u"Search platform, OS, device or app version...", u"Cari platform, OS, peranti atau versi aplikasi...",
                  u"搜索平台、系统、设备或应用版本...", u"搜尋平台、作業系統、裝置或應用程式版本...");
}
QString noInstallations(const AppLocalizations &l)
{
    return l.pick(u"No device installations found", u"Tiada pemasangan peranti ditemui", u"未找到设备安装",
                  u"找不到裝置安裝");
}
QString appVersion(const AppLocalizations &l)
{
    return l.pick(u"App Version", u"Versi Aplikasi", u"应用版本", u"應用程式版本");
}
QString firstSeen(const AppLocalizations &l)
{
    return l.pick(u"First Seen", u"Pertama Dilihat", u"首次出现", u"首次出現");
}
QString lastSeen(const AppLocalizations &l)
{
    return l.pick(u"Last Seen", u"Terakhir Dilihat", u"最后出现", u"最後出現");
}
// The short form, with the Malay "30h" again meaning 30 days. linkedAccounts30days spells the unit
// out in English and Malay, while the Chinese texts of both are the same, so a change to one
// usually concerns the other.
QString linkedAccounts30d(const AppLocalizations &l)
{
    return l.pick(u"Linked Accounts (30d)", u"Akaun Berpaut (30h)", u"关联账户（30 天）", u"關聯帳戶（30 天）");
}
QString linkedUsers(const AppLocalizations &l)
{
    return l.pick(u"Linked Users", u"Pengguna Berpaut", u"关联用户", u"關聯使用者");
}
QString devicesFetchFailed(const AppLocalizations &l)
{
    return l.pick(u"Error fetching device installations", u"Ralat semasa mendapatkan pemasangan peranti",
                  u"获取设备安装时出错", u"取得裝置安裝時發生錯誤");
}
// The longer heading; deviceRisk below is the short name of the same subject.
QString deviceRiskTitle(const AppLocalizations &l)
{
    return l.pick(u"Device Risk Signals", u"Isyarat Risiko Peranti", u"设备风险信号", u"裝置風險訊號");
}
QString deviceRisk(const AppLocalizations &l)
{
    return l.pick(u"Device Risk", u"Risiko Peranti", u"设备风险", u"裝置風險");
}
QString riskScore(const AppLocalizations &l)
{
    return l.pick(u"Risk Score", u"Skor Risiko", u"风险评分", u"風險評分");
}
// Tells the administrator that the signals are hints and not proof, so a translation has to keep
// both halves: the caution and the call to check other evidence.
QString advisory(const AppLocalizations &l)
{
    return l.pick(u"Device signals are advisory. Verify other evidence before taking action.",
                  u"Isyarat peranti hanyalah nasihat. Sahkan bukti lain sebelum mengambil tindakan.",
                  u"设备信号仅供参考。采取行动前请核实其他证据。", u"裝置訊號僅供參考。採取行動前請核實其他證據。");
}
// Speaks of a single account, unlike noInstallations, which is worded for a list without results.
QString noDeviceActivity(const AppLocalizations &l)
{
    return l.pick(u"No device activity has been recorded for this account.",
                  u"Tiada aktiviti peranti direkodkan untuk akaun ini.", u"此账户尚无设备活动记录。",
                  u"此帳戶尚無裝置活動紀錄。");
}
QString installationReference(const AppLocalizations &l)
{
    return l.pick(u"Installation Reference", u"Rujukan Pemasangan", u"安装参考", u"安裝參考");
}
QString linkedAccounts30days(const AppLocalizations &l)
{
    return l.pick(u"Linked Accounts (30 days)", u"Akaun Berpaut (30 hari)", u"关联账户（30 天）", u"關聯帳戶（30 天）");
}
// English and Malay share one word, as do the two Chinese texts, yet pick still needs each of the
// four arguments.
QString platform(const AppLocalizations &l)
{
    return l.pick(u"Platform", u"Platform", u"平台", u"平台");
}
QString deviceType(const AppLocalizations &l)
{
    return l.pick(u"Device Type", u"Jenis Peranti", u"设备类型", u"裝置類型");
}
QString operatingSystem(const AppLocalizations &l)
{
    return l.pick(u"Operating System", u"Sistem Pengendalian", u"操作系统", u"作業系統");
}
QString deviceModel(const AppLocalizations &l)
{
    return l.pick(u"Device Model", u"Model Peranti", u"设备型号", u"裝置型號");
}
QString browser(const AppLocalizations &l)
{
    return l.pick(u"Browser", u"Pelayar", u"浏览器", u"瀏覽器");
}
QString securityEvents(const AppLocalizations &l)
{
    return l.pick(u"Security Events", u"Peristiwa Keselamatan", u"安全事件", u"安全事件");
}
QString ipAddress(const AppLocalizations &l)
{
    return l.pick(u"IP Address", u"Alamat IP", u"IP 地址", u"IP 位址");
}
QString deviceRiskFetchFailed(const AppLocalizations &l)
{
    return l.pick(u"Error fetching device risk", u"Ralat semasa mendapatkan risiko peranti", u"获取设备风险时出错",
                  u"取得裝置風險時發生錯誤");
}
} // namespace reportText

// Upper-casing first makes the lookup ignore case: "high" and "High" both arrive as "HIGH".
QString riskLevelLabel(const AppLocalizations &language, const QString &level)
{
    return userRiskLevelLabel(language, level.toUpper());
}

// Upper-cases just as riskLevelLabel does, so that the label and the colour of one level cannot
// disagree over its case.
QColor riskLevelColor(const QString &level, const ThemeTokens &theme)
{
    return userRiskLevelColor(level.toUpper(), theme);
}

QString riskFlagText(const AppLocalizations &language, const QString &code)
{
    // The index is built from the table on the first call and kept for later ones; C++ guarantees
    // that this initialisation runs once even if threads race for it.
    static const CatalogueIndex flags(kFlags);
    if (const LocalizedText *text = flags.text(code))
        return text->in(language);
    // Reached when the lookup gives a null pointer. Unlike the levels, codes are not upper-cased,
    // so "multiple_accounts_same_ip_24h" comes back unchanged and a flag new to the backend stays
    // visible.
    return code;
}

QString deviceEventTypeLabel(const AppLocalizations &language, const QString &code)
{
    static const CatalogueIndex types(kEventTypes);
    // "LOGIN_SUCCEEDED" gives "Login succeeded" in English, while a code without an entry skips
    // the branch and is returned below as it came.
    if (const LocalizedText *text = types.text(code))
        return text->in(language);
    return code;
}

} // namespace vantorel
