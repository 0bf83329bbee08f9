/*
 * Supplies the screen's wording in English, Malay, and Simplified and Traditional Chinese. Fixed
 * phrases and the results line go through AppLocalizations, which picks one of four texts by the
 * current language; the best-for texts come from a table looked up by preset key. No chosen
 * language is stored here, so a text fetched again follows a language change.
 */
#include "panels/macd/shadow/macd_profile_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

using namespace Qt::StringLiterals;

namespace vantorel::macdProfileText {
namespace {
// The order is English, Malay, Simplified, Traditional; a swapped pair still compiles and shows
// the wrong language.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}

// Keyed by the answer's preset_key. For a preset without a row here, presetBestForText shows the
// server's suggested_use instead.
constexpr CatalogueEntry kBestFor[] = {
    {u"balanced_intraday", {u"General intraday trading across 5m, 15m, and 30m.", u"Dagangan intrahari umum merentasi 5m, 15m dan 30m.", u"适用于 5m、15m 和 30m 的一般日内交易。", u"適用於 5m、15m 和 30m 的一般日內交易。"}},
    {u"time_to_market", {u"Fast 5m and 15m opportunity detection.", u"Pengesanan peluang pantas pada 5m dan 15m.", u"快速发现 5m 和 15m 的机会。", u"快速發現 5m 和 15m 的機會。"}},
    {u"volatility_controlled", {u"Volatile markets and fewer, more selective signals.", u"Pasaran tidak menentu dan isyarat yang lebih sedikit serta lebih terpilih.", u"波动市场，以及更少、更精选的信号。", u"波動市場，以及更少、更精選的訊號。"}},
    {u"aggressive", {u"Rapid 5m observations with strict risk controls.", u"Pemerhatian 5m yang pantas dengan kawalan risiko yang ketat.", u"快速的 5m 观察，配合严格的风险控制。", u"快速的 5m 觀察，配合嚴格的風險控制。"}},
    {u"system_baseline", {u"Stable default for general multi-timeframe monitoring.", u"Lalai yang stabil untuk pemantauan pelbagai rangka masa secara umum.", u"适用于一般多周期监控的稳定默认配置。", u"適用於一般多週期監控的穩定預設設定。"}},
};
} // namespace

QString title() { return pick(u"MACD Profile Settings", u"Tetapan Profil MACD", u"MACD 配置设置", u"MACD 設定"); }
QString introduction() { return pick(u"Choose one managed MACD recommendation. Your current profile remains active while the selected history is prepared.", u"Pilih satu cadangan MACD terurus. Profil semasa anda kekal aktif sementara sejarah yang dipilih disediakan.", u"请选择一个托管的 MACD 推荐配置。在准备所选历史数据期间，您当前的配置仍然有效。", u"請選擇一個託管的 MACD 建議設定。在準備所選歷史資料期間，您目前的設定仍然有效。"); }
QString fieldLabel() { return pick(u"Recommended MACD profile", u"Profil MACD yang disyorkan", u"推荐的 MACD 配置", u"建議的 MACD 設定"); }
QString fast() { return pick(u"Fast", u"Pantas", u"快线", u"快線"); }
QString slow() { return pick(u"Slow", u"Perlahan", u"慢线", u"慢線"); }
QString signal() { return pick(u"Signal", u"Isyarat", u"信号线", u"訊號線"); }
QString save() { return pick(u"Save", u"Simpan", u"保存", u"儲存"); }
QString noise() { return pick(u"Noise", u"Hingar", u"噪声", u"雜訊"); }
QString bestForLabel() { return pick(u"Best for", u"Sesuai untuk", u"适用于", u"適用於"); }
QString noiseHigh() { return pick(u"High", u"Tinggi", u"高", u"高"); }
QString noiseMediumHigh() { return pick(u"Medium-high", u"Sederhana tinggi", u"中高", u"中高"); }
QString noiseMediumLow() { return pick(u"Medium-low", u"Sederhana rendah", u"中低", u"中低"); }
// Also the label for an unknown or missing noise code, as noiseLevelLabel falls through to it.
QString noiseMedium() { return pick(u"Medium", u"Sederhana", u"中", u"中"); }
QString ready() { return pick(u"Personal MACD history is ready", u"Sejarah MACD peribadi telah sedia", u"个人 MACD 历史数据已就绪", u"個人 MACD 歷史資料已就緒"); }
// The retry promised here rests on canSave, which opens Save for the applied preset when the
// status is FAILED.
QString failed() { return pick(u"MACD history preparation failed. Save again to retry.", u"Penyediaan sejarah MACD gagal. Simpan semula untuk mencuba lagi.", u"MACD 历史数据准备失败。请再次保存以重试。", u"MACD 歷史資料準備失敗。請再次儲存以重試。"); }
QString preparing() { return pick(u"Preparing personal MACD history", u"Menyediakan sejarah MACD peribadi", u"正在准备个人 MACD 历史数据", u"正在準備個人 MACD 歷史資料"); }
// Sent by saveMacdProfile only once the server's answer has been applied.
QString saved() { return pick(u"MACD recommendation saved. Historical preparation has started.", u"Cadangan MACD disimpan. Penyediaan sejarah telah bermula.", u"MACD 推荐配置已保存，历史数据准备已开始。", u"MACD 建議設定已儲存，歷史資料準備已開始。"); }
// Used as a prefix: the controller adds a colon and the localised cause.
QString error() { return pick(u"Error", u"Ralat", u"错误", u"錯誤"); }

std::optional<QString> bestFor(const QString &presetKey)
{
    // Built on the first call and kept, since the table is constant; the language is still picked
    // anew in each call.
    static const CatalogueIndex index(kBestFor);
    if (const LocalizedText *text = index.text(presetKey))
        return text->in(AppLocalizations::current());
    return std::nullopt;
}

QString resultsLine(qint64 days, qint64 candles)
{
    // Plain digits without grouping, so 1500 stays "1500" in all four languages.
    const QString n = QString::number(days);
    const QString m = QString::number(candles);
    // All four lines are built and one is picked: 14 and 200 give "Results: 14 days · Warm-up: 200
    // candles" in English.
    const QString en = u"Results: "_s + n + u" days · Warm-up: "_s + m + u" candles"_s;
    const QString ms = u"Keputusan: "_s + n + u" hari · Pemanasan: "_s + m + u" lilin"_s;
    const QString zh = u"结果："_s + n + u" 天 · 预热："_s + m + u" 根K线"_s;
    const QString zhHant = u"結果："_s + n + u" 天 · 預熱："_s + m + u" 根K線"_s;
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}

} // namespace vantorel::macdProfileText
