/*
 * Turns alert rules into what the user reads and what the backend receives. A choice starts from
 * the panel's fields in defaultAlertRule, is edited elsewhere, and leaves as JSON text through
 * alertRuleJson. Rules coming back as JSON objects are read into two display lines and a numeric
 * id. The option lists join both directions: their values go into the request, and the condition
 * labels are looked up again for the listed rules. Nothing is cached, so each call uses the
 * language current at that moment.
 */
#include "panels/scanner/intelligence/alert_rules/scanner_alert_rule_model.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include "alerts/to_int_loose.h"
#include "l10n/app_localizations.h"
#include "l10n/column_value_labels.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The arguments must stay in this order: English, Malay, Simplified Chinese, Traditional Chinese.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}

// Lets Qt do the quoting and escaping by writing a one-element array and cutting off its brackets:
// BTC becomes ["BTC"], 7 bytes, and the middle 5 are "BTC" with its quotes.
QByteArray jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray jsonTextOrNull(const std::optional<QString> &text)
{
    return text ? jsonString(*text) : QByteArrayLiteral("null");
}

// A member as the backend wrote it: a number without added decimals, a text as it is.
QString asReceived(const QJsonValue &value)
{
    // Fifteen significant digits hide binary rounding noise, and the 'g' format drops trailing
    // zeros: 70 reads "70" and 62.5 reads "62.5".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    // Null, missing, list and object members all read as empty text.
    return {};
}
} // namespace

// Empty until an answer has arrived; addAlertRuleDialog then opens nothing.
QStringList alertRuleSymbols(const ScannerIntelligenceFields &fields)
{
    return fields.data ? textListOf(fields.data->value(u"available_symbols"_s)) : QStringList();
}

QStringList alertRuleTimeframes(const ScannerIntelligenceFields &fields)
{
    return fields.data ? textListOf(fields.data->value(u"available_timeframes"_s)) : QStringList();
}

AlertRuleChoice defaultAlertRule(const ScannerIntelligenceFields &fields, const QStringList &symbols)
{
    AlertRuleChoice choice;
    // With no panel coin and an empty list, value(0) yields an empty text instead of reading out
    // of range.
    choice.symbol = fields.symbol && !fields.symbol->isEmpty() ? *fields.symbol : symbols.value(0);
    // An empty timeframe stays unset, so it is sent as null and means any.
    if (fields.timeframe && !fields.timeframe->isEmpty())
        choice.timeframe = fields.timeframe;
    return choice;
}

// The text is put together by hand because QJsonObject sorts its keys and would write 70 without a
// fraction. Each free text passes through jsonString, which keeps quotes and backslashes from
// breaking the JSON.
QByteArray alertRuleJson(const AlertRuleChoice &choice)
{
    // The defaults with the coin BTC give "min_confidence":70.0 and "cooldown_minutes":30, with
    // null for timeframe and direction. A new rule is sent enabled.
    return "{\"symbol\":" + jsonString(choice.symbol) + ",\"timeframe\":" + jsonTextOrNull(choice.timeframe)
           + ",\"condition_type\":" + jsonString(choice.conditionType)
           + ",\"direction\":" + jsonTextOrNull(choice.direction)
           + ",\"min_confidence\":" + QByteArray::number(choice.minConfidence, 'f', 1)
           + ",\"cooldown_minutes\":" + QByteArray::number(std::llround(choice.cooldownMinutes))
           + ",\"enabled\":true}";
}

// The values are what the backend reads and must not be translated; only the labels change with
// the language.
QList<AlertRuleOption> alertConditionOptions()
{
    return {{u"early_warning"_s, pick(u"Early warnings", u"Amaran awal", u"早期预警", u"早期預警")},
            {u"breakout"_s, pick(u"Breakouts", u"Penembusan", u"突破信号", u"突破訊號")},
            {u"confirmed_breakout"_s,
             pick(u"Confirmed breakout", u"Penembusan disahkan", u"突破已确认", u"突破已確認")},
            {u"failed_breakout"_s, pick(u"Failed breakouts", u"Penembusan gagal", u"失败突破", u"失敗突破")},
            {u"confidence"_s, pick(u"Confidence", u"Keyakinan", u"置信度", u"信心分數")}};
}

