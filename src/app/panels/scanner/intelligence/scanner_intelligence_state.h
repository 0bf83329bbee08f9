#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "dashboard/hosting/panel_host_inputs.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/net/api_client.h"
#include "panels/scanner/intelligence/rotation/rotation_readings.h"
#include "panels/scanner/intelligence/scanner_leaders.h"

class QTimer;

namespace vantorel {

class ActivityTracker;
struct AppServices;
class PendingWrite;
class PreferencesStore;
class SessionStore;

// The panel's views in declared order; the order is that of the tabs and of the names below.
enum class IntelligenceView { Rotation, Funnel, Replay, Leaders, Confluence, Outcomes, RecentBreakouts };

const QList<IntelligenceView> &intelligenceViews();
// "rotation", "funnel", "replay", "leaders", "confluence", "outcomes", "recentBreakouts": the stored
// name and, but for recentBreakouts, the request's "view".
QString intelligenceViewName(IntelligenceView view);
std::optional<IntelligenceView> intelligenceViewNamed(const QString &name);
// Rotation, funnel, leaders, confluence and outcomes filter every coin's rows on the device.
bool isMarketWideView(IntelligenceView view);

// The Rotation Map's horizontal scroll position. The view that shows the map attaches to it,
// reports its offset and extent, and moves when asked; without a view it has no position.
class RotationMapScroll final
{
public:
    bool attached() const { return static_cast<bool>(m_moveTo); }
    double offset() const { return m_offset; }
    double maxOffset() const { return m_maxOffset; }

