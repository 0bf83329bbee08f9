/*
 * Wraps the dispatch of requests so that injected faults and region states can replace or delay
 * the normal answer. handle asks decide for the outcome and then logs it, at once if the answer is
 * ready or when a later one arrives. FaultPlan, RegionControls and RequestLog are held by
 * reference and must outlive the layer.
 */
#include "control/fault_layer.h"

#include "control/fault_plan.h"
#include "control/region_controls.h"
#include "control/request_log.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The tags are left open on purpose: sent as application/json, the default type, it is neither
// valid JSON nor complete HTML.
constexpr char kMalformedBody[] = "<html><body><h1>502 Bad Gateway</h1>upstream sent an invalid answer";

// A given body wins over malformed, and malformed over the plain detail answer. Without a status
// it is 200, so a fault with just malformed set gives a 200 with a broken body.
HttpResponse faultResponse(const Fault &fault)
{
    const int status = fault.status.value_or(200);
    HttpResponse response;
    response.status = status;
    response.contentType = fault.contentType;
    if (fault.hasBody)
        response.body = fault.body;
    else if (fault.malformed)
        response.body = kMalformedBody;
    else
        response = HttpResponse::detail(status, QString::fromLatin1(reasonPhrase(status)));
    return response;
}
} // namespace

FaultLayer::FaultLayer(QString serverName, QString regionCode, const RouteTable &routes,
                       FaultPlan &faults, const RegionControls &regions, RequestLog &log)
    : m_serverName(std::move(serverName))
    , m_regionCode(std::move(regionCode))
    , m_routes(routes)
    , m_faults(faults)
    , m_regions(regions)
    , m_log(log)
{
}

HttpOutcome FaultLayer::handle(const HttpRequest &request) const
{
    HttpOutcome outcome = decide(request);
    RequestLog::Entry entry{m_serverName, QString::fromLatin1(request.method), request.path, 0};
    // A dropped connection has no response to read, so drop is tested first and logged with status
    // 0.
    if (outcome.drop || outcome.reply.isReady()) {
        entry.status = outcome.drop ? 0 : outcome.reply.response().status;
        m_log.record(entry);
        return outcome;
    }
    // An answer worked out off the event loop is logged when it is known.
    RequestLog &log = m_log;
    outcome.reply = HttpReply::after(outcome.reply.later(), [&log, entry](HttpResponse response) mutable {
        entry.status = response.status;
        log.record(entry);
        return response;
    });
    return outcome;
}

// The order sets the priority: injected fault, failing health check, refused token, then the real
// routes.
HttpOutcome FaultLayer::decide(const HttpRequest &request) const
{
    HttpOutcome outcome;
    const RegionState region = m_regionCode.isEmpty() ? RegionState{} : m_regions.state(m_regionCode);
    outcome.delayMs = region.slowMs;

    // take uses up one count even if the fault merely delays. Delays add up: a region slowed by
    // 200 ms and a fault of 300 ms give 500 ms. A pure delay falls through to the checks below.
    if (const std::optional<Fault> fault = m_faults.take(m_serverName, request.path)) {
        outcome.delayMs += fault->delayMs;
        if (fault->drop) {
            outcome.drop = true;
            return outcome;
        }
        if (fault->answers()) {
            outcome.reply = faultResponse(*fault);
            return outcome;
        }
    }
    if (region.unhealthy && request.path == u"/health"_s) {
        outcome.reply = HttpResponse::json(503, QJsonObject{{u"status"_s, u"unavailable"_s}});
        return outcome;
    }
    // Requests without a bearer token pass, so public routes of the region still answer.
    if (region.refuseTokens && !request.bearerToken().isEmpty()) {
        outcome.reply = HttpResponse::detail(401, u"Not authenticated"_s);
        return outcome;
    }
    outcome.reply = m_routes.dispatch(request);
    return outcome;
}

} // namespace vantorel::standin
