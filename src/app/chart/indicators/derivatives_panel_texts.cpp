/*
 * Supplies the derivatives panels' wording in English, Malay, Simplified Chinese and Traditional
 * Chinese. Fixed phrases go through pickText, with the texts given in that order; swapping two
 * arguments would compile and show the wrong language. Phrases with inserted values use a switch
 * instead, because word order differs between the languages. The inserted values arrive as
 * finished text and are neither rounded nor given a sign here.
 */
#include "chart/indicators/derivatives_panel_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel::derivativesText {

QString premiumAboveSpot(AppLanguage l)
{
    return pickText(l, u"Premium · Perpetual above spot", u"Premium · Kontrak kekal melebihi spot", u"溢价 · 永续合约高于现货",
                    u"溢價 · 永續合約高於現貨");
}
QString atSpotIndex(AppLanguage l)
{
    return pickText(l, u"Perpetual at spot index", u"Kontrak kekal pada indeks spot", u"永续合约与现货指数持平",
                    u"永續合約與現貨指數持平");
}
QString discountBelowSpot(AppLanguage l)
{
    return pickText(l, u"Discount · Perpetual below spot", u"Diskaun · Kontrak kekal di bawah spot",
                    u"折价 · 永续合约低于现货", u"折價 · 永續合約低於現貨");
}

// The short codes LSUR, TTSI and TTMU stay the same in the four languages; only the words after
// them are translated.
QString lsurRetail(AppLanguage l) { return pickText(l, u"LSUR Retail", u"LSUR Runcit", u"LSUR 散户", u"LSUR 散戶"); }
QString ttsiTopAccounts(AppLanguage l)
{
    return pickText(l, u"TTSI Top accounts", u"TTSI Akaun teratas", u"TTSI 大户账户", u"TTSI 大戶帳戶");
}
QString ttmuTopPositions(AppLanguage l)
{
    return pickText(l, u"TTMU Top positions", u"TTMU Posisi teratas", u"TTMU 大户持仓", u"TTMU 大戶持倉");
}
QString neutralOne(AppLanguage l) { return pickText(l, u"Neutral 1.00", u"Neutral 1.00", u"中性 1.00", u"中性 1.00"); }

// The three funding texts follow the sign convention of perpetual contracts, so the choice between
// them must rest on the signed rate, not on its size.
QString longsPayShorts(AppLanguage l)
{
    return pickText(l, u"Positive · Longs pay shorts", u"Positif · Posisi beli membayar posisi jual", u"正值 · 多头支付空头",
                    u"正值 · 多頭支付空頭");
}
QString neutralFunding(AppLanguage l)
{
    return pickText(l, u"Neutral funding", u"Pembiayaan neutral", u"中性资金费率", u"中性資金費率");
}
QString shortsPayLongs(AppLanguage l)
{
    return pickText(l, u"Negative · Shorts pay longs", u"Negatif · Posisi jual membayar posisi beli", u"负值 · 空头支付多头",
                    u"負值 · 空頭支付多頭");
}
QString high(AppLanguage l) { return pickText(l, u"High", u"Tinggi", u"偏高", u"偏高"); }
QString extreme(AppLanguage l) { return pickText(l, u"Extreme", u"Ekstrem", u"极端", u"極端"); }
// The percentage is fixed text, not a computed value, so changing it means editing all four
// strings.
QString baseRate(AppLanguage l) { return pickText(l, u"Base 0.01%", u"Asas 0.01%", u"基准 0.01%", u"基準 0.01%"); }

