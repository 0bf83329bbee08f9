/*
 * Turns a request's bearer token into its active session, and builds the 401 answer for routes to
 * return when there is none.
 */
#include "backend/bearer_session.h"

#include "http/http_request.h"
#include "http/http_response.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

std::optional<SessionRecord> authenticate(const HttpRequest &request, const SessionTable &sessions)
{
    std::optional<SessionRecord> session = sessions.findActive(request.bearerToken());
    // Only a token that matched an active session is touched; the returned record was read before
    // the touch.
    if (session)
        sessions.touch(request.bearerToken());
    return session;
}

HttpResponse notAuthenticated()
{
    HttpResponse response = HttpResponse::detail(401, u"Not authenticated"_s);
    response.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Bearer"));
    return response;
}

} // namespace vantorel::standin
