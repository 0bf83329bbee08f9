/*
 * Turns the action codes, times and JSON details of audit entries into words for the screen. A
 * label is looked up among the Telegram events first, then from code to message key to localized
 * text; details take the Telegram wording first and otherwise become compact JSON. The
 * administrator's note is read by a function of its own and cut from that JSON, so it does not
 * appear twice. Codes without an entry come back unchanged, and the only state kept is the lookup
 * indexes, each built once on first use.
 */
#include "admin/audit_texts.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/session/session_values.h"
#include "foundation/values/date_parsing.h"
#include "foundation/values/json_values.h"
#include "l10n/common_words.h"
#include "l10n/localized_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Matches by prefix and so is wider than the two event names telegramAuditLabel knows: another
// event of this family can get Telegram details while its label stays the raw code.
constexpr QStringView kTelegramFamily = u"telegram_trend_subscription.";

// Action code to message key; the key gives the label, so codes that share a key share a label.
struct ActionKey
{
    QStringView code;
    QStringView key;
};

// Each key here needs its entry in kActionLabels; without one auditActionLabel finds no text and
// shows the code. The changed, confirmed and reverted participation codes share one key, while the
// expired one has its own.
constexpr ActionKey kActionKeys[] = {
    {u"account.registered", u"auditAccountRegistered"},
    {u"account.approved", u"auditAccountApproved"},
    {u"account.status_changed", u"auditAccountStatusChanged"},
    {u"auth.login", u"auditLogin"},
    {u"auth.login_failed", u"auditLoginFailed"},
    {u"auth.logout", u"auditLogout"},
    {u"auth.app_closed", u"auditAppClosed"},
    {u"session.expired", u"auditSessionExpired"},
    {u"session.revoked", u"auditSessionRevoked"},
    {u"account_reset.requested", u"auditResetRequested"},
    {u"account_reset.completed", u"auditResetCompleted"},
    {u"password.changed", u"auditPasswordChanged"},
    {u"profile.name_changed", u"auditNameChanged"},
    {u"profile.timezone_changed", u"auditTimezoneChanged"},
    {u"authenticator.enabled", u"auditAuthenticatorEnabled"},
    {u"authenticator.reconfiguration_started", u"auditAuthenticatorSetupStarted"},
    {u"authenticator.reconfigured", u"auditAuthenticatorReconfigured"},
    {u"authenticator.reset_by_administrator", u"auditAuthenticatorReset"},
    {u"participation.changed", u"auditParticipationChanged"},
    {u"participation.confirmed", u"auditParticipationChanged"},
    {u"participation.reverted", u"auditParticipationChanged"},
    {u"participation.expired", u"auditParticipationExpired"},
    {u"coin.added", u"auditCoinAdded"},
    {u"coin.deleted", u"auditCoinDeleted"},
    {u"coin.bulk_deleted", u"auditCoinsDeleted"},
    {u"announcement.created", u"auditAnnouncementCreated"},
    {u"announcement.status_changed", u"auditAnnouncementStatusChanged"},
    {u"contact_request.submitted", u"auditContactRequestSubmitted"},
    {u"donation.invoice_created", u"auditDonationInvoiceCreated"},
    {u"donation.invoice_cancelled", u"auditDonationInvoiceCancelled"},
    {u"donation.submitted", u"auditDonationSubmitted"},
    {u"donation.reviewed", u"auditDonationReviewed"},
    {u"agreement.accepted", u"auditAgreementAccepted"},
};