// A rate of "+0.01%" with "3h 5m" left reads "Next +0.01% in 3h 5m". Chinese puts its word for
// "after" behind the time, which is why one shared pattern would not do.
QString nextSettlement(const QString &rate, const QString &timeLeft, AppLanguage l)
{
    switch (l) {
    case AppLanguage::Malay:
        return u"Seterusnya "_s + rate + u" dalam "_s + timeLeft;
    case AppLanguage::SimplifiedChinese:
        return u"下次 "_s + rate + u"，"_s + timeLeft + u"后"_s;
    case AppLanguage::TraditionalChinese:
        return u"下次 "_s + rate + u"，"_s + timeLeft + u"後"_s;
    // English leaves the switch for the return below it, which also gives a value outside the enum
    // a text.
    case AppLanguage::English:
        break;
    }
    return u"Next "_s + rate + u" in "_s + timeLeft;
}

// Inside the body the parameter hides the function's own name, so yearly means the text. "+10.95%"
// becomes "≈ +10.95%/yr".
QString yearly(const QString &yearly, AppLanguage l)
{
    switch (l) {
    case AppLanguage::Malay:
        return u"≈ "_s + yearly + u"/thn"_s;
    // One return serves both Chinese scripts because the inserted word is written alike in them.
    case AppLanguage::SimplifiedChinese:
    case AppLanguage::TraditionalChinese:
        return u"≈ 年化 "_s + yearly;
    case AppLanguage::English:
        break;
    }
    return u"≈ "_s + yearly + u"/yr"_s;
}

QString latestPending(AppLanguage l)
{
    return pickText(l, u"Latest pending", u"Terkini belum tersedia", u"最新数据待更新", u"最新資料待更新");
}

// The value comes before the time in each language; "82.5K" and "14:00" give "Last 82.5K at
// 14:00".
QString lastAt(const QString &value, const QString &time, AppLanguage l)
{
    switch (l) {
    case AppLanguage::Malay:
        return u"Terakhir "_s + value + u" pada "_s + time;
    case AppLanguage::SimplifiedChinese:
        return u"上一笔 "_s + value + u"，时间 "_s + time;
    case AppLanguage::TraditionalChinese:
        return u"上一筆 "_s + value + u"，時間 "_s + time;
    case AppLanguage::English:
        break;
    }
    return u"Last "_s + value + u" at "_s + time;
}

// This text and the next three mirror the four OiCondition values. The arrows are part of the
// strings, so pairing a text with the wrong condition would show a false direction.
QString priceUpOiUp(AppLanguage l)
{
    return pickText(l, u"Price ↑ · OI ↑ — New participation supports the move",
                    u"Harga ↑ · OI ↑ — Penyertaan baharu menyokong pergerakan", u"价格 ↑ · 持仓量 ↑ — 新增参与支持走势",
                    u"價格 ↑ · 持倉量 ↑ — 新增參與支持走勢");
}
QString priceDownOiUp(AppLanguage l)
{
    return pickText(l, u"Price ↓ · OI ↑ — New positions support downward pressure",
                    u"Harga ↓ · OI ↑ — Posisi baharu menyokong tekanan menurun",
                    u"价格 ↓ · 持仓量 ↑ — 新增仓位支持下行压力", u"價格 ↓ · 持倉量 ↑ — 新增倉位支持下行壓力");
}
// Falling open interest means positions were closed. The wording stays at "possible" because price
// and open interest alone do not show which side closed them.
QString priceUpOiDown(AppLanguage l)
{
    return pickText(l, u"Price ↑ · OI ↓ — Possible short covering", u"Harga ↑ · OI ↓ — Kemungkinan penutupan posisi jual",
                    u"价格 ↑ · 持仓量 ↓ — 可能为空头回补", u"價格 ↑ · 持倉量 ↓ — 可能為空頭回補");
}
QString priceDownOiDown(AppLanguage l)
{
    return pickText(l, u"Price ↓ · OI ↓ — Possible long liquidation",
                    u"Harga ↓ · OI ↓ — Kemungkinan pembubaran posisi beli", u"价格 ↓ · 持仓量 ↓ — 可能为多头平仓",
                    u"價格 ↓ · 持倉量 ↓ — 可能為多頭平倉");
}

} // namespace vantorel::derivativesText
