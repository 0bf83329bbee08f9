/*
 * Supplies the wording of the Telegram screen, its messages and its dialogs. Each function hands
 * its variants to l10n.pick in the same order: English, Malay, Simplified Chinese, Traditional
 * Chinese; a swapped pair would still compile and show the wrong language. The result is a
 * finished string, so a text already fetched does not follow a later language change and has to be
 * fetched again. Two functions also build a sentence around a service title.
 */
#include "account/telegram/telegram_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::telegramText {

QString screenTitle(const AppLocalizations &l10n)
{
    // The requestFailed texts spell out this same name in each language, so a renamed screen needs
    // both changed.
    return l10n.pick(u"Telegram Trend Info", u"Info Trend Telegram", u"Telegram 趋势资讯", u"Telegram 趨勢資訊");
}

QString entrySubtitle(const AppLocalizations &l10n)
{
    return l10n.pick(u"Subscribe to trend summaries and status alerts",
                     u"Langgan ringkasan trend dan amaran status", u"订阅趋势摘要和状态提醒",
                     u"訂閱趨勢摘要和狀態提醒");
}

QString introduction(const AppLocalizations &l10n)
{
    return l10n.pick(
        u"Choose the Telegram trend services you want. After submitting, open each Telegram invite to complete "
        u"your subscription.",
        u"Pilih perkhidmatan trend Telegram yang anda mahu. Selepas menghantar, buka setiap jemputan Telegram "
        u"untuk melengkapkan langganan anda.",
        u"请选择您需要的 Telegram 趋势服务。提交后，请逐一打开 Telegram 邀请以完成订阅。",
        u"請選擇您需要的 Telegram 趨勢服務。提交後，請逐一開啟 Telegram 邀請以完成訂閱。");
}

QString usernameLabel(const AppLocalizations &l10n)
{
    // The label says ID, but the controller checks its username value as a name that starts with a
    // letter and sends it as telegram_id; a purely numeric ID is refused.
    return l10n.pick(u"Telegram ID", u"ID Telegram", u"Telegram ID", u"Telegram ID");
}

QString usernameHint(const AppLocalizations &l10n)
{
    return l10n.pick(u"@username", u"@namapengguna", u"@用户名", u"@使用者名稱");
}

QString usernameInvalid(const AppLocalizations &l10n)
{
    // The 5–32 here restates the pattern in isValidTelegramUsername: one first letter plus 4 to 31
    // more characters, with an optional @ left out of the count. Nothing ties the two together, so
    // change them as a pair.
    return l10n.pick(u"Enter a valid Telegram username with 5–32 letters, numbers or underscores.",
                     u"Masukkan nama pengguna Telegram yang sah dengan 5–32 huruf, nombor atau garis bawah.",
                     u"请输入有效的 Telegram 用户名，由 5–32 个字母、数字或下划线组成。",
                     u"請輸入有效的 Telegram 使用者名稱，由 5–32 個字母、數字或底線組成。");
}

QString privacyNote(const AppLocalizations &l10n)
{
    return l10n.pick(
        u"Your Telegram username is used only to manage this requested subscription. A bot cannot add an account "
        u"from its username alone.",
        u"Nama pengguna Telegram anda hanya digunakan untuk mengurus langganan yang diminta ini. Bot tidak boleh "
        u"menambah akaun hanya daripada nama penggunanya.",
        u"您的 Telegram 用户名仅用于管理此订阅申请。机器人无法仅凭用户名添加账户。",
        u"您的 Telegram 使用者名稱僅用於管理此訂閱申請。機器人無法僅憑使用者名稱加入帳戶。");
}

QString active(const AppLocalizations &l10n)
{
    return l10n.pick(u"Active", u"Aktif", u"已启用", u"已啟用");
}

QString viewSamples(const AppLocalizations &l10n)
{
    return l10n.pick(u"View samples", u"Lihat contoh", u"查看示例", u"查看範例");
}

QString unsubscribe(const AppLocalizations &l10n)
{
    return l10n.pick(u"Unsubscribe", u"Berhenti langgan", u"取消订阅", u"取消訂閱");
}

QString requestSubscription(const AppLocalizations &l10n)
{
    return l10n.pick(u"Request subscription", u"Mohon langganan", u"申请订阅", u"申請訂閱");
}

QString subscribed(const AppLocalizations &l10n)
{
    return l10n.pick(u"Subscribed", u"Dilanggan", u"已订阅", u"已訂閱");
}

QString preparingInvites(const AppLocalizations &l10n)
{
    return l10n.pick(u"Preparing Telegram invites…", u"Menyediakan jemputan Telegram…", u"正在准备 Telegram 邀请…",
                     u"正在準備 Telegram 邀請…");
}

QString selectAtLeastOne(const AppLocalizations &l10n)
{
    // Sent by submitTelegramRequest when both check marks are off, before anything goes to the
    // backend.
    return l10n.pick(u"Select at least one Telegram trend service.",
                     u"Pilih sekurang-kurangnya satu perkhidmatan trend Telegram.",
                     u"请至少选择一项 Telegram 趋势服务。", u"請至少選擇一項 Telegram 趨勢服務。");
}

