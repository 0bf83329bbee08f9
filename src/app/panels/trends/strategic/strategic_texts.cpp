/*
 * Supplies the wording of the strategy signals panel in English, Malay, Simplified Chinese and
 * Traditional Chinese. Almost every function hands its variants to pick(), which returns the one
 * for the current language. Nothing is cached here, so a widget keeps the old wording after a
 * language change until its owner fetches the text again.
 */
#include "panels/trends/strategic/strategic_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel::strategicText {
namespace {
// The arguments are positional and all of one type, so swapping two languages compiles without
// complaint; keep the order. They are views, which need their text to live only until the call
// returns.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString panelTitle()
{
    return pick(u"Strategic Opportunity Insights", u"Pandangan Peluang Strategik", u"战略机会洞察", u"策略機會洞察");
}

// The upcoming case leaves the switch for the final return, which also gives any value outside the
// enum a label. With no default branch, compilers can warn when a new category is not handled.
QString categoryLabel(StrategySignalCategory category)
{
    switch (category) {
    case StrategySignalCategory::mega:
        return pick(u"MEGA", u"Isyarat Mega", u"巨型信号", u"巨型訊號");
    case StrategySignalCategory::superSignal:
        return pick(u"Super", u"Isyarat Super", u"超级信号", u"超級訊號");
    case StrategySignalCategory::upcoming:
        break;
    }
    return pick(u"Up Coming", u"Akan Datang", u"即将出现", u"即將出現");
}

QString sortLabel(StrategySignalSort sort)
{
    switch (sort) {
    case StrategySignalSort::newest:
        return pick(u"Newest", u"Terbaharu", u"最新", u"最新");
    case StrategySignalSort::symbol:
        // Takes the shared column label, so the sort choice reads the same as the table column.
        return columnLabel(AppLocalizations::current(), u"symbol"_s);
    case StrategySignalSort::strongest:
        break;
    }
    return pick(u"Strongest", u"Terkuat", u"最强", u"最強");
}

QString opportunities() { return pick(u"Opportunities", u"Peluang", u"机会", u"機會"); }
QString bullish() { return pick(u"Bullish", u"Menaik", u"看涨", u"看漲"); }
QString bearish() { return pick(u"Bearish", u"Menurun", u"看跌", u"看跌"); }
// The panel's legend uses this word for the NEUTRAL side.
QString mixed() { return pick(u"Mixed", u"Bercampur", u"混合", u"混合"); }
QString confirmedSetup() { return pick(u"Confirmed setup", u"Persediaan disahkan", u"已确认形态", u"已確認形態"); }

QString filterAndSort() { return pick(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序"); }
QString symbol() { return pick(u"Symbol", u"Simbol", u"交易标的", u"交易標的"); }
QString all() { return pick(u"All", u"Semua", u"全部", u"全部"); }
QString sortBy() { return pick(u"Sort by", u"Susun mengikut", u"排序方式", u"排序方式"); }
QString minimumStrength() { return pick(u"Minimum strength", u"Kekuatan minimum", u"最低强度", u"最低強度"); }
// The sign and number read alike in each language, so nothing is picked: 70 gives "≥ 70".
QString atLeast(int strength) { return u"≥ "_s + QString::number(strength); }
// Puts the translated label in front: 70 in English gives "Minimum strength ≥ 70".
QString minimumStrengthAtLeast(int strength) { return minimumStrength() + u" ≥ "_s + QString::number(strength); }

QString megaBanner(int count)
{
    const QString n = QString::number(count);
    // Each joined text is made a real QString before it becomes a view. These temporaries last
    // until the whole return expression is done, so the views stay valid inside pick(). A count of
    // 3 gives "3 MEGA opportunities need your attention" in English.
    return pick(QString(n + u" MEGA opportunities need your attention"_s),
                QString(n + u" peluang MEGA memerlukan perhatian anda"_s),
                QString(u"有 "_s + n + u" 个 MEGA 机会需要关注"_s), QString(u"有 "_s + n + u" 個 MEGA 機會需要關注"_s));
}

// The panel shows this when the card list is empty and derived.selectedEmpty is false;
// noFreshSignals() covers the other case.
QString noMatches()
{
    return pick(u"No signals match the selected filters", u"Tiada isyarat sepadan dengan penapis yang dipilih",
                u"没有符合所选筛选条件的信号", u"沒有符合所選篩選條件的訊號");
}
QString noFreshSignals()
{
    return pick(u"No fresh strategy signals", u"Tiada isyarat strategi baharu", u"暂无新的策略信号",
                u"暫無新的策略訊號");
}
QString unableToLoad()
{
    return pick(u"Unable to load Strategic Opportunity Insights", u"Tidak dapat memuatkan Pandangan Peluang Strategik",
                u"无法加载战略机会洞察", u"無法載入策略機會洞察");
}
QString refresh() { return pick(u"Refresh", u"Muat semula", u"刷新", u"重新整理"); }

QString confirmationPipeline() { return pick(u"Confirmation pipeline", u"Aliran pengesahan", u"确认流程", u"確認流程"); }
QString earlySignal() { return pick(u"Early Signal", u"Isyarat Awal", u"早期信号", u"早期信號"); }
QString scanner() { return pick(u"Scanner", u"Pengimbas", u"扫描器", u"掃描器"); }
// The abbreviation is the same in all four languages, so it bypasses pick().
QString macd() { return u"MACD"_s; }
QString htf() { return pick(u"HTF", u"HTF", u"高周期", u"高週期"); }
QString confirmed() { return pick(u"Confirmed", u"Disahkan", u"已确认", u"已確認"); }
QString confluenceEvidence() { return pick(u"Confluence evidence", u"Bukti pertemuan", u"汇合证据", u"匯合證據"); }
QString stretched() { return pick(u"Stretched", u"Terlanjur", u"过度延伸", u"過度延伸"); }
// This is wording only and tests nothing. The limits differ in kind, as 80 itself is included
// while 30 is not, and a change to either must be made in all four texts.
QString stretchedTooltip()
{
    return pick(u"RSI at 80 or above (bullish) or below 30 (bearish): the move may already be extended.",
                u"RSI pada 80 atau lebih (menaik) atau di bawah 30 (menurun): pergerakan mungkin sudah terlanjur.",
                u"RSI 达到 80 或以上（看涨）或低于 30（看跌）：行情可能已经过度延伸。",
                u"RSI 達到 80 或以上（看漲）或低於 30（看跌）：行情可能已經過度延伸。");
}
QString confidence() { return pick(u"Confidence", u"Keyakinan", u"置信度", u"信心分數"); }
QString signalStrength() { return pick(u"Signal strength", u"Kekuatan isyarat", u"信号强度", u"信號強度"); }
QString scannerTime() { return pick(u"Scanner Time", u"Masa Pengimbas", u"扫描时间", u"掃描時間"); }
QString htfTime() { return pick(u"HTF Time", u"Masa HTF", u"HTF 时间", u"HTF 時間"); }
// The leading space is part of the suffix, so joining it straight to 12 gives "12 s" in English.
QString secondsSuffix() { return pick(u" s", u" saat", u" 秒", u" 秒"); }
// Also serves as the title of the table page that openSymbol() requests.
QString scannerSignalsTitle() { return pick(u"Scanner Signals", u"Isyarat Pengimbas", u"扫描信号", u"掃描信號"); }
QString passed() { return pick(u"passed", u"lulus", u"已通过", u"已通過"); }
QString notPassed() { return pick(u"not passed", u"belum lulus", u"未通过", u"未通過"); }

} // namespace vantorel::strategicText
