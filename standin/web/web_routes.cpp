/*
 * Answers GET on the root path with a fixed HTML page; the handler ignores the request and leaves
 * the response status at its default.
 */
#include "web/web_routes.h"

#include "http/route_table.h"

namespace vantorel::standin {

void registerWebRoutes(RouteTable &routes)
{
    routes.add("GET", QStringLiteral("/"), [](const HttpRequest &) {
        HttpResponse page;
        page.contentType = "text/html; charset=utf-8";
        page.body = "<!doctype html><html><head><title>Vantorel</title></head>"
                    "<body><h1>Vantorel</h1><p>Local stand-in of the product web site.</p></body></html>";
        return page;
    });
}

} // namespace vantorel::standin
