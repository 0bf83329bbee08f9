#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/evidence/price_oi/price_oi_requests.h"

class QTimer;

namespace vantorel {

class ActivityTracker;
class PreferencesStore;
class SessionStore;

// The per-user form of a bare preference key: the key, "_" and the signed-in e-mail trimmed and
// lower-cased; the bare key without an e-mail. The same keys as scopedPreferenceKey.
QString marketPulseKey(const SessionStore &session, const QString &key);

// The analysis rows, read once per answer and shared by the views.
using PriceOiRows = std::shared_ptr<const QList<QJsonObject>>;

// Every field of the panel, with its start value.
struct PriceOiFields
{
    std::optional<QJsonObject> analysis;
    PriceOiRows rows = std::make_shared<const QList<QJsonObject>>();
    // Raised with every new analysis: its identity.
    int analysisSerial = 0;
    bool loading = false;
    bool preferencesLoaded = false;
    QString symbol;
    QString timeframe = QStringLiteral("5m");
    int windowHours = 6;
    QString view = QStringLiteral("SUMMARY");
    QString summarySide = QStringLiteral("BULLISH");
    bool showLegend = true;
    bool requestInFlight = false;
    std::optional<int> selectedRowIndex;
    bool loadingOlderHistory = false;
    bool hasMoreHistory = true;
    std::optional<QDateTime> lastOlderHistoryRequestAt;
    bool suppressScrollEvents = false;
    std::optional<int> dragPointer;
    double dragDistance = 0;
    bool dragRequestedHistory = false;
    bool followLatest = true;
    bool scrollToEndScheduled = false;
};

// Price / OI Insights' state and everything that changes it: the preferences, the one analysis
// request at a time, the refresh just after each candle closes with one retry while collection is
// behind, the idle pause and resume, older history for the chart, and the selectors. changed()
// is the redraw.
class PriceOiController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceOiController)
public:
    static constexpr std::chrono::milliseconds kRefreshGrace{14000};
    static constexpr std::chrono::milliseconds kRetryDelay{10000};
    static constexpr std::chrono::milliseconds kResumeDelay{600};
    static constexpr std::chrono::milliseconds kOlderSpacing{1000};
    static constexpr double kOlderEdge = 40;
    static constexpr double kFollowSlack = 24;

    using Fetch = std::function<QCoro::Task<QJsonObject>(PriceOiQuery)>;
    struct Inputs
    {
        SessionStore *session = nullptr;
        PreferencesStore *preferences = nullptr;
        ActivityTracker *activity = nullptr; // none: never idle
        Fetch fetch;                         // none: fetchPriceOiAnalysis over a fresh ApiClient
        // Runs a step after the next frame; none: runAfterFrame.
        std::function<void(std::function<void()>)> afterFrame;
        // Offers a coin to the linked coin; none: the LinkedCoinController.
        std::function<void(const QString &)> pickCoin;
    };
    enum class TimerKind { none, refresh, retry, resume };

    PriceOiController(Inputs inputs, PanelHostInputs host, QObject *parent = nullptr);
    ~PriceOiController() override;

    const PriceOiFields &fields() const { return m_fields; }
    const PanelHostInputs &hostInputs() const { return m_host; }
    bool embedded() const { return m_host.fullScreen; }
    // Changes fields in one step and redraws once.
    void update(const std::function<void(PriceOiFields &)> &change);

    void start();
    void dispose();
    bool shown() const { return m_started && !m_disposed; }
    void setHostInputs(const PanelHostInputs &host);
    void setReloadCounter(int counter);

    QCoro::Task<> loadPriceOiPreferences();
    QCoro::Task<> loadPriceOi(bool silent = false, bool keepChartPosition = false);
    void savePriceOiPreferences();
    void setPriceOiLoading(bool loading);

    // The one timer and what it runs, so no test waits for it.
    void schedulePriceOiRefresh(bool retry = false);
    const QTimer *refreshTimer() const { return m_refreshTimer; }
    TimerKind refreshTimerKind() const { return m_timerKind; }
    QCoro::Task<> fireRefreshTimer();
    QCoro::Task<> onPriceOiRefreshTimer(bool retry);
    void onPriceOiActivityChanged();

    // The chart's scroll position and drag.
    void onPriceOiScroll(double offset, double maxExtent);
    QCoro::Task<> loadOlderPriceOiHistory(std::optional<double> offset);
    void resetChartDrag();

    // What the controls change.
    void onPriceOiSymbolChanged(const std::optional<QString> &value);
    void onPriceOiTimeframeChanged(const std::optional<QString> &value);
    void onPriceOiWindowChanged(int hours);
    void setView(const QString &view);
    void invertShowLegend();
    void storeSummarySide(const QString &side);
    void openSummaryCoin(const QString &symbol);
    void selectRow(std::optional<int> index);

Q_SIGNALS:
    void changed();

private:
    struct Selection
    {
        QString symbol;
        QString timeframe;
        int windowHours = 6;
        friend bool operator==(const Selection &, const Selection &) = default;
    };
    Selection selection() const { return {m_fields.symbol, m_fields.timeframe, m_fields.windowHours}; }
    QCoro::Task<QJsonObject> fetch(PriceOiQuery query);
    void replaceAnalysis(QJsonObject analysis, QList<QJsonObject> rows);
    void pickCoin(const QString &symbol);
    void armTimer(std::chrono::milliseconds delay, TimerKind kind);
    void cancelRefreshTimer();
    void afterFrame(std::function<void()> step);
    QString key(const QString &bare) const;

    Inputs m_inputs;
    PanelHostInputs m_host;
    PriceOiFields m_fields;
    QTimer *m_refreshTimer = nullptr;
    TimerKind m_timerKind = TimerKind::none;
    bool m_started = false;
    bool m_disposed = false;
    bool m_idle = false;
    // A foreground load asked for while a load of another selection ran.
    bool m_pendingForeground = false;
    Selection m_inFlight;
};

} // namespace vantorel