// The four texts of an entry are filled by position, so a new entry must give its languages in the
// same order as the others.
constexpr CatalogueEntry kActionLabels[] = {
    {u"auditAccountRegistered", {u"Account registered", u"Akaun didaftarkan", u"账户已注册", u"帳戶已註冊"}},
    {u"auditAccountApproved", {u"Account approved", u"Akaun diluluskan", u"账户已批准", u"帳戶已核准"}},
    {u"auditAccountStatusChanged",
     {u"Account status changed", u"Status akaun diubah", u"账户状态已更改", u"帳戶狀態已變更"}},
    {u"auditLogin", {u"Signed in", u"Log masuk", u"已登录", u"已登入"}},
    {u"auditLoginFailed", {u"Sign-in failed", u"Log masuk gagal", u"登录失败", u"登入失敗"}},
    {u"auditLogout", {u"Signed out", u"Log keluar", u"已退出登录", u"已登出"}},
    {u"auditAppClosed", {u"App closed", u"Aplikasi ditutup", u"应用已关闭", u"應用程式已關閉"}},
    {u"auditSessionExpired", {u"Session expired", u"Sesi tamat tempoh", u"会话已过期", u"工作階段已過期"}},
    {u"auditSessionRevoked", {u"Session revoked", u"Sesi dibatalkan", u"会话已撤销", u"工作階段已撤銷"}},
    {u"auditResetRequested",
     {u"Account reset requested", u"Tetapan semula akaun diminta", u"已请求重置账户", u"已要求重設帳戶"}},
    {u"auditResetCompleted",
     {u"Account reset completed", u"Tetapan semula akaun selesai", u"账户重置已完成", u"帳戶重設已完成"}},
    {u"auditPasswordChanged", {u"Password changed", u"Kata laluan ditukar", u"密码已更改", u"密碼已變更"}},
    {u"auditNameChanged", {u"Profile name changed", u"Nama profil ditukar", u"个人资料名称已更改", u"個人資料名稱已變更"}},
    {u"auditTimezoneChanged", {u"Timezone changed", u"Zon waktu ditukar", u"时区已更改", u"時區已變更"}},
    {u"auditAuthenticatorEnabled",
     {u"Authenticator enabled", u"Pengesah didayakan", u"已启用身份验证器", u"已啟用驗證器"}},
    {u"auditAuthenticatorSetupStarted",
     {u"Authenticator setup started", u"Persediaan pengesah dimulakan", u"已开始设置身份验证器", u"已開始設定驗證器"}},
    {u"auditAuthenticatorReconfigured",
     {u"Authenticator reconfigured", u"Pengesah dikonfigurasi semula", u"身份验证器已重新配置", u"驗證器已重新設定"}},
    {u"auditAuthenticatorReset",
     {u"Authenticator reset by administrator", u"Pengesah ditetapkan semula oleh pentadbir", u"管理员已重置身份验证器",
      u"管理員已重設驗證器"}},
    {u"auditParticipationChanged",
     {u"PREMIUM participation changed", u"Penyertaan PREMIUM diubah", u"PREMIUM 参与已更改", u"PREMIUM 參與已變更"}},
    {u"auditParticipationExpired",
     {u"PREMIUM participation expired", u"Penyertaan PREMIUM tamat tempoh", u"PREMIUM 参与已过期",
      u"PREMIUM 參與已過期"}},
    {u"auditCoinAdded", {u"Coin added", u"Syiling ditambah", u"已添加币种", u"已新增幣種"}},
    {u"auditCoinDeleted", {u"Coin deleted", u"Syiling dipadam", u"已删除币种", u"已刪除幣種"}},
    {u"auditCoinsDeleted", {u"Coins deleted", u"Syiling dipadam", u"已删除币种", u"已刪除幣種"}},
    {u"auditAnnouncementCreated", {u"Announcement created", u"Pengumuman dicipta", u"公告已创建", u"公告已建立"}},
    {u"auditAnnouncementStatusChanged",
     {u"Announcement status changed", u"Status pengumuman diubah", u"公告状态已更改", u"公告狀態已變更"}},
    {u"auditContactRequestSubmitted",
     {u"Contact request submitted", u"Permintaan hubungan dihantar", u"联系请求已提交", u"聯絡請求已提交"}},
    {u"auditDonationInvoiceCreated",
     {u"Donation invoice created", u"Invois derma dicipta", u"捐赠发票已创建", u"捐贈發票已建立"}},
    {u"auditDonationInvoiceCancelled",
     {u"Donation invoice cancelled", u"Invois derma dibatalkan", u"捐赠发票已取消", u"捐贈發票已取消"}},
    {u"auditDonationSubmitted",
     {u"Donation submitted for review", u"Derma dihantar untuk semakan", u"捐赠已提交审核", u"捐贈已提交審核"}},
    {u"auditDonationReviewed", {u"Donation reviewed", u"Derma disemak", u"捐赠已审核", u"捐贈已審核"}},
    {u"auditAgreementAccepted",
     {u"User Agreement accepted", u"Perjanjian Pengguna diterima", u"已接受用户协议", u"已接受使用者協議"}},
};

