#pragma once

#include <functional>
#include <optional>
#include <variant>

#include <QString>

#include "foundation/observable.h"
#include "panels/evidence/market_confirmation_filter.h"
#include "panels/forecast/forecast_view_state.h"
#include "panels/macd/macd_focus_request.h"
#include "panels/macd/shadow_books_view_state.h"
#include "panels/trends/strategy_signal_filter.h"

namespace vantorel {

class ScannerSymbolSelection;
class SharedSymbolSelection;

// What a panel hands back when it asks for full screen, and what its full-screen copy starts from.
using PanelStartState = std::variant<std::monostate, MarketConfirmationFilter, StrategySignalFilter,
                                     ShadowBooksViewState, ForecastViewState>;

// Everything the dashboard gives a hosted panel. Every panel reads the first block; the rest are
// the extras some panels take. The callbacks may outlive the page: they check it is still there.
struct PanelHostInputs
{
    QString section; // the section id of the panel's full-screen form
    int reloadCounter = 0;                     // reload when it changes
    std::function<void(bool)> onRefreshingChanged; // none in full screen
    std::function<void(PanelStartState)> onOpenFullScreen; // none in full screen
    bool fullScreen = false;
    std::optional<double> panelHeight;         // none in full screen
    PanelStartState startState;

    bool showLegend = true;
    std::function<void()> onToggleLegend;
    Observable<QString> *guideFocus = nullptr; // the panel sets its current guide topic
    std::optional<StrategySignalFilter> strategyFilter;
    std::function<void(const StrategySignalFilter &)> onStrategyFilterChanged;
    std::optional<MarketConfirmationFilter> confirmationFilter;
    std::optional<MacdFocusRequest> macdFocus;
    std::optional<QString> focusSymbol;
    bool hasFocusSymbol = false;
    ScannerSymbolSelection *scannerSelection = nullptr;
    SharedSymbolSelection *symbolSelection = nullptr; // the pulse or the confirmation coin
    std::function<void(const QString &)> onOpenScannerInsights;
    std::function<void(const QString &, const QString &)> onOpenMacdInsights;
    bool publicLive = false;
};

// A hosted panel takes new inputs on every redraw while its identity stays the same.
class HostedPanelView
{
public:
    virtual ~HostedPanelView() = default;
    virtual void setHostInputs(const PanelHostInputs &inputs) = 0;
    // The full-screen host's own Refresh raises only the counter.
    virtual void setReloadCounter(int counter) = 0;
};

} // namespace vantorel
