#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

struct ScannerIntelligenceFields;

// The choices of the add dialog; none for timeframe or direction means any.
struct AlertRuleChoice
{
    QString symbol;
    std::optional<QString> timeframe;
    QString conditionType = QStringLiteral("confirmed_breakout");
    std::optional<QString> direction;
    double minConfidence = 70;
    double cooldownMinutes = 30;
};

// One entry of a drop-down: the value sent (none for "any") and its label.
struct AlertRuleOption
{
    std::optional<QString> value;
    QString label;
};

// The coins and timeframes the add dialog offers: those of the panel's last answer.
QStringList alertRuleSymbols(const ScannerIntelligenceFields &fields);
QStringList alertRuleTimeframes(const ScannerIntelligenceFields &fields);
// The panel's coin, else the first available one; the panel's timeframe; the other defaults.
AlertRuleChoice defaultAlertRule(const ScannerIntelligenceFields &fields, const QStringList &symbols);

// The rule as sent, members in the fixed order, "min_confidence" with its fraction ("70.0").
QByteArray alertRuleJson(const AlertRuleChoice &choice);

QList<AlertRuleOption> alertConditionOptions();
QList<AlertRuleOption> alertDirectionOptions();
// The condition's label; an unknown value is shown as it is.
QString alertConditionLabel(const QString &value);

// The two lines of a listed rule.
QString alertRuleTitleLine(const QJsonObject &rule);
QString alertRuleDetailLine(const QJsonObject &rule);
// The rule's "id" read loosely: 0 when it does not read.
qint64 alertRuleId(const QJsonObject &rule);

namespace alertRuleText {
QString rulesTitle();
QString noRules();
QString addRule();
QString close();
QString deleteRule();
QString anyTimeframe();
QString anyDirection();
QString cooldown();
QString addTitle();
QString condition();
QString minutes();
QString save();
QString errorPrefix();
} // namespace alertRuleText

} // namespace vantorel
