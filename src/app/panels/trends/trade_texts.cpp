/*
 * Builds the wording for the trade list, the edit dialog and the place form. A caller hands in the
 * language object, a function offers pick() its four texts, and the chosen one comes back as a
 * QString, with a value added where the message needs one. Error texts end in a colon and the
 * caller's reason, while sentences with values inside them use numbered markers. Two functions
 * choose the message itself from a trade value or a failed check. No state is kept, so a caller
 * asks again after the language changes.
 */
#include "panels/trends/trade_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel::tradeText {

// The four texts go to pick() in a fixed order: English, Malay, Simplified Chinese, Traditional
// Chinese. Both Chinese texts are given even where they are equal, as here.
QString statusAll(const AppLocalizations &l) { return l.pick(u"All", u"Semua", u"全部", u"全部"); }
QString statusOpen(const AppLocalizations &l) { return l.pick(u"Open", u"Terbuka", u"持仓中", u"持倉中"); }
QString statusClosed(const AppLocalizations &l) { return l.pick(u"Closed", u"Ditutup", u"已平仓", u"已平倉"); }

// Maps the stored word to the word shown. The comparison is exact, so a differently cased word is
// not recognised.
QString direction(const AppLocalizations &l, const QString &value)
{
    // Malay keeps the words LONG and SHORT, and the Malay texts in check() and deviation() use
    // them too, so a change here has to be made there as well.
    if (value == kTradeLong)
        return l.pick(u"LONG", u"LONG", u"做多", u"做多");
    if (value == kTradeShort)
        return l.pick(u"SHORT", u"SHORT", u"做空", u"做空");
    // An unknown or empty value comes back unchanged, so the row shows what the data holds instead
    // of a wrong direction.
    return value;
}

QString listingTitle(const AppLocalizations &l)
{
    return l.pick(u"Trade Listing", u"Senarai Dagangan", u"交易列表", u"交易列表");
}
// coinsFailed() and priceUnavailable() tell the user to tap this word in each language, so their
// sentences must change with it.
QString refresh(const AppLocalizations &l) { return l.pick(u"Refresh", u"Muat semula", u"刷新", u"重新整理"); }
QString symbol(const AppLocalizations &l) { return l.pick(u"Symbol", u"Simbol", u"交易对", u"交易對"); }
QString status(const AppLocalizations &l) { return l.pick(u"Status", u"Status", u"状态", u"狀態"); }
QString noTrades(const AppLocalizations &l)
{
    return l.pick(u"No trades found", u"Tiada dagangan ditemui", u"未找到交易", u"未找到交易");
}
QString loadFailed(const AppLocalizations &l, const QString &reason)
{
    // The reason is joined on, not put into a marker, so a percent sign in it stays as it is. With
    // the reason "timeout" the English text is "Error loading trades: timeout".
    return l.pick(u"Error loading trades", u"Ralat memuatkan dagangan", u"加载交易出错", u"載入交易出錯") + u": "_s
           + reason;
}

