/*
 * Puts the codes and values in a row's evidence into words for the expanded details. Some wordings
 * are written here in four languages, while others come from the shared l10n lookups by table or
 * column name. Each function settles for itself what an absent value shows: a dash, a default code
 * or nothing. No state is kept, and the language is read anew on each call.
 */
#include "panels/evidence/confirmation/evidence_detail_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/column_value_labels.h"
#include "l10n/table_cell_labels.h"
#include "panels/evidence/confirmation/confirmation_rows.h"
#include "panels/evidence/evidence_values.h"

using namespace Qt::StringLiterals;

namespace vantorel::evidenceText {
namespace {
// Names the table in the catalogue lookups below. An entry not found under it falls back to text
// made from the code itself.
const QString kTable = u"market_confirmation_summary"_s;

const AppLocalizations &language()
{
    return AppLocalizations::current();
}

QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return language().pick(en, ms, zh, zhHant);
}

// Covers both an absent key and an explicit JSON null. An empty string is not missing and goes on
// to the lookups.
bool missing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

bool chinese()
{
    const AppLanguage lang = language().language();
    return lang == AppLanguage::SimplifiedChinese || lang == AppLanguage::TraditionalChinese;
}

QString confirmWord() { return pick(u"Confirm", u"Pengesahan", u"确认", u"確認"); }
QString trendWord() { return pick(u"Trend", u"Trend", u"趋势", u"趨勢"); }
QString unavailableWord() { return pick(u"Unavailable", u"Tiada data", u"暂无数据", u"暫無資料"); }

// An unknown code is shown as it came, so a new one stays visible instead of leaving a blank.
QString catalogueOr(const QString &column, const QString &code)
{
    return localizeTableCell(language(), kTable, column, code).value_or(code);
}
} // namespace

QString heading() { return pick(u"Evidence details", u"Butiran bukti", u"证据详情", u"證據詳情"); }
QString bullishScore() { return pick(u"Bullish score", u"Skor menaik", u"看涨评分", u"看漲評分"); }
QString bearishScore() { return pick(u"Bearish score", u"Skor menurun", u"看跌评分", u"看跌評分"); }
QString confidence() { return pick(u"Confidence", u"Keyakinan", u"置信度", u"信心分數"); }
QString breakouts() { return pick(u"Breakouts", u"Penembusan", u"突破信号", u"突破訊號"); }
QString profileAgreement() { return pick(u"Profile agreement", u"Kesepakatan profil", u"配置一致性", u"設定一致性"); }
QString participation() { return pick(u"Participation", u"Penyertaan", u"参与度", u"參與度"); }
QString marketStructure() { return pick(u"Market structure", u"Struktur pasaran", u"市场结构", u"市場結構"); }
QString tdContext() { return pick(u"TD Sequential context", u"Konteks TD Sequential", u"TD 序列背景", u"TD 序列背景"); }
QString riskContext() { return pick(u"Risk context", u"Konteks risiko", u"风险背景", u"風險背景"); }

// The two profile sources are handled ahead of the catalogue and use the same role words as
// profileAgreementText(), so a source and its agreement line read alike.
QString evidenceSourceLabel(const QJsonValue &source)
{
    const QString code = rowValueText(source).trimmed();
    if (code.isEmpty())
        return code;
    if (code == u"macd_profile_confirm")
        return u"MACD "_s + confirmWord();
    if (code == u"macd_profile_trend")
        return u"MACD "_s + trendWord();
    // With no catalogue entry, a code such as "volume_spike" would come out as "volume spike" from
    // the last line.
    if (const std::optional<QString> label = localizeTableCell(language(), kTable, u"evidence_source"_s, code))
        return *label;
    // Works on a copy because replace() edits in place and code is const.
    return QString(code).replace(u'_', u' ');
}

// Returns no value both when nothing matches the role and when the match has no direction.
std::optional<QString> profileDirection(const QJsonArray &evidence, const QString &role)
{
    const QString source = u"macd_profile_"_s + role;
    for (const QJsonValue &item : evidence) {
        if (!item.isObject())
            continue;
        const QJsonObject map = item.toObject();
        if (rowValueText(map.value(u"source"_s)) != source)
            continue;
        const QJsonValue direction = map.value(u"direction"_s);
        // The first match ends the search even without a direction; later items of the same source
        // are not consulted.
        if (missing(direction))
            return std::nullopt;
        // Upper case is what profileSideLabel() compares against, so "bullish" in the data still
        // counts.
        return rowValueText(direction).toUpper();
    }
    return std::nullopt;
}

