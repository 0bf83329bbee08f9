/*
 * Holds the wording of the screens in a constant table and looks up an entry by its OpsText key.
 * opsText walks the table and lets AppLocalizations pick one of the four language texts. The two
 * number texts round through whole() and carry wording of their own that is not in the table.
 * Nothing here changes at run time, so an answer depends only on the language object and the
 * arguments of the call.
 */
#include "admin/operations/operations_texts.h"

#include <cmath>

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// One table entry: the key and pointers to its UTF-16 literals. The literals have static storage,
// so a row owns nothing and the table can be constexpr. Rows are initialised by position; swapping
// two text members here would still compile and would show the wrong language.
struct Row
{
    // Compared for equality in opsText; its numeric value is not an index into kRows.
    OpsText key;
    // The four texts stand in the order in which opsText passes them to pick: English, Malay,
    // Simplified Chinese, Traditional Chinese.
    const char16_t *en;
    const char16_t *ms;
    const char16_t *zh;
    // Differs from zh in wording as well as in script: Save is 保存 there and 儲存 here, so this text
    // cannot be made by converting characters.
    const char16_t *zhHant;
};

// Each OpsText value has exactly one row, in the order of the enum. That order only helps the
// reader, since the lookup compares keys. A new enum value without a row still compiles and gives
// an empty text on the screen. Long texts are adjacent literals that the compiler joins, so the
// space at the end of a piece must stay, or "Market" and "Confirmation" would run together.
constexpr Row kRows[] = {
    {OpsText::Error, u"Error", u"Ralat", u"错误", u"錯誤"},
    {OpsText::AdministratorAccessRequired, u"Administrator access required", u"Akses pentadbir diperlukan",
     u"需要管理员权限", u"需要管理員權限"},
    {OpsText::Actions, u"Actions", u"Tindakan", u"操作", u"操作"},
    {OpsText::Cancel, u"Cancel", u"Batal", u"取消", u"取消"},
    {OpsText::Save, u"Save", u"Simpan", u"保存", u"儲存"},
    {OpsText::Yes, u"Yes", u"Ya", u"是", u"是"},
    {OpsText::No, u"No", u"Tidak", u"否", u"否"},
    {OpsText::ApiServersTitle, u"API Servers", u"Pelayan API", u"API 服务器", u"API 伺服器"},
    {OpsText::AddApiServer, u"Add API Server", u"Tambah Pelayan API", u"添加 API 服务器", u"新增 API 伺服器"},
    {OpsText::EditApiServer, u"Edit API Server", u"Sunting Pelayan API", u"编辑 API 服务器", u"編輯 API 伺服器"},
    {OpsText::NoApiServers, u"No API servers configured.", u"Tiada pelayan API dikonfigurasikan.",
     u"尚未配置 API 服务器。", u"尚未設定 API 伺服器。"},
    {OpsText::Enabled, u"Enabled", u"Didayakan", u"已启用", u"已啟用"},
    {OpsText::Disabled, u"Disabled", u"Dilumpuhkan", u"已停用", u"已停用"},
    {OpsText::DefaultServer, u"Default Server", u"Pelayan Lalai", u"默认服务器", u"預設伺服器"},
    {OpsText::SortOrder, u"Sort Order", u"Susunan Isihan", u"排序顺序", u"排序順序"},
    {OpsText::EnableApiServer, u"Enable API Server", u"Dayakan Pelayan API", u"启用 API 服务器", u"啟用 API 伺服器"},
    {OpsText::DisableApiServer, u"Disable API Server", u"Lumpuhkan Pelayan API", u"停用 API 服务器",
     u"停用 API 伺服器"},
    {OpsText::ApiServerStatusUpdated, u"API server status updated.", u"Status pelayan API dikemas kini.",
     u"API 服务器状态已更新。", u"API 伺服器狀態已更新。"},
    {OpsText::ApiServerSaved, u"API server saved successfully.", u"Pelayan API berjaya disimpan.",
     u"API 服务器已成功保存。", u"API 伺服器已成功儲存。"},
    {OpsText::RegionCode, u"Region Code", u"Kod Wilayah", u"区域代码", u"區域代碼"},
    {OpsText::NameEnglish, u"Display Name — English", u"Nama Paparan — Bahasa Inggeris", u"显示名称 — 英文",
     u"顯示名稱 — 英文"},
    {OpsText::NameMalay, u"Display Name — Malay", u"Nama Paparan — Bahasa Melayu", u"显示名称 — 马来文",
     u"顯示名稱 — 馬來文"},
    {OpsText::NameSimplifiedChinese, u"Display Name — Simplified Chinese", u"Nama Paparan — Cina Ringkas",
     u"显示名称 — 简体中文", u"顯示名稱 — 簡體中文"},
    {OpsText::NameTraditionalChinese, u"Display Name — Traditional Chinese", u"Nama Paparan — Cina Tradisional",
     u"显示名称 — 繁体中文", u"顯示名稱 — 繁體中文"},
    {OpsText::ApiBaseUrl, u"API Base URL", u"URL Asas API", u"API 基础地址", u"API 基礎網址"},
    {OpsText::RegionCodeRule, u"Use lowercase letters, numbers, and underscores, starting with a letter.",
     u"Gunakan huruf kecil, nombor dan garis bawah, bermula dengan huruf.", u"请使用小写字母、数字和下划线，并以字母开头。",
     u"請使用小寫字母、數字和底線，並以字母開頭。"},
    {OpsText::BaseUrlRule, u"Enter a valid HTTPS root URL.", u"Masukkan URL akar HTTPS yang sah.",
     u"请输入有效的 HTTPS 根地址。", u"請輸入有效的 HTTPS 根網址。"},
    {OpsText::SortOrderRule, u"Enter a number from 0 to 10000.", u"Masukkan nombor dari 0 hingga 10000.",
     u"请输入 0 到 10000 之间的数字。", u"請輸入 0 到 10000 之間的數字。"},
    {OpsText::ReleasesTitle, u"Application Releases", u"Keluaran Aplikasi", u"应用版本", u"應用程式版本"},
    {OpsText::AddRelease, u"Add release", u"Tambah keluaran", u"添加版本", u"新增版本"},
    {OpsText::EditRelease, u"Edit release", u"Sunting keluaran", u"编辑版本", u"編輯版本"},
    {OpsText::CloneRelease, u"Clone release", u"Klon keluaran", u"克隆版本", u"複製版本"},
    {OpsText::EnableRelease, u"Enable release", u"Dayakan keluaran", u"启用版本", u"啟用版本"},
    {OpsText::DisableRelease, u"Disable release", u"Lumpuhkan keluaran", u"停用版本", u"停用版本"},
    {OpsText::SupersedeRelease, u"Supersede release", u"Gantikan keluaran", u"取代版本", u"取代版本"},
    {OpsText::NoReleases, u"No application releases found", u"Tiada keluaran aplikasi ditemui", u"未找到应用版本",
     u"找不到應用程式版本"},
    {OpsText::Status, u"Status", u"Status", u"状态", u"狀態"},
    {OpsText::MinimumBuild, u"Minimum supported build", u"Binaan minimum yang disokong", u"最低支持版本号",
     u"最低支援組建"},
    {OpsText::MandatoryUpdate, u"Mandatory update", u"Kemas kini wajib", u"强制更新", u"強制更新"},
    {OpsText::ReleaseStatusUpdated, u"Application release status updated", u"Status keluaran aplikasi dikemas kini",
     u"应用版本状态已更新", u"應用程式版本狀態已更新"},
    {OpsText::ReleaseSaved, u"Application release saved", u"Keluaran aplikasi disimpan", u"应用版本已保存",
     u"應用程式版本已儲存"},
    {OpsText::Platform, u"Platform", u"Platform", u"平台", u"平台"},
    {OpsText::DistributionChannel, u"Distribution channel", u"Saluran pengedaran", u"分发渠道", u"發佈管道"},
    {OpsText::Version, u"Version", u"Versi", u"版本", u"版本"},
    {OpsText::BuildNumber, u"Build number", u"Nombor binaan", u"版本号", u"組建編號"},
    {OpsText::DownloadUrl, u"Download URL", u"URL muat turun", u"下载地址", u"下載網址"},
    {OpsText::Checksum, u"SHA-256 checksum", u"Hasil tambah semak SHA-256", u"SHA-256 校验和", u"SHA-256 校驗碼"},
    {OpsText::ReleaseNotes, u"Release notes", u"Nota keluaran", u"版本说明", u"版本說明"},
    {OpsText::AmountRule, u"Enter a valid amount", u"Masukkan jumlah yang sah", u"请输入有效的数值", u"請輸入有效的數值"},
    {OpsText::WebsiteChecksumRule, u"Website releases require a valid SHA-256 checksum.",
     u"Keluaran laman web memerlukan hasil tambah semak SHA-256 yang sah.", u"网站版本需要有效的 SHA-256 校验和。",
     u"網站版本需要有效的 SHA-256 校驗碼。"},
    {OpsText::AnnouncementsTitle, u"Announcements", u"Pengumuman", u"公告", u"公告"},
    {OpsText::ScrollSpeed, u"Scroll speed", u"Kelajuan tatal", u"滚动速度", u"捲動速度"},
    {OpsText::ScrollSpeedHint, u"Controls how fast the scrolling message bar on the Dashboard moves for every user.",
     u"Mengawal kelajuan bar mesej bertatal di Papan Pemuka untuk setiap pengguna.",
     u"控制仪表板上滚动消息栏对所有用户的移动速度。", u"控制儀表板上捲動訊息列對所有使用者的移動速度。"},
    {OpsText::AnnouncementMessage, u"Announcement message", u"Mesej pengumuman", u"公告内容", u"公告內容"},
    {OpsText::Share, u"Share", u"Kongsi", u"发布", u"發佈"},
    {OpsText::MessageRequired, u"Announcement message is required", u"Mesej pengumuman diperlukan", u"请输入公告内容",
     u"請輸入公告內容"},
    {OpsText::AnnouncementShared, u"Announcement shared", u"Pengumuman dikongsi", u"公告已发布", u"公告已發佈"},
    {OpsText::TickerSpeedSaved, u"Announcement ticker speed saved successfully.",
     u"Kelajuan penanda pengumuman berjaya disimpan.", u"公告滚动速度已成功保存。", u"公告捲動速度已成功儲存。"},
    {OpsText::FetchAnnouncementsFailed, u"Error fetching announcements", u"Ralat mendapatkan pengumuman",
     u"获取公告时出错", u"取得公告時發生錯誤"},
    {OpsText::UpdateAnnouncementFailed, u"Error updating announcement", u"Ralat mengemas kini pengumuman",
     u"更新公告时出错", u"更新公告時發生錯誤"},
    {OpsText::ShareAnnouncementFailed, u"Error sharing announcement", u"Ralat berkongsi pengumuman", u"发布公告时出错",
     u"發佈公告時發生錯誤"},
    {OpsText::DashboardDisplayTitle, u"Dashboard display", u"Paparan papan pemuka", u"仪表板显示", u"儀表板顯示"},
    {OpsText::SummaryRankings, u"Summary rankings", u"Kedudukan ringkasan", u"摘要排名", u"摘要排名"},
    {OpsText::SummaryRankingsHint,
     u"Symbols listed per side (Top Bullish / Top Bearish) in the Summary of Price / OI Insights and Market "
     u"Confirmation Insights. Applies to every user from their next refresh.",
     u"Simbol yang disenaraikan bagi setiap pihak (Top Bullish / Top Bearish) dalam Ringkasan Price / OI Insights "
     u"dan Market Confirmation Insights. Berkuat kuasa untuk setiap pengguna mulai muat semula seterusnya.",
     u"价格 / 持仓量洞察和市场确认洞察摘要中每个方向（最看涨 / 最看跌）列出的代币数量。所有用户在下次刷新后生效。",
     u"價格 / 持倉量洞察與市場確認洞察摘要中每個方向（最看漲 / 最看跌）列出的代幣數量。所有使用者在下次重新整理後生效。"},
    {OpsText::SummaryRankingsSaved, u"Summary rankings saved", u"Kedudukan ringkasan disimpan", u"摘要排名已保存",
     u"摘要排名已儲存"},
};

