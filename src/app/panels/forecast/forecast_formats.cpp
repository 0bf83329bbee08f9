/*
 * Turns raw JSON values of a forecast into the words, numbers and colours shown to the user. The
 * number formatters share one gate, which lets through finite JSON numbers and nothing else, and
 * one dash for whatever fails it. The leading direction is worked out from a row's three class
 * probabilities, and its text can go straight into the direction colour, which understands the
 * same words. Nothing here changes after start-up, so calls need no particular order.
 */
#include "panels/forecast/forecast_formats.h"

#include <array>
#include <cmath>

#include <QDateTime>

#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_tokens.h"
#include "l10n/localized_text.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kDash = u"\u2014"_s;

// One status code with its wording in English, Malay, Simplified Chinese and Traditional Chinese,
// in that order.
struct StatusLabel
{
    // A view that owns no text, so it has to point at something that outlives the table, as the
    // literals below do.
    QStringView code;
    LocalizedText text;
};

// In the order the codes are compared.
constexpr std::array<StatusLabel, 13> kStatuses{{
    {u"SHADOW", {u"Shadow only", u"Pemerhatian sahaja", u"仅影子观察", u"僅影子觀察"}},
    {u"DISABLED",
     {u"Disabled — deployment and model review required", u"Dilumpuhkan — pelaksanaan dan semakan model diperlukan",
      u"已停用 — 需要部署与模型审核", u"已停用 — 需要部署與模型審核"}},
    {u"STALE_DATA",
     {u"Stale data — forecast withheld", u"Data lapuk — ramalan disembunyikan", u"数据过期 — 已隐藏预测",
      u"資料過期 — 已隱藏預測"}},
    {u"MODEL_MISSING", {u"No trained model", u"Tiada model terlatih", u"尚无已训练模型", u"尚無已訓練模型"}},
    {u"V2_MODEL_PENDING",
     {u"V2 model training pending", u"Latihan model V2 belum selesai", u"V2模型训练待完成", u"V2模型訓練待完成"}},
    {u"OUT_OF_DISTRIBUTION",
     {u"Unfamiliar conditions — forecast withheld", u"Keadaan luar kebiasaan — ramalan disembunyikan",
      u"陌生市场条件 — 已隐藏预测", u"陌生市場條件 — 已隱藏預測"}},
    {u"MODEL_EXPIRED", {u"Model expired", u"Model tamat tempoh", u"模型已过期", u"模型已過期"}},
    {u"UNCALIBRATED",
     {u"Uncalibrated analogues", u"Analog belum ditentukur", u"未校准的相似样本", u"未校準的相似樣本"}},
    {u"LEVEL_ALREADY_REACHED",
     {u"Reference price is outside the stop–target interval", u"Harga rujukan di luar julat henti–sasaran",
      u"参考价已在止损–止盈区间之外", u"參考價已在止損–止盈區間之外"}},
    {u"INSUFFICIENT_ANALOGUES",
     {u"Too few or dissimilar historical analogues", u"Analogi sejarah terlalu sedikit atau berbeza",
      u"历史类比数量不足或相似度不足", u"歷史類比數量不足或相似度不足"}},
    {u"MODEL_INVALID",
     {u"Invalid / incompatible model", u"Model tidak sah / tidak serasi", u"模型无效／不兼容", u"模型無效／不相容"}},
    {u"MODEL_INCOMPATIBLE",
     {u"Invalid / incompatible model", u"Model tidak sah / tidak serasi", u"模型无效／不兼容", u"模型無效／不相容"}},
    {u"INSUFFICIENT_HISTORY",
     {u"Insufficient contiguous candle history", u"Sejarah lilin bersambung tidak mencukupi", u"连续 K 线历史不足",
      u"連續 K 線歷史不足"}},
}};

// Also the answer for a status that is absent, null or not a string, so the caller always gets
// text to show.
constexpr LocalizedText kNotReady{u"Not ready / insufficient evidence", u"Belum sedia / bukti tidak mencukupi",
                                  u"尚未就绪 / 证据不足", u"尚未就緒 / 證據不足"};

// Material shades the forecast colours are taken from.
const QColor kGreen400{0x66, 0xBB, 0x6A};
const QColor kGreen800{0x2E, 0x7D, 0x32};
const QColor kRed300{0xE5, 0x73, 0x73};
const QColor kRed800{0xC6, 0x28, 0x28};
const QColor kAmber300{0xFF, 0xD5, 0x4F};
const QColor kAmber900{0xFF, 0x6F, 0x00};

// Selects between the shades above: the 300 and 400 ones go with the dark theme, the 800 and 900
// ones with any other mode.
bool isDark(const ThemeTokens &theme)
{
    return theme.mode == ThemeMode::Dark;
}

// Numbers sent as strings are refused too: "0.5" in quotes yields nothing, because isDouble looks
// at the JSON type and does not convert.
std::optional<double> finiteOf(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

QString offsetText(int seconds)
{
    // The sign is read from the seconds before abs removes it; the hour part could not carry it,
    // as an offset of -1800 s has 0 hours. Example: -12600 s is 210 minutes, giving "-03:30".
    const QChar sign = seconds < 0 ? u'-' : u'+';
    const int minutes = std::abs(seconds) / 60;
    return sign + QString::number(minutes / 60).rightJustified(2, u'0') + u':'
           + QString::number(minutes % 60).rightJustified(2, u'0');
}
} // namespace

QString forecastStatusLabel(const QJsonValue &status, const AppLocalizations &l10n)
{
    if (status.isString()) {
        const QString code = status.toString();
        for (const StatusLabel &label : kStatuses) {
            if (label.code == code)
                return label.text.in(l10n);
        }
    }
    return kNotReady.in(l10n);
}

