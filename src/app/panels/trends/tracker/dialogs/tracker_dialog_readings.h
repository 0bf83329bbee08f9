#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vantorel {

class AppLocalizations;

// Forward validation.

// "favorable", "mixed" and "unfavorable" exactly; anything else, and no verdict, reads Collecting.
QString forwardVerdictLabel(const std::optional<QString> &verdict, const AppLocalizations &language);

// The five summary tiles, as shown.
struct ForwardSummaryTiles
{
    qint64 samples = 0;
    QString samplesText;
    QString hitRate;  // "62.5%", "-" when absent
    QString average;  // "▲0.50%", "-" when absent
    QString median;
    QString verdict;
    bool collecting = false; // the verdict is exactly "collecting": the 20-sample note shows
};
struct ForwardLifecycleRow
{
    QString lifecycle; // "dormant" when absent
    QString title;
    QString subtitle;
    QString verdict;
};
struct ForwardValidationReading
{
    ForwardSummaryTiles summary;
    QList<ForwardLifecycleRow> rows;
    bool empty() const { return summary.samples == 0; }
};
ForwardValidationReading readForwardValidation(const QJsonObject &answer, const AppLocalizations &language);

// Alert history.

struct AlertHistoryRow
{
    bool delivered = false; // "DELIVERED" exactly
    QString title;
    QString subtitle;
    QString status;
};
struct AlertHistoryReading
{
    qint64 total = 0;
    qint64 delivered = 0;
    qint64 suppressed = 0;
    std::optional<QString> truncatedLine; // only when "truncated" is exactly true
    QList<AlertHistoryRow> rows;
};
AlertHistoryReading readAlertHistory(const QJsonObject &answer, const AppLocalizations &language);

// Lifecycle alerts.

// What the dialog opens with, read from the Trend Tracker payload's "alert_settings".
struct LifecycleAlertSettings
{
    QJsonObject opened; // the settings object as it was, empty when missing or not an object
    bool enabled = false;
    QSet<QString> selected;
    QStringList lifecycleChoices;
    QList<qint64> cooldownChoices;
    qint64 cooldown = 15;
};
LifecycleAlertSettings readLifecycleAlertSettings(const std::optional<QJsonObject> &payload);

// The cooldowns the drop-down lists: the choices, led by the 15 the dialog starts at when the
// choices offer neither it nor the stored value, so the drop-down shows what Save sends.
QList<qint64> cooldownEntries(const LifecycleAlertSettings &settings);

// The chosen codes in the order of the choices; codes not offered are dropped.
QStringList lifecyclesToSend(const QStringList &choices, const QSet<QString> &selected);
// Save is offered unless alerts are on with nothing chosen.
bool canSaveLifecycleAlerts(bool enabled, const QStringList &toSend);
// {"enabled", "lifecycles", "cooldown_minutes"} as JSON text, in this order.
QByteArray lifecycleAlertsBody(bool enabled, const QStringList &lifecycles, qint64 cooldown);
// The settings after a save: the opened ones, overlaid by what was sent, then by the answer's
// fields, then by the dialog's two choice lists. What was sent is laid under the answer so that
// an answer without a field cannot bring back the value from before the save.
QJsonObject savedAlertSettings(const LifecycleAlertSettings &opened, bool enabled, const QStringList &sent,
                               qint64 cooldown, const QJsonObject &answer);

} // namespace vantorel