QString editTitle(const AppLocalizations &l, const QString &symbol)
{
    // The symbol follows the colon untranslated, as in "Edit Trade: BTC".
    return l.pick(u"Edit Trade", u"Sunting Dagangan", u"编辑交易", u"編輯交易") + u": "_s + symbol;
}
QString stopLoss(const AppLocalizations &l)
{
    // The short form SL stays the same in the four languages, as TP does in the next label.
    return l.pick(u"Stop Loss (SL)", u"Henti Rugi (SL)", u"止损 (SL)", u"止損 (SL)");
}
QString takeProfit(const AppLocalizations &l)
{
    return l.pick(u"Take Profit (TP)", u"Ambil Untung (TP)", u"止盈 (TP)", u"止盈 (TP)");
}
QString takeProfit2(const AppLocalizations &l)
{
    // The word for optional is part of the label, so a field that becomes mandatory needs a new
    // text here too.
    return l.pick(u"Take Profit 2 (optional)", u"Ambil Untung 2 (pilihan)", u"止盈 2（可选）", u"止盈 2（選填）");
}
QString takeProfit3(const AppLocalizations &l)
{
    return l.pick(u"Take Profit 3 (optional)", u"Ambil Untung 3 (pilihan)", u"止盈 3（可选）", u"止盈 3（選填）");
}
QString description(const AppLocalizations &l)
{
    return l.pick(u"Description (optional)", u"Penerangan (pilihan)", u"描述（可选）", u"描述（選填）");
}
QString confidence(const AppLocalizations &l, qint64 value)
{
    // QString::number() writes plain digits without grouping in any language, so 72 gives
    // "Confidence Score: 72". The value is not checked for a range.
    return l.pick(u"Confidence Score", u"Skor Keyakinan", u"置信度", u"信心分數") + u": "_s + QString::number(value);
}
QString saveChanges(const AppLocalizations &l)
{
    return l.pick(u"Save Changes", u"Simpan Perubahan", u"保存更改", u"儲存變更");
}
// The Chinese texts use the same term as statusClosed(), exitPrice() and exitReason(), so that the
// action and the resulting status read alike; change them together.
QString closeTrade(const AppLocalizations &l) { return l.pick(u"Close Trade", u"Tutup Dagangan", u"平仓", u"平倉"); }
QString exitPrice(const AppLocalizations &l) { return l.pick(u"Exit Price", u"Harga Keluar", u"平仓价", u"平倉價"); }
QString exitReason(const AppLocalizations &l)
{
    return l.pick(u"Exit Reason (optional)", u"Sebab Keluar (pilihan)", u"平仓原因（可选）", u"平倉原因（選填）");
}
QString closedDone(const AppLocalizations &l)
{
    return l.pick(u"Trade closed successfully", u"Dagangan berjaya ditutup", u"交易已成功平仓", u"交易已成功平倉");
}
QString updatedDone(const AppLocalizations &l)
{
    return l.pick(u"Trade updated successfully", u"Dagangan berjaya dikemas kini", u"交易已成功更新",
                  u"交易已成功更新");
}
QString updateFailed(const AppLocalizations &l, const QString &reason)
{
    return l.pick(u"Error updating trade", u"Ralat mengemas kini dagangan", u"更新交易出错", u"更新交易出錯")
           + u": "_s + reason;
}

QString tradingTitle(const AppLocalizations &l) { return l.pick(u"Trading", u"Dagangan", u"交易", u"交易"); }
QString coinsFailed(const AppLocalizations &l)
{
    // This names the refresh action, not the button text from retry().
    return l.pick(u"Configured symbols could not be loaded. Tap refresh to retry.",
                  u"Simbol yang ditetapkan tidak dapat dimuatkan. Ketik muat semula untuk mencuba lagi.",
                  u"无法加载已配置的交易对。点击刷新重试。", u"無法載入已設定的交易對。點擊重新整理重試。");
}
QString noCoins(const AppLocalizations &l)
{
    return l.pick(u"No coins added yet.", u"Belum ada syiling ditambah.", u"尚未添加币种。", u"尚未新增幣種。");
}
QString retry(const AppLocalizations &l) { return l.pick(u"Retry", u"Cuba lagi", u"重试", u"重試"); }
QString directionLabel(const AppLocalizations &l) { return l.pick(u"Direction", u"Arah", u"方向", u"方向"); }
QString currentPrice(const AppLocalizations &l)
{
    return l.pick(u"Current Price", u"Harga Semasa", u"当前价格", u"目前價格");
}
QString priceUnavailable(const AppLocalizations &l)
{
    // The wording of the remedy matches coinsFailed(), with the refresh word of each language.
    return l.pick(u"Current Binance price is unavailable. Tap refresh to retry.",
                  u"Harga Binance semasa tidak tersedia. Ketik muat semula untuk mencuba lagi.",
                  u"当前 Binance 价格不可用。点击刷新重试。", u"目前 Binance 價格無法取得。點擊重新整理重試。");
}
QString liveReference(const AppLocalizations &l)
{
    return l.pick(u"Live reference from Binance USD-M Futures", u"Rujukan langsung daripada Binance USD-M Futures",
                  u"来自 Binance U 本位合约的实时参考价", u"來自 Binance U 本位合約的即時參考價");
}
QString entryPrice(const AppLocalizations &l) { return l.pick(u"Entry Price", u"Harga Masuk", u"入场价", u"進場價"); }
QString entryTime(const AppLocalizations &l) { return l.pick(u"Entry Time", u"Masa Masuk", u"入场时间", u"進場時間"); }
QString selectEntryTime(const AppLocalizations &l)
{
    return l.pick(u"Select entry date & time", u"Pilih tarikh & masa masuk", u"选择入场日期和时间",
                  u"選擇進場日期和時間");
}
QString placeTrade(const AppLocalizations &l)
{
    return l.pick(u"Place Trade", u"Buat Dagangan", u"下单", u"下單");
}

