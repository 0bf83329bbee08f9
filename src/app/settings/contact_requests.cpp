/*
 * Posts the Contact Us form as multipart data with the bearer token and returns the JSON object of
 * the answer. The attachment is read into memory first, then the TLS configuration is awaited, and
 * only then are the request and its parts built and sent. Failures leave as exceptions, so a
 * returned object means the status was below 400 and the body was an object.
 */
#include "settings/contact_requests.h"

#include <memory>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/net/http_response.h"
#include "foundation/net/send_with_timeout.h"
#include "foundation/net/tls_trust.h"
#include "l10n/app_localizations.h"
#include "settings/contact_form.h"
#include "settings/contact_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Defers deletion to the event loop, because the coroutine may resume inside a signal of the very
// objects being released.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

struct AttachmentContent
{
    QString fileName;
    QByteArray bytes;
};

// Reads one byte past the limit at most, so a file that grew after the pick is refused here
// without being held whole.
AttachmentContent readAttachment(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ApiError(u"contact_attachment_unreadable"_s, contactText::attachmentUnreadable(AppLocalizations::current()));
    // Only the bare file name is kept, so the local folder is not sent. With a limit of 5242880
    // bytes the read asks for 5242881: a file of exactly the limit passes, and one extra byte is
    // enough to refuse it.
    AttachmentContent content{QFileInfo(path).fileName(), file.read(kContactAttachmentLimit + 1)};
    // A read can fail after a successful open and return short data, which would otherwise be sent
    // as the whole file.
    if (file.error() != QFileDevice::NoError)
        throw ApiError(u"contact_attachment_unreadable"_s, contactText::attachmentUnreadable(AppLocalizations::current()));
    if (content.bytes.size() > kContactAttachmentLimit)
        throw ApiError(u"contact_attachment_too_large"_s);
    return content;
}

// Drops line breaks, which would end the header line early, and puts a backslash before quotes and
// backslashes: a"b.txt becomes "a\"b.txt". Going byte by byte is sound because no byte of a
// multi-byte UTF-8 character equals one of these four.
QByteArray quotedParameter(const QString &value)
{
    QByteArray quoted;
    for (const char c : value.toUtf8()) {
        if (c == '\r' || c == '\n')
            continue;
        if (c == '"' || c == '\\')
            quoted.append('\\');
        quoted.append(c);
    }
    return '"' + quoted + '"';
}

QHttpPart textPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", contactPartDisposition(name));
    part.setBody(value.toUtf8());
    return part;
}
} // namespace

QByteArray contactPartDisposition(const QString &name, const std::optional<QString> &fileName)
{
    QByteArray disposition = "form-data; name=" + quotedParameter(name);
    if (fileName)
        disposition += "; filename=" + quotedParameter(*fileName);
    return disposition;
}

// The request layer's client takes JSON bodies only, so the form is sent here over the same
// address, trust and send.
QCoro::Task<QJsonObject> sendContactRequest(const ApiClient &, QString token, ContactSubmission submission)
{
    // Runs before the first wait, so an unreadable or oversized file throws before any request
    // exists.
    std::optional<AttachmentContent> attachment;
    if (submission.attachmentPath)
        attachment = readAttachment(*submission.attachmentPath);

    const QSslConfiguration tls = co_await appSslConfigurationReady();
    QNetworkRequest request(ApiClient::buildUrl(u"/contact-requests"_s));
    request.setSslConfiguration(tls);
    // Redirects are not followed, so the token and the form go to no other address than the one
    // built here.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());

    const std::unique_ptr<QNetworkAccessManager, DeleteLater> client(new QNetworkAccessManager());
    // The form must outlive the upload. As the manager's child it lasts as long as client, which
    // the coroutine holds across the wait and also releases when something throws.
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType, client.get());
    form->append(textPart(u"name"_s, submission.name));
    form->append(textPart(u"email"_s, submission.email));
    form->append(textPart(u"severity"_s, submission.severity));
    form->append(textPart(u"category"_s, submission.category));
    form->append(textPart(u"subject"_s, submission.subject));
    form->append(textPart(u"description"_s, submission.description));
    if (attachment) {
        QHttpPart file;
        file.setRawHeader("Content-Disposition", contactPartDisposition(u"attachment"_s, attachment->fileName));
        file.setRawHeader("Content-Type", "application/octet-stream");
        file.setBody(attachment->bytes);
        form->append(file);
    }
    // The multipart Content-Type with its boundary is added by post itself, so the request sets
    // none.
    QNetworkReply *reply = client->post(request, form);
    const HttpResponse response = co_await sendWithTimeout(reply);
    if (response.status >= 400)
        decodeApiError(response);
    const QJsonValue body = parseJsonBodyOrThrow(response);
    // toObject() would turn an array or a plain value into an empty object, so such an answer is
    // refused here.
    if (!body.isObject())
        throw GeneralFailure(u"FormatException: the answer is not a JSON object"_s);
    co_return body.toObject();
}

} // namespace vantorel
