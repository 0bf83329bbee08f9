/*
 * Keeps the dashboard's section catalogue and answers lookups by id. Titles and icons come from
 * one constant table searched through entryOf, with a fallback for ids it does not hold. The order
 * and group lists are built from the section constants at their first call and then shared by
 * reference for the rest of the run. The table spells its ids as literals, so they must stay equal
 * to those constants.
 */
#include "dashboard/page/dashboard_sections.h"

#include <array>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The views point into string literals, which last as long as the program, so the table can be
// constexpr and owns no text.
struct SectionEntry
{
    QStringView id;
    QStringView en, ms, zh, zhHant;
    Glyph icon;
};

// Sections, then the ids of views and earlier layouts, which keep a title and icon of their own.
constexpr std::array kSections{
    SectionEntry{u"overview", u"Market Brief", u"Ringkasan Pasaran", u"市场简报", u"市場簡報", Glyph::SpaceDashboardOutlined},
    SectionEntry{u"daily_report", u"Daily Report", u"Laporan Harian", u"每日报告", u"每日報告", Glyph::SummarizeOutlined},
    SectionEntry{u"macd_shadow_books", u"MACD Shadow Books", u"Buku Bayangan MACD", u"MACD 影子账本", u"MACD 影子帳本", Glyph::CompareArrows},
    SectionEntry{u"market_forecast", u"Market Forecast", u"Ramalan Pasaran", u"市场预测", u"市場預測", Glyph::OnlinePrediction},
    SectionEntry{u"trends_info", u"Zavuzo Vero", u"Maklumat Trend", u"趋势信息", u"趨勢資訊", Glyph::TableChartOutlined},
    SectionEntry{u"price_oi_analysis", u"Price / OI Insights", u"Wawasan Harga / OI", u"价格 / 持仓量洞察", u"價格 / 持倉量洞察", Glyph::QueryStats},
    SectionEntry{u"market_pulse", u"Market Pulse", u"Nadi Pasaran", u"市场脉搏", u"市場脈搏", Glyph::Public},
    SectionEntry{u"trend_tracker", u"Trend Tracker", u"Penjejak Aliran", u"趋势追踪", u"趨勢追蹤", Glyph::MonitorHeartOutlined},
    SectionEntry{u"market_confirmation", u"Market Confirmation Insights", u"Wawasan Pengesahan Pasaran", u"市场确认洞察", u"市場確認洞察", Glyph::FactCheckOutlined},
    SectionEntry{u"strategy_signals", u"Strategic Opportunity Insights", u"Pandangan Peluang Strategik", u"战略机会洞察", u"策略機會洞察", Glyph::TrackChanges},
    SectionEntry{u"scanner_intelligence", u"Scanner Intelligence", u"Kecerdasan Pengimbas", u"扫描智能分析", u"掃描智能分析", Glyph::HubOutlined},
    SectionEntry{u"price_candlestick", u"Do Vuvov", u"Carta Saya", u"我的图表", u"我的圖表", Glyph::CandlestickChart},
    SectionEntry{u"me", u"Me", u"Saya", u"我的", u"我的", Glyph::PersonOutline},
    SectionEntry{u"multi_source_confirmation", u"Source Agreement", u"Persetujuan Sumber", u"来源一致性", u"來源一致性", Glyph::RuleFolderOutlined},
    SectionEntry{u"scanner_signals", u"Scanner Signals", u"Isyarat Pengimbas", u"扫描信号", u"掃描信號", Glyph::Radar},
    SectionEntry{u"scanner_signal_analysis", u"Scanner Signal Insights", u"Wawasan Isyarat Pengimbas", u"扫描信号洞察", u"掃描信號洞察", Glyph::StackedLineChart},
    SectionEntry{u"signal_history", u"MACD Signal Insights", u"Wawasan Isyarat MACD", u"MACD 信号洞察", u"MACD 訊號洞察", Glyph::MultilineChart},
    SectionEntry{u"open_trades", u"Open Trades (Simulated)", u"Dagangan Terbuka (Simulasi)", u"未平仓交易（模拟）", u"未平倉交易（模擬）", Glyph::AdminPanelSettingsOutlined},
};

// Exact, case-sensitive match. The pointer leads into the constant table and stays valid; callers
// must handle nullptr for an unknown id.
const SectionEntry *entryOf(const QString &id)
{
    for (const SectionEntry &entry : kSections) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}
} // namespace

const QStringList &canonicalSectionOrder()
{
    // The signals, analyze and internal groups together hold exactly these 11 ids, each once (4 +
    // 5 + 2). A new section needs a place here, in one group and in kSections; otherwise it lacks
    // a title or a group. Overview and Me are not part of this order.
    static const QStringList order{section::dailyReport, section::macdShadowBooks, section::marketForecast,
                                   section::trendsInfo, section::priceOi, section::marketPulse,
                                   section::trendTracker, section::marketConfirmation, section::strategySignals,
                                   section::scannerIntelligence, section::priceCandlestick};
    return order;
}

const QStringList &homeSections()
{
    static const QStringList ids{section::overview};
    return ids;
}

const QStringList &signalsSections()
{
    // The first id is also the state's initial lastExploreSection.
    static const QStringList ids{section::marketPulse, section::trendTracker, section::strategySignals,
                                 section::scannerIntelligence};
    return ids;
}

const QStringList &analyzeSections()
{
    // The group's order differs from the canonical one: the candlestick section comes first here
    // and last there. It is also the state's initial lastAnalyzeSection.
    static const QStringList ids{section::priceCandlestick, section::priceOi, section::marketForecast,
                                 section::marketConfirmation, section::trendsInfo};
    return ids;
}

const QStringList &internalSections()
{
    static const QStringList ids{section::dailyReport, section::macdShadowBooks};
    return ids;
}

QString legacyToSectionId(const QString &id)
{
    // Two old ids can map to the same section, so translating a list may produce duplicates:
    // "scanner_signals" and "scanner_signal_analysis" both become "scanner_intelligence".
    if (id == u"multi_source_confirmation")
        return section::marketConfirmation;
    if (id == u"scanner_signals" || id == u"scanner_signal_analysis")
        return section::scannerIntelligence;
    if (id == u"open_trades")
        return section::trendsInfo;
    if (id == u"signal_history")
        return section::marketPulse;
    // Current and unknown ids pass through unchanged. Translating twice therefore gives the same
    // result as once, but the result need not be a known section.
    return id;
}

QString sectionTitle(const QString &id, AppLanguage language)
{
    // The id is looked up as given, without legacyToSectionId, so "signal_history" keeps its own
    // title, "MACD Signal Insights", instead of that of "market_pulse".
    if (const SectionEntry *entry = entryOf(id))
        return pickText(language, entry->en, entry->ms, entry->zh, entry->zhHant);
    return id;
}

Glyph sectionIcon(const QString &id)
{
    const SectionEntry *entry = entryOf(id);
    return entry ? entry->icon : Glyph::InsightsOutlined;
}

bool isPinnable(const QString &id)
{
    // The id is not checked against the catalogue: an unknown one counts as pinnable.
    return id != section::overview && id != section::me;
}

} // namespace vantorel
