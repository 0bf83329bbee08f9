#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "dashboard/hosting/panel_host_inputs.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/net/api_client.h"
#include "panels/evidence/confirmation/confirmation_rows.h"
#include "panels/evidence/market_confirmation_filter.h"

class QTimer;

namespace vantorel {

class ActivityTracker;
class PreferencesStore;
class SessionStore;
struct ConfirmationSummaryEntry;

// The text forms "MarketConfirmationSort.strongest", "MarketConfirmationView.summary".
QString textForm(MarketConfirmationSort sort);
QString textForm(MarketConfirmationView view);
// "summary" / "candidates", as the view preference stores it.
QString viewName(MarketConfirmationView view);
std::optional<MarketConfirmationView> viewNamed(const QString &name);

// Every plain field of the panel, with its start value.
struct MarketConfirmationFields
{
    std::optional<QJsonObject> response;
    bool loading = true;
    bool refreshing = false;
    bool showLegend = true;
    std::optional<QString> loadError;   // the text of the last failure
    std::exception_ptr loadFailure;     // the same failure, for its localised text
    QString directionFilter = QStringLiteral("ALL");
    QString statusFilter = QStringLiteral("ALL");
    QString selectedSymbol = QStringLiteral("ALL");
    int minConfirmations = 3;
    MarketConfirmationSort sortOrder = MarketConfirmationSort::symbol;
    MarketConfirmationView view = MarketConfirmationView::summary;
    QString summarySide = QStringLiteral("BULLISH");
};

// The working copy of the "Filter and sort" sheet.
struct PendingConfirmationFilter
{
    QString status = QStringLiteral("ALL");
    QString symbol = QStringLiteral("ALL");
    bool symbolTouched = false;
    int minConfirmations = 3;
    MarketConfirmationSort sort = MarketConfirmationSort::symbol;
};

// The state of one Market Confirmation panel: its fields, preferences, the loads (answers of
// superseded loads dropped by loadSerial), the refresh timer with idle and resume, and the shared
// coin. The rows and the Candidates order are derived once per change of the answer or filter.
class MarketConfirmationState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketConfirmationState)
public:
    using Fetch = std::function<QCoro::Task<QJsonObject>(QString token, int minConfirmations, QString timeZone)>;
    struct Inputs
    {
        SessionStore *session = nullptr;
        PreferencesStore *preferences = nullptr;
        ActivityTracker *activity = nullptr;
        // None: fetchMarketConfirmationSummary over a fresh ApiClient.
        Fetch fetch;
        // A draw in [0, 1) for the period's spread; none: the process-wide source.
        std::function<double()> random;
        // Runs a step after the next frame; none: runAfterFrame.
        std::function<void(std::function<void()>)> afterFrame;
        // Offers a coin to the linked coin; none: the LinkedCoinController.
        std::function<void(const QString &)> pickCoin;
    };
    static constexpr std::chrono::milliseconds kRefreshPeriod{67000};
    static constexpr std::chrono::milliseconds kResumeDelay{300};

    MarketConfirmationState(Inputs inputs, PanelHostInputs host, QObject *parent = nullptr);
    ~MarketConfirmationState() override;

    const MarketConfirmationFields &fields() const { return m_fields; }
    const PanelHostInputs &hostInputs() const { return m_host; }
    bool embedded() const { return m_host.fullScreen; }
    SharedSymbolSelection *sharedSymbol() const { return m_shared; }
    // The loaded rows, and the Candidates list as indexes into them.
    const QList<QJsonObject> &rows() const { return m_rows; }
    const QList<int> &visibleRows() const { return m_visible; }
    ConfirmationFilterValues filterValues() const;
    // The panel's present filter and view, for its full-screen copy.
    MarketConfirmationFilter currentFilter() const;

    void start();
    void close();
    bool shown() const { return m_started && !m_closed; }
    void setHostInputs(const PanelHostInputs &host);
    void setReloadCounter(int counter);

    QCoro::Task<> loadMarketConfirmation(bool silent = false);
    QCoro::Task<> loadMarketConfirmationPrefs();
    QCoro::Task<> syncConfirmationSymbol();
    void adoptSharedConfirmationSymbol();

    // Timers; their actions are named so tests need not wait.
    void startConfirmationRefreshTimer();
    void onConfirmationActivityChanged();
    void onRefreshTimerTick();
    void onResumeTimeout();
    const QTimer *refreshTimer() const { return m_refreshTimer; }
    int loadSerial() const { return m_loadSerial; }

    // What the controls change.
    void setView(MarketConfirmationView view);
    void setSummarySide(const QString &side);
    void toggleConfirmationLegend();
    void selectConfirmationSymbol(const QString &symbol);
    void saveConfirmationView();
    void openSummaryCandidates(const ConfirmationSummaryEntry &entry, const QString &side);
    // A direction chip ("BULLISH", "BEARISH", "MIXED") or a status chip; "ALL" both to "ALL".
    void toggleDirectionFilter(const QString &direction);
    void toggleStatusFilter(const QString &status);
    void chooseAllFilter();
    void setMinConfirmations(int minimum);
    void setSortOrder(MarketConfirmationSort sort);
    PendingConfirmationFilter pendingFilter() const;
    void applyPendingFilter(PendingConfirmationFilter pending);

Q_SIGNALS:
    void changed();

private:
    void emitChanged(bool rowsChanged);
    void cancelRefreshTimer();
    void connectShared();
    void disconnectShared();
    void runAfterFrame(std::function<void()> step);

    Inputs m_inputs;
    PanelHostInputs m_host;
    QPointer<SharedSymbolSelection> m_shared;
    MarketConfirmationFields m_fields;
    QList<QJsonObject> m_rows;
    QList<int> m_visible;
    ConfirmationFilterValues m_visibleFor;
    bool m_started = false;
    bool m_closed = false;
    bool m_idle = false;
    int m_loadSerial = 0;
    QTimer *m_refreshTimer = nullptr;
};

} // namespace vantorel
