/*
 * Holds the wording of the coin list and its add dialog, one function for each text. Each function
 * hands AppLocalizations::pick the same sentence in a fixed order: English, Malay, Simplified
 * Chinese, Traditional Chinese. The order is by position only, so swapped arguments compile and
 * show the wrong language. Nothing is stored: a widget keeps the string it was given until its
 * owner asks again. Two functions also fill a %1 placeholder after the language is picked.
 */
#include "settings/my_coins_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel::myCoinsText {

QString title(const AppLocalizations &l)
{
    return l.pick(u"My Coins", u"Syiling Saya", u"我的币种", u"我的幣種");
}

QString deleteSelected(const AppLocalizations &l)
{
    return l.pick(u"Delete Selected", u"Padam Yang Dipilih", u"删除所选", u"刪除所選");
}

QString addCoin(const AppLocalizations &l)
{
    return l.pick(u"Add Coin", u"Tambah Syiling", u"添加币种", u"新增幣種");
}

QString searchHint(const AppLocalizations &l)
{
    return l.pick(u"Search criteria...", u"Kriteria carian...", u"搜索条件...", u"搜尋條件...");
}

QString clearSearch(const AppLocalizations &l)
{
    return l.pick(u"Clear text", u"Kosongkan teks", u"清除文本", u"清除文字");
}

QString selectAll(const AppLocalizations &l)
{
    return l.pick(u"Select All", u"Pilih Semua", u"全选", u"全選");
}

QString noCoins(const AppLocalizations &l)
{
    return l.pick(u"No coins added yet.", u"Belum ada syiling ditambah.", u"尚未添加币种。", u"尚未新增幣種。");
}

// The column heading shares the wording of the dialog's input label, example included: "Coin
// Symbol (e.g. BTC)". A change to customSymbolLabel therefore changes the table heading too.
QString symbolColumn(const AppLocalizations &l)
{
    return customSymbolLabel(l);
}

QString assetClassColumn(const AppLocalizations &l)
{
    return l.pick(u"Asset class", u"Kelas aset", u"资产类别", u"資產類別");
}

// Tooltip of the delete button in a table row; the shorter deleteAction is a separate text.
QString deleteCoin(const AppLocalizations &l)
{
    return l.pick(u"Delete Coin", u"Padam Syiling", u"删除币种", u"刪除幣種");
}

// Only the word; the caller adds the number, as there is no placeholder here. The same holds for
// page.
QString total(const AppLocalizations &l)
{
    return l.pick(u"Total", u"Jumlah", u"总计", u"總計");
}

QString page(const AppLocalizations &l)
{
    return l.pick(u"Page", u"Halaman", u"页", u"頁");
}

QString previousPage(const AppLocalizations &l)
{
    return l.pick(u"Previous page", u"Halaman sebelumnya", u"上一页", u"上一頁");
}

QString nextPage(const AppLocalizations &l)
{
    return l.pick(u"Next page", u"Halaman seterusnya", u"下一页", u"下一頁");
}

// Label of the badge that a table row shows while the coin's historyFilling flag is true.
QString fillingHistory(const AppLocalizations &l)
{
    return l.pick(u"Filling history…", u"Mengisi sejarah…", u"正在补全历史…", u"正在補全歷史…");
}

// The periods of 8 and 30 days are written into each translation, so a change to either must be
// made in all four.
QString fillingHistoryTooltip(const AppLocalizations &l)
{
    // Neighbouring literals without a comma join into one argument, and a comma starts the next
    // language. The space at the end of a first literal is the only one between the joined words.
    return l.pick(u"Recent history is being filled for this new coin: 8 days of Scanner and Trend Tracker readings "
                  u"and 30 days of Price / OI. It takes a few minutes.",
                  u"Sejarah terkini sedang diisi untuk syiling baharu ini: 8 hari bacaan Scanner dan Trend Tracker "
                  u"serta 30 hari Price / OI. Ia mengambil masa beberapa minit.",
                  u"正在为这个新币种补全近期历史：8 天的 Scanner 和 Trend Tracker 读数，以及 30 天的 Price / OI。"
                  u"需要几分钟。",
                  u"正在為這個新幣種補全近期歷史：8 天的 Scanner 和 Trend Tracker 讀數，以及 30 天的 Price / OI。"
                  u"需要幾分鐘。");
}

