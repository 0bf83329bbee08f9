/*
 * Supplies the wording of the registry screens, one function per text. Nearly all of them hand
 * pick() four literals in a fixed order, English, Malay, Simplified Chinese and Traditional
 * Chinese, and it chooses among them through the localizations object passed in. Texts with values
 * then fill numbered placeholders, so a translation may move a placeholder but has to keep its
 * number. Nothing is cached here: a screen has to ask again after the language changes.
 */
#include "admin/registry/registry_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel::registryText {

// Also serves as the error that the Telegram settings controller stores when the session has no
// token, so it has to read well as a message on its own.
QString accessRequired(const L &l)
{
    return l.pick(u"Administrator access required", u"Akses pentadbir diperlukan", u"需要管理员权限", u"需要管理員權限");
}

QString refresh(const L &l)
{
    return l.pick(u"Refresh", u"Muat semula", u"刷新", u"重新整理");
}

QString save(const L &l)
{
    return l.pick(u"Save", u"Simpan", u"保存", u"儲存");
}

// Both Chinese scripts write this word alike, yet the fourth argument is still given, because the
// position of an argument decides its language.
QString cancel(const L &l)
{
    return l.pick(u"Cancel", u"Batal", u"取消", u"取消");
}

QString registryTitle(const L &l)
{
    return l.pick(u"Forecast registry", u"Daftar ramalan", u"预测注册表", u"預測註冊表");
}

// Adjacent literals are joined without a separator, so a piece that breaks between words has to
// end in its own space. The figures, such as 6 hours and "3 or more", are plain words here and not
// taken from a setting; if the checks change, all four translations need editing by hand.
QString registryExplanation(const L &l)
{
    return l.pick(
        u"Each coin's active model per horizon, its recent versions and drift checks (every 6 hours). Input shift: 1-2 "
        u"inputs differ from training this week (no alert). Input drift: 3 or more, or too many out-of-range inputs. "
        u"Performance drift: live forecasts underperform the baseline. Administrators and SubAdmins are alerted when "
        u"drift starts or ends and when a horizon gains or loses PROMISING.",
        u"Model aktif setiap syiling bagi setiap tempoh, versi terkininya dan semakan hanyutan (setiap 6 jam). Anjakan "
        u"input: 1-2 input berbeza daripada latihan minggu ini (tiada amaran). Hanyutan input: 3 atau lebih, atau terlalu "
        u"banyak input di luar julat. Hanyutan prestasi: ramalan langsung berprestasi lebih rendah daripada garis dasar. "
        u"Pentadbir dan SubAdmin dimaklumkan apabila hanyutan bermula atau berakhir dan apabila sesuatu tempoh mendapat "
        u"atau kehilangan PROMISING.",
        u"每个币种在各预测周期的活跃模型、近期版本及漂移检查（每 6 小时）。输入偏移：本周有 1-2 个输入与训练时不同（不提醒）。"
        u"输入漂移：3 个或以上，或超出范围的输入过多。表现漂移：实时预测逊于基准。漂移开始或结束、某周期获得或失去 PROMISING "
        u"时，会提醒管理员和子管理员。",
        u"每個幣種在各預測週期的活躍模型、近期版本及漂移檢查（每 6 小時）。輸入偏移：本週有 1-2 個輸入與訓練時不同（不提醒）。"
        u"輸入漂移：3 個或以上，或超出範圍的輸入過多。表現漂移：即時預測遜於基準。漂移開始或結束、某週期獲得或失去 PROMISING "
        u"時，會提醒管理員和子管理員。");
}

QString unavailable(const L &l)
{
    return l.pick(u"Unavailable", u"Tidak tersedia", u"暂不可用", u"暫不可用");
}

QString noModels(const L &l)
{
    return l.pick(u"No trained models yet.", u"Belum ada model yang dilatih.", u"尚无已训练的模型。", u"尚無已訓練的模型。");
}

// The counts are filled one after another, each arg() replacing the lowest placeholder left, so
// the calls must stay in the order promising, drifting, horizons. With 3, 1 and 12 the English
// text reads "3 PROMISING · 1 drifting · 12 horizons". Chaining works here because a formatted
// integer cannot contain a placeholder itself.
QString registryTotals(const L &l, qint64 promising, qint64 drifting, qint64 horizons)
{
    return l.pick(u"%1 PROMISING · %2 drifting · %3 horizons", u"%1 PROMISING · %2 hanyut · %3 tempoh",
                  u"%1 PROMISING · %2 漂移中 · %3 个周期", u"%1 PROMISING · %2 漂移中 · %3 個週期")
        .arg(promising)
        .arg(drifting)
        .arg(horizons);
}

