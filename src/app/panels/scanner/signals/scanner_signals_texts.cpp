/*
 * Gives the signal views their words and colours. Trend labels and trend colours are chosen by the
 * same upper-cased codes in two separate functions, so a new trend has to be added to both; until
 * then it reads as Neutral and is drawn grey. Texts are picked at the moment of the call, so a
 * caller that keeps one must ask again after a change of language.
 */
#include "panels/scanner/signals/scanner_signals_texts.h"

#include "l10n/app_localizations.h"
#include "panels/scanner/signals/scanner_signal_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kAmber(0xFF, 0xA0, 0x00);
const QColor kGrey(0x9E, 0x9E, 0x9E);

// Uses the current language, whereas signalTrendLabel and scannerSignalsFilterSummary use the one
// their caller passes.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString signalTrendLabel(const QString &value, const AppLocalizations &language,
                         const std::optional<QString> &allLabel)
{
    const QString code = value.toUpper();
    // A given allLabel wins even when it is an empty string; only a missing one falls back to the
    // translated word.
    if (code == u"ALL")
        return allLabel ? *allLabel : language.pick(u"All", u"Semua", u"全部", u"全部");
    if (code == u"BULLISH")
        return language.pick(u"Bullish", u"Menaik", u"看涨", u"看漲");
    if (code == u"BEARISH")
        return language.pick(u"Bearish", u"Menurun", u"看跌", u"看跌");
    if (code == u"MIXED")
        return language.pick(u"Mixed", u"Bercampur", u"混合", u"混合");
    return language.pick(u"Neutral", u"Neutral", u"中性", u"中性");
}

// Both directions hand over the same green and red in the same order, and colors decides which one
// applies. "ALL" has no case here and comes out grey.
QColor signalTrendColor(const QString &trend, const MarketColors &colors)
{
    const QString code = trend.toUpper();
    if (code == u"BULLISH")
        return colors.risingColor(kGreen, kRed);
    if (code == u"BEARISH")
        return colors.fallingColor(kGreen, kRed);
    if (code == u"MIXED")
        return kAmber;
    return kGrey;
}

QColor signalNeutralColor()
{
    return kGrey;
}

// "ALL" with "MIXED" reads "All · Mixed" in English, and "ALL" with "ALL" just "All". The tests
// for "ALL" are exact, so pass upper-cased values, as storedSignalsSymbol and storedSignalsSort
// return them.
QString scannerSignalsFilterSummary(const QString &symbol, const QString &sort, const AppLocalizations &language)
{
    QString summary = symbol == u"ALL" ? signalTrendLabel(symbol, language) : pairLabel(symbol);
    if (sort != u"ALL")
        summary += u" · "_s + signalTrendLabel(sort, language);
    return summary;
}

namespace scannerSignalsText {
QString title() { return pick(u"Scanner Signals", u"Isyarat Pengimbas", u"扫描信号", u"掃描信號"); }
QString all() { return pick(u"All", u"Semua", u"全部", u"全部"); }
QString filterAndSort() { return pick(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序"); }
QString symbol() { return pick(u"Symbol", u"Simbol", u"交易标的", u"交易標的"); }
QString sortSignalsBy()
{
    return pick(u"Sort signals by", u"Susun isyarat mengikut", u"按以下条件排序信号", u"按以下條件排序信號");
}
QString barChartView() { return pick(u"Bar chart view", u"Paparan carta bar", u"柱状图视图", u"柱狀圖視圖"); }
QString tableView() { return pick(u"Table view", u"Paparan jadual", u"表格视图", u"表格視圖"); }
QString bullish() { return pick(u"Bullish", u"Menaik", u"看涨", u"看漲"); }
QString bearish() { return pick(u"Bearish", u"Menurun", u"看跌", u"看跌"); }
QString neutral() { return pick(u"Neutral", u"Neutral", u"中性", u"中性"); }
QString samples() { return pick(u"Samples", u"Bilangan Isyarat", u"信号数", u"訊號數"); }
QString earlySignal() { return pick(u"Early Signal", u"Isyarat Awal", u"早期信号", u"早期信號"); }
} // namespace scannerSignalsText

} // namespace vantorel
