#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

class AppLocalizations;

// The Contact Us form apart from its widgets: the choices, the attachment rules and the checks
// that run when Submit is pressed.

// 5 × 1024 × 1024: a file of exactly this size goes, one byte more does not.
inline constexpr qint64 kContactAttachmentLimit = 5 * 1024 * 1024;
inline constexpr int kContactNameMaxLength = 100;
inline constexpr int kContactSubjectMaxLength = 160;
inline constexpr int kContactDescriptionMaxLength = 5000;
inline constexpr int kContactDescriptionMinLength = 10;

inline const QString kDefaultContactSeverity = QStringLiteral("P2");
inline const QString kDefaultContactRequestType = QStringLiteral("feedback");

// One dropdown entry: the value sent and its label in the current language.
struct ContactChoice
{
    QString value;
    QString label;
};

// P0 to P3, sent as "severity".
QList<ContactChoice> contactSeverities(const AppLocalizations &language);
// feedback, feature_request, bug_report, other, sent as "category".
QList<ContactChoice> contactRequestTypes(const AppLocalizations &language);

// "pdf", "png", "jpg", "jpeg", "webp", "txt", "log", "csv", "json".
const QStringList &contactAttachmentExtensions();
// The file picker's filter: the group label and every accepted extension.
QString contactAttachmentFilter(const AppLocalizations &language);
// Whether the file's name ends in an accepted extension, in any case.
bool isContactAttachmentName(const QString &path);

struct ContactFormFields
{
    QString name;
    QString email;
    QString subject;
    QString description;
};

// The first failing message of each field, none where the field passes.
struct ContactFieldErrors
{
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> subject;
    std::optional<QString> description;

    bool any() const { return name || email || subject || description; }
};

// Characters as the backend counts them: code points, so an emoji is one.
qsizetype contactCharacterCount(const QString &text);

ContactFieldErrors checkContactForm(const ContactFormFields &fields, const AppLocalizations &language);

} // namespace vantorel
