/*
 * Supplies the dashboard's wording in four languages. Each function hands pickText() the same
 * phrase in a fixed argument order: English, Malay, Simplified Chinese, Traditional Chinese. The
 * position alone tells the languages apart, so swapped arguments would compile and show the wrong
 * language. No state is kept here, and the functions don't depend on one another, so they can be
 * called in any order.
 */
#include "dashboard/page/dashboard_texts.h"

#include "foundation/settings/app_language.h"

namespace vantorel::dashboardText {

QString errorLoadingTables() { return pickText(u"Error loading tables", u"Ralat memuatkan jadual", u"加载表格失败", u"載入表格失敗"); }
QString errorLoadingDailyReport()
{
    return pickText(u"Error loading daily report", u"Ralat memuatkan laporan harian", u"加载每日报告失败", u"載入每日報告失敗");
}
// The prompt spells out the name of the page that myCoins() returns, in each language: "My Coins",
// "Syiling Saya", "我的代币", "我的代幣". Change the two together, or the prompt will send users to a name
// they can't find.
QString noCoinsPrompt()
{
    return pickText(u"No coins configured yet. Go to My Coins to add your first coin.",
                    u"Tiada syiling dikonfigurasi lagi. Pergi ke Syiling Saya untuk tambah syiling pertama.",
                    u"尚未配置任何代币。请前往我的代币添加第一个代币。", u"尚未配置任何代幣。請前往我的代幣新增第一個代幣。");
}
QString myCoins() { return pickText(u"My Coins", u"Syiling Saya", u"我的代币", u"我的代幣"); }
// Meant to be joined directly to what follows: the English and Malay forms end in a space, the
// Chinese ones in a full-width comma that needs no space after it.
QString greetingPrefix() { return pickText(u"Hi ", u"Hai ", u"你好，", u"你好，"); }
QString dashboardTitle() { return pickText(u"Dashboard", u"Papan Pemuka", u"仪表板", u"儀表板"); }
QString search() { return pickText(u"Search", u"Cari", u"搜索", u"搜尋"); }
QString showAnnouncements() { return pickText(u"Show announcements", u"Tunjukkan pengumuman", u"显示公告", u"顯示公告"); }
QString hideAnnouncements()
{
    return pickText(u"Hide announcements", u"Sembunyikan pengumuman", u"隐藏公告", u"隱藏公告");
}
// Both Chinese wordings are identical here, but each still has to be passed to fill its place in
// the argument order.
QString recentAlerts() { return pickText(u"Recent Alerts", u"Amaran Terkini", u"最新提醒", u"最新提醒"); }
QString contactUs() { return pickText(u"Contact Us", u"Hubungi Kami", u"联系我们", u"聯絡我們"); }
QString settings() { return pickText(u"Settings", u"Tetapan", u"设置", u"設定"); }
QString logout() { return pickText(u"Logout", u"Log Keluar", u"退出登录", u"登出"); }
QString backToTop() { return pickText(u"Back to top", u"Kembali ke atas", u"返回顶部", u"回到頂部"); }
QString home() { return pickText(u"Home", u"Utama", u"首页", u"首頁"); }
QString signalsGroup() { return pickText(u"Signals", u"Isyarat", u"信号", u"訊號"); }
QString analyzeGroup() { return pickText(u"Analyze", u"Analisis", u"分析", u"分析"); }
QString internalTools() { return pickText(u"Internal tools", u"Alat dalaman", u"内部工具", u"內部工具"); }
QString me() { return pickText(u"Me", u"Saya", u"我的", u"我的"); }
QString sectionComing()
{
    return pickText(u"The panels of this section are not part of this version yet.",
                    u"Panel bahagian ini belum termasuk dalam versi ini.", u"此版本尚未包含本栏目的面板。",
                    u"此版本尚未包含本欄目的面板。");
}

QString comingSoon()
{
    return pickText(u"Coming soon", u"Akan datang", u"即将推出", u"即將推出");
}

QString panelBeingBuilt()
{
    return pickText(u"This panel is being built and will appear here in a later version.",
                    u"Panel ini sedang dibina dan akan dipaparkan di sini dalam versi akan datang.",
                    u"此面板正在构建中，将在后续版本中显示在这里。", u"此面板正在建置中，將在後續版本中顯示於此。");
}

QString refresh()
{
    return pickText(u"Refresh", u"Segar Semula", u"刷新", u"重新整理");
}

QString exitFullScreen()
{
    return pickText(u"Exit full screen", u"Keluar dari skrin penuh", u"退出全屏", u"退出全螢幕");
}

QString dashboardWidgets()
{
    return pickText(u"Dashboard widgets", u"Widget papan pemuka", u"仪表板小组件", u"儀表板小工具");
}

} // namespace vantorel::dashboardText
