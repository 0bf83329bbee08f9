/*
 * Keeps the list of backend regions and decides which one's address the application uses. At start
 * it takes the list from the network or the stored copy, resolves the stored preference and
 * applies the first region that answers. Later changes by the user, the refresh timer or a session
 * check run through select, which admits one selection at a time and restores the earlier state
 * after an exception. Coroutines that use members after an await hold a QPointer to the registry
 * and stop once it is gone, since it can be destroyed while they wait.
 */
#include "foundation/servers/server_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTimer>

#include "build_config.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/debug_log.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/net/request_hooks.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Both keys name stored data; under a changed key the saved choice and the cached list would no
// longer be found.
const QString kPreferenceKey = u"server_region_preference_v1"_s;
const QString kRegistryKey = u"server_region_registry_v1"_s;

// These codes are the values status() hands out. applyPickedRegion compares against one of them to
// tell a refused session from other failures.
const QString kRegistryUnavailable = u"registry_unavailable"_s;
const QString kNoHealthyServer = u"no_healthy_server"_s;
const QString kSessionNotAccepted = u"session_not_accepted"_s;
const QString kUntrustedServer = u"untrusted_server"_s;
const QString kServerCheckFailed = u"server_check_failed"_s;

QStringList baseUrlsOf(const QList<ServerRegion> &regions)
{
    QStringList addresses;
    for (const ServerRegion &region : regions)
        addresses.append(region.baseUrl());
    return addresses;
}
} // namespace

const QString ServerRegistry::kAutomatic = u"automatic"_s;

bool isProductionBuild()
{
    // The comparison is case-sensitive and looks at the start only: "production-eu" counts,
    // "Production" does not.
    return QString::fromUtf16(build::kEnvironment).startsWith(u"production"_s);
}

ServerRegistry::ServerRegistry(PreferencesStore &preferences, QObject *parent)
    : ServerRegistry(preferences, Options{}, parent)
{
}