constexpr LocalizedText kSubscriptionRequested{u"Telegram subscription requested", u"Langganan Telegram diminta",
                                               u"已请求 Telegram 订阅", u"已要求 Telegram 訂閱"};
constexpr LocalizedText kSubscriptionCancelled{u"Telegram subscription cancelled", u"Langganan Telegram dibatalkan",
                                               u"Telegram 订阅已取消", u"Telegram 訂閱已取消"};
constexpr LocalizedText kTrendSummaries{u"Trend Summaries", u"Ringkasan Trend", u"趋势摘要", u"趨勢摘要"};
constexpr LocalizedText kTrendStatus{u"Trend Status", u"Status Trend", u"趋势状态", u"趨勢狀態"};

// Keyed by the status code itself, so a lookup needs no step through a second table as the actions
// do.
constexpr CatalogueEntry kSubscriptionStatuses[] = {
    {u"ACTION_REQUIRED",
     {u"Waiting for Telegram confirmation", u"Menunggu pengesahan Telegram", u"等待 Telegram 确认",
      u"等待 Telegram 確認"}},
    {u"PENDING_CONFIGURATION",
     {u"Telegram configuration pending", u"Konfigurasi Telegram belum selesai", u"Telegram 配置待处理",
      u"Telegram 設定待處理"}},
    {u"SUBSCRIBED", {u"Subscribed", u"Dilanggan", u"已订阅", u"已訂閱"}},
    {u"PARTIALLY_SUBSCRIBED", {u"Partially subscribed", u"Dilanggan sebahagian", u"部分订阅", u"部分訂閱"}},
    {u"UNSUBSCRIBED", {u"Unsubscribed", u"Langganan dihentikan", u"已取消订阅", u"已取消訂閱"}},
};

// A value without a text form becomes the empty string, so callers test for empty text instead of
// handling an optional.
QString textOf(const QJsonValue &value)
{
    return jsonTextForm(value).value_or(QString());
}

// Both answers are written out: false gives the label with the word for no, not a missing part.
QString flagPart(const AppLocalizations &language, const LocalizedText &label, bool on)
{
    return label.in(language) + words::kPrefixSeparator + (on ? yesText(language) : noText(language));
}
} // namespace

QString auditActionLabel(const AppLocalizations &language, const QString &action)
{
    // Must come before the table, which has no rows for the Telegram events; without this step
    // they would show as raw codes.
    if (const std::optional<QString> telegram = telegramAuditLabel(language, action))
        return *telegram;
    // Built on the first call and kept for the run. It is independent of the language, which is
    // applied to the found text on each call, so a language change needs no rebuild.
    static const CatalogueIndex labels(kActionLabels);
    for (const ActionKey &entry : kActionKeys) {
        if (entry.code == action) {
            // A key without a text does not end the search; the loop runs on and the code itself
            // is returned at the end.
            if (const LocalizedText *text = labels.text(entry.key))
                return text->in(language);
        }
    }
    return action;
}

