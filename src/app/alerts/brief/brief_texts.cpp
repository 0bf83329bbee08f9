/*
 * Turns the ids, counts, sides and timeframes of the Market Brief into phrases for its header,
 * banner and cards. Each phrase is written out in English, Malay, Simplified Chinese and
 * Traditional Chinese, and pick() returns one of them. Whole sentences are translated rather than
 * joined from single words, because the place of a number or timeframe differs between the
 * languages. Nothing is kept between calls, so a label filled earlier holds its old wording until
 * its owner asks again. Only the count of active price alerts goes through the plural rules.
 */
#include "alerts/brief/brief_texts.h"

#include <memory>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;

namespace vantorel::briefText {
namespace {
// The order English, Malay, Simplified, Traditional has to be kept at each call: all four are
// plain QStrings, so two swapped arguments still compile and show the wrong language. The four
// versions are built before the choice is made, which is why the callers do no work in them beyond
// joining strings.
QString pick(const QString &en, const QString &ms, const QString &zh, const QString &zhHant)
{
    return pickText(en, ms, zh, zhHant);
}

// Plain digits without group separators, the same in all four languages: 1234 gives "1234".
QString n(int count)
{
    return QString::number(count);
}

// "one", "other" and the like for the count in the language's locale.
QString pluralCategory(int count)
{
    // Held in a named variable because constData() below points into it; the bytes must live until
    // the icu::Locale has been built from them.
    const QByteArray locale = appLanguageLocaleName(currentAppLanguage()).toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    // forLocale() hands over a new object that the caller has to delete, hence the unique_ptr.
    // Problems are reported through status, not by an exception.
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(locale.constData()), status));
    // Without usable rules the English distinction stands in: 1 gives "one", while 0, 2 and 21
    // give "other".
    if (U_FAILURE(status) || !rules)
        return count == 1 ? u"one"_s : u"other"_s;
    const icu::UnicodeString keyword = rules->select(static_cast<int32_t>(count));
    // ICU and Qt both store UTF-16, so the buffer is read as QChars and copied into the result
    // without conversion. The length is passed because getBuffer() does not promise a terminating
    // zero.
    return QString(reinterpret_cast<const QChar *>(keyword.getBuffer()), keyword.length());
}
} // namespace

QString title() { return pick(u"Market Brief"_s, u"Ringkasan Pasaran"_s, u"市场简报"_s, u"市場簡報"_s); }
QString subtitle()
{
    return pick(u"See what requires attention, then review the supporting evidence before making an independent decision."_s,
                u"Lihat perkara yang memerlukan perhatian, kemudian semak bukti sokongan sebelum membuat keputusan bebas."_s,
                u"了解当前需要关注的内容，并在独立决策前检查支持证据。"_s, u"了解目前需要關注的內容，並在獨立決策前檢查支持證據。"_s);
}
QString refresh() { return pick(u"Refresh"_s, u"Segar Semula"_s, u"刷新"_s, u"重新整理"_s); }
QString timeframe() { return pick(u"Timeframe"_s, u"Rangka masa"_s, u"时间周期"_s, u"時間週期"_s); }
QString failure()
{
    return pick(u"The latest Market Brief could not be refreshed. Previously loaded evidence remains visible."_s,
                u"Ringkasan Pasaran terkini tidak dapat disegar semula. Bukti yang dimuatkan sebelum ini masih dipaparkan."_s,
                u"无法刷新最新市场简报，之前加载的证据仍会保留显示。"_s, u"無法重新整理最新市場簡報，先前載入的證據仍會保留顯示。"_s);
}
QString retry() { return pick(u"Retry"_s, u"Cuba lagi"_s, u"重试"_s, u"重試"_s); }
QString disclaimer()
{
    return pick(u"Evidence from the app's widgets, not trading advice."_s,
                u"Bukti daripada widget aplikasi, bukan nasihat dagangan."_s, u"证据来自应用内各组件，不是交易建议。"_s,
                u"證據來自應用程式內各元件，不是交易建議。"_s);
}