QString leadingForecastDirection(const QJsonObject &row)
{
    // Only a row with status SHADOW counts as published, so probabilities that come with another
    // status are ignored.
    if (row.value(u"status"_s) != QJsonValue(u"SHADOW"_s) || !row.value(u"probabilities"_s).isObject())
        return {};
    const QJsonObject probabilities = row.value(u"probabilities"_s).toObject();
    static const std::array<QString, 3> classes{u"UP"_s, u"DOWN"_s, u"SIDEWAYS"_s};
    std::array<double, 3> values{};
    for (size_t i = 0; i < classes.size(); ++i) {
        const std::optional<double> value = finiteOf(probabilities.value(classes[i]));
        // One missing or out-of-range class voids the whole row, since a leader among the
        // remaining two could be wrong. The sum of the three is not checked.
        if (!value || *value < 0 || *value > 1)
            return {};
        values[i] = *value;
    }
    const double top = std::max({values[0], values[1], values[2]});
    QString leader;
    int leaders = 0;
    for (size_t i = 0; i < classes.size(); ++i) {
        // Exact comparison works here because top is a copy of one of these values. With 0.4, 0.4
        // and 0.2 two classes match, leaders becomes 2 and the result is MIXED.
        if (values[i] == top) {
            ++leaders;
            leader = classes[i];
        }
    }
    return leaders == 1 ? leader : u"MIXED"_s;
}

QColor risingDirectionColor(const ThemeTokens &theme)
{
    // Both shades are handed over in the order green, red, here and in the falling variant;
    // MarketColors decides which of them means rising.
    return MarketColors().risingColor(isDark(theme) ? kGreen400 : kGreen800, isDark(theme) ? kRed300 : kRed800);
}

QColor fallingDirectionColor(const ThemeTokens &theme)
{
    return MarketColors().fallingColor(isDark(theme) ? kGreen400 : kGreen800, isDark(theme) ? kRed300 : kRed800);
}

QColor forecastMutedColor(const ThemeTokens &theme)
{
    // An invalid QColor means the theme leaves this role unset, so the ordinary text colour steps
    // in.
    return theme.onSurfaceVariant.isValid() ? theme.onSurfaceVariant : theme.onSurface;
}

QColor forecastWarningColor(const ThemeTokens &theme)
{
    return isDark(theme) ? kAmber300 : kAmber900;
}

QColor forecastDirectionColor(const QString &direction, const ThemeTokens &theme)
{
    // Upper-casing makes the match case-insensitive, so "long" works like "LONG". SIDEWAYS and the
    // empty direction fall through to the muted colour.
    const QString upper = direction.toUpper();
    if (upper == u"UP" || upper == u"LONG")
        return risingDirectionColor(theme);
    if (upper == u"DOWN" || upper == u"SHORT")
        return fallingDirectionColor(theme);
    if (upper == u"MIXED")
        return forecastWarningColor(theme);
    return forecastMutedColor(theme);
}

QString formatForecastPercent(const QJsonValue &value)
{
    const std::optional<double> number = finiteOf(value);
    if (!number)
        return kDash;
    // The fraction is not limited to 0..1: 0.1234 gives "12.3%" and 1.5 gives "150.0%".
    return QString::number(*number * 100.0, 'f', 1) + u'%';
}

QString formatForecastNumber(const QJsonValue &value)
{
    const std::optional<double> number = finiteOf(value);
    if (!number)
        return kDash;
    // The branches below choose by magnitude alone, while the text is made from the signed number,
    // so negatives keep their minus.
    const double size = std::abs(*number);
    if (size >= 1)
        return QString::number(*number, 'f', 3);
    // Zero has to leave before the logarithm below, which would be infinite for it.
    if (size == 0)
        return u"0.000"_s;
    if (size < 1e-6) {
        // "1.234e-7": the exponent without its padding zeros.
        QString text = QString::number(*number, 'e', 3);
        const qsizetype e = text.indexOf(u'e');
        // Parsing the exponent drops its padding: "-07" becomes -7.
        const int exponent = text.mid(e + 1).toInt();
        return text.left(e + 1) + QString::number(exponent);
    }
    // Four significant digits, trailing zeros kept (0.5 gives 0.5000).
    const int leadingZeros = static_cast<int>(std::floor(-std::log10(size)));
    // For 0.05 the negated logarithm is about 1.3, so there is 1 leading zero and 5 decimals give
    // "0.05000".
    QString text = QString::number(*number, 'f', leadingZeros + 4);
    // Rounding up to the next power of ten (0.099996) would give a fifth digit.
    if (std::abs(text.toDouble()) >= std::pow(10.0, -leadingZeros))
        text = QString::number(*number, 'f', std::max(0, leadingZeros + 3));
    // After the correction 0.99996 reads "1.000" instead of "1.0000", the same form that numbers
    // from 1 on get.
    return text;
}

QString formatForecastTimestamp(const QJsonValue &value, const QTimeZone &zone)
{
    const std::optional<double> number = finiteOf(value);
    // Zero and negative times count as absent. The upper limit also keeps the cast to qint64 below
    // within range.
    if (!number || *number <= 0 || *number > 8.64e15)
        return kDash;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*number), zone);
    if (!local.isValid())
        return kDash;
    // The offset is the one in force at that moment, so a zone with daylight saving shows
    // different offsets in summer and winter.
    return local.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u' ' + offsetText(local.offsetFromUtc());
}

} // namespace vantorel
