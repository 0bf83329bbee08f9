/*
 * Registers the central routes for steering the server from a test. The handlers hold no state of
 * their own: they check the request and pass it to the objects that ControlContext refers to, so a
 * fault or region state set here takes effect where those same objects are consulted. Three
 * helpers register the routes by subject. Each handler copies the context, which copies the
 * references and not the objects, so the objects must outlive the routes.
 */
#include "control/control_routes.h"

#include <QCoreApplication>

#include "backend/region_catalogue.h"
#include "backend/request_rate_limit.h"
#include "control/fault_plan.h"
#include "control/region_controls.h"
#include "control/request_log.h"
#include "http/route_table.h"
#include "storage/session_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Checks the server named in a fault. Faults are matched by exact name, so a misspelled one would
// be accepted and then never fire; this turns it into a 400 at once.
bool isKnownServer(const QString &server, const RegionCatalogue &regions)
{
    static const QStringList plain{u"any"_s, u"backend"_s, u"futures"_s, u"spot"_s, u"web"_s};
    if (plain.contains(server))
        return true;
    // The prefix "region:" has 7 characters, so "region:xy" looks up "xy" in the catalogue.
    return server.startsWith(u"region:"_s) && regions.find(server.mid(7)) != nullptr;
}

HttpResponse badRequest(const QString &reason)
{
    return HttpResponse::detail(400, reason);
}

// The routes that add and list faults, and the reset that also covers state beyond the faults.
void addFaultRoutes(RouteTable &routes, const ControlContext &context)
{
    routes.add("POST", u"/control/faults"_s, [context](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return badRequest(u"the body must be a JSON object"_s);
        QString error;
        // Fault::fromJson checks the members by themselves; the server name is checked separately
        // below because that needs the region catalogue. Nothing is added to the plan until both
        // have passed.
        const std::optional<Fault> fault = Fault::fromJson(body, error);
        if (!fault)
            return badRequest(error);
        if (!isKnownServer(fault->server, context.regions))
            return badRequest(u"unknown server "_s + fault->server);
        context.faults.add(*fault);
        return HttpResponse::ok();
    });
    routes.add("GET", u"/control/faults"_s, [context](const HttpRequest &) {
        return HttpResponse::json(200, QJsonObject{{u"faults"_s, context.faults.toJson()}});
    });
    // This handler itself leaves the minted sessions and the request log alone, so a test that
    // compares log entries has to allow for those from before the reset.
    routes.add("POST", u"/control/reset"_s, [context](const HttpRequest &) {
        context.faults.clear();
        context.regionControls.reset();
        context.resetRequests.clear();
        // The callback may be left unset, and calling an empty std::function would throw.
        if (context.resetOthers)
            context.resetOthers();
        return HttpResponse::ok();
    });
}

void addRegionRoutes(RouteTable &routes, const ControlContext &context)
{
    // Tests read the process's own figures (its memory) under /proc by this id.
    routes.add("GET", u"/control/process"_s, [](const HttpRequest &) {
        return HttpResponse::json(200, QJsonObject{{u"pid"_s, QCoreApplication::applicationPid()}});
    });
    routes.add("GET", u"/control/regions"_s, [context](const HttpRequest &) {
        QJsonArray list;
        for (const RegionInfo &region : context.regions.regions()) {
            // The state comes first and the catalogue's code and port are added to the same
            // object, so one item holds both. Inserting replaces a member of the same name, so the
            // catalogue's values would win.
            QJsonObject item = context.regionControls.toJson(region.code);
            item.insert(u"code"_s, region.code);
            item.insert(u"port"_s, int(region.port));
            list.append(item);
        }
        return HttpResponse::json(200, QJsonObject{{u"regions"_s, list}});
    });
    routes.add("POST", u"/control/regions/{code}"_s, [context](const HttpRequest &request) {
        const QString code = request.pathParams.value(u"code"_s);
        // The code is checked against the catalogue before the body is read, so an unknown region
        // is a 404 even when the body is malformed too.
        if (!context.regions.find(code))
            return HttpResponse::detail(404, u"Unknown region"_s);
        QJsonObject body;
        if (!request.jsonObject(body))
            return badRequest(u"the body must be a JSON object"_s);
        QString error;
        // Update fills in the reason when it refuses the body. On success the state is read again
        // for the answer, so the caller sees the whole state and not just the members it sent.
        if (!context.regionControls.update(code, body, error))
            return badRequest(error);
        return HttpResponse::json(200, context.regionControls.toJson(code));
    });
}

// Mints a session for an existing account without a login, and shows the request log.
void addSessionRoutes(RouteTable &routes, const ControlContext &context)
{
    routes.add("POST", u"/control/tokens"_s, [context](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return badRequest(u"the body must be a JSON object"_s);
        const QJsonValue expiresIn = body.value(u"expires_in"_s);
        // The limit of 1e9 seconds either way, about 31 years, keeps the later conversion to
        // qint64 well in range. An explicit null is refused; leaving the member out is what
        // selects the default.
        if (!expiresIn.isUndefined() && (!expiresIn.isDouble() || qAbs(expiresIn.toDouble()) > 1e9))
            return badRequest(u"expires_in must be a number of seconds"_s);
        const std::optional<UserRecord> user = context.users.find(body.value(u"email"_s).toString());
        if (!user)
            return HttpResponse::detail(404, u"Unknown user"_s);
        // A negative lifetime gives a session that has already expired.
        const std::optional<MintedSession> minted =
            context.sessions.mint(user->email, qint64(expiresIn.toDouble(3600)));
        if (!minted)
            return HttpResponse::detail(500, u"The session could not be stored"_s);
        return HttpResponse::json(200, QJsonObject{{u"token"_s, minted->token},
                                                   {u"public_key"_s, minted->publicKey},
                                                   {u"expiry"_s, minted->expiry}});
    });
    routes.add("GET", u"/control/log"_s, [context](const HttpRequest &) {
        return HttpResponse::json(200, QJsonObject{{u"requests"_s, context.log.toJson()}});
    });
}
} // namespace

// Call this once per route table, with a context whose objects live at least as long as that
// table.
void registerControlRoutes(RouteTable &routes, const ControlContext &context)
{
    addFaultRoutes(routes, context);
    addRegionRoutes(routes, context);
    addSessionRoutes(routes, context);
}

} // namespace vantorel::standin
