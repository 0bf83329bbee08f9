/*
 * Builds the legend entries as plain values, so that they can be compared and tested without a
 * widget. Texts come from the localizations and the rise and fall colours from the MarketColors
 * handed in, both read at the call, so a list has to be built again after either changes. Event
 * lines go through one helper, which takes colour and key from the same event code.
 */
#include "panels/macd/insights/macd_legend_entries.h"

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "panels/macd/insights/macd_analytics.h"
#include "panels/macd/insights/macd_insight_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The green and red are handed to both risingColor and fallingColor, which decide between them;
// the entries here don't pick one themselves.
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kGrey(0x9E, 0x9E, 0x9E);

// The code serves twice: macdEventColor turns it into the line's colour, and it ends the key, so
// "PULLBACK" gives "macd-event-legend:PULLBACK".
MacdLegendEntry eventEntry(const QString &code, const QString &text, const MarketColors &colors)
{
    return {MacdLegendEntry::Marker::eventLine, macdEventColor(code, colors), text, true,
            u"macd-event-legend:"_s + code};
}
} // namespace

QList<MacdLegendEntry> macdEventLegendEntries(const QStringList &profileKeys, const AppLocalizations &l,
                                              const MarketColors &colors)
{
    QList<MacdLegendEntry> entries;
    const QHash<QString, QColor> profileColors = macdProfileColors(profileKeys);
    // The dots keep the order of profileKeys. An empty list gives no dots, and the legend then
    // begins with the crossover markers.
    for (const QString &key : profileKeys)
        entries.append({MacdLegendEntry::Marker::dot, profileColors.value(key, kGrey), key, false, QString()});
    using M = MacdLegendEntry::Marker;
    entries.append({M::dot, colors.risingColor(kGreen, kRed),
                    l.pick(u"Bullish crossover", u"Persilangan menaik", u"看涨交叉", u"看漲交叉"), true, QString()});
    entries.append({M::dot, colors.fallingColor(kGreen, kRed),
                    l.pick(u"Bearish crossover", u"Persilangan menurun", u"看跌交叉", u"看跌交叉"), true, QString()});
    entries.append({M::square, QColor(0xFF, 0xC1, 0x07),
                    l.pick(u"Direction changed", u"Arah berubah", u"方向已改变", u"方向已改變"), true, QString()});
    entries.append({M::dot, QColor(0x60, 0x7D, 0x8B),
                    l.pick(u"Momentum acceleration", u"Pecutan momentum", u"动量加速", u"動能加速"), true, QString()});
    entries.append(eventEntry(u"CONFIRM_LONG"_s, l.pick(u"Confirm Long", u"Sahkan Posisi Beli", u"确认做多", u"確認做多"),
                              colors));
    entries.append(eventEntry(u"CONFIRM_SHORT"_s,
                              l.pick(u"Confirm Short", u"Sahkan Posisi Jual", u"确认做空", u"確認做空"), colors));
    // One entry stands for both exits: the text joins the two names, while colour and key come
    // from the long code.
    entries.append(eventEntry(u"EXIT_LONG"_s,
                              l.pick(u"Exit Long", u"Keluar Posisi Beli", u"退出多仓", u"退出多倉") + u" / "_s
                                  + l.pick(u"Exit Short", u"Keluar Posisi Jual", u"退出空仓", u"退出空倉"),
                              colors));
    entries.append(eventEntry(u"PULLBACK"_s, l.pick(u"Pullback", u"Tarikan Balik", u"回调", u"回調"), colors));
    entries.append(eventEntry(u"EARLY_WATCH"_s, l.pick(u"Early Watch", u"Pantauan Awal", u"早期观察", u"早期觀察"),
                              colors));
    // The text names divergence in general; colour and key are those of the bullish code.
    entries.append(eventEntry(u"BULLISH_DIVERGENCE"_s, l.pick(u"Divergence", u"Pencapahan", u"背离", u"背離"), colors));
    return entries;
}

// The neutral dot keeps its grey whatever the market colours are. None of the three has a tooltip
// or a key.
QList<MacdLegendEntry> macdDirectionLegendEntries(const AppLocalizations &language, const MarketColors &colors)
{
    using M = MacdLegendEntry::Marker;
    return {{M::dot, colors.risingColor(kGreen, kRed), macdBiasLabel(MacdDirectionBias::bullish, language), false,
             QString()},
            {M::dot, kGrey, macdBiasLabel(MacdDirectionBias::neutral, language), false, QString()},
            {M::dot, colors.fallingColor(kGreen, kRed), macdBiasLabel(MacdDirectionBias::bearish, language), false,
             QString()}};
}

} // namespace vantorel
