/*
 * Builds the legend of a view as plain data, with no drawing done here. viewLegendEntries picks a
 * builder by view, and only the replay builder looks at the answer's data. Nothing is cached:
 * labels and direction colours are fetched on each call, so a change of either shows once the list
 * is built again.
 */
#include "panels/scanner/intelligence/legend/intelligence_legend.h"

#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/painters/marker_colors.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// This QColor constructor takes an RGB value and ignores its top byte, so these colours are opaque
// whatever stands there.
const QColor kNeutral(0xFF94A3B8);
const QColor kAmber(0xFFFFC107);
const QColor kPrice(0xFF38BDF8);
const QColor kConfidence(0xFFA78BFA);

QString replayKey(const QString &id)
{
    return u"replay-legend:"_s + id;
}

QList<LegendEntry> directionEntries(bool neutral)
{
    QList<LegendEntry> entries{
        {.label = intelligenceText::bullish(), .colors = {scannerDirectionColor(u"BULLISH"_s)}},
        {.label = intelligenceText::bearish(), .colors = {scannerDirectionColor(u"BEARISH"_s)}},
    };
    if (neutral)
        entries.append({.label = intelligenceText::neutral(), .colors = {kNeutral}});
    return entries;
}

// Two colours in an entry give two shapes side by side, rising first. The three line entries carry
// no key and so get no object name.
QList<LegendEntry> replayEntries(const std::optional<QJsonObject> &data)
{
    const QColor rising = markerRisingColor();
    const QColor falling = markerFallingColor();
    QList<LegendEntry> entries{
        {.swatch = LegendSwatch::Line, .label = intelligenceText::price(), .colors = {kPrice}, .size = 3},
        {.swatch = LegendSwatch::Line, .label = intelligenceText::support(), .colors = {rising}, .size = 2},
        {.swatch = LegendSwatch::Line, .label = intelligenceText::resistance(), .colors = {falling}, .size = 2},
        {.swatch = LegendSwatch::Dots,
         .label = intelligenceText::earlyWarning(),
         .colors = {rising, falling},
         .size = 3,
         .key = replayKey(u"early"_s)},
        {.swatch = LegendSwatch::Marker,
         .label = intelligenceText::breakoutWatch(),
         .colors = {rising},
         .status = u"WATCH"_s,
         .key = replayKey(u"WATCH"_s)},
        {.swatch = LegendSwatch::Marker,
         .label = intelligenceText::breakoutOrBreakdown(),
         .colors = {rising, falling},
         .status = u"BREAKOUT"_s,
         .key = replayKey(u"BREAKOUT"_s)},
        {.swatch = LegendSwatch::Marker,
         .label = intelligenceText::confirmedBreakout(),
         .colors = {rising, falling},
         .status = u"CONFIRMED"_s,
         .key = replayKey(u"CONFIRMED"_s)},
        {.swatch = LegendSwatch::Marker,
         .label = intelligenceText::failedBreakout(),
         .colors = {rising},
         .status = u"FAILED"_s,
         .key = replayKey(u"FAILED"_s)},
        {.swatch = LegendSwatch::Dots,
         .label = intelligenceText::confidence(),
         .colors = {kConfidence},
         .size = 1.5,
         .key = replayKey(u"confidence"_s)},
    };
    // The test for an answer comes first because reading through an empty optional is undefined.
    // No answer yet and an answer without outcome rows both leave the entry out, giving 9 entries
    // instead of 10.
    if (data && !rowsOf(data->value(u"trade_outcomes")).isEmpty())
        entries.append({.swatch = LegendSwatch::TradeEntry,
                        .label = intelligenceText::tradeEntry(),
                        .colors = {rising},
                        .key = replayKey(u"trade"_s)});
    return entries;
}
} // namespace

QList<LegendEntry> viewLegendEntries(IntelligenceView view, const std::optional<QJsonObject> &data)
{
    switch (view) {
    case IntelligenceView::Funnel:
        return directionEntries(false);
    case IntelligenceView::Rotation: {
        QList<LegendEntry> entries = directionEntries(true);
        // Comes after the three direction entries, so this row has four.
        entries.append({.swatch = LegendSwatch::OutlineSquare, .label = intelligenceText::breakouts(), .colors = {kAmber}});
        return entries;
    }
    case IntelligenceView::Confluence:
        return directionEntries(true);
    case IntelligenceView::Replay:
        return replayEntries(data);
    case IntelligenceView::Leaders:
    case IntelligenceView::Outcomes:
    case IntelligenceView::RecentBreakouts:
        break;
    }
    return {};
}

bool legendAvailable(IntelligenceView view, const std::optional<QJsonObject> &data)
{
    // The view named here has no entries, so the list test alone would turn it down. The replay
    // list is never empty, so replay passes even before its answer arrives.
    return view == IntelligenceView::RecentBreakouts || !viewLegendEntries(view, data).isEmpty();
}

} // namespace vantorel
