#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include "foundation/servers/region_ranking.h"
#include "foundation/servers/server_region.h"

class QNetworkAccessManager;
class QTimer;

namespace vantorel {

class PreferencesStore;

// The build's environment name starts with "production": only then are regions loaded.
bool isProductionBuild();

// What a region change the user asked for came to; l10n/region_texts.h gives its text.
enum class RegionChangeOutcome { Changed, SessionNotAccepted, Unavailable };

// The backend regions: loads their list (from the backend, else the cached copy), probes their
// health, chooses one automatically or as the user prefers, and applies its address as the base
// address of every backend request. Emits changed() where listeners must rebuild.
class ServerRegistry final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerRegistry)
public:
    static const QString kAutomatic;
    static constexpr int kRefreshIntervalMs = 300000;

    struct Options
    {
        bool production = isProductionBuild();
        QString buildBaseUrl;  // empty: the build's own address
    };

    explicit ServerRegistry(PreferencesStore &preferences, QObject *parent = nullptr);
    ServerRegistry(PreferencesStore &preferences, Options options, QObject *parent = nullptr);
    ~ServerRegistry() override;

    const QString &preference() const { return m_preference; }
    const std::optional<QString> &currentRegionCode() const { return m_currentRegionCode; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString> &status() const { return m_status; }
    QList<ServerRegion> regions() const { return m_regions; }
    RegionLatencies latencies() const { return m_latencies; }
    bool isProduction() const { return m_production; }

    // A production build with at least two regions: the picker and the slow-server notice.
    bool hasRegionChoice() const;
    bool canSelectRegion() const;
    std::optional<ServerRegion> findRegion(const std::optional<QString> &code) const;
    std::optional<ServerRegion> findRegionByBaseUrl(const QString &address) const;

    QCoro::Task<> initServerRegistry();
    QCoro::Task<bool> loadServerRegistry();
    bool loadCachedServerRegistry();

    QCoro::Task<std::optional<qint64>> probeServerHealth(ServerRegion region);
    QCoro::Task<QList<ServerRegion>> probeRegion(QString code);
    QCoro::Task<QList<ServerRegion>> rankHealthyRegions(std::optional<QString> exclude = std::nullopt);
    QCoro::Task<bool> checkSessionOnServer(ServerRegion region, QString token);

    QCoro::Task<bool> selectServerRegion(QString code, std::optional<QString> token);
    bool applyServerRegion(const ServerRegion &region);
    // "Try other server": the best other healthy region that accepts the session.
    QCoro::Task<RegionChangeOutcome> switchServerRegion(std::optional<QString> token);
    // The picker's choice; none when there was nothing to do (no choice, or the current one).
    QCoro::Task<std::optional<RegionChangeOutcome>> applyPickedRegion(std::optional<QString> code,
                                                                     std::optional<QString> token);
    QCoro::Task<bool> refreshServerRegistry(std::optional<QString> token);
    QCoro::Task<> checkRestoredSessionRegion(std::optional<QString> token);

    using RefreshAllowed = std::function<bool()>;
    using TokenSource = std::function<std::optional<QString>()>;
    void startRegistryRefreshTimer(RefreshAllowed allowed, TokenSource tokenSource);
    // The refresh timer's action, named so that a test need not wait 300 s.
    QCoro::Task<> onRefreshTimer();

Q_SIGNALS:
    void changed();

private:
    enum class PreferenceRule { TakeChoice, KeepPreference };
    QCoro::Task<bool> select(QString code, std::optional<QString> token, PreferenceRule rule);
    QCoro::Task<bool> runSelection(QString code, std::optional<QString> token, PreferenceRule rule);
    QCoro::Task<std::optional<QList<ServerRegion>>> fetchRegionList(QString candidate);
    void adoptRegions(QList<ServerRegion> regions);
    QString resolveRegionPreference(const std::optional<QString> &stored) const;
    void storePreference(const QString &value);
    QString buildBaseUrl() const;

    PreferencesStore &m_preferences;
    const bool m_production;
    const QString m_buildBaseUrl;
    std::unique_ptr<QNetworkAccessManager> m_http;
    QString m_preference;
    std::optional<QString> m_currentRegionCode;
    bool m_busy = false;
    std::optional<QString> m_status;
    QList<ServerRegion> m_regions;
    RegionLatencies m_latencies;
    QTimer *m_refreshTimer = nullptr;
    RefreshAllowed m_refreshAllowed;
    TokenSource m_tokenSource;
};

} // namespace vantorel