// The full panel name for an id. An unknown id comes back unchanged, so a panel added elsewhere
// shows its raw id until it gets a branch here and in sourceLabel().
QString sourceTitle(const QString &id)
{
    if (id == u"market_confirmation")
        return pick(u"Confirmation"_s, u"Pengesahan"_s, u"市场确认"_s, u"市場確認"_s);
    if (id == u"market_pulse")
        return pick(u"Market Pulse"_s, u"Nadi Pasaran"_s, u"市场脉搏"_s, u"市場脈搏"_s);
    if (id == u"trend_tracker")
        return pick(u"Trend Tracker"_s, u"Penjejak Aliran"_s, u"趋势追踪"_s, u"趨勢追蹤"_s);
    if (id == u"price_oi")
        return pick(u"Price / OI"_s, u"Harga / OI"_s, u"价格 / 未平仓量"_s, u"價格 / 未平倉量"_s);
    if (id == u"scanner_breakout")
        return pick(u"Breakout"_s, u"Penembusan"_s, u"突破"_s, u"突破"_s);
    if (id == u"source_agreement")
        return pick(u"Source Agreement"_s, u"Persetujuan Sumber"_s, u"来源一致性"_s, u"來源一致性"_s);
    return id;
}

// The short form of sourceTitle() for narrow places, over the same six ids and with the same
// fallback to the id itself. The two lists have to be extended together.
QString sourceLabel(const QString &id)
{
    if (id == u"market_confirmation")
        return pick(u"Confirm"_s, u"Sahkan"_s, u"确认"_s, u"確認"_s);
    if (id == u"market_pulse")
        return pick(u"Pulse"_s, u"Nadi"_s, u"脉搏"_s, u"脈搏"_s);
    if (id == u"trend_tracker")
        return pick(u"Trend"_s, u"Trend"_s, u"趋势"_s, u"趨勢"_s);
    if (id == u"price_oi")
        return pick(u"Price/OI"_s, u"Harga/OI"_s, u"价格/OI"_s, u"價格/OI"_s);
    if (id == u"scanner_breakout")
        return pick(u"Breakout"_s, u"Tembus"_s, u"突破"_s, u"突破"_s);
    if (id == u"source_agreement")
        return pick(u"Sources"_s, u"Sumber"_s, u"来源"_s, u"來源"_s);
    return id;
}

QString marketHeading() { return pick(u"How's the market?"_s, u"Bagaimana pasaran?"_s, u"市场怎么样？"_s, u"市場怎麼樣？"_s); }
// The change arrives already formatted, sign and percent included. English and Malay put it first
// and Chinese puts it last: "+2.1%" becomes "+2.1% in 24h" or "24 小时 +2.1%".
QString changeIn24h(const QString &c)
{
    return pick(c + u" in 24h"_s, c + u" dalam 24 jam"_s, u"24 小时 "_s + c, u"24 小時 "_s + c);
}
QString explore() { return pick(u"Explore"_s, u"Teroka"_s, u"探索"_s, u"探索"_s); }
QString exploreEvidence() { return pick(u"Explore evidence"_s, u"Teroka bukti"_s, u"探索证据"_s, u"探索證據"_s); }