QString formatAuditLogTime(const QJsonValue &createdAt)
{
    const QString text = textOf(createdAt);
    const std::optional<QDateTime> parsed = tryParseDateTime(text);
    // Text that cannot be parsed is shown as received, so an odd time stays readable on the
    // screen.
    if (!parsed)
        return text;
    // A zoned time arrives as UTC; one without a zone is already the local time as written.
    const QDateTime shown = parsed->timeSpec() == Qt::UTC ? parsed->toLocalTime() : *parsed;
    const QDate date = shown.date();
    const QTime time = shown.time();
    // Each arg() fills the lowest marker still open, so the calls must follow the order %1 to %6.
    // The widths pad with zeros: 5 March 2024, 7:08:09, gives "2024-03-05 07:08:09".
    return u"%1-%2-%3 %4:%5:%6"_s.arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

std::optional<QString> telegramAuditLabel(const AppLocalizations &language, const QString &eventType)
{
    if (eventType == u"telegram_trend_subscription.requested"_s)
        return kSubscriptionRequested.in(language);
    if (eventType == u"telegram_trend_subscription.unsubscribed"_s)
        return kSubscriptionCancelled.in(language);
    // No value, not the code, tells auditActionLabel to go on to its own table.
    return std::nullopt;
}

std::optional<QString> telegramAuditDetails(const AppLocalizations &language, const QString &eventType,
                                            const QJsonValue &details)
{
    // An event outside the family or details that are no object yield nothing here, which sends
    // auditDetailsText on to its JSON form.
    if (!eventType.startsWith(kTelegramFamily) || !details.isObject())
        return std::nullopt;
    const QJsonObject map = details.toObject();
    QStringList parts;
    const QJsonValue service = map.value(u"service"_s);
    // A named service wins over the two flags, which are then not read even if they are present.
    if (!service.isUndefined() && !service.isNull()) {
        parts.append(telegramServiceLabel(language, textOf(service)));
    } else {
        // Only a real boolean counts: a flag that is missing, null or written as text is left out,
        // not shown as "no".
        if (const QJsonValue summaries = map.value(u"trend_summaries"_s); summaries.isBool())
            parts.append(flagPart(language, kTrendSummaries, summaries.toBool()));
        if (const QJsonValue status = map.value(u"trend_status"_s); status.isBool())
            parts.append(flagPart(language, kTrendStatus, status.toBool()));
    }
    // The status is added in both cases, after the service or the flags, and an empty one adds no
    // part and so no stray separator.
    if (const QString status = textOf(map.value(u"status"_s)); !status.isEmpty())
        parts.append(telegramSubscriptionStatusLabel(language, status));
    if (parts.isEmpty())
        return std::nullopt;
    // In English {"service": "trend_status", "status": "SUBSCRIBED"} gives "Trend Status", the
    // dot, then "Subscribed"; with the status alone there is no dot.
    return parts.join(words::kMiddleDot);
}

QString telegramServiceLabel(const AppLocalizations &language, const QString &service)
{
    if (service == u"trend_summaries"_s)
        return kTrendSummaries.in(language);
    if (service == u"trend_status"_s)
        return kTrendStatus.in(language);
    // A service other than the two known ones is shown by its code.
    return service;
}

QString telegramSubscriptionStatusLabel(const AppLocalizations &language, const QString &status)
{
    static const CatalogueIndex statuses(kSubscriptionStatuses);
    // Statuses are looked up as received, with no trimming or change of case here, and one without
    // an entry is shown by its code.
    if (const LocalizedText *text = statuses.text(status))
        return text->in(language);
    return status;
}

std::optional<QString> auditAdminNote(const QJsonValue &details)
{
    if (!details.isObject())
        return std::nullopt;
    // Trimming leaves no value for a blank note, so callers need not tell a blank note from a
    // missing one.
    return trimToNull(details.toObject().value(u"admin_note"_s));
}

std::optional<QString> auditDetailsText(const AppLocalizations &language, const QString &action,
                                        const QJsonValue &details, const QStringList &keyOrder)
{
    // A Telegram event with none of the expected members gives no value here and still gets the
    // JSON text below.
    if (std::optional<QString> telegram = telegramAuditDetails(language, action, details))
        return telegram;
    if (!details.isObject())
        return std::nullopt;
    QJsonObject rest = details.toObject();
    // Removed before the test for empty, so details holding nothing but a note give no text. Its
    // name in keyOrder then finds no member and is passed over.
    rest.remove(u"admin_note"_s);
    if (rest.isEmpty())
        return std::nullopt;
    OrderedJsonMembers members;
    for (const QString &key : keyOrder) {
        // take() moves the member out, so a name listed twice is written once and the rest holds
        // just what the order did not name. For members a, b, c and the order c, a the result is
        // c, a, b.
        if (rest.contains(key))
            members.append({key, rest.take(key)});
    }
    // Members the order does not name (an answer read without it) follow in sorted order.
    for (auto it = rest.constBegin(); it != rest.constEnd(); ++it)
        members.append({it.key(), it.value()});
    return orderedJsonObjectText(members);
}

} // namespace vantorel