// Both values go into one arg() call, which replaces them in a single pass; a version text that
// happened to contain "%2" would therefore stay as it is instead of receiving the training time.
QString activeLine(const L &l, const QString &version, const QString &trainedAt)
{
    return l.pick(u"Active %1 · Trained %2", u"Aktif %1 · Dilatih %2", u"活跃 %1 · 训练于 %2", u"活躍 %1 · 訓練於 %2")
        .arg(version, trainedAt);
}

QString recentVersions(const L &l)
{
    return l.pick(u"Recent versions", u"Versi terkini", u"近期版本", u"近期版本");
}

QString events(const L &l)
{
    return l.pick(u"Events", u"Peristiwa", u"事件", u"事件");
}

QString noEvents(const L &l)
{
    return l.pick(u"No registry events yet.", u"Belum ada peristiwa daftar.", u"尚无注册表事件。", u"尚無註冊表事件。");
}

// The scores arrive as finished text, so rounding and any mark for a missing score are the
// caller's choice; "0.21" and "1.4" give "Held-out skill: Brier 0.21 · MAE 1.4".
QString heldOutSkill(const L &l, const QString &brier, const QString &mae)
{
    return l.pick(u"Held-out skill: Brier %1 · MAE %2", u"Kemahiran ketepikan: Brier %1 · MAE %2",
                  u"留出集技能：Brier %1 · MAE %2", u"留出集技能：Brier %1 · MAE %2")
        .arg(brier, mae);
}

// The three values are all strings, so the compiler cannot notice a swap; they have to come in the
// order train, calibration, held-out.
QString independentTargets(const L &l, const QString &train, const QString &calibration, const QString &heldOut)
{
    return l.pick(u"Independent targets: train %1 · calibration %2 · held-out %3",
                  u"Sasaran bebas: latihan %1 · kalibrasi %2 · ketepikan %3", u"独立目标：训练 %1 · 校准 %2 · 留出 %3",
                  u"獨立目標：訓練 %1 · 校準 %2 · 留出 %3")
        .arg(train, calibration, heldOut);
}

QString inputs(const L &l)
{
    return l.pick(u"Inputs", u"Input", u"输入", u"輸入");
}

QString candlesOnly(const L &l)
{
    return l.pick(u"Candles only", u"Lilin sahaja", u"仅 K 线", u"僅 K 線");
}

QString keptFrom(const L &l, const QString &version)
{
    return l.pick(u"Kept from %1", u"Dikekalkan daripada %1", u"沿用自 %1", u"沿用自 %1").arg(version);
}

QString failingChecks(const L &l)
{
    return l.pick(u"Failing checks", u"Semakan gagal", u"未通过的检查", u"未通過的檢查");
}

QString thresholdsTitle(const L &l)
{
    return l.pick(u"Price / OI", u"Harga / OI", u"价格 / OI", u"價格 / OI");
}

QString thresholdsHeading(const L &l)
{
    return l.pick(u"Thresholds", u"Ambang", u"阈值", u"閾值");
}

// The wording describes both limits as inclusive ("at least") and both moves as required within
// the same candle. It also states how soon a change takes effect, again as fixed text, so it has
// to be kept in step with the backend's behaviour.
QString thresholdsExplanation(const L &l)
{
    return l.pick(
        u"A Price/OI label needs both moves in one candle: price by at least the price threshold and open interest "
        u"(contracts) by at least the OI threshold. It applies to every user and takes effect within a minute; earlier "
        u"readings keep their labels until the history is rebuilt.",
        u"Label Harga/OI memerlukan kedua-dua pergerakan dalam satu lilin: harga sekurang-kurangnya sebanyak ambang harga "
        u"dan kepentingan terbuka (kontrak) sekurang-kurangnya sebanyak ambang OI. Ia terpakai kepada setiap pengguna dan "
        u"berkuat kuasa dalam masa seminit; bacaan terdahulu mengekalkan labelnya sehingga sejarah dibina semula.",
        u"价格/OI 标签要求同一根 K 线内两项变动同时满足：价格变动至少达到价格阈值，持仓量（合约）变动至少达到 OI 阈值。"
        u"它适用于所有用户，一分钟内生效；较早的读数保留原标签，直到历史重建。",
        u"價格/OI 標籤要求同一根 K 線內兩項變動同時滿足：價格變動至少達到價格閾值，持倉量（合約）變動至少達到 OI 閾值。"
        u"它適用於所有用戶，一分鐘內生效；較早的讀數保留原標籤，直到歷史重建。");
}

