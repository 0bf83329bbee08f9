#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vantorel::evidenceText {

// The expanded evidence of a Market Confirmation row, in the language in force.

QString heading();
QString bullishScore();
QString bearishScore();
QString confidence();
QString breakouts();
QString profileAgreement();
QString participation();
QString marketStructure();
QString tdContext();
QString riskContext();

// "macd_profile_confirm" / "macd_profile_trend" as "MACD " and the role word; any other code the
// catalogue's label, else the code with blanks for "_".
QString evidenceSourceLabel(const QJsonValue &source);
// The direction of the row's first evidence item of "macd_profile_" + role, upper case.
std::optional<QString> profileDirection(const QJsonArray &evidence, const QString &role);
QString macdAgreementLabel(const QJsonValue &value);
QString profileSideLabel(const std::optional<QString> &direction);
QString profileAgreementText(const QJsonObject &row, const QJsonArray &evidence);
QString breakoutStatusText(const QJsonValue &code);
QString priceOiDirectionText(const QJsonValue &code);
QString priceOiActionText(const QJsonValue &code);
QString tdContextLabel(const QJsonValue &code);
QString riskContextLabel(const QJsonValue &code);

} // namespace vantorel::evidenceText