QString whole(double value)
{
    // Halves away from zero, as std::llround does.
    return QString::number(std::llround(value));
}
} // namespace

// Returns the wording of a key in the language of the given object. The result is a plain string
// that does not follow a later change of language, so a caller has to ask again then.
QString opsText(const AppLocalizations &language, OpsText text)
{
    // A linear scan is enough for a few dozen rows and leaves the table free to be reordered.
    for (const Row &row : kRows) {
        // The first match ends the search, so with a duplicate key the earlier row would win.
        // OpsText::Save, for example, stops at the fifth row, and pick gets all four of its texts.
        if (row.key == text)
            return language.pick(row.en, row.ms, row.zh, row.zhHant);
    }
    // Reached only by a value without a row, which gives an empty text rather than an error.
    return {};
}

QString tickerSpeedText(const AppLocalizations &language, double speed)
{
    // Each unit begins with the space that separates it from the number; the concatenation adds
    // none.
    return whole(speed) + language.pick(u" px/sec", u" px/saat", u" 像素/秒", u" 像素/秒");
}

// Here the place of the number depends on the language: a limit of 12.6 gives "13 per side" in
// English but "每个方向 13 个" in Simplified Chinese, where it stands inside the phrase. The wording is
// therefore a pattern and not a unit put after the number.
QString summaryLimitText(const AppLocalizations &language, double limit)
{
    const QString number = whole(limit);
    // The language is picked first and the number filled in afterwards, so each of the four
    // patterns must contain %1; without it arg would leave the number out and log a warning.
    return language.pick(u"%1 per side", u"%1 setiap pihak", u"每个方向 %1 个", u"每個方向 %1 個").arg(number);
}

} // namespace vantorel
