#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "chart/base/chart_pointer_event.h"
#include "chart/base/chart_units.h"
#include "chart/base/edge_paging.h"
#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/macd/insights/macd_profile_insights.h"
#include "panels/macd/insights/macd_sample_table.h"
#include "panels/macd/insights/macd_signal_insights_state.h"
#include "panels/macd/insights/signal_history_requests.h"

class QTimer;

namespace vantorel {

class ActivityTracker;
class PreferencesStore;
class SessionStore;
class SharedSymbolSelection;
class ViewTransformController;

// The three charts of the panel.
enum class MacdInsightsChart { breadth, timeline, macd };

// MACD Signal Insights' state and everything that changes it: the preferences, the one load loop
// keyed by macdRequestKey, the candle-close refresh, idle pauses, the shared coin, focus
// requests, Refresh, older-history pages and the three view transforms. changed() is the redraw.
class MacdSignalInsightsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdSignalInsightsController)
public:
    static constexpr std::chrono::milliseconds kRefreshGrace{18000};
    static constexpr std::chrono::milliseconds kShortestRefresh{2000};
    static constexpr std::chrono::milliseconds kRetryDelay{10000};
    static constexpr std::chrono::milliseconds kResumeDelay{1200};
    static constexpr std::chrono::milliseconds kOlderPageSpacing{1000};
    // Fit-and-reload passes in a row after which an unfitting answer is kept as it is.
    static constexpr int kMaxFitPasses = 3;

    using Fetch = std::function<QCoro::Task<QJsonObject>(SignalHistoryQuery)>;
    struct Inputs
    {
        SessionStore *session = nullptr;
        PreferencesStore *preferences = nullptr;
        ActivityTracker *activity = nullptr; // none: never idle
        Fetch fetch;                         // none: fetchScannerSignalHistory over a fresh ApiClient
        // The laid-out width of a chart, 0 when it is not laid out; none: 0.
        std::function<double(MacdInsightsChart)> chartWidth;
        // Runs a step after the next frame; none: runAfterFrame.
        std::function<void(std::function<void()>)> afterFrame;
    };
    enum class TimerKind { none, refresh, retry, resume };

    MacdSignalInsightsController(Inputs inputs, PanelHostInputs host, QObject *parent = nullptr);
    ~MacdSignalInsightsController() override;

    const MacdSignalInsightsState &state() const { return m_state; }
    // Changes fields in one step and redraws once (the screen's switches and selections).
    void update(const std::function<void(MacdSignalInsightsState &)> &change);
    const PanelHostInputs &hostInputs() const { return m_host; }
    // The panel owns its legend flag in full screen; on the card the host does.
    bool ownsLegend() const { return m_host.fullScreen; }

    ViewTransformController &view(MacdInsightsChart chart) const;
    const EdgePagingArm &macdPaging() const { return m_macdArm; }
    const EdgePagingArm &timelinePaging() const { return m_timelineArm; }

    // Lifecycle.
    void start();
    void dispose();
    bool shown() const { return m_started && !m_disposed; }
    void setHostInputs(const PanelHostInputs &host);
    void setReloadCounter(int counter);

    // Loads.
    QCoro::Task<> loadMacdSignalInsightsPreferences();
    QCoro::Task<> loadMacdSignalInsights(bool silent = false, bool keepView = false);
    void saveMacdSignalInsightsPreferences();
    QString requestKey() const;
    std::optional<QString> sharedMacdSymbol() const;
    void setMacdSignalInsightsLoading(bool loading);

    // The refresh timer and its named actions, so no test waits for them.
    void scheduleMacdRefresh(bool retry = false);
    const QTimer *refreshTimer() const { return m_refreshTimer; }
    TimerKind refreshTimerKind() const { return m_timerKind; }
    // What the pending timer would run when it fires.
    QCoro::Task<> fireRefreshTimer();
    QCoro::Task<> onMacdRefreshTimer(bool retry);
    QCoro::Task<> onMacdActivityResumeTimer();

    // Listeners.
    void onMacdActivityChanged();
    void onMacdSharedSymbolChanged();
    void onMacdViewChanged();
    void onTimelineViewChanged();

    // Older history.
    QCoro::Task<> loadOlderMacdHistory(ViewTransform transform);
    QCoro::Task<> loadOlderSignalTimeline(ViewTransform transform);
    IndexRange currentMacdVisibleRange() const;

    // The pointer events of a line chart: the drag that pages older history (disarming the
    // chart's edge paging when it fires) and the touch selection.
    void trackOlderDrag(MacdInsightsChart chart, const ChartPointerEvent &event);
    void selectSample(MacdInsightsChart chart, std::optional<int> index);
    // The readout height cache; no redraw, since only the build that measured reads it.
    void storeReadoutHeight(const QString &key, double height);

    // The analytics of the answer in force, once per answer.
    const MacdProfileInsights &profileInsights();
    int profileInsightsComputations() const { return m_insights.computations(); }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runLoadLoop(bool silent, bool keepView);
    // The answer's rows read into a table on a worker thread.
    static QCoro::Task<SharedMacdSampleTable> readSampleTable(const QJsonObject &answer);
    void applyMacdResponse(const QJsonObject &answer, const SharedMacdSampleTable &table, bool keepView);
    void resetViewZoom(MacdInsightsChart chart, double scale, double maxZoom);
    SharedMacdSampleTable tableOfResponse() const;
    // The answer and its table change together; the serial is their identity.
    void replaceResponse(QJsonObject response, SharedMacdSampleTable table);
    std::optional<QString> token() const;
    QString email() const;
    QString timeZone() const;
    double chartWidth(MacdInsightsChart chart) const;
    struct OlderPageFields
    {
        bool MacdSignalInsightsState::*loading;
        std::optional<QDateTime> MacdSignalInsightsState::*lastRequest;
    };
    // Marks the view loading and asks for the rows before the first; none when it failed or the
    // panel went meanwhile.
    QCoro::Task<std::optional<QJsonObject>> fetchOlderPage(OlderPageFields fields, QString failureContext);
    // The page's own rescale: suppressed, so it neither pages nor arms.
    void rescalePagedView(MacdInsightsChart chart, double zoom, double scale);
    bool olderPageAllowed(SignalHistoryMode mode, bool loadingOlder, bool hasMore,
                          const std::optional<QDateTime> &lastRequest, const ViewTransform &transform) const;
    void armTimer(std::chrono::milliseconds delay, TimerKind kind);
    void cancelRefreshTimer();
    void connectSelection();
    void disconnectSelection();

    Inputs m_inputs;
    PanelHostInputs m_host;
    QPointer<SharedSymbolSelection> m_selection;
    MacdSignalInsightsState m_state;
    std::unique_ptr<ViewTransformController> m_breadthView;
    std::unique_ptr<ViewTransformController> m_timelineView;
    std::unique_ptr<ViewTransformController> m_macdView;
    EdgePagingArm m_macdArm;
    EdgePagingArm m_timelineArm;
    QTimer *m_refreshTimer = nullptr;
    TimerKind m_timerKind = TimerKind::none;
    bool m_started = false;
    bool m_disposed = false;
    bool m_idle = false;
    int m_fitPasses = 0;
    SharedMacdSampleTable m_table; // the rows of response, read once
    MacdProfileInsightsCache m_insights;
};

} // namespace vantorel