QString alreadyActive(const AppLocalizations &l10n)
{
    // Chosen when a request succeeds without returning invites and every checked service is in the
    // active list of the answer.
    return l10n.pick(u"Your selected Telegram services are already active.",
                     u"Perkhidmatan Telegram yang anda pilih sudah aktif.", u"您选择的 Telegram 服务已在使用中。",
                     u"您選擇的 Telegram 服務已在使用中。");
}

QString inviteNotConfigured(const AppLocalizations &l10n)
{
    // The counterpart of alreadyActive: the request went through without invites, but at least one
    // checked service is still not active.
    return l10n.pick(u"Your request was saved. An invite is not configured yet; support will follow up.",
                     u"Permintaan anda telah disimpan. Jemputan belum dikonfigurasi; pasukan sokongan akan "
                     u"menghubungi anda.",
                     u"您的申请已保存。邀请尚未配置，客服将跟进处理。", u"您的申請已儲存。邀請尚未設定，客服將跟進處理。");
}

QString requestFailed(const AppLocalizations &l10n)
{
    // Carries no closing punctuation because the controller appends a separator and the error's
    // own text. It also stands alone when an invite link is unusable, so it must read as a
    // complete message too.
    return l10n.pick(u"Unable to request Telegram Trend Info", u"Tidak dapat memohon Info Trend Telegram",
                     u"无法申请 Telegram 趋势资讯", u"無法申請 Telegram 趨勢資訊");
}

QString unsubscribeFailed(const AppLocalizations &l10n)
{
    // Used as a prefix like requestFailed, with the separator and the error text following it.
    return l10n.pick(u"Unable to unsubscribe from Telegram", u"Tidak dapat berhenti melanggan Telegram",
                     u"无法取消 Telegram 订阅", u"無法取消 Telegram 訂閱");
}

QString unsubscribeQuestion(const AppLocalizations &l10n, const QString &serviceTitle)
{
    // The title lands between two picked halves, so the spaces around it belong to the halves:
    // English and Malay carry them, Chinese has none. Losing one would give "Unsubscribe fromTrend
    // Status". Pass a title in the same language as l10n, since it is inserted unchanged.
    return l10n.pick(u"Unsubscribe from ", u"Berhenti melanggan ", u"要取消订阅", u"要取消訂閱") + serviceTitle
           + l10n.pick(u" and remove your Telegram account from this channel? You can subscribe again later.",
                       u" dan keluarkan akaun Telegram anda daripada saluran ini? Anda boleh melanggan semula kemudian.",
                       u"并将您的 Telegram 账户移出此频道吗？您之后可以重新订阅。",
                       u"並將您的 Telegram 帳戶移出此頻道嗎？您之後可以重新訂閱。");
}

QString unsubscribed(const AppLocalizations &l10n, const QString &serviceTitle)
{
    // Joined in the same way as the question; the second half starts with the full stop, so the
    // title must not bring its own.
    return l10n.pick(u"Unsubscribed from ", u"Telah berhenti melanggan ", u"已取消订阅", u"已取消訂閱") + serviceTitle
           + l10n.pick(u". You can subscribe again at any time.", u". Anda boleh melanggan semula pada bila-bila masa.",
                       u"。您可以随时重新订阅。", u"。您可以隨時重新訂閱。");
}

QString inviteTitle(const AppLocalizations &l10n)
{
    return l10n.pick(u"Complete in Telegram", u"Lengkapkan di Telegram", u"在 Telegram 中完成", u"在 Telegram 中完成");
}

QString inviteText(const AppLocalizations &l10n)
{
    // The one-member and 24-hour limits are fixed words, not values taken from the answer, so they
    // need editing by hand if the links change.
    return l10n.pick(
        u"For your privacy, Telegram requires you to open each invite yourself. Each generated link is limited to "
        u"one member and expires after 24 hours.",
        u"Demi privasi anda, Telegram memerlukan anda membuka setiap jemputan sendiri. Setiap pautan yang dijana "
        u"terhad kepada seorang ahli dan tamat tempoh selepas 24 jam.",
        u"为保护您的隐私，Telegram 要求您亲自打开每个邀请。每个生成的链接仅限一名成员使用，并在 24 小时后失效。",
        u"為保護您的隱私，Telegram 要求您親自開啟每個邀請。每個產生的連結僅限一名成員使用，並在 24 小時後失效。");
}

QString openTrendSummaries(const AppLocalizations &l10n)
{
    // The service title is written into the text instead of being taken from telegramServices, so
    // a renamed service must be changed in both places. The same holds for openTrendStatus.
    return l10n.pick(u"Open Trend Summaries", u"Buka Ringkasan Trend", u"打开趋势摘要", u"開啟趨勢摘要");
}

QString openTrendStatus(const AppLocalizations &l10n)
{
    return l10n.pick(u"Open Trend Status", u"Buka Status Trend", u"打开趋势状态", u"開啟趨勢狀態");
}

QString samplesTitle(const AppLocalizations &l10n)
{
    return l10n.pick(u"Telegram message samples", u"Contoh mesej Telegram", u"Telegram 消息示例",
                     u"Telegram 訊息範例");
}

QString close(const AppLocalizations &l10n)
{
    return l10n.pick(u"Close", u"Tutup", u"关闭", u"關閉");
}

QString cancel(const AppLocalizations &l10n)
{
    return l10n.pick(u"Cancel", u"Batal", u"取消", u"取消");
}

} // namespace vantorel::telegramText
