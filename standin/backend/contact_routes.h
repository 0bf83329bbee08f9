#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantorel::standin {

class RouteTable;
struct BackendContext;

// A support request as it arrived; of the attachment only its name, size and digest are kept.
struct ContactRecord
{
    qint64 id = 0;
    QString account; // the bearer's e-mail
    QStringList parts; // part names in the order they came
    QString name;
    QString email;
    QString severity;
    QString category;
    QString subject;
    QString description;
    std::optional<QString> attachmentName;
    qint64 attachmentSize = 0;
    QByteArray attachmentSha256; // hex
};

// What the control listener may change about the support desk while the stand-in runs.
struct ContactDesk
{
    bool configured = true;
    std::vector<ContactRecord> received;
};

// The largest attachment taken: 5 × 1024 × 1024 bytes.
inline constexpr qint64 kContactAttachmentLimit = 5 * 1024 * 1024;

// POST "/contact-requests", a multipart form with a bearer token: the text parts "name", "email",
// "severity", "category", "subject", "description" and at most one file part "attachment".
// Refusals, in the order they are checked: 401 without a session; 503
// "contact_support_not_configured" while the desk is switched off; 400 {"detail"} for a body
// that is no multipart form or carries two attachments; 400 "contact_severity_invalid" (not P0
// to P3), "contact_category_invalid" (not feedback, feature_request, bug_report or other);
// 400 "field_length_invalid" with {"field", "minimum", "maximum"} for a trimmed name outside 1 to
// 100 characters, then "invalid_email_address" for an e-mail that is no local@domain.tld, then the
// subject (1 to 160) and the description (10 to 5000); 413 "contact_attachment_too_large" past
// the limit; 400 "contact_attachment_unsupported" for a name outside pdf, png, jpg, jpeg, webp,
// txt, log, csv, json or content that does not match its extension. Answers 200
// {"id", "status": "received", "message": "contact_request_submitted"}.
void registerContactRoutes(RouteTable &routes, const BackendContext &context, std::shared_ptr<ContactDesk> desk);

} // namespace vantorel::standin
