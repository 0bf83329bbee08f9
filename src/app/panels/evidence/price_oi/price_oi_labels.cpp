/*
 * Turns the JSON values of a Price / OI analysis into the texts and colours that its views show.
 * Raw values pass through a few tolerant readers first, so a missing or wrongly typed field
 * becomes an empty text, map or list instead of an error. Label and tone functions then compare an
 * upper-cased code with a fixed table and fall back to a last row, while the number formatters
 * parse loosely and add sign and unit. Nothing here keeps state; labels depend on the language
 * passed in, and many tones on the market colours passed in.
 */
#include "panels/evidence/price_oi/price_oi_labels.h"

#include <QJsonArray>

#include "alerts/signed_percent.h"
#include "alerts/to_int_loose.h"
#include "foundation/values/fixed_decimals.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kGreen{0x4C, 0xAF, 0x50};
const QColor kRed{0xF4, 0x43, 0x36};
// Used only by marketActionTone; the other rising and falling tones pair the green with kRed.
const QColor kLightRed{0xEF, 0x53, 0x50};

// The upper-casing lets "new_longs" match NEW_LONGS. Spaces are kept, so " UP" matches no code.
QString codeOf(const QJsonValue &value)
{
    // A missing value matches nothing: no code is empty.
    return priceOiTextOrEmpty(value).toUpper();
}

// Numbers and numeric texts take the same path through the variant. A missing value is not caught
// here, so formatters with a special text for it must test before calling.
double numberOf(const QJsonValue &value)
{
    return parseDoubleLoose(value.toVariant());
}
} // namespace

// None and the empty text differ here: an empty JSON string still yields a value. Callers that
// treat the two alike go through priceOiTextOrEmpty.
std::optional<QString> priceOiText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers print without a fraction or exponent, so 5.0 becomes "5". Others get 17
        // significant digits, enough to read the same double back, which is why 0.1 comes out as
        // "0.10000000000000001".
        const qint64 whole = qint64(number);
        return double(whole) == number ? QString::number(whole) : QString::number(number, 'g', 17);
    }
    // Only arrays and objects get this far. Their variants have no text form, so the result is an
    // empty text, not none.
    return value.toVariant().toString();
}

QString priceOiTextOrEmpty(const QJsonValue &value)
{
    return priceOiText(value).value_or(QString());
}

