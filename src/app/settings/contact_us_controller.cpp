/*
 * Holds the state of the contact form and carries out its actions. Changes to that state are
 * announced with changed(), while results for the user go out through messageRequested(). A
 * submission checks the fields, raises the submitting flag, awaits the request and then lowers the
 * flag again. While the flag is up, the choices and the attachment cannot be altered.
 */
#include "settings/contact_us_controller.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "settings/contact_requests.h"
#include "settings/contact_support_email.h"
#include "settings/contact_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The session is kept by reference, so it has to outlive the controller.
ContactUsController::ContactUsController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

ContactUsController::~ContactUsController() = default;

QString ContactUsController::supportEmail() const
{
    return supportEmailOf(m_session);
}

void ContactUsController::setSeverity(const QString &value)
{
    if (m_submitting)
        return;
    m_severity = value.isEmpty() ? kDefaultContactSeverity : value;
    Q_EMIT changed();
}

void ContactUsController::setRequestType(const QString &value)
{
    if (m_submitting)
        return;
    m_requestType = value.isEmpty() ? kDefaultContactRequestType : value;
    Q_EMIT changed();
}

// The flag is set even if the session has neither name nor e-mail: the first call then returns
// empty texts and later calls nullopt.
std::optional<ContactFormFields> ContactUsController::prefillContactForm()
{
    if (m_prefilled)
        return std::nullopt;
    m_prefilled = true;
    return ContactFormFields{.name = m_session.name().value_or(QString()), .email = m_session.email().value_or(QString())};
}

// Checks go from name to readability to size, and m_attachment is assigned only after the last
// one, so a refusal leaves it untouched.
void ContactUsController::acceptPickedFile(const QString &path)
{
    if (path.isEmpty() || m_submitting)
        return;
    const AppLocalizations &l10n = AppLocalizations::current();
    if (!isContactAttachmentName(path)) {
        Q_EMIT messageRequested(contactText::attachmentUnsupported(l10n));
        return;
    }
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        Q_EMIT messageRequested(contactText::attachmentUnreadable(l10n));
        return;
    }
    if (file.size() > kContactAttachmentLimit) {
        Q_EMIT messageRequested(contactText::attachmentTooLarge(l10n));
        return;
    }
    // Only the path and these facts are kept, not the contents, which are read when the request is
    // made.
    m_attachment = ContactAttachment{.path = path, .fileName = file.fileName(), .size = file.size()};
    Q_EMIT changed();
}

void ContactUsController::removeContactAttachment()
{
    if (m_submitting || !m_attachment)
        return;
    m_attachment.reset();
    Q_EMIT changed();
}

void ContactUsController::copySupportEmail()
{
    const QString address = supportEmail();
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(address);
    Q_EMIT messageRequested(contactText::supportEmailCopied(AppLocalizations::current(), address));
}

void ContactUsController::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    Q_EMIT changed();
}

QCoro::Task<bool> ContactUsController::submitContactRequest(ContactFormFields fields)
{
    QPointer self(this);
    if (m_submitting)
        co_return false;
    // The whole set of errors is replaced and announced even when the check passes, so messages
    // from an earlier attempt disappear.
    m_errors = checkContactForm(fields, AppLocalizations::current());
    Q_EMIT changed();
    if (m_errors.any())
        co_return false;
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return false;
    // Raised before the first co_await, so a second call made while the request runs ends at the
    // guard above.
    setSubmitting(true);
    ContactSubmission submission{.name = fields.name.trimmed(),
                                 .email = fields.email.trimmed(),
                                 .severity = m_severity,
                                 .category = m_requestType,
                                 .subject = fields.subject.trimmed(),
                                 .description = fields.description.trimmed(),
                                 .attachmentPath = m_attachment ? std::optional(m_attachment->path) : std::nullopt};
    // sendContactRequest() takes the client by reference. This copy lives in the coroutine frame
    // and stays valid if the controller is destroyed during the wait.
    const ApiClient api = m_api;
    bool sent = false;
    QString message;
    try {
        QCoro::Task<QJsonObject> sending = sendContactRequest(api, token, std::move(submission));
        co_await std::move(sending);
        sent = true;
    } catch (const std::exception &error) {
        const AppLocalizations &l10n = AppLocalizations::current();
        message = contactText::submitFailed(l10n) + u": "_s + localizeApiError(l10n, error);
    }
    // The controller may be gone after the wait; from here on members are touched only if it still
    // exists.
    if (!self)
        co_return sent;
    setSubmitting(false);
    // The screen closes on submitted(); nothing of this object is touched after it.
    if (sent) {
        Q_EMIT messageRequested(contactText::submitted(AppLocalizations::current()));
        Q_EMIT submitted();
    } else {
        Q_EMIT messageRequested(message);
    }
    co_return sent;
}

} // namespace vantorel