QString thresholdsReadOnly(const L &l)
{
    return l.pick(u"Only an Administrator can change these thresholds.",
                  u"Hanya Pentadbir boleh mengubah ambang ini.", u"只有管理员可以更改这些阈值。", u"只有管理員可以更改這些閾值。");
}

QString changed(const L &l)
{
    return l.pick(u"Changed", u"Diubah", u"已更改", u"已更改");
}

QString pricePct(const L &l)
{
    return l.pick(u"Price %", u"Harga %", u"价格 %", u"價格 %");
}

QString oiPct(const L &l)
{
    return l.pick(u"OI (contracts) %", u"OI (kontrak) %", u"OI（合约）%", u"OI（合約）%");
}

// In "%1%" the first sign and the digit form the placeholder and the last sign is printed, so the
// values come without a percent sign: "0.5" and "1.2" give "Default: price 0.5% · OI 1.2%". A
// digit placed directly after the printed sign would turn it into a placeholder.
QString defaultsLine(const L &l, const QString &price, const QString &oi)
{
    return l.pick(u"Default: price %1% · OI %2%", u"Lalai: harga %1% · OI %2%", u"默认：价格 %1% · OI %2%",
                  u"預設：價格 %1% · OI %2%")
        .arg(price, oi);
}

// The arguments run price median, price top-20% limit, then the same pair for OI. With "0.1",
// "0.4", "0.2" and "0.9" the price part reads "median 0.1%, top 20% from 0.4%". The "20%" in the
// text is left alone because a space follows its sign.
QString guidanceLine(const L &l, const QString &priceMedian, const QString &priceP80, const QString &oiMedian,
                     const QString &oiP80)
{
    return l.pick(u"Last 2 days - price: median %1%, top 20% from %2% · OI: median %3%, top 20% from %4%",
                  u"2 hari lepas - harga: median %1%, 20% teratas dari %2% · OI: median %3%, 20% teratas dari %4%",
                  u"近 2 天 - 价格：中位数 %1%，前 20% 自 %2% 起 · OI：中位数 %3%，前 20% 自 %4% 起",
                  u"近 2 天 - 價格：中位數 %1%，前 20% 自 %2% 起 · OI：中位數 %3%，前 20% 自 %4% 起")
        .arg(priceMedian, priceP80, oiMedian, oiP80);
}

QString resetToDefaults(const L &l)
{
    return l.pick(u"Reset to defaults", u"Tetapkan semula kepada lalai", u"恢复默认值", u"恢復預設值");
}

QString thresholdsSaved(const L &l)
{
    return l.pick(u"Thresholds saved", u"Ambang disimpan", u"阈值已保存", u"閾值已儲存");
}

QString presetsTitle(const L &l)
{
    return l.pick(u"Profile Presets", u"Pratetap Profil", u"配置预设", u"設定預設");
}

QString addPreset(const L &l)
{
    return l.pick(u"Add preset", u"Tambah pratetap", u"添加预设", u"新增預設");
}

QString editPreset(const L &l)
{
    return l.pick(u"Edit preset", u"Sunting pratetap", u"编辑预设", u"編輯預設");
}

// Names MACD, unlike the shorter addPreset() text; the two are separate literals, so rewording one
// leaves the other unchanged.
QString addPresetTitle(const L &l)
{
    return l.pick(u"Add MACD preset", u"Tambah pratetap MACD", u"添加 MACD 预设", u"新增 MACD 預設");
}

QString editPresetTitle(const L &l)
{
    return l.pick(u"Edit MACD preset", u"Sunting pratetap MACD", u"编辑 MACD 预设", u"編輯 MACD 預設");
}

QString presetKey(const L &l)
{
    return l.pick(u"Preset key", u"Kunci pratetap", u"预设键", u"預設鍵");
}

QString name(const L &l)
{
    return l.pick(u"Name", u"Nama", u"名称", u"名稱");
}

QString description(const L &l)
{
    return l.pick(u"Description", u"Penerangan", u"描述", u"描述");
}

