// Health probes, ranking and session checks of the server registry.
#include "foundation/servers/server_registry.h"

#include <vector>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>

#include "foundation/net/body_text.h"
#include "foundation/net/http_response.h"
#include "foundation/servers/region_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Redirects are not followed by regionGet, so a 302 arrives as such and counts as a failure.
bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

QUrl addressOf(const QString &baseUrl, const QString &path)
{
    return QUrl(baseUrl + path);
}
} // namespace

// Gives none for an error status, a body that is not an array or a list without a valid entry.
// Exceptions pass through to loadServerRegistry, which treats both as a reason to try the next
// address.
QCoro::Task<std::optional<QList<ServerRegion>>> ServerRegistry::fetchRegionList(QString candidate)
{
    const HttpResponse response = co_await regionGet(*m_http, addressOf(candidate, u"/app-regions"_s));
    if (!isSuccess(response.status))
        co_return std::nullopt;
    const std::optional<QJsonValue> body = decodeJsonBody(response);
    if (!body || !body->isArray())
        co_return std::nullopt;
    QList<ServerRegion> regions;
    for (const QJsonValue &entry : body->toArray()) {
        if (!entry.isObject())
            continue;
        if (std::optional<ServerRegion> region = parseServerRegion(entry.toObject()))
            regions.append(std::move(*region));
    }
    if (regions.isEmpty())
        co_return std::nullopt;
    co_return regions;
}

// Healthy means a 2xx answer whose JSON object has "status" equal to "ok". The latency runs from
// the call to the checked answer, and any failure becomes none, so callers need no handling of
// their own.
QCoro::Task<std::optional<qint64>> ServerRegistry::probeServerHealth(ServerRegion region)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    try {
        const HttpResponse response = co_await regionGet(*m_http, addressOf(region.baseUrl(), u"/health"_s));
        if (!isSuccess(response.status))
            co_return std::nullopt;
        const std::optional<QJsonValue> body = decodeJsonBody(response);
        if (!body || !body->isObject() || body->toObject().value(u"status"_s) != u"ok"_s)
            co_return std::nullopt;
        co_return stopwatch.elapsed();
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

// Gives a list of one region or an empty one, so runSelection can treat it like a ranking. A
// failed probe leaves the region's earlier latency in place.
QCoro::Task<QList<ServerRegion>> ServerRegistry::probeRegion(QString code)
{
    QPointer self(this);
    const std::optional<ServerRegion> region = findRegion(code);
    if (!region)
        co_return {};
    const std::optional<qint64> latency = co_await probeServerHealth(*region);
    if (!self || !latency)
        co_return {};
    RegionLatencies updated = m_latencies;
    updated.insert(code, *latency);
    m_latencies = std::move(updated);
    co_return QList<ServerRegion>{*region};
}

QCoro::Task<QList<ServerRegion>> ServerRegistry::rankHealthyRegions(std::optional<QString> exclude)
{
    QPointer self(this);
    QList<ServerRegion> candidates;
    for (const ServerRegion &region : m_regions) {
        // Without an exclusion the comparison is with an empty optional, which no code equals, so
        // all regions take part.
        if (region.regionCode() != exclude)
            candidates.append(region);
    }
    // The probes start at once and run side by side; waiting on them in turn costs no time.
    std::vector<QCoro::Task<std::optional<qint64>>> probes;
    probes.reserve(candidates.size());
    for (const ServerRegion &region : candidates)
        probes.push_back(probeServerHealth(region));
    std::vector<std::optional<qint64>> measured;
    measured.reserve(probes.size());
    // Results are collected in the order of candidates, which the index loop below relies on. With
    // answers after 90, 40 and 120 ms the wait is about 120 ms, not 250.
    for (auto &probe : probes)
        measured.push_back(co_await std::move(probe));
    if (!self)
        co_return {};

    // Copied after the waiting, so latencies that another probe stored meanwhile are kept.
    RegionLatencies updated = m_latencies;
    QList<ServerRegion> answered;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (const std::optional<qint64> latency = measured.at(static_cast<size_t>(i))) {
            updated.insert(candidates.at(i).regionCode(), *latency);
            answered.append(candidates.at(i));
        }
    }
    m_latencies = updated;
    // The map may still hold old latencies of regions that failed this time, so the ranking takes
    // only those in answered.
    co_return orderByLatency(answered, updated);
}

// Asks for the profile with the token; a 2xx status means the session is accepted. False covers a
// refusal as well as a time-out or network failure.
QCoro::Task<bool> ServerRegistry::checkSessionOnServer(ServerRegion region, QString token)
{
    try {
        const HttpResponse response =
            co_await regionGet(*m_http, addressOf(region.baseUrl(), u"/profile"_s), std::move(token));
        co_return isSuccess(response.status);
    } catch (const std::exception &) {
        co_return false;
    }
}

} // namespace vantorel
