/*
 * Supplies the wording of the validation, history and alert dialogs in English, Malay, Simplified
 * Chinese and Traditional Chinese. Every function goes through the one local pick, which asks for
 * the current language at the moment of the call. Nothing is cached, so text already placed in a
 * widget keeps its old language until the caller fetches it again.
 */
#include "panels/trends/tracker/dialogs/tracker_dialog_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::trackerDialogText {
namespace {
// All four parameters have the same type, so swapped translations compile without a warning. Keep
// the order English, Malay, Simplified, Traditional in each call.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString validationNote()
{
    return pick(u"Observed direction-adjusted returns after genuine lifecycle changes. This is validation evidence, "
                u"not a forecast or trading result.",
                u"Pulangan terlaras arah yang diperhatikan selepas perubahan kitar hayat yang tulen. Ini bukti "
                u"pengesahan, bukan ramalan atau hasil dagangan.",
                u"真实生命周期变化之后观察到的方向调整收益。这是验证证据，不是预测或交易结果。",
                u"真實生命週期變化之後觀察到的方向調整收益。這是驗證證據，不是預測或交易結果。");
}
QString validationFailed()
{
    return pick(u"Could not load forward validation. Please try again.",
                u"Tidak dapat memuatkan pengesahan prestasi hadapan. Sila cuba lagi.", u"无法加载前向表现验证，请重试。",
                u"無法載入前向表現驗證，請重試。");
}
QString validationEmpty()
{
    return pick(u"No mature forward outcomes in this window yet.",
                u"Belum ada hasil hadapan yang matang dalam tempoh ini.", u"此时间窗口内尚无已成熟的前向结果。",
                u"此時間窗口內尚無已成熟的前向結果。");
}
QString validationMeasured()
{
    return pick(u"Measured from the next 5-minute futures candle open to the selected horizon close.",
                u"Diukur dari harga buka lilin niaga hadapan 5 minit berikutnya hingga harga tutup tempoh yang dipilih.",
                u"从下一根 5 分钟期货 K 线的开盘价计算至所选周期的收盘价。",
                u"從下一根 5 分鐘期貨 K 線的開盤價計算至所選週期的收盤價。");
}
// The 20 is only wording. The readings take the verdict from the answer and do not count samples
// against it, so a changed threshold has to be edited in all four texts.
QString validationMinimum()
{
    return pick(u"At least 20 samples are required before a result is classified.",
                u"Sekurang-kurangnya 20 sampel diperlukan sebelum sesuatu hasil dikelaskan.",
                u"至少需要 20 个样本才会对结果进行分类。", u"至少需要 20 個樣本才會對結果進行分類。");
}
QString samples() { return pick(u"Samples", u"Sampel", u"样本", u"樣本"); }
// Labels the hit rate and not a verdict, so the Chinese texts say "favourable share" here, unlike
// the shorter word in forwardVerdictLabel.
QString favorable() { return pick(u"Favorable", u"Memihak", u"有利比例", u"有利比例"); }
QString average() { return pick(u"Average", u"Purata", u"平均值", u"平均值"); }
QString median() { return pick(u"Median", u"Median", u"中位数", u"中位數"); }

QString historyTitle() { return pick(u"Alert history", u"Sejarah amaran", u"提醒历史", u"提醒歷史"); }
// The 30 days are written into each translation and are not computed from anything here.
QString historyNote()
{
    return pick(u"Delivered alerts appeared in app announcements. Suppressed alerts were recorded but held by the "
                u"per-coin cooldown. History is retained for 30 days.",
                u"Amaran yang dihantar muncul dalam pengumuman aplikasi. Amaran yang disekat direkodkan tetapi ditahan "
                u"oleh tempoh bertenang setiap syiling. Sejarah disimpan selama 30 hari.",
                u"已发送的提醒会出现在应用公告中。已抑制的提醒已被记录，但受每个币种的冷却期拦截。历史记录保留 30 天。",
                u"已傳送的提醒會出現在應用程式公告中。已抑制的提醒已被記錄，但受每個幣種的冷卻期攔截。歷史記錄保留 30 天。");
}
QString historyFailed()
{
    return pick(u"Could not load alert history. Please try again.",
                u"Tidak dapat memuatkan sejarah amaran. Sila cuba lagi.", u"无法加载提醒历史，请重试。",
                u"無法載入提醒歷史，請重試。");
}
QString historyEmpty()
{
    return pick(u"No lifecycle alert activity in this window.", u"Tiada aktiviti amaran kitar hayat dalam tempoh ini.",
                u"此时间窗口内没有生命周期提醒活动。", u"此時間窗口內沒有生命週期提醒活動。");
}
// Each translation needs both markers. The first arg fills %1, the next %2, so 50 and 120 read
// "Showing latest 50 of 120", and a translation may place them in either order.
QString showingLatest(qint64 returned, qint64 total)
{
    return pick(u"Showing latest %1 of %2", u"Memaparkan %1 terkini daripada %2", u"显示最新 %1 条，共 %2 条",
                u"顯示最新 %1 筆，共 %2 筆")
        .arg(returned)
        .arg(total);
}
QString all() { return pick(u"All", u"Semua", u"全部", u"全部"); }
QString delivered() { return pick(u"Delivered", u"Dihantar", u"已发送", u"已傳送"); }
QString suppressed() { return pick(u"Suppressed", u"Disekat", u"已抑制", u"已抑制"); }
// readAlertHistory appends this to a row's subtitle after a middle dot, so it should stay a short
// phrase without a full stop.
QString heldByCooldown()
{
    return pick(u"Held by cooldown", u"Ditahan oleh tempoh bertenang", u"受冷却期拦截", u"受冷卻期攔截");
}

QString alertsNote()
{
    return pick(u"Notify this account when a monitored coin genuinely enters one of the selected lifecycle stages. "
                u"Existing transitions are not replayed.",
                u"Maklumkan akaun ini apabila syiling yang dipantau benar-benar memasuki salah satu peringkat kitar "
                u"hayat yang dipilih. Peralihan sedia ada tidak dimainkan semula.",
                u"当受监控的币种真正进入所选的某个生命周期阶段时通知此账户。已有的转换不会重放。",
                u"當受監控的幣種真正進入所選的某個生命週期階段時通知此帳戶。已有的轉換不會重播。");
}
QString enableAlerts()
{
    return pick(u"Enable lifecycle alerts", u"Dayakan amaran kitar hayat", u"启用生命周期提醒", u"啟用生命週期提醒");
}
QString alertWhenEntering()
{
    return pick(u"Alert when entering", u"Amaran apabila memasuki", u"进入以下阶段时提醒", u"進入以下階段時提醒");
}
QString cooldown() { return pick(u"Cooldown", u"Tempoh bertenang", u"冷却期", u"冷卻期"); }
// The number comes first and is followed by a space in every language: 15 gives "15 minutes" or
// "15 minit".
QString minutes(qint64 count)
{
    return QString::number(count) + u' ' + pick(u"minutes", u"minit", u"分钟", u"分鐘");
}
// Shares the title's text, so the button and the heading of the dialog it names cannot drift
// apart.
QString alertHistory() { return historyTitle(); }
QString cancel() { return pick(u"Cancel", u"Batal", u"取消", u"取消"); }
QString save() { return pick(u"Save", u"Simpan", u"保存", u"儲存"); }
QString saved()
{
    return pick(u"Trend Tracker alerts saved", u"Amaran Penjejak Aliran disimpan", u"趋势追踪提醒已保存",
                u"趨勢追蹤提醒已儲存");
}
QString saveFailed()
{
    return pick(u"Could not save Trend Tracker alerts. Please try again.",
                u"Tidak dapat menyimpan amaran Penjejak Aliran. Sila cuba lagi.", u"无法保存趋势追踪提醒，请重试。",
                u"無法儲存趨勢追蹤提醒，請重試。");
}

} // namespace vantorel::trackerDialogText
