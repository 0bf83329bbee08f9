#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "dashboard/page/dashboard_sections.h"
#include "foundation/observable.h"
#include "panels/evidence/market_confirmation_filter.h"
#include "panels/macd/macd_focus_request.h"
#include "panels/trends/strategy_signal_filter.h"

class QWidget;

namespace vantorel {

// A table browser or a record's details shown in place of the current section.
struct InlineDetailPage
{
    // The view inside the content area, given its close and open-as-page actions.
    std::function<QWidget *(std::function<void()> onClose, std::function<void()> onOpenFullPage)> inlineBuilder;
    // The same view as a page of its own.
    std::function<QWidget *()> fullPageBuilder;
};

// The reload counter and refreshing flag of a hosted panel.
enum class HostedPanel {
    MarketPulse, TrendTracker, ShadowBooks, SourceAgreement, MacdInsights, PriceOi, ScannerInsights,
    ScannerIntelligence, MarketConfirmation, Chart, ScannerSignals, StrategySignals,
};
inline constexpr int kHostedPanelCount = 12;

// The present state of the dashboard page; DashboardPageState changes it and the page draws it.
struct DashboardState
{
    QJsonArray tables;
    bool tablesLoading = true;
    bool coinPromptHandled = false;
    std::optional<QJsonObject> dailyReport;
    bool dailyReportLoading = false;
    QDateTime dailyReportDate;

    std::array<int, kHostedPanelCount> reload{};
    std::array<bool, kHostedPanelCount> refreshing{};
    int reloadOf(HostedPanel panel) const { return reload[static_cast<int>(panel)]; }
    bool refreshingOf(HostedPanel panel) const { return refreshing[static_cast<int>(panel)]; }

    std::optional<QString> scannerFocusSymbol;
    std::optional<MacdFocusRequest> macdFocus;
    // Kept for the panels across re-creations and handed to their full-screen copies.
    StrategySignalFilter strategyFilter;
    MarketConfirmationFilter confirmationFilter;
    bool scannerSignalsShowLegend = true;
    bool strategySignalsShowLegend = true;
    bool signalHistoryShowLegend = true;
    bool dashboardBusy = false;
    bool backToTopVisible = false;

    QString marketConfirmationView = QStringLiteral("confirmation");
    QString marketPulseView = QStringLiteral("pulse");
    QString scannerView = QStringLiteral("intelligence");
    QString trendsInfoView = QStringLiteral("records");
    QStringList visibleSections;
    QString selectedSection = section::overview;
    QString lastExploreSection = section::marketPulse;
    QString lastAnalyzeSection = section::priceCandlestick;
    QString lastInternalSection = section::dailyReport;
    std::shared_ptr<InlineDetailPage> detailPage;
    bool announcementsVisible = true;
    bool mobileAnnouncementsVisible = false;
    bool navigationExpanded = false;
    bool showTotalPnl = true;
    QString openTradesSortColumn = QStringLiteral("id");
    bool openTradesSortAscending = false;
    // Whether the rows stand in that order: not before the first header tap, again after each
    // reload, which sorts the new rows the same way.
    bool openTradesSorted = false;
    int openTradesPageSize = 50;
    int panelGeneration = 0;
    int chartGeneration = 0;
    QStringList pinnedWidgets;
};

} // namespace vantorel
