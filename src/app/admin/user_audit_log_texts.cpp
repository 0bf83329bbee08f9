/*
 * Supplies the wording of the audit log screen, each function passing its text to pick() in the
 * same order: English, Malay, Simplified Chinese, Traditional Chinese. Swapping two arguments
 * would still compile but show the wrong language.
 */
#include "admin/user_audit_log_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::userAuditLogText {

QString title(const AppLocalizations &l)
{
    return l.pick(u"Audit Log", u"Log Audit", u"审计日志", u"稽核日誌");
}

QString logTime(const AppLocalizations &l)
{
    return l.pick(u"Log Date/Time", u"Tarikh/Masa Log", u"日志日期/时间", u"日誌日期/時間");
}

// Carries its own colon and space, unlike the bare labels beside it, so the value can follow
// directly.
QString userAgent(const AppLocalizations &l)
{
    return l.pick(u"User-Agent: ", u"Ejen Pengguna: ", u"用户代理: ", u"使用者代理程式: ");
}

QString adminNote(const AppLocalizations &l)
{
    return l.pick(u"Administrator Note", u"Nota Pentadbir", u"管理员备注", u"管理員備註");
}

QString details(const AppLocalizations &l)
{
    return l.pick(u"Details", u"Butiran", u"详情", u"詳細資料");
}

QString empty(const AppLocalizations &l)
{
    return l.pick(u"No audit activity found", u"Tiada aktiviti audit ditemui", u"未找到审计活动", u"找不到稽核活動");
}

QString fetchFailed(const AppLocalizations &l)
{
    return l.pick(u"Error fetching audit log", u"Ralat semasa mendapatkan log audit", u"获取审计日志时出错",
                  u"取得稽核日誌時發生錯誤");
}

} // namespace vantorel::userAuditLogText
