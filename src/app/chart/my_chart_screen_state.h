#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include "chart/base/chart_pointer_event.h"
#include "chart/base/chart_units.h"
#include "chart/base/view_transform_controller.h"
#include "chart/candles/candle_load_retry.h"
#include "chart/candles/live_refresh_cooldown.h"
#include "chart/candles/older_page_backoff.h"
#include "chart/chart_candles.h"
#include "chart/market/exchange_market_client.h"
#include "chart/market/liquidation_event.h"
#include "chart/my_chart_layout.h"
#include "foundation/clock.h"
#include "foundation/net/api_client.h"

namespace vantorel {

class ActivityTracker;
class AggTradeFeed;
class AggTradeFeedHub;
class AppLifecycle;
class ChartDrawingController;
class ChartExchangeLoads;
class ChartDrawingsFollower;
class FrameScheduler;
class LiquidationFeed;
class OnScreenWatch;
class PreferencesStore;
class SessionStore;
class SmcChartController;

// The candle payload is shared by identity: a load or a page that started on one payload drops
// its answer when another has been installed meanwhile. It holds the answer's members other
// than "data": the candles are kept apart, as columns (candles()), and every change of them
// installs a new payload.
using CandlePayload = std::shared_ptr<const QJsonObject>;

// What a live refresh does with the rows it merged besides showing them: run goes on the
// refresh's worker thread before they are shown (the price overlays, too slow for a frame over
// 100k rows); after runs on the state's thread once they are shown or dropped.
struct LiveRowsWork
{
    using Run = std::function<void(const CandlePayload &, const std::shared_ptr<const ChartCandles> &)>;
    Run run;
    std::function<void()> after;
};

// The followed liquidations of one symbol, kept across pauses.
struct LiquidationHistory
{
    std::optional<qint64> pausedAt;
    QList<LiquidationEvent> events;
    QList<std::pair<qint64, qint64>> gaps;
    qint64 since = 0;
};

// Price under the pointer and the pointer's y in the price pane.
struct CrosshairPosition
{
    double price = 0;
    double y = 0;
    bool operator==(const CrosshairPosition &) const = default;
};

// Time of the pointed candle and the pointer's x, under the time axis.
struct CrosshairLine
{
    QString text;
    double x = 0;
    bool operator==(const CrosshairLine &) const = default;
};

// Index of the candle whose open time is nearest to the time; on equal distances the later
// candle. Open times are in time order; none when there are none.
std::optional<qsizetype> nearestCandleIndex(const std::vector<double> &openTimes, double timeMs);
// The time at a fractional candle index: between two candles by their open times, beyond the
// ends by the spacing of the two nearest. NaN without candles.
double timeAtIndex(const std::vector<double> &openTimes, double index);

// The controller of one Do Vuvov chart (on the dashboard card or in full screen): the candle
// payload, the chosen symbol and timeframe, the shared zoom and pan transform with its
// bookkeeping, the pointer state, the live feeds and the timers. Views read its fields after
// changed() and call its operations; every asynchronous step re-checks that the state is still
// attached when it resumes.
class MyChartScreenState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyChartScreenState)
public:
    struct Inputs
    {
        const SessionStore *session = nullptr;
        ApiClient api;
        ExchangeMarketClient::Options exchange = ExchangeMarketClient::defaultOptions();
        // Runs work after the next painted frame; none runs it on the next event-loop turn.
        FrameScheduler *frames = nullptr;
        ActivityTracker *activity = nullptr;
        AggTradeFeedHub *aggTradeHub = nullptr;
        // Builds the liquidation stream; none builds the real one.
        std::function<LiquidationFeed *(QObject *parent)> makeLiquidationFeed;
        // Whether the chart's panel is on screen now (alive but hidden counts as not shown).
        std::function<bool()> panelVisible;
        // The chart's view, whose show and hide events stop and start the periodic timers, and the
        // application lifecycle that does the same for a minimised window (none: the process-wide).
        QObject *view = nullptr;
        AppLifecycle *lifecycle = nullptr;
        std::function<void(bool)> onRefreshingChanged;
        std::function<void(const QString &symbol)> onSymbolPicked;
        bool publicLive = false;
        // Where the drawings are kept, and the chart's preference scope; without a store the
        // chart has no drawings.
        PreferencesStore *drawingsStore = nullptr;
        QString drawingsScope;
        // The drawing account sync, run after each drawings load.
        std::function<void()> syncDrawings;
        // The device's own preferences (the tour flag, for every user of the device).
        PreferencesStore *deviceStore = nullptr;
        // Asked at each live refresh that merges rows; none merges only.
        std::function<LiveRowsWork()> liveRowsWork;
        // The wait before the first retry of a failed full load and the longest one.
        std::chrono::milliseconds loadRetryFirst{2000};
        std::chrono::milliseconds loadRetryLongest{60000};
    };

    explicit MyChartScreenState(Inputs inputs, QObject *parent = nullptr);
    ~MyChartScreenState() override;

    // Lifecycle.
    void initMyChartState();
    void disposeMyChartState();
    bool attached() const { return m_attached; }
    void reloadOnCounterChange(int previous, int current);
    // The preference load is someone else's; until it reports, no candles are asked for.
    void preferencesApplied(std::optional<QString> symbol, std::optional<QString> timeframe,
                            QSet<QString> enabledIndicators);
    void setCandlesLoading(bool loading);

    // The user's choices.
    void selectChartSymbol(const std::optional<QString> &symbol);
    void selectChartTimeframe(const QString &timeframe);
    void setEnabledIndicators(QSet<QString> enabled);

    // Candle loads.
    QCoro::Task<> loadChartCandles();
    QCoro::Task<> loadOlderCandles(bool refitView = false);
    void loadOlderAfterPayload(const CandlePayload &payload);
    void loadOlderCandlesAtLeftEdge(const ViewTransform &transform);
    QCoro::Task<> refreshLatestCandles();
    // The 3 s timer's action, named so that a test can run one tick.
    void onLiveRefreshTick();
    // The user's Retry after a failed full load; the retry timer's own runs the same.
    void retryChartCandles();
    // The last full load's failure until a load answers; with keptPrevious the choice's earlier
    // candles stay on screen, else no candles are shown under the choice.
    const std::optional<CandleLoadFailure> &loadFailure() const { return m_loadFailure; }
    // Set when the shown payload is the backend's stand-in for an exchange timeframe that failed.
    const std::optional<CandleFallback> &candleFallback() const { return m_candleFallback; }
    const CandleLoadRetry &loadRetry() const { return *m_loadRetry; }
    // What the toolbar offers while no payload is shown.
    QStringList offeredSymbols() const;
    QStringList offeredTimeframes() const;

    // Payload and view bookkeeping.
    void applyChartPayload(const QJsonObject &payload, std::optional<double> keepVisibleCount);
    // The same with the rows already read into columns; fields are the answer's other members.
    void applyChartAnswer(QJsonObject fields, ChartCandles candles, std::optional<double> keepVisibleCount);
    void fitInitialView(const CandlePayload &payload, std::optional<double> keepVisibleCount);
    std::optional<double> visibleCandleCount() const;
    IndexRange visibleWindow(const ViewTransform &transform) const;
    void onViewTransformChanged();
    void resetHorizontalDrag();
    void scheduleHoverReset();
    void cancelHoverReset();
    void onHoverResetTimeout();

    // The layout's measurements.
    void setScreenSize(double width, double shortestSide);
    void setPricePaneWidth(std::optional<double> width);
    const ChartLayoutConstants &layoutConstants() const { return m_layout; }
    std::optional<double> plotWidth() const;

    // Feeds that follow the chart symbol.
    void followLiquidationFeed();
    void attachAggTradeFeed();
    void onPruneTick();
    void onLiquidationRedrawDue();

    // The price pane's pointer handlers.
    void onPricePanePointerDown(const ChartPointerEvent &event);
    void onPricePanePointerMove(const ChartPointerEvent &event);
    void onPricePanePointerUp(const ChartPointerEvent &event);
    void onPricePaneExit();
    // A mouse hover over the price pane, the pointer already read as a time and a price.
    void onChartHover(double timeMs, double price, QPointF offset);
    // The chart column's touches.
    void onChartTouchDown(const ChartPointerEvent &event);
    void onChartTouchUp(const ChartPointerEvent &event);
    // The pinch area's start and end.
    void endChartPointerGesture();
    void endChartPinch();
    void clearSelectedCandle();
    // What the drawing layer reports: its active tool ("cross" and "cursor" are the pointer
    // modes) and whether it owns the current gesture.
    void setActiveDrawingTool(const QString &tool) { m_activeDrawingTool = tool; }
    const QString &activeDrawingTool() const { return m_activeDrawingTool; }
    void setDrawingGestureActive(bool active) { m_drawingGestureActive = active; }
    bool drawingGestureActive() const { return m_drawingGestureActive; }
    const QSet<int> &activeTouchPointers() const { return m_activeTouchPointers; }

    // Pointer bookkeeping used by the pane handlers.
    void setPinchActive(bool active) { m_pinchActive = active; }
    void setDragPointer(std::optional<int> pointer) { m_dragPointer = pointer; }
    void setDrawingPointer(std::optional<int> pointer) { m_drawingPointer = pointer; }
    void setSelectedCandle(std::optional<qsizetype> index);
    void setCrosshair(std::optional<CrosshairPosition> position, std::optional<CrosshairLine> line);

    // Fields.
    ViewTransformController &viewTransform() { return m_viewTransform; }
    const ViewTransformController &viewTransform() const { return m_viewTransform; }
    const CandlePayload &candlePayload() const { return m_candlePayload; }
    // The payload's candles; empty without a payload.
    const ChartCandles &candles() const { return *m_candles; }
    const std::shared_ptr<const ChartCandles> &sharedCandles() const { return m_candles; }
    int candleCount() const { return static_cast<int>(m_candles->size()); }
    const std::optional<QString> &chartSymbol() const { return m_chartSymbol; }
    const std::optional<QString> &chartTimeframe() const { return m_chartTimeframe; }
    const QSet<QString> &enabledIndicators() const { return m_enabledIndicators; }
    const QStringList &availableTimeframes() const { return m_availableTimeframes; }
    bool candlesLoading() const { return m_candlesLoading; }
    bool preferencesLoaded() const { return m_preferencesLoaded; }
    bool olderHistoryLoading() const { return m_olderHistoryLoading; }
    bool hasMoreHistory() const { return m_hasMoreHistory; }
    bool initialViewApplied() const { return m_initialViewApplied; }
    double committedZoom() const { return m_committedZoom; }
    double defaultZoom() const { return m_defaultZoom; }
    double maxZoom() const { return m_maxZoom; }
    int visibleStart() const { return m_visibleStart; }
    int visibleEnd() const { return m_visibleEnd; }
    bool leftEdgeArmed() const { return m_leftEdgeArmed; }
    bool pinchActive() const { return m_pinchActive; }
    bool edgePullFired() const { return m_edgePullFired; }
    void setEdgePullFired(bool fired) { m_edgePullFired = fired; }
    void setLeftEdgeArmed(bool armed) { m_leftEdgeArmed = armed; }
    std::optional<int> dragPointer() const { return m_dragPointer; }
    std::optional<int> drawingPointer() const { return m_drawingPointer; }
    double dragDistance() const { return m_dragDistance; }
    void addDragDistance(double dx) { m_dragDistance += dx; }
    std::optional<qsizetype> selectedCandle() const { return m_selectedCandle; }
    const std::optional<CrosshairPosition> &crosshairPosition() const { return m_crosshairPosition; }
    const std::optional<CrosshairLine> &crosshairLine() const { return m_crosshairLine; }
    std::optional<double> heldPriceMin() const { return m_heldPriceMin; }
    std::optional<double> heldPriceMax() const { return m_heldPriceMax; }
    std::optional<double> lastPriceMin() const { return m_lastPriceMin; }
    std::optional<double> lastPriceMax() const { return m_lastPriceMax; }
    // The price pane writes the range it drew.
    void setLastPriceRange(std::optional<double> min, std::optional<double> max);
    bool hoverResetPending() const { return m_hoverResetTimer.isActive(); }
    bool liveRefreshRunning() const { return m_liveRefreshTimer.isActive(); }
    bool pruneRunning() const { return m_pruneTimer.isActive(); }
    // The periodic timers run only while the chart is on screen; back on screen, a refresh at once.
    void onScreenChanged();
    const LiveRefreshCooldown &exchangeCooldown() const { return m_cooldown; }
    const std::optional<QString> &liquidationSymbol() const { return m_liquidationSymbol; }
    const QList<std::pair<QString, LiquidationHistory>> &liquidationHistory() const { return m_liquidationHistory; }
    bool liquidationFeedError() const { return m_liquidationFeedError; }
    AggTradeFeed *aggTradeFeed() const { return m_aggTradeFeed; }
    qint64 largeTradesSeenVersion() const { return m_largeTradesSeenVersion; }
    bool isSignedIn() const;
    // The first-visit tour: shown once per device, signed in and not on the exchange-only chart.
    bool tourVisible() const { return m_tourVisible; }
    void checkTourFlag();
    void dismissTour();
    ChartDrawingController *drawingController() const { return m_drawingController.get(); }
    // Who may see SMC and the chart's overlay of setups.
    SmcChartController &smc() const { return *m_smc; }
    // The price pane's build calls its followChartDrawings.
    ChartDrawingsFollower *drawingsFollower() const { return m_drawingsFollower.get(); }
    // The market-data loads of the derivatives and order-flow panels.
    ChartExchangeLoads &exchangeLoads() const { return *m_exchangeLoads; }
    // Bumped whenever an indicator's cached result must be dropped.
    const QSet<QString> &droppedIndicatorResults() const { return m_droppedResults; }
    void clearDroppedIndicatorResults() { m_droppedResults.clear(); }

    static constexpr int kLiveRefreshMs = 3000;
    static constexpr int kHoverResetMs = 180;
    static constexpr int kLiquidationRedrawMs = 500;
    static constexpr int kPruneMs = 1000;
    static constexpr qint64 kLiquidationKeepMs = 172'800'000;
    static constexpr int kLiquidationKeepEvents = 20'000;
    static constexpr int kLiquidationSymbols = 5;