// Words the warning about an entry price on the unfavourable side of the market: above it for
// LONG, below it for SHORT. Whether a warning is due is decided before the call; nothing is
// compared here.
QString deviation(const AppLocalizations &l, const EntryDeviation &warning)
{
    // Each direction has whole sentences of its own, because "above" and "below" sit at different
    // places in the four languages.
    if (warning.direction == kTradeLong)
        return l.pick(u"The LONG entry price is %1% above the current Binance price. Verify the symbol and price before "
                      u"continuing.",
                      u"Harga masuk LONG adalah %1% di atas harga Binance semasa. Sahkan simbol dan harga sebelum "
                      u"meneruskan.",
                      u"做多入场价比当前 Binance 价格高 %1%。继续之前请核对交易对和价格。",
                      u"做多進場價比目前 Binance 價格高 %1%。繼續之前請核對交易對和價格。")
            .arg(warning.percent);
    // Any direction other than kTradeLong ends here, so the caller must pass one of the two. The
    // marker "%1%" is the number followed by a literal percent sign: 5 reads "5% below". The space
    // that ends a broken literal separates the words once the pieces are joined.
    return l.pick(u"The SHORT entry price is %1% below the current Binance price. Verify the symbol and price before "
                  u"continuing.",
                  u"Harga masuk SHORT adalah %1% di bawah harga Binance semasa. Sahkan simbol dan harga sebelum "
                  u"meneruskan.",
                  u"做空入场价比当前 Binance 价格低 %1%。继续之前请核对交易对和价格。",
                  u"做空進場價比目前 Binance 價格低 %1%。繼續之前請核對交易對和價格。")
        .arg(warning.percent);
}

QString check(const AppLocalizations &l, TradeCheck check)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when TradeCheck grows.
    switch (check) {
    case TradeCheck::Required:
        return l.pick(u"This field is required", u"Medan ini diperlukan", u"此字段为必填项", u"此欄位為必填");
    case TradeCheck::InvalidAmount:
        return l.pick(u"Enter a valid amount", u"Masukkan jumlah yang sah", u"请输入有效数值", u"請輸入有效數值");
    // The stop loss lies on the losing side of the entry: below it for LONG, above it for SHORT.
    // An entry of 100 with a LONG stop of 105 is the kind of input this answers.
    case TradeCheck::StopLossBelowForLong:
        return l.pick(u"Stop loss must be below the entry price for a LONG trade",
                      u"Henti rugi mesti di bawah harga masuk untuk dagangan LONG", u"做多交易的止损必须低于入场价",
                      u"做多交易的止損必須低於進場價");
    case TradeCheck::StopLossAboveForShort:
        return l.pick(u"Stop loss must be above the entry price for a SHORT trade",
                      u"Henti rugi mesti di atas harga masuk untuk dagangan SHORT", u"做空交易的止损必须高于入场价",
                      u"做空交易的止損必須高於進場價");
    // The take profit mirrors the stop loss: above the entry for LONG, below it for SHORT.
    case TradeCheck::TakeProfitAboveForLong:
        return l.pick(u"Take profit must be above the entry price for a LONG trade",
                      u"Ambil untung mesti di atas harga masuk untuk dagangan LONG", u"做多交易的止盈必须高于入场价",
                      u"做多交易的止盈必須高於進場價");
    case TradeCheck::TakeProfitBelowForShort:
        return l.pick(u"Take profit must be below the entry price for a SHORT trade",
                      u"Ambil untung mesti di bawah harga masuk untuk dagangan SHORT", u"做空交易的止盈必须低于入场价",
                      u"做空交易的止盈必須低於進場價");
    }
    // Reached only by a value outside the cases above; the caller then gets an empty text.
    return {};
}

QString entryTimeMissing(const AppLocalizations &l)
{
    return l.pick(u"Please select an entry date and time.", u"Sila pilih tarikh dan masa masuk.",
                  u"请选择入场日期和时间。", u"請選擇進場日期和時間。");
}
QString placed(const AppLocalizations &l, const QString &id, const QString &symbol)
{
    // The markers are numbered because the Chinese sentences name the symbol first. Passing both
    // values in one arg() call fills them in a single pass, so a "%2" inside the id would not be
    // replaced. Id 17 and BTC give "Trade #17 for BTC placed successfully."
    return l.pick(u"Trade #%1 for %2 placed successfully.", u"Dagangan #%1 untuk %2 berjaya dibuat.",
                  u"%2 的交易 #%1 已成功下单。", u"%2 的交易 #%1 已成功下單。")
        .arg(id, symbol);
}
QString placeFailed(const AppLocalizations &l, const QString &reason)
{
    return l.pick(u"Error placing trade", u"Ralat membuat dagangan", u"下单出错", u"下單出錯") + u": "_s + reason;
}

} // namespace vantorel::tradeText
