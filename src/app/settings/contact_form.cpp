/*
 * Holds the rules of the contact form: its choices, the accepted attachment types and the checks
 * on the typed fields. The functions keep no state between calls, and the texts follow the
 * language passed in. One extension list serves both the dialog filter and the name test, so the
 * two cannot drift apart.
 */
#include "settings/contact_form.h"

#include <QFileInfo>

#include "l10n/app_localizations.h"
#include "settings/contact_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QList<ContactChoice> contactSeverities(const AppLocalizations &l)
{
    // The first text of each entry is the same in every language, while the second is the
    // translated label.
    return {{u"P0"_s, l.pick(u"P0 - Critical", u"P0 - Kritikal", u"P0 - 严重", u"P0 - 嚴重")},
            {u"P1"_s, l.pick(u"P1 - High", u"P1 - Tinggi", u"P1 - 高", u"P1 - 高")},
            {u"P2"_s, l.pick(u"P2 - Medium", u"P2 - Sederhana", u"P2 - 中", u"P2 - 中")},
            {u"P3"_s, l.pick(u"P3 - Low", u"P3 - Rendah", u"P3 - 低", u"P3 - 低")}};
}

QList<ContactChoice> contactRequestTypes(const AppLocalizations &l)
{
    return {{u"feedback"_s, l.pick(u"Feedback", u"Maklum Balas", u"反馈", u"意見回饋")},
            {u"feature_request"_s, l.pick(u"Feature Request", u"Permintaan Ciri", u"功能请求", u"功能請求")},
            {u"bug_report"_s, l.pick(u"Bug Report", u"Laporan Pepijat", u"错误报告", u"錯誤回報")},
            {u"other"_s, l.pick(u"Other", u"Lain-lain", u"其他", u"其他")}};
}

const QStringList &contactAttachmentExtensions()
{
    // Entries must stay lower case and without a dot, because isContactAttachmentName compares
    // them with a lower-cased ending that has lost its dot.
    static const QStringList extensions{u"pdf"_s, u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s,
                                        u"txt"_s, u"log"_s, u"csv"_s, u"json"_s};
    return extensions;
}

QString contactAttachmentFilter(const AppLocalizations &language)
{
    // Gives a label followed by "(*.pdf *.png ...)", the form Qt's file dialogs take as a name
    // filter.
    QStringList patterns;
    for (const QString &extension : contactAttachmentExtensions())
        patterns.append(u"*."_s + extension);
    return contactText::attachmentFilterLabel(language) + u" ("_s + patterns.join(u' ') + u')';
}

bool isContactAttachmentName(const QString &path)
{
    // The picker's filter is only a hint: a typed name can still end in anything.
    const QString fileName = QFileInfo(path).fileName();
    // The last dot decides: "scan.old.PDF" is tested as "pdf" and accepted. A name without a dot
    // gives -1 and ".pdf" gives 0, so both are refused, and "notes." fails on its empty ending.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 && contactAttachmentExtensions().contains(fileName.mid(dot + 1).toLower());
}

qsizetype contactCharacterCount(const QString &text)
{
    // Counts code points, not UTF-16 units: an emoji stored as a surrogate pair is one character
    // here but two in QString::size().
    return text.toUcs4().size();
}

ContactFieldErrors checkContactForm(const ContactFormFields &fields, const AppLocalizations &l)
{
    // The fields are checked independently, so one pass reports all the faulty ones, with one
    // message each.
    ContactFieldErrors errors;
    if (fields.name.trimmed().isEmpty())
        errors.name = contactText::nameRequired(l);
    // Emptiness is tested first, or a blank address would be called invalid instead of missing.
    // Beyond that, a "@" anywhere is enough.
    const QString email = fields.email.trimmed();
    if (email.isEmpty())
        errors.email = contactText::emailRequired(l);
    else if (!email.contains(u'@'))
        errors.email = contactText::emailInvalid(l);
    if (fields.subject.trimmed().isEmpty())
        errors.subject = contactText::subjectRequired(l);
    // Trimmed before counting, so spaces around a short description do not help it reach the
    // minimum.
    const QString description = fields.description.trimmed();
    if (description.isEmpty())
        errors.description = contactText::descriptionRequired(l);
    else if (contactCharacterCount(description) < kContactDescriptionMinLength)
        errors.description = contactText::descriptionTooShort(l);
    return errors;
}

} // namespace vantorel