// The switch has no default, which lets a compiler with switch warnings point out a lean that has
// been added without a label.
QString leanLabel(BriefLean lean)
{
    switch (lean) {
    case BriefLean::mostlyBullish: return pick(u"Mostly bullish"_s, u"Kebanyakannya menaik"_s, u"大多看涨"_s, u"大多看漲"_s);
    case BriefLean::leaningBullish:
        return pick(u"Mixed · leaning bullish"_s, u"Bercampur · cenderung menaik"_s, u"分化 · 偏看涨"_s, u"分化 · 偏看漲"_s);
    case BriefLean::mostlyBearish: return pick(u"Mostly bearish"_s, u"Kebanyakannya menurun"_s, u"大多看跌"_s, u"大多看跌"_s);
    case BriefLean::leaningBearish:
        return pick(u"Mixed · leaning bearish"_s, u"Bercampur · cenderung menurun"_s, u"分化 · 偏看跌"_s, u"分化 · 偏看跌"_s);
    case BriefLean::mostlyNeutral: return pick(u"Mostly neutral"_s, u"Kebanyakannya neutral"_s, u"大多中性"_s, u"大多中性"_s);
    case BriefLean::mixed: return pick(u"Mixed"_s, u"Bercampur"_s, u"分化"_s, u"分化"_s);
    // No lean has no wording: it leaves the switch and yields an empty string, which the caller
    // has to expect.
    case BriefLean::none: break;
    }
    return {};
}

QString recentAlerts() { return pick(u"Recent Alerts"_s, u"Amaran Terkini"_s, u"最新提醒"_s, u"最新提醒"_s); }
QString viewAllAlerts() { return pick(u"View all alerts"_s, u"Lihat semua amaran"_s, u"查看全部提醒"_s, u"查看全部提醒"_s); }
QString alertHistory() { return pick(u"Alert history"_s, u"Sejarah makluman"_s, u"提醒历史"_s, u"提醒紀錄"_s); }
QString noRecentAlerts()
{
    return pick(u"No recent alert activity."_s, u"Tiada aktiviti amaran terkini."_s, u"近期没有提醒活动。"_s,
                u"近期沒有提醒活動。"_s);
}
// Only the exact values match: 360 is 6 × 60 and 1440 is 24 × 60. A new window, say 720, needs its
// own branch or it is labelled as half an hour.
QString alertWindowLabel(int minutes)
{
    if (minutes == 360)
        return pick(u"6 hours"_s, u"6 jam"_s, u"6 小时"_s, u"6 小時"_s);
    if (minutes == 1440)
        return pick(u"24 hours"_s, u"24 jam"_s, u"24 小时"_s, u"24 小時"_s);
    return pick(u"30 min"_s, u"30 minit"_s, u"30 分钟"_s, u"30 分鐘"_s);
}

// The age has to be worded in the current language by the caller; it is only appended after the
// separator.
QString sinceHeading(const QString &age)
{
    return pick(u"Since your last visit · "_s + age, u"Sejak lawatan terakhir anda · "_s + age,
                u"自您上次访问以来 · "_s + age, u"自您上次造訪以來 · "_s + age);
}
QString newCount(int total)
{
    return pick(n(total) + u" new"_s, n(total) + u" baharu"_s, n(total) + u" 条新"_s, n(total) + u" 則新"_s);
}
QString lastDayOnly()
{
    return pick(u"Showing the last 24 hours."_s, u"Menunjukkan 24 jam terakhir."_s, u"仅显示最近 24 小时。"_s,
                u"僅顯示最近 24 小時。"_s);
}
QString nothingNew()
{
    return pick(u"Nothing new since your last visit."_s, u"Tiada yang baharu sejak lawatan terakhir anda."_s,
                u"自您上次访问以来没有新内容。"_s, u"自您上次造訪以來沒有新內容。"_s);
}
QString priceAlertsAt(const QString &time)
{
    return pick(u"Price alerts · "_s + time, u"Amaran harga · "_s + time, u"价格提醒 · "_s + time, u"價格提醒 · "_s + time);
}

