/*
 * Supplies the wording of the Users administration in English, Malay, Simplified Chinese and
 * Traditional Chinese, given in that order throughout. Each function picks its text from the
 * localizations passed in at the moment of the call, so a caller has to ask again after a change
 * of language. Questions about one account go through withEmail, which puts the address into the
 * chosen sentence. The words of the filter choices come from a table keyed by the filter value.
 */
#include "admin/users_admin_texts.h"

#include "l10n/localized_text.h"

using namespace Qt::StringLiterals;

namespace vantorel::usersAdminText {
namespace {
// The participation word is the same in every language.
constexpr QStringView kPremium = u"PREMIUM";

// The keys are the values the screen's dropdowns store as item data, so a value added there needs
// an entry here to get a translated word. One table serves all three filters; "all" is shared by
// them, and a key therefore has the same words wherever it is used.
constexpr CatalogueEntry kChoices[] = {
    {u"all", {u"All", u"Semua", u"全部", u"全部"}},
    {u"admin", {u"Administrator", u"Pentadbir", u"管理员", u"管理員"}},
    {u"subadmin", {u"SubAdmin", u"SubPentadbir", u"子管理员", u"子管理員"}},
    {u"user", {u"User", u"Pengguna", u"用户", u"使用者"}},
    {u"vip", {kPremium, kPremium, kPremium, kPremium}},
    {u"free", {u"Free", u"Percuma", u"免费", u"免費"}},
    {u"standard", {u"Standard", u"Standard", u"标准", u"標準"}},
    {u"active", {u"Active", u"Aktif", u"已启用", u"已啟用"}},
    {u"inactive", {u"In-Active", u"Tidak Aktif", u"未启用", u"未啟用"}},
    {u"pending", {u"Waiting for Approval", u"Menunggu Kelulusan", u"等待审批", u"等待審核"}},
};

// Picks the language first and fills the placeholder afterwards, so all four sentences must
// contain {email} spelled exactly like this. The address may stand at a different place in each:
// at the end in "Remove SubAdmin access from {email}?", in the middle of the Chinese sentences.
QString withEmail(const AppLocalizations &l, QStringView en, QStringView ms, QStringView zh, QStringView zhHant,
                  const QString &email)
{
    return fillTemplate(l.pick(en, ms, zh, zhHant), {{u"email", email}});
}
} // namespace

QString title(const AppLocalizations &l)
{
    return l.pick(u"Users", u"Pengguna", u"用户", u"使用者");
}

QString refresh(const AppLocalizations &l)
{
    return l.pick(u"Refresh", u"Muat semula", u"刷新", u"重新整理");
}

// Shown as the field's placeholder, so it disappears as soon as there is text in the field.
QString searchHint(const AppLocalizations &l)
{
    return l.pick(u"Search criteria...", u"Kriteria carian...", u"搜索条件...", u"搜尋條件...");
}

// Serves as both the tooltip and the accessible name of a button that shows only an icon, so it
// has to make sense on its own.
QString clearFilters(const AppLocalizations &l)
{
    return l.pick(u"Clear filters", u"Kosongkan penapis", u"清除筛选", u"清除篩選");
}

QString roleLabel(const AppLocalizations &l)
{
    return l.pick(u"Role", u"Peranan", u"角色", u"角色");
}

QString participationLabel(const AppLocalizations &l)
{
    return l.pick(u"Participation", u"Penyertaan", u"参与", u"參與");
}

QString accountStatusLabel(const AppLocalizations &l)
{
    return l.pick(u"Account status", u"Status akaun", u"账户状态", u"帳戶狀態");
}

// Turns a stored filter value into its visible word: "vip" becomes PREMIUM in every language,
// while a value without an entry, say "guest", comes back unchanged and is still readable.
QString choiceText(const AppLocalizations &l, const QString &value)
{
    // The index is built on the first call and kept; it holds all languages, so a change of
    // language needs no new one.
    static const CatalogueIndex choices(kChoices);
    if (const LocalizedText *text = choices.text(value))
        return text->in(l);
    return value;
}

// Handed to the list body as its empty text in retranslate, before the render that follows there.
QString noUsers(const AppLocalizations &l)
{
    return l.pick(u"No users found", u"Tiada pengguna ditemui", u"未找到用户", u"找不到使用者");
}

QString fetchFailed(const AppLocalizations &l)
{
    return l.pick(u"Error fetching users", u"Ralat semasa mendapatkan pengguna", u"获取用户时出错", u"取得使用者時發生錯誤");
}

QString updateFailed(const AppLocalizations &l)
{
    return l.pick(u"Error updating user", u"Ralat semasa mengemas kini pengguna", u"更新用户时出错", u"更新使用者時發生錯誤");
}

QString cancel(const AppLocalizations &l)
{
    return l.pick(u"Cancel", u"Batal", u"取消", u"取消");
}

QString close(const AppLocalizations &l)
{
    return l.pick(u"Close", u"Tutup", u"关闭", u"關閉");
}

// The role is spelled as in the choice table, SubAdmin and its translations; a new name for it has
// to be changed in both places and in the questions below.
QString grantSubadmin(const AppLocalizations &l)
{
    return l.pick(u"Grant SubAdmin", u"Beri SubPentadbir", u"授予子管理员", u"授予子管理員");
}

QString removeSubadmin(const AppLocalizations &l)
{
    return l.pick(u"Remove SubAdmin", u"Buang SubPentadbir", u"移除子管理员", u"移除子管理員");
}

// The sentence promises access to particular areas, but nothing here ties it to the actual
// permissions; if those change, all four translations have to follow.
QString grantSubadminQuestion(const AppLocalizations &l, const QString &email)
{
    return withEmail(l, u"Grant SubAdmin access to {email}? This allows access to Announcements and Trading.",
                     u"Beri akses SubPentadbir kepada {email}? Ini membenarkan akses kepada Pengumuman dan Dagangan.",
                     u"授予 {email} 子管理员权限？这将允许访问公告和交易。",
                     u"授予 {email} 子管理員權限？這將允許存取公告和交易。", email);
}

QString removeSubadminQuestion(const AppLocalizations &l, const QString &email)
{
    return withEmail(l, u"Remove SubAdmin access from {email}?", u"Buang akses SubPentadbir daripada {email}?",
                     u"移除 {email} 的子管理员权限？", u"移除 {email} 的子管理員權限？", email);
}

// The word PREMIUM is part of each literal here and in the questions below; kPremium feeds only
// the choice table, so changing that constant alone would leave these texts as they are.
QString grantPremium(const AppLocalizations &l)
{
    return l.pick(u"Grant PREMIUM", u"Beri PREMIUM", u"授予 PREMIUM", u"授予 PREMIUM");
}

QString removePremium(const AppLocalizations &l)
{
    return l.pick(u"Remove PREMIUM", u"Buang PREMIUM", u"移除 PREMIUM", u"移除 PREMIUM");
}

// The 20 is fixed text in all four sentences and not read from a setting, so a different limit has
// to be entered in each of them.
QString grantPremiumQuestion(const AppLocalizations &l, const QString &email)
{
    return withEmail(l, u"Grant PREMIUM access to {email}? This allows up to 20 coins.",
                     u"Beri akses PREMIUM kepada {email}? Ini membenarkan sehingga 20 syiling.",
                     u"授予 {email} PREMIUM 权限？这将允许最多 20 个币种。",
                     u"授予 {email} PREMIUM 權限？這將允許最多 20 個幣種。", email);
}

// The counterpart of the 20 above: the 5 is likewise written into each language and must match the
// limit that applies without PREMIUM.
QString removePremiumQuestion(const AppLocalizations &l, const QString &email)
{
    return withEmail(l, u"Remove PREMIUM access from {email}? This limits the user to 5 coins.",
                     u"Buang akses PREMIUM daripada {email}? Ini mengehadkan pengguna kepada 5 syiling.",
                     u"移除 {email} 的 PREMIUM 权限？该用户将被限制为 5 个币种。",
                     u"移除 {email} 的 PREMIUM 權限？該使用者將被限制為 5 個幣種。", email);
}

QString resetAuthenticator(const AppLocalizations &l)
{
    return l.pick(u"Reset Authenticator", u"Tetapkan Semula Pengesah", u"重置身份验证器", u"重設驗證器");
}

// Warns of the consequence as well as asking, since the user has to set up a new authenticator at
// the next sign-in. The address stands in the first sentence, so the second reads the same for
// every account.
QString resetAuthenticatorQuestion(const AppLocalizations &l, const QString &email)
{
    return withEmail(
        l, u"Reset authenticator access for {email}? The user must configure a new authenticator at their next sign-in.",
        u"Tetapkan semula akses pengesah untuk {email}? Pengguna mesti mengkonfigurasi pengesah baharu semasa log masuk seterusnya.",
        u"重置 {email} 的身份验证器访问权限？该用户下次登录时必须配置新的身份验证器。",
        u"重設 {email} 的驗證器存取權限？該使用者下次登入時必須設定新的驗證器。", email);
}

QString authenticatorReset(const AppLocalizations &l)
{
    return l.pick(u"Authenticator reset successfully", u"Pengesah berjaya ditetapkan semula", u"身份验证器已成功重置",
                  u"驗證器已成功重設");
}

// Names the user as the object, unlike activate below, which is the bare verb; the two are
// separate texts because the languages do not simply append a word, as 启用用户 and 启用 show.
QString activateUser(const AppLocalizations &l)
{
    return l.pick(u"Activate User", u"Aktifkan Pengguna", u"启用用户", u"啟用使用者");
}

QString deactivateUser(const AppLocalizations &l)
{
    return l.pick(u"Deactivate User", u"Nyahaktifkan Pengguna", u"停用用户", u"停用使用者");
}

QString activate(const AppLocalizations &l)
{
    return l.pick(u"Activate", u"Aktifkan", u"启用", u"啟用");
}

QString deactivate(const AppLocalizations &l)
{
    return l.pick(u"Deactivate", u"Nyahaktifkan", u"停用", u"停用");
}

// The question mark follows the placeholder directly, so the address appears without a space
// before it. English and Malay write 2FA, while both Chinese texts spell the term out.
QString activateQuestion(const AppLocalizations &l, const QString &email)
{
    return withEmail(l, u"Activate {email}? The user will receive a welcome email and can log in after 2FA.",
                     u"Aktifkan {email}? Pengguna akan menerima e-mel alu-aluan dan boleh log masuk selepas 2FA.",
                     u"启用 {email}？该用户将收到欢迎邮件，并可在完成双重验证后登录。",
                     u"啟用 {email}？該使用者將收到歡迎郵件，並可在完成雙重驗證後登入。", email);
}

QString deactivateQuestion(const AppLocalizations &l, const QString &email)
{
    return withEmail(l, u"Deactivate {email}? The user will be unable to access the system.",
                     u"Nyahaktifkan {email}? Pengguna tidak akan dapat mengakses sistem.",
                     u"停用 {email}？该用户将无法访问系统。", u"停用 {email}？該使用者將無法存取系統。", email);
}

// Takes no email, so the message does not say which account was changed; the same holds for the
// deactivation text.
QString userActivated(const AppLocalizations &l)
{
    return l.pick(u"User activated successfully", u"Pengguna berjaya diaktifkan", u"用户已成功启用", u"使用者已成功啟用");
}

QString userDeactivated(const AppLocalizations &l)
{
    return l.pick(u"User deactivated successfully", u"Pengguna berjaya dinyahaktifkan", u"用户已成功停用",
                  u"使用者已成功停用");
}

QString deviceRisk(const AppLocalizations &l)
{
    return l.pick(u"Device Risk Signals", u"Isyarat Risiko Peranti", u"设备风险信号", u"裝置風險訊號");
}

} // namespace vantorel::usersAdminText