    void attach(std::function<void(double offset)> moveTo);
    void detach();
    void report(double offset, double maxOffset);
    // True without a position, or within tolerance logical pixels of the largest offset.
    bool atEnd(double tolerance = 44) const;
    // Moves at once, without animation, when attached.
    void jumpToEnd();

private:
    std::function<void(double)> m_moveTo;
    double m_offset = 0;
    double m_maxOffset = 0;
};

// Every plain field of the panel's state, with its start value. The leaderboard filters
// (rotationSymbolFilter, direction, event, minimumConfidence, leaderSort, leaderLimit) come from
// LeaderFilters, so the fields can be handed to the leaderboard rules as they are.
struct ScannerIntelligenceFields : LeaderFilters
{
    std::optional<QJsonObject> data;              // the last accepted answer
    // data's "rotation" member as read on a worker thread when it was loaded; none without one.
    std::shared_ptr<const RotationReadings> rotationReadings;
    bool loading = true;                          // a load without data to show runs
    bool refreshing = false;                      // a silent load runs while data is shown
    std::optional<QString> loadErrorText;         // the last load's failure
    std::optional<QString> symbol;                // the replay coin (the shared detail symbol)
    std::optional<QString> timeframe;             // none lets the backend choose
    int windowHours = 24;                         // 6, 24 or 168
    IntelligenceView view = IntelligenceView::Leaders;
    bool showLegend = true;
    std::optional<QDateTime> lastLoadedAt;        // when the last answer was adopted
    std::optional<int> replayHoverIndex;          // set by the replay chart, cleared by new data or coin
    std::optional<QPointF> replayHoverOffset;
    int lifecycleReloadCounter = 0;               // raised to make the Breakout Lifecycle view reload
    bool lifecycleViewOpened = false;             // once set, never cleared
    bool capturingImage = false;                  // an image export is being captured
    bool preferencesLoaded = false;               // the stored record has been applied
};

// The state of one Scanner Intelligence panel: its fields, the stored preferences, the loads
// (one request per key, stale answers dropped by loadGeneration), the refresh timers and the
// following of the shared scanner coin. changed() is the widgets' rebuild.
class ScannerIntelligenceState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerIntelligenceState)
public:
    struct Inputs
    {
        SessionStore *session = nullptr;          // token, roles and time zone
        PreferencesStore *preferences = nullptr;  // the device's store: the record is per device
        ActivityTracker *activity = nullptr;
        ApiClient api;
        // What the pages it opens are built with (the replay record); none opens none.
        AppServices *services = nullptr;
        // Staff see Breakout Lifecycle; none: the session's administrator or sub-administrator flag.
        std::function<bool()> canSeeInternalTools;
        // Runs a step after the next frame; none: runAfterFrame.
        std::function<void(std::function<void()>)> afterFrame;
    };

    static const QString &preferencesKey(); // "scanner_intelligence_preferences_v2"

    ScannerIntelligenceState(Inputs inputs, PanelHostInputs host, QObject *parent = nullptr);
    ~ScannerIntelligenceState() override;

    const ScannerIntelligenceFields &fields() const { return m_fields; }
    // Changes fields in one step and rebuilds once. Views use it for what they own (the replay
    // hover, capturingImage, the filter sheet's Apply, a chosen tab, coin, window or timeframe).
    void update(const std::function<void(ScannerIntelligenceFields &)> &change);

    // What the dashboard gives the panel.
    ScannerSymbolSelection *selection() const { return m_selection; }
    const PanelHostInputs &hostInputs() const { return m_host; }
    bool hostProvidesHeader() const { return m_host.fullScreen; }
    const std::function<void(PanelStartState)> &onOpenFullScreen() const { return m_host.onOpenFullScreen; }
    // Another selection object moves the listener and follows it; another reload counter requests
    // a load (not silent).
    void setHostInputs(const PanelHostInputs &host);
    void setReloadCounter(int counter);
    void setSelection(ScannerSymbolSelection *selection);
    bool canSeeInternalTools() const;

    // Lifecycle: start once when the panel is shown; close when it goes (also on destruction).
    void start();
    void close();
    bool shown() const { return m_started && !m_closed; }

    // Bookkeeping fields of the loads and timers.
    int loadGeneration() const { return m_loadGeneration; }
    const std::optional<QString> &inFlightKey() const { return m_inFlightKey; }
    const std::shared_ptr<PendingWrite> &inFlightLoad() const { return m_inFlightLoad; }
    const QTimer *refreshTimer() const { return m_refreshTimer; }
    const QString &captureBoundary() const { return m_captureBoundary; }
    RotationMapScroll &rotationScroll() { return m_rotationScroll; }
    const ApiClient &apiClient() const { return m_inputs.api; }
    AppServices *services() const { return m_inputs.services; }
    SessionStore *session() const { return m_inputs.session; }
    PreferencesStore *preferences() const { return m_inputs.preferences; }

    // Preferences and loads.
    QCoro::Task<> loadScannerIntelligencePreferences();
    void saveScannerIntelligencePreferences();
    // Completes when the load that serves the request ends; never throws.
    QCoro::Task<> requestScannerIntelligence(bool silent = false);
    // symbol|timeframe|window|view, for example "BTCUSDT|1h|24|replay" or "||24|leaders".
    QString requestKey() const;
    // Steps 8 to 10 of a load for an answer of the requested coin: returns whether the timeframe
    // was refitted (then a new load has been requested). mapAtEnd: the map was at its end at start.
    // rotation: the answer's "rotation" member already read; without it, it is read here.
    bool adoptScannerIntelligence(QJsonObject answer, const std::optional<QString> &requestedCoin, bool silent,
                                  bool mapAtEnd, std::shared_ptr<const RotationReadings> rotation = {});
    bool refitTimeframeToWindow(const QStringList &availableTimeframes);

    // Timers and listeners; the timers' actions are named so tests need not wait.
    void armScannerIntelligenceRefresh();
    void onScannerIntelligenceActivityChanged();
    void onScannerIntelligenceSelectionChanged();
    void onRefreshTimerTick();
    void onActivityResumeTimeout();
    void scrollRotationMapToEnd();

    // Views.
    bool isMarketWideView() const;
    // The answer with the coin's replay, trade outcomes and follow-through emptied; none for none.
    static std::optional<QJsonObject> withoutSymbolData(const std::optional<QJsonObject> &data);
    // The leaderboard rules over the current fields.
    QList<QJsonObject> filteredLeaders(bool limit = true) const;
    bool leaderMatchesFilters(const QJsonObject &row) const;
    int compareLeaders(const QJsonObject &a, const QJsonObject &b) const;
    QJsonObject funnelForFilter() const;
    // "csv", "image" and "alerts"; any other value does nothing.
    void onIntelligenceMenuSelected(const QString &value);
    // What the menu's entries run; the panel sets them, since they need its widgets.
    struct MenuHooks
    {
        std::function<void()> exportCsv;
        std::function<void()> exportImage;
        std::function<void()> openAlertRules;
    };
    void setMenuHooks(MenuHooks hooks) { m_menuHooks = std::move(hooks); }
    // The step after the next frame has been drawn (the inputs' afterFrame, else runAfterFrame).
    void runAfterNextFrame(std::function<void()> step);

Q_SIGNALS:
    void changed();

private:
    // The load proper, then the shared completion; only requestScannerIntelligence starts it.
    QCoro::Task<> loadScannerIntelligence(bool silent, std::shared_ptr<PendingWrite> done);
    QCoro::Task<> runScannerIntelligenceLoad(bool silent);
    QString viewParameter() const;
    std::optional<QString> token() const;
    void cancelRefreshTimer();
    void connectSelection();
    void disconnectSelection();

    Inputs m_inputs;
    PanelHostInputs m_host;
    QPointer<ScannerSymbolSelection> m_selection;
    ScannerIntelligenceFields m_fields;
    bool m_started = false;
    bool m_closed = false;
    bool m_idle = false; // the tracker's idle flag as last seen
    int m_loadGeneration = 0;
    std::optional<QString> m_inFlightKey;
    std::shared_ptr<PendingWrite> m_inFlightLoad;
    QTimer *m_refreshTimer = nullptr;
    QString m_captureBoundary;
    RotationMapScroll m_rotationScroll;
    MenuHooks m_menuHooks;
};

} // namespace vantorel
