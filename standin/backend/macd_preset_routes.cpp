/*
 * Serves the administrators' list, create and update requests for the MACD presets. Each handler
 * passes the role gate before it touches the body or the table. The table decides whether a write
 * is valid, and both kinds of write end in one shared step that turns the outcome into an answer
 * and an audit entry.
 */
#include "backend/macd_preset_routes.h"

#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/macd_presets.h"
#include "backend/role_gate.h"
#include "http/http_request.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QString kPath = u"/admin/macd-profile-presets"_s;

// A refused write goes out as the table worded it and leaves no audit entry. The audit values come
// from the stored preset rather than the request, so status and default are logged even when the
// body named neither.
HttpResponse saved(const MacdPresetTable::Outcome &outcome, const BackendContext &context, const AuditOrigin &origin,
                   const QString &actor, const QString &action)
{
    if (!outcome.preset)
        return outcome.refusal;
    recordAudit(context.audit, origin, actor, action,
                {{u"preset_key"_s, outcome.preset->value(u"preset_key"_s)},
                 {u"status"_s, outcome.preset->value(u"status"_s)},
                 {u"is_default"_s, outcome.preset->value(u"is_default"_s)}});
    return HttpResponse::json(200, *outcome.preset);
}
} // namespace

void registerMacdPresetRoutes(RouteTable &routes, const BackendContext &context,
                              std::shared_ptr<MacdPresetTable> presets)
{
    // The handlers hold the shared pointer by value, which keeps the table alive after
    // registration returns.
    routes.add("GET", kPath, [context, presets](const HttpRequest &request) {
        const GateOutcome gate = requireAdmin(request, context.sessions, context.users);
        if (!gate)
            return gate.refusal;
        return HttpResponse::json(200, presets->all());
    });
    routes.add("POST", kPath, [context, presets](const HttpRequest &request) {
        // The gate runs before the body is parsed, so a caller without the role gets its refusal
        // even for malformed JSON. It also has to pass before gate.user is read for the audit
        // entry.
        const GateOutcome gate = requireAdmin(request, context.sessions, context.users);
        if (!gate)
            return gate.refusal;
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::error(422, u"validation_failed"_s, u"The body must be a JSON object"_s);
        return saved(presets->create(body), context, auditOriginOf(request), gate.user->email,
                     u"macd_preset.created"_s);
    });
    routes.add("PUT", kPath + u"/{key}"_s, [context, presets](const HttpRequest &request) {
        const GateOutcome gate = requireAdmin(request, context.sessions, context.users);
        if (!gate)
            return gate.refusal;
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::error(422, u"validation_failed"_s, u"The body must be a JSON object"_s);
        // The key is named by the path alone.
        body.remove(u"preset_key"_s);
        return saved(presets->update(request.pathParams.value(u"key"_s), body), context, auditOriginOf(request),
                     gate.user->email, u"macd_preset.updated"_s);
    });
}

} // namespace vantorel::standin