QString noiseLevel(const L &l)
{
    return l.pick(u"Noise level", u"Tahap hingar", u"噪音水平", u"雜訊水準");
}

QString suggestedUse(const L &l)
{
    return l.pick(u"Suggested use", u"Kegunaan dicadangkan", u"建议用途", u"建議用途");
}

QString fastPeriod(const L &l)
{
    return l.pick(u"Fast period", u"Tempoh pantas", u"快线周期", u"快線週期");
}

QString slowPeriod(const L &l)
{
    return l.pick(u"Slow period", u"Tempoh perlahan", u"慢线周期", u"慢線週期");
}

QString signalPeriod(const L &l)
{
    return l.pick(u"Signal period", u"Tempoh isyarat", u"信号周期", u"訊號週期");
}

QString enabled(const L &l)
{
    return l.pick(u"Enabled", u"Didayakan", u"已启用", u"已啟用");
}

// The Traditional Chinese text differs in shape from the Simplified one: 預設 already stands for
// "preset" in editPreset() and for "default" in defaultsLine(), so 方案 keeps this label from
// reading as either alone.
QString defaultPreset(const L &l)
{
    return l.pick(u"Default preset", u"Pratetap lalai", u"默认预设", u"預設方案");
}

QString sortOrder(const L &l)
{
    return l.pick(u"Sort order", u"Susunan", u"排序", u"排序");
}

// The message speaks of the periods together and names no field, so it fits a bad fast, slow or
// signal period alike.
QString periodsWhole(const L &l)
{
    return l.pick(u"Profile periods must be whole numbers", u"Tempoh profil mestilah nombor bulat",
                  u"配置周期必须为整数", u"設定週期必須為整數");
}

// Takes no localizations object because the product name is the same in the four languages.
QString telegramTitle()
{
    return u"Telegram"_s;
}

// The "environment default" mentioned here is the choice that channelLanguageLabel() shows for
// "env"; the two wordings have to match in each language for the advice to be followed.
QString telegramExplanation(const L &l)
{
    return l.pick(u"Language for all shared Telegram channels. This choice overrides environment language settings. "
                  u"Changes apply within 30 seconds; use the environment default to restore channel overrides.",
                  u"Bahasa untuk semua saluran Telegram kongsi. Pilihan ini mengatasi tetapan bahasa persekitaran. "
                  u"Perubahan berkuat kuasa dalam 30 saat; gunakan lalai persekitaran untuk memulihkan tetapan saluran.",
                  u"所有共享 Telegram 频道的语言。此选择会覆盖环境语言设置。更改在 30 秒内生效；使用环境默认值可恢复频道覆盖设置。",
                  u"所有共享 Telegram 頻道的語言。此選擇會覆蓋環境語言設定。變更在 30 秒內生效；使用環境預設值可恢復頻道覆蓋設定。");
}

QString language(const L &l)
{
    return l.pick(u"Language", u"Bahasa", u"语言", u"語言");
}

QString saveChanges(const L &l)
{
    return l.pick(u"Save Changes", u"Simpan Perubahan", u"保存更改", u"儲存變更");
}

QString telegramSaved(const L &l)
{
    return l.pick(u"Telegram language saved.", u"Bahasa Telegram disimpan.", u"Telegram 语言已保存。",
                  u"Telegram 語言已儲存。");
}

// Codes are compared exactly and with case, so "zh_Hant" is named while "zh-Hant" or "EN" falls
// through to the end.
QString channelLanguageLabel(const L &l, const QString &code)
{
    if (code == u"env")
        return l.pick(u"Use environment default", u"Guna lalai persekitaran", u"使用环境默认值", u"使用環境預設值");
    if (code == u"en")
        return l.pick(u"English", u"Bahasa Inggeris", u"英语", u"英語");
    // Malay is shown under its own name whatever the interface language, so pick() is not needed.
    if (code == u"ms")
        return u"Bahasa Malaysia"_s;
    if (code == u"zh")
        return l.pick(u"Simplified Chinese", u"Cina Ringkas", u"简体中文", u"簡體中文");
    if (code == u"zh_Hant")
        return l.pick(u"Traditional Chinese", u"Cina Tradisional", u"繁体中文", u"繁體中文");
    // An unlisted code such as "fr" is shown raw, which keeps a language stored by the backend
    // visible even without a translation for it.
    return code;
}

} // namespace vantorel::registryText
