#pragma once

#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "foundation/net/api_client.h"
#include "settings/contact_form.h"

namespace vantorel {

class SessionStore;

// The chosen file as it was when picked.
struct ContactAttachment
{
    QString path;
    QString fileName;
    qint64 size = 0;
};

// The state of Contact Us and what its controls do; the screen renders it.
class ContactUsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContactUsController)
public:
    explicit ContactUsController(SessionStore &session, QObject *parent = nullptr);
    ~ContactUsController() override;

    const QString &severity() const { return m_severity; }
    const QString &requestType() const { return m_requestType; }
    const std::optional<ContactAttachment> &attachment() const { return m_attachment; }
    bool isSubmitting() const { return m_submitting; }
    bool isPrefilled() const { return m_prefilled; }
    const ContactFieldErrors &fieldErrors() const { return m_errors; }
    // The address the card shows and the copy button copies.
    QString supportEmail() const;

    // An empty value falls back to "P2" / "feedback"; ignored while submitting.
    void setSeverity(const QString &value);
    void setRequestType(const QString &value);

    // The session's name and e-mail, the first time only; none afterwards, so edits stay.
    std::optional<ContactFormFields> prefillContactForm();
    // The picker's answer (empty: nothing chosen). A name outside the accepted types or a file
    // over 5 MB is refused with a message and the earlier choice stays.
    void acceptPickedFile(const QString &path);
    void removeContactAttachment();
    // Puts the support address on the clipboard and says so.
    void copySupportEmail();
    // Checks the fields and sends the request. True when support has it; the screen then closes.
    QCoro::Task<bool> submitContactRequest(ContactFormFields fields);

Q_SIGNALS:
    void changed();
    // A text for the app-wide message bar, already in the current language.
    void messageRequested(const QString &text);
    // The request went through: the screen closes.
    void submitted();

private:
    void setSubmitting(bool submitting);

    SessionStore &m_session;
    ApiClient m_api;
    QString m_severity = kDefaultContactSeverity;
    QString m_requestType = kDefaultContactRequestType;
    std::optional<ContactAttachment> m_attachment;
    ContactFieldErrors m_errors;
    bool m_submitting = false;
    bool m_prefilled = false;
};

} // namespace vantorel