QString macdAgreementLabel(const QJsonValue &value)
{
    if (missing(value))
        return u"-"_s;
    const QString code = rowValueText(value).toUpper();
    if (code == u"BULLISH")
        return pick(u"Aligned Bullish", u"Sejajar Bullish", u"一致看涨", u"一致看漲");
    if (code == u"BEARISH")
        return pick(u"Aligned Bearish", u"Sejajar Bearish", u"一致看跌", u"一致看跌");
    if (code == u"PARTIAL_BULLISH")
        return pick(u"Partial Bullish", u"Bullish Separa", u"部分看涨", u"部分看漲");
    if (code == u"PARTIAL_BEARISH")
        return pick(u"Partial Bearish", u"Bearish Separa", u"部分看跌", u"部分看跌");
    // The catalogue gets the original value, not the upper-cased copy used for the tests above.
    return localizeColumnValue(language(), u"macd_agreement"_s, value.toVariant());
}

// An empty optional equals neither literal and so reads Neutral. A caller that wants to tell "no
// data" from "neutral" must test the optional first, as profileAgreementText() does.
QString profileSideLabel(const std::optional<QString> &direction)
{
    if (direction == u"BULLISH")
        return pick(u"Bullish", u"Menaik", u"看涨", u"看漲");
    if (direction == u"BEARISH")
        return pick(u"Bearish", u"Menurun", u"看跌", u"看跌");
    return pick(u"Neutral", u"Neutral", u"中性", u"中性");
}

// Prefers the direction of each role and falls back to counts only when neither is known. In
// English, a bullish confirm profile with no trend one gives "Aligned Bullish — Confirm: Bullish ·
// Trend: Unavailable"; without either, counts of 2, 1 and 0 give "Partial Bullish — 2 bullish · 1
// bearish · 0 neutral", each after its own agreement label.
QString profileAgreementText(const QJsonObject &row, const QJsonArray &evidence)
{
    const QString agreement = macdAgreementLabel(row.value(u"macd_agreement"_s));
    const std::optional<QString> confirm = profileDirection(evidence, u"confirm"_s);
    const std::optional<QString> trend = profileDirection(evidence, u"trend"_s);
    if (!confirm && !trend) {
        const auto count = [&](const QString &key) {
            return QString::number(parseIntOrZero(row.value(key).toVariant()));
        };
        const QString bullish = count(u"macd_bullish_profiles"_s);
        const QString bearish = count(u"macd_bearish_profiles"_s);
        const QString neutral = count(u"macd_neutral_profiles"_s);
        // Chinese puts the word before the number, so the line is assembled in another order.
        if (chinese()) {
            // Only the word for bullish differs between the two scripts; the other two are written
            // the same.
            const QString up = language().language() == AppLanguage::TraditionalChinese ? u" — 看漲 "_s : u" — 看涨 "_s;
            return agreement + up + bullish + u" · 看跌 "_s + bearish + u" · 中性 "_s + neutral;
        }
        return agreement + u" — "_s + bullish + u" bullish · "_s + bearish + u" bearish · "_s + neutral + u" neutral"_s;
    }
    // The full-width colon brings its own spacing, so no blank follows it.
    const QString separator = chinese() ? u"："_s : u": "_s;
    const auto side = [](const std::optional<QString> &direction) {
        return direction ? profileSideLabel(direction) : unavailableWord();
    };
    return agreement + u" — "_s + confirmWord() + separator + side(confirm) + u" · "_s + trendWord() + separator
           + side(trend);
}

// The dash is chosen before the lookup, so the label function is not handed an absent value. The
// next two functions work the same way.
QString breakoutStatusText(const QJsonValue &code)
{
    return missing(code) ? u"-"_s : statusLabel(language(), code.toVariant());
}

QString priceOiDirectionText(const QJsonValue &code)
{
    return missing(code) ? u"-"_s : localizeColumnValue(language(), u"price_oi_direction"_s, code.toVariant());
}

QString priceOiActionText(const QJsonValue &code)
{
    return missing(code) ? u"-"_s : oiChangeTypeLabel(language(), code.toVariant());
}

// An absent value is looked up as the code "NONE", so the line shows a wording for it instead of a
// dash.
QString tdContextLabel(const QJsonValue &code)
{
    const QString text = missing(code) ? u"NONE"_s : rowValueText(code);
    return catalogueOr(u"td_context"_s, text);
}

// Empty text skips the lookup and stays empty, unlike the TD context, where an absent value gets a
// default code.
QString riskContextLabel(const QJsonValue &code)
{
    const QString text = rowValueText(code);
    return text.isEmpty() ? text : catalogueOr(u"risk_context"_s, text);
}

} // namespace vantorel::evidenceText