// One wording serves every count, hence "coin(s)" in English; there are no separate plural forms.
QString deleteQuestion(const AppLocalizations &l, int count)
{
    // Plain digits without group separators: 1200 becomes "1200".
    const QString n = QString::number(count);
    // Each translation must keep its %1, because the number is filled in after the language is
    // picked. The marker may stand anywhere in the sentence.
    return l.pick(u"Delete %1 selected coin(s)?", u"Padam %1 syiling yang dipilih?", u"删除 %1 个所选币种？",
                  u"刪除 %1 個所選幣種？")
        .arg(n);
}

QString deleteAction(const AppLocalizations &l)
{
    return l.pick(u"Delete", u"Padam", u"删除", u"刪除");
}

QString cancel(const AppLocalizations &l)
{
    return l.pick(u"Cancel", u"Batal", u"取消", u"取消");
}

QString fetchFailed(const AppLocalizations &l)
{
    return l.pick(u"Error fetching coins", u"Ralat mendapatkan syiling", u"获取币种出错", u"取得幣種時出錯");
}

QString deleteFailed(const AppLocalizations &l)
{
    return l.pick(u"Error deleting coin", u"Ralat memadam syiling", u"删除币种出错", u"刪除幣種時出錯");
}

// The bare name without the example; customSymbolLabel is the variant that adds one.
QString coinSymbol(const AppLocalizations &l)
{
    return l.pick(u"Coin Symbol", u"Simbol Syiling", u"币种代码", u"幣種代碼");
}

QString customSymbolLabel(const AppLocalizations &l)
{
    return l.pick(u"Coin Symbol (e.g. BTC)", u"Simbol Syiling (cth. BTC)", u"币种代码（例如 BTC）",
                  u"幣種代碼（例如 BTC）");
}

// The example alone. It repeats the one inside customSymbolLabel, so the two should change
// together.
QString customSymbolHint(const AppLocalizations &l)
{
    return l.pick(u"e.g. BTC", u"cth. BTC", u"例如 BTC", u"例如 BTC");
}

QString save(const AppLocalizations &l)
{
    return l.pick(u"Save", u"Simpan", u"保存", u"儲存");
}

QString allCoinsAdded(const AppLocalizations &l)
{
    return l.pick(u"All available coins have already been added.", u"Semua syiling yang tersedia telah ditambah.",
                  u"所有可用币种均已添加。", u"所有可用幣種均已新增。");
}

QString noToken(const AppLocalizations &l)
{
    return l.pick(u"No token found", u"Token tidak ditemui", u"未找到令牌", u"未找到權杖");
}

QString notListed(const AppLocalizations &l)
{
    return l.pick(u"This coin is either new or not listed in the Binance Exchange",
                  u"Syiling ini sama ada baharu atau tidak disenaraikan di Bursa Binance",
                  u"该币种是新币或未在 Binance 交易所上市", u"該幣種是新幣或未在 Binance 交易所上市");
}

QString unableToVerify(const AppLocalizations &l)
{
    return l.pick(u"Unable to verify coin with Binance Futures", u"Tidak dapat mengesahkan syiling dengan Binance Futures",
                  u"无法通过 Binance Futures 验证币种", u"無法透過 Binance Futures 驗證幣種");
}

// The pair is inserted as given, so the caller passes the full form with its quote currency and
// not the bare symbol.
QString historyFillingNotice(const AppLocalizations &l, const QString &pair)
{
    // The view names stay in English in all four languages; only the sentence around them is
    // translated.
    return l.pick(u"%1 added. Its recent history is being filled; Scanner, Trend Tracker and Price / OI views "
                  u"complete in a few minutes.",
                  u"%1 ditambah. Sejarah terkininya sedang diisi; paparan Scanner, Trend Tracker dan Price / OI "
                  u"lengkap dalam beberapa minit.",
                  u"已添加 %1。正在补全其近期历史；Scanner、Trend Tracker 和 Price / OI 视图将在几分钟内完成。",
                  u"已新增 %1。正在補全其近期歷史；Scanner、Trend Tracker 和 Price / OI 檢視將在幾分鐘內完成。")
        .arg(pair);
}

} // namespace vantorel::myCoinsText