// The build address is normalized here because region addresses are normalized as well, and
// findRegionByBaseUrl compares the two as text. The timer only gets its interval; it runs once
// startRegistryRefreshTimer is called.
ServerRegistry::ServerRegistry(PreferencesStore &preferences, Options options, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_production(options.production)
    , m_buildBaseUrl(normalizeBaseUrl(options.buildBaseUrl.isEmpty() ? defaultApiBaseUrl() : options.buildBaseUrl))
    , m_http(std::make_unique<QNetworkAccessManager>())
    , m_preference(kAutomatic)
    , m_refreshTimer(new QTimer(this))
{
    m_refreshTimer->setInterval(kRefreshIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { onRefreshTimer(); });
}

ServerRegistry::~ServerRegistry()
{
    // The timer is a child object and is deleted by the QObject base, after the callbacks it uses
    // are already gone, so it is stopped first.
    m_refreshTimer->stop();
}

QString ServerRegistry::buildBaseUrl() const
{
    return m_buildBaseUrl;
}

bool ServerRegistry::hasRegionChoice() const
{
    return m_production && m_regions.size() >= 2;
}

// One region is enough here, unlike in hasRegionChoice: a refresh or a session check may have to
// move to the only region listed.
bool ServerRegistry::canSelectRegion() const
{
    return m_production && !m_regions.isEmpty();
}

// Returns a copy, so a caller can keep the region across an await during which a refresh replaces
// m_regions.
std::optional<ServerRegion> ServerRegistry::findRegion(const std::optional<QString> &code) const
{
    if (!code)
        return std::nullopt;
    for (const ServerRegion &region : m_regions) {
        if (region.regionCode() == *code)
            return region;
    }
    return std::nullopt;
}

std::optional<ServerRegion> ServerRegistry::findRegionByBaseUrl(const QString &address) const
{
    const QString normalized = normalizeBaseUrl(address);
    for (const ServerRegion &region : m_regions) {
        if (region.baseUrl() == normalized)
            return region;
    }
    return std::nullopt;
}

// Replaces the region list and the allowed addresses in one step, so that both describe the same
// regions. Both the network and the cache path come through here.
void ServerRegistry::adoptRegions(QList<ServerRegion> regions)
{
    m_regions = std::move(regions);
    setAllowedBaseUrls(baseUrlsOf(m_regions));
}

// Asks several addresses in turn for the list and keeps the first usable one. On success the list
// is sorted, adopted and cached; on failure the regions and the cache stay as they were.
QCoro::Task<bool> ServerRegistry::loadServerRegistry()
{
    QPointer self(this);
    QStringList candidates;
    // The address in use comes first, then the build's, then those of known regions. Duplicates
    // are dropped: if the first two are equal and also belong to one of two known regions, two
    // addresses remain.
    for (const QString &address : QStringList{currentApiBaseUrl(), m_buildBaseUrl} + baseUrlsOf(m_regions)) {
        const QString normalized = normalizeBaseUrl(address);
        if (!normalized.isEmpty() && !candidates.contains(normalized))
            candidates.append(normalized);
    }
    for (const QString &candidate : candidates) {
        std::optional<QList<ServerRegion>> loaded;
        try {
            loaded = co_await fetchRegionList(candidate);
        } catch (const std::exception &error) {
            if (!self)
                co_return false;
            debugLog(u"API server registry load failed for "_s + candidate + u": "_s + failureText(error));
            // A failure costs only this address; the next candidate is still asked.
            continue;
        }
        if (!self)
            co_return false;
        if (!loaded)
            continue;
        sortRegionList(*loaded);
        adoptRegions(std::move(*loaded));
        QStringList entries;
        for (const ServerRegion &region : m_regions)
            entries.append(regionToJson(region));
        // The text is written from the adopted regions, so the cache holds entries that passed the
        // parser, already in list order.
        m_preferences.setString(kRegistryKey, u'[' + entries.join(u',') + u']');
        co_return true;
    }
    co_return false;
}

// Restores the list from the last successful load. Entries are parsed again but not sorted, since
// they were stored in order. Unreadable text, an empty result or an exception gives false and
// leaves the current regions alone.
bool ServerRegistry::loadCachedServerRegistry()
{
    try {
        const QString cached = m_preferences.getString(kRegistryKey).value_or(QString());
        if (cached.isEmpty())
            return false;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(cached.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            return false;
        QList<ServerRegion> regions;
        for (const QJsonValue &entry : document.array()) {
            if (!entry.isObject())
                continue;
            if (std::optional<ServerRegion> region = parseServerRegion(entry.toObject()))
                regions.append(std::move(*region));
        }
        if (regions.isEmpty())
            return false;
        adoptRegions(std::move(regions));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Must run after a list is adopted, because a region code counts only if it is in m_regions. The
// spelling "hongKong" is mapped to "hong_kong", as region codes hold no capitals. An unknown code
// reads as automatic, but the stored text is not rewritten here.
QString ServerRegistry::resolveRegionPreference(const std::optional<QString> &stored) const
{
    if (!stored)
        return kAutomatic;
    const QString value = *stored == u"hongKong"_s ? u"hong_kong"_s : *stored;
    if (value == kAutomatic || findRegion(value))
        return value;
    return kAutomatic;
}

void ServerRegistry::storePreference(const QString &value)
{
    m_preferences.setString(kPreferenceKey, value);
}

bool ServerRegistry::applyServerRegion(const ServerRegion &region)
{
    // The address goes first: if it is refused, the hook does not run and the region code stays,
    // so the code keeps matching the address in use.
    if (!setApiBaseUrl(region.baseUrl()))
        return false;
    runServerChangedHook();
    m_currentRegionCode = region.regionCode();
    return true;
}

// Start-up selection, which checks health but no session; checkRestoredSessionRegion does that
// part. Outside production it returns at once and no region is loaded.
QCoro::Task<> ServerRegistry::initServerRegistry()
{
    QPointer self(this);
    if (!m_production)
        co_return;
    const bool loaded = co_await loadServerRegistry();
    if (!self)
        co_return;
    if (!loaded && !loadCachedServerRegistry()) {
        m_status = kRegistryUnavailable;
        co_return;
    }
    m_preference = resolveRegionPreference(m_preferences.getString(kPreferenceKey));
    // Until a region answers, the current one is taken to be the region at the build's address, or
    // none if the list does not hold it.
    if (const std::optional<ServerRegion> home = findRegionByBaseUrl(m_buildBaseUrl))
        m_currentRegionCode = home->regionCode();
    else
        m_currentRegionCode.reset();

    QList<ServerRegion> preferred;
    if (m_preference == kAutomatic)
        preferred = co_await rankHealthyRegions();
    else
        preferred = co_await probeRegion(m_preference);
    if (!self)
        co_return;
    if (!preferred.isEmpty()) {
        applyServerRegion(preferred.first());
        co_return;
    }
    // A fixed choice that did not answer falls back to the other regions here. For an automatic
    // choice this is a second round of probes.
    const QList<ServerRegion> healthy = co_await rankHealthyRegions();
    if (!self)
        co_return;
    if (healthy.isEmpty()) {
        m_status = kNoHealthyServer;
        co_return;
    }
    m_preference = kAutomatic;
    applyServerRegion(healthy.first());
    // Stored as well, so the next start ranks all regions instead of trying the unanswered choice
    // again.
    storePreference(kAutomatic);
}

QCoro::Task<bool> ServerRegistry::selectServerRegion(QString code, std::optional<QString> token)
{
    co_return co_await select(std::move(code), std::move(token), PreferenceRule::TakeChoice);
}

// Wraps runSelection with the busy flag, the change signals and the rollback. False means that
// nothing was selected; a call made while another selection runs is refused without touching the
// status.
QCoro::Task<bool> ServerRegistry::select(QString code, std::optional<QString> token, PreferenceRule rule)
{
    QPointer self(this);
    if (!canSelectRegion() || m_busy)
        co_return false;
    const QString previousBaseUrl = currentApiBaseUrl();
    const QString previousPreference = m_preference;
    const std::optional<QString> previousRegion = m_currentRegionCode;
    // Set before the first await, so a second call arriving while this one waits sees it. The
    // signal lets listeners show the busy state.
    m_busy = true;
    m_status.reset();
    Q_EMIT changed();

    bool selected = false;
    try {
        selected = co_await runSelection(code, token, rule);
    } catch (const std::exception &error) {
        if (!self)
            co_return false;
        debugLog(u"Server region selection failed: "_s + failureText(error));
        m_status = kServerCheckFailed;
        // An exception can arrive after the address has moved, for instance from the
        // server-changed hook, so address, preference and region code go back together.
        setApiBaseUrl(previousBaseUrl);
        m_preference = previousPreference;
        m_currentRegionCode = previousRegion;
    }
    if (!self)
        co_return false;
    // Reached after success, refusal and exception alike; if the flag stayed set, every later
    // selection would be refused.
    m_busy = false;
    Q_EMIT changed();
    co_return selected;
}

// Chooses a region in three steps: healthy candidates, then session acceptance, then applying the
// address. Each step that fails sets its own status and returns before the preference is touched.
QCoro::Task<bool> ServerRegistry::runSelection(QString code, std::optional<QString> token, PreferenceRule rule)
{
    QPointer self(this);
    QList<ServerRegion> candidates;
    if (code == kAutomatic)
        candidates = co_await rankHealthyRegions();
    else
        candidates = co_await probeRegion(code);
    if (!self)
        co_return false;
    if (candidates.isEmpty()) {
        m_status = kNoHealthyServer;
        co_return false;
    }
    std::optional<ServerRegion> chosen;
    if (!token || token->isEmpty()) {
        chosen = candidates.first();
    } else {
        // Candidates come fastest first and are asked one by one: if the region at 40 ms refuses
        // the session and the one at 70 ms accepts it, the second is chosen.
        for (const ServerRegion &candidate : candidates) {
            const bool accepted = co_await checkSessionOnServer(candidate, *token);
            if (!self)
                co_return false;
            if (accepted) {
                chosen = candidate;
                break;
            }
        }
    }
    if (!chosen) {
        m_status = kSessionNotAccepted;
        co_return false;
    }
    if (!applyServerRegion(*chosen)) {
        m_status = kUntrustedServer;
        co_return false;
    }
    if (rule == PreferenceRule::TakeChoice) {
        // The requested code is kept, not the chosen region's, so "automatic" stays automatic
        // whichever region won.
        m_preference = code;
        storePreference(code);
    }
    co_return true;
}

// Tries the other regions from the fastest on. Each goes through the normal selection, so it is
// probed again and must accept the session, and the one that succeeds becomes the user's fixed
// preference.
QCoro::Task<RegionChangeOutcome> ServerRegistry::switchServerRegion(std::optional<QString> token)
{
    QPointer self(this);
    const QList<ServerRegion> ranked = co_await rankHealthyRegions(m_currentRegionCode);
    if (!self)
        co_return RegionChangeOutcome::Unavailable;
    for (const ServerRegion &region : ranked) {
        const bool switched = co_await selectServerRegion(region.regionCode(), token);
        if (!self)
            co_return RegionChangeOutcome::Unavailable;
        if (switched)
            co_return RegionChangeOutcome::Changed;
    }
    // With candidates present, the status of the last attempt is left to explain the failure.
    if (ranked.isEmpty())
        m_status = kNoHealthyServer;
    Q_EMIT changed();
    co_return RegionChangeOutcome::Unavailable;
}

QCoro::Task<std::optional<RegionChangeOutcome>> ServerRegistry::applyPickedRegion(std::optional<QString> code,
                                                                                 std::optional<QString> token)
{
    QPointer self(this);
    if (!code || code->isEmpty() || *code == m_preference)
        co_return std::nullopt;
    const bool selected = co_await selectServerRegion(*code, token);
    if (!self)
        co_return std::nullopt;
    if (selected)
        co_return RegionChangeOutcome::Changed;
    if (m_status == kSessionNotAccepted)
        co_return RegionChangeOutcome::SessionNotAccepted;
    co_return RegionChangeOutcome::Unavailable;
}

QCoro::Task<bool> ServerRegistry::refreshServerRegistry(std::optional<QString> token)
{
    QPointer self(this);
    if (m_busy || !m_production)
        co_return false;
    // Region and address are noted before the load, to compare the new list with what was in use
    // when the refresh began.
    const std::optional<QString> noted = m_currentRegionCode;
    const QString notedBaseUrl = currentApiBaseUrl();
    const bool loaded = co_await loadServerRegistry();
    if (!self || !loaded)
        co_return false;
    const std::optional<ServerRegion> current = findRegion(noted);
    // The region has left the list, or none was set, so an automatic selection finds a new one.
    if (!current)
        co_return co_await selectServerRegion(kAutomatic, token);
    if (current->baseUrl() != notedBaseUrl) {
        // Same region, new address. The user's choice stays what it was: an automatic choice
        // must not become a fixed region because a refresh happened to move its address.
        co_return co_await select(*noted, token, PreferenceRule::KeepPreference);
    }
    // The region stands, but names, order or other entries may have changed, so listeners still
    // rebuild.
    Q_EMIT changed();
    co_return true;
}

// Checks that the current region accepts the restored session. A refusal and a failed request look
// the same here; both lead to an automatic selection, which also makes the preference automatic if
// it succeeds.
QCoro::Task<> ServerRegistry::checkRestoredSessionRegion(std::optional<QString> token)
{
    QPointer self(this);
    if (!canSelectRegion() || !token || token->isEmpty())
        co_return;
    if (const std::optional<ServerRegion> current = findRegion(m_currentRegionCode)) {
        const bool accepted = co_await checkSessionOnServer(*current, *token);
        if (!self || accepted)
            co_return;
    }
    co_await selectServerRegion(kAutomatic, token);
}

// Calling it again replaces both callbacks and starts a full interval anew. The first refresh
// comes after 300 s, not at once.
void ServerRegistry::startRegistryRefreshTimer(RefreshAllowed allowed, TokenSource tokenSource)
{
    m_refreshTimer->stop();
    m_refreshAllowed = std::move(allowed);
    m_tokenSource = std::move(tokenSource);
    m_refreshTimer->start();
}

QCoro::Task<> ServerRegistry::onRefreshTimer()
{
    if (m_refreshAllowed && !m_refreshAllowed())
        co_return;
    // The token is fetched at each tick, so a refresh uses the session of that moment. Without a
    // RefreshAllowed callback the refresh always runs.
    const std::optional<QString> token = m_tokenSource ? m_tokenSource() : std::nullopt;
    // The timer's lambda drops the returned task, so no caller could handle an exception; it ends
    // here in the log.
    try {
        co_await refreshServerRegistry(token);
    } catch (const std::exception &error) {
        debugLog(u"Server registry refresh failed: "_s + failureText(error));
    }
}

} // namespace vantorel