Q_SIGNALS:
    // Redraw.
    void changed();
    void crosshairChanged();

private:
    void redraw();
    void afterNextFrame(std::function<void()> work);
    QString sessionToken() const;
    QString sessionTimeZone() const;
    bool orderFlowNeedsSignIn() const;
    void setApplyingView(const ViewTransform &transform);
    void keepWindowAcrossResize(std::optional<double> plotWidthBefore);
    ExchangeMarketClient &exchangeClient();
    QCoro::Task<std::optional<QList<ExchangeKline>>> exchangeKlines(QString symbol, QString timeframe, int limit,
                                                                    std::optional<qint64> endTime,
                                                                    bool coolDownOnLimit);
    void onFullLoadAnswered(std::optional<CandleFallback> fallback);
    void onFullLoadFailed(std::exception_ptr error, const CandleChoice &asked);
    void onLoadRetryDue();
    void dropPayload();
    void onLiquidationEvent(const LiquidationEvent &event);
    void onLiquidationError();
    void onLiquidationConnected();
    void onAggTradeFeedChanged();
    void releaseAggTradeFeed();

    Inputs m_inputs;
    bool m_attached = false;
    ChartLayoutConstants m_layout;
    std::optional<double> m_pricePaneWidth;

    CandlePayload m_candlePayload;
    std::shared_ptr<const ChartCandles> m_candles = std::make_shared<const ChartCandles>();
    std::optional<QString> m_chartSymbol;
    std::optional<QString> m_chartTimeframe;
    QSet<QString> m_enabledIndicators;
    QStringList m_availableTimeframes;
    bool m_candlesLoading = false;
    bool m_preferencesLoaded = false;
    quint64 m_loadGeneration = 0;
    std::unique_ptr<CandleLoadRetry> m_loadRetry;
    std::optional<CandleLoadFailure> m_loadFailure;
    std::optional<CandleFallback> m_candleFallback;
    // The last payload's symbols, offered while none is shown.
    QStringList m_lastSymbols;

    ViewTransformController m_viewTransform;
    double m_committedZoom = 1.0;
    double m_defaultZoom = 1.0;
    bool m_initialViewApplied = false;
    bool m_olderHistoryLoading = false;
    bool m_hasMoreHistory = true;
    OlderPageBackoff m_olderPacing;
    bool m_applyingView = false;
    bool m_leftEdgeArmed = false;
    double m_maxZoom = 8.0;
    double m_lastSeenZoom = 1.0;
    int m_visibleStart = 0;
    int m_visibleEnd = -1;

    bool m_pinchActive = false;
    QSet<int> m_activeTouchPointers;
    QString m_activeDrawingTool = QStringLiteral("cross");
    bool m_drawingGestureActive = false;
    std::optional<int> m_dragPointer;
    std::optional<int> m_drawingPointer;
    double m_dragDistance = 0;
    bool m_edgePullFired = false;
    QTimer m_hoverResetTimer;
    std::optional<double> m_lastPriceMin;
    std::optional<double> m_lastPriceMax;
    std::optional<double> m_heldPriceMin;
    std::optional<double> m_heldPriceMax;
    std::optional<qsizetype> m_selectedCandle;
    std::optional<CrosshairPosition> m_crosshairPosition;
    std::optional<CrosshairLine> m_crosshairLine;

    std::unique_ptr<ExchangeMarketClient> m_exchangeClient;
    QTimer m_liveRefreshTimer;
    bool m_liveRefreshInFlight = false;
    LiveRefreshCooldown m_cooldown;

    QPointer<LiquidationFeed> m_liquidationFeed;
    bool m_liquidationSubscribed = false;
    std::optional<QString> m_liquidationSymbol;
    bool m_liquidationFeedError = false;
    QTimer m_liquidationRedrawTimer;
    // Least recently followed first.
    QList<std::pair<QString, LiquidationHistory>> m_liquidationHistory;

    AggTradeFeed *m_aggTradeFeed = nullptr;
    QTimer m_pruneTimer;
    OnScreenWatch *m_screen = nullptr;
    qint64 m_largeTradesSeenVersion = -1;
    QSet<QString> m_droppedResults;

    std::unique_ptr<ChartDrawingController> m_drawingController;
    std::unique_ptr<ChartDrawingsFollower> m_drawingsFollower;
    std::unique_ptr<SmcChartController> m_smc;
    std::unique_ptr<ChartExchangeLoads> m_exchangeLoads;
    bool m_tourVisible = false;
};

} // namespace vantorel