QList<AlertRuleOption> alertDirectionOptions()
{
    // The entry without a value comes first and is sent as null.
    return {{std::nullopt, alertRuleText::anyDirection()},
            {u"LONG"_s, pick(u"Bullish", u"Menaik", u"看涨", u"看漲")},
            {u"SHORT"_s, pick(u"Bearish", u"Menurun", u"看跌", u"看跌")}};
}

QString alertConditionLabel(const QString &value)
{
    for (const AlertRuleOption &option : alertConditionOptions()) {
        if (option.value == value)
            return option.label;
    }
    return value;
}

// A rule for BTC with a null timeframe and the condition "breakout" reads "BTC Any eligible
// timeframe · Breakouts" in English.
QString alertRuleTitleLine(const QJsonObject &rule)
{
    const QJsonValue timeframe = rule.value(u"timeframe"_s);
    // Null and missing both mean any timeframe; without this test asReceived would leave a gap.
    const QString shownTimeframe = timeframe.isNull() || timeframe.isUndefined() ? alertRuleText::anyTimeframe()
                                                                                   : asReceived(timeframe);
    return asReceived(rule.value(u"symbol"_s)) + u' ' + shownTimeframe + u" · "_s
           + alertConditionLabel(asReceived(rule.value(u"condition_type"_s)));
}

// In English the line for a rule without a direction, with a cooldown of 30, starts with "Any
// direction" and ends with "Cooldown 30m".
QString alertRuleDetailLine(const QJsonObject &rule)
{
    const QJsonValue direction = rule.value(u"direction"_s);
    const QString shownDirection =
        direction.isNull() || direction.isUndefined()
            ? alertRuleText::anyDirection()
            : localizeColumnValue(AppLocalizations::current(), u"direction"_s, direction.toVariant());
    return shownDirection + u" · "_s + intelligenceText::minimumConfidence() + u" ≥ "_s
           + asReceived(rule.value(u"min_confidence"_s)) + u" · "_s + alertRuleText::cooldown() + u' '
           + asReceived(rule.value(u"cooldown_minutes"_s)) + u'm';
}

qint64 alertRuleId(const QJsonObject &rule)
{
    return toIntLoose(rule.value(u"id"_s).toVariant());
}

namespace alertRuleText {
QString rulesTitle()
{
    return pick(u"Scanner Intelligence alert rules", u"Peraturan amaran Kecerdasan Pengimbas", u"扫描智能提醒规则",
                u"掃描智能提醒規則");
}
QString noRules() { return pick(u"No alert rules yet.", u"Belum ada peraturan amaran.", u"尚无提醒规则。", u"尚無提醒規則。"); }
QString addRule() { return pick(u"Add rule", u"Tambah peraturan", u"添加规则", u"新增規則"); }
QString close() { return pick(u"Close", u"Tutup", u"关闭", u"關閉"); }
QString deleteRule() { return pick(u"Delete rule", u"Padam peraturan", u"删除规则", u"刪除規則"); }
QString anyTimeframe()
{
    return pick(u"Any eligible timeframe", u"Mana-mana rangka masa yang layak", u"任何可用时间周期", u"任何可用時間週期");
}
QString anyDirection() { return pick(u"Any direction", u"Mana-mana arah", u"任何方向", u"任何方向"); }
QString cooldown() { return pick(u"Cooldown", u"Tempoh bertenang", u"冷却时间", u"冷卻時間"); }
QString addTitle()
{
    return pick(u"Add scanner alert rule", u"Tambah peraturan amaran pengimbas", u"添加扫描提醒规则", u"新增掃描提醒規則");
}
QString condition() { return pick(u"Condition", u"Syarat", u"条件", u"條件"); }
QString minutes() { return pick(u"minutes", u"minit", u"分钟", u"分鐘"); }
QString save() { return pick(u"Save", u"Simpan", u"保存", u"儲存"); }
QString errorPrefix() { return pick(u"Error: ", u"Ralat: ", u"错误：", u"錯誤："); }
} // namespace alertRuleText

} // namespace vantorel
