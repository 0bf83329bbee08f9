/*
 * Alters the strategy signals' answer through one POST route that writes into a shared state and,
 * for a delay, into the fault plan. All type checks come before the first change. Settings build
 * up over successive requests until a reset, and the reply describes the state that results.
 */
#include "control/strategy_signal_control_routes.h"

#include <QJsonArray>
#include <QJsonObject>

#include "backend/strategy_signal_routes.h"
#include "control/fault_plan.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerStrategySignalControlRoutes(RouteTable &routes, std::shared_ptr<StrategySignalState> state,
                                         FaultPlan &faults)
{
    // The fault plan is held by reference and must outlive the handler; the state is kept alive by
    // the shared pointer.
    routes.add("POST", u"/control/strategy-signals"_s, [state, &faults](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        const QJsonValue answer = body.value(u"answer"_s);
        const QJsonValue members = body.value(u"members"_s);
        const QJsonValue remove = body.value(u"remove"_s);
        const QJsonValue delay = body.value(u"delay_ms"_s);
        // Only an absent member is skipped; an explicit null fails its type check.
        if ((!answer.isUndefined() && !answer.isObject()) || (!members.isUndefined() && !members.isObject())
            || (!remove.isUndefined() && !remove.isArray()) || (!delay.isUndefined() && !delay.isDouble()))
            return HttpResponse::detail(
                400, u"answer and members must be objects, remove a list of names, delay_ms a number"_s);
        // The object is overwritten in place, so other holders of the pointer see the reset as
        // well. Faults added earlier are in the plan and are not touched by it.
        if (body.value(u"reset"_s).toBool())
            *state = StrategySignalState();
        if (answer.isObject())
            state->answer = answer.toObject();
        if (members.isObject()) {
            const QJsonObject given = members.toObject();
            // Members merge by name: {"a": 1} followed by {"b": 2} leaves both, and a second "a"
            // replaces the first.
            for (auto it = given.begin(); it != given.end(); ++it)
                state->members.insert(it.key(), it.value());
        }
        // When "remove" is absent this array is empty and the loop does nothing.
        for (const QJsonValue &name : remove.toArray())
            state->removed.append(name.toString());
        if (delay.isDouble()) {
            Fault fault;
            fault.path = u"/dashboard/strategy-signals"_s;
            fault.server = u"backend"_s;
            fault.delayMs = delay.toInt();
            faults.add(fault);
        }
        return HttpResponse::json(200, QJsonObject{{u"replaced"_s, state->answer.has_value()},
                                                   {u"members"_s, state->members},
                                                   {u"removed"_s, QJsonArray::fromStringList(state->removed)}});
    });
}

} // namespace vantorel::standin
