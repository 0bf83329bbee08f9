/*
 * Lets a test change how the evidence answers look, through four flags in an EvidenceState shared
 * by shared_ptr. A request may carry any subset of the flags; those left out keep their value, and
 * the answer reports all four. Flags therefore add up over several requests until they are set
 * back to false.
 */
#include "control/evidence_control_routes.h"

#include <QJsonObject>

#include "backend/evidence_routes.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerEvidenceControlRoutes(RouteTable &routes, std::shared_ptr<EvidenceState> state)
{
    routes.add("POST", u"/control/evidence"_s, [state](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be {stale: bool, strip_data: bool}"_s);
        const QJsonValue stale = body.value(u"stale"_s);
        const QJsonValue strip = body.value(u"strip_data"_s);
        const QJsonValue emptyChoices = body.value(u"empty_choices"_s);
        const QJsonValue dropSources = body.value(u"drop_sources"_s);
        // All four are checked before the first is written, so a request with one wrong member
        // changes none of them. Null counts as wrong here; a flag is left alone by omitting it.
        for (const QJsonValue &flag : {stale, strip, emptyChoices, dropSources}) {
            if (!flag.isUndefined() && !flag.isBool())
                return HttpResponse::detail(400, u"stale, strip_data, empty_choices and drop_sources must be booleans"_s);
        }
        // After the loop a flag is either a boolean or undefined. Testing for a boolean matters
        // because toBool on an undefined value gives false and would clear a flag the request
        // never named.
        if (stale.isBool())
            state->stale = stale.toBool();
        if (strip.isBool())
            state->stripData = strip.toBool();
        if (emptyChoices.isBool())
            state->emptyChoices = emptyChoices.toBool();
        if (dropSources.isBool())
            state->dropSources = dropSources.toBool();
        // An empty object is a valid body, so posting {} reads the current flags without changing
        // them.
        return HttpResponse::json(200, QJsonObject{{u"stale"_s, state->stale},
                                                   {u"strip_data"_s, state->stripData},
                                                   {u"empty_choices"_s, state->emptyChoices},
                                                   {u"drop_sources"_s, state->dropSources}});
    });
}

} // namespace vantorel::standin
