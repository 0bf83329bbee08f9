/*
 * Holds the wording of the data-table browser and the record details in four languages. Each
 * function passes its texts to pickText in one fixed order, English, Malay, Simplified Chinese,
 * Traditional Chinese, and returns the chosen one as a QString. Nothing is stored here, so a
 * string already handed to a widget keeps its language until the function is called again.
 */
#include "admin/table_texts.h"

#include "foundation/settings/app_language.h"

namespace vantorel::tableText {

// The order of the four arguments decides which language gets which text. They all have the same
// type, so two swapped texts still compile and only show up on screen.
QString selectTable() { return pickText(u"Select Table", u"Pilih Jadual", u"选择表格", u"選擇表格"); }
QString searchCriteria() { return pickText(u"Search criteria...", u"Kriteria carian...", u"搜索条件...", u"搜尋條件..."); }
QString search() { return pickText(u"Search", u"Cari", u"搜索", u"搜尋"); }
QString clear() { return pickText(u"Clear", u"Kosongkan", u"清除", u"清除"); }
QString noRecordsFound() { return pickText(u"No records found", u"Tiada rekod ditemui", u"未找到记录", u"找不到紀錄"); }
QString total() { return pickText(u"Total", u"Jumlah", u"总计", u"總計"); }
// The space at the end belongs to the text, so a number can follow directly: "Page " and 3 make
// "Page 3".
QString pagePrefix() { return pickText(u"Page ", u"Halaman ", u"第 ", u"第 "); }
QString previousPage() { return pickText(u"Previous page", u"Halaman sebelumnya", u"上一页", u"上一頁"); }
QString nextPage() { return pickText(u"Next page", u"Halaman seterusnya", u"下一页", u"下一頁"); }
QString syncTrendSummary()
{
    return pickText(u"Sync Trend Summary", u"Segerakkan Ringkasan Trend", u"同步趋势摘要", u"同步趨勢摘要");
}
QString back() { return pickText(u"Back", u"Kembali", u"返回", u"返回"); }
QString home() { return pickText(u"Home", u"Utama", u"首页", u"首頁"); }
QString openFullScreen() { return pickText(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"全螢幕開啟"); }
QString errorFetchingData()
{
    return pickText(u"Error fetching data", u"Ralat mendapatkan data", u"获取数据出错", u"取得資料時出錯");
}
QString missingPublicKey()
{
    return pickText(u"Missing public key token", u"Token kunci awam tiada", u"缺少公钥令牌", u"缺少公鑰權杖");
}
// Reports that the sync was started, while syncTrendSummary names the command itself.
QString syncTriggered()
{
    return pickText(u"Trend Summary Sync Triggered", u"Penyegerakan Ringkasan Trend Dimulakan", u"已触发趋势摘要同步",
                    u"已觸發趨勢摘要同步");
}
QString error() { return pickText(u"Error", u"Ralat", u"错误", u"錯誤"); }
QString copiedToClipboard()
{
    return pickText(u"Copied to clipboard", u"Disalin ke papan keratan", u"已复制到剪贴板", u"已複製到剪貼簿");
}
QString details() { return pickText(u"Details", u"Butiran", u"详情", u"詳情"); }
QString copy() { return pickText(u"Copy", u"Salin", u"复制", u"複製"); }
QString close() { return pickText(u"Close", u"Tutup", u"关闭", u"關閉"); }
QString scannerSignals() { return pickText(u"Scanner Signals", u"Isyarat Pengimbas", u"扫描信号", u"掃描訊號"); }
QString errorFetchingDetails()
{
    return pickText(u"Error fetching details", u"Ralat mendapatkan butiran", u"获取详情出错", u"取得詳情時出錯");
}
QString noDataFound() { return pickText(u"No data found", u"Tiada data ditemui", u"未找到数据", u"找不到資料"); }

} // namespace vantorel::tableText