QString yourCoin() { return pick(u"Your coin"_s, u"Syiling anda"_s, u"您的币种"_s, u"您的幣種"_s); }
QString changeCoin() { return pick(u"Change coin"_s, u"Tukar syiling"_s, u"更换币种"_s, u"更換幣種"_s); }
// The timeframe ends the English and Malay phrases but opens the Chinese ones, so "4h" gives
// "Widgets on 4h" and "4h 上的组件".
QString widgetsOn(const QString &tf)
{
    return pick(u"Widgets on "_s + tf, u"Widget pada "_s + tf, tf + u" 上的组件"_s, tf + u" 上的元件"_s);
}
// The total of 6 is part of the wording and matches the six ids of sourceTitle(); a seventh panel
// would mean editing these strings and those of agreeOfSix(). The count is printed as given,
// without a range check: 4 on the bullish side reads "4 of 6 bullish".
QString sideOfSix(bool bullish, int count)
{
    if (bullish)
        return pick(n(count) + u" of 6 bullish"_s, n(count) + u" daripada 6 menaik"_s, u"6 个中 "_s + n(count) + u" 个看涨"_s,
                    u"6 個中 "_s + n(count) + u" 個看漲"_s);
    return pick(n(count) + u" of 6 bearish"_s, n(count) + u" daripada 6 menurun"_s, u"6 个中 "_s + n(count) + u" 个看跌"_s,
                u"6 個中 "_s + n(count) + u" 個看跌"_s);
}
QString noClearSide() { return pick(u"No clear side"_s, u"Tiada pihak yang jelas"_s, u"没有明确方向"_s, u"沒有明確方向"_s); }
QString nearestResistance()
{
    return pick(u"Nearest resistance R1"_s, u"Rintangan terdekat R1"_s, u"最近阻力 R1"_s, u"最近阻力 R1"_s);
}
QString nearestSupport() { return pick(u"Nearest support S1"_s, u"Sokongan terdekat S1"_s, u"最近支撑 S1"_s, u"最近支撐 S1"_s); }
QString swingHigh() { return pick(u"Swing H"_s, u"Ayunan T"_s, u"波段高"_s, u"波段高"_s); }
QString swingLow() { return pick(u"Swing L"_s, u"Ayunan R"_s, u"波段低"_s, u"波段低"_s); }
QString noZoneAbove()
{
    return pick(u"No tested zone above the price"_s, u"Tiada zon teruji di atas harga"_s, u"价格上方暂无经测试的区域"_s,
                u"價格上方暫無經測試的區域"_s);
}
QString noZoneBelow()
{
    return pick(u"No tested zone below the price"_s, u"Tiada zon teruji di bawah harga"_s, u"价格下方暂无经测试的区域"_s,
                u"價格下方暫無經測試的區域"_s);
}
// Zero gets its own sentence instead of "0 price alerts active".
QString activeAlerts(int count)
{
    if (count == 0)
        return pick(u"No price alerts"_s, u"Tiada amaran harga"_s, u"没有价格提醒"_s, u"沒有價格提醒"_s);
    // Only the English text changes with number. The language is tested first, so the ICU lookup
    // is skipped for the others. A count of 1 reads "1 price alert active" in English but "1
    // amaran harga aktif" through the general phrase below, and 3 reads "3 price alerts active".
    if (currentAppLanguage() == AppLanguage::English && pluralCategory(count) == u"one")
        return u"1 price alert active"_s;
    return pick(n(count) + u" price alerts active"_s, n(count) + u" amaran harga aktif"_s,
                n(count) + u" 个价格提醒生效中"_s, n(count) + u" 個價格提醒生效中"_s);
}

