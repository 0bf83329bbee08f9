/*
 * Turns forecast codes and numbers from JSON into the text shown to the user. Checks and variants
 * are looked up in constant tables that hold four wordings per code, and AppLocalizations::pick()
 * chooses among them; quality has its wordings inline. Each function has its own answer for input
 * it does not know, so a caller gets text for any JSON value. The code keeps no changing state,
 * and the functions can be called in any order.
 */
#include "admin/forecast_labels.h"

#include <array>
#include <cmath>

#include <QJsonDocument>

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Stands for a value that cannot be shown, both for an unknown variant and for a number that is
// missing or not finite.
const QString kDash = u"\u2014"_s;

// One code with its four wordings, in the order pick() takes them. The views own nothing; they
// point at string literals, which live as long as the program.
struct Label
{
    QStringView code;
    QStringView en;
    QStringView ms;
    QStringView zh;
    QStringView zhHant;
};

// In the order the codes are tested.
constexpr std::array<Label, 15> kChecks{{
    {u"HELDOUT_SAMPLES", u"Held-out samples", u"Sampel ketepikan", u"留出样本", u"留出樣本"},
    {u"FOLD_SAMPLES", u"Fold samples", u"Sampel lipatan", u"折样本", u"折樣本"},
    {u"WALK_FORWARD_SKILL", u"Combined walk-forward skill", u"Kemahiran walk-forward gabungan", u"合并滚动前推技能",
     u"合併滾動前推技能"},
    {u"HELDOUT_BRIER_SKILL", u"Held-out Brier skill", u"Kemahiran Brier ketepikan", u"留出 Brier 技能",
     u"留出 Brier 技能"},
    {u"HELDOUT_MAE_SKILL", u"Held-out MAE skill", u"Kemahiran MAE ketepikan", u"留出 MAE 技能", u"留出 MAE 技能"},
    {u"FOLD_STABILITY", u"Folds beating the Brier baseline", u"Lipatan yang mengatasi garis dasar Brier",
     u"优于 Brier 基准的折数", u"優於 Brier 基準的折數"},
    {u"INTERVAL_COVERAGE", u"Held-out interval coverage", u"Liputan selang ketepikan", u"留出区间覆盖率",
     u"留出區間覆蓋率"},
    {u"HELDOUT_OOD", u"Held-out unfamiliar-condition fraction", u"Pecahan keadaan tidak biasa ketepikan",
     u"留出陌生条件占比", u"留出陌生條件佔比"},
    {u"CALIBRATION_ERROR", u"Held-out calibration error", u"Ralat penentukuran ketepikan", u"留出校准误差",
     u"留出校準誤差"},
    {u"ADVANTAGE_INTERVAL", u"99% advantage interval not above zero", u"Selang kelebihan 99% tidak melebihi sifar",
     u"99% 优势区间未高于零", u"99% 優勢區間未高於零"},
    {u"TRAINING_SAMPLES", u"Non-overlapping training samples", u"Sampel latihan tidak bertindih",
     u"不重叠训练样本", u"不重疊訓練樣本"},
    {u"CALIBRATION_SAMPLES", u"Non-overlapping calibration samples", u"Sampel penentukuran tidak bertindih",
     u"不重叠校准样本", u"不重疊校準樣本"},
    {u"HELDOUT_INTERVAL_CONFIDENCE", u"Held-out interval confidence level", u"Tahap keyakinan selang ketepikan",
     u"留出区间置信水平", u"留出區間信賴水準"},
    {u"HELDOUT_BRIER_INTERVAL", u"Brier advantage · 99% lower bound", u"Kelebihan Brier · had bawah 99%",
     u"Brier 优势 · 99% 下限", u"Brier 優勢 · 99% 下限"},
    {u"HELDOUT_MAE_INTERVAL", u"Price-error advantage · 99% lower bound", u"Kelebihan ralat harga · had bawah 99%",
     u"价格误差优势 · 99% 下限", u"價格誤差優勢 · 99% 下限"},
}};

// Kept apart because two codes, "context_boost" and "weekly_context_boost", share this wording; a
// change here reaches both.
constexpr Label kContextBoost{u"context_boost", u"Boosted challenger + closed context",
                              u"Pencabar dirangsang + konteks tertutup", u"增强挑战模型 + 已收盘背景",
                              u"增強挑戰模型 + 已收盤背景"};

