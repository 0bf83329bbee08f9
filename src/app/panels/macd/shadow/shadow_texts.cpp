/*
 * Supplies the wording of the shadow books screens in English, Malay, Simplified Chinese and
 * Traditional Chinese. Each function passes its four versions to the current AppLocalizations,
 * which chooses one. Nothing is stored, so a call made after a language change gives the new
 * language, while a text the caller has kept does not change. Fixed texts go through pick,
 * sentences built around values through pickText, and the two header functions map table columns
 * to texts.
 */
#include "panels/macd/shadow/shadow_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::shadowText {
namespace {
// The order of the arguments is fixed: English, Malay, Simplified, Traditional. All four are of
// the same type, so the compiler does not notice a swap. Traditional Chinese has its own wording
// and is not a conversion of the Simplified, as notRunning shows with 未运行 and 未執行.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}

// For texts joined at run time. The QString parameters own the joined text for the length of the
// call, where a view would point into a temporary. All four versions are built before one is
// chosen.
QString pickText(const QString &en, const QString &ms, const QString &zh, const QString &zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString title() { return pick(u"MACD Shadow Books", u"Buku Bayangan MACD", u"MACD 影子账本", u"MACD 影子帳本"); }
QString subtitle() { return pick(u"Paper trades for every enabled preset, compared against the live pair's own book.", u"Dagangan kertas bagi setiap pratetap yang didayakan, dibandingkan dengan buku pasangan langsung itu sendiri.", u"每个已启用预设的模拟交易，与实盘交易对自身的账本进行比较。", u"每個已啟用預設的模擬交易，與實盤交易對自身的帳本進行比較。"); }
QString openFullScreen() { return pick(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"以全螢幕開啟"); }
QString refresh() { return pick(u"Refresh", u"Segar Semula", u"刷新", u"重新整理"); }
QString retry() { return pick(u"Retry", u"Cuba lagi", u"重试", u"重試"); }
QString liveBook() { return pick(u"Live book", u"Buku langsung", u"实盘账本", u"實盤帳本"); }
// Blames the filters, whereas noTrades blames the time window; an empty table needs the one that
// fits its cause.
QString noMatch() { return pick(u"No rows match these filters.", u"Tiada baris sepadan dengan penapis ini.", u"没有符合这些筛选条件的记录。", u"沒有符合這些篩選條件的記錄。"); }
QString noTrades() { return pick(u"No shadow trades in this window yet.", u"Belum ada dagangan bayangan dalam tetingkap ini.", u"此时间范围内还没有影子交易。", u"此時間範圍內還沒有影子交易。"); }
QString rowsPerPage() { return pick(u"Rows per page:", u"Baris setiap halaman:", u"每页行数：", u"每頁行數："); }
QString previousPage() { return pick(u"Previous page", u"Halaman sebelumnya", u"上一页", u"上一頁"); }
QString nextPage() { return pick(u"Next page", u"Halaman seterusnya", u"下一页", u"下一頁"); }
// Also the text of the "live" badge, whose width is measured from it, so translations may differ
// in length.
QString live() { return pick(u"Live", u"Langsung", u"实盘", u"實盤"); }
QString notRunning() { return pick(u"Not running", u"Tidak berjalan", u"未运行", u"未執行"); }
QString showBookTrades() { return pick(u"Show this book's trades", u"Tunjukkan dagangan buku ini", u"查看此账本的交易", u"查看此帳本的交易"); }
// Serves as the heading of books column 10, as the cell text there and as the label of the painted
// button, so a change shows in all three.
QString details() { return pick(u"Details", u"Butiran", u"详情", u"詳情"); }
QString close() { return pick(u"Close", u"Tutup", u"关闭", u"關閉"); }
// Heads the books column that counts open trades, next to closed().
QString open() { return pick(u"Open", u"Terbuka", u"持仓中", u"持倉中"); }
QString closed() { return pick(u"Closed", u"Ditutup", u"已平仓", u"已平倉"); }
// Begins with a space in every language, so it is appended directly to what precedes it; a space
// added by the caller would be doubled.
QString openSuffix() { return pick(u" open", u" terbuka", u" 持仓", u" 持倉"); }
QString trades() { return pick(u"Trades", u"Dagangan", u"交易", u"交易"); }
QString winRate() { return pick(u"Win rate", u"Kadar menang", u"胜率", u"勝率"); }
QString netR() { return pick(u"Net R", u"R bersih", u"净 R", u"淨 R"); }
QString avgR() { return pick(u"Avg R", u"Purata R", u"平均 R", u"平均 R"); }
QString netRAfterCosts() { return pick(u"Net R after costs", u"R bersih selepas kos", u"扣除成本后净 R", u"扣除成本後淨 R"); }
// Shared by both tables as the heading of their column 9.
QString lateness() { return pick(u"Lateness", u"Kelewatan", u"滞后", u"滯後"); }
QString guardWouldBlock() { return pick(u"Guard would block", u"Pengawal akan sekat", u"保护会拦截", u"保護會攔截"); }
QString guardWouldAllow() { return pick(u"Guard would allow", u"Pengawal akan benarkan", u"保护会放行", u"保護會放行"); }
QString blockedBy() { return pick(u"Blocked by", u"Disekat oleh", u"拦截原因", u"攔截原因"); }
QString versusControl() { return pick(u"vs control", u"berbanding kawalan", u"对比对照组", u"對比對照組"); }
QString setByAdministrator() { return pick(u"Set by Administrator", u"Ditetapkan oleh Pentadbir", u"由管理员设置", u"由管理員設定"); }
QString defaultBadge() { return pick(u"Default", u"Lalai", u"默认", u"預設"); }
// States behaviour, about a minute for new entries and unchanged rules for open trades, so it has
// to be reworded in all four languages if that behaviour changes.
QString liveBookExplanation() { return pick(u"Simulated MACD-early trades follow this book. A switch applies to new entries within about a minute; open trades keep the rules they were opened with.", u"Dagangan simulasi MACD awal mengikut buku ini. Pertukaran berkuat kuasa untuk kemasukan baharu dalam kira-kira seminit; dagangan terbuka mengekalkan peraturan semasa ia dibuka.", u"模拟的 MACD 早期交易跟随此账本。切换约一分钟内对新入场生效；持仓中的交易保留开仓时的规则。", u"模擬的 MACD 早期交易跟隨此帳本。切換約一分鐘內對新進場生效；持倉中的交易保留開倉時的規則。"); }
QString switchBook() { return pick(u"Switch", u"Tukar", u"切换", u"切換"); }
QString useDefault() { return pick(u"Use default", u"Guna lalai", u"使用默认", u"使用預設"); }
QString switchTitle() { return pick(u"Switch the live book?", u"Tukar buku langsung?", u"切换实盘账本？", u"切換實盤帳本？"); }
QString cancel() { return pick(u"Cancel", u"Batal", u"取消", u"取消"); }
QString confirm() { return pick(u"Confirm", u"Sahkan", u"确认", u"確認"); }
QString liveBookUpdated() { return pick(u"Live book updated", u"Buku langsung dikemas kini", u"实盘账本已更新", u"實盤帳本已更新"); }
QString bookPerformance() { return pick(u"Book performance", u"Prestasi buku", u"账本表现", u"帳本表現"); }
QString recentTrades() { return pick(u"Recent shadow trades", u"Dagangan bayangan terkini", u"最近影子交易", u"最近影子交易"); }
// The limit of 100 is written into each translation and does not follow a constant.
QString recentTradesTip() { return pick(u"Up to the latest 100 trades in the selected window.", u"Sehingga 100 dagangan terkini dalam tempoh yang dipilih.", u"所选时间窗口内最多最近 100 笔交易。", u"所選時間窗口內最多最近 100 筆交易。"); }
QString filterAndSort() { return pick(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序"); }
QString timeWindow() { return pick(u"Time window", u"Tempoh masa", u"时间窗口", u"時間窗口"); }
QString all() { return pick(u"All", u"Semua", u"全部", u"全部"); }
// Heads column 0 of the books table and column 3 of the trades table.
QString book() { return pick(u"Book", u"Buku", u"账本", u"帳本"); }
QString trigger() { return pick(u"Trigger", u"Pencetus", u"触发方式", u"觸發方式"); }
QString scannerMode() { return pick(u"Scanner mode", u"Mod pengimbas", u"扫描器模式", u"掃描器模式"); }
QString status() { return pick(u"Status", u"Status", u"状态", u"狀態"); }
QString active() { return pick(u"Active", u"Aktif", u"启用", u"啟用"); }
QString symbol() { return pick(u"Symbol", u"Simbol", u"交易标的", u"交易標的"); }
QString timeframe() { return pick(u"Timeframe", u"Rangka masa", u"时间周期", u"時間週期"); }
QString direction() { return pick(u"Direction", u"Arah", u"方向", u"方向"); }
QString searchHint() { return pick(u"Search criteria...", u"Kriteria carian...", u"搜索标准...", u"搜尋條件..."); }
QString clearFilters() { return pick(u"Clear filters", u"Kosongkan penapis", u"清除筛选", u"清除篩選"); }

// Rows 41 to 45 of 45 read "41–45 of 45", and the zeros shadowPageOf gives for an empty list read
// "0–0 of 0". QString::number adds no group separators, so 1200 stays "1200".
QString pageRange(int first, int last, int count)
{
    const QString a = QString::number(first), b = QString::number(last), n = QString::number(count);
    return pickText(a + u"–" + b + u" of " + n, a + u"–" + b + u" daripada " + n,
                                            u"第 " + a + u"–" + b + u" 条，共 " + n + u" 条",
                                            u"第 " + a + u"–" + b + u" 筆，共 " + n + u" 筆");
}

// Name and time are inserted as they come, so the caller formats the time first. Chinese puts the
// name before the verb, which is why whole sentences are built instead of a translated prefix.
QString changedBy(const QString &by, const QString &time)
{
    return pickText(u"Changed by " + by + u" · " + time, u"Ditukar oleh " + by + u" · " + time,
                                            u"由 " + by + u" 更改 · " + time, u"由 " + by + u" 變更 · " + time);
}

// The label stands inside the sentence and is followed by a full stop in each language, so it
// should come without closing punctuation. It is not translated here; the caller passes it in the
// current language.
QString switchText(const QString &label)
{
    return pickText(
        u"New simulated trades will follow " + label + u". Users see trades from this strategy from now on; open trades are not changed.",
        u"Dagangan simulasi baharu akan mengikut " + label + u". Pengguna melihat dagangan daripada strategi ini mulai sekarang; dagangan terbuka tidak diubah.",
        u"新的模拟交易将跟随 " + label + u"。用户从现在起看到此策略的交易；持仓中的交易不会改变。",
        u"新的模擬交易將跟隨 " + label + u"。使用者從現在起看到此策略的交易；持倉中的交易不會改變。");
}

// The numbers are those of ShadowTableModel::BookColumn, which shadowSortValue follows as well;
// moving a column means changing all of them together. A column outside 0 to 10 gets an empty
// heading.
QString booksHeader(int column)
{
    switch (column) {
    case 0: return book();
    case 1: return pick(u"Profiles", u"Profil", u"个人资料", u"個人資料");
    case 2: return trades();
    case 3: return open();
    case 4: return closed();
    case 5: return winRate();
    case 6: return netR();
    case 7: return avgR();
    case 8: return netRAfterCosts();
    case 9: return lateness();
    case 10: return details();
    default: return {};
    }
}

// Follows ShadowTableModel::TradeColumn in the same way, with 0 to 9 as its range. The same number
// means different things in the two tables: 3 is the open count for books but the book for trades,
// so headerData has to choose the function by its trades flag.
QString tradesHeader(int column)
{
    switch (column) {
    case 0: return symbol();
    case 1: return timeframe();
    case 2: return direction();
    case 3: return book();
    case 4: return pick(u"Entry Time", u"Masa Masuk", u"入场时间", u"進場時間");
    case 5: return pick(u"Entry Price", u"Harga Masuk", u"入场价格", u"進場價格");
    case 6: return status();
    case 7: return pick(u"Exit reason", u"Sebab keluar", u"退出原因", u"退出原因");
    case 8: return pick(u"Result (R)", u"Hasil (R)", u"结果 (R)", u"結果 (R)");
    case 9: return lateness();
    default: return {};
    }
}

} // namespace vantorel::shadowText
