#include "l10n/macd_preset_texts.h"

#include <QJsonValue>

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
struct Words
{
    const char16_t *en;
    const char16_t *ms;
    const char16_t *zh;
    const char16_t *zhHant;
};

struct BuiltInPreset
{
    const char16_t *key;
    Words name;
    Words description;
};

constexpr BuiltInPreset kBuiltIns[] = {
    {u"balanced_intraday",
     {u"Balanced Intraday", u"Intrahari Seimbang", u"均衡日内", u"均衡日內"},
     {u"Balanced responsiveness and confirmation for routine intraday trading.",
      u"Keseimbangan antara kepantasan dan pengesahan untuk dagangan intrahari biasa.",
      u"在响应速度与确认之间取得平衡，适合日常日内交易。", u"在回應速度與確認之間取得平衡，適合日常日內交易。"}},
    {u"time_to_market",
     {u"Time-to-Market", u"Masa-ke-Pasaran", u"快速入市", u"快速入市"},
     {u"Earlier entries with layered confirmation for fast-moving intraday markets.",
      u"Kemasukan lebih awal dengan pengesahan berlapis untuk pasaran intrahari yang bergerak pantas.",
      u"更早入场并分层确认，适合快速变动的日内市场。", u"更早進場並分層確認，適合快速變動的日內市場。"}},
    {u"volatility_controlled",
     {u"Volatility Controlled", u"Volatiliti Terkawal", u"波动控制", u"波動控制"},
     {u"Slower confirmation designed to reduce false signals during volatile periods.",
      u"Pengesahan lebih perlahan untuk mengurangkan isyarat palsu semasa tempoh tidak menentu.",
      u"确认较慢，旨在减少波动时期的虚假信号。", u"確認較慢，旨在減少波動時期的虛假訊號。"}},
    {u"aggressive",
     {u"Aggressive", u"Agresif", u"激进", u"積極"},
     {u"Fast response for experienced users who accept more signal noise.",
      u"Tindak balas pantas untuk pengguna berpengalaman yang menerima lebih banyak hingar isyarat.",
      u"快速响应，适合能接受更多信号噪音的资深用户。", u"快速回應，適合能接受更多訊號雜訊的資深用戶。"}},
    {u"system_baseline",
     {u"System Baseline", u"Garis Dasar Sistem", u"系统基准", u"系統基準"},
     {u"The system-tested baseline and default recommendation.",
      u"Garis dasar yang diuji sistem dan cadangan lalai.", u"经系统测试的基准与默认推荐。",
      u"經系統測試的基準與預設推薦。"}},
};

QString picked(const Words &words, const AppLocalizations &language)
{
    return language.pick(words.en, words.ms, words.zh, words.zhHant);
}

const BuiltInPreset *builtInOf(const QJsonObject &preset)
{
    const QJsonValue key = preset.value(u"preset_key"_s);
    if (!key.isString())
        return nullptr;
    for (const BuiltInPreset &builtIn : kBuiltIns) {
        if (key.toString() == QStringView(builtIn.key))
            return &builtIn;
    }
    return nullptr;
}

QString ownText(const QJsonObject &preset, const QString &field)
{
    const QJsonValue value = preset.value(field);
    if (value.isString())
        return value.toString();
    if (value.isUndefined() || value.isNull())
        return {};
    return value.toVariant().toString();
}
} // namespace

QString macdPresetName(const AppLocalizations &language, const QJsonObject &preset)
{
    if (const BuiltInPreset *builtIn = builtInOf(preset))
        return picked(builtIn->name, language);
    return ownText(preset, u"name"_s);
}

QString macdPresetDescription(const AppLocalizations &language, const QJsonObject &preset)
{
    if (const BuiltInPreset *builtIn = builtInOf(preset))
        return picked(builtIn->description, language);
    return ownText(preset, u"description"_s);
}

QString macdProfileRoleLabel(const AppLocalizations &language, const QString &role)
{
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
