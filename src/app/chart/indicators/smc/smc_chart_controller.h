#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The SMC part of one chart: whether this user may see SMC, the last overlay loaded for the
// chart's candles and the one overlay request it may have queued or running.
class SmcChartController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmcChartController)
public:
    struct Inputs
    {
        const SessionStore *session = nullptr;
        ApiClient api;
        bool publicLive = false;
        // The chart is still on screen: answers after teardown are dropped.
        std::function<bool()> attached;
        std::function<QSet<QString>()> enabledIndicators;
        std::function<void()> redraw;
    };

    explicit SmcChartController(Inputs inputs, QObject *parent = nullptr);
    ~SmcChartController() override;

    // After the chart's first frame: asks the shared access check once, never for staff or on the
    // exchange-only chart.
    QCoro::Task<> loadSmcAccess();
    bool smcAvailable() const;
    bool smcOverlayEnabled() const;
    // Queues the overlay request for the candles after this frame unless the same window was
    // asked for this minute; force asks again anyway. A forced load that meets a running one is
    // kept (one at most) and runs when that one ends.
    void scheduleSmcOverlayLoad(const QString &symbol, const QString &timeframe, const std::vector<qint64> &openTimes,
                                bool force = false);

    bool smcAccessGranted() const { return m_accessGranted; }
    const std::optional<QJsonObject> &smcOverlay() const { return m_overlay; }
    const std::optional<QString> &smcOverlayKey() const { return m_overlayKey; }
    bool smcOverlayLoading() const { return m_overlayLoading; }
    bool reloadQueued() const { return m_queued.has_value(); }
    // How many overlay requests this chart has sent.
    int overlayRequests() const { return m_requests; }
    QString sessionToken() const;
    const ApiClient &api() const { return m_inputs.api; }
    // An administrator or sub-administrator is signed in.
    bool isStaff() const;

private:
    struct Load
    {
        QString symbol;
        QString timeframe;
        std::vector<qint64> openTimes;
    };
    QCoro::Task<> runOverlayLoad(QString symbol, QString timeframe, qint64 startMs, qint64 endMs);
    bool attached() const;
    void loadEnded();

    Inputs m_inputs;
    bool m_accessGranted = false;
    std::optional<QJsonObject> m_overlay;
    std::optional<QString> m_overlayKey;
    bool m_overlayLoading = false;
    std::optional<Load> m_queued;
    int m_requests = 0;
};

} // namespace vantorel
