/*
 * Chooses the name, description and role label shown for a MACD preset. The description table has
 * two uses: it holds the translated descriptions, and its keys decide whether a preset counts as
 * built-in. A built-in name then comes from the table cell labels, while a preset outside the
 * table shows the fields of its own JSON object. Absent or non-string fields become empty strings
 * on the way.
 */
#include "l10n/macd_preset_texts.h"

#include "l10n/localized_text.h"
#include "l10n/table_cell_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A key added here also makes macdPresetName() ask macdPresetLabel() for that preset's name, so
// the two need to know the same keys.
constexpr CatalogueEntry kDescriptions[] = {
    {u"balanced_intraday",
     {u"Balanced responsiveness and confirmation for routine intraday trading.",
      u"Keseimbangan antara kepantasan dan pengesahan untuk dagangan intrahari biasa.",
      u"在响应速度与确认之间取得平衡，适合日常日内交易。", u"在反應速度與確認之間取得平衡，適合日常日內交易。"}},
    {u"time_to_market",
     {u"Earlier entries with layered confirmation for fast-moving intraday markets.",
      u"Kemasukan lebih awal dengan pengesahan berlapis untuk pasaran intrahari yang bergerak pantas.",
      u"更早入场并分层确认，适合快速变动的日内市场。", u"更早進場並分層確認，適合快速變動的日內市場。"}},
    {u"volatility_controlled",
     {u"Slower confirmation designed to reduce false signals during volatile periods.",
      u"Pengesahan lebih perlahan untuk mengurangkan isyarat palsu semasa tempoh tidak menentu.",
      u"较慢的确认，旨在减少波动时期的虚假信号。", u"較慢的確認，旨在減少波動時期的虛假訊號。"}},
    {u"aggressive",
     {u"Fast response for experienced users who accept more signal noise.",
      u"Tindak balas pantas untuk pengguna berpengalaman yang menerima lebih banyak hingar isyarat.",
      u"快速响应，适合能接受更多信号噪声的有经验用户。", u"快速反應，適合能接受更多訊號雜訊的有經驗使用者。"}},
    {u"system_baseline",
     {u"The system-tested baseline and default recommendation.", u"Garis dasar yang diuji sistem dan cadangan lalai.",
      u"经系统测试的基准，也是默认推荐。", u"經系統測試的基準，也是預設建議。"}},
};

QString keyOf(const QJsonObject &preset)
{
    const QJsonValue key = preset.value(u"preset_key"_s);
    return key.isString() ? key.toString() : QString();
}

QString textOf(const QJsonObject &preset, const QString &field)
{
    const QJsonValue value = preset.value(field);
    return value.isString() ? value.toString() : QString();
}
} // namespace

QString macdPresetName(const AppLocalizations &language, const QJsonObject &preset)
{
    const QString key = keyOf(preset);
    static const CatalogueIndex builtIn(kDescriptions);
    // The raw key is tested before it is normalised, so a key that equals a built-in one only
    // after normalising keeps the preset's own name.
    if (builtIn.find(key)) {
        if (const std::optional<QString> label = macdPresetLabel(language, normalizeCodeKey(key)))
            return *label;
    }
    return textOf(preset, u"name"_s);
}

QString macdPresetDescription(const AppLocalizations &language, const QJsonObject &preset)
{
    static const CatalogueIndex index(kDescriptions);
    // The pointer leads into the static table, not into the temporary key, so it stays valid here.
    if (const LocalizedText *text = index.text(keyOf(preset)))
        return text->in(language);
    return textOf(preset, u"description"_s);
}

QString macdProfileRoleLabel(const AppLocalizations &language, const QString &role)
{
    // Roles are compared with case, so "Early" comes back as it is. Some forms differ from the
    // shared words, such as "Pengesahan" here against "Sahkan" there, so swapping in those
    // constants would change the text.
    if (role == u"early")
        return language.pick(u"Early", u"Awal", u"早期", u"早期");
    if (role == u"setup")
        return language.pick(u"Setup", u"Persediaan", u"布局", u"佈局");
    if (role == u"confirm")
        return language.pick(u"Confirm", u"Pengesahan", u"确认", u"確認");
    if (role == u"trend")
        return language.pick(u"Trend", u"Trend", u"趋势", u"趨勢");
    return role;
}

} // namespace vantorel
