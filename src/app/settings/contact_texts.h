/*
 * Declares the wording of the contact form as free functions that take the language to use and
 * return a finished QString. The controller uses them for its messages and the screen for
 * captions, tooltips and hints, both passing AppLocalizations::current() at the moment of use.
 */
#pragma once

#include <QString>

namespace vantorel {

// A forward declaration is enough because the functions take it by reference; callers that need
// current() include the full header themselves.
class AppLocalizations;

// The texts of Contact Us.
namespace contactText {
QString title(const AppLocalizations &language);
QString supportEmailTitle(const AppLocalizations &language);
QString copySupportEmail(const AppLocalizations &language);
// "Support email copied: " and the address.
QString supportEmailCopied(const AppLocalizations &language, const QString &address);
QString intro(const AppLocalizations &language);
QString severity(const AppLocalizations &language);
QString requestType(const AppLocalizations &language);
QString name(const AppLocalizations &language);
QString email(const AppLocalizations &language);
QString subject(const AppLocalizations &language);
QString description(const AppLocalizations &language);
QString nameRequired(const AppLocalizations &language);
QString emailRequired(const AppLocalizations &language);
QString emailInvalid(const AppLocalizations &language);
QString subjectRequired(const AppLocalizations &language);
QString descriptionRequired(const AppLocalizations &language);
QString descriptionTooShort(const AppLocalizations &language);
QString attachment(const AppLocalizations &language);
// The size and file types named here are plain text, so they have to follow the limits the
// controller applies.
QString attachmentHint(const AppLocalizations &language);
QString removeAttachment(const AppLocalizations &language);
QString attachmentFilterLabel(const AppLocalizations &language);
QString attachmentTooLarge(const AppLocalizations &language);
QString attachmentUnsupported(const AppLocalizations &language);
QString attachmentUnreadable(const AppLocalizations &language);
QString submit(const AppLocalizations &language);
QString submitted(const AppLocalizations &language);
QString submitFailed(const AppLocalizations &language);
} // namespace contactText

} // namespace vantorel