QString lookNextHeading(const QString &tf)
{
    return pick(u"Where to look next · "_s + tf, u"Di mana untuk melihat seterusnya · "_s + tf, u"接下来看哪里 · "_s + tf,
                u"接下來看哪裡 · "_s + tf);
}
// The threshold of two widgets, the total of six, the sort order and the effect of a tap are all
// spelled out in this text. None of it is computed here, so a change to the ranking or to those
// clicks has to be repeated in all four versions.
QString lookNextExplanation(const QString &tf)
{
    return pick(u"Coins where at least two of the six widgets agree on "_s + tf
                    + u", most agreeing first. The widgets share some inputs, so agreement is not fully independent. Tap a coin to review it in Market Confirmation, or a bar segment to open that widget on the coin."_s,
                u"Syiling apabila sekurang-kurangnya dua daripada enam widget bersetuju pada "_s + tf
                    + u", paling banyak bersetuju dahulu. Widget berkongsi beberapa input, jadi persetujuan tidak sepenuhnya bebas. Ketik syiling untuk menyemaknya dalam Pengesahan Pasaran, atau segmen bar untuk membuka widget itu pada syiling tersebut."_s,
                u"六个组件中至少两个在 "_s + tf
                    + u" 上一致的币种，一致最多的排在前面。组件共用部分输入，因此一致并非完全独立。点按币种可在市场确认中查看，或点按条形分段在该币种上打开对应组件。"_s,
                u"六個元件中至少兩個在 "_s + tf
                    + u" 上一致的幣種，一致最多的排在前面。元件共用部分輸入，因此一致並非完全獨立。點按幣種可在市場確認中查看，或點按條形分段在該幣種上開啟對應元件。"_s);
}
// The 10 minutes are fixed wording and have to agree with the limit by which readings are judged
// stale.
QString staleNote(const QString &tf)
{
    return pick(u"The "_s + tf + u" widget readings are more than 10 minutes old, so no sides are shown."_s,
                u"Bacaan widget "_s + tf + u" berusia lebih 10 minit, jadi tiada pihak dipaparkan."_s,
                tf + u" 组件读数已超过 10 分钟，因此不显示方向。"_s, tf + u" 元件讀數已超過 10 分鐘，因此不顯示方向。"_s);
}
QString topSide(bool bullish, int count)
{
    // The count and its closing bracket are joined once, while the opening bracket sits in each
    // literal below: 7 gives "7)" and then "Top Bullish (7)".
    const QString c = n(count) + u')';
    if (bullish)
        return pick(u"Top Bullish ("_s + c, u"Menaik Teratas ("_s + c, u"看涨排名 ("_s + c, u"看漲排名 ("_s + c);
    return pick(u"Top Bearish ("_s + c, u"Menurun Teratas ("_s + c, u"看跌排名 ("_s + c, u"看跌排名 ("_s + c);
}
// States the same threshold of two widgets as lookNextExplanation(), so the two texts have to
// change together.
QString emptySide(const QString &tf)
{
    return pick(u"No coin has two or more widgets on this side at "_s + tf + u" right now."_s,
                u"Tiada syiling dengan dua atau lebih widget di pihak ini pada "_s + tf + u" sekarang."_s,
                u"目前没有币种在 "_s + tf + u" 上有两个或以上组件指向此方向。"_s,
                u"目前沒有幣種在 "_s + tf + u" 上有兩個或以上元件指向此方向。"_s);
}
QString seeAll(int count)
{
    return pick(u"See all "_s + n(count), u"Lihat semua "_s + n(count), u"查看全部 "_s + n(count) + u" 个"_s,
                u"查看全部 "_s + n(count) + u" 個"_s);
}
QString showFewer() { return pick(u"Show fewer"_s, u"Tunjuk kurang"_s, u"收起"_s, u"收起"_s); }
// Counts agreement without naming the side, unlike sideOfSix(): 4 gives "4 of 6 agree".
QString agreeOfSix(int count)
{
    return pick(n(count) + u" of 6 agree"_s, n(count) + u" daripada 6 bersetuju"_s, u"6 个中 "_s + n(count) + u" 个一致"_s,
                u"6 個中 "_s + n(count) + u" 個一致"_s);
}
// Starts with the separator because it is worded to follow another phrase: agreeOfSix(4) and
// against(1) join to "4 of 6 agree · 1 against". A count of 0 still produces text, so leaving it
// out is up to the caller.
QString against(int count)
{
    return pick(u" · "_s + n(count) + u" against"_s, u" · "_s + n(count) + u" menentang"_s,
                u" · "_s + n(count) + u" 个相反"_s, u" · "_s + n(count) + u" 個相反"_s);
}

} // namespace vantorel::briefText
