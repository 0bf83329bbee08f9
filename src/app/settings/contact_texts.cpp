/*
 * Supplies the wording of the contact form in four languages. Each function hands its variants to
 * AppLocalizations::pick() in one fixed order: English, Malay, Simplified Chinese, Traditional
 * Chinese. The order is the only link between a text and its language, so swapped arguments still
 * compile but show the wrong one. Nothing is cached here, so a caller that wants a text in a newly
 * chosen language has to call again, as the screen does in retranslate().
 */
#include "settings/contact_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel::contactText {

QString title(const AppLocalizations &l)
{
    return l.pick(u"Contact Us", u"Hubungi Kami", u"联系我们", u"聯絡我們");
}

QString supportEmailTitle(const AppLocalizations &l)
{
    return l.pick(u"Support email", u"E-mel sokongan", u"支持邮箱", u"支援電子郵件");
}

QString copySupportEmail(const AppLocalizations &l)
{
    return l.pick(u"Copy support email", u"Salin e-mel sokongan", u"复制支持邮箱", u"複製支援電子郵件");
}

// The address is appended after the picked text, so each variant carries its own colon: with a
// trailing space in English and Malay, full-width and without one in Chinese.
QString supportEmailCopied(const AppLocalizations &l, const QString &address)
{
    return l.pick(u"Support email copied: ", u"E-mel sokongan disalin: ", u"已复制支持邮箱：", u"已複製支援電子郵件：")
           + address;
}

QString intro(const AppLocalizations &l)
{
    return l.pick(u"Send feedback, report a problem, or request an improvement from the Vantorel support team.",
                  u"Hantar maklum balas, laporkan masalah atau minta penambahbaikan daripada pasukan sokongan Vantorel.",
                  u"向 Vantorel 支持团队发送反馈、报告问题或提出改进建议。",
                  u"向 Vantorel 支援團隊傳送意見回饋、回報問題或提出改進建議。");
}

QString severity(const AppLocalizations &l)
{
    return l.pick(u"Severity", u"Tahap Keterukan", u"严重程度", u"嚴重程度");
}

QString requestType(const AppLocalizations &l)
{
    return l.pick(u"Request Type", u"Jenis Permintaan", u"请求类型", u"請求類型");
}

QString name(const AppLocalizations &l)
{
    return l.pick(u"Name", u"Nama", u"姓名", u"姓名");
}

QString email(const AppLocalizations &l)
{
    return l.pick(u"Email", u"E-mel", u"电子邮件", u"電子郵件");
}

QString subject(const AppLocalizations &l)
{
    return l.pick(u"Subject", u"Subjek", u"主题", u"主旨");
}

QString description(const AppLocalizations &l)
{
    return l.pick(u"Description", u"Penerangan", u"描述", u"描述");
}

QString nameRequired(const AppLocalizations &l)
{
    return l.pick(u"Name is required", u"Nama diperlukan", u"请输入姓名", u"請輸入姓名");
}

QString emailRequired(const AppLocalizations &l)
{
    return l.pick(u"Email is required", u"E-mel diperlukan", u"请输入电子邮件", u"請輸入電子郵件");
}

QString emailInvalid(const AppLocalizations &l)
{
    return l.pick(u"Enter a valid email address", u"Masukkan alamat e-mel yang sah", u"请输入有效的电子邮件地址",
                  u"請輸入有效的電子郵件地址");
}

QString subjectRequired(const AppLocalizations &l)
{
    return l.pick(u"Subject is required", u"Subjek diperlukan", u"请输入主题", u"請輸入主旨");
}

QString descriptionRequired(const AppLocalizations &l)
{
    return l.pick(u"Description is required", u"Penerangan diperlukan", u"请输入描述", u"請輸入描述");
}

// The 10 is written into all four variants, so it has to change together with the length that the
// form check requires.
QString descriptionTooShort(const AppLocalizations &l)
{
    return l.pick(u"Please enter at least 10 characters", u"Sila masukkan sekurang-kurangnya 10 aksara",
                  u"请至少输入 10 个字符", u"請至少輸入 10 個字元");
}

// Serves twice on the screen: as the title of the attachment row and as the tooltip of the pick
// button.
QString attachment(const AppLocalizations &l)
{
    return l.pick(u"Attachment", u"Lampiran", u"附件", u"附件");
}

// Stands where the file name goes while no file is chosen. The row may cut it with an ellipsis;
// its tooltip then has the whole text.
QString attachmentHint(const AppLocalizations &l)
{
    return l.pick(u"Optional. PDF, image, text, CSV, JSON or log file; maximum 5 MB.",
                  u"Pilihan. Fail PDF, imej, teks, CSV, JSON atau log; maksimum 5 MB.",
                  u"可选。PDF、图片、文本、CSV、JSON 或日志文件；最大 5 MB。",
                  u"選填。PDF、圖片、文字、CSV、JSON 或記錄檔；最大 5 MB。");
}

QString removeAttachment(const AppLocalizations &l)
{
    return l.pick(u"Remove attachment", u"Buang lampiran", u"移除附件", u"移除附件");
}

QString attachmentFilterLabel(const AppLocalizations &l)
{
    return l.pick(u"Contact attachment", u"Lampiran hubungan", u"联系附件", u"聯絡附件");
}

// Shown for a size above kContactAttachmentLimit; a file of exactly that size passes, which is why
// the text says "or smaller".
QString attachmentTooLarge(const AppLocalizations &l)
{
    return l.pick(u"Attachment must be 5 MB or smaller", u"Lampiran mestilah 5 MB atau lebih kecil",
                  u"附件不得超过 5 MB", u"附件不得超過 5 MB");
}

QString attachmentUnsupported(const AppLocalizations &l)
{
    return l.pick(u"Unsupported attachment type", u"Jenis lampiran tidak disokong", u"不支持的附件类型",
                  u"不支援的附件類型");
}

// Covers a path that is not a regular file, such as a folder, as well as a file without read
// permission.
QString attachmentUnreadable(const AppLocalizations &l)
{
    return l.pick(u"The attachment could not be read", u"Lampiran tidak dapat dibaca", u"无法读取附件",
                  u"無法讀取附件");
}

QString submit(const AppLocalizations &l)
{
    return l.pick(u"Submit", u"Hantar", u"提交", u"提交");
}

QString submitted(const AppLocalizations &l)
{
    return l.pick(u"Your request has been submitted to support.",
                  u"Permintaan anda telah dihantar kepada pasukan sokongan.", u"您的请求已提交给支持团队。",
                  u"您的請求已提交給支援團隊。");
}

// Has no closing stop because the controller continues the sentence with ": " and the localized
// error.
QString submitFailed(const AppLocalizations &l)
{
    return l.pick(u"Unable to submit contact request", u"Tidak dapat menghantar permintaan hubungan",
                  u"无法提交联系请求", u"無法提交聯絡請求");
}

} // namespace vantorel::contactText
