/*
 * Takes in a support request sent as a multipart form and keeps it in the shared ContactDesk. The
 * handler resolves the session first; receive then parses the form, runs its checks in a fixed
 * order and appends a record only when all of them pass. The handler recognises an accepted
 * request by the growth of the desk's list, and only then writes the audit record. The
 * attachment's bytes are checked and hashed but not kept.
 */
#include "backend/contact_routes.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>

#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "http/multipart_form.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
struct LengthRule
{
    QString field;
    int minimum;
    int maximum;
};

const QStringList &severities()
{
    static const QStringList values{u"P0"_s, u"P1"_s, u"P2"_s, u"P3"_s};
    return values;
}

const QStringList &categories()
{
    static const QStringList values{u"feedback"_s, u"feature_request"_s, u"bug_report"_s, u"other"_s};
    return values;
}

bool isEmailShape(const QString &email)
{
    static const QRegularExpression shape(u"^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"_s);
    return email.size() <= 254 && shape.match(email).hasMatch();
}

// Text that a person could read: valid UTF-8 without NUL bytes.
bool isText(const QByteArray &bytes)
{
    // NUL is valid UTF-8, so the decoder would not report it.
    if (bytes.contains('\0'))
        return false;
    // Stateless, so a sequence cut off at the end of the data is not held back for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // A replacement character that was itself properly encoded in the file is refused too.
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

// The extension decides what the content must look like: a renamed binary does not pass.
bool contentMatches(const QString &extension, const QByteArray &bytes)
{
    if (extension == u"pdf")
        return bytes.startsWith("%PDF-");
    if (extension == u"png")
        return bytes.startsWith("\x89PNG\r\n\x1a\n");
    if (extension == u"jpg" || extension == u"jpeg")
        return bytes.startsWith("\xFF\xD8\xFF");
    // Other formats, such as WAV, also begin with "RIFF", so bytes 8 to 11 must say "WEBP". The
    // four bytes between hold a size and are not compared.
    if (extension == u"webp")
        return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP";
    if (extension == u"json") {
        QJsonParseError error;
        QJsonDocument::fromJson(bytes, &error);
        return isText(bytes) && error.error == QJsonParseError::NoError;
    }
    // The plain text types have no signature to look for, so readable text is enough; an empty
    // file passes.
    return isText(bytes);
}

std::optional<HttpResponse> attachmentRefusal(const FormPart &file)
{
    // Tested before the content, so an oversized file is never decoded or parsed. A file of
    // exactly the limit passes.
    if (file.body.size() > kContactAttachmentLimit)
        return HttpResponse::error(413, u"contact_attachment_too_large"_s, u"Contact attachment must be 5 MB or smaller"_s);
    static const QStringList extensions{u"pdf"_s, u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s,
                                        u"txt"_s, u"log"_s, u"csv"_s, u"json"_s};
    const QString name = file.fileName.value_or(QString());
    const qsizetype dot = name.lastIndexOf(u'.');
    // "report.PDF" gives "pdf" and "a.tar.txt" gives "txt". A name without a dot, or with its only
    // dot in front as in ".png", has no extension and is refused.
    const QString extension = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    if (!extensions.contains(extension) || !contentMatches(extension, file.body))
        return HttpResponse::error(400, u"contact_attachment_unsupported"_s, u"Unsupported contact attachment type"_s);
    return std::nullopt;
}

std::optional<HttpResponse> lengthRefusal(const LengthRule &rule, const QString &value)
{
    // Counts code points, not UTF-16 units: an emoji that takes two units in a QString counts as
    // one character.
    const qsizetype length = value.toUcs4().size();
    if (length >= rule.minimum && length <= rule.maximum)
        return std::nullopt;
    return HttpResponse::error(400, u"field_length_invalid"_s,
                               u"%1 must be between %2 and %3 characters"_s.arg(rule.field).arg(rule.minimum).arg(rule.maximum),
                               QJsonObject{{u"field"_s, rule.field}, {u"minimum"_s, rule.minimum}, {u"maximum"_s, rule.maximum}});
}

HttpResponse receive(const HttpRequest &request, ContactDesk &desk, const QString &account)
{
    if (!desk.configured)
        return HttpResponse::error(503, u"contact_support_not_configured"_s, u"Contact support is not configured"_s);
    const std::optional<std::vector<FormPart>> parts = parseMultipartForm(request.header("content-type"), request.body);
    if (!parts)
        return HttpResponse::detail(400, u"The body is not a multipart form"_s);
    ContactRecord record{.account = account};
    const FormPart *file = nullptr;
    QHash<QString, QString> texts;
    for (const FormPart &part : *parts) {
        record.parts.append(part.name);
        if (part.name == u"attachment") {
            if (file)
                return HttpResponse::detail(400, u"Only one attachment is accepted"_s);
            // Points into parts, which stays unchanged until the function returns.
            file = &part;
        } else if (!texts.contains(part.name)) {
            // The first part of a name wins; a repeated one is ignored here but still shows in
            // record.parts.
            texts.insert(part.name, QString::fromUtf8(part.body).trimmed());
        }
    }
    // A field that was not sent comes out empty, and the checks below refuse that without a
    // separate test for presence.
    record.name = texts.value(u"name"_s);
    record.email = texts.value(u"email"_s);
    record.severity = texts.value(u"severity"_s);
    record.category = texts.value(u"category"_s);
    record.subject = texts.value(u"subject"_s);
    record.description = texts.value(u"description"_s);
    if (!severities().contains(record.severity))
        return HttpResponse::error(400, u"contact_severity_invalid"_s, u"Invalid contact request severity"_s);
    if (!categories().contains(record.category))
        return HttpResponse::error(400, u"contact_category_invalid"_s, u"Invalid contact request category"_s);
    if (std::optional<HttpResponse> refusal = lengthRefusal({u"name"_s, 1, 100}, record.name))
        return *refusal;
    if (!isEmailShape(record.email))
        return HttpResponse::error(400, u"invalid_email_address"_s, u"Enter a valid email address"_s);
    if (std::optional<HttpResponse> refusal = lengthRefusal({u"subject"_s, 1, 160}, record.subject))
        return *refusal;
    if (std::optional<HttpResponse> refusal = lengthRefusal({u"description"_s, 10, 5000}, record.description))
        return *refusal;
    if (file) {
        if (std::optional<HttpResponse> refusal = attachmentRefusal(*file))
            return *refusal;
        record.attachmentName = file->fileName;
        record.attachmentSize = file->body.size();
        record.attachmentSha256 = QCryptographicHash::hash(file->body, QCryptographicHash::Sha256).toHex();
    }
    // Ids start at 1 and follow the list's length, so they stay unique only while nothing is taken
    // out of desk.received.
    record.id = qint64(desk.received.size()) + 1;
    desk.received.push_back(record);
    return HttpResponse::json(200, QJsonObject{{u"id"_s, record.id},
                                               {u"status"_s, u"received"_s},
                                               {u"message"_s, u"contact_request_submitted"_s}});
}
} // namespace

void registerContactRoutes(RouteTable &routes, const BackendContext &context, std::shared_ptr<ContactDesk> desk)
{
    // The context is the caller's local; the tables it names live as long as the server.
    const SessionTable &sessions = context.sessions;
    const AuditLogTable &audit = context.audit;
    // The shared pointer is copied into the handler, which keeps the desk alive as long as the
    // route.
    routes.add("POST", u"/contact-requests"_s, [&sessions, &audit, desk](const HttpRequest &request) -> HttpReply {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        const std::size_t before = desk->received.size();
        HttpResponse answer = receive(request, *desk, session->email);
        if (desk->received.size() > before) {
            const ContactRecord &record = desk->received.back();
            // The audit record notes whether there was an attachment, not its name, and carries
            // none of the free text.
            recordAudit(audit, auditOriginOf(request), session->email, u"contact_request.submitted"_s,
                        {{u"request_id"_s, record.id}, {u"category"_s, record.category},
                         {u"severity"_s, record.severity}, {u"attachment"_s, record.attachmentName.has_value()}});
        }
        return answer;
    });
}

} // namespace vantorel::standin