// The size must equal the number of entries. A larger one would compile and leave blank entries at
// the end, whose empty code would match an empty string.
constexpr std::array<Label, 13> kVariants{{
    {u"benchmark", u"Frequency / no-change benchmark", u"Penanda aras kekerapan / tiada perubahan",
     u"频率 / 无变化基准", u"頻率 / 無變化基準"},
    {u"boosted_stumps", u"Regularized boosted-tree challenger", u"Pencabar pokok dirangsang berregularisasi",
     u"正则化提升树挑战模型", u"正則化提升樹挑戰模型"},
    kContextBoost,
    {u"weekly_context_boost", kContextBoost.en, kContextBoost.ms, kContextBoost.zh, kContextBoost.zhHant},
    {u"market_boost", u"Boosted challenger + BTC context", u"Pencabar dirangsang + konteks BTC",
     u"增强挑战模型 + BTC 背景", u"增強挑戰模型 + BTC 背景"},
    {u"scanner_boost", u"Boosted challenger + scanner indicators", u"Pencabar dirangsang + penunjuk pengimbas",
     u"增强挑战模型 + 扫描指标", u"增強挑戰模型 + 掃描指標"},
    {u"flow_boost", u"Boosted challenger + taker flow & funding", u"Pencabar dirangsang + aliran pengambil & pembiayaan",
     u"增强挑战模型 + 主动成交流与资金费率", u"增強挑戰模型 + 主動成交流與資金費率"},
    {u"derivatives_boost", u"Boosted challenger + flow, funding & OI", u"Pencabar dirangsang + aliran, pembiayaan & OI",
     u"增强挑战模型 + 成交流、资金费率与持仓量", u"增強挑戰模型 + 成交流、資金費率與持倉量"},
    {u"pooled_linear", u"Pooled linear (all coins)", u"Linear terkumpul (semua syiling)", u"合并线性（全部币种）",
     u"合併線性（全部幣種）"},
    {u"pooled_boost", u"Pooled boosted (all coins)", u"Dirangsang terkumpul (semua syiling)", u"合并提升（全部币种）",
     u"合併提升（全部幣種）"},
    {u"quadratic", u"Nonlinear challenger", u"Pencabar tidak linear", u"非线性挑战模型", u"非線性挑戰模型"},
    {u"linear", u"Linear baseline", u"Garis dasar linear", u"线性基准", u"線性基準"},
    {u"robust_linear", u"Experimental robust linear", u"Linear teguh eksperimen", u"实验性稳健线性",
     u"實驗性穩健線性"},
}};

// Returns the first entry whose code equals the value, or null when there is none or the value is
// not a string. The pointer leads into a constant table, so it stays valid.
template <std::size_t N>
const Label *find(const std::array<Label, N> &labels, const QJsonValue &value)
{
    if (!value.isString())
        return nullptr;
    const QString code = value.toString();
    for (const Label &label : labels) {
        // The comparison is case-sensitive: "linear" is found, "Linear" is not.
        if (code == label.code)
            return &label;
    }
    return nullptr;
}

QString textOf(const Label &label, const AppLocalizations &l10n)
{
    return l10n.pick(label.en, label.ms, label.zh, label.zhHant);
}

// A value as its own text: "null" for none, numbers and flags as JSON writes them.
QString plainText(const QJsonValue &value)
{
    // Handled type by type because QJsonValue::toString() gives an empty string for anything but a
    // string.
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return u"null"_s;
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        // Going through QVariant drops needless decimals: 12 becomes "12" and 0.5 becomes "0.5".
        return value.toVariant().toString();
    case QJsonValue::Array:
        // QJsonDocument wraps only an array or an object, which is why the plain values are
        // written out above. The compact form stays on one line, such as ["A",1].
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    // The cases above cover the JSON types; this gives the function a result on every path.
    return u"null"_s;
}
} // namespace

QString forecastQualityLabel(const QJsonValue &quality, const AppLocalizations &l10n)
{
    // Only the two exact codes get their own wording. Null, a number or "promising" in lower case
    // falls through to the last return, so an unknown quality does not read as favourable.
    if (quality.isString() && quality.toString() == u"PROMISING")
        return l10n.pick(u"Promising research evidence", u"Bukti penyelidikan berpotensi", u"初步有利的研究证据",
                         u"初步有利的研究證據");
    if (quality.isString() && quality.toString() == u"NO_EDGE")
        return l10n.pick(u"No demonstrated edge", u"Tiada kelebihan terbukti", u"未证明预测优势", u"未證明預測優勢");
    return l10n.pick(u"Insufficient evidence", u"Bukti tidak mencukupi", u"证据不足", u"證據不足");
}

QString forecastCheckLabel(const QJsonValue &check, const AppLocalizations &l10n)
{
    if (const Label *label = find(kChecks, check))
        return textOf(*label, l10n);
    // The raw code is shown, so a check missing from the table can still be told apart on screen.
    return plainText(check);
}

// Unlike a check, an unknown variant does not show its code.
QString forecastVariantLabel(const QJsonValue &variant, const AppLocalizations &l10n)
{
    if (const Label *label = find(kVariants, variant))
        return textOf(*label, l10n);
    return kDash;
}

// Takes the largest unit that divides the minutes exactly, so nothing is rounded: 2880 gives "2d",
// while 1500 is no whole number of days and gives "25h". Zero is divisible by any unit and gives
// "0d".
QString formatHorizonMinutes(qint64 minutes)
{
    // A non-negative remainder, so -120 is a whole number of hours too.
    auto divides = [minutes](qint64 unit) { return ((minutes % unit) + unit) % unit == 0; };
    // Days must be tested before hours, since a multiple of 1440 is also one of 60 and 1440 would
    // otherwise read "24h".
    if (divides(1440))
        return QString::number(minutes / 1440) + u'd';
    if (divides(60))
        return QString::number(minutes / 60) + u'h';
    return QString::number(minutes) + u'm';
}

QString formatDecimal3(const QJsonValue &value)
{
    // A number sent as a string, such as "1.5", is not converted and also shows the dash.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return kDash;
    // Correctly rounded from the stored binary value; an exact tie goes away from zero.
    QString text = QString::number(value.toDouble(), 'f', 3);
    // A small negative value rounds to zero but keeps its sign: -0.0004 comes out as "-0.000" and
    // is shown as "0.000", while -0.0006 stays "-0.001".
    if (text == u"-0.000")
        text = u"0.000"_s;
    return text;
}

} // namespace vantorel
