/*
 * Gives a test control over the support desk and a view of what it has received. Both handlers
 * share one ContactDesk through a shared_ptr, which keeps it alive as long as the routes: the POST
 * writes its switch and empties its list, the GET turns that list into JSON.
 */
#include "control/contact_control_routes.h"

#include <QJsonArray>

#include "backend/contact_routes.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// One received request as JSON, with the members copied from the record unchanged.
QJsonObject recordJson(const ContactRecord &record)
{
    // A default QJsonValue is null, so a request without an attachment still has the "attachment"
    // key, with null as its value. The attachment's name decides which form is used.
    QJsonValue attachment;
    if (record.attachmentName)
        attachment = QJsonObject{{u"name"_s, *record.attachmentName},
                                 {u"size"_s, record.attachmentSize},
                                 {u"sha256"_s, QString::fromLatin1(record.attachmentSha256)}};
    return {{u"id"_s, record.id},
            {u"account"_s, record.account},
            {u"parts"_s, QJsonArray::fromStringList(record.parts)},
            {u"name"_s, record.name},
            {u"email"_s, record.email},
            {u"severity"_s, record.severity},
            {u"category"_s, record.category},
            {u"subject"_s, record.subject},
            {u"description"_s, record.description},
            {u"attachment"_s, attachment}};
}
} // namespace

void registerContactControlRoutes(RouteTable &routes, std::shared_ptr<ContactDesk> desk)
{
    routes.add("POST", u"/control/contact"_s, [desk](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body) || !body.value(u"configured"_s).isBool())
            return HttpResponse::detail(400, u"configured must be true or false"_s);
        desk->configured = body.value(u"configured"_s).toBool();
        // The list is emptied on each accepted POST, even when the switch keeps its value, so a
        // test can start from an empty list by sending the current state again. A refused body
        // changes nothing.
        desk->received.clear();
        return HttpResponse::json(200, QJsonObject{{u"configured"_s, desk->configured}});
    });
    routes.add("GET", u"/control/contact-requests"_s, [desk](const HttpRequest &) {
        QJsonArray requests;
        for (const ContactRecord &record : desk->received)
            requests.append(recordJson(record));
        return HttpResponse::json(200, QJsonObject{{u"configured"_s, desk->configured}, {u"requests"_s, requests}});
    });
}

} // namespace vantorel::standin
