/*
 * Prepares the release table and adds a POST route that passes the JSON body to it. The table does
 * the checking, and its stored form of the release is the answer.
 */
#include "control/release_control_routes.h"

#include "backend/release_routes.h"
#include "console_output.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerReleaseControlRoutes(RouteTable &routes, const Database &database)
{
    const ReleaseTable releases(database);
    // A failure here is only printed; the route is registered all the same.
    if (!releases.ensureSchema())
        printErrorLine(u"releases: the table could not be created"_s);
    routes.add("POST", u"/control/releases"_s, [releases](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        QString error;
        const std::optional<QJsonObject> stored = releases.insert(body, error);
        // The table's own reason becomes the answer's text, with status 400 for any failed insert.
        if (!stored)
            return HttpResponse::detail(400, error);
        return HttpResponse::json(200, *stored);
    });
}

} // namespace vantorel::standin
