/*
 * Turns the view enum into what a tab strip shows: an ordered list of view, title and icon. The
 * list is built afresh on each call from two lookups, one for the title and one for the icon, and
 * nothing is kept between calls. A new view therefore has to be added to both switches as well as
 * to the order list.
 */
#include "panels/scanner/intelligence/intelligence_view_tabs.h"

#include "panels/scanner/intelligence/intelligence_texts.h"

namespace vantorel {
namespace {
// The glyph set has no leaderboard, funnel or bolt: the nearest drawings stand in.
Glyph iconOf(IntelligenceView view)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new view. The last view breaks out to the return below, which also serves a value
    // outside the enum.
    switch (view) {
    case IntelligenceView::Leaders:
        return Glyph::SummarizeOutlined;
    case IntelligenceView::Rotation:
        return Glyph::TableChartOutlined;
    case IntelligenceView::Funnel:
        return Glyph::TrackChanges;
    case IntelligenceView::Replay:
        return Glyph::InsightsOutlined;
    case IntelligenceView::Confluence:
        return Glyph::SpaceDashboardOutlined;
    case IntelligenceView::Outcomes:
        return Glyph::AnalyticsOutlined;
    case IntelligenceView::RecentBreakouts:
        break;
    }
    return Glyph::MonitorHeartOutlined;
}
} // namespace

QString intelligenceViewTitle(IntelligenceView view)
{
    switch (view) {
    case IntelligenceView::Leaders:
        return intelligenceText::summaryTab();
    case IntelligenceView::Rotation:
        return intelligenceText::rotationTab();
    case IntelligenceView::Funnel:
        return intelligenceText::funnelTab();
    case IntelligenceView::Replay:
        return intelligenceText::replayTab();
    case IntelligenceView::Confluence:
        return intelligenceText::confluenceTab();
    case IntelligenceView::Outcomes:
        return intelligenceText::outcomesTab();
    case IntelligenceView::RecentBreakouts:
        break;
    }
    return intelligenceText::lifecycleTab();
}

QList<IntelligenceViewTab> intelligenceViewTabs(bool staff)
{
    QList<IntelligenceView> views{IntelligenceView::Leaders,    IntelligenceView::Rotation,
                                  IntelligenceView::Funnel,     IntelligenceView::Replay,
                                  IntelligenceView::Confluence, IntelligenceView::Outcomes};
    // Appended last, so the first six tabs keep their positions either way: 7 tabs with staff set,
    // 6 without.
    if (staff)
        views.append(IntelligenceView::RecentBreakouts);
    QList<IntelligenceViewTab> tabs;
    for (const IntelligenceView view : views)
        tabs.append({view, intelligenceViewTitle(view), iconOf(view)});
    return tabs;
}

} // namespace vantorel
