/*
 * Changes an account's role flags and VIP level from one JSON body, all of it checked before the
 * table is touched, so a refused request stores nothing. The table is captured by reference and
 * must outlive the routes.
 */
#include "control/user_control_routes.h"

#include <optional>

#include "http/route_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerUserControlRoutes(RouteTable &routes, UserTable &users)
{
    routes.add("POST", u"/control/users/{email}"_s, [&users](const HttpRequest &request) {
        const QString email = request.pathParams.value(u"email"_s);
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        // An empty optional means the body did not name that role, which keeps it apart from an
        // explicit false. The order of keys must match the order of the arguments to setRoles().
        std::optional<bool> flags[3];
        const QString keys[3] = {u"is_admin"_s, u"is_subadmin"_s, u"is_active"_s};
        for (int i = 0; i < 3; ++i) {
            const QJsonValue value = body.value(keys[i]);
            if (value.isUndefined())
                continue;
            if (!value.isBool())
                return HttpResponse::detail(400, keys[i] + u" must be a boolean"_s);
            flags[i] = value.toBool();
        }
        std::optional<int> vipLevel;
        if (const QJsonValue vip = body.value(u"is_vip"_s); !vip.isUndefined()) {
            // The fallback -1 matches no level, and a fraction such as 1.5 equals none of the
            // three either, so the cast below loses nothing.
            const double level = vip.toDouble(-1);
            if (!vip.isDouble() || (level != 0 && level != 1 && level != 2))
                return HttpResponse::detail(400, u"is_vip must be 0, 1 or 2"_s);
            vipLevel = int(level);
        }
        // Looked up first so that an unknown account gets 404 and a failed write gets 500.
        if (!users.find(email))
            return HttpResponse::detail(404, u"Unknown user"_s);
        if (!users.setRoles(email, flags[0], flags[1], flags[2], vipLevel))
            return HttpResponse::detail(500, u"The roles could not be stored"_s);
        return HttpResponse::json(200, users.find(email)->profileJson());
    });
}

} // namespace vantorel::standin
