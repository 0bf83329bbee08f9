/*
 * Holds the fixed table that ties each panel id to the section and view that show it and to its
 * guide. Lookups walk the table from the top and return pointers into it, which stay valid for the
 * whole run. A section with tabs has one row for each view, so a panel id and its section id can
 * differ.
 */
#include "dashboard/hosting/panel_catalogue.h"

#include <array>

#include "dashboard/page/dashboard_sections.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The table is built at the first call. Its size must match the rows: too many fail to compile,
// while too few leave blank entries that an empty id would match.
const std::array<PanelEntry, 17> &entries()
{
    static const std::array<PanelEntry, 17> list{{
        {section::macdShadowBooks, section::macdShadowBooks, {}, u"macd-shadow-books"_s},
        {section::marketForecast, section::marketForecast, {}, u"market-forecast"_s},
        {section::marketPulse, section::marketPulse, u"pulse"_s, u"market-pulse"_s},
        {section::signalHistory, section::marketPulse, u"macd"_s, u"market-pulse"_s},
        {section::trendTracker, section::trendTracker, {}, {}},
        {section::priceOi, section::priceOi, {}, u"price-oi-analysis"_s},
        {section::scannerIntelligence, section::scannerIntelligence, u"intelligence"_s, u"scanner-intelligence"_s},
        {section::scannerSignals, section::scannerIntelligence, u"signals"_s, u"scanner-signals"_s},
        {section::scannerSignalAnalysis, section::scannerIntelligence, u"insights"_s, u"scanner-signal-analysis"_s},
        {section::marketConfirmation, section::marketConfirmation, u"confirmation"_s, u"market-confirmation-insights"_s},
        {section::multiSourceConfirmation, section::marketConfirmation, u"sources"_s, u"source-agreement"_s},
        {section::priceCandlestick, section::priceCandlestick, {}, u"my-chart"_s},
        {section::strategySignals, section::strategySignals, {}, u"strategy-signals"_s},
        // Cards of the dashboard itself.
        {section::overview, section::overview, {}, u"market-brief"_s},
        {section::dailyReport, section::dailyReport, {}, u"daily-report"_s},
        {section::trendsInfo, section::trendsInfo, u"records"_s, u"trends-info"_s},
        {section::openTrades, section::trendsInfo, u"open_trades"_s, u"open-trades"_s},
    }};
    return list;
}
} // namespace

const PanelEntry *panelEntryOf(const QString &panelSection)
{
    for (const PanelEntry &entry : entries()) {
        if (entry.panelSection == panelSection)
            return &entry;
    }
    return nullptr;
}

// Both parts must match exactly. The market pulse section with view "macd" gives the signal
// history panel, but with an empty view it gives null, because its rows all name a view.
const PanelEntry *panelEntryFor(const QString &sectionId, const QString &view)
{
    for (const PanelEntry &entry : entries()) {
        if (entry.section == sectionId && entry.view == view)
            return &entry;
    }
    return nullptr;
}

// An empty result means either an unknown id or a panel without a guide, such as the trend
// tracker.
QString guideIdOf(const QString &panelSection)
{
    const PanelEntry *entry = panelEntryOf(panelSection);
    return entry ? entry->guideId : QString();
}

// Signal history is the one panel with three steps: 800 at a width of 599, 720 from 600 to 1099,
// and 680 from 1100. The others change only at 600.
int panelMinimumHeight(const QString &panelSection, int windowWidth)
{
    const bool narrow = windowWidth < 600;
    if (panelSection == section::signalHistory)
        return windowWidth >= 1100 ? 680 : narrow ? 800 : 720;
    if (panelSection == section::strategySignals)
        return narrow ? 620 : 540;
    if (panelSection == section::scannerSignals)
        return narrow ? 350 : 310;
    if (panelSection == section::scannerIntelligence)
        return narrow ? 660 : 570;
    if (panelSection == section::marketConfirmation)
        return narrow ? 700 : 630;
    return 0;
}

} // namespace vantorel