// Lets a caller look up nested keys without a type check: every lookup in the empty map is simply
// undefined.
QJsonObject priceOiMapOrEmpty(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

// Items that are not maps are skipped, so the result can be shorter than the array and its indexes
// need not match the array's.
QList<QJsonObject> priceOiMapList(const QJsonValue &value)
{
    QList<QJsonObject> maps;
    if (!value.isArray())
        return maps;
    const QJsonArray items = value.toArray();
    maps.reserve(items.size());
    for (const QJsonValue &item : items) {
        if (item.isObject())
            maps.append(item.toObject());
    }
    return maps;
}

QStringList priceOiTextList(const QJsonValue &value)
{
    QStringList texts;
    if (!value.isArray())
        return texts;
    for (const QJsonValue &item : value.toArray()) {
        const QString text = priceOiTextOrEmpty(item);
        // Drops nulls, empty strings and nested arrays or maps alike, since all of them have an
        // empty text form.
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

namespace priceOiTone {
// Both colours of the pair are handed over, and the market colours decide which one stands for a
// rise; falling() must pass the same pair in the same order.
QColor rising(const MarketColors &colors)
{
    return colors.risingColor(kGreen, kRed);
}
QColor falling(const MarketColors &colors)
{
    return colors.fallingColor(kGreen, kRed);
}
} // namespace priceOiTone

// The codes are the same four as in marketActionTone and marketActionConditionText. A new action
// needs a row in all three, or it reads as neutral, turns grey and has no condition line.
QString marketActionLabel(const AppLocalizations &language, const QJsonValue &value)
{
    const QString code = codeOf(value);
    if (code == u"NEW_LONGS")
        return language.pick(u"New Longs", u"Long Baharu", u"新增多头", u"新增多頭");
    if (code == u"LONG_LIQUIDATION")
        return language.pick(u"Long Liquidation", u"Likuidasi Long", u"多头平仓", u"多頭平倉");
    if (code == u"NEW_SHORTS")
        return language.pick(u"New Shorts", u"Short Baharu", u"新增空头", u"新增空頭");
    if (code == u"SHORT_COVERING")
        return language.pick(u"Short Covering", u"Penutupan Short", u"空头回补", u"空頭回補");
    return language.pick(u"Neutral", u"Neutral", u"中性", u"中性");
}

// Takes plain text and upper-cases it itself, so callers may pass the code in either case. Only
// the two long actions follow the market colours; the short ones have fixed tones.
QColor marketActionTone(const QString &code, const MarketColors &colors)
{
    const QString upper = code.toUpper();
    if (upper == u"NEW_LONGS")
        return colors.risingColor(kGreen, kLightRed);
    if (upper == u"LONG_LIQUIDATION")
        return colors.fallingColor(kGreen, kLightRed);
    if (upper == u"NEW_SHORTS")
        return priceOiTone::lightOrange;
    if (upper == u"SHORT_COVERING")
        return priceOiTone::lightBlue;
    return priceOiTone::grey;
}

// Takes the code as text, so a caller holding a JSON value converts it first; an empty text ends
// in the neutral row.
QString regimeLabel(const AppLocalizations &language, const QString &code)
{
    const QString upper = code.toUpper();
    if (upper == u"HEALTHY_BULLISH_TREND")
        return language.pick(u"Healthy Bullish Trend", u"Trend Bullish Sihat", u"健康看涨趋势", u"健康看漲趨勢");
    if (upper == u"LIQUIDATION_REBOUND_WATCH")
        return language.pick(u"Liquidation Rebound Watch", u"Pemerhatian Lantunan Likuidasi", u"清算反弹观察",
                             u"清算反彈觀察");
    if (upper == u"BEARISH_CONTINUATION")
        return language.pick(u"Bearish Continuation", u"Sambungan Bearish", u"看跌延续", u"看跌延續");
    if (upper == u"SHORT_SQUEEZE_WATCH")
        return language.pick(u"Short Squeeze Watch", u"Pemerhatian Short Squeeze", u"空头挤压观察", u"空頭擠壓觀察");
    return language.pick(u"Neutral", u"Neutral", u"中性", u"中性");
}

// MIXED has a tone of its own, which keeps conflicting signals apart from the grey of a neutral or
// unknown bias.
QColor biasTone(const QJsonValue &value, const MarketColors &colors)
{
    const QString code = codeOf(value);
    if (code == u"BULLISH")
        return priceOiTone::rising(colors);
    if (code == u"BEARISH")
        return priceOiTone::falling(colors);
    if (code == u"MIXED")
        return priceOiTone::orange;
    return priceOiTone::grey;
}

// Any code other than UP and DOWN is grey, so a flat and a missing direction look the same.
QColor directionTone(const QJsonValue &value, const MarketColors &colors)
{
    const QString code = codeOf(value);
    if (code == u"UP")
        return priceOiTone::rising(colors);
    if (code == u"DOWN")
        return priceOiTone::falling(colors);
    return priceOiTone::grey;
}

QString fundingRiskLabel(const AppLocalizations &language, const QJsonValue &value)
{
    const QString code = codeOf(value);
    if (code == u"CROWDED_LONG")
        return language.pick(u"Crowded Long", u"Long Sesak", u"多头拥挤", u"多頭擁擠");
    if (code == u"CROWDED_SHORT")
        return language.pick(u"Crowded Short", u"Short Sesak", u"空头拥挤", u"空頭擁擠");
    return language.pick(u"Normal", u"Normal", u"正常", u"正常");
}

// Both crowded sides get fixed tones and no market colours are taken, so the colour marks crowding
// and not a rise or fall.
QColor fundingRiskTone(const QJsonValue &value)
{
    const QString code = codeOf(value);
    if (code == u"CROWDED_LONG")
        return priceOiTone::orange;
    if (code == u"CROWDED_SHORT")
        return priceOiTone::purple;
    return priceOiTone::grey;
}

// Tells CONFIRMED from ALIGNED in words, while confirmationStatusTone gives both the same colour.
QString confirmationStatusLabel(const AppLocalizations &language, const QJsonValue &value)
{
    const QString code = codeOf(value);
    if (code == u"CONFIRMED")
        return language.pick(u"Confirmed", u"Disahkan", u"已确认", u"已確認");
    if (code == u"ALIGNED")
        return language.pick(u"Aligned", u"Selaras", u"一致", u"一致");
    if (code == u"CONFLICT")
        return language.pick(u"Conflict", u"Konflik", u"冲突", u"衝突");
    if (code == u"WATCH")
        return language.pick(u"Watch Only", u"Pantauan Sahaja", u"仅供观察", u"僅供觀察");
    return language.pick(u"Neutral", u"Neutral", u"中性", u"中性");
}

// Agreement borrows the rising colour and conflict the falling one, so these tones change with the
// market colours too.
QColor confirmationStatusTone(const QJsonValue &value, const MarketColors &colors)
{
    const QString code = codeOf(value);
    if (code == u"CONFIRMED" || code == u"ALIGNED")
        return priceOiTone::rising(colors);
    if (code == u"CONFLICT")
        return priceOiTone::falling(colors);
    if (code == u"WATCH")
        return priceOiTone::orange;
    return priceOiTone::grey;
}

QString alignmentStatusLabel(const AppLocalizations &language, const QJsonValue &value)
{
    const QString code = codeOf(value);
    if (code == u"ALIGNED")
        return language.pick(u"Aligned", u"Selaras", u"一致", u"一致");
    if (code == u"MIXED")
        return language.pick(u"Mixed", u"Bercampur", u"混合", u"混合");
    if (code == u"PARTIAL")
        return language.pick(u"Partial", u"Separa", u"部分一致", u"部分一致");
    // Unlike the tables that end in a neutral label, an unknown or missing alignment is shown as
    // absent data.
    return noDataLabel(language);
}

QString anomalyLevelLabel(const AppLocalizations &language, const QJsonValue &value)
{
    const QString code = codeOf(value);
    if (code == u"EXTREME")
        return language.pick(u"Extreme", u"Ekstrem", u"极端", u"極端");
    if (code == u"HIGH")
        return language.pick(u"High", u"Tinggi", u"最高", u"最高");
    if (code == u"ELEVATED")
        return language.pick(u"Elevated", u"Meningkat", u"偏高", u"偏高");
    if (code == u"NORMAL")
        return language.pick(u"Normal", u"Normal", u"正常", u"正常");
    // NORMAL has its own row above, so a missing level is never presented as a normal one.
    return language.pick(u"Insufficient history", u"Sejarah tidak mencukupi", u"历史数据不足", u"歷史資料不足");
}

// Runs from the rising colour for NORMAL through two fixed warning tones to the falling colour for
// EXTREME; grey is left for an unknown level.
QColor anomalyLevelTone(const QJsonValue &value, const MarketColors &colors)
{
    const QString code = codeOf(value);
    if (code == u"EXTREME")
        return priceOiTone::falling(colors);
    if (code == u"HIGH")
        return priceOiTone::deepOrange;
    if (code == u"ELEVATED")
        return priceOiTone::amber;
    if (code == u"NORMAL")
        return priceOiTone::rising(colors);
    return priceOiTone::grey;
}

QString formatChangePercent(const QJsonValue &value)
{
    return formatSignedPercent(numberOf(value));
}

QString formatSignedScore(const QJsonValue &value)
{
    const double x = numberOf(value);
    QString text = formatFixed(x, 0);
    // Tests the number and not its rounded text: 0.3 gives "+0", while -0.3 goes on to the sign
    // check below and gives "-0".
    if (x >= 0)
        return u'+' + text;
    // A small negative value keeps its sign at no decimals.
    if (!text.startsWith(u'-'))
        text.prepend(u'-');
    return text;
}

QString formatFundingRate(const QJsonValue &value)
{
    const double x = numberOf(value);
    QString text = formatFixed(x, 4);
    // Restores a sign lost in rounding: -0.00001 has only zeros at four decimals but still reads
    // "-0.0000%". The check on the text avoids a second minus.
    if (x < 0 && !text.startsWith(u'-'))
        text.prepend(u'-');
    return (x >= 0 ? u"+"_s : QString()) + text + u'%';
}

QString anomalyDetailText(const AppLocalizations &language, const QJsonObject &anomaly)
{
    const QJsonValue multiple = anomaly.value(u"multiple"_s);
    const QJsonValue z = anomaly.value(u"z_score"_s);
    // Both figures are needed for the baseline text; with just one of them the sample count is
    // shown instead.
    if (multiple.isUndefined() || multiple.isNull() || z.isUndefined() || z.isNull())
        return language.pick(u"Samples", u"Sampel", u"样本", u"樣本") + u": "_s
               + QString::number(toIntLoose(anomaly.value(u"sample_count"_s).toVariant()));
    return formatFixed(numberOf(multiple), 2) + u"× "_s
           + language.pick(u"baseline", u"garis dasar", u"基准", u"基準") + u"; Z "_s + formatFixed(numberOf(z), 2);
}

std::optional<QString> marketActionConditionText(const AppLocalizations &language, const QJsonValue &action)
{
    const QString code = codeOf(action);
    if (code == u"NEW_LONGS")
        return language.pick(u"Price ↑ · OI ↑ — New participation supports the move",
                             u"Harga ↑ · OI ↑ — Penyertaan baharu menyokong pergerakan",
                             u"价格 ↑ · 持仓量 ↑ — 新增参与支持走势", u"價格 ↑ · 持倉量 ↑ — 新增參與支持走勢");
    if (code == u"NEW_SHORTS")
        return language.pick(u"Price ↓ · OI ↑ — New positions support downward pressure",
                             u"Harga ↓ · OI ↑ — Posisi baharu menyokong tekanan menurun",
                             u"价格 ↓ · 持仓量 ↑ — 新增仓位支持下行压力", u"價格 ↓ · 持倉量 ↑ — 新增倉位支持下行壓力");
    if (code == u"SHORT_COVERING")
        return language.pick(u"Price ↑ · OI ↓ — Possible short covering",
                             u"Harga ↑ · OI ↓ — Kemungkinan penutupan posisi jual",
                             u"价格 ↑ · 持仓量 ↓ — 可能为空头回补", u"價格 ↑ · 持倉量 ↓ — 可能為空頭回補");
    if (code == u"LONG_LIQUIDATION")
        return language.pick(u"Price ↓ · OI ↓ — Possible long liquidation",
                             u"Harga ↓ · OI ↓ — Kemungkinan pembubaran posisi beli",
                             u"价格 ↓ · 持仓量 ↓ — 可能为多头平仓", u"價格 ↓ · 持倉量 ↓ — 可能為多頭平倉");
    // None lets the caller leave the line out altogether, where the label and tone would fall back
    // to neutral.
    return std::nullopt;
}

// The missing test comes before any parsing, so absent data reads "-" and cannot be mistaken for a
// real 0.00%.
QString formatOutcomePercent(const QJsonValue &value, bool isSigned)
{
    if (value.isUndefined() || value.isNull())
        return u"-"_s;
    if (isSigned)
        return formatChangePercent(value);
    return formatFixed(numberOf(value), 2) + u'%';
}

QString outcomeHorizonLabel(qint64 minutes)
{
    // The largest unit that divides evenly wins: 1440 gives "1d", but 1500 leaves 60 over and
    // falls through to "25h". The lower bound keeps 0, which divides evenly by everything, from
    // becoming "0d".
    if (minutes >= 1440 && minutes % 1440 == 0)
        return QString::number(minutes / 1440) + u'd';
    // 240 gives "4h"; 90 leaves 30 over and stays "90m", so no label is rounded.
    if (minutes >= 60 && minutes % 60 == 0)
        return QString::number(minutes / 60) + u'h';
    return QString::number(minutes) + u'm';
}

} // namespace vantorel
